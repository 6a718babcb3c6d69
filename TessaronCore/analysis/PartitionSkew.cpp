/*
 * Turns a topic's partition watermarks into a skew verdict. It first returns early for cases with
 * too little to judge: no partitions, one partition, uncounted partitions, nothing retained, or
 * too few messages. It then builds one bar per partition in id order, each holding its retained
 * count and its share of the total. The topic is called skewed, starved or even from the largest
 * bar and from the bars at or under the idle limit.
 */
#include "TessaronCore/analysis/PartitionSkew.h"

#include "TessaronCore/model/Saturating.h"

#include <algorithm>
#include <vector>

namespace tessaron::PartitionSkew {

SkewVerdict verdict(const Topic& topic)
{
    const QList<Partition>& partitions = topic.partitions;
    const qsizetype n = partitions.size();
    if (n == 0)
        return SkewVerdict::notPartitioned();
    if (n == 1)
        return SkewVerdict::nothingToCompare();
    // A partition without figures would read as an empty one: "almost nothing" of what is unknown.
    if (std::any_of(partitions.cbegin(), partitions.cend(), [](const Partition& p) { return !p.counted(); }))
        return SkewVerdict::unknown(topic.unreadablePartitions(), n);

    int64_t total = 0;
    for (const Partition& p : partitions)
        total = Saturating::add(total, Saturating::span(p.low, p.high));
    if (total < 1)
        return SkewVerdict::allEmpty(n);
    // n * 10 cannot overflow for any list that fits in memory.
    if (total < int64_t(n) * minimumPerPartition)
        return SkewVerdict::notEnoughEvidence(total, n);

    std::vector<const Partition*> ordered;
    ordered.reserve(size_t(n));
    for (const Partition& p : partitions)
        ordered.push_back(&p);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Partition* a, const Partition* b) { return a->id < b->id; });

    const double fair = 1.0 / double(n);
    const double idleLimit = fair * idleFraction;
    QList<SkewVerdict::Bar> bars;
    QList<SkewVerdict::Bar> idle;
    bars.reserve(n);
    qsizetype worst = 0;
    for (const Partition* p : ordered) {
        const int64_t retained = Saturating::span(p->low, p->high);
        const SkewVerdict::Bar bar{p->id, retained, double(retained) / double(total)};
        if (bar.share <= idleLimit)
            idle.append(bar);
        // While bars is empty, bars.value(worst) yields a default Bar with 0 retained, so the
        // first partition holding anything becomes the worst; strict > keeps the lowest id on
        // ties.
        if (bar.retained > bars.value(worst).retained)
            worst = bars.size();
        bars.append(bar);
    }

    const SkewVerdict::Bar worstBar = bars.at(worst);
    // For four partitions holding 70, 10, 10 and 10 of 100, fair is 0.25 and 0.7 >= 0.5 gives
    // skewed; the idle limit is 0.025, so none is idle here.
    if (worstBar.share >= fair + fair)
        return SkewVerdict::skewed(std::move(bars), worstBar, std::move(idle));
    if (!idle.isEmpty())
        return SkewVerdict::starved(std::move(bars), std::move(idle));
    return SkewVerdict::even(std::move(bars));
}

} // namespace tessaron::PartitionSkew
