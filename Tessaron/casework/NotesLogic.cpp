/*
 * Turns a shape verdict, the messages read and a key-share estimate into the words of the
 * case-notes page: the heading word, the ruling sentence, the capped list of disagreeing messages
 * and its overflow line, each message's exhibit number, key and place text, and the key-spread
 * card. None of these functions keeps state of their own; each reads only its arguments and
 * localises its strings. With the default limit, outliers shows at most five messages and
 * outliersMoreLine counts whatever the drift holds past five. The keyCard overload that takes
 * partitions computes the estimate and hands it to the overload that takes the estimate.
 */
#include "Tessaron/casework/NotesLogic.h"

#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/MessageAddress.h"

#include <QSet>

#include <algorithm>

namespace tessaron::NotesLogic {

// notEnoughEvidence and nothingToCompare break out of the switch and get "Read.", as would any tag
// the switch does not name.
QString verdictWord(const ShapeVerdict& verdict)
{
    switch (verdict.tag()) {
    case ShapeVerdict::Case::consistent:
        return loc("No objection.");
    case ShapeVerdict::Case::noMajority:
        return loc("No winner.");
    case ShapeVerdict::Case::drift:
        return loc("Objection.");
    case ShapeVerdict::Case::notEnoughEvidence:
    case ShapeVerdict::Case::nothingToCompare:
        break;
    }
    return loc("Read.");
}

// The switch answers for four tags. nothingToCompare, and any unnamed tag, falls through to the
// explanation of why nothing could be compared, chosen by broker kind and payload kind.
QString shapeVerdictSentence(const ShapeVerdict& verdict, const QList<Message>& messages, const Broker& broker)
{
    switch (verdict.tag()) {
    case ShapeVerdict::Case::notEnoughEvidence:
        return L10n::t("Only %d readable here — too few to call a pattern. I can still show you what's in them.",
                       verdict.sampled());
    case ShapeVerdict::Case::consistent:
        return L10n::t("All %d agree on their shape. Whatever went wrong here, it wasn't the format.",
                       verdict.sampled());
    case ShapeVerdict::Case::noMajority:
        return L10n::t("%d shapes across %d messages and none of them a majority. I won't crown one.",
                       verdict.distinctShapes(), verdict.sampled());
    case ShapeVerdict::Case::drift: {
        // Relies on a drift verdict carrying its detail: the optional is dereferenced unchecked.
        const ShapeVerdict::Drift drift = *verdict.driftDetail();
        // Only the first recorded difference is named. With no differences the sentence is given
        // an empty field.
        const QString field = drift.differences.isEmpty() ? QString() : L10n::isolated(drift.differences.first().field);
        // A single outlier gets its own wording rather than "1 of the N".
        if (drift.outlierCount() == 1)
            return L10n::t("One of the %d disagrees with the rest — on %@. Start there.", drift.sampled, field);
        return L10n::t("%d of the %d disagree with the rest — on %@. Start with those.", drift.outlierCount(),
                       drift.sampled, field);
    }
    case ShapeVerdict::Case::nothingToCompare:
        break;
    }
    // A RabbitMQ broker means a queue, which picks the queue-worded sentences below.
    const bool queue = broker.kind == BrokerKind::rabbitmq;
    if (messages.isEmpty())
        return queue ? loc("Nothing read from this queue.") : loc("Nothing retained to read.");
    // std::all_of is true on an empty range, but the empty case has already returned, so allAvro
    // means at least one message and every one Confluent-framed Avro.
    const bool allAvro = std::all_of(messages.cbegin(), messages.cend(), [](const Message& m) {
        return m.payloadKind().tag() == PayloadKind::avroConfluent;
    });
    if (allAvro) {
        // Trims spaces and tabs from both ends by moving two indices, without building a new
        // string. A URL of "  \t" ends with from == to and counts as no registry.
        const QString registry = broker.schemaRegistryURL;
        qsizetype from = 0, to = registry.size();
        auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (from < to && blank(registry[from]))
            ++from;
        while (to > from && blank(registry[to - 1]))
            --to;
        // No registry: one message gets the singular sentence, more get the counted one.
        if (from == to && messages.size() == 1)
            return loc("1 Avro message and no Schema Registry to read it with. Add one on the broker's form and I'll "
                       "open it.");
        if (from == to)
            return L10n::t("%d Avro messages and no Schema Registry to read them with. Add one on the broker's form "
                           "and I'll open them.",
                           messages.size());
        // A registry is set, yet these messages reached this point, so the sentence says the
        // registry could not read them.
        if (messages.size() == 1)
            return loc("1 Avro message the registry couldn't read for me. Its row says why.");
        return L10n::t("%d Avro messages the registry couldn't read for me. Each row says why.", messages.size());
    }
    // A queue's message always has a payload: no tombstone there.
    if (queue)
        return loc("Nothing here I can compare — binary, or JSON that isn't an object. I'll show what I have.");
    // Topic messages can be tombstones, so the topic wording names them, unlike the queue wording
    // above.
    return loc("Nothing here I can compare — tombstones, binary, or JSON that isn't an object. I'll show what I "
               "have.");
}

// Walks messages, not outlierIDs, so the result keeps the reading order. An outlier id missing
// from messages is skipped, so fewer than limit can come back even when the drift counts more. A
// limit of zero gives an empty list.
QList<Message> outliers(const ShapeVerdict& verdict, const QList<Message>& messages, qsizetype limit)
{
    QList<Message> found;
    const std::optional<ShapeVerdict::Drift> drift = verdict.driftDetail();
    if (!drift)
        return found;
    // A set gives quick lookups while walking the messages; repeated ids collapse into one entry.
    const QSet<QString> ids(drift->outlierIDs.cbegin(), drift->outlierIDs.cend());
    for (const Message& message : messages) {
        // Checked before appending, so the list never grows past limit.
        if (found.size() >= limit)
            break;
        if (ids.contains(message.id()))
            found.append(message);
    }
    return found;
}

std::optional<QString> outliersMoreLine(const ShapeVerdict& verdict)
{
    const std::optional<ShapeVerdict::Drift> drift = verdict.driftDetail();
    // The drift's own count, not how many outliers the list still holds.
    if (!drift || drift->outlierCount() <= 5)
        return std::nullopt;
    // The five matches outliers' default limit. With eight outliers the line reads "…and 3 more".
    return L10n::t("…and %d more, marked in the list.", drift->outlierCount() - 5);
}

int exhibitNumber(const Message& message, const QList<Message>& messages)
{
    // indexIn is taken to give a negative index when the message is absent, which falls back to 1.
    // A message at index 2 is exhibit 3.
    const qsizetype at = MessageAddress::of(message).indexIn(messages);
    return at < 0 ? 1 : int(at + 1);
}

// When keyString has no value the key shows as the empty-set sign.
QString keyText(const Message& message) { return message.keyString().value_or(QStringLiteral("\u2205")); }

QString placeText(const Message& message, bool queue)
{
    if (queue)
        return QString();
    // Partition name, a middle dot, then the offset.
    return CaseworkLogic::partitionName(message.partition()) + QStringLiteral("\u00B7")
        + QString::number(message.offset());
}

KeyCard keyCard(const QList<Message>& messages, const QList<Partition>& partitions, bool queue)
{
    return keyCard(messages, KeyShareEstimate::estimate(messages, partitions), queue);
}

KeyCard keyCard(const QList<Message>& messages, const KeyShareEstimate::Result& estimate, bool queue)
{
    KeyCard card;
    card.title = queue ? loc("HOW THEY WERE ADDRESSED") : loc("WHO'S SENDING");
    // At most the first four ranked keys are used. Hotness is judged on the first entry's share,
    // and an empty ranking counts as share 0.
    const QList<KeyShare> top = estimate.ranked.mid(0, 4);
    const double topShare = top.isEmpty() ? 0.0 : top.first().share;
    // A topic's card is hot only with a top share of at least 0.5 over at least 10 keyed messages.
    // A share of 0.6 over 12 keyed is hot; the same share over 9 keyed is not. A queue is never
    // hot.
    card.hot = !queue && topShare >= 0.5 && estimate.keyed >= 10;
    card.tone = card.hot ? Tone::warning : Tone::neutral;
    // Title, hot and tone are set before any early return, so cards that carry only a sentence
    // still have them.
    if (messages.isEmpty()) {
        card.sentence = loc("Nothing read yet.");
        return card;
    }
    if (queue && estimate.keyed == 0) {
        card.sentence = loc("No routing key on any of these.");
        return card;
    }
    if (estimate.keyed == 0) {
        card.sentence = loc("No keys on any of these. Without a key the partitioner deals round-robin, so where a "
                            "message landed is luck, not a choice.");
        return card;
    }
    // Messages without a key (or with one that isn't text) are counted apart: "every one" would
    // speak for them too.
    const qsizetype unkeyed = std::max<qsizetype>(0, messages.size() - estimate.keyed);
    // A queue has no partitions to crowd: its routing keys only say how the publishers addressed them.
    if (queue && estimate.allUnique) {
        // The queue sentences treat unkeyed 0, keyed 1 and unkeyed 1 apart. Five keys and no gaps
        // read "Every one has its own routing key — 5 of them".
        if (unkeyed == 0)
            card.sentence = L10n::t("Every one has its own routing key — %d of them, no repeats.", estimate.keyed);
        else if (estimate.keyed == 1)
            card.sentence = unkeyed == 1 ? loc("One has a routing key; the other has none.")
                                         : L10n::t("One has a routing key; the other %d have none.", unkeyed);
        else
            card.sentence = unkeyed == 1
                ? L10n::t("%d have a routing key each, no repeats; the other one has none.", estimate.keyed)
                : L10n::t("%d have a routing key each, no repeats; the other %d have none.", estimate.keyed, unkeyed);
        return card;
    }
    // This test must come before the unkeyed > 0 test below, or a single unkeyed message would get
    // the plural "the other %d" wording.
    if (estimate.allUnique && unkeyed == 1) {
        card.sentence = estimate.keyed == 1
            ? loc("One has a key; the other has none I can read. Nothing is crowding a partition.")
            : L10n::t("%d have a key each, no repeats; the other one has none I can read. Nothing is crowding a "
                      "partition.",
                      estimate.keyed);
        return card;
    }
    if (estimate.allUnique && unkeyed > 0) {
        card.sentence = estimate.keyed == 1
            ? L10n::t("One has a key; the other %d have none I can read. Nothing is crowding a partition.", unkeyed)
            : L10n::t("%d have a key each, no repeats; the other %d have none I can read. Nothing is crowding a "
                      "partition.",
                      estimate.keyed, unkeyed);
        return card;
    }
    if (estimate.allUnique) {
        card.sentence = L10n::t("Every one has its own key — %d of them, no repeats. Nothing is crowding a partition.",
                                estimate.keyed);
        return card;
    }
    // One row per top key. Only the first row is marked hot, and only when the card is.
    for (qsizetype i = 0; i < top.size(); ++i) {
        const KeyShare& share = top[i];
        card.rows.append({share.key, L10n::t("seen %d", share.seen),
                          QStringLiteral("~%1%").arg(CaseworkLogic::wholePercent(share.share)),
                          card.hot && share.key == top.first().key});
    }
    // For a queue the crowding line only checks the 0.5 share, with no 10-message floor, since its
    // card is never hot.
    if (queue)
        card.crowding = topShare >= 0.5
            ? L10n::t("One routing key is on about %d%% of these — in a queue it says how the publisher addressed "
                      "them, not where they pile up.",
                      CaseworkLogic::wholePercent(topShare))
            : loc("No single routing key stands out in this queue.");
    else
        card.crowding = card.hot ? L10n::t("One key is carrying about %d%% of this topic. That is usually what a hot "
                                           "partition looks like from the inside.",
                                           CaseworkLogic::wholePercent(topShare))
                                 : loc("No single key is crowding this topic.");
    // The footnote's wording depends on whether the estimate was weighted by partition size. Both
    // forms cite the keyed count.
    card.footnote = estimate.weighted
        ? L10n::t("Estimated from the %d read, weighted by what each partition holds — the tail is "
                  "read per partition, so a flat count would call a quiet partition as loud as a busy "
                  "one.",
                  estimate.keyed)
        : L10n::t("From the %d read with a key. Says nothing about the ones I haven't.", estimate.keyed);
    return card;
}

} // namespace tessaron::NotesLogic
