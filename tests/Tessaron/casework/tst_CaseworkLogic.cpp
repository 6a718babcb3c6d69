// The sentences and derived lists of the casework views, headless, at their boundaries.
#include "TessaronCore/prefs/Prefs.h"
#include "support/SessionFakes.h"

#include "Tessaron/casework/BriefingLogic.h"
#include "Tessaron/casework/CaseworkLogic.h"
#include "Tessaron/casework/GroupLogic.h"
#include "Tessaron/casework/NotesLogic.h"
#include "Tessaron/casework/SkewLogic.h"
#include "Tessaron/casework/VerdictLogic.h"
#include "Tessaron/kit/TopicQuip.h"
#include "TessaronCore/analysis/PartitionSkew.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <limits>

using namespace tessaron;
using CaseworkLogic::Tone;
using fakes::namesOf;
using fakes::queue;

namespace {

// Builds a topic with a single partition whose only set figure is the high watermark, so tests can
// state what it retains: topicOf("pay.DLQ", 40) is later reported as "40 messages waiting".
// Passing true for internal marks it the way the briefing leaves out of its counts.
Topic topicOf(const QString& name, int64_t retained, bool internal = false)
{
    Topic t;
    t.name = name;
    t.isInternal = internal;
    Partition p;
    p.high = retained;
    t.partitions = {p};
    return t;
}

// Wraps the GroupPosition aggregate in its field order: topic, partition, committed offset, end
// offset, holding member. An end of nullopt stands for an end that would not read; the cell and
// card tests use it to get "can't see" rows.
GroupPosition position(const QString& topic, int32_t partition, int64_t committed, std::optional<int64_t> end,
                       std::optional<QString> heldBy = std::nullopt)
{
    return GroupPosition{topic, partition, committed, end, heldBy};
}

// Every message built here is on topic "orders", partition 0, with its offset parsed from id;
// QString::toLongLong gives 0 for text that is not a number. The notes tests match outlier ids
// such as "orders/0/7" against messages built as message("7", ...).
Message message(const QString& id, std::optional<QByteArray> key, std::optional<QByteArray> payload)
{
    return Message("orders", 0, id.toLongLong(), std::move(key), std::move(payload), std::nullopt, {});
}

// The explicit length of 6 keeps the embedded zero bytes, which the one-argument QByteArray
// constructor would take as the end of the string. The notes tests count a payload made of these
// bytes as an Avro message.
QByteArray avroFrame() { return QByteArray("\x00\x00\x00\x00\x07\x02", 6); }

} // namespace

// Each private slot is a separate Qt Test case, run in declaration order. The language preference
// lives in the process-wide UserDefaults, so a slot that switches to "pt" switches back (or
// removes it) before the slots that compare English text.
class TestCaseworkLogic : public QObject {
    Q_OBJECT
private slots:
    // Sets the default QLocale to US English, so English counts group with commas (12000 gives
    // "12,000"). The Portuguese case in the next slot still groups with periods, which shows
    // groupedCount follows the language preference rather than this default.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void percentagesRoundHalvesAwayFromZeroAndCountsStayWhole()
    {
        // Rounding is half away from zero on the percentage: 0.625 is 62.5 and gives 63, 0.005 is
        // 0.5 and gives 1, and 0.004 gives 0. Near the top, 0.999 rounds to a full 100 rather than
        // staying at 99.
        QCOMPARE(CaseworkLogic::wholePercent(0.625), 63);
        QCOMPARE(CaseworkLogic::wholePercent(0.5), 50);
        QCOMPARE(CaseworkLogic::wholePercent(0.6667), 67);
        QCOMPARE(CaseworkLogic::wholePercent(0.666), 67);
        QCOMPARE(CaseworkLogic::wholePercent(0.428), 43);
        QCOMPARE(CaseworkLogic::wholePercent(0.999), 100);
        QCOMPARE(CaseworkLogic::wholePercent(0.004), 0);
        QCOMPARE(CaseworkLogic::wholePercent(0.005), 1);
        // A 64-bit count is never narrowed to 32 bits.
        QCOMPARE(CaseworkLogic::groupedCount(12000), QString("12,000"));
        // Five billion is larger than the 32-bit limit of 2,147,483,647, and int64 max must print
        // all nineteen digits, so a narrowed count would show up here as a wrong string.
        QCOMPARE(CaseworkLogic::groupedCount(5'000'000'000LL), QString("5,000,000,000"));
        QCOMPARE(CaseworkLogic::groupedCount(std::numeric_limits<int64_t>::max()),
                 QString("9,223,372,036,854,775,807"));
        // In Portuguese a comma is the decimal mark: grouped the Portuguese way, never read as 48.21.
        UserDefaults::standard().setString(Prefs::language, "pt");
        // 48210 must come out as "48.210", with a period as the group separator, even though the
        // default QLocale set in initTestCase is English.
        QCOMPARE(CaseworkLogic::groupedCount(48210), QString("48.210"));
        // Sets English back, because every later slot compares English sentences and would fail
        // under Portuguese.
        UserDefaults::standard().setString(Prefs::language, "en");
    }

    // Names ending .dlq, .DLQ, -dead-letter and .dlt all count as dead letters, whatever their
    // case. The list puts them by retained count, largest first, and keeps list order on ties. The
    // internal topic is listed but left out of every count.
    void briefingOrdersDeadLettersStablyAndCountsWhatIsLeft()
    {
        // Four topics are passed, and one of them is internal, so the arrival sentence below
        // starts with "3 topics."
        const QList<Topic> topics = {topicOf("orders.dlq", 0), topicOf("pay.DLQ", 40), topicOf("ship-dead-letter", 40),
                                     topicOf("__consumer_offsets", 900, true)};
        // The arguments to of() are the wording, the topics, the consumer groups, and a map from
        // queue name to consumer count. The last two are empty in this slot.
        const BriefingLogic text = BriefingLogic::of(BriefingLogic::Wording::kafka, topics, {}, {});
        // pay.DLQ and ship-dead-letter both hold 40 and keep their input order. orders.dlq holds
        // 0, so it comes last.
        QCOMPARE(namesOf(text.deadLetters), (QStringList{"pay.DLQ", "ship-dead-letter", "orders.dlq"}));
        // Only dead letters that hold something count as waiting, which is why orders.dlq drops
        // out of this list.
        QCOMPARE(namesOf(text.waitingDeadLetters), (QStringList{"pay.DLQ", "ship-dead-letter"}));
        // The sentence names the first waiting dead letter. U+2068 and U+2069 are the Unicode
        // first-strong-isolate and pop-isolate marks, so a right-to-left name cannot reorder the
        // sentence around it.
        QCOMPARE(text.arrivalSentence(),
                 QString("3 topics. \u2068pay.DLQ\u2069 has 40 messages waiting. That's usually why you're here."));
        // Exactly one non-internal topic, orders.dlq, holds nothing, so the sentence says "One of
        // them". The Kafka wording gives the causes as never produced or aged out.
        QCOMPARE(text.emptySentence(),
                 std::optional<QString>("One of them is empty — never produced, or aged out. I "
                                        "can't tell which, and I won't guess."));
        // Three dead letters fit without a "more" line. Adding x.dlt as a fourth brings up "…and 1
        // more".
        QVERIFY(!text.deadLetterMoreLine());

        QList<Topic> four = topics;
        four.append(topicOf("x.dlt", 1));
        QCOMPARE(BriefingLogic::of(BriefingLogic::Wording::kafka, four, {}, {}).deadLetterMoreLine(),
                 std::optional<QString>("…and 1 more"));

        // Every one empty: the all-empty rows win over "one of them", and the dead letters are fine.
        const BriefingLogic empty = BriefingLogic::of(BriefingLogic::Wording::rabbit, {queue("a.dlq", 0)}, {}, {});
        // With every queue empty, the all-empty wording wins over the "one of them" wording. The
        // RabbitMQ wording names other causes: nobody published, or a consumer got there first.
        QCOMPARE(empty.emptySentence(),
                 std::optional<QString>("All of them empty. Either nobody published, or a "
                                        "consumer got there first."));
        // A count of one is spelled out as "One queue". With no dead letter holding anything, the
        // arrival line says they are all empty.
        QCOMPARE(empty.arrivalSentence(), QString("One queue. The dead letters are all empty. Good so far."));
        // A single waiting message takes the singular "1 message".
        QCOMPARE(BriefingLogic::of(BriefingLogic::Wording::kafka, {topicOf("pay.dlq", 1)}, {}, {}).arrivalSentence(),
                 QString("One topic. \u2068pay.dlq\u2069 has 1 message waiting. That's usually why you're here."));
        // Of the five queues, a and b are empty, so the sentence counts "2 of them". None of the
        // names matches a dead-letter pattern.
        const BriefingLogic two =
            BriefingLogic::of(BriefingLogic::Wording::rabbit,
                              {queue("a", 0), queue("b", 0), queue("c", 3), queue("d", 4), queue("e", 5)}, {}, {});
        QCOMPARE(two.emptySentence(),
                 std::optional<QString>("2 of them are empty. Either nobody published, or a "
                                        "consumer got there first."));
        QCOMPARE(two.arrivalSentence(),
                 QString("5 queues. Nothing I'd call a dead letter. Which doesn't mean there isn't one."));
    }

    // A broker that lists only internal topics briefs as empty. Nothing is briefed and no empty
    // sentence is given, even though the internal topic holds 5.
    void briefingOfInternalTopicsOnlyIsAnEmptyBroker()
    {
        const BriefingLogic text =
            BriefingLogic::of(BriefingLogic::Wording::kafka, {topicOf("__consumer_offsets", 5, true)}, {}, {});
        QVERIFY(text.briefed.isEmpty());
        QCOMPARE(text.arrivalSentence(),
                 QString("Nothing to report. Either this broker is empty, or I couldn't see "
                         "into it — the left-hand side says which."));
        QVERIFY(!text.emptySentence());
    }

    // Eight topics hold 0, 10, up to 70, and the chart keeps the six fullest, largest first: t7
    // (70) down to t2 (20), with t1 and t0 left out. The scale is the tallest figure, 70.
    void briefingChartShowsTheSixFullest()
    {
        QList<Topic> topics;
        for (int i = 0; i < 8; ++i)
            topics.append(topicOf(QString("t%1").arg(i), i * 10));
        const TessaronChart chart = BriefingLogic::of(BriefingLogic::Wording::kafka, topics, {}, {}).retainedChart();
        QCOMPARE(chart.bars.size(), 6);
        QCOMPARE(chart.bars.first().label, QString("t7"));
        QCOMPARE(chart.bars.last().label, QString("t2"));
        QCOMPARE(chart.scale, 70.0);
        // With every figure at zero, the chart keeps both bars, uses the all-zero title, and falls
        // back to a scale of 1.0 rather than 0.
        const TessaronChart zero =
            BriefingLogic::of(BriefingLogic::Wording::kafka, {topicOf("a", 0), topicOf("b", 0)}, {}, {})
                .retainedChart();
        QCOMPARE(zero.title, QString("Everything is at zero."));
        QCOMPARE(zero.scale, 1.0);
        QCOMPARE(zero.bars.size(), 2);
    }

    // A partition whose watermarks could not be read holds an unknown number, not none: nothing
    // that includes it is called empty, exact or skewed; one not counted yet is no zero either.
    void unknownAndUncountedFiguresAreNeverCalledEmptyOrSkewed()
    {
        // offline has a single partition that carries an error, so its 0 is unknown rather than
        // empty.
        Topic offline = topicOf("offline", 0);
        offline.partitions[0].error = QStringLiteral("leader not available");
        // spread has three partitions. The third carries an error, so its retained figure of 40
        // (20 plus 20) is only a lower bound.
        Topic spread = fakes::topic("spread", {{0, 20}, {0, 20}, {0, 0}});
        spread.partitions[2].error = QStringLiteral("leader not available");
        QCOMPARE(spread.retained(), 40);
        const BriefingLogic text = BriefingLogic::of(BriefingLogic::Wording::kafka, {offline, spread}, {}, {});
        // Neither topic is listed as empty, even though offline's figure is 0.
        QVERIFY(text.emptyTopics.isEmpty());
        QVERIFY(!text.emptySentence());
        // A topic of one partition has no others whose count it could be.
        QCOMPARE(text.countsSentence(),
                 std::optional<QString>("I couldn't read the figures of \u2068offline\u2069: what it holds is "
                                        "unknown. I couldn't read every partition of \u2068spread\u2069: its count "
                                        "is only what the others hold."));
        // The footnote begins "At least" because spread's count leaves out an unread partition.
        QVERIFY(text.retainedChart().footnote.startsWith("At least"));
        // Unknown is drawn as the sidebar draws it, never as 0.
        QCOMPARE(text.retainedChart().bars.first().figure, std::optional<QString>("≥40"));
        QCOMPARE(text.retainedChart().bars.first().note, std::optional<QString>());
        QCOMPARE(text.retainedChart().bars.last().figure, std::optional<QString>("—"));
        QCOMPARE(text.retainedChart().bars.last().note, std::optional<QString>("unread"));
        // A bar beside "—" would read as a count of zero: only a known figure draws one.
        QVERIFY(text.retainedChart().bars.first().known && !text.retainedChart().bars.last().known);
        // A topic of one partition has no other partitions to compare against, so only spread's
        // quip mentions "the rest".
        QVERIFY(!topicQuip(BrokerKind::kafka, offline).contains("the rest"));
        QVERIFY(topicQuip(BrokerKind::kafka, spread).contains("the rest"));
        // An error on the topic itself outweighs its partitions' figures: unlisted holds 5 and 5,
        // yet it joins offline among the "2 topics" with no figures, and its bar reads "—".
        Topic unlisted = fakes::topic("unlisted", {{0, 5}, {0, 5}});
        unlisted.error = QStringLiteral("listing failed");
        const BriefingLogic failed = BriefingLogic::of(BriefingLogic::Wording::kafka, {unlisted, offline}, {}, {});
        QCOMPARE(failed.countsSentence(),
                 std::optional<QString>("2 topics wouldn't give me any figures: what they hold is unknown."));
        QCOMPARE(failed.retainedChart().bars.first().figure, std::optional<QString>("—"));
        QVERIFY(!topicQuip(BrokerKind::kafka, unlisted).contains("the rest"));
        // Even with no partitions left, a topic that carries an error is not called one with "No
        // partitions".
        unlisted.partitions.clear();
        QVERIFY(!topicQuip(BrokerKind::kafka, unlisted).startsWith("No partitions"));
        // markedCount replaces or prefixes the text it is given: "≥40" for a partial count, and
        // "—" in place of offline's 0.
        QCOMPARE(markedCount(spread, "40"), QString("≥40"));
        QCOMPARE(markedCount(offline, "0"), QString("—"));
        QVERIFY(!topicQuip(BrokerKind::kafka, offline).startsWith("Empty"));
        // Renamed to end in .dlq, spread becomes a waiting dead letter, and the arrival sentence
        // says "at least 40".
        spread.name = "spread.dlq";
        QVERIFY(BriefingLogic::of(BriefingLogic::Wording::kafka, {spread}, {}, {})
                    .arrivalSentence()
                    .contains("has at least 40 messages waiting"));

        // With p2 unread, the skew verdict is unknown. It still shows a line, and that line names
        // the unread partition instead of judging the spread.
        const SkewVerdict skew = PartitionSkew::verdict(spread);
        QCOMPARE(skew.tag(), SkewVerdict::Case::unknown);
        QCOMPARE(SkewLogic::shows(skew), SkewLogic::Shows::line);
        QCOMPARE(SkewLogic::sentence(skew),
                 std::optional<QString>("p2's figures couldn't be read, so I won't call the spread."));

        // While a refresh counts again, a topic carries its earlier figures and says so.
        Topic counting = topicOf("counting", 30);
        Topic fresh = topicOf("fresh", 0);
        // Both partitions are marked uncounted, as they would be while a refresh recounts.
        // counting still carries its earlier 30; fresh has nothing carried.
        counting.partitions[0].uncounted = fresh.partitions[0].uncounted = true;
        const BriefingLogic refreshing = BriefingLogic::of(BriefingLogic::Wording::kafka, {counting, fresh}, {}, {});
        QVERIFY(!refreshing.emptySentence());
        QVERIFY(refreshing.countsSentence()->startsWith("Counting what each topic holds"));
        QCOMPARE(refreshing.retainedChart().title, QString("By what each one is holding"));
        // A carried figure keeps its value with a trailing ellipsis and still draws a bar. A
        // figure of 0 that is being recounted shows only "…" with the note "counting", and draws
        // no bar.
        QCOMPARE(refreshing.retainedChart().bars.first().figure, std::optional<QString>("30…"));
        QCOMPARE(refreshing.retainedChart().bars.last().figure, std::optional<QString>("…"));
        QCOMPARE(refreshing.retainedChart().bars.last().note, std::optional<QString>("counting"));
        QVERIFY(refreshing.retainedChart().bars.first().known && !refreshing.retainedChart().bars.last().known);
        QCOMPARE(markedCount(counting, "30"), QString("30…"));
        QCOMPARE(markedCount(fresh, "0"), QString("…"));
        // Two partitions of 50 each are even. Marking p1 uncounted below turns the verdict into
        // the "still counting" sentence, which gives 2 as the partition count.
        QCOMPARE(PartitionSkew::verdict(fakes::topic("t", {{0, 50}, {0, 50}})).tag(), SkewVerdict::Case::even);
        Topic recount = fakes::topic("t", {{0, 50}, {0, 50}});
        recount.partitions[1].uncounted = true;
        QCOMPARE(SkewLogic::sentence(PartitionSkew::verdict(recount)),
                 std::optional<QString>("Still counting 2 partitions. No spread to call yet."));

        // Counted whole, zero is still empty.
        const BriefingLogic empty =
            BriefingLogic::of(BriefingLogic::Wording::kafka, {topicOf("a", 0), topicOf("b", 0)}, {}, {});
        // Once every partition is counted, zero means empty again: the all-empty sentence returns,
        // there is no counts sentence, and the bar has no figure text.
        QVERIFY(empty.emptySentence()->startsWith("All of them empty"));
        QVERIFY(!empty.countsSentence());
        QCOMPARE(empty.retainedChart().bars.first().figure, std::optional<QString>());
    }

    // A queue is unattended only when it holds messages and has a consumer count of exactly 0.
    // unmapped has no entry in the map, and idle holds nothing, so neither is listed.
    void briefingFindsUnattendedQueuesOnly()
    {
        const QList<Topic> queues = {queue("q1", 5), queue("q2", 5),       queue("q3", 5),  queue("q4", 5),
                                     queue("q5", 5), queue("unmapped", 9), queue("idle", 0)};
        const QHash<QString, int64_t> consumers = {{"q1", 0}, {"q2", 0}, {"q3", 0}, {"q4", 0}, {"q5", 0}, {"idle", 0}};
        const BriefingLogic text = BriefingLogic::of(BriefingLogic::Wording::rabbit, queues, {}, consumers);
        QCOMPARE(namesOf(text.unattendedQueues), (QStringList{"q1", "q2", "q3", "q4", "q5"}));
        // Five queues are unattended, but only three links are drawn.
        QCOMPARE(text.consumersSentence(), QString("5 queues have messages and no consumer."));
        QCOMPARE(text.unattendedLinks().size(), 3);
        // Only q1 has 0 consumers. q2 and q3 have some, and q4 and q5 are missing from the map,
        // which is not read as zero, so the sentence says "One queue".
        const BriefingLogic one =
            BriefingLogic::of(BriefingLogic::Wording::rabbit, queues, {}, {{"q1", 0}, {"q2", 2}, {"q3", 1}});
        QCOMPARE(one.consumersSentence(), QString("One queue has messages and no consumer."));
        QCOMPARE(
            BriefingLogic::of(BriefingLogic::Wording::rabbit, queues, {},
                              {{"q1", 1}, {"q2", 1}, {"q3", 1}, {"q4", 1}, {"q5", 1}, {"unmapped", 2}, {"idle", 0}})
                .consumersSentence(),
            QString("Every queue with messages has someone on it."));
        // Consumers RabbitMQ has not counted yet are nobody's guess: not said to be there.
        QCOMPARE(BriefingLogic::of(BriefingLogic::Wording::rabbit, queues, {}, {}).consumersSentence(),
                 QString("Every queue counted so far with messages has someone on it; RabbitMQ hasn't counted the "
                         "others yet."));
    }

    // A queue RabbitMQ has not counted yet holds nothing known: neither empty nor a figure, in every
    // sentence and bar the briefing draws of it.
    void briefingNeverCallsAQueueNotCountedYetEmpty()
    {
        // Built with only a name and depthUncounted set, the topic reports Figures::counting
        // rather than a depth of 0.
        Topic fresh;
        fresh.name = "fresh.dlq";
        fresh.depthUncounted = true;
        QCOMPARE(fresh.figures(), Topic::Figures::counting);
        // idle is counted and empty, so it is the only empty topic; fresh.dlq is named in the
        // counts sentence instead.
        const BriefingLogic one =
            BriefingLogic::of(BriefingLogic::Wording::rabbit, {fresh, queue("idle", 0)}, {}, {{"idle", 0}});
        QCOMPARE(namesOf(one.emptyTopics), QStringList{"idle"});
        QCOMPARE(one.countsSentence(),
                 std::optional<QString>("RabbitMQ hasn't counted \u2068fresh.dlq\u2069 yet: what it holds shows once "
                                        "it has."));
        // Because fresh.dlq is a dead letter whose depth is uncounted, the arrival line refuses to
        // count dead letters.
        QCOMPARE(one.arrivalSentence(), QString("2 queues. I can't count every dead letter right now."));
        // fresh.dlq has no entry in the consumer map while idle has one, which gives one uncounted
        // consumer.
        QCOMPARE(one.consumersUncounted, 1);
        const TessaronChart chart = one.retainedChart();
        QCOMPARE(chart.bars.first().figure, std::optional<QString>("…"));
        QCOMPARE(chart.bars.first().note, std::optional<QString>("counting"));
        QVERIFY(!chart.bars.first().known);
        // The zero title is not used, because one of the two bars is unknown rather than zero.
        QVERIFY(chart.title != "Everything is at zero.");
        QCOMPARE(chart.footnote, QString("RabbitMQ hasn't counted every queue yet."));
        QCOMPARE(markedCount(fresh, "0"), QString("…"));
        // The same queue is passed twice, without the .dlq ending, and the sentence counts "2
        // queues": entries are not merged by name.
        fresh.name = "fresh";
        QCOMPARE(BriefingLogic::of(BriefingLogic::Wording::rabbit, {fresh, fresh}, {}, {}).countsSentence(),
                 std::optional<QString>("RabbitMQ hasn't counted 2 queues yet: what they hold shows once it has."));
    }

    // The group states are matched exactly. B and E ("Empty") count as having nobody, while
    // "empty", "" and "Dead" do not, which gives "2 with nobody in them".
    void briefingCountsGroupsWithNobodyInThem()
    {
        const QList<ConsumerGroup> groups = {{"A", "Stable"}, {"B", "Empty"}, {"C", ""},
                                             {"D", "empty"},  {"E", "Empty"}, {"F", "Dead"}};
        const BriefingLogic text = BriefingLogic::of(BriefingLogic::Wording::kafka, {}, groups, {});
        QCOMPARE(text.groupsSentence(), QString("6 groups. 2 with nobody in them."));
        // Six groups give four links and a "…and 2 more" line. Four groups give no line, and five
        // give "…and 1 more".
        QCOMPARE(text.groupLinks().size(), 4);
        QCOMPARE(text.groupsMoreLine(), std::optional<QString>("…and 2 more, in the sidebar."));
        QVERIFY(!BriefingLogic::of(BriefingLogic::Wording::kafka, {}, groups.mid(0, 4), {}).groupsMoreLine());
        QCOMPARE(BriefingLogic::of(BriefingLogic::Wording::kafka, {}, groups.mid(0, 5), {}).groupsMoreLine(),
                 std::optional<QString>("…and 1 more, in the sidebar."));

        // The arguments are the number of groups and the number with nobody in them. A count of
        // one is spelled out, and the wording changes with each combination tested.
        QCOMPARE(BriefingLogic::groupCountSentence(1, 1), QString("One group, and nobody is in it."));
        QCOMPARE(BriefingLogic::groupCountSentence(1, 0), QString("One group, and someone is in it."));
        QCOMPARE(BriefingLogic::groupCountSentence(3, 0), QString("3 groups, all with members."));
        QCOMPARE(BriefingLogic::groupCountSentence(3, 1), QString("3 groups. One with nobody in it."));
        BriefingLogic none = BriefingLogic::of(BriefingLogic::Wording::kafka, {}, {}, {});
        QCOMPARE(none.groupsSentence(), QString("No consumer groups. Nobody's reading yet — or nobody has committed."));
        // Groups that could not be listed are not zero groups.
        none.groupsUnseen = true;
        QCOMPARE(none.groupsSentence(),
                 QString("I couldn't list the consumer groups, so I can't tell you who's reading."));
        // A listing some brokers did not answer is not the cluster's count.
        BriefingLogic partial = BriefingLogic::of(BriefingLogic::Wording::kafka, {}, groups.mid(0, 1), {});
        // When one group is listed and groupsUnseen is set, the sentence says the listing didn't
        // reach every broker. When none is listed, the sentence says the groups couldn't be
        // listed.
        partial.groupsUnseen = true;
        QVERIFY2(partial.groupsSentence().contains("didn't reach every broker"), qPrintable(partial.groupsSentence()));
    }

    // Each listing is said filtered by the right that filters it: topics by their own Describe,
    // groups by the cluster's. Neither says something is hidden, only that it may be.
    void briefingSaysTopicsAndGroupsFilteredApart()
    {
        // Each flag changes only its own sentence. topicsFiltered changes the arrival line, and
        // groupsFiltered changes the groups line.
        BriefingLogic text = BriefingLogic::of(BriefingLogic::Wording::kafka, {}, {}, {});
        text.topicsFiltered = true;
        QVERIFY(text.arrivalSentence().startsWith("No topics this user may see."));
        QCOMPARE(text.groupsSentence(), QString("No consumer groups. Nobody's reading yet — or nobody has committed."));
        text.topicsFiltered = false;
        text.groupsFiltered = true;
        QVERIFY(text.arrivalSentence().startsWith("Nothing to report."));
        QVERIFY(text.groupsSentence().startsWith("No consumer groups this user may see."));
        // Neither filtered sentence may claim that anything is hidden.
        for (const QString& said : {text.groupsSentence(), text.arrivalSentence()})
            QVERIFY2(!said.contains("hides"), qPrintable(said));
    }

    void groupVerdictSentencesAtTheirBoundaries()
    {
        const GroupPosition worst = position("orders", 3, 0, 100);
        // The share argument becomes the percentage in the sentence: 0.5 gives "50%", and 0.625
        // rounds to "63%". The total of five billion is grouped with commas.
        const QString half = GroupLogic::explanation(GroupVerdict::behind(300, 3, worst, 0.5, true));
        QCOMPARE(
            half,
            QString("300 behind across 3 partitions, and \u2068orders\u2069 p3 carries 50% of it. Start there — one "
                    "partition far behind the rest is usually one consumer, not the whole group."));
        QCOMPARE(
            GroupLogic::explanation(GroupVerdict::behind(5'000'000'000LL, 3, worst, 0.625, true)),
            QString(
                "5,000,000,000 behind across 3 partitions, and \u2068orders\u2069 p3 carries 63% of it. Start there — "
                "one partition far behind the rest is usually one consumer, not the whole group."));
        // The worst is measured against the next one: of 5, 4 and 1 it carries half, and still 4 is as far
        // behind; of two, 4 against 3 is spread and 7 against 3 stands out.
        const auto lags = [](QList<int64_t> each) {
            // Each lambda call builds a Stable group with one member. Every partition i is
            // committed at 0 with its end at each[i], so each lag equals the number passed.
            ConsumerGroupDetail d;
            d.id = "g";
            d.state = "Stable";
            d.members.append(GroupMember{"m", {}, {}, std::nullopt, {}});
            for (qsizetype i = 0; i < each.size(); ++i)
                d.positions.append(position("orders", int32_t(i), 0, each[i]));
            return GroupLogic::explanation(GroupVerdict::verdict(d));
        };
        const QString spread = "spread across %1 partitions with no one of them standing out";
        // For 5, 4 and 1, p0 carries 5 of 10, which is half, yet 4 is close behind, so the verdict
        // is spread. For 8, 4 and 1, the share is 8 of 13, which rounds to 62%. For 1, 0, 40, 19
        // and 20, p2 carries 40 of 80, which is 50%, and stands out.
        QVERIFY(lags({5, 4, 1}).contains(spread.arg(3)));
        QVERIFY(lags({4, 3}).contains(spread.arg(2)));
        QVERIFY(lags({100, 100}).contains(spread.arg(2)));
        QVERIFY(lags({300, 200, 200, 200, 100}).contains(spread.arg(5)));
        QVERIFY(lags({7, 3}).contains("far behind the rest"));
        QVERIFY(lags({8, 4, 1}).contains("p0 carries 62% of it"));
        QVERIFY(lags({1, 0, 40, 19, 20}).contains("p2 carries 50% of it"));
        // A single partition is described as "Its one partition"; more than one is counted, as in
        // "All 3".
        QCOMPARE(GroupLogic::explanation(GroupVerdict::caughtUp(1)),
                 QString("Its one partition is read to the end. Whatever's wrong, it isn't this group."));
        QCOMPARE(GroupLogic::explanation(GroupVerdict::caughtUp(3)),
                 QString("All 3 partitions are read to the end. Whatever's wrong, it isn't this group."));
        // What the broker keeps, not what the group ever did: Kafka drops the offsets of a deleted topic.
        for (int members : {0, 1, 2}) {
            // The headline is the same for 0, 1 and 2 members, and the explanation always speaks
            // of offsets the broker keeps.
            QCOMPARE(GroupLogic::headline(GroupVerdict::neverCommitted(members)), QString("Nothing committed."));
            QVERIFY(GroupLogic::explanation(GroupVerdict::neverCommitted(members))
                        .contains("no committed offset the broker keeps"));
            QVERIFY(GroupLogic::explanation(GroupVerdict::neverCommitted(members)).contains("deleted"));
        }
        // Passing true as the second argument gives "Gone." Passing true as the third gives the
        // wording about topics the user may not describe.
        QVERIFY(GroupLogic::explanation(GroupVerdict::neverCommitted(2)).startsWith("2 members"));
        QVERIFY(GroupLogic::explanation(GroupVerdict::neverCommitted(2, false, true))
                    .contains("topics the user may not describe"));
        QCOMPARE(GroupLogic::headline(GroupVerdict::neverCommitted(0, true)), QString("Gone."));
        QVERIFY(!GroupLogic::explanation(GroupVerdict::neverCommitted(0, true)).contains("remembers the name"));
        // A share of 1.0 on a single partition is said as "all of it on … its one partition".
        QCOMPARE(GroupLogic::explanation(GroupVerdict::behind(7, 1, worst, 1.0, true)),
                 QString("7 behind, all of it on \u2068orders\u2069 p3, its one partition."));
        // The rebalancing explanation opens with the state string exactly as it was passed.
        QVERIFY(GroupLogic::explanation(GroupVerdict::rebalancing("PreparingRebalance"))
                    .startsWith("PreparingRebalance. "));
        QCOMPARE(GroupLogic::headline(GroupVerdict::nobodyHomeCaughtUp()), QString("Nobody home. Nothing waiting."));
        // The lag is an offset distance (aborted transactions and their markers take offsets), never
        // a count of messages, in either language.
        QVERIFY(GroupLogic::explanation(GroupVerdict::nobodyHome(8))
                    .startsWith("Nobody's in the group and it's 8 "
                                "offsets behind."));
        // A lag of 1 takes the singular "offset".
        QVERIFY(GroupLogic::explanation(GroupVerdict::nobodyHome(1)).contains("1 offset behind"));
        // Offsets that would not read: no claim about what was committed.
        QCOMPARE(GroupLogic::headline(GroupVerdict::cannotSee(0)), QString("Can't see."));
        QVERIFY(!GroupLogic::explanation(GroupVerdict::cannotSee(0)).contains("committed on"));
        {
            // The guard removes the language preference when the block ends, including when a
            // QVERIFY inside it returns early, so the later English slots are not left reading
            // Portuguese.
            const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
            UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
            const QString waiting = GroupLogic::explanation(GroupVerdict::nobodyHome(8));
            // In Portuguese, too, the lag is said in offsets ("offsets atrás") and never as
            // "mensagens".
            QVERIFY2(waiting.contains("8 offsets atrás") && !waiting.contains("mensagens"), qPrintable(waiting));
            QVERIFY(GroupLogic::explanation(GroupVerdict::cannotSee(0)).startsWith("O Tessaron não conseguiu ler"));
        }
    }

    // A verdict judged on the offsets ACLs let through claims nothing of the rest: no "whatever's
    // wrong, it isn't this group", no "nothing committed", no card for a group that never committed.
    void aVerdictOnPartOfAGroupClaimsNoMore()
    {
        using View = GroupVerdict::View;
        // Both views are checked. on(view) turns a verdict into one judged only on the offsets
        // that view lets through.
        for (const View view : {View::filtered, View::unasked}) {
            for (const GroupVerdict& verdict : {GroupVerdict::caughtUp(1), GroupVerdict::caughtUp(3)}) {
                const GroupVerdict partial = verdict.on(view);
                // A caught-up verdict seen only in part changes its headline and drops "it isn't
                // this group".
                QVERIFY(GroupLogic::headline(partial) != GroupLogic::headline(verdict));
                QVERIFY(!GroupLogic::explanation(partial).contains("it isn't this group"));
                QVERIFY(GroupLogic::explanation(partial).contains("this user may see"));
            }
            QVERIFY(GroupLogic::headline(GroupVerdict::nobodyHomeCaughtUp().on(view))
                    != GroupLogic::headline(GroupVerdict::nobodyHomeCaughtUp()));
            QVERIFY(!GroupLogic::explanation(GroupVerdict::nobodyHomeCaughtUp().on(view)).contains("left nothing"));
            // What lags is still behind, and at least that much: said with why it may be more.
            for (const GroupVerdict& lagging :
                 {GroupVerdict::nobodyHome(8), GroupVerdict::behind(7, 2, {}, 0.5, false)}) {
                // A lagging verdict keeps its headline. Its explanation keeps the full text and
                // adds more after it, so the two must differ.
                QCOMPARE(GroupLogic::headline(lagging.on(view)), GroupLogic::headline(lagging));
                QVERIFY(GroupLogic::explanation(lagging.on(view)).startsWith(GroupLogic::explanation(lagging)));
                QVERIFY(GroupLogic::explanation(lagging.on(view)) != GroupLogic::explanation(lagging));
            }
            QVERIFY(GroupLogic::headline(GroupVerdict::neverCommitted(1).on(view)) != QString("Nothing committed."));
        }
        // A question that failed is said as failed, not as what a filtered answer says.
        QVERIFY(GroupLogic::explanation(GroupVerdict::caughtUp(2).on(View::unasked)).contains("couldn't ask"));
        // A failed question must say "couldn't ask" even for a group that never committed.
        QVERIFY(GroupLogic::explanation(GroupVerdict::neverCommitted(0).on(View::unasked)).contains("couldn't ask"));
        // With the third argument set, the headline speaks of what this user may see rather than
        // "Nothing committed."
        QCOMPARE(GroupLogic::headline(GroupVerdict::neverCommitted(0, false, true)),
                 QString("Nothing this user may see."));

        // "Nowhere to stand" only under a group the broker knows and answered whole for.
        ConsumerGroupDetail d;
        d.id = "g";
        d.state = "Empty";
        // A group in the Empty state, with no positions and no doubt flags set, is the one case
        // that shows no positions.
        QVERIFY(GroupLogic::showsNoPositions(d));
        // The loop goes through pointers to three bool members of ConsumerGroupDetail, and
        // doubted.*doubt sets one of them on each copy. Any one of them alone turns off the
        // no-positions display.
        for (auto doubt : {&ConsumerGroupDetail::positionsFiltered, &ConsumerGroupDetail::positionsFilterUnknown,
                           &ConsumerGroupDetail::positionsUnknown}) {
            ConsumerGroupDetail doubted = d;
            doubted.*doubt = true;
            QVERIFY(!GroupLogic::showsNoPositions(doubted));
        }
        // A Dead group is judged gone, and gone also turns off the no-positions display.
        ConsumerGroupDetail gone = d;
        gone.state = "Dead";
        QVERIFY(GroupVerdict::verdict(gone).gone());
        QVERIFY(!GroupLogic::showsNoPositions(gone));
        // Unread positions count as doubt too, even when the list of positions is empty.
        ConsumerGroupDetail errors = d;
        errors.unreadPositions = 2;
        QVERIFY(!GroupLogic::showsNoPositions(errors));

        // Topics counted from offsets that could not all be read are no count of the group's.
        ConsumerGroupDetail unread = d;
        unread.positionsUnknown = true;
        // stats[2] reads "—" when positions are unknown, and "0" for the same group without that
        // flag. With one readable position plus 2 unread, it reads "≥1", and stats[4] counts the 2
        // unread partitions.
        QCOMPARE(GroupLogic::stats(unread)[2].value, QString("\u2014"));
        QCOMPARE(GroupLogic::stats(d)[2].value, QString("0"));
        errors.positions = {position("a", 0, 1, 1)};
        QCOMPARE(GroupLogic::stats(errors)[2].value, QString("\u22651"));
        QCOMPARE(GroupLogic::stats(errors)[4], (GroupLogic::Stat{"2", "partitions Tessaron can't see", Tone::muted}));
    }

    void positionCellsSayWhatTheyCanMeasure()
    {
        const QHash<QString, QString> clients = {{"m-1", "worker-1"}};
        using Behind = GroupLogic::PositionCells::Behind;
        // The arguments to positionCells are the position, the group's worst position or nullopt,
        // a map from member id to client name, and whether members are unknown. A committed offset
        // of 120 past an end of 100 is reported as past the end, and m-1 resolves to worker-1.
        const auto past = GroupLogic::positionCells(position("orders", 0, 120, 100, "m-1"), std::nullopt, clients);
        QCOMPARE(past.behind, Behind::pastEnd);
        QCOMPARE(past.behindText, QString("past the end"));
        QCOMPARE(past.end, std::optional<QString>("100"));
        QCOMPARE(past.heldBy, QString("worker-1"));
        const auto level = GroupLogic::positionCells(position("orders", 1, 100, 100, "m-9"), std::nullopt, clients);
        QCOMPARE(level.behind, Behind::caughtUp);
        QCOMPARE(level.behindText, QString("0"));
        QCOMPARE(level.heldBy, QString("m-9")); // not in the map: the member id itself
        // An end of 12090 with a commit of 90 gives a lag of 12,000, grouped. With no holder, the
        // cell says nobody.
        const auto lagging = GroupLogic::positionCells(position("orders", 2, 90, 12090), std::nullopt, clients);
        QCOMPARE(lagging.behind, Behind::lagging);
        QCOMPARE(lagging.behindText, QString("12,000"));
        QVERIFY(lagging.heldByNobody);
        QCOMPARE(lagging.heldBySpoken, QString("nobody"));
        // Members the broker would not describe: held by someone unseen, not by nobody.
        const auto unseen = GroupLogic::positionCells(position("orders", 2, 90, 90), std::nullopt, {}, true);
        QCOMPARE(unseen.heldBy, QString("\u2014"));
        QCOMPARE(unseen.heldBySpoken, QString("unknown"));
        QVERIFY(unseen.heldByUnknown && !unseen.heldByNobody);
        // With no end, the lag cannot be measured and the end cell is empty, while the committed
        // offset is still grouped. The worst flag is set because topic and partition match
        // ("orders" p3), even though the offsets differ.
        const auto blind = GroupLogic::positionCells(position("orders", 3, 5'000'000'000LL, std::nullopt),
                                                     position("orders", 3, 0, 1), clients);
        QCOMPARE(blind.behind, Behind::cantSee);
        QVERIFY(!blind.end);
        QCOMPARE(blind.committed, QString("5,000,000,000"));
        QVERIFY(blind.worst);
        // The worst position of another topic marks nothing here.
        QVERIFY(!GroupLogic::positionCells(position("orders", 3, 0, 1), position("audit", 3, 0, 1), clients).worst);
    }

    void membersTheirNamesAndWhatTheyHold()
    {
        // With the second and fourth fields empty, memberName falls back to the id. assignmentLine
        // puts audit before orders, keeps orders' partitions in the order given (p2, p0), and
        // joins topics with a middle dot.
        GroupMember member{"m-1", "", "/10.0.0.1", QString(""), {{"orders", 2}, {"orders", 0}, {"audit", 1}}};
        QCOMPARE(GroupLogic::memberName(member), QString("m-1"));
        QCOMPARE(GroupLogic::assignmentLine(member), QString("audit p1 \u00B7 orders p2, p0"));
        member.assigned.clear();
        QCOMPARE(GroupLogic::assignmentLine(member), QString("Holding nothing."));
    }

    void statsAndTopicCardsOfADetail()
    {
        // The positions are a p0 behind by 10, a p1 with no end, a p2 caught up, and b p0 with no
        // end. Only the first is measurable, which gives 10 behind and two partitions that can't
        // be seen.
        ConsumerGroupDetail detail;
        detail.id = "g";
        detail.state = "CompletingRebalance";
        detail.coordinator = QString();
        detail.positions = {position("a", 0, 10, 20), position("a", 1, 10, std::nullopt), position("a", 2, 10, 10),
                            position("b", 0, 1, std::nullopt)};
        const QList<GroupLogic::Stat> stats = GroupLogic::stats(detail);
        // The state is shown in upper case, with a lavender tone while the group rebalances.
        QCOMPARE(stats.first().tone, Tone::lavender);
        QCOMPARE(stats.first().value, QString("COMPLETINGREBALANCE"));
        QCOMPARE(stats[1].label, QString("members"));
        QCOMPARE(stats[3], (GroupLogic::Stat{"10", "behind", Tone::warning}));
        QCOMPARE(stats[4], (GroupLogic::Stat{"2", "partitions Tessaron can't see", Tone::muted}));
        // An empty coordinator still has its stat, with an empty value.
        QCOMPARE(stats.last(), (GroupLogic::Stat{"", "coordinator", Tone::muted}));
        QCOMPARE(GroupLogic::nobodySentence(detail), QString("Nobody yet — they're being seated."));
        QCOMPARE(GroupLogic::membersTone(detail), Tone::warning);

        // Only topic a is passed as listed. b gets the second card, muted and unlisted, with a
        // note saying the broker no longer lists it.
        const QList<GroupLogic::TopicCard> cards = GroupLogic::topicCards(detail, {topicOf("a", 20)});
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].eyebrow, QString("WHERE IT STANDS"));
        QCOMPARE(cards[1].eyebrow, QString("AND ON"));
        // One row of three unmeasurable: still tinted by the lag, but no lag label.
        QCOMPARE(cards[0].tone, Tone::warning);
        QVERIFY(!cards[0].lagLabel);
        QCOMPARE(cards[1].tone, Tone::muted);
        QVERIFY(!cards[1].listed);
        QVERIFY(cards[1].note->startsWith("The broker doesn't list this topic anymore."));
        // A listed topic whose partition's end would not read says so, on the card and as a blind spot.
        QCOMPARE(cards[0].note, std::optional<QString>("The end of p1 wouldn't read, so the lag there is unknown."));
        // The third argument pairs a section with a reason, and three spots come back. Index 1 is
        // topic a with p1's note, and index 2 is topic b, marked as a topic.
        const auto spots = GroupLogic::blindSpots(detail, {topicOf("a", 20)}, {{"Members", "timed out"}});
        QCOMPARE(spots.size(), 3);
        QCOMPARE(spots[1].title, QString("a"));
        QCOMPARE(spots[1].sentence, QString("The end of p1 wouldn't read, so the lag there is unknown."));
        QCOMPARE(spots[2].title, QString("b"));
        QVERIFY(spots[2].isTopic);

        // Once the group is Stable and every position is level with its end, the card says "caught
        // up" and the behind stat turns all-clear.
        detail.state = "Stable";
        detail.positions = {position("a", 0, 20, 20)};
        QCOMPARE(GroupLogic::topicCards(detail, {topicOf("a", 20)}).first().lagLabel,
                 std::optional<QString>("caught up"));
        QCOMPARE(GroupLogic::stats(detail)[3].tone, Tone::allClear);
    }

    void notesAvroSentenceOnlyWhenEveryMessageIsAvro()
    {
        // A registry URL made only of whitespace counts as no registry. A real URL changes the
        // sentence to one about the registry being unable to read the messages.
        Broker broker;
        broker.schemaRegistryURL = " \t ";
        const QList<Message> avro = {message("1", {}, avroFrame()), message("2", {}, avroFrame())};
        const ShapeVerdict nothing = ShapeVerdict::nothingToCompare();
        QCOMPARE(NotesLogic::shapeVerdictSentence(nothing, avro, broker),
                 QString("2 Avro messages and no Schema Registry to read them with. Add one on the broker's form and "
                         "I'll open them."));
        broker.schemaRegistryURL = "http://registry:8081";
        QCOMPARE(NotesLogic::shapeVerdictSentence(nothing, avro, broker),
                 QString("2 Avro messages the registry couldn't read for me. Each row says why."));
        // Adding a message with no payload means not every message is Avro, so the Avro sentence
        // gives way. An empty list says nothing is retained.
        QList<Message> mixed = avro;
        mixed.append(message("3", {}, std::nullopt));
        QVERIFY(NotesLogic::shapeVerdictSentence(nothing, mixed, broker).startsWith("Nothing here I can compare"));
        QCOMPARE(NotesLogic::shapeVerdictSentence(nothing, {}, broker), QString("Nothing retained to read."));
        QCOMPARE(NotesLogic::verdictWord(ShapeVerdict::notEnoughEvidence(2)), QString("Read."));
        QCOMPARE(NotesLogic::verdictWord(nothing), QString("Read."));
    }

    void notesDriftSentencesAndTheMoreLine()
    {
        // Each difference lists the field, the kind the rest carry, and the kind the outlier
        // carries, the same order differenceSentence takes. One outlier among 12 gives "One of the
        // 12".
        ShapeVerdict::Drift drift;
        drift.sampled = 12;
        drift.outlierIDs = {"orders/0/1"};
        drift.differences = {{"amount", JSONKind::number, JSONKind::string}};
        QCOMPARE(NotesLogic::shapeVerdictSentence(ShapeVerdict::drift(drift), {}, Broker()),
                 QString("One of the 12 disagrees with the rest — on \u2068amount\u2069. Start there."));
        drift.outlierIDs = {"orders/0/1", "orders/0/2"};
        QCOMPARE(NotesLogic::shapeVerdictSentence(ShapeVerdict::drift(drift), {}, Broker()),
                 QString("2 of the 12 disagree with the rest — on \u2068amount\u2069. Start with those."));
        for (int i = 3; i <= 5; ++i)
            drift.outlierIDs << QString("orders/0/%1").arg(i);
        // Five outliers produce no "more" line. Seven produce "…and 2 more".
        QVERIFY(!NotesLogic::outliersMoreLine(ShapeVerdict::drift(drift)));
        drift.outlierIDs << "orders/0/6"
                         << "orders/0/7";
        QCOMPARE(NotesLogic::outliersMoreLine(ShapeVerdict::drift(drift)),
                 std::optional<QString>("…and 2 more, marked in the list."));

        // The read list holds offsets 9 down to 0, newest first. Of the seven outlier ids, five
        // are returned, in read order, so orders/0/7 comes first. It is the third message read, so
        // its exhibit number is 3.
        QList<Message> read;
        for (int i = 9; i >= 0; --i)
            read.append(message(QString::number(i), QByteArray("k"), QByteArray("{}")));
        const QList<Message> outliers = NotesLogic::outliers(ShapeVerdict::drift(drift), read);
        QCOMPARE(outliers.size(), 5);
        QCOMPARE(outliers.first().id(), QString("orders/0/7")); // newest first, as read
        QCOMPARE(NotesLogic::exhibitNumber(outliers.first(), read), 3);
        QCOMPARE(NotesLogic::exhibitNumber(message("99", {}, {}), read), 1);
        // A key made of these two raw bytes shows as the empty-set sign. placeText gives the
        // partition, a middle dot, then the offset.
        QCOMPARE(NotesLogic::keyText(message("1", QByteArray("\xff\xfe"), {})), QString("\u2205"));
        QCOMPARE(NotesLogic::placeText(message("1042", {}, {})), QString("p0\u00B71042"));
    }

    void notesHotKeyNeedsHalfTheShareOverTenKeyedMessages()
    {
        // A key is hot only when its share is at least half and at least 10 messages carry a key.
        // With a share of 0.5 over 10 it is hot, while 9 keyed messages or a share of 0.49 is not.
        // Four of the five ranked keys get rows.
        const QList<Message> read = {message("1", QByteArray("k"), QByteArray("{}"))};
        KeyShareEstimate::Result estimate;
        estimate.ranked = {{"hot", 0.5, 5}, {"b", 0.2, 2}, {"c", 0.1, 1}, {"d", 0.1, 1}, {"e", 0.1, 1}};
        estimate.keyed = 10;
        NotesLogic::KeyCard card = NotesLogic::keyCard(read, estimate);
        QVERIFY(card.hot);
        QCOMPARE(card.tone, Tone::warning);
        QCOMPARE(card.rows.size(), 4);
        QVERIFY(card.rows[0].hot);
        QVERIFY(!card.rows[1].hot);
        QCOMPARE(card.rows[0].percent, QString("~50%"));
        QCOMPARE(card.rows[0].seen, QString("seen 5"));
        QCOMPARE(card.crowding,
                 QString("One key is carrying about 50% of this topic. That is usually what a hot "
                         "partition looks like from the inside."));
        QCOMPARE(card.footnote, QString("From the 10 read with a key. Says nothing about the ones I haven't."));

        estimate.keyed = 9;
        card = NotesLogic::keyCard(read, estimate);
        QVERIFY(!card.hot);
        QCOMPARE(card.tone, Tone::neutral);
        QCOMPARE(card.crowding, QString("No single key is crowding this topic."));
        estimate.keyed = 10;
        estimate.ranked[0].share = 0.49;
        QVERIFY(!NotesLogic::keyCard(read, estimate).hot);

        // allUnique is reported with the keyed count, 10.
        estimate.allUnique = true;
        QVERIFY(NotesLogic::keyCard(read, estimate).sentence->startsWith("Every one has its own key — 10 of them"));
        // Keyless messages are counted apart, never under "every one".
        QList<Message> mostlyKeyless = {message("0", QByteArray("k"), QByteArray("{}"))};
        // One message has a key and 99 have none, so the keyless messages are counted separately
        // from the keyed one.
        for (int i = 1; i < 100; ++i)
            mostlyKeyless.append(message(QString::number(i), std::nullopt, QByteArray("{}")));
        QCOMPARE(NotesLogic::keyCard(mostlyKeyless, KeyShareEstimate::estimate(mostlyKeyless, {})).sentence,
                 std::optional<QString>("One has a key; the other 99 have none I can read. Nothing is crowding a "
                                        "partition."));
        // With 3 keyed out of 100, the remaining 97 are reported as having no key.
        estimate.keyed = 3;
        QVERIFY(NotesLogic::keyCard(mostlyKeyless, estimate)
                    .sentence->startsWith("3 have a key each, no repeats; the "
                                          "other 97 have none"));
        // A queue's routing keys crowd no partition, and say how they were addressed, not who sent them.
        QCOMPARE(NotesLogic::keyCard(read, estimate, true).sentence,
                 std::optional<QString>("Every one has its own routing key — 3 of them, no repeats."));
        // Passing true as the third argument switches to routing-key wording. Of four messages
        // with 3 keyed, the rest is "the other one".
        QCOMPARE(NotesLogic::keyCard(mostlyKeyless.mid(0, 4), estimate, true).sentence,
                 std::optional<QString>("3 have a routing key each, no repeats; the other one has none."));
        QCOMPARE(NotesLogic::keyCard(mostlyKeyless, KeyShareEstimate::estimate(mostlyKeyless, {}), true).sentence,
                 std::optional<QString>("One has a routing key; the other 99 have none."));
        QCOMPARE(NotesLogic::keyCard(mostlyKeyless, estimate, true).sentence,
                 std::optional<QString>("3 have a routing key each, no repeats; the other 97 have none."));
        // In the routing-key wording, a 60% share is still not hot, and the card gets its own
        // title and crowding sentence.
        estimate.allUnique = false;
        estimate.keyed = 10;
        estimate.ranked[0].share = 0.6;
        const NotesLogic::KeyCard queueCard = NotesLogic::keyCard(read, estimate, true);
        QVERIFY(!queueCard.hot);
        QCOMPARE(queueCard.title, QString("HOW THEY WERE ADDRESSED"));
        QCOMPARE(NotesLogic::keyCard(read, estimate).title, QString("WHO'S SENDING"));
        QCOMPARE(queueCard.crowding,
                 QString("One routing key is on about 60% of these — in a queue it says how the publisher addressed "
                         "them, not where they pile up."));
        // A keyed count of 0 says there are no keys. An empty read says nothing has been read yet,
        // whatever the estimate holds.
        estimate.keyed = 0;
        QVERIFY(NotesLogic::keyCard(read, estimate).sentence->startsWith("No keys on any of these."));
        QCOMPARE(NotesLogic::keyCard({}, estimate).sentence, std::optional<QString>("Nothing read yet."));
    }

    void verdictBarSentences()
    {
        // The first argument is the kind the rest carry, and the second is the kind here. Either
        // one may be absent, and with both absent the sentence is empty.
        QCOMPARE(VerdictLogic::differenceSentence(JSONKind::number, JSONKind::string),
                 QString("is string here, number in the rest"));
        QCOMPARE(VerdictLogic::differenceSentence(JSONKind::number, std::nullopt),
                 QString("is missing here — the rest carry number"));
        QCOMPARE(VerdictLogic::differenceSentence(std::nullopt, JSONKind::object),
                 QString("only appears here, as object"));
        QCOMPARE(VerdictLogic::differenceSentence(std::nullopt, std::nullopt), QString());
        // noMajority takes the message count and then the shape count. nothingToCompare produces
        // no line at all.
        QCOMPARE(VerdictLogic::line(ShapeVerdict::noMajority(7, 3))->sentence,
                 QString("No two agree — 3 shapes across 7 messages. Tessaron won't pick a winner."));
        QVERIFY(!VerdictLogic::line(ShapeVerdict::nothingToCompare()));
        ShapeVerdict::Drift drift;
        drift.sampled = 9;
        drift.outlierIDs = {"a", "b"};
        drift.differences = {{"a", JSONKind::number, JSONKind::string},
                             {"b", JSONKind::number, JSONKind::string},
                             {"c", JSONKind::number, JSONKind::string}};
        // Three differences fit without a "more" line, and a fourth brings up "…and 1 more
        // difference". The Portuguese form is plural from 2.
        QCOMPARE(VerdictLogic::objectionSentence(drift), QString("2 of 9 disagree with the rest"));
        QVERIFY(!VerdictLogic::moreDifferences(drift));
        drift.differences.append({"d", JSONKind::number, JSONKind::string});
        QCOMPARE(VerdictLogic::moreDifferences(drift), std::optional<QString>("…and 1 more difference"));
        UserDefaults::standard().setString(Prefs::language, "pt");
        QCOMPARE(VerdictLogic::moreDifferences(drift), std::optional<QString>("…e mais 1 diferença"));
        drift.differences.append({"e", JSONKind::number, JSONKind::string});
        QCOMPARE(VerdictLogic::moreDifferences(drift), std::optional<QString>("…e mais 2 diferenças"));
        // Sets English back for the skew slot that follows.
        UserDefaults::standard().setString(Prefs::language, "en");
    }

    void skewSentencesAndFlags()
    {
        using Bar = SkewVerdict::Bar;
        // A topic that is not partitioned shows nothing at all.
        QCOMPARE(SkewLogic::shows(SkewVerdict::notPartitioned()), SkewLogic::Shows::nothing);
        QVERIFY(!SkewLogic::sentence(SkewVerdict::nothingToCompare()));
        QCOMPARE(SkewLogic::sentence(SkewVerdict::notEnoughEvidence(12, 3)),
                 std::optional<QString>("12 across 3 partitions — too few to call the spread."));
        // Each Bar holds a partition, its count, and its share. skewed takes the bars, the fullest
        // one, and the starved ones. The sentence names p0 at 67% (0.6667 rounded) and names p4.
        const QList<Bar> bars = {{0, 6667, 0.6667}, {1, 3000, 0.3}, {4, 100, 0.01}, {7, 233, 0.0233}};
        const SkewVerdict skewed = SkewVerdict::skewed(bars, bars[0], {bars[2], bars[3]});
        QCOMPARE(SkewLogic::sentence(skewed), std::optional<QString>("p0 is holding 67% of it, and p4 has none."));
        // The flagged set is the fullest partition plus every starved one, {0, 4, 7}. tallest is
        // the largest count, 6667.
        QCOMPARE(SkewLogic::flagged(skewed), (QSet<int32_t>{0, 4, 7}));
        QCOMPARE(SkewLogic::tallest(skewed), 6667);
        QCOMPARE(SkewLogic::sentence(SkewVerdict::skewed(bars, bars[0], {})),
                 std::optional<QString>("p0 is holding 67% of it."));
        // A single starved partition is named. Two are only counted.
        QCOMPARE(SkewLogic::sentence(SkewVerdict::starved(bars, {bars[2]})),
                 std::optional<QString>("p4 has almost nothing while the rest are full."));
        QCOMPARE(SkewLogic::sentence(SkewVerdict::starved(bars, {bars[2], bars[3]})),
                 std::optional<QString>("2 partitions have almost nothing while the rest are full."));
        QVERIFY(SkewLogic::flagged(SkewVerdict::even(bars)).isEmpty());
        // When every partition is empty, tallest returns 1 rather than 0.
        QCOMPARE(SkewLogic::tallest(SkewVerdict::allEmpty(3)), 1);
        // The tip shows the partition, its count grouped, and its share rounded, so 0.625 gives
        // 63%.
        QCOMPARE(SkewLogic::barTip({3, 5'000'000'000LL, 0.625}), QString("p3 — 5,000,000,000 retained (63%)"));
    }
};

QTEST_MAIN(TestCaseworkLogic)
#include "tst_CaseworkLogic.moc"
