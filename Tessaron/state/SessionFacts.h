#pragma once

#include "TessaronCore/l10n/LocalText.h"
#include "TessaronCore/model/KafkaError.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tessaron {

struct CapturedError;

// What a session learnt it cannot see: the facts every concern notes, and whether the connection
// was lost. Each concern reports here rather than to the session, so the rooms share one list.
// A fact is kept as what it means and drawn in the language in force: a change of language
// draws every fact again.
class SessionFacts : public QObject {
    Q_OBJECT
public:
    // One fact: what it is about and why it cannot be seen.
    struct Fact {
        LocalText subject;
        LocalText reason;
        Unobservable shown() const { return {subject.text(), reason.text()}; }
        friend bool operator==(const Fact&, const Fact&) = default;
    };

    explicit SessionFacts(QObject* parent = nullptr);

    const QList<Unobservable>& unobservable() const { return m_unobservable; }
    // Views may clear the facts: what is left of the list is kept, and what they no longer show goes.
    void setUnobservable(const QList<Unobservable>& facts);
    void note(const Fact& fact);
    void noteUnobservable(const QString& subject, const QString& reason) { note({subject, reason}); }
    // What a later answer showed is no longer so.
    void withdraw(const Fact& fact);
    // What answers now is seen: every fact noted under `subject` goes.
    void forget(const LocalText& subject);
    // A fact that holds until a later answer says otherwise: `noted`, what was noted last, goes
    // (unless it is `now`), and `now` is noted in its place.
    void replaceNoted(std::optional<Fact>& noted, std::optional<Fact> now);
    // The reason the connection was lost, drawn in the language in force.
    const std::optional<QString>& lostConnection() const { return m_lostConnection; }
    // That reason as what it means.
    const std::optional<LocalText>& lostSaid() const { return m_lostSaid; }
    void setLostConnection(const std::optional<LocalText>& reason);
    // The reason of the last loss, kept once the connection answers again: what a read it cut says.
    const std::optional<LocalText>& lastLoss() const { return m_lastLoss; }
    // How many brokers a lost connection's `reason` names: each one named by its id, or each address
    // of a cluster none of whose addresses answered.
    static int brokersNamed(const LocalText& reason);
    // The client the session asks through now. A client it replaced can still answer late: its
    // loss is only its own request's, and neither raises the banner nor spends the new client.
    void setCurrentClient(const void* client) { m_client = client; }
    // A lost connection, told by the client that lost it.
    void reportLoss(const void* client, const LocalText& reason);

signals:
    void unobservableChanged();
    void lostConnectionChanged();
    // Every report of a lost connection, the same reason again included.
    void connectionLost();

private:
    void setFacts(QList<Fact> facts);
    void draw();

    QList<Fact> m_facts;
    QList<Unobservable> m_unobservable;
    std::optional<LocalText> m_lostSaid;
    std::optional<LocalText> m_lastLoss;
    std::optional<QString> m_lostConnection;
    const void* m_client = nullptr;
};

} // namespace tessaron
