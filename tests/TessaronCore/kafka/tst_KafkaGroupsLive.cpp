// Consumer-group administration and offsets for a time, against a real broker: the in-process
// mock cluster does not implement them. Skipped unless TESSARON_TEST_KAFKA_BOOTSTRAP names one.
#include "support/LiveKafka.h"
#include "support/SyncWait.h"

#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/model/TextRules.h"
#include "TessaronCore/kafka/KafkaWriter.h"

#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <librdkafka/rdkafka.h>

#include <memory>
#include <stdexcept>

using namespace tessaron;
using namespace tessaron::testing;
using Position = KafkaClient::StartPosition;

namespace {

// The mandate handed to every resetOffsets call in the last test.
const KafkaWriter::Mandate reason{QStringLiteral("replaying a bad deploy")};
// Timestamp of the first seeded message in ms since the epoch. Message i is stamped baseMs + i *
// 1000, so the five span baseMs to baseMs + 4000.
constexpr int64_t baseMs = 1700000000000;

} // namespace

// Qt runs the slots in declaration order, and all of them share one topic and one group. The early
// tests expect the member still joined. The last test makes it leave and moves the group's offset,
// so it must stay last.
class TestKafkaGroupsLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveKafka> live;
    QString topicName;
    // Takes the topic name's last eight characters, so each run gets a group of its own.
    QString group;
    // Set by initTestCase and released only by live->leave in the last test.
    rd_kafka_t* member = nullptr; // a subscribed consumer that keeps the group "Stable"
    std::unique_ptr<KafkaClient> client;

    // Finds the test topic in the broker's listing and returns it as client->watermarks fills it
    // in. If the listing lacks the topic, it throws rather than hand back a default Topic.
    Topic topic()
    {
        for (const Topic& t : syncWait(client->topics(10000)))
            if (t.name == topicName)
                return syncWait(client->watermarks(t, 10000));
        throw std::runtime_error("the test topic is not listed");
    }

private slots:
    void initTestCase()
    {
        const QByteArray bootstrap = LiveKafka::bootstrapFromEnvironment();
        // The skip comes before anything is made, so cleanupTestCase then resets empty pointers.
        if (bootstrap.isEmpty())
            QSKIP("TESSARON_TEST_KAFKA_BOOTSTRAP is not set: listing and describing groups, a group's offsets and "
                  "offsets for a time need a real Kafka broker, which the mock cluster does not replace");
        live = std::make_unique<LiveKafka>(bootstrap);
        topicName = LiveKafka::uniqueName(QStringLiteral("tessaron-live-"));
        group = QStringLiteral("tessaron-live-group-") + topicName.right(8);
        // Five messages a second apart on partition 0, none on partition 1.
        QList<LiveKafka::Seed> seeds;
        // Partition 0 gets offsets 0 to 4, stamped baseMs, baseMs + 1000, … baseMs + 4000.
        for (int i = 0; i < 5; ++i)
            seeds.append({0, "m" + QByteArray::number(i), baseMs + i * 1000});
        // Kept for ever: the broker's time retention would soon delete messages stamped in 2023.
        live->createTopic(topicName, 2, seeds, {{"retention.ms", "-1"}});
        // Joins the group by subscription, which makes it a classic, non-simple group.
        member = live->join(group, topicName, "live-member");
        // Reads the five messages and commits. The group's next offset on partition 0 becomes 5,
        // and partition 1 gets no commit at all.
        live->readAndCommit(member, 5);
        client = std::make_unique<KafkaClient>(live->broker(), std::nullopt, std::nullopt, 10000);
    }

    void cleanupTestCase()
    {
        // Torn down in the reverse order of creation.
        client.reset();
        live.reset();
    }

    void groupsAreListedSortedWithTheirState()
    {
        const QList<ConsumerGroup> groups = syncWait(client->groups(10000)).groups;
        QStringList ids;
        for (const ConsumerGroup& g : groups)
            ids << g.id;
        QStringList sorted = ids;
        // stable_sort leaves the list as is when the broker's order already satisfies
        // TextRules::precedes. The comparison then fails only if the listing was out of order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString& a, const QString& b) { return TextRules::precedes(a, b); });
        QCOMPARE(ids, sorted);
        const auto ours =
            std::find_if(groups.begin(), groups.end(), [&](const ConsumerGroup& g) { return g.id == group; });
        QVERIFY(ours != groups.end());
        // Stable because the member from initTestCase is still joined.
        QCOMPARE(ours->state, QString("Stable"));
        QVERIFY(!ours->isSimple);
        QCOMPARE(ours->protocol, ConsumerGroup::Protocol::classic);
    }

    void aGroupIsDescribedWithItsMembersAndAssignments()
    {
        const GroupDescription description = syncWait(client->describe(group, 10000));
        QCOMPARE(description.id, group);
        QCOMPARE(description.state, QString("Stable"));
        QVERIFY(!description.assignor.isEmpty());
        // The coordinator is reported as host:port.
        QVERIFY(description.coordinator && description.coordinator->contains(':'));
        QCOMPARE(description.members.size(), 1);
        const GroupMember& m = description.members[0];
        QCOMPARE(m.clientID, QString("live-member"));
        QVERIFY(!m.instanceID);
        // The one member holds both partitions of the two-partition topic.
        QCOMPARE(m.assigned, (QList<TopicPartitionRef>{{topicName, 0}, {topicName, 1}}));
    }

    void everyCommittedOffsetOfTheGroupIsRead()
    {
        const QHash<TopicPartitionRef, int64_t> committed = syncWait(client->committed(group, 10000)).offsets;
        // The default -7 tells a missing key apart from a real offset. 5 is the offset after
        // messages 0 to 4.
        QCOMPARE(committed.value(TopicPartitionRef{topicName, 0}, -7), 5);
        // Nothing was read on partition 1, so nothing committed there.
        QVERIFY(!committed.contains(TopicPartitionRef{topicName, 1}));

        const QList<GroupOffset> offsets = syncWait(client->offsets(group, topic(), 10000));
        QCOMPARE(offsets.size(), 2);
        QCOMPARE(offsets[0], (GroupOffset{topicName, 0, 5, 5}));
        // Partition 1 still gets an entry, but with no committed offset.
        QVERIFY(!offsets[1].committed);
    }

    void aGroupThatOnlyCommitsIsListedAsSimple()
    {
        const QString simple = QStringLiteral("tessaron-live-simple-") + topicName.right(8);
        // Commits offset 3 on partition 0 without joining. With no members, the group is Empty and
        // listed as simple.
        live->commitAsSimple(simple, topicName, {{0, 3}});
        const QList<ConsumerGroup> groups = syncWait(client->groups(10000)).groups;
        const auto ours =
            std::find_if(groups.begin(), groups.end(), [&](const ConsumerGroup& g) { return g.id == simple; });
        QVERIFY(ours != groups.end());
        QCOMPARE(ours->state, QString("Empty"));
        QVERIFY(ours->isSimple);
        const GroupDescription description = syncWait(client->describe(simple, 10000));
        QCOMPARE(description.state, QString("Empty"));
        QVERIFY(description.members.isEmpty());
        QCOMPARE(syncWait(client->committed(simple, 10000)).offsets,
                 (QHash<TopicPartitionRef, int64_t>{{TopicPartitionRef{topicName, 0}, 3}}));
    }

    void offsetsForAMomentAndReadsFromIt()
    {
        const Topic t = topic();
        const QDateTime between = QDateTime::fromMSecsSinceEpoch(baseMs + 2500, QTimeZone::utc());
        // With between = baseMs + 2500, the first message stamped at or after it is i = 3, stamped
        // baseMs + 3000, so partition 0 gives offset 3. The empty partition 1 gives -1.
        const QMap<int32_t, int64_t> offsets = syncWait(client->offsets(between, t, 10000));
        QCOMPARE(offsets.value(0), 3);
        QCOMPARE(offsets.value(1), -1);
        const QDateTime before = QDateTime::fromMSecsSinceEpoch(baseMs - 60000, QTimeZone::utc());
        // A moment a minute before every message gives the first offset, 0.
        QCOMPARE(syncWait(client->offsets(before, t, 10000)).value(0), 0);
        const QDateTime after = QDateTime::fromMSecsSinceEpoch(baseMs + 60000, QTimeZone::utc());
        // A moment after the last message gives -1, like the empty partition.
        QCOMPARE(syncWait(client->offsets(after, t, 10000)).value(0), -1);

        const KafkaClient::Page page = syncWait(client->page(topicName, 0, Position::atTime(between), 10, 5000));
        // Reading from offset 3 finds only messages 3 and 4, so the page holds 2 though 10 were
        // allowed.
        QCOMPARE(page.messages.size(), 2);
        QCOMPARE(page.messages[0].offset(), 3);
        QCOMPARE(page.messages[0].timestamp()->toMSecsSinceEpoch(), baseMs + 3000);
    }

    void aRunningGroupIsRefusedAndAnIdleOneIsMoved()
    {
        KafkaWriter writer(live->broker(), std::nullopt, std::nullopt, 10000);
        // The member is still joined, so the writer's own check sees Stable.
        QCOMPARE(syncWait(writer.groupState(group, 10000)), QString("Stable"));
        const auto refusal =
            outcomeOf<KafkaWriting::MoveError>(writer.resetOffsets(group, topicName, {{0, 1}}, reason, false, 15000));
        QVERIFY(refusal.error);
        const KafkaWriting::MoveError& refused = *refusal.error;
        // A kind of its own, which the session words in the interface's language.
        QVERIFY(refused.failure() == KafkaWriting::MoveFailure::groupInUse);
        // The group id is set between U+2068 and U+2069 isolates so it reads correctly in any text
        // direction.
        QCOMPARE(refused.message(),
                 QStringLiteral("Offsets can only be reset while \u2068") + group
                     + QStringLiteral("\u2069 is inactive, but it is Stable. Stop its consumers first — moving the "
                                      "position of a running group makes it reprocess, and it will commit over this "
                                      "within seconds anyway."));

        // Forced past the check, the change reaches the broker, which refuses it for a group with
        // members: a refusal, never a success, and nothing moved.
        const auto forcing =
            outcomeOf<KafkaWriting::MoveError>(writer.resetOffsets(group, topicName, {{0, 1}}, reason, true, 15000));
        QVERIFY(forcing.error);
        const KafkaWriting::MoveError& forced = *forcing.error;
        // The refusal the session words as a consumer that joined after its own check.
        QVERIFY2(forced.failure() == KafkaWriting::MoveFailure::groupInUse
                     && (forced.code() == RD_KAFKA_RESP_ERR_UNKNOWN_MEMBER_ID
                         || forced.code() == RD_KAFKA_RESP_ERR_REBALANCE_IN_PROGRESS)
                     && !forced.isUncertain(),
                 qPrintable(QString::number(forced.code()) + " " + forced.message()));
        // Nothing moved: partition 0 stays at 5, and -1 on partition 1 means no commit.
        QCOMPARE(live->committed(group, topicName, 2), (QMap<int32_t, int64_t>{{0, 5}, {1, -1}}));

        live->leave(member);
        // The broker drops the member asynchronously, so the state is polled for up to 30 s until
        // it reads Empty.
        QTRY_COMPARE_WITH_TIMEOUT(syncWait(writer.groupState(group, 10000)), QString("Empty"), 30000);
        const GroupDescription idle = syncWait(client->describe(group, 10000));
        QCOMPARE(idle.state, QString("Empty"));
        QVERIFY(idle.members.isEmpty());
        // Unforced again, and this time the check passes.
        syncWait(writer.resetOffsets(group, topicName, {{0, 1}}, reason, false, 15000));
        // Partition 0 moved from 5 to 1. Partition 1, not named in the reset, still has no commit.
        QCOMPARE(live->committed(group, topicName, 2), (QMap<int32_t, int64_t>{{0, 1}, {1, -1}}));

        // A group the complete listing does not hold has nobody to disturb.
        QCOMPARE(syncWait(writer.groupState(QStringLiteral("tessaron-never-") + group, 10000)), QString("Empty"));
    }
};

// Builds main with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestKafkaGroupsLive)
#include "tst_KafkaGroupsLive.moc"
