/*
 * Gathers, from a broker's listed topics, groups and queue consumer counts, the facts the briefing
 * card states, and turns them into its sentences, chart and lines. of() files each non-internal
 * topic into lists by how its figures stand, by unattended queue and by dead-letter look, and
 * keeps only proper consumer groups; the session overload adds the listing flags. Every sentence
 * method then reads only those lists and flags, choosing its words by the Wording and by the
 * counts. Dead letters are ordered fullest first, so the arrival sentence names the fullest
 * waiting one.
 */
#include "Tessaron/casework/BriefingLogic.h"

#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/casework/CaseworkLogic.h"
#include "Tessaron/kit/TopicQuip.h"
#include "TessaronCore/l10n/L10n.h"

#include <algorithm>

namespace tessaron {

BriefingLogic BriefingLogic::of(Wording wording, const QList<Topic>& topics, const QList<ConsumerGroup>& groups,
                                const QHash<QString, int64_t>& queueConsumers)
{
    BriefingLogic text;
    text.wording = wording;
    // The card counts consumer groups: a share or streams group stays in the sidebar only.
    for (const ConsumerGroup& group : groups) {
        if (group.isConsumerGroup())
            text.groups.append(group);
    }
    for (const Topic& topic : topics) {
        // The flag decides, not the name rule or the preference for internal topics.
        if (topic.isInternal)
            continue;
        text.briefed.append(topic);
        const int64_t retained = topic.retained();
        // Only what was counted whole can be called empty.
        if (topic.figures() == Topic::Figures::counting)
            text.uncountedTopics.append(topic);
        else if (topic.figuresUnknown())
            text.unreadableTopics.append(topic);
        else if (retained == 0)
            text.emptyTopics.append(topic);
        // Unread is kept apart: a topic that gave no figures at all can also be in the unreadable
        // list.
        if (topic.figuresUnread())
            text.unreadTopics.append(topic);
        const auto consumers = queueConsumers.constFind(topic.name);
        // A queue counts as unattended only when it holds at least one message and its consumer
        // count is known to be zero; a queue missing from the map is not one.
        if (retained >= 1 && consumers != queueConsumers.constEnd() && *consumers == 0)
            text.unattendedQueues.append(topic);
        // On RabbitMQ a queue missing from the consumer map is one not counted yet, which
        // consumersSentence mentions.
        if (wording == Wording::rabbit && consumers == queueConsumers.constEnd())
            ++text.consumersUncounted;
        if (topic.looksLikeDeadLetter())
            text.deadLetters.append(topic);
    }
    // Sorted before the waiting ones are picked, so they keep the fullest-first order.
    text.deadLetters = byRetained(text.deadLetters);
    for (const Topic& topic : std::as_const(text.deadLetters)) {
        if (topic.retained() > 0)
            text.waitingDeadLetters.append(topic);
    }
    for (const ConsumerGroup& group : std::as_const(text.groups)) {
        if (group.hasNoMembers())
            text.emptyGroups.append(group);
    }
    return text;
}

BriefingLogic BriefingLogic::of(const BrokerSession& session)
{
    const bool rabbit = session.connection() && session.connection()->kind() == BrokerSession::Connection::rabbit;
    BriefingLogic text =
        of(rabbit ? Wording::rabbit : Wording::kafka, session.topics(), session.groups(), session.queueConsumers());
    text.groupsUnseen = session.groupsUnseen();
    text.topicsFiltered = session.topicsFiltered();
    text.groupsFiltered = session.groupsFiltered();
    // A listing was tried (a client made, or its making failed) and is over, with nothing listed.
    text.listingFailed = !session.topicsListed() && !session.isConnecting() && !session.isLoadingTopics()
        && (session.connection() || session.connectionError());
    return text;
}

QList<Topic> BriefingLogic::byRetained(QList<Topic> topics)
{
    // Stable, so topics with equal counts keep their listing order.
    std::stable_sort(topics.begin(), topics.end(),
                     [](const Topic& a, const Topic& b) { return a.retained() > b.retained(); });
    return topics;
}

QString BriefingLogic::arrivalSentence() const
{
    // A failed listing is reported before the empty cases, and an empty filtered listing before a
    // plain empty one.
    if (listingFailed)
        return wording == Wording::rabbit
            ? loc("I couldn't list the queues on this broker, so I have nothing to report.")
            : loc("I couldn't list the topics on this broker, so I have nothing to report.");
    if (briefed.isEmpty() && topicsFiltered)
        return loc("No topics this user may see. The broker lists only the topics this user may describe, and "
                   "doesn't say whether there are others.");
    if (briefed.isEmpty())
        return loc("Nothing to report. Either this broker is empty, or I couldn't see into it — the left-hand side "
                   "says which.");
    const bool one = briefed.size() == 1;
    const QString count = wording == Wording::rabbit
        ? (one ? loc("One queue.") : L10n::t("%d queues.", briefed.size()))
        : (one ? loc("One topic.") : L10n::t("%d topics.", briefed.size()));
    QString second;
    if (!waitingDeadLetters.isEmpty()) {
        const Topic& fullest = waitingDeadLetters.first();
        // A count not known whole is said as "at least"; exactly one message gets the singular.
        second = fullest.figuresUnknown()
            ? L10n::t("%@ has at least %lld messages waiting. That's usually why you're here.",
                      L10n::isolated(fullest.name), CaseworkLogic::groupedCount(fullest.retained()))
            : fullest.retained() == 1
            ? L10n::t("%@ has 1 message waiting. That's usually why you're here.", L10n::isolated(fullest.name))
            : L10n::t("%@ has %lld messages waiting. That's usually why you're here.", L10n::isolated(fullest.name),
                      CaseworkLogic::groupedCount(fullest.retained()));
    } else if (!deadLetters.isEmpty() && std::any_of(deadLetters.cbegin(), deadLetters.cend(), [](const Topic& t) {
                   return t.figures() != Topic::Figures::exact;
               })) {
        second = loc("I can't count every dead letter right now.");
    } else if (!deadLetters.isEmpty()) {
        second = loc("The dead letters are all empty. Good so far.");
    } else {
        second = loc("Nothing I'd call a dead letter. Which doesn't mean there isn't one.");
    }
    // The filtered caveat is added after whichever second sentence was chosen.
    if (topicsFiltered)
        second += QLatin1Char(' ') + loc("The broker lists only the topics this user may describe: there may be more.");
    return count + QLatin1Char(' ') + second;
}

std::optional<QString> BriefingLogic::emptySentence() const
{
    if (emptyTopics.isEmpty())
        return std::nullopt;
    const qsizetype e = emptyTopics.size();
    const bool rabbit = wording == Wording::rabbit;
    // Example: 3 of 3 briefed topics empty say "All of them"; 1 of 5 says "One of them"; 2 of 5
    // say "2 of them".
    if (e == briefed.size())
        return rabbit ? loc("All of them empty. Either nobody published, or a consumer got there first.")
                      : loc("All of them empty — never produced, or aged out. I can't tell which, and I won't guess.");
    if (e == 1)
        return rabbit ? loc("One of them is empty. Either nobody published, or a consumer got there first.")
                      : loc("One of them is empty — never produced, or aged out. I can't tell which, and I won't "
                            "guess.");
    return rabbit ? L10n::t("%d of them are empty. Either nobody published, or a consumer got there first.", e)
                  : L10n::t("%d of them are empty — never produced, or aged out. I can't tell which, and I won't "
                            "guess.",
                            e);
}

std::optional<QString> BriefingLogic::countsSentence() const
{
    const bool rabbit = wording == Wording::rabbit;
    QStringList said;
    // "Only what the others hold" needs others: a topic of which nothing read has no count at all.
    QList<Topic> partly;
    // Partly read means figures unknown but not wholly unread, so the other partitions gave a
    // count.
    for (const Topic& topic : unreadableTopics) {
        if (!topic.figuresUnread())
            partly.append(topic);
    }
    if (unreadTopics.size() == 1)
        said << L10n::t("I couldn't read the figures of %@: what it holds is unknown.",
                        L10n::isolated(unreadTopics.first().name));
    else if (!unreadTopics.isEmpty())
        said << L10n::t("%d topics wouldn't give me any figures: what they hold is unknown.", unreadTopics.size());
    if (partly.size() == 1)
        said << L10n::t("I couldn't read every partition of %@: its count is only what the others hold.",
                        L10n::isolated(partly.first().name));
    else if (!partly.isEmpty())
        said << L10n::t("%d topics have partitions I couldn't read: their counts are only what the others hold.",
                        partly.size());
    // A queue is counted by RabbitMQ itself, seconds after its declaration: nothing earlier to show.
    if (rabbit && uncountedTopics.size() == 1)
        said << L10n::t("RabbitMQ hasn't counted %@ yet: what it holds shows once it has.",
                        L10n::isolated(uncountedTopics.first().name));
    else if (rabbit && !uncountedTopics.isEmpty())
        said << L10n::t("RabbitMQ hasn't counted %d queues yet: what they hold shows once it has.",
                        uncountedTopics.size());
    else if (!uncountedTopics.isEmpty())
        said << loc("Counting what each topic holds — the figures shown are the last I had.");
    if (said.isEmpty())
        return std::nullopt;
    return said.join(QLatin1Char(' '));
}

TessaronChart BriefingLogic::retainedChart() const
{
    const QList<Topic> ordered = byRetained(briefed);
    TessaronChart chart;
    // At most six bars, fullest first.
    for (qsizetype i = 0; i < std::min<qsizetype>(ordered.size(), 6); ++i) {
        const Topic& topic = ordered[i];
        // A figure not known whole is marked as the sidebar marks it ("≥40", "30…"), one not known at
        // all is no 0: "—" for one that could not be read, "…" for one still being counted.
        TessaronChart::Bar bar{topic.name, topic.figuresUnread() ? 0.0 : double(topic.retained()), std::nullopt,
                               std::nullopt};
        if (topic.figures() != Topic::Figures::exact)
            bar.figure = markedCount(topic, CaseworkLogic::groupedCount(topic.retained()));
        if (topic.figuresUnknown() && (topic.figuresUnread() || topic.retained() == 0))
            bar.note = QStringLiteral("unread");
        else if (topic.figures() == Topic::Figures::counting && topic.retained() == 0)
            bar.note = QStringLiteral("counting");
        // Nothing known is drawn as nothing: a stub would read as a count of zero.
        bar.known = !bar.note;
        chart.bars.append(bar);
    }
    // The fullest count chooses the title once no count is missing; a missing count takes
    // precedence.
    const int64_t top = ordered.isEmpty() ? 0 : ordered.first().retained();
    // The chart card looks its texts up when it draws them: these are keys.
    if (!uncountedTopics.isEmpty() || !unreadableTopics.isEmpty()) {
        // Zero bars are no evidence of zero while a count is missing.
        chart.title = QStringLiteral("By what each one is holding");
        // RabbitMQ counts a queue itself: the figures beside one not counted yet are current.
        chart.footnote = !unreadableTopics.isEmpty()
            ? QStringLiteral("At least this much: some partitions couldn't be read.")
            : wording == Wording::rabbit ? QStringLiteral("RabbitMQ hasn't counted every queue yet.")
                                         : QStringLiteral("Still counting — these are the last figures I had.");
    } else if (top > 0) {
        chart.title = QStringLiteral("By what each one is holding");
        // A queue retains nothing: what is in it waits.
        chart.footnote = wording == Wording::rabbit ? QStringLiteral("Waiting right now — not what was published.")
                                                    : QStringLiteral("Retained right now — not what was produced.");
    } else {
        chart.title = QStringLiteral("Everything is at zero.");
        chart.footnote = QStringLiteral("Not a chart I enjoy drawing, but it's the true one.");
    }
    chart.unsolicited = false;
    // The scale starts at 1, so an all-zero chart still has a nonzero scale.
    double tallest = 1;
    for (const TessaronChart::Bar& bar : std::as_const(chart.bars))
        tallest = std::max(tallest, bar.value);
    chart.scale = tallest;
    return chart;
}

std::optional<QString> BriefingLogic::deadLetterMoreLine() const
{
    // Three dead letters are listed by name; from four on, the rest are counted. Example: 7 gives
    // "…and 4 more".
    if (deadLetters.size() < 4)
        return std::nullopt;
    return L10n::t("…and %d more", deadLetters.size() - 3);
}

QString BriefingLogic::noDeadLettersSentence() const { return loc("None I recognise by name. I'd still look."); }

QString BriefingLogic::consumersSentence() const
{
    const qsizetype k = unattendedQueues.size();
    // With no unattended queue but some not counted yet, the reassurance is limited to those
    // counted.
    if (k == 0 && consumersUncounted > 0)
        return loc("Every queue counted so far with messages has someone on it; RabbitMQ hasn't counted the others "
                   "yet.");
    if (k == 0)
        return loc("Every queue with messages has someone on it.");
    if (k == 1)
        return loc("One queue has messages and no consumer.");
    return L10n::t("%d queues have messages and no consumer.", k);
}

QString BriefingLogic::groupCountSentence(qsizetype total, qsizetype empty)
{
    // A single group gets its own wording whether or not it is empty.
    if (total == 1)
        return empty != 0 ? loc("One group, and nobody is in it.") : loc("One group, and someone is in it.");
    if (empty == 0)
        return L10n::t("%d groups, all with members.", total);
    if (empty == 1)
        return L10n::t("%d groups. One with nobody in it.", total);
    // Example: 5 groups with 2 empty give "5 groups. 2 with nobody in them."
    return L10n::t("%d groups. %d with nobody in them.", total, empty);
}

QString BriefingLogic::groupsSentence() const
{
    // An unseen listing is reported before a filtered one when no groups are listed.
    if (groups.isEmpty() && groupsUnseen)
        return loc("I couldn't list the consumer groups, so I can't tell you who's reading.");
    if (groups.isEmpty() && groupsFiltered)
        return loc("No consumer groups this user may see. The broker lists only those this user may describe, "
                   "and doesn't say whether there are others.");
    if (groups.isEmpty())
        return loc("No consumer groups. Nobody's reading yet — or nobody has committed.");
    // Some brokers did not answer: the count is of what could be listed, with what was listed before.
    if (groupsUnseen)
        return groupCountSentence(groups.size(), emptyGroups.size()) + QLatin1Char(' ')
            + loc("The last listing didn't reach every broker, so there may be more — or fewer.");
    if (groupsFiltered)
        return groupCountSentence(groups.size(), emptyGroups.size()) + QLatin1Char(' ')
            + loc("Only those this user may see.");
    return groupCountSentence(groups.size(), emptyGroups.size());
}

std::optional<QString> BriefingLogic::groupsMoreLine() const
{
    // Four groups are shown by name; from five on, the rest are counted. Example: 9 gives "…and 5
    // more".
    if (groups.size() < 5)
        return std::nullopt;
    return L10n::t("…and %d more, in the sidebar.", groups.size() - 4);
}

std::optional<QString> BriefingLogic::footer() const
{
    // After a failed listing there is nothing to pick, so no footer.
    if (listingFailed)
        return std::nullopt;
    return wording == Wording::rabbit ? loc("Pick a queue. Reading one costs something there, so I'll ask first.")
                                      : loc("Pick a topic. I'll read its tail — no group joined, nothing committed.");
}

} // namespace tessaron
