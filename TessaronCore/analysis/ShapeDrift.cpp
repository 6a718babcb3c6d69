/*
 * Groups messages by the shape of their payload, taken as a set of (path, kind) pairs, and judges
 * whether a strict majority share one shape. Tally::add numbers each message and asks Grouping for
 * its group; Grouping keys groups by an order-independent sum of entry hashes and chains the
 * groups that share a sum. A scanned walk is matched first against a group's raw walk, then
 * against its sorted entry hashes, and only built into a sorted canonical list when neither
 * matches. Tally::verdict then picks the majority group and reports the outliers' identifiers and
 * the field differences, each weighted by its group's message count.
 */
#include "TessaronCore/analysis/ShapeDrift.h"

#include "TessaronCore/analysis/JsonShapeScanner.h"
#include "TessaronCore/analysis/ShapeWalk.h"
#include "TessaronCore/model/ByteHash.h"
#include "TessaronCore/model/TextRules.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace tessaron::ShapeDrift {

namespace {

// Given both to the scanner and to the exact walk, so a fallback shape covers the same paths as a
// scanned one.
constexpr int64_t walkDepth = 2;

// A shape as sorted (UTF-8 path, kind) pairs: byte order of UTF-8 is code-point order.
using Canonical = std::vector<std::pair<std::string, JSONKind>>;

uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t entryHash(std::string_view path, JSONKind kind)
{
    // The kind goes into the top byte before mixing, so one path met with two kinds gives two
    // different entry hashes.
    return mix(ByteHash::of(path, 0x5eed) ^ (uint64_t(JSONKind::Value(kind)) << 56));
}

// Order-independent: equal sets of entries hash alike whatever order they were met in.
uint64_t canonicalHash(const Canonical& c)
{
    // Unsigned addition wraps and commutes, so the sum does not depend on entry order; a repeated
    // entry is added twice.
    uint64_t h = 0;
    for (const auto& [path, kind] : c)
        h += entryHash(path, kind);
    return h;
}

// Sorts by path; when a path repeats, the last one met wins, as a map insertion would.
bool sortAndCheckUnique(Canonical& c)
{
    // The sort is stable, so equal paths keep the order they were met in and the last one met
    // stays last in its run.
    std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return std::adjacent_find(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.first == b.first; })
        == c.end();
}

Canonical fromShape(const MessageShape& shape)
{
    Canonical c;
    c.reserve(size_t(shape.fields().size()));
    for (auto it = shape.fields().cbegin(); it != shape.fields().cend(); ++it) {
        const QByteArray utf8 = it.key().toUtf8();
        c.emplace_back(std::string(utf8.constData(), size_t(utf8.size())), it.value());
    }
    if (!sortAndCheckUnique(c)) {
        // Only texts holding lone surrogates can meet here; keep the last of each path.
        Canonical unique;
        for (auto& entry : c) {
            if (!unique.empty() && unique.back().first == entry.first)
                unique.back() = std::move(entry);
            else
                unique.push_back(std::move(entry));
        }
        c = std::move(unique);
    }
    return c;
}

struct Group {
    Canonical canonical;
    // The walk as first met, for the common case of many messages written by one producer in the
    // same key order: then comparing the raw walk is enough.
    bool hasRaw = false;
    std::string rawPaths;
    std::vector<JsonShapeScanner::Entry> rawEntries;
    // (entry hash, index in canonical), sorted: two walks with the same pairs in any order give the
    // same list, so most comparisons never touch a path.
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    qsizetype count = 0;
    // Next group in the chain of groups with the same canonical hash, whose head is in
    // m_firstByHash; -1 ends the chain.
    int nextWithSameHash = -1;
};

} // namespace

class Grouping {
public:
    // The group of a shape given as a canonical list.
    int groupOf(Canonical canonical)
    {
        const uint64_t h = canonicalHash(canonical);
        // Equal hashes do not prove equal shapes, so every group in the chain is compared in full.
        for (int g = firstWithHash(h); g >= 0; g = m_groups[size_t(g)].nextWithSameHash) {
            if (m_groups[size_t(g)].canonical == canonical)
                return g;
        }
        return addGroup(h, std::move(canonical), nullptr);
    }

    // The group of the walk the scanner holds (a non-empty list of entries).
    int groupOf(const JsonShapeScanner& scanner, QByteArrayView json)
    {
        const auto& entries = scanner.entries();
        // Reused buffer of (entry hash, entry index in the scanner) pairs for the current walk.
        m_keyed.clear();
        uint64_t h = 0;
        for (uint32_t i = 0; i < uint32_t(entries.size()); ++i) {
            const uint64_t eh = entryHash(scanner.path(entries[i]), entries[i].kind);
            m_keyed.emplace_back(eh, i);
            h += eh;
        }
        // Sorting is put off until a chained group fails the raw comparison; a hash met for the
        // first time never sorts.
        bool sorted = false;
        for (int g = firstWithHash(h); g >= 0; g = m_groups[size_t(g)].nextWithSameHash) {
            const Group& group = m_groups[size_t(g)];
            if (sameRaw(group, scanner))
                return g;
            if (!sorted) {
                std::sort(m_keyed.begin(), m_keyed.end());
                sorted = true;
            }
            if (sameSet(group, scanner))
                return g;
        }
        Canonical canonical;
        canonical.reserve(entries.size());
        for (const auto& e : entries)
            canonical.emplace_back(std::string(scanner.path(e)), e.kind);
        if (!sortAndCheckUnique(canonical)) {
            // Repeated keys: what an overwritten key held must not count, so take the exact walk.
            const std::optional<MessageShape> exact = ShapeWalk::fromPayload(json, walkDepth);
            // If the exact walk also fails, -1 makes the message count as having no shape.
            return exact ? groupOf(fromShape(*exact)) : -1;
        }
        // With two entry hashes equal, sameSet can pair entries in the wrong order and reject a
        // matching group; comparing the sorted lists settles such cases.
        for (int g = firstWithHash(h); g >= 0; g = m_groups[size_t(g)].nextWithSameHash) {
            if (m_groups[size_t(g)].canonical == canonical)
                return g;
        }
        // Passing the scanner stores this walk as the group's raw walk for later sameRaw checks.
        return addGroup(h, std::move(canonical), &scanner);
    }

    std::vector<Group>& groups() { return m_groups; }

private:
    int firstWithHash(uint64_t h) const { return m_firstByHash.value(h, -1); }

    static bool sameRaw(const Group& g, const JsonShapeScanner& scanner)
    {
        // The raw comparison is order-sensitive; groups made from a canonical list alone have no
        // raw walk and never match here.
        if (!g.hasRaw || g.rawEntries.size() != scanner.entries().size())
            return false;
        for (size_t i = 0; i < g.rawEntries.size(); ++i) {
            const auto& mine = g.rawEntries[i];
            const auto& theirs = scanner.entries()[i];
            if (JSONKind::Value(mine.kind) != JSONKind::Value(theirs.kind))
                return false;
            // Raw paths are stored back to back in rawPaths; each entry keeps its offset and
            // length into it.
            if (std::string_view(g.rawPaths).substr(mine.pathStart, mine.pathLength) != scanner.path(theirs))
                return false;
        }
        return true;
    }

    // The walk (its sorted entry hashes in m_keyed) holds exactly the group's pairs, in any order.
    // Equal hash lists pair the entries up; the paths and kinds are then checked one to one, so a
    // collision or a repeated key cannot pass.
    bool sameSet(const Group& g, const JsonShapeScanner& scanner) const
    {
        if (g.keyed.size() != m_keyed.size())
            return false;
        for (size_t i = 0; i < m_keyed.size(); ++i) {
            if (g.keyed[i].first != m_keyed[i].first)
                return false;
        }
        for (size_t i = 0; i < m_keyed.size(); ++i) {
            // Once the hash lists are equal, position i pairs the group's canonical entry with the
            // scanner entry of the same hash.
            const auto& mine = g.canonical[g.keyed[i].second];
            const auto& theirs = scanner.entries()[m_keyed[i].second];
            if (JSONKind::Value(mine.second) != JSONKind::Value(theirs.kind) || mine.first != scanner.path(theirs))
                return false;
        }
        return true;
    }

    int addGroup(uint64_t h, Canonical canonical, const JsonShapeScanner* raw)
    {
        Group g;
        g.canonical = std::move(canonical);
        for (uint32_t i = 0; i < uint32_t(g.canonical.size()); ++i)
            g.keyed.emplace_back(entryHash(g.canonical[i].first, g.canonical[i].second), i);
        std::sort(g.keyed.begin(), g.keyed.end());
        if (raw) {
            g.hasRaw = true;
            for (const auto& e : raw->entries()) {
                const std::string_view path = raw->path(e);
                g.rawEntries.push_back({uint32_t(g.rawPaths.size()), uint32_t(path.size()), e.kind});
                g.rawPaths.append(path);
            }
        }
        // The previous head is read before the insert below, so the new group is pushed onto the
        // front of its hash chain.
        g.nextWithSameHash = firstWithHash(h);
        const int index = int(m_groups.size());
        m_groups.push_back(std::move(g));
        m_firstByHash.insert(h, index);
        return index;
    }

    std::vector<Group> m_groups;
    QHash<uint64_t, int> m_firstByHash;
    std::vector<std::pair<uint64_t, uint32_t>> m_keyed;
};

namespace {

QString pathText(const std::string& path) { return QString::fromUtf8(path.data(), qsizetype(path.size())); }

// Absent sorts first, then the kinds in declaration order.
int kindRank(const std::optional<JSONKind>& kind) { return kind ? int(JSONKind::Value(*kind)) + 1 : 0; }

// Compares each non-majority group with the majority by merging their sorted canonical lists, and
// counts each difference by the number of messages in that group. Example: majority {a, b} and an
// outlier group of 3 messages holding {a of another kind, c} add 3 to (a, majority kind, outlier
// kind), 3 to (b, kind, absent) and 3 to (c, absent, kind). A difference met in several groups
// sums their counts.
QList<FieldDifference> differencesFrom(const std::vector<Group>& groups, int majority)
{
    QHash<FieldDifference, qsizetype> counts;
    const Canonical& m = groups[size_t(majority)].canonical;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (int(g) == majority)
            continue;
        const Canonical& o = groups[size_t(g)].canonical;
        const qsizetype weight = groups[g].count;
        size_t i = 0;
        size_t j = 0;
        while (i < m.size() || j < o.size()) {
            // The majority's path comes first or the outlier list is used up, so the field is
            // missing from the outlier.
            if (j == o.size() || (i < m.size() && m[i].first < o[j].first)) {
                counts[FieldDifference{pathText(m[i].first), m[i].second, std::nullopt}] += weight;
                ++i;
            } else if (i == m.size() || o[j].first < m[i].first) {
                counts[FieldDifference{pathText(o[j].first), std::nullopt, o[j].second}] += weight;
                ++j;
            } else {
                // The path is in both lists; only a change of kind counts.
                if (JSONKind::Value(m[i].second) != JSONKind::Value(o[j].second))
                    counts[FieldDifference{pathText(m[i].first), m[i].second, o[j].second}] += weight;
                ++i;
                ++j;
            }
        }
    }

    struct Ranked {
        FieldDifference difference;
        qsizetype count;
        QString orderKey;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ranked.push_back({it.key(), it.value(), TextRules::orderKey(it.key().field)});
    // Count descending, then path in code-point order; one path with several kind pairs is ordered
    // by the majority's kind, then the outlier's (absent first, then declaration order).
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (const int c = TextRules::compareCodePoints(a.orderKey, b.orderKey))
            return c < 0;
        if (const int c = TextRules::compareCodePoints(a.difference.field, b.difference.field))
            return c < 0;
        if (kindRank(a.difference.majority) != kindRank(b.difference.majority))
            return kindRank(a.difference.majority) < kindRank(b.difference.majority);
        return kindRank(a.difference.outlier) < kindRank(b.difference.outlier);
    });
    QList<FieldDifference> result;
    result.reserve(qsizetype(ranked.size()));
    for (Ranked& r : ranked)
        result.append(std::move(r.difference));
    return result;
}

} // namespace

// Grouping is held by pointer so it can stay defined in this file; the destructor and the moves
// are defaulted here, where Grouping is a complete type.
Tally::Tally()
    : m_grouping(std::make_unique<Grouping>())
{ }

Tally::~Tally() = default;
Tally::Tally(Tally&&) noexcept = default;
Tally& Tally::operator=(Tally&&) noexcept = default;

int Tally::add(const QList<Message>& messages)
{
    // Numbers continue from the messages already added, so the caller can map each page to its
    // numbers.
    const int first = int(m_groupOf.size());
    JsonShapeScanner scanner;
    Grouping& grouping = *m_grouping;
    m_groupOf.reserve(m_groupOf.size() + size_t(messages.size()));
    for (const Message& message : messages) {
        int group = -1;
        // A message with a decoding that has neither a shape nor scannable JSON does not fall back
        // to its raw payload.
        if (const auto& decoded = message.decoded()) {
            if (decoded->shape) {
                group = grouping.groupOf(fromShape(*decoded->shape));
            } else if (scanner.scan(decoded->json, walkDepth) && !scanner.entries().empty()) {
                group = grouping.groupOf(scanner, decoded->json);
            }
        } else if (const auto& payload = message.payload()) {
            if (scanner.scan(*payload, walkDepth) && !scanner.entries().empty())
                group = grouping.groupOf(scanner, *payload);
        }
        if (group >= 0)
            grouping.groups()[size_t(group)].count += 1;
        // Messages without a shape still take a number, with group -1.
        m_groupOf.push_back(group);
    }
    return first;
}

ShapeVerdict Tally::verdict(const QList<Message>& messages, const QList<int>& numbers) const
{
    const std::vector<Group>& groups = m_grouping->groups();
    qsizetype total = 0;
    // Only shaped messages count; those in group -1 add nothing.
    for (const Group& group : groups)
        total += group.count;
    if (total == 0)
        return ShapeVerdict::nothingToCompare();
    if (total < minimumSample)
        return ShapeVerdict::notEnoughEvidence(total);
    if (groups.size() == 1)
        return ShapeVerdict::consistent(total);

    qsizetype majorityCount = 0;
    for (const Group& group : groups)
        majorityCount = std::max(majorityCount, group.count);
    // The majority must be strict: 5 of 10 in the largest group gives noMajority.
    if (!(2 * majorityCount > total))
        return ShapeVerdict::noMajority(total, qsizetype(groups.size()));
    // A strict majority is one group.
    int majority = 0;
    // A count above half the total can belong to one group only, so the first match is the
    // majority.
    while (groups[size_t(majority)].count != majorityCount)
        ++majority;

    ShapeVerdict::Drift drift;
    drift.sampled = total;
    drift.majorityCount = majorityCount;
    drift.outlierIDs.reserve(total - majorityCount);
    // Grows the cache to cover newly added numbers, each new slot at -1; slots from earlier
    // verdicts keep their entries.
    m_outlierSlot.resize(m_groupOf.size(), -1);
    // Walks the caller's order, so outlier identifiers follow `messages`: index picks the message,
    // number picks its group and cache slot.
    for (qsizetype index = 0; index < numbers.size(); ++index) {
        const int number = numbers[index];
        const int group = m_groupOf[size_t(number)];
        if (group < 0 || group == majority)
            continue;
        int& slot = m_outlierSlot[size_t(number)];
        // The identifier is read from the message the first time it is an outlier, then reused
        // from m_outlierIDs by every later verdict.
        if (slot < 0) {
            slot = int(m_outlierIDs.size());
            m_outlierIDs.append(messages[index].id());
        }
        drift.outlierIDs.append(m_outlierIDs[slot]);
    }
    drift.differences = differencesFrom(groups, majority);
    return ShapeVerdict::drift(std::move(drift));
}

// A one-shot tally numbers the messages 0 to n-1, so numbers is the identity and the verdict
// follows list order.
ShapeVerdict verdict(const QList<Message>& messages)
{
    Tally tally;
    tally.add(messages);
    QList<int> numbers(messages.size());
    std::iota(numbers.begin(), numbers.end(), 0);
    return tally.verdict(messages, numbers);
}

} // namespace tessaron::ShapeDrift
