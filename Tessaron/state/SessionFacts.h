#pragma once

#include "TessaronCore/model/KafkaError.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tessaron {

struct CapturedError;

// What a session learnt it cannot see: the facts every concern notes, and whether the connection
// was lost. Each concern reports here rather than to the session, so the rooms share one list.
class SessionFacts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<Unobservable>& unobservable() const { return m_unobservable; }
    // Views may clear the facts; the session never does.
    void setUnobservable(const QList<Unobservable>& facts);
    void noteUnobservable(const QString& subject, const QString& reason);
    // What answers now is seen: every fact noted under `subject` goes.
    void forget(const QString& subject);
    // A fact that holds until a later answer says otherwise: `noted`, what was noted last, goes
    // (unless it is `now`), and `now` is noted in its place.
    void replaceNoted(std::optional<Unobservable>& noted, std::optional<Unobservable> now);
    const std::optional<QString>& lostConnection() const { return m_lostConnection; }
    void setLostConnection(const std::optional<QString>& reason);
    // The client the session asks through now. A client it replaced can still answer late: its
    // loss is only its own request's, and neither raises the banner nor spends the new client.
    void setCurrentClient(const void* client) { m_client = client; }
    // A lost connection, told by the client that lost it.
    void reportLoss(const void* client, const QString& reason);
    // A lost connection for -195, -187 and -185; any other failure becomes a fact under `subject`.
    void classify(const void* client, const QString& subject, const CapturedError& failure);

signals:
    void unobservableChanged();
    void lostConnectionChanged();
    // Every report of a lost connection, the same reason again included.
    void connectionLost();

private:
    QList<Unobservable> m_unobservable;
    std::optional<QString> m_lostConnection;
    const void* m_client = nullptr;
};

} // namespace tessaron
