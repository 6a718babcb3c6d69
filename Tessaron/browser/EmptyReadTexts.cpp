/*
 * Builds the title and detail shown when a read of a topic or queue comes back empty, choosing the
 * sentence from what the session knows about that read. The session overload of `of` handles a
 * cut-off read itself, works out which failed partitions a later listing has counted, and passes
 * the rest to the pure overload. The pure overload sends queues to `queueTexts`, partition
 * failures to `unreadTexts` and everything else to `countedTexts`. `withTheRestCounted` shortens
 * every list of partitions, and `vanished` covers a selected queue the broker no longer lists.
 */
#include "Tessaron/browser/EmptyReadTexts.h"

#include "Tessaron/kit/TopicQuip.h"
#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/state/SessionReading.h"
#include "TessaronCore/l10n/InterfaceLocale.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/l10n/MomentStyles.h"

#include <QLocale>

#include <algorithm>

namespace tessaron {

// A cut read is checked first, so its text wins over refusal, failures and counts.
EmptyReadTexts EmptyReadTexts::of(const BrokerSession& session, const Topic& topic)
{
    // An empty list of a read the broker stopped answering is no verdict on what the topic holds;
    // the read says so itself, whatever came of the banner since.
    // Several brokers when the loss named several, as the banner says it.
    if (session.cutRead())
        return {loc("The read was cut off"),
                session.lastLoss() && SessionFacts::brokersNamed(*session.lastLoss()) > 1
                    ? loc("The brokers stopped answering before this read came back, so nothing of it is shown. "
                          "Try again once they answer.")
                    : loc("The broker stopped answering before this read came back, so nothing "
                          "of it is shown. Try again once it answers.")};
    // A partition the read could not read that a listing has counted since is only not read yet.
    QList<int32_t> countedSince;
    // Keeps a reference, so the session must outlive the loop below.
    const QList<int32_t>& stillUnread = session.unreadPartitions();
    // A partition with a kept reason that is no longer in `unreadPartitions` has been served since
    // the read. For example, reasons for p1 and p2 with only p2 still unread gives countedSince
    // [p1].
    for (auto it = session.unreadReasons().cbegin(); it != session.unreadReasons().cend(); ++it) {
        if (!stillUnread.contains(it.key()))
            countedSince.append(it.key());
    }
    return of(topic, session.position(), session.timeAnswer(), session.readRefused(), session.unreadReasons(),
              countedSince);
}

// Returns a text only for a RabbitMQ connection that has listed its queues, has a selected name,
// and found no current topic for it. Any other case returns nullopt, so callers fall back to `of`.
std::optional<EmptyReadTexts> EmptyReadTexts::vanished(const BrokerSession& session)
{
    const std::optional<BrokerSession::Connection>& connection = session.connection();
    const std::optional<QString>& selected = session.selectedTopic();
    if (!connection || connection->kind() != BrokerSession::Connection::rabbit || !selected || !session.topicsListed()
        || session.currentTopic())
        return std::nullopt;
    return EmptyReadTexts{loc("No longer on this broker"),
                          L10n::t("The queue %@ no longer exists on this broker: its list of queues no longer names "
                                  "it, so there is nothing of it to read.",
                                  L10n::isolated(*selected))};
}

// The order of the checks matters. Queues come first, so a refused queue gets queue wording.
// Refusal comes before failures, and counts are used only when nothing failed.
EmptyReadTexts EmptyReadTexts::of(const Topic& topic, const ReadPosition& position,
                                  const QMap<int32_t, int64_t>& timeAnswer, bool refused,
                                  const QMap<int32_t, LocalText>& unread, const QList<int32_t>& countedSince)
{
    if (topic.isQueue())
        return queueTexts(topic, refused, unread);
    if (refused)
        return {loc("Not yours to read"), SessionReading::refusedReadReason()};
    if (!unread.isEmpty())
        return unreadTexts(topic, unread, countedSince);
    return countedTexts(topic, position, timeAnswer);
}

// A failed queue read shows only the reason of the lowest key in `unread`, since `QMap` keeps its
// keys sorted.
EmptyReadTexts EmptyReadTexts::queueTexts(const Topic& queue, bool refused, const QMap<int32_t, LocalText>& unread)
{
    if (refused)
        return {loc("Not yours to read"), SessionReading::refusedQueueReadMeant().text()};
    if (!unread.isEmpty())
        return {loc("This read failed"),
                loc("Nothing of it is shown: that says nothing of what this queue holds.") + QStringLiteral("\n\n")
                    + unread.first().text()};
    // An uncounted depth is checked before `declaredDepth`, so a missing count is never read as
    // zero.
    if (queue.depthUncounted)
        return {loc("Not counted yet"),
                loc("Nothing came back from this read, and RabbitMQ hasn't counted this queue yet, so what it "
                    "holds is not known until it does.")};
    // The node's count takes in what consumers hold unacknowledged, which a read does not get.
    const int64_t counted = queue.declaredDepth.value_or(0);
    // A missing `declaredDepth` becomes 0 above, so it lands here as "Nothing waiting".
    if (counted <= 0)
        return {loc("Nothing waiting"),
                loc("No message waits in this queue: whatever was published to it has been consumed, or nothing "
                    "was.")};
    return {loc("Nothing came back"),
            counted == 1 ? loc("RabbitMQ last counted 1 message in this queue, but it did not come back from this "
                               "read: a consumer may hold it unacknowledged, or it was consumed since.")
                         : L10n::t("RabbitMQ last counted %@ messages in this queue, but none came back from this "
                                   "read: consumers may hold them unacknowledged, or they were consumed since.",
                                   L10n::interfaceLocale().toString(qint64(counted)))};
}

// A rest of zero or less adds nothing, so callers may pass a negative difference. For example,
// ["p0","p1"] with rest 3 gives "p0, p1, 3 more partitions".
QString EmptyReadTexts::withTheRestCounted(QStringList parts, qsizetype rest)
{
    if (rest == 1)
        parts << loc("1 more partition");
    else if (rest > 1)
        parts << L10n::t("%d more partitions", rest);
    return parts.join(QStringLiteral(", "));
}

EmptyReadTexts EmptyReadTexts::unreadTexts(const Topic& topic, const QMap<int32_t, LocalText>& unread,
                                           const QList<int32_t>& countedSince)
{
    // `all_of` is true for a topic with no partitions, which then takes the "No partition would
    // read" branch.
    const bool every = std::all_of(topic.partitions.cbegin(), topic.partitions.cend(),
                                   [&](const Partition& partition) { return unread.contains(partition.id); });
    EmptyReadTexts said;
    if (every && topic.partitions.size() == 1) {
        said = {loc("Its one partition wouldn't read"),
                loc("The read failed, so nothing of it is shown: that says nothing of what this topic holds from "
                    "there.")};
    } else if (every) {
        said = {loc("No partition would read"),
                loc("The read failed for every partition, so nothing of it is shown: that says nothing of what this "
                    "topic holds from there.")};
    } else {
        // With one failed partition, the title names it through `firstKey`.
        said = unread.size() == 1
            ? EmptyReadTexts{L10n::t("p%d wouldn't read", unread.firstKey()),
                             loc("Nothing came back from the other partitions, and the read failed for this one: what "
                                 "it holds from there is not known.")}
            : EmptyReadTexts{L10n::t("%d partitions wouldn't read", unread.size()),
                             loc("Nothing came back from the other partitions, and the read failed for these: what "
                                 "they hold from there is not known.")};
    }
    // Why, as the facts say it: partitions that failed alike share a line, the first few lines of many.
    QStringList reasons;
    // `sharing[i]` holds the partitions whose reason is `reasons[i]`. Both lists grow together, in
    // ascending partition order, so groups come out ordered by their lowest partition.
    QList<QList<int32_t>> sharing;
    for (auto it = unread.cbegin(); it != unread.cend(); ++it) {
        const QString reason = it->text();
        const qsizetype at = reasons.indexOf(reason);
        if (at >= 0) {
            sharing[at].append(it.key());
        } else {
            reasons << reason;
            sharing.append(QList<int32_t>{it.key()});
        }
    }
    // Set apart from the sentence before them.
    said.detail += QLatin1Char('\n');
    // At most three reason lines are shown, and each names at most four partitions before counting
    // the rest.
    constexpr qsizetype lines = 3;
    constexpr qsizetype named = 4;
    qsizetype told = 0;
    for (qsizetype i = 0; i < std::min(lines, reasons.size()); ++i) {
        QStringList partitions;
        // For example, six partitions p0–p5 with one reason give "p0, p1, p2, p3, 2 more
        // partitions: reason".
        for (qsizetype p = 0; p < std::min(named, sharing[i].size()); ++p)
            partitions << QStringLiteral("p%1").arg(sharing[i][p]);
        said.detail += QLatin1Char('\n')
            + L10n::t("%@: %@", withTheRestCounted(partitions, sharing[i].size() - partitions.size()), reasons[i]);
        // `told` counts every partition of a shown line, including ones summed up as "more", so
        // only partitions on unshown lines are left over.
        told += sharing[i].size();
    }
    // For example, five distinct reasons for p0–p4 show three lines, told is 3, and "2 more
    // partitions" follows.
    if (told < unread.size())
        said.detail += QLatin1Char('\n') + withTheRestCounted({}, unread.size() - told);
    // What the read met is kept, but a refresh has seen the partition served since: said as the
    // earlier read it is, not as how the partition stands now.
    if (!countedSince.isEmpty()) {
        // The same naming rule applies: four named, the rest counted.
        QStringList counted;
        for (qsizetype p = 0; p < std::min(named, countedSince.size()); ++p)
            counted << QStringLiteral("p%1").arg(countedSince[p]);
        said.detail += QStringLiteral("\n\n")
            + (countedSince.size() == 1
                   ? L10n::t("This is the earlier read: a refresh has counted p%d since. Reread the messages to see "
                             "what it holds.",
                             countedSince.constFirst())
                   : L10n::t("This is the earlier read: a refresh has counted %@ since. Reread the messages to see "
                             "what they hold.",
                             withTheRestCounted(counted, countedSince.size() - counted.size())));
    }
    return said;
}

EmptyReadTexts EmptyReadTexts::countedTexts(const Topic& topic, const ReadPosition& position,
                                            const QMap<int32_t, int64_t>& timeAnswer)
{
    // The watermarks say whether the topic holds anything; a read that found nothing from its
    // start says only that nothing is there from that start.
    const int64_t retained = topic.retained();
    // A zero or negative total counts as a verdict only when the figures are exact. Otherwise it
    // may just be unread or uncounted figures.
    if (retained <= 0 && topic.figures() != Topic::Figures::exact)
        return {loc("No count to go by"),
                topic.partitions.size() == 1
                    ? loc("Its one partition's figures couldn't be read, or aren't counted yet: what this topic holds "
                          "is not known, and nothing came back from this read.")
                    : loc("Some partitions' figures couldn't be read, or aren't counted yet: what this topic holds is "
                          "not known, and nothing came back from this read.")};
    if (retained <= 0)
        return {loc("Nothing retained"),
                loc("Either nothing was ever produced here, or retention aged it out. "
                    "Tessaron can't tell which — and won't pretend to.")};
    // "…" while counting. A lower bound reads "at least" in a sentence: "≥" is for badges and figures.
    const bool atLeast = topic.figures() == Topic::Figures::lowerBound;
    // `count` is the marked form for sentences that state an exact total. `figure` is the plain
    // number for sentences that already say "at least".
    const QString count = markedCount(topic, L10n::interfaceLocale().toString(qint64(retained)));
    const QString figure = L10n::interfaceLocale().toString(qint64(retained));
    // A time read with no lookup answers falls through to the plain "from there" wording.
    if (position.which() == ReadPosition::time && !timeAnswer.isEmpty()) {
        // Only a lookup that answered "none" for every partition says the messages are older.
        const bool noneAfter = std::all_of(topic.partitions.begin(), topic.partitions.end(),
                                           [&](const Partition& p) { return timeAnswer.value(p.id, 0) == -1; });
        // Any partition missing from `timeAnswer` defaults to 0, not -1, so it rules out "nothing
        // after".
        if (noneAfter)
            return {
                // For example, a lower bound of 12 gives "at least 12 messages". An exact single
                // message gives the singular wording.
                loc("Nothing from that moment on"),
                atLeast && retained == 1
                    ? loc("This topic retains at least 1 message, and the one Tessaron can see is from before "
                          "that moment. Pick an earlier moment, or read the latest.")
                    : atLeast ? L10n::t("This topic retains at least %@ messages, and those Tessaron can see are all "
                                        "from before that moment. Pick an earlier moment, or read the latest.",
                                        figure)
                    : retained == 1 ? loc("This topic retains 1 message, and it is from before that moment. Pick an "
                                          "earlier moment, or read the latest.")
                                    : L10n::t("This topic retains %@ messages, all from before it. Pick an earlier "
                                              "moment, or read the latest.",
                                              count)};
        // The lookup pointed somewhere and the read found nothing there: tell both, claim neither.
        return {
            loc("Nothing read from that moment on"),
            L10n::t(
                "Asked for the first message at or after %@, the broker answered %@, yet nothing came back from there.",
                MomentStyles::shortened(position.moment(), L10n::interfaceLocale()), answerText(topic, timeAnswer))};
    }
    // Chooses the same four ways as above: lower bound or exact, each with one message or many.
    return {loc("Nothing read from there"),
            atLeast && retained == 1
                ? loc("This topic retains at least 1 message, but none came back from where this read started.")
                : atLeast
                ? L10n::t("This topic retains at least %@ messages, but none came back from where this read started.",
                          figure)
                : retained == 1
                ? loc("This topic retains 1 message, but it did not come back from where this read started.")
                : L10n::t("This topic retains %@ messages, but none came back from where this read started.", count)};
}

// Only the first four partitions in topic order are described. The rest are counted, and the count
// is negative and adds nothing when the topic has fewer than four.
QString EmptyReadTexts::answerText(const Topic& topic, const QMap<int32_t, int64_t>& timeAnswer)
{
    constexpr qsizetype shown = 4;
    QStringList parts;
    for (qsizetype i = 0; i < std::min(shown, topic.partitions.size()); ++i) {
        const int32_t id = topic.partitions[i].id;
        const auto it = timeAnswer.constFind(id);
        // A partition with no answer at all is worded differently from one answered with a
        // negative offset, which means none after the moment.
        if (it == timeAnswer.constEnd())
            parts << L10n::t("nothing for p%d", id);
        else if (*it < 0)
            parts << L10n::t("none in p%d", id);
        else
            parts << L10n::t("p%d at offset %@", id, L10n::interfaceLocale().toString(qint64(*it)));
    }
    // For example, six partitions give four descriptions followed by "2 more partitions".
    return withTheRestCounted(parts, topic.partitions.size() - shown);
}

} // namespace tessaron
