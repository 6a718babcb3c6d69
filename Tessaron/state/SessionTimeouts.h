#pragma once

#include <cstdint>

// Time-outs of a session's client calls, in milliseconds.
namespace tessaron::SessionTimeouts {

inline constexpr int32_t clientMs = 10000;
inline constexpr int32_t registryMs = 8000;
inline constexpr int32_t pageMs = 5000;
inline constexpr int32_t resetMs = 15000;
// While a Kafka session's connection is lost, how long after its last look it looks again.
inline constexpr int32_t recoveryMs = 5000;
// While a listed RabbitMQ queue is not counted yet, the listing looks again after this, twice this,
// and so on, at most recountLooks times (a quorum queue is counted ten seconds or more after its
// declaration).
inline constexpr int32_t recountMs = 2000;
inline constexpr int recountLooks = 5;

} // namespace tessaron::SessionTimeouts
