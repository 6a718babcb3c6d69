/*
 * Turns a GroupVerdict and a ConsumerGroupDetail into the sentences, tones and cells the casework
 * views show. headline and explanation switch on the verdict's case, and wherever the verdict
 * covers only part of the group, withPartialView appends the reason. stats, topicCards,
 * positionCells and blindSpots read the detail's positions. A position without an end counts as
 * unseen rather than as zero lag, so an incomplete read shows up as dashes, "≥" counts, muted
 * tones and notes, never as caught up. Every function here builds and returns new values and keeps
 * no state between calls.
 */
#include "Tessaron/casework/GroupLogic.h"

#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/Saturating.h"

#include <QMap>

namespace tessaron::GroupLogic {

using CaseworkLogic::groupedCount;

namespace {

// Why a verdict covers only part of the group, said after it.
QString partialView(const GroupVerdict& verdict)
{
    // A whole view needs no reason and returns an empty string.
    switch (verdict.view()) {
    case GroupVerdict::View::whole:
        break;
    case GroupVerdict::View::filtered:
        return loc("The broker leaves out the offsets on topics this user may not describe, so this says nothing "
                   "of those.");
    case GroupVerdict::View::unasked:
        return loc("Tessaron couldn't ask the broker whether its ACLs leave out offsets this user may not see, so "
                   "there may be others.");
    }
    return {};
}

QString withPartialView(const QString& said, const GroupVerdict& verdict)
{
    // The reason is appended only when partial() holds. Otherwise the sentence is returned
    // unchanged.
    return verdict.partial() ? said + QLatin1Char(' ') + partialView(verdict) : said;
}

} // namespace

QString headline(const GroupVerdict& verdict)
{
    // A partial verdict narrows the caught-up headlines to what this user may see, because other
    // offsets may be missing.
    switch (verdict.tag()) {
    case GroupVerdict::Case::caughtUp:
        return verdict.partial() ? loc("Caught up on what this user may see.") : loc("Caught up.");
    case GroupVerdict::Case::behind:
        return loc("Behind.");
    case GroupVerdict::Case::nobodyHome:
        return loc("Nobody home.");
    case GroupVerdict::Case::rebalancing:
        return loc("Mid-rebalance.");
    // The checks run in the order gone, filtered, partial. A Dead group therefore reads "Gone."
    // even if its view was also filtered.
    case GroupVerdict::Case::neverCommitted:
        // The broker answers Dead for a group it no longer knows: nothing says it never committed.
        if (verdict.gone())
            return loc("Gone.");
        // Kafka drops the offsets of a deleted topic: nothing kept is not "never committed".
        if (verdict.filtered())
            return loc("Nothing this user may see.");
        // A question that failed is no answer: nothing shown may be all the ACLs let through.
        if (verdict.partial())
            return loc("No committed offset shown.");
        return loc("Nothing committed.");
    case GroupVerdict::Case::cannotSee:
        return loc("Can't see.");
    case GroupVerdict::Case::nobodyHomeCaughtUp:
        return verdict.partial() ? loc("Nobody home. Nothing waiting on what this user may see.")
                                 : loc("Nobody home. Nothing waiting.");
    }
    // Reached only by a tag outside the cases above; the headline is then empty.
    return {};
}

namespace {

QString behindExplanation(const GroupVerdict& verdict)
{
    // One partition carries all of the lag. Without a worst position, this case falls through to
    // the checks below.
    if (verdict.partitions() == 1 && verdict.worst())
        return L10n::t("%@ behind, all of it on %@, its one partition.", groupedCount(verdict.total()),
                       L10n::isolated(verdict.worst()->topic) + QLatin1Char(' ')
                           + CaseworkLogic::partitionName(verdict.worst()->partition));
    // When one partition stands out, it is named along with its share, rounded to a whole percent.
    if (verdict.standsOut() && verdict.worst()) {
        const GroupPosition& worst = *verdict.worst();
        const QString label =
            L10n::isolated(worst.topic) + QLatin1Char(' ') + CaseworkLogic::partitionName(worst.partition);
        return L10n::t("%@ behind across %d partitions, and %@ carries %d%% of it. Start there — one partition "
                       "far behind the rest is usually one consumer, not the whole group.",
                       groupedCount(verdict.total()), verdict.partitions(), label,
                       CaseworkLogic::wholePercent(verdict.share()));
    }
    // The fallback: the lag is spread evenly, or there is no worst position to name.
    return L10n::t("%@ behind, spread across %d partitions with no one of them standing out. That's the shape "
                   "of consumers that are simply slower than the producers.",
                   groupedCount(verdict.total()), verdict.partitions());
}

} // namespace

QString explanation(const GroupVerdict& verdict)
{
    switch (verdict.tag()) {
    case GroupVerdict::Case::caughtUp:
        // Only the whole group read to the end clears it.
        if (verdict.partial())
            return withPartialView(
                verdict.partitions() == 1
                    ? loc("The one partition this user may see is read to the end.")
                    : L10n::t("All %d partitions this user may see are read to the end.", verdict.partitions()),
                verdict);
        if (verdict.partitions() == 1)
            return loc("Its one partition is read to the end. Whatever's wrong, it isn't this group.");
        return L10n::t("All %d partitions are read to the end. Whatever's wrong, it isn't this group.",
                       verdict.partitions());
    case GroupVerdict::Case::behind:
        return withPartialView(behindExplanation(verdict), verdict);
    case GroupVerdict::Case::nobodyHome:
        // The lag is Kafka's offset distance: aborted transactions and their markers take offsets
        // too, so it is not a count of messages.
        if (verdict.total() == 1)
            return withPartialView(loc("Nobody's in the group and it's 1 offset behind. That's the shape of a "
                                       "consumer that died — the lag kept being a number, so nobody noticed."),
                                   verdict);
        return withPartialView(L10n::t("Nobody's in the group and it's %@ offsets behind. That's the shape of a "
                                       "consumer that died — the lag kept being a number, so nobody noticed.",
                                       groupedCount(verdict.total())),
                               verdict);
    case GroupVerdict::Case::rebalancing:
        // The group's state text opens the sentence, so the judgment waits until the rebalance
        // ends.
        return L10n::t("%@. The positions are moving while this is true; Tessaron will judge them once it settles. "
                       "Look again in a moment.",
                       verdict.state());
    // Uses the same order as headline (gone, filtered, partial), and only then splits on the
    // member count: 0, 1, or more.
    case GroupVerdict::Case::neverCommitted:
        if (verdict.gone())
            return loc("The broker doesn't know this group any more: no members, nothing committed. It was deleted, "
                       "or its commits expired.");
        if (verdict.filtered())
            return loc("The broker shows this user no committed offset of this group. It leaves out the offsets on "
                       "topics the user may not describe, so the group may well have committed there.");
        if (verdict.partial())
            return loc("The broker shows no committed offset of this group, and Tessaron couldn't ask whether its "
                       "ACLs leave some out for this user. Whether the group ever committed is unknown.");
        if (verdict.members() == 0)
            return loc("No members and no committed offset the broker keeps. It remembers the name and nothing "
                       "else: the group never committed, or the topics it committed on were deleted.");
        if (verdict.members() == 1)
            return loc("One member and no committed offset the broker keeps. Either it's never finished a batch, the "
                       "topics it committed on were deleted, or it commits somewhere Tessaron can't see.");
        return L10n::t("%d members and no committed offset the broker keeps. Either they've never finished a batch, "
                       "the topics they committed on were deleted, or they commit somewhere Tessaron can't see.",
                       verdict.members());
    case GroupVerdict::Case::cannotSee:
        // With no positions read at all, nothing can be said. Otherwise the wording splits on how
        // many partitions had a readable end.
        if (verdict.positions() == 0)
            return loc("Tessaron couldn't read where it committed, so it can't say whether it committed at all, or "
                       "how far behind it is. No verdict.");
        if (verdict.seen() == 1)
            return L10n::t("Nothing waits on the one partition whose end Tessaron can see, but the end of %d more "
                           "wouldn't read. No verdict until it can see them.",
                           verdict.positions());
        // With some ends seen, seen() fills the first count and positions() the count of those
        // that wouldn't read.
        if (verdict.seen() > 0)
            return L10n::t("Nothing waits on the %d partitions whose end Tessaron can see, but the end of %d more "
                           "wouldn't read. No verdict until it can see them.",
                           verdict.seen(), verdict.positions());
        if (verdict.positions() == 1)
            return loc("It committed on one partition and Tessaron can't see its end — the topic isn't listed, or its "
                       "watermarks wouldn't read. No verdict.");
        return L10n::t("It committed on %d partitions and Tessaron can't see the end of any of them — the topics "
                       "aren't listed, or their watermarks wouldn't read. No verdict.",
                       verdict.positions());
    case GroupVerdict::Case::nobodyHomeCaughtUp:
        if (verdict.partial())
            return withPartialView(loc("Nobody's in the group, and nothing waits on the partitions this user may see."),
                                   verdict);
        return loc("Nobody's in the group, but it left nothing behind. A batch job between runs, or a consumer that "
                   "shut down cleanly.");
    }
    return {};
}

// Builds the tiles in a fixed order: state, members, topics, behind (only when there are
// positions), unseen partitions (only when at least one), and coordinator (only when known).
QList<Stat> stats(const ConsumerGroupDetail& detail)
{
    QList<Stat> tiles;
    // Checked in order: an empty group is a warning, a rebalancing group is lavender, a Dead group
    // is muted, and any other state is all clear.
    const Tone stateTone = detail.isEmpty()     ? Tone::warning
        : detail.isRebalancing()                ? Tone::lavender
        : detail.state == QLatin1String("Dead") ? Tone::muted
                                                : Tone::allClear;
    // A state nobody could tell now (its coordinator unreached) is drawn as unknown, not as the one
    // an earlier listing gave.
    if (detail.state.isEmpty())
        tiles.append({QStringLiteral("\u2014"), loc("state unknown"), Tone::muted});
    else
        tiles.append({detail.state.toUpper(), QString(), stateTone});
    const qsizetype members = detail.members.size();
    if (detail.membersUnknown)
        tiles.append({QStringLiteral("\u2014"), loc("members"), Tone::muted});
    else
        tiles.append({QString::number(members), members == 1 ? loc("member") : loc("members"), Tone::accent});
    // Topics are counted from the positions: where those could not all be read, the count is not
    // the group's.
    const qsizetype topics = detail.topics().size();
    // If any position is unread, the topic count is only a lower bound. For example, two topics
    // read with one position failing gives "≥2 topics". With no topics at all, a dash is shown.
    const bool unread = detail.positionsUnknown || detail.unreadPositions > 0;
    if (unread && topics == 0)
        tiles.append({QStringLiteral("\u2014"), loc("topics"), Tone::muted});
    else
        tiles.append({unread ? QStringLiteral("\u2265") + QString::number(topics) : QString::number(topics),
                      topics == 1 ? loc("topic") : loc("topics"), Tone::accent});
    const ConsumerGroupDetail::Lag lag = detail.lag();
    if (!detail.positions.isEmpty())
        tiles.append({groupedCount(lag.known), loc("behind"), lag.known < 1 ? Tone::allClear : Tone::warning});
    // Partitions whose committed offset answered with an error are as unseen as those without an end.
    const qsizetype unseen = lag.unknownPartitions + detail.unreadPositions;
    if (unseen >= 1)
        tiles.append({QString::number(unseen),
                      unseen == 1 ? loc("partition Tessaron can't see") : loc("partitions Tessaron can't see"),
                      Tone::muted});
    if (detail.coordinator)
        tiles.append({*detail.coordinator, loc("coordinator"), Tone::muted});
    return tiles;
}

bool showsNoPositions(const ConsumerGroupDetail& detail)
{
    // Only a group the broker still knows, whose offsets it answered whole, may be said never to
    // have committed.
    return detail.members.isEmpty() && detail.positions.isEmpty() && !detail.positionsUnknown
        && detail.unreadPositions == 0 && !detail.positionsFiltered && !detail.positionsFilterUnknown
        && detail.state != QLatin1String("Dead");
}

Tone membersTone(const ConsumerGroupDetail& detail)
{
    // No members while committed positions exist is a warning; no members and no positions is only
    // muted.
    if (!detail.members.isEmpty())
        return Tone::neutral;
    if (detail.membersUnknown)
        return Tone::muted;
    return detail.positions.isEmpty() ? Tone::muted : Tone::warning;
}

QString nobodySentence(const ConsumerGroupDetail& detail)
{
    // The same sentence serves as the grid's tooltip for an unknown "held by" cell.
    if (detail.membersUnknown)
        return loc("Tessaron can't see who's in it: its members couldn't be read.");
    return detail.isRebalancing() ? loc("Nobody yet — they're being seated.")
                                  : loc("Nobody. The group has no members right now.");
}

std::optional<QString> assignorLine(const ConsumerGroupDetail& detail)
{
    // An empty assignor gives no line, so the caller can leave it out.
    if (detail.assignor.isEmpty())
        return std::nullopt;
    return L10n::t("Partitions dealt by %@.", L10n::isolated(detail.assignor));
}

// Falls back to the member id when the client id is empty.
QString memberName(const GroupMember& member) { return member.clientID.isEmpty() ? member.id : member.clientID; }

QString assignmentLine(const GroupMember& member)
{
    if (member.assigned.isEmpty())
        return loc("Holding nothing.");
    // QMap keeps the topics in plain ascending order; each list keeps the assignment order.
    QMap<QString, QStringList> byTopic;
    for (const TopicPartitionRef& ref : member.assigned)
        byTopic[ref.topic].append(CaseworkLogic::partitionName(ref.partition));
    QStringList parts;
    for (auto it = byTopic.cbegin(); it != byTopic.cend(); ++it)
        parts.append(it.key() + QLatin1Char(' ') + it.value().join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QList<TopicCard> topicCards(const ConsumerGroupDetail& detail, const QList<Topic>& listing)
{
    QList<TopicCard> cards;
    const QStringList names = detail.topics();
    // Cards follow the order of detail.topics(). Only the first card gets the opening eyebrow.
    for (qsizetype i = 0; i < names.size(); ++i) {
        TopicCard card;
        card.topic = names[i];
        card.eyebrow = i == 0 ? loc("WHERE IT STANDS") : loc("AND ON");
        // The first listing entry with the same name is used. No match leaves listed empty, which
        // selects the "not listed" note below.
        for (const Topic& topic : listing) {
            if (topic.name == card.topic) {
                card.listed = topic;
                break;
            }
        }
        card.rows = detail.positionsOn(card.topic);
        for (const GroupPosition& row : std::as_const(card.rows)) {
            // Lags are summed with Saturating::add so a huge total cannot overflow. A row without
            // a lag counts as blind instead.
            if (const auto lag = row.lag())
                card.behindTotal = Saturating::add(card.behindTotal, *lag);
            else
                ++card.blind;
        }
        // Every row blind is muted, and so is a topic with no rows, since zero blind equals zero
        // rows.
        if (card.blind == card.rows.size())
            card.tone = Tone::muted;
        else
            card.tone = card.behindTotal >= 1 ? Tone::warning : Tone::allClear;
        // A lag label is set only when every row has a lag; otherwise it stays as
        // default-constructed.
        if (card.blind == 0)
            card.lagLabel =
                card.behindTotal != 0 ? L10n::t("%@ behind", groupedCount(card.behindTotal)) : loc("caught up");
        // Notes take precedence: a listing error first, then listed with unread ends, then not
        // listed. A listed topic with every end read gets no note.
        if (card.listed && card.listed->error) {
            card.note = L10n::t("Its watermarks wouldn't read: %@", L10n::isolated(card.listed->error->text()));
            card.noteTone = Tone::warning;
        } else if (card.listed && card.blind > 0) {
            // The topic is listed, but some partitions' ends would not read with the group's positions.
            QStringList unread;
            for (const GroupPosition& row : std::as_const(card.rows)) {
                if (!row.end)
                    unread << CaseworkLogic::partitionName(row.partition);
            }
            card.note =
                L10n::t("The end of %@ wouldn't read, so the lag there is unknown.", unread.join(QStringLiteral(", ")));
            card.noteTone = Tone::warning;
        } else if (!card.listed) {
            card.note = loc("The broker doesn't list this topic anymore. The positions are what the group last "
                            "committed; there is no end to measure them against.");
            card.noteTone = Tone::muted;
        }
        cards.append(card);
    }
    return cards;
}

QHash<QString, QString> clientsOf(const ConsumerGroupDetail& detail)
{
    QHash<QString, QString> clients;
    // Maps member id to client id. QHash::insert replaces, so the last member with a given id
    // wins.
    for (const GroupMember& member : detail.members)
        clients.insert(member.id, member.clientID);
    return clients;
}

PositionCells positionCells(const GroupPosition& row, const std::optional<GroupPosition>& worst,
                            const QHash<QString, QString>& clients, bool membersUnknown)
{
    PositionCells cells;
    cells.partition = CaseworkLogic::partitionName(row.partition);
    // The worst position is matched by id. With no worst, no cell is marked.
    cells.worst = worst && worst->id() == row.id();
    cells.committed = groupedCount(row.committed);
    if (row.end)
        cells.end = groupedCount(*row.end);
    // No end means can't-see. An end below the committed offset means past the end. Otherwise the
    // lag decides: zero is caught up and shown as a bare 0, anything else is lagging and shown
    // grouped.
    if (!row.end) {
        cells.behind = PositionCells::Behind::cantSee;
        cells.behindText = loc("Can't see");
    } else if (*row.end < row.committed) {
        cells.behind = PositionCells::Behind::pastEnd;
        cells.behindText = loc("past the end");
    } else {
        const int64_t lag = *row.lag();
        if (lag == 0) {
            cells.behind = PositionCells::Behind::caughtUp;
            cells.behindText = QStringLiteral("0");
        } else {
            cells.behind = PositionCells::Behind::lagging;
            cells.behindText = groupedCount(lag);
        }
    }
    if (row.heldBy) {
        // A holder id not in clients is shown as the raw id.
        cells.heldBy = clients.value(*row.heldBy, *row.heldBy);
        cells.heldBySpoken = cells.heldBy;
    } else if (membersUnknown) {
        cells.heldByUnknown = true;
        cells.heldBy = QStringLiteral("\u2014");
        cells.heldBySpoken = loc("unknown");
    } else {
        cells.heldByNobody = true;
        cells.heldBy = loc("nobody");
        cells.heldBySpoken = cells.heldBy;
    }
    return cells;
}

QList<BlindSpot> blindSpots(const ConsumerGroupDetail& detail, const QList<Topic>& listing,
                            const QList<Unobservable>& groupBlindSpots)
{
    QList<BlindSpot> spots;
    // Group-level facts come first and carry false in the third field; topic-level spots carry
    // true.
    for (const Unobservable& fact : groupBlindSpots)
        spots.append({fact.subject, fact.reason, false});
    for (const QString& name : detail.topics()) {
        const bool listed =
            std::any_of(listing.cbegin(), listing.cend(), [&](const Topic& topic) { return topic.name == name; });
        // An unlisted topic gets one spot and skips the end check, since it has no ends to read.
        if (!listed) {
            spots.append({name,
                          loc("Committed on, but not in the broker's listing. Deleted, or Tessaron isn't allowed to "
                              "see it."),
                          true});
            continue;
        }
        QStringList unread;
        for (const GroupPosition& row : detail.positionsOn(name)) {
            if (!row.end)
                unread << CaseworkLogic::partitionName(row.partition);
        }
        // A listed topic gets a spot only if at least one of its positions lacks an end, and the
        // spot names those partitions.
        if (!unread.isEmpty())
            spots.append({name,
                          L10n::t("The end of %@ wouldn't read, so the lag there is unknown.",
                                  unread.join(QStringLiteral(", "))),
                          true});
    }
    return spots;
}

} // namespace tessaron::GroupLogic
