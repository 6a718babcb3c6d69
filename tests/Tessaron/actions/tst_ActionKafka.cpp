// The two writes through their sheets against Kafka: a filing on librdkafka's mock cluster, and
// moves of a group's position on a real broker when TESSARON_TEST_KAFKA_BOOTSTRAP names one, each
// read back from the broker by a handle of its own.
#include "support/Messages.h"
#include "support/LiveKafka.h"
#include "support/MockKafkaCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/actions/OutcomeBlock.h"
#include "Tessaron/actions/PayloadEditor.h"
#include "Tessaron/actions/ProduceSheet.h"
#include "Tessaron/actions/ResetOffsetsSheet.h"
#include "Tessaron/state/BrokerSession.h"
#include "VelkinUI/KitButton.h"

#include <QLineEdit>
#include <QTest>

#include <librdkafka/rdkafka.h>

#include <memory>

using namespace tessaron;
using testing::headerOf;
using testing::LiveKafka;
using testing::syncWait;

// The cases on a real broker skip without one; the mock cluster does not implement the group
// administration.
#define LIVE_BROKER()                                                                                                  \
    if (!live)                                                                                                         \
    QSKIP("TESSARON_TEST_KAFKA_BOOTSTRAP is not set: moving a group's position needs a real Kafka broker")

namespace {

std::optional<Topic> listed(const BrokerSession& session, const QString& name)
{
    for (const Topic& t : session.topics())
        if (t.name == name)
            return t;
    return std::nullopt;
}

} // namespace

class TestActionKafka : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveKafka> live;

private slots:
    void initTestCase()
    {
        const QByteArray bootstrap = LiveKafka::bootstrapFromEnvironment();
        if (!bootstrap.isEmpty())
            live = std::make_unique<LiveKafka>(bootstrap);
    }

    void cleanupTestCase() { live.reset(); }

    // Seeds a one-broker mock cluster with one partition, edits one byte of the read-back message
    // through the sheet's editor, files it and then reads the topic again to check the broker
    // holds the changed bytes, the same key and the reason header.
    void aFiledCopyIsReadBackWithItsReason()
    {
        testing::MockKafkaCluster cluster(1);
        cluster.createTopic("orders", 1);
        // The decimal comma and the trailing CRLF are here so the test can check that the editor
        // hands over the exact bytes, line break included, and that only the one typed change
        // differs.
        const QByteArray original = "{\"n\":1,\"total\":\"12,50\"}\r\n";
        cluster.produce("orders", 0, {.key = "order-1", .payload = original, .headers = {}, .timestampMs = 0});
        BrokerSession session(cluster.broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(!session.connectionError(), qPrintable(session.connectionError().value_or("")));
        session.setSelectedTopic(QStringLiteral("orders"));
        syncWait(session.readLatest());
        QCOMPARE(session.messages().size(), 1);

        // The sheet starts from the message just read, so its editor begins with that message's
        // exact payload and key.
        ProduceSheet sheet(session.messages().first(), nullptr, &session);
        sheet.show();
        QCOMPARE(sheet.payloadEditor()->exactText().toUtf8(), original);
        sheet.payloadEditor()->setFocus();
        sheet.payloadEditor()->moveCursor(QTextCursor::Start);
        // Eighteen moves right from the start put the cursor just before the comma:
        // `{"n":1,"total":"12` is 18 characters.
        for (int i = 0; i < 18; ++i)
            QTest::keyClick(sheet.payloadEditor(), Qt::Key_Right);
        QTest::keyClick(sheet.payloadEditor(), Qt::Key_Delete); // the comma of "12,50"
        QTest::keyClicks(sheet.payloadEditor(), ".");
        QTest::keyClicks(sheet.reasonField(), "decimal comma broke the parser");
        sheet.file();
        // Filing is asynchronous; the outcome only appears once the broker has answered, so the
        // test polls for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(sheet.outcome().has_value(), 20000);
        QVERIFY2(sheet.outcome()->isDone(), qPrintable(sheet.outcome()->sentence()));
        QCOMPARE(sheet.outcomeBlock()->stampText(), QString("FILED"));

        // Read again: the copy is there, byte for byte, with its key and the reason header.
        syncWait(session.readLatest());
        // Two messages now: the original and the filed copy, and the check below expects first()
        // to be the copy.
        QCOMPARE(session.messages().size(), 2);
        const Message& copy = session.messages().first();
        QCOMPARE(copy.payload(), std::optional<QByteArray>("{\"n\":1,\"total\":\"12.50\"}\r\n"));
        QCOMPARE(copy.key(), std::optional<QByteArray>("order-1"));
        QCOMPARE(headerOf(copy, "tessaron-reason"), std::optional<QByteArray>("decimal comma broke the parser"));
    }

    // Keys land where Kafka's console producer put them; a mistyped topic is said at once.
    void keysLandAsKafkasOwnProducersPutThemAndAMissingTopicIsSaid()
    {
        // Each live case skips here when initTestCase found no bootstrap address, before touching
        // the null live handle.
        LIVE_BROKER();
        // A unique topic name per run keeps earlier runs' messages out of the count below.
        const QString name = LiveKafka::uniqueName(QStringLiteral("tessaron-keys-"));
        live->createTopic(name, 4, {});
        BrokerSession session(live->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        // The expected partition for each key on a four-partition topic; several keys share
        // partition 0 so the check covers more than one key per partition.
        const QMap<QString, int32_t> placed{{"alpha", 0}, {"k", 0}, {"customer-42", 1}, {"ord-10005", 3}};
        // Each produce is awaited before the next, so every message is on the broker before the
        // read.
        for (const QString& key : placed.keys())
            syncWait(session.produce(name, key, "{}", "place"));
        session.setSelectedTopic(name);
        syncWait(session.readLatest());
        QCOMPARE(session.messages().size(), placed.size());
        // Every message here was produced with a key, so dereferencing key() is sound; each must
        // land on the partition its key maps to in the table.
        for (const Message& message : session.messages())
            QCOMPARE(message.partition(), placed.value(QString::fromUtf8(*message.key())));
        // Appending "-x" names a topic that was never created, and the outcome must say so in its
        // sentence.
        QVERIFY(syncWait(session.produce(name + "-x", {}, "{}", "typo")).sentence().startsWith("there is no topic"));
    }

    void aGroupMovesOnlyWhenEmptyOnARealBroker()
    {
        LIVE_BROKER();
        const QString topicName = LiveKafka::uniqueName(QStringLiteral("tessaron-move-"));
        // The group name takes the last eight characters of the unique topic name, so each run
        // gets a group no earlier run has used.
        const QString group = QStringLiteral("tessaron-move-group-") + topicName.right(8);

        // A topic of one partition with five messages.
        QList<LiveKafka::Seed> seeds;
        for (int i = 0; i < 5; ++i)
            seeds.append({0, "m" + QByteArray::number(i)});
        live->createTopic(topicName, 1, seeds);

        // A live member keeps the group busy.
        rd_kafka_t* member = live->join(group, topicName);
        // After reading all five messages the member commits, so the group's committed offset on
        // partition 0 is 5.
        live->readAndCommit(member, 5);

        BrokerSession session(live->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        // The topic as the session listed it, with its partitions, is what both the session call
        // and the sheet need.
        const std::optional<Topic> topic = listed(session, topicName);
        QVERIFY(topic);

        // The sheet does not offer the move; the session refuses it all the same.
        const AppOutcome refused = syncWait(session.resetOffsets(group, topic, 2, QStringLiteral("replay")));
        QVERIFY2(refused.sentence().contains("is inactive, but it is Stable"), qPrintable(refused.sentence()));
        // The refusal left the committed offset at 5, untouched by the attempted move to 2.
        QCOMPARE(live->committed(group, topicName, 1), (QMap<int32_t, int64_t>{{0, 5}}));

        // Once the member has left, the group is Empty and moves to the typed offset.
        live->leave(member);
        // The sheet is told the group is Empty, matching the broker now that the member has left.
        ResetOffsetsSheet empty({group, QStringLiteral("Empty"), false}, topic, nullptr, &session);
        empty.show();
        empty.targetField()->setText(QStringLiteral("2"));
        empty.reasonField()->setText(QStringLiteral("replay the last three"));
        empty.move();
        QTRY_VERIFY_WITH_TIMEOUT(empty.outcome().has_value(), 30000);
        QVERIFY2(empty.outcome()->isDone(), qPrintable(empty.outcome()->sentence()));
        // The move committed the typed offset, 2, on the topic's one partition.
        QCOMPARE(live->committed(group, topicName, 1), (QMap<int32_t, int64_t>{{0, 2}}));
    }

    // Two partitions of five messages each, committed at their ends and then trimmed so partition
    // 0 starts at 3 and partition 1 at 1; "the beginning" must then commit 3 and 1, not 0.
    void theBeginningOfATrimmedTopicIsEachPartitionsStart()
    {
        LIVE_BROKER();
        const QString topicName = LiveKafka::uniqueName(QStringLiteral("tessaron-trimmed-"));
        const QString group = QStringLiteral("tessaron-trimmed-group-") + topicName.right(8);
        QList<LiveKafka::Seed> seeds;
        for (int32_t partition : {0, 1})
            for (int i = 0; i < 5; ++i)
                seeds.append({partition, "m" + QByteArray::number(i)});
        live->createTopic(topicName, 2, seeds);
        live->commitAsSimple(group, topicName, {{0, 5}, {1, 5}});
        live->trim(topicName, {{0, 3}, {1, 1}});

        BrokerSession session(live->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        ResetOffsetsSheet sheet({group, QStringLiteral("Empty"), false}, listed(session, topicName), nullptr, &session);
        sheet.show();
        sheet.reasonField()->setText(QStringLiteral("replay what is left"));
        // Offset 0 lies before partition 0's retained start, which only the broker's ends tell.
        sheet.targetField()->setText(QStringLiteral("0"));
        // The before-start warning needs the partitions' retained starts from the broker, which
        // arrive asynchronously, so the test waits for the text to appear.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.beforeStartText().isEmpty(), 10000);
        // Target 0 lies before partition 0's start of 3, so the move stays disabled.
        QVERIFY(!sheet.canMove());
        sheet.beginningButton()->click();
        // Choosing the beginning replaces the typed target, and the move becomes possible again.
        QVERIFY(sheet.fromBeginning());
        QVERIFY(sheet.canMove());
        sheet.move();
        QTRY_VERIFY_WITH_TIMEOUT(sheet.outcome().has_value(), 30000);
        QVERIFY2(sheet.outcome()->isDone(), qPrintable(sheet.outcome()->sentence()));
        // Each partition moved to its own retained start: 3 on partition 0 and 1 on partition 1.
        QCOMPARE(live->committed(group, topicName, 2), (QMap<int32_t, int64_t>{{0, 3}, {1, 1}}));
    }

    // The sheet opens believing the group Empty, then a member joins before the move; the move
    // must be refused by what the broker says at that moment, not by the state the sheet was
    // opened with.
    void aMemberJoiningWhileTheSheetIsOpenStopsTheMove()
    {
        LIVE_BROKER();
        const QString topicName = LiveKafka::uniqueName(QStringLiteral("tessaron-joined-"));
        const QString group = QStringLiteral("tessaron-joined-group-") + topicName.right(8);
        live->createTopic(topicName, 1, {{0, "a"}, {0, "b"}, {0, "c"}});
        live->commitAsSimple(group, topicName, {{0, 3}});

        BrokerSession session(live->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        ResetOffsetsSheet sheet({group, QStringLiteral("Empty"), false}, listed(session, topicName), nullptr, &session);
        sheet.show();
        sheet.targetField()->setText(QStringLiteral("0"));
        sheet.reasonField()->setText(QStringLiteral("replay everything"));
        // Before the member joins, the sheet's own checks allow the move.
        QVERIFY(sheet.canMove());

        rd_kafka_t* member = live->join(group, topicName);
        // Waiting for the assignment makes sure the group is Stable at the broker before the move
        // is tried.
        live->awaitAssignment(member);
        sheet.move();
        QTRY_VERIFY_WITH_TIMEOUT(sheet.outcome().has_value(), 30000);
        QVERIFY2(!sheet.outcome()->isDone(), qPrintable(sheet.outcome()->sentence()));
        QCOMPARE(sheet.outcomeBlock()->stampText(), QString("REFUSED"));
        // The refused move left the committed offset at 3.
        QCOMPARE(live->committed(group, topicName, 1), (QMap<int32_t, int64_t>{{0, 3}}));
        live->leave(member);
    }
};

// QTEST_MAIN creates the application object the sheets' widgets need.
QTEST_MAIN(TestActionKafka)
#include "tst_ActionKafka.moc"
