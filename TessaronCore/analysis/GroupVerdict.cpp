#include "TessaronCore/analysis/GroupVerdict.h"

#include "TessaronCore/model/Saturating.h"

#include <algorithm>

namespace tessaron {

GroupVerdict GroupVerdict::verdict(const ConsumerGroupDetail& detail)
{
    if (detail.state.endsWith(QLatin1String("Rebalance")))
        return rebalancing(detail.state);
    // Offsets that could not be read are unknown: nothing says the group never committed.
    if (detail.positions.isEmpty() && (detail.positionsUnknown || detail.unreadPositions > 0))
        return cannotSee(0);
    const View view = detail.positionsFiltered ? View::filtered
        : detail.positionsFilterUnknown        ? View::unasked
                                               : View::whole;
    if (detail.positions.isEmpty())
        return neverCommitted(detail.members.size(), detail.state == QLatin1String("Dead")).on(view);

    // The lag is end - committed clamped at 0, computed without overflow: a committed offset is a
    // number a broker reports and may lie anywhere in the 64-bit range.
    struct Known {
        const GroupPosition* position;
        int64_t lag;
    };
    QList<Known> known;
    known.reserve(detail.positions.size());
    int64_t total = 0;
    for (const GroupPosition& p : detail.positions) {
        if (!p.end)
            continue;
        const int64_t lag = Saturating::span(p.committed, *p.end);
        known.append({&p, lag});
        total = Saturating::add(total, lag);
    }
    if (known.isEmpty())
        return cannotSee(detail.positions.size() + detail.unreadPositions);
    // Nothing waits where the ends are known, but some are not (or the positions themselves): "caught
    // up" would be a claim about partitions nobody could see.
    const qsizetype unseen = detail.positions.size() - known.size() + detail.unreadPositions;

    // Members the broker would not describe are not an empty group: its listed state says.
    if ((detail.members.isEmpty() && !detail.membersUnknown) || detail.state == QLatin1String("Empty")) {
        if (total != 0)
            return nobodyHome(total).on(view);
        return unseen > 0 ? cannotSee(unseen, known.size()) : nobodyHomeCaughtUp().on(view);
    }
    if (total == 0)
        return unseen > 0 ? cannotSee(unseen, known.size()) : caughtUp(known.size()).on(view);

    qsizetype lagging = 0;
    const Known* worst = nullptr;
    int64_t next = 0;
    for (const Known& k : known) {
        if (k.lag <= 0)
            continue;
        ++lagging;
        if (!worst || k.lag > worst->lag) {
            if (worst)
                next = worst->lag;
            worst = &k;
        } else {
            next = std::max(next, k.lag);
        }
    }
    // Against the next one, not the total: of 5, 4 and 1 the worst carries half, yet 4 is as far behind.
    const bool standsOut = worst->lag - next >= next;
    return behind(total, lagging, *worst->position, double(worst->lag) / double(total), standsOut).on(view);
}

} // namespace tessaron
