/*
 * Chooses one localised remark for a topic or queue and marks a displayed count by how far its
 * figures can be trusted. topicQuip checks conditions in a fixed priority and returns at the first
 * that holds, so the internal, dead-letter and unread-figure checks hide everything after them.
 * RabbitMQ and Kafka follow separate chains. markedCount decorates an already formatted figure
 * using only the topic's error flag, its Figures state and whether it retains nothing.
 */
#include "Tessaron/kit/TopicQuip.h"

#include "TessaronCore/l10n/L10n.h"

#include <algorithm>

namespace tessaron {

QString topicQuip(BrokerKind kind, const Topic& topic)
{
    // Counts are 64-bit and printed whole, however large.
    const qint64 retained = topic.retained();
    // Every branch of the RabbitMQ chain returns, so the code below runs only for other kinds.
    if (kind == BrokerKind::rabbitmq) {
        if (topic.isInternal)
            return L10n::t("RabbitMQ's own plumbing. Not yours to read.");
        if (topic.looksLikeDeadLetter())
            return L10n::t("Messages that failed everyone else. Somebody should look at these.");
        // Messages a consumer holds, unacknowledged, are taken already: only the rest wait.
        const qint64 waiting = retained - std::clamp<qint64>(topic.unacknowledged.value_or(0), 0, retained);
        // This check comes before the zero test, so a queue not yet counted is never called empty.
        if (topic.depthUncounted)
            return L10n::t("Not counted yet: RabbitMQ counts a new queue a few seconds after it is declared.");
        if (retained == 0)
            return L10n::t("Empty. Either nobody produced, or a consumer got there first.");
        if (waiting == 0)
            return L10n::t("Nothing waiting: consumers hold every message here, unacknowledged.");
        if (waiting == 1)
            return L10n::t("One message, waiting for someone to take it.");
        return L10n::t("%d messages waiting. First in, first out — and only once.", waiting);
    }
    if (topic.isInternal)
        return L10n::t("Kafka's own bookkeeping. Read-only, and frankly none of our business.");
    if (topic.looksLikeDeadLetter())
        return L10n::t("Messages that failed everyone else. Somebody should look at these.");
    // A count of what the rest hold needs a rest; a topic that would not list has no partitions
    // anyone saw, not none.
    if (topic.figuresUnread() && (topic.error || topic.partitions.size() != 1))
        return L10n::t("Its figures wouldn't read: what it holds is unknown.");
    if (topic.partitions.isEmpty())
        return L10n::t("No partitions. Nothing to spread, nothing to chart.");
    if (topic.figuresUnread())
        return L10n::t("Its one partition wouldn't give its figures: what it holds is unknown.");
    if (topic.figuresUnknown())
        return L10n::t("Some partitions wouldn't give their figures: the count is only what the rest hold.");
    // Not counted yet is no evidence of empty.
    if (retained == 0 && topic.figures() == Topic::Figures::exact)
        return L10n::t("Empty — or aged out. Either way, no evidence retained.");
    // Offline is tested before under-replication, so a topic with both gets only the offline
    // remark.
    if (topic.hasOffline())
        return L10n::t("Offline: no broker leads a partition of it. Nobody reads or writes there now.");
    if (topic.hasUnderReplicated())
        return L10n::t("Under-replicated. Living dangerously.");
    if (topic.partitions.size() == 1)
        return L10n::t("One partition. Strictly in order, strictly single-file.");
    return L10n::t("%d partitions. Order is per-partition — don't let anyone tell you otherwise.",
                   qint64(topic.partitions.size()));
}

QString markedCount(const Topic& topic, const QString& figure)
{
    const bool nothing = topic.retained() == 0;
    // An error overrides every Figures state and shows a dash with no number.
    if (topic.error)
        return QStringLiteral("—");
    switch (topic.figures()) {
    case Topic::Figures::exact:
        break;
    case Topic::Figures::counting:
        // While counting, a figure of "1,204" becomes "1,204…". A topic holding nothing shows the
        // ellipsis alone.
        return nothing ? QStringLiteral("…") : figure + u'…';
    case Topic::Figures::lowerBound:
        // A lower bound shows "≥1,204". Zero shows a dash, because no readable partition holds
        // anything.
        return nothing ? QStringLiteral("—") : u'≥' + figure;
    }
    // Exact figures pass through unchanged, zero included.
    return figure;
}

} // namespace tessaron
