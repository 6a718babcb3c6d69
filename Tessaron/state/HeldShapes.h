#pragma once

#include "TessaronCore/analysis/ShapeDrift.h"
#include "TessaronCore/model/Message.h"

#include <QList>

#include <utility>

namespace tessaron {

// The shape groups of the messages a read holds, kept beside them so that a further page counts
// its own messages' shapes, not every held message's again. Whatever changes the held list other
// than a page merged in drops them, and with them the knowledge that the list is sorted.
class HeldShapes {
public:
    ShapeDrift::Tally tally;
    // The number each held message got from the tally, in the list's order.
    QList<int> numbers;
    // The numbers match the held list.
    bool current = false;
    // The held list is a Kafka read, sorted newest first.
    bool sorted = false;
    // Set while a merged list whose numbers are already known is published.
    bool publishing = false;

    void drop();
    // Counts the held messages in from scratch, when the numbers do not match them.
    void follow(const QList<Message>& held);
    static QList<int> numbered(int first, qsizetype count);
};

// Where a page's messages went in a merged list: each run's first index and its length, in order.
using InsertedRuns = QList<std::pair<int, int>>;

// Newest first: later timestamp first, then higher offset; no timestamp counts as the earliest.
void sortNewestFirst(QList<Message>& messages);

// `held` and `page` sorted newest first, each with the tally's number of every message: the page
// merged into `held`, sorted the same way, with held messages before page messages of equal rank,
// which is what a stable sort of `held` followed by `page` gives. Held messages before the page's
// first stay where they are, so a page newer than everything held (read on towards the end) costs
// the page alone, and one older than everything held costs the page and nothing more.
InsertedRuns mergeNewestFirst(QList<Message>& held, QList<int>& heldNumbers, QList<Message> page,
                              const QList<int>& pageNumbers);

} // namespace tessaron
