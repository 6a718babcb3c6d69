/*
 * Derives a topic's totals and health from its partitions. When a declared depth is present, it
 * overrides the partition watermarks in retained, figures and figuresUnread. Otherwise these
 * combine the topic's own error with each partition's error and uncounted flags. qHash feeds in
 * the topic's fields, then every partition in order.
 */
#include "TessaronCore/model/Topic.h"

#include <algorithm>
#include "TessaronCore/model/Saturating.h"

namespace tessaron {

int64_t Topic::retained() const
{
    if (declaredDepth)
        return *declaredDepth;
    int64_t total = 0;
    for (const Partition& p : partitions) {
        // Partitions whose watermarks failed to read add nothing. Uncounted ones still add their
        // earlier figures, or zero.
        if (!p.error)
            total = Saturating::add(total, p.retained());
    }
    return total;
}

Topic::Figures Topic::figures() const
{
    // The order is: a declared depth gives exact, then a depth still being counted, then a topic
    // error. Among the partitions, an error returns lowerBound at once even after an uncounted one
    // was seen, so uncounted followed by errored gives lowerBound.
    if (declaredDepth)
        return Figures::exact;
    if (depthUncounted)
        return Figures::counting;
    if (error)
        return Figures::lowerBound;
    Figures figures = Figures::exact;
    for (const Partition& p : partitions) {
        if (p.error)
            return Figures::lowerBound;
        if (p.uncounted)
            figures = Figures::counting;
    }
    return figures;
}

bool Topic::figuresUnread() const
{
    if (declaredDepth)
        return false;
    if (error)
        return true;
    // A topic with no partitions and no error is not unread.
    return !partitions.isEmpty()
        && std::all_of(partitions.cbegin(), partitions.cend(), [](const Partition& p) { return p.error.has_value(); });
}

QList<int32_t> Topic::unreadablePartitions() const
{
    QList<int32_t> ids;
    for (const Partition& p : partitions) {
        if (p.error)
            ids.append(p.id);
    }
    return ids;
}

bool Topic::hasUnderReplicated() const
{
    for (const Partition& p : partitions) {
        if (p.underReplicated())
            return true;
    }
    return false;
}

bool Topic::hasOffline() const
{
    return std::any_of(partitions.cbegin(), partitions.cend(), [](const Partition& p) { return p.offline(); });
}

bool Topic::looksLikeDeadLetter() const
{
    static const char* const words[] = {"dlq", "dead-letter", "dead_letter", "deadletter", ".dlt", "-dlt"};
    // The sidebar asks this of every topic on every redraw: plain ASCII names (nearly all) are
    // matched in place, ignoring ASCII case, without a lower-cased copy.
    const char16_t* text = reinterpret_cast<const char16_t*>(name.utf16());
    const qsizetype size = name.size();
    // A single non-ASCII character sends the whole name down the lower-cased path below.
    if (std::all_of(text, text + size, [](char16_t c) { return c < 0x80; })) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        for (qsizetype at = 0; at < size; ++at) {
            for (const char* word : words) {
                qsizetype i = 0;
                // Compares starting at position at; a word that runs past the end of the name
                // leaves word[i] nonzero and fails. For example, "Orders.DLQ" matches "dlq"
                // starting at index 7.
                while (word[i] && at + i < size && lower(text[at + i]) == char16_t(word[i]))
                    ++i;
                if (!word[i])
                    return true;
            }
        }
        return false;
    }
    // QString::toLower applies Unicode case rules, so this path folds case beyond ASCII before
    // searching.
    const QString lower = name.toLower();
    for (const char* word : words) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

bool Topic::isKafkaInternal(const QString& name)
{
    // Any name beginning with two underscores counts, as does exactly "_schemas"; "_schemas2" does
    // not.
    return name.startsWith(QLatin1String("__")) || name == QLatin1String("_schemas");
}

size_t qHash(const Topic& t, size_t seed)
{
    seed = qHashMulti(seed, t.name, t.isInternal, qHashOptional(t.error), qHashOptional(t.declaredDepth),
                      qHashOptional(t.unacknowledged), t.depthUncounted);
    for (const Partition& p : t.partitions)
        seed = qHash(p, seed);
    return seed;
}

} // namespace tessaron
