/*
 * Holds the noted facts and the loss reason as LocalText, and publishes their drawn strings. Every
 * change to the fact list goes through setFacts, which redraws. A language change redraws too, so
 * the strings follow the language. Loss reports are filtered by the client set as current.
 */
#include "Tessaron/state/SessionFacts.h"

#include "Tessaron/state/Publishing.h"
#include "Tessaron/state/SessionText.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/prefs/Prefs.h"

#include <algorithm>

namespace tessaron {

SessionFacts::SessionFacts(QObject* parent)
    : QObject(parent)
{
    // The lookup follows the language first (it listens from its first use, made here), so the
    // facts drawn again here are in the new one before any window is rebuilt.
    L10n::effective();
    connect(&Preferences::standard(), &Preferences::changed, this, [this](Pref key) {
        if (key == Pref::language)
            draw();
    });
}

void SessionFacts::draw()
{
    QList<Unobservable> shown;
    shown.reserve(m_facts.size());
    for (const Fact& fact : std::as_const(m_facts))
        shown.append(fact.shown());
    // publish compares whole lists, so a redraw that yields the same strings emits nothing.
    publish(this, m_unobservable, shown, &SessionFacts::unobservableChanged);
    publish(this, m_lostConnection, m_lostSaid ? std::optional<QString>(m_lostSaid->text()) : std::nullopt,
            &SessionFacts::lostConnectionChanged);
}

void SessionFacts::setFacts(QList<Fact> facts)
{
    m_facts = std::move(facts);
    draw();
}

void SessionFacts::setUnobservable(const QList<Unobservable>& facts)
{
    // Each fact a view keeps stays what it means; one the session never noted is kept as shown.
    QList<Fact> remaining = m_facts;
    QList<Fact> kept;
    for (const Unobservable& shown : facts) {
        const auto meant =
            std::find_if(remaining.begin(), remaining.end(), [&](const Fact& fact) { return fact.shown() == shown; });
        if (meant != remaining.end()) {
            kept.append(*meant);
            remaining.erase(meant);
        } else {
            kept.append({shown.subject, shown.reason});
        }
    }
    setFacts(kept);
}

void SessionFacts::note(const Fact& fact)
{
    // A duplicate is ignored and no signal is emitted.
    if (m_facts.contains(fact))
        return;
    setFacts(m_facts + QList<Fact>{fact});
}

void SessionFacts::withdraw(const Fact& fact)
{
    if (!m_facts.contains(fact))
        return;
    QList<Fact> facts = m_facts;
    facts.removeAll(fact);
    setFacts(facts);
}

void SessionFacts::forget(const LocalText& subject)
{
    QList<Fact> facts = m_facts;
    facts.removeIf([&](const Fact& fact) { return fact.subject == subject; });
    // Redraws only when something was actually removed.
    if (facts.size() != m_facts.size())
        setFacts(facts);
}

void SessionFacts::replaceNoted(std::optional<Fact>& noted, std::optional<Fact> now)
{
    // When noted equals now, nothing is withdrawn and note finds it already present, so the list
    // is unchanged.
    if (noted && noted != now)
        withdraw(*noted);
    noted = std::move(now);
    if (noted)
        note(*noted);
}

void SessionFacts::setLostConnection(const std::optional<LocalText>& reason)
{
    // Passing nothing clears the current loss, but m_lastLoss keeps the previous reason.
    m_lostSaid = reason;
    if (reason)
        m_lastLoss = reason;
    publish(this, m_lostConnection, reason ? std::optional<QString>(reason->text()) : std::nullopt,
            &SessionFacts::lostConnectionChanged);
    // Emitted on every non-empty report, even when the reason is unchanged and publish emitted
    // nothing.
    if (reason)
        emit connectionLost();
}

void SessionFacts::reportLoss(const void* client, const LocalText& reason)
{
    // Without a client named (a room on its own) every report counts.
    if (!m_client || client == m_client)
        setLostConnection(reason);
}

int SessionFacts::brokersNamed(const LocalText& reason)
{
    // Argument 1 holds the address list. Example: "a:9092,b:9092," splits into 2, because the
    // empty piece after the trailing comma is skipped.
    if (reason.isOf("%@: none of the brokers at %@ answered within %d s")
        || reason.isOf("%@: none of the brokers at %@ accepted a connection")
        || reason.isOf("%@: none of the brokers at %@ could be reached"))
        return int(reason.argumentAt(1).toString().split(QLatin1Char(','), Qt::SkipEmptyParts).size());
    if (reason.isOf("broker %d at %@") || reason.isOf("broker %d"))
        return 1;
    // Otherwise the count sums nested LocalText arguments recursively, reading arguments until the
    // first invalid one. Example: a reason wrapping "broker %d" counts 1.
    int named = 0;
    for (qsizetype i = 0;; ++i) {
        const QVariant argument = reason.argumentAt(i);
        if (!argument.isValid())
            return named;
        if (argument.metaType() == QMetaType::fromType<LocalText>())
            named += brokersNamed(argument.value<LocalText>());
    }
}

} // namespace tessaron
