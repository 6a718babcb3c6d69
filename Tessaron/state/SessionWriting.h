#pragma once

#include "Tessaron/state/AppOutcome.h"
#include "Tessaron/state/SessionConnection.h"
#include "TessaronCore/model/Topic.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tessaron {

class BrokerSession;
class SessionFacts;
class SessionListing;

// The session's two writes: filing a message and moving a group's position. Each returns its
// outcome whatever becomes of the session meanwhile; what a write changed is then read again
// through the session (the counts, the newest messages, the selected group), unless the
// connection it went out on closed meanwhile.
class SessionWriting : public QObject {
    Q_OBJECT
public:
    // Makes the producer a Kafka write goes through; throws KafkaError when it cannot.
    using MakeWriter = std::function<std::shared_ptr<KafkaWriting>()>;

    SessionWriting(BrokerSession& session, SessionListing& listing, SessionFacts& facts, MakeWriter makeWriter,
                   QObject* parent = nullptr);

    [[nodiscard]] QCoro::Task<AppOutcome> produce(QString topic, std::optional<QString> key, QString payload,
                                                  QString reason);
    [[nodiscard]] QCoro::Task<AppOutcome> resetOffsets(QString group, std::optional<Topic> topic,
                                                       std::optional<int64_t> target, QString reason);
    // Advanced by a reset: a write answered after it reads nothing again.
    quint64 generation() const { return m_generation; }
    // The connection closed: what a write still in flight would read again afterwards is not read.
    void reset() { ++m_generation; }

private:
    // The client calls of a write, which throw; `produce` and `resetOffsets` capture what they throw.
    // Neither touches the writing after its first suspension.
    [[nodiscard]] QCoro::Task<> send(SessionConnection connection, QString topic, std::optional<QString> key,
                                     QString payload, QString reason);
    [[nodiscard]] QCoro::Task<> moveOffsets(QString group, Topic topic, std::optional<int64_t> target, QString reason);
    // After a filing on a queue: its depth asked again until the server's statistics, counted
    // every few seconds, differ from `before`, for a bounded time.
    [[nodiscard]] QCoro::Task<> followDepth(QString queue, std::optional<int64_t> before);

    BrokerSession& m_session;
    SessionListing& m_listing;
    SessionFacts& m_facts;
    MakeWriter m_makeWriter;
    quint64 m_generation = 0;
};

} // namespace tessaron
