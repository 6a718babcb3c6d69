/*
 * Decides what the topic header says of a queue's count when the node's figure is not current, and
 * returns nothing when the listed count can stand. The first overload works from the topic,
 * whether the broker is lost and the recount state; the second takes those from a BrokerSession.
 */
#include "Tessaron/browser/TopicHeaderCount.h"

#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/l10n/InterfaceLocale.h"
#include "TessaronCore/l10n/L10n.h"

namespace tessaron {

std::optional<TopicHeaderCount> TopicHeaderCount::of(const Topic& queue, bool brokerLost,
                                                     std::optional<SessionListing::Recount> recount)
{
    // A topic that is no queue, or a queue while the broker answers and no recount is pending,
    // keeps its listed count.
    if (!queue.isQueue() || (!brokerLost && !recount))
        return std::nullopt;
    // The last count, in the interface locale, is quoted by every remark below.
    const QString last = L10n::interfaceLocale().toString(qint64(queue.retained()));
    // A lost broker outranks any recount in progress: the figure is a dash and the listing's other
    // figures are stale.
    if (brokerLost) {
        if (queue.depthUncounted)
            return TopicHeaderCount{QStringLiteral("—"),
                                    L10n::t("The broker stopped answering before it counted this queue: what it holds "
                                            "is not known."),
                                    true};
        return TopicHeaderCount{QStringLiteral("—"),
                                L10n::t("The broker stopped answering. It last counted %@ here: what the queue holds "
                                        "now is not known.",
                                        last),
                                true};
    }
    // Never counted, the remark says so already.
    if (queue.depthUncounted)
        return std::nullopt;
    // While asking, the figure is the last count followed by an ellipsis, or the ellipsis alone
    // when that count was 0, and the other figures are not marked stale.
    if (*recount == SessionListing::Recount::asking)
        return TopicHeaderCount{queue.retained() == 0 ? QStringLiteral("…") : last + u'…',
                                L10n::t("Counting it again: RabbitMQ last counted %@ here.", last), false};
    // Any other recount state means the recount failed: a dash, marked stale.
    return TopicHeaderCount{QStringLiteral("—"),
                            L10n::t("Its count could not be asked again. RabbitMQ last counted %@ here: what the "
                                    "queue holds now is not known.",
                                    last),
                            true};
}

std::optional<TopicHeaderCount> TopicHeaderCount::of(const BrokerSession& session, const Topic& topic)
{
    return of(topic, session.lostConnection().has_value(), session.queueRecount(topic.name));
}

} // namespace tessaron
