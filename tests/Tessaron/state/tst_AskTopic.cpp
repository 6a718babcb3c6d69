/*
 * Checks the text that AskTopic::prompt builds from an Evidence: a topic, sampled messages, a
 * shape verdict, consumer groups, a sample size and a per-payload character limit, in that order.
 * The helpers build a two-partition topic and JSON messages on partition 0, one per offset. The
 * cases compare exact sections of the prompt, the line written for each kind of payload and
 * header, the drift summary, and the overall byte limit.
 */
#include "Tessaron/state/AskTopic.h"

#include <QTest>

using namespace tessaron;

namespace {

Topic orders()
{
    Topic t;
    t.name = "orders.dlq";
    Partition p;
    p.id = 0;
    p.low = 10;
    // Each partition holds offsets 10 to 110, so 100 messages each, and the prompt reports 2 × 100
    // = 200 retained.
    p.high = 110;
    t.partitions = {p, p};
    // Copying p twice and then renumbering the second gives partitions 0 and 1 with equal ranges.
    t.partitions[1].id = 1;
    return t;
}

Message json(int64_t offset, QByteArray payload = "{\"a\":1}")
{
    // The timestamp moves one millisecond per offset, so every message's time is distinct.
    return Message("orders.dlq", 0, offset, QByteArray("k"), payload, Message::utcMoment(1700000000000 + offset), {});
}

QStringList lines(const QString& prompt) { return prompt.split('\n'); }

} // namespace

class TestAskTopic : public QObject {
    Q_OBJECT
private slots:
    void theFactsOfTheTopicAndItsGroups()
    {
        AskTopic::Evidence evidence{
            orders(), {}, ShapeVerdict::nothingToCompare(), {{"billing", "Stable", false}, {"audit", "Empty", false}},
            12,       600};
        const QString prompt = AskTopic::prompt("What is this?", evidence);
        QVERIFY(prompt.startsWith(
            "You are helping a developer understand a Kafka topic inside Tessaron MQ, a Linux client."));
        // The expected text shows the section order, the note that retained is not total, the
        // ".dlq" name flagged as a dead-letter queue, and groups written as name (state).
        QVERIFY(prompt.contains("no markdown headings.\n\nTOPIC: orders.dlq\npartitions: 2\n"
                                "messages retained (not total ever produced): 200\nnamed like a dead-letter queue\n\n"
                                "CONSUMER GROUPS: billing (Stable), audit (Empty)\n\n"
                                "SHAPE COMPARISON (computed by Tessaron, authoritative):\n"
                                "nothing comparable \u2014 tombstones, binary, or non-object JSON\n\n"
                                "SAMPLE (newest first, 0 of 0 read):\n\nQUESTION: What is this?"));
        QVERIFY(prompt.endsWith("QUESTION: What is this?"));

        evidence.groups.clear();
        QVERIFY(!AskTopic::prompt("q", evidence).contains("CONSUMER GROUPS"));
        // With groups unseen, the prompt says they could not be listed instead of leaving the
        // section out as it does for an empty list.
        evidence.groupsUnseen = true;
        QVERIFY(
            AskTopic::prompt("q", evidence).contains("\nCONSUMER GROUPS: could not be listed (unknown, not none)\n"));
    }

    void theSampleIsTheNewestTwelve()
    {
        AskTopic::Evidence evidence{orders(), {}, ShapeVerdict::consistent(12), {}, 12, 600};
        // Offsets are added from 100 down to 1, so the newest comes first.
        for (int i = 100; i > 0; --i)
            evidence.messages.append(json(i));
        const QString prompt = AskTopic::prompt("q", evidence);
        // 12 of 100 shows that only the first 12 are written, and the newest at offset 100 leads.
        QVERIFY(prompt.contains(
            "SAMPLE (newest first, 12 of 100 read):\np0@100 key=k at=2023-11-14T22:13:20Z\n  {\"a\":1}\n"));
        QCOMPARE(prompt.count(QRegularExpression("^p0@", QRegularExpression::MultilineOption)), 12);
        QVERIFY(prompt.contains("all 12 sampled messages share one shape"));
    }

    void payloadLinesByKind()
    {
        AskTopic::Evidence evidence{orders(), {}, ShapeVerdict::nothingToCompare(), {}, 12, 600};
        evidence.messages.append(json(1, "{\"text\":\"" + QByteArray(700, 'x') + "\"}"));
        evidence.messages.append(Message("orders.dlq", 0, 2, QByteArray("\xff\xfe"), std::nullopt, std::nullopt, {}));
        Message framed("orders.dlq", 0, 3, std::nullopt, QByteArray::fromHex("00000000072a"), std::nullopt,
                       {{"h1", "v"}, {"bin", QByteArray("\xff")}});
        evidence.messages.append(framed);
        Message failed = framed;
        failed.setDecodeFailure(QString("the registry has no schema 7"));
        evidence.messages.append(failed);
        evidence.messages.append(
            Message("orders.dlq", 0, 5, std::nullopt, QByteArray("\x01\xff\xfe"), std::nullopt, {}));
        const QStringList l = lines(AskTopic::prompt("q", evidence));
        const qsizetype first = l.indexOf(QRegularExpression("^p0@1 .*"));
        // The payload line is cut at 600 characters: 9 characters of prefix plus 591 x's. A
        // separate marker line follows.
        QCOMPARE(l[first + 1], "  {\"text\":\"" + QString(591, 'x'));
        QCOMPARE(l[first + 2], QString("\u2026(truncated)\u2026"));
        // A key that is not valid UTF-8 is dropped, leaving only partition and offset.
        QVERIFY(l.contains("p0@2")); // a key that is not UTF-8 is left out
        QVERIFY(l.contains("  <tombstone \u2014 this key is deleted>"));
        // With no decode failure recorded, the framed payload is reported as not decoded for want
        // of a registry. With a failure set, the failure's text is given instead.
        QVERIFY(l.contains("  <Avro, schema 7, not decoded: no Schema Registry configured>"));
        QVERIFY(l.contains("  <Avro, schema 7, not decoded: the registry has no schema 7>"));
        QVERIFY(l.contains("  \u00b7 h1: v"));
        // Header values that are not text are written as <binary>.
        QVERIFY(l.contains("  \u00b7 bin: <binary>"));
        // A payload that is not text is reported only by its length in bytes.
        QVERIFY(l.contains("  <3 bytes, not text>"));
    }

    void driftLinesConsiderTheFirstFiveDifferences()
    {
        ShapeVerdict::Drift drift;
        drift.sampled = 10;
        drift.majorityCount = 8;
        drift.outlierIDs = {"a", "b"};
        drift.differences = {{"f1", std::nullopt, JSONKind(JSONKind::string)},
                             {"f2", JSONKind(JSONKind::number), std::nullopt},
                             {"f3", JSONKind(JSONKind::number), JSONKind(JSONKind::string)},
                             {"f4", std::nullopt, std::nullopt},
                             {"f5", JSONKind(JSONKind::array), JSONKind(JSONKind::object)},
                             {"f6", JSONKind(JSONKind::array), JSONKind(JSONKind::object)}};
        AskTopic::Evidence evidence{orders(), {}, ShapeVerdict::drift(drift), {}, 12, 600};
        const QString prompt = AskTopic::prompt("q", evidence);
        // "2 of 10" comes from the two outlier ids and the sampled count.
        QVERIFY(prompt.contains("2 of 10 disagree with the majority shape\n"
                                "  f1: only present in the outliers, as string\n"
                                "  f2: missing from the outliers, number in the rest\n"
                                "  f3: string in the outliers, number in the rest\n"
                                "  f5: object in the outliers, array in the rest\n\nSAMPLE"));
    }

    void thePromptAlwaysFitsInOneArgument()
    {
        AskTopic::Evidence evidence{orders(), {}, ShapeVerdict::nothingToCompare(), {}, 12, 600};
        // 5000 groups are far too many to list in full, so the prompt has to end the list with an
        // "and … more" count.
        for (int i = 0; i < 5000; ++i)
            evidence.groups.append({"group-with-a-long-name-" + QString::number(i), "Stable", false});
        // Six huge header values and keys on every message, payloads of wide characters.
        QList<Message::Header> headers;
        for (int h = 0; h < 6; ++h)
            headers.append({"h" + QString::number(h), QByteArray(100000, 'v')});
        const QByteArray wide = QString::fromUtf8("\U0001F600").repeated(600).toUtf8(); // 600 characters, 2400 bytes
        for (int i = 0; i < 12; ++i)
            evidence.messages.append(
                Message("t", 0, i, QByteArray(50000, 'k'), "\"" + wide + "\"", std::nullopt, headers));
        const QString prompt = AskTopic::prompt(QString(500000, 'q'), evidence);
        // Despite a 500000-character question and megabytes of keys and headers, the whole prompt
        // stays within maxPromptBytes once encoded as UTF-8.
        QVERIFY(prompt.toUtf8().size() <= AskTopic::maxPromptBytes);
        QVERIFY(prompt.contains("and "));
        QVERIFY(prompt.contains(" more"));
        // Trimming still keeps all 12 sampled messages.
        QVERIFY(prompt.contains("SAMPLE (newest first, 12 of 12 read):"));
    }
};

QTEST_GUILESS_MAIN(TestAskTopic)
#include "tst_AskTopic.moc"
#include "TessaronCore/model/Message.h"
