#pragma once

#include "Tessaron/state/AppOutcome.h"
#include "Tessaron/state/SessionConnection.h"
#include "TessaronCore/model/BrokerKind.h"
#include "TessaronCore/model/Topic.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tessaron {

class SessionFacts;
class SessionListing;

// The session's two writes: filing a message and moving a group's position, each over the
// connection it is handed. Each returns its outcome whatever becomes of the session meanwhile, and
// says whether what it changed is to be read again: the session does that (the counts, the newest
// messages, the selected group), unless the connection it went out on closed meanwhile.
class SessionWriting : public QObject {
    Q_OBJECT
public:
    // Makes the producer a Kafka write goes through; throws KafkaError when it cannot.
    using MakeWriter = std::function<std::shared_ptr<KafkaWriting>()>;

    SessionWriting(SessionListing& listing, SessionFacts& facts, MakeWriter makeWriter, QObject* parent = nullptr);

    // A write's outcome, and whether it is done on a connection still in force (not closed since).
    struct Written {
        AppOutcome outcome;
        bool readAgain = false;
        // A filing on a queue: its depth as listed before the filing.
        std::optional<int64_t> depthBefore;
        // A move done: the offset each partition of its topic was moved to.
        QMap<int32_t, int64_t> movedTo;
    };

    [[nodiscard]] QCoro::Task<Written> produce(std::optional<SessionConnection> connection, QString topic,
                                               std::optional<QString> key, QString payload, QString reason);
    // `topic`: the one asked for, else the session's current one.
    [[nodiscard]] QCoro::Task<Written> resetOffsets(std::optional<SessionConnection> connection, BrokerKind kind,
                                                    QString group, std::optional<Topic> topic,
                                                    std::optional<int64_t> target, QString reason);
    // After a filing on a queue whose depth was `before`: while its listing still shows that, its
    // depth asked again until the server's statistics, counted every few seconds, differ from it,
    // for a bounded time, and no longer once the connection closed.
    [[nodiscard]] QCoro::Task<> followDepth(SessionConnection connection, QString queue, std::optional<int64_t> before);
    // Advanced by a reset: a write answered after it reads nothing again.
    quint64 generation() const { return m_generation; }
    // The connection closed: what a write still in flight would read again afterwards is not read.
    void reset() { ++m_generation; }

private:
    // The writes themselves; `produce` and `resetOffsets` keep each on the pending writes while it runs.
    [[nodiscard]] QCoro::Task<Written> fileMessage(std::optional<SessionConnection> connection, QString topic,
                                                   std::optional<QString> key, QString payload, QString reason);
    [[nodiscard]] QCoro::Task<Written> moveGroup(std::optional<SessionConnection> connection, BrokerKind kind,
                                                 QString group, std::optional<Topic> topic,
                                                 std::optional<int64_t> target, QString reason);
    // The client calls of a write, which throw; `produce` and `resetOffsets` capture what they throw.
    // Neither touches the writing after its first suspension.
    [[nodiscard]] QCoro::Task<> send(SessionConnection connection, QString topic, std::optional<QString> key,
                                     QString payload, QString reason);
    [[nodiscard]] QCoro::Task<QMap<int32_t, int64_t>> moveOffsets(SessionConnection connection, QString group,
                                                                  Topic topic, std::optional<int64_t> target,
                                                                  QString reason);

    SessionListing& m_listing;
    SessionFacts& m_facts;
    MakeWriter m_makeWriter;
    quint64 m_generation = 0;
};

} // namespace tessaron
