#pragma once

#include "TessaronCore/model/Partition.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tessaron {

// A Kafka topic or a RabbitMQ queue. Identity is `name`; equality covers every field, the
// partitions included, so two listings of one topic with different watermarks differ.
struct Topic {
    QString name;
    QList<Partition> partitions;
    bool isInternal = false;
    std::optional<LocalText> error;
    // The depth a RabbitMQ queue declares itself; absent for Kafka topics.
    std::optional<int64_t> declaredDepth;
    // Of that depth, what a RabbitMQ queue has delivered to its consumers and not yet had
    // acknowledged: a read cannot see those. Absent where not counted.
    std::optional<int64_t> unacknowledged;
    // A RabbitMQ queue the server has not counted yet (it counts a new queue seconds after its
    // declaration): no declared depth, and its figures are `counting`, never a depth of 0.
    bool depthUncounted = false;

    const QString& id() const { return name; }
    // A RabbitMQ queue, counted or not.
    bool isQueue() const { return declaredDepth.has_value() || depthUncounted; }

    // How far `retained` can be taken at its word.
    enum class Figures {
        exact,      // every partition counted, or a declared depth
        counting,   // some partition (or the queue) not counted yet, none failed: `retained` holds earlier figures
        lowerBound, // some partition (or the topic) could not be read: `retained` is what the others hold
    };

    // The declared depth when present (even 0); otherwise the sum of each partition's clamped span,
    // leaving out the partitions whose watermarks could not be read.
    int64_t retained() const;
    Figures figures() const;
    // Some partition (or the whole topic) could not be read.
    bool figuresUnknown() const { return figures() == Figures::lowerBound; }
    // None of its figures could be read (the topic, or every partition): `retained` is no bound
    // at all, and there are no others whose count it is.
    bool figuresUnread() const;
    // The ids of the partitions whose watermarks could not be read.
    QList<int32_t> unreadablePartitions() const;
    bool hasUnderReplicated() const;
    bool hasOffline() const;
    // The lower-cased name contains "dlq", "dead-letter", "dead_letter", "deadletter", ".dlt" or "-dlt".
    bool looksLikeDeadLetter() const;

    // Starts with "__" or is exactly "_schemas".
    static bool isKafkaInternal(const QString& name);

    friend bool operator==(const Topic&, const Topic&) = default;
};

size_t qHash(const Topic& topic, size_t seed = 0);

} // namespace tessaron
