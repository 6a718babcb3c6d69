#include "Tessaron/state/SessionFacts.h"

#include "Tessaron/state/Publishing.h"
#include "Tessaron/state/SessionText.h"

namespace tessaron {

void SessionFacts::setUnobservable(const QList<Unobservable>& facts)
{
    publish(this, m_unobservable, facts, &SessionFacts::unobservableChanged);
}

void SessionFacts::noteUnobservable(const QString& subject, const QString& reason)
{
    const Unobservable fact{subject, reason};
    if (m_unobservable.contains(fact))
        return;
    m_unobservable.append(fact);
    emit unobservableChanged();
}

void SessionFacts::forget(const QString& subject)
{
    QList<Unobservable> facts = m_unobservable;
    facts.removeIf([&](const Unobservable& fact) { return fact.subject == subject; });
    setUnobservable(facts);
}

void SessionFacts::replaceNoted(std::optional<Unobservable>& noted, std::optional<Unobservable> now)
{
    if (noted && noted != now && m_unobservable.contains(*noted)) {
        QList<Unobservable> facts = m_unobservable;
        facts.removeAll(*noted);
        setUnobservable(facts);
    }
    noted = std::move(now);
    if (noted)
        noteUnobservable(noted->subject, noted->reason);
}

void SessionFacts::setLostConnection(const std::optional<QString>& reason)
{
    publish(this, m_lostConnection, reason, &SessionFacts::lostConnectionChanged);
    if (reason)
        emit connectionLost();
}

void SessionFacts::reportLoss(const void* client, const QString& reason)
{
    // Without a client named (a room on its own) every report counts.
    if (!m_client || client == m_client)
        setLostConnection(reason);
}

void SessionFacts::classify(const void* client, const QString& subject, const CapturedError& failure)
{
    if (failure.lostConnection)
        reportLoss(client, failure.message);
    else
        noteUnobservable(subject, failure.message);
}

} // namespace tessaron
