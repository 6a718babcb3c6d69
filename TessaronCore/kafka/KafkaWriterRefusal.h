#pragma once

// What the writer says when a message is not filed: the broker's refusal for what it is, with the
// topic's own figures where it gives them, and a wait that ran out told by who did not take it.

#include "TessaronCore/kafka/KafkaSupport.h"

#include <QMap>

#include <optional>

namespace tessaron::kafka {

// A message the writer tried to file.
struct Filing {
    QString topic;
    // As the library placed it (-1: not placed).
    int32_t partition = -1;
    // Its key, value and headers.
    qint64 bytes = 0;
    bool keyed = false;
};

// One partition of a topic as the cluster names it.
struct PartitionLook {
    int32_t leader = -1;
    QString leaderAddress;
    int inSync = 0;
    int replicas = 0;
};

// Every partition of the topic as the cluster names it now; none when no broker answers within `timeoutMs`.
QMap<int32_t, PartitionLook> lookAtTopic(rd_kafka_t* rk, const QString& topic, int32_t timeoutMs);

// One setting of the topic as the cluster applies it (its own or the broker's default); none when
// it could not be read within `timeoutMs`.
std::optional<QString> topicSetting(rd_kafka_t* rk, const QString& topic, const char* name, int32_t timeoutMs);

// The library failed the message before it went out (`beforeSending`) or the broker refused it with
// `code`: said for what it is when the code tells, else as a failed request in the library's words.
// An idempotent handle that the broker refused an identity fails for good: its own cause is told.
KafkaError refusedFiling(rd_kafka_t* rk, rd_kafka_resp_err_t code, const Filing& filing, bool beforeSending);

// The wait for the broker's acknowledgement ran out (`code`): the library withdrew the message,
// sent or not (`maySent`: it may have reached the broker). Said after a look at the partition: too
// few replicas in sync for the topic, no leader, or the leader that did not take it, as `sending`
// (a look while the message was on its way) named it.
KafkaError unacknowledgedFiling(rd_kafka_t* rk, rd_kafka_resp_err_t code, const Filing& filing, bool maySent,
                                int32_t timeoutMs, const QMap<int32_t, PartitionLook>& sending);

// A move's refusal by the broker's authorisation, said for what it is; none for other codes.
std::optional<LocalText> moveRefusal(int32_t code, const QString& group, const QString& topic);

} // namespace tessaron::kafka
