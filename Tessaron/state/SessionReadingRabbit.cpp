#include "Tessaron/state/SessionReading.h"

#include "Tessaron/state/QueueReadConsent.h"
#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionSelection.h"
#include "Tessaron/state/SessionText.h"
#include "TessaronCore/prefs/Prefs.h"

#include <QPointer>

#include <algorithm>

namespace tessaron {

QCoro::Task<bool> SessionReading::askQueueTerms(SessionConnection connection, Topic topic, quint64 generation)
{
    QPointer<SessionReading> self(this);
    const std::shared_ptr<RabbitClient> rabbit = connection.rabbitClient();
    auto current = [&] { return self && generation == m_generation; };

    // Asked together, so that a node that does not answer is told after one time-out, not two.
    // What a read would cost is asked before consent, so the consent pane can say it. The count
    // listed before is asked again: until the node answers, it is only the last one it gave.
    m_listing.noteRecount(topic.name, SessionListing::Recount::asking);
    auto binding = attempt(rabbit->bindings(topic.name));
    auto costAttempt = attempt(rabbit->readCost(topic.name));
    auto depthAttempt = attempt(rabbit->depth(topic.name));
    auto [bindings, bindingsFailure] = co_await std::move(binding);
    auto [cost, costFailure] = co_await std::move(costAttempt);
    auto [depth, depthFailure] = co_await std::move(depthAttempt);
    // An answer confirms the count; it raises it, never lowers it below what a read saw since
    // the listing (the node's statistics lag the queue by a few seconds).
    const std::optional<Topic> listed = self ? m_listing.topic(topic.name) : std::nullopt;
    if (listed && depth && *depth && (listed->depthUncounted || **depth > listed->declaredDepth.value_or(0)))
        m_listing.noteDepth(topic.name, **depth);
    else if (self)
        m_listing.noteRecount(topic.name, depth ? std::nullopt : std::optional(SessionListing::Recount::unanswered));
    if (!current())
        co_return false;
    // This is the newest read: an older one it superseded may have left the loading flag up, and
    // the flag follows the newest read, which reads nothing here.
    if (m_selection.topic() != topic.name) {
        setIsLoadingMessages(false);
        co_return false;
    }
    // A node that did not answer cuts the read: the banner and the pane say so, and no line of the
    // bindings stays behind to outlive the loss.
    const std::optional<CapturedError> lost = bindingsFailure && bindingsFailure->lostConnection ? bindingsFailure
        : costFailure && costFailure->lostConnection                                             ? costFailure
                                                                                                 : std::nullopt;
    if (lost) {
        setBindings({}, QString(), false);
        setCut(topic.name, ReadPosition::atTail());
        m_facts.reportLoss(connection.identity(), lost->message);
        setIsLoadingMessages(false);
        co_return false;
    }
    setBindings(bindings.value_or(QList<QueueBinding>()), topic.name, bindingsFailure.has_value());
    m_consent.setCost(cost ? std::optional<QueueReadConsent::Cost>(QueueReadConsent::Cost{topic.name, *cost})
                           : std::nullopt);
    const std::optional<LocalText> refusal = cost ? cost->refusalMeant() : std::nullopt;
    // The terms the queue answers now replace what was said of them before: a policy may have
    // lifted the limit that made the last read refused.
    std::optional<SessionFacts::Fact>& termsNoted = m_queueTermsFacts[topic.name];
    if (refusal || costFailure) {
        if (m_consent.accepted())
            m_facts.replaceNoted(termsNoted,
                                 SessionFacts::Fact{topic.name, refusal ? *refusal : LocalText(costFailure->message)});
        if (costFailure && costFailure->code == RabbitClient::goneCode)
            m_goneQueues.insert(topic.name);
        // Nothing was read: the pane says why, never that the queue holds nothing.
        if (costFailure)
            setUnread({}, {{0, costFailure->message}});
        setIsLoadingMessages(false);
        // A queue deleted since the listing leaves it.
        if (costFailure && costFailure->code == RabbitClient::goneCode) {
            auto listing = m_listing.load(connection);
            co_await std::move(listing);
        }
        co_return false;
    }
    m_facts.replaceNoted(termsNoted, std::nullopt);
    if (!m_consent.accepted()) {
        setIsLoadingMessages(false);
        co_return false;
    }
    co_return true;
}

void SessionReading::followQueues()
{
    QSet<QString> listed;
    for (const Topic& topic : m_listing.topics())
        listed.insert(topic.name);
    const bool whole = m_listing.topicsListed() && !m_listing.listingFailed();
    for (auto* noted : {&m_queueTermsFacts, &m_queueReadFacts}) {
        for (auto it = noted->begin(); it != noted->end();) {
            const QString& queue = it.key();
            const bool gone = whole && !listed.contains(queue);
            if (gone || (m_goneQueues.contains(queue) && m_selection.topic() != queue)) {
                m_facts.replaceNoted(*it, std::nullopt);
                it = noted->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto it = m_goneQueues.begin(); it != m_goneQueues.end();) {
        if (!m_queueTermsFacts.contains(*it) && !m_queueReadFacts.contains(*it))
            it = m_goneQueues.erase(it);
        else
            ++it;
    }
}

QCoro::Task<> SessionReading::readRabbit(SessionConnection connection, Topic topic, qint64 limit, quint64 generation)
{
    QPointer<SessionReading> self(this);
    auto current = [&] { return self && generation == m_generation; };
    // Reading from the first question on: a read that has not answered is never drawn as an empty one.
    // Without consent nothing is read, and the consent pane shows meanwhile.
    if (m_consent.accepted())
        setIsLoadingMessages(true);
    auto asking = askQueueTerms(connection, topic, generation);
    const bool allowed = co_await std::move(asking);
    if (!allowed)
        co_return;

    auto readAttempt = attempt(connection.rabbitClient()->read(topic.name, limit));
    auto [read, failure] = co_await std::move(readAttempt);
    // The queue was consumed and requeued whatever happens to the result. A read whose answer was
    // lost after the server received it counts what it most likely took.
    if (read) {
        addToTally(Pref::messagesRead, read->size());
        addToTally(Pref::messagesDisturbed, read->size());
    } else if (failure->uncertain || failure->code == RabbitClient::uncertainCode)
        addToTally(Pref::messagesDisturbed, qsizetype(std::min<qint64>(limit, topic.declaredDepth.value_or(limit))));
    if (!current())
        co_return;
    if (!read) {
        const bool refused = failure->code == RabbitClient::refusedCode;
        if (failure->lostConnection) {
            setCut(topic.name, ReadPosition::atTail());
            m_facts.reportLoss(connection.identity(), failure->message);
        } else {
            m_facts.replaceNoted(m_queueReadFacts[topic.name],
                                 SessionFacts::Fact{topic.name, refused ? refusedQueueReadMeant() : failure->message});
            if (failure->code == RabbitClient::goneCode)
                m_goneQueues.insert(topic.name);
        }
        if (!failure->lostConnection && m_selection.topic() == topic.name) {
            setReadRefused(refused);
            setUnread({}, refused ? UnreadReasons() : UnreadReasons{{0, failure->message}});
        }
        setIsLoadingMessages(false);
        if (failure->code == RabbitClient::goneCode) {
            auto listing = m_listing.load(connection);
            co_await std::move(listing);
        }
        co_return;
    }
    auto decoding = decodeAvro(*read);
    Decoding decoded = co_await std::move(decoding);
    if (!current())
        co_return;
    m_facts.replaceNoted(m_queueReadFacts[topic.name], std::nullopt);
    for (const SessionFacts::Fact& fact : decoded.facts)
        m_facts.note(fact);
    // Fewer than asked is every message the queue had ready: the node's own count, taken every few
    // seconds, may not include a filing the read already shows. A queue the node has not counted
    // yet is counted by the read only where what its consumers hold is known.
    if (const std::optional<Topic> listed = m_listing.topic(topic.name);
        listed && listed->isQueue() && qint64(read->size()) < limit) {
        const std::optional<int64_t> held = listed->depthUncounted
            ? listed->unacknowledged
            : std::optional<int64_t>(listed->unacknowledged.value_or(0));
        const int64_t depth = int64_t(read->size()) + held.value_or(0);
        if (held && (listed->depthUncounted || depth > *listed->declaredDepth))
            m_listing.noteDepth(topic.name, depth);
    }
    if (m_selection.topic() == topic.name) {
        setMessages(decoded.messages);
        setPosition(ReadPosition::atTail());
        setReachedEnd(true);
        setReadRefused(false);
        setUnread({}, {});
        setNextOffsets({});
        setPagesRead(1);
        judgeShapes();
    }
    setIsLoadingMessages(false);
}

} // namespace tessaron
