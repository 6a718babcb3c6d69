#pragma once

#include "TessaronCore/model/Broker.h"
#include "TessaronCore/model/KafkaError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace tessaron {

// The two writes the application makes to a Kafka cluster. `KafkaWriter` is the real one; tests
// of callers may substitute their own. Every operation is a coroutine that fails with `KafkaError`.
class KafkaWriting {
public:
    // The reason the user gave for a write (known to callers as KafkaWriter::Mandate).
    struct Mandate {
        QString reason;
        friend bool operator==(const Mandate&, const Mandate&) = default;
    };

    // The header every produced message carries, with the mandate's reason as its value.
    static constexpr const char* reasonHeader = "tessaron-reason";

    virtual ~KafkaWriting() = default;

    virtual const Broker& broker() const = 0;

    // The most a failed filing spends after its wait, looking at why (the partition, the topic's settings),
    // and waiting briefly for a topic the broker asked has not learned of yet.
    static constexpr int32_t afterWaitMs = 5000;

    // Files one message and waits up to `timeoutMs` for the broker's acknowledgement; returns 1.
    // An absent partition lets the partitioner choose; an absent key sends none. The reason
    // header is appended after the caller's headers.
    [[nodiscard]] virtual QCoro::Task<int64_t> produce(QString topic, std::optional<int32_t> partition,
                                                       std::optional<QByteArray> key, QByteArray payload,
                                                       QList<std::pair<QString, QString>> headers, Mandate mandate,
                                                       int32_t timeoutMs) = 0;
    // The library's name of the group's state ("Empty" when the cluster does not list it).
    [[nodiscard]] virtual QCoro::Task<QString> groupState(QString group, int32_t timeoutMs) = 0;
    // What a failed move proves about the group's committed offsets. Kept apart from the codes,
    // which the library, the broker and the program share.
    enum class MoveFailure {
        // The group has members: the check saw them, or the broker refused the commit for them.
        groupInUse,
        // The broker answered, and its answer proves it wrote nothing.
        nothingWritten,
        // The change went out and no answer proves either way: the group may have moved.
        unconfirmed,
    };
    // The failure of a move once its change was decided on; an unconfirmed one is uncertain.
    class MoveError : public KafkaError {
    public:
        MoveError(MoveFailure failure, int32_t code, LocalText sentence, QString libraryWords = QString())
            : KafkaError(code, std::move(sentence), std::move(libraryWords), failure == MoveFailure::unconfirmed)
            , m_failure(failure)
        { }
        MoveError(MoveFailure failure, int32_t code, const char* verbatim)
            : MoveError(failure, code, LocalText(QString::fromUtf8(verbatim)))
        { }
        // The same failure, as the failure of a move.
        MoveError(MoveFailure failure, const KafkaError& error)
            : MoveError(failure, error.code(), error.sentence(), error.libraryWords())
        { }
        MoveFailure failure() const { return m_failure; }

    private:
        MoveFailure m_failure;
    };

    // Moves the group's committed offsets on one topic. Unless `force` is set, a group that is not
    // "Empty" is refused with MoveError (groupInUse); a change that went out fails with MoveError
    // only, and any other failure means nothing was sent.
    [[nodiscard]] virtual QCoro::Task<void> resetOffsets(QString group, QString topic,
                                                         QMap<int32_t, int64_t> partitions, Mandate mandate, bool force,
                                                         int32_t timeoutMs) = 0;
};

} // namespace tessaron
