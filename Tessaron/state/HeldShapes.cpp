/*
 * Keeps a read's shape tally in step with its held messages and merges each further page into the
 * newest-first list. follow numbers all held messages afresh when the numbers are stale, and drop
 * forgets them. mergeNewestFirst moves each message together with its tally number, so `numbers`
 * stays index-aligned with the held list, and returns the runs where the page landed.
 */
#include "Tessaron/state/HeldShapes.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tessaron {

namespace {

bool newerFirst(const Message& a, const Message& b)
{
    // A missing timestamp takes the lowest qint64, so untimestamped messages are ordered by offset
    // alone. The ordering is strict, which stable_sort and partition_point need.
    const qint64 ta = a.timestamp() ? a.timestamp()->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const qint64 tb = b.timestamp() ? b.timestamp()->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    if (ta != tb)
        return ta > tb;
    return a.offset() > b.offset();
}

} // namespace

void HeldShapes::drop()
{
    tally = {};
    numbers = {};
    current = false;
    sorted = false;
}

void HeldShapes::follow(const QList<Message>& held)
{
    if (current)
        return;
    tally = {};
    // Numbers run consecutively from what add returns: with 4 returned and three messages held,
    // they are 4, 5, 6.
    numbers = numbered(tally.add(held), held.size());
    current = true;
}

QList<int> HeldShapes::numbered(int first, qsizetype count)
{
    QList<int> list(count);
    std::iota(list.begin(), list.end(), first);
    return list;
}

void sortNewestFirst(QList<Message>& messages) { std::stable_sort(messages.begin(), messages.end(), newerFirst); }

InsertedRuns mergeNewestFirst(QList<Message>& held, QList<int>& heldNumbers, QList<Message> page,
                              const QList<int>& pageNumbers)
{
    InsertedRuns runs;
    if (page.isEmpty())
        return runs;
    if (held.isEmpty() || newerFirst(page.constLast(), held.constFirst())) {
        // QList keeps room at its front, so prepending costs what is prepended.
        for (qsizetype j = page.size() - 1; j >= 0; --j) {
            held.prepend(std::move(page[j]));
            heldNumbers.prepend(pageNumbers[j]);
        }
        runs.append({0, int(page.size())});
        return runs;
    }
    // Held messages ranking at or before the page's first stay put, ties included, which keeps
    // held before page on equal rank. A page older than everything held gives from = held.size(),
    // an empty rest and one trailing run.
    const qsizetype from = std::partition_point(held.cbegin(), held.cend(),
                                                [&](const Message& h) { return !newerFirst(page.constFirst(), h); })
        - held.cbegin();
    QList<Message> rest;
    QList<int> restNumbers;
    rest.reserve(held.size() - from);
    restNumbers.reserve(held.size() - from);
    for (qsizetype i = from; i < held.size(); ++i) {
        rest.append(std::move(held[i]));
        restNumbers.append(heldNumbers[i]);
    }
    // No reserve to the exact size: that moves every held message on every page, where appending
    // grows the room geometrically and moves them now and then.
    held.remove(from, held.size() - from);
    heldNumbers.remove(from, heldNumbers.size() - from);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < rest.size() || j < page.size()) {
        if (j < page.size() && (i == rest.size() || newerFirst(page[j], rest[i]))) {
            const int at = int(held.size());
            // Consecutive page messages extend one run: held [a, b, c] with a > p0 > p1 > b gives
            // from 1, merged a, p0, p1, b, c and runs {1, 2}.
            if (!runs.isEmpty() && runs.last().first + runs.last().second == at)
                ++runs.last().second;
            else
                runs.append({at, 1});
            held.append(std::move(page[j]));
            heldNumbers.append(pageNumbers[j]);
            ++j;
        } else {
            held.append(std::move(rest[i]));
            heldNumbers.append(restNumbers[i]);
            ++i;
        }
    }
    return runs;
}

} // namespace tessaron
