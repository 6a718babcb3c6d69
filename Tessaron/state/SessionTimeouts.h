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

} // namespace tessaron::SessionTimeouts
