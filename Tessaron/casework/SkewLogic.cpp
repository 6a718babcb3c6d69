/*
 * Maps a partition-spread verdict onto its chart: whether it shows nothing, a single line or the
 * full bar chart, the sentence under it, which partitions are flagged, the top of the bar scale,
 * and each bar's tooltip. Every function reads only the verdict it is given and keeps no state.
 */
#include "Tessaron/casework/SkewLogic.h"

#include "Tessaron/casework/CaseworkLogic.h"
#include "TessaronCore/l10n/L10n.h"

namespace tessaron::SkewLogic {

// notPartitioned and nothingToCompare draw nothing; allEmpty, notEnoughEvidence and unknown get a
// line; even, skewed and starved reach the chart.
Shows shows(const SkewVerdict& verdict)
{
    switch (verdict.tag()) {
    case SkewVerdict::Case::notPartitioned:
    case SkewVerdict::Case::nothingToCompare:
        return Shows::nothing;
    case SkewVerdict::Case::allEmpty:
    case SkewVerdict::Case::notEnoughEvidence:
    case SkewVerdict::Case::unknown:
        return Shows::line;
    case SkewVerdict::Case::even:
    case SkewVerdict::Case::skewed:
    case SkewVerdict::Case::starved:
        break;
    }
    return Shows::chart;
}

std::optional<QString> sentence(const SkewVerdict& verdict)
{
    using CaseworkLogic::wholePercent;
    switch (verdict.tag()) {
    case SkewVerdict::Case::notPartitioned:
    case SkewVerdict::Case::nothingToCompare:
        return std::nullopt;
    case SkewVerdict::Case::allEmpty:
        return L10n::t("%d partitions, all empty. Nothing to chart yet.", verdict.partitions());
    case SkewVerdict::Case::unknown:
        // Unknown with no unreadable partitions means the counts are still coming in. One
        // unreadable partition is named; more than one are counted.
        if (verdict.unreadable().isEmpty())
            return L10n::t("Still counting %d partitions. No spread to call yet.", verdict.partitions());
        if (verdict.unreadable().size() == 1)
            return L10n::t("p%d's figures couldn't be read, so I won't call the spread.", verdict.unreadable().first());
        return L10n::t("%d partitions' figures couldn't be read, so I won't call the spread.",
                       verdict.unreadable().size());
    case SkewVerdict::Case::notEnoughEvidence:
        return L10n::t("%lld across %d partitions — too few to call the spread.",
                       CaseworkLogic::groupedCount(verdict.total()), verdict.partitions());
    case SkewVerdict::Case::even:
        return L10n::t("Spread evenly across %d partitions.", verdict.bars().size());
    case SkewVerdict::Case::skewed: {
        // Should the worst bar be missing, a default Bar stands in for it.
        const SkewVerdict::Bar worst = verdict.worst().value_or(SkewVerdict::Bar());
        // The idle clause names only the first idle partition.
        if (verdict.idle().isEmpty())
            return L10n::t("p%d is holding %d%% of it.", worst.partition, wholePercent(worst.share));
        return L10n::t("p%d is holding %d%% of it, and p%d has none.", worst.partition, wholePercent(worst.share),
                       verdict.idle().first().partition);
    }
    case SkewVerdict::Case::starved:
        if (verdict.idle().size() == 1)
            return L10n::t("p%d has almost nothing while the rest are full.", verdict.idle().first().partition);
        return L10n::t("%d partitions have almost nothing while the rest are full.", verdict.idle().size());
    }
    return std::nullopt;
}

QSet<int32_t> flagged(const SkewVerdict& verdict)
{
    QSet<int32_t> partitions;
    // The worst partition is flagged only when skewed; idle ones when skewed or starved. Being a
    // set, a partition that is both is flagged once.
    if (verdict.tag() == SkewVerdict::Case::skewed && verdict.worst())
        partitions.insert(verdict.worst()->partition);
    if (verdict.tag() == SkewVerdict::Case::skewed || verdict.tag() == SkewVerdict::Case::starved) {
        for (const SkewVerdict::Bar& bar : verdict.idle())
            partitions.insert(bar.partition);
    }
    return partitions;
}

int64_t tallest(const SkewVerdict& verdict)
{
    // With no bars it gives 1 rather than 0. Otherwise it gives the largest retained count, which
    // can itself be 0.
    if (verdict.bars().isEmpty())
        return 1;
    int64_t most = verdict.bars().first().retained;
    for (const SkewVerdict::Bar& bar : verdict.bars())
        most = std::max(most, bar.retained);
    return most;
}

QString barTip(const SkewVerdict::Bar& bar)
{
    // For example partition 2 holding a quarter of the retained messages reads "p2 — …retained
    // (25%)", with the count grouped for display.
    return L10n::t("p%d — %lld retained (%d%%)", bar.partition, CaseworkLogic::groupedCount(bar.retained),
                   CaseworkLogic::wholePercent(bar.share));
}

} // namespace tessaron::SkewLogic
