/*
 * Exercises KafkaWriter against an in-process mock cluster. It covers producing messages with the
 * mandate's reason added as the last header, how a partition is chosen, broker refusals and
 * time-outs, and resetting a consumer group's committed offsets, including what each kind of
 * failed reset proves about whether anything was written. Before each test, init() builds a fresh
 * single-broker cluster with a three-partition "orders" topic, and a separate KafkaClient reads
 * back what the writer did, so each outcome is checked on the cluster itself. Faults are injected
 * through the mock's request-error, round-trip and broker up/down hooks before the call under
 * test, and cleanup() releases the reader before the cluster.
 */
#include "support/MockKafkaCluster.h"
#include "support/SyncWait.h"

#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/kafka/KafkaWriter.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace tessaron;
using namespace tessaron::testing;
using Position = KafkaClient::StartPosition;

namespace {

// Every produce and reset below passes this mandate. Its reason text is what the writer appends as
// the final "tessaron-reason" header of each message.
const KafkaWriter::Mandate reason{QStringLiteral("fixing a typo in the invoice")};
using MoveFailure = KafkaWriting::MoveFailure;

// What a reset failed with, and what it proved about the offsets (none: it failed before its
// change went out). An error of code 0 when it did not fail.
std::pair<KafkaError, std::optional<MoveFailure>> moveFailureOf(QCoro::Task<void> task)
{
    // MoveError is caught before the general KafkaError so that its failure kind survives; a plain
    // KafkaError yields no failure kind.
    try {
        syncWait(std::move(task));
    } catch (const KafkaWriting::MoveError& e) {
        return {e, e.failure()};
    } catch (const KafkaError& e) {
        return {e, std::nullopt};
    }
    // Code 0 makes any test that expected a failure fail on its code comparison instead of passing
    // by accident.
    return {KafkaError(0, "nothing thrown"), std::nullopt};
}

} // namespace

class TestKafkaWriter : public QObject {
    Q_OBJECT

    std::unique_ptr<MockKafkaCluster> cluster;
    std::unique_ptr<KafkaClient> reader;

    QList<Message> readAll(const QString& topic, int32_t partition)
    {
        // Reads partition `partition` from its first offset, taking at most 100 messages and
        // waiting up to 5000 ms.
        return syncWait(reader->read(topic, partition, Position::atBeginning(), 100, 5000));
    }

    // Looks the topic up in the listing and then fills in its per-partition low and high
    // watermarks. If the name is not listed, it returns a default Topic with no partitions.
    Topic topicWithWatermarks(const QString& name)
    {
        for (const Topic& t : syncWait(reader->topics(5000)))
            if (t.name == name)
                return syncWait(reader->watermarks(t, 5000));
        return {};
    }

    // Whether the mock cluster has received a request of the kind (it tracks them once asked to;
    // an older library cannot, and a while has to do).
    bool received(int16_t apiKey) const
    {
#if RD_KAFKA_VERSION < 0x020300ff
        // Initialised on the first call only, so the first poll returns false and every later poll
        // returns true once 700 ms have passed since it.
        static const auto since = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(700);
#else
        size_t count = 0;
        // The returned array holds every request tracked so far. It is scanned whole and freed
        // afterwards, so each call counts from the start of tracking, not since the previous poll.
        rd_kafka_mock_request_t** requests = rd_kafka_mock_get_requests(cluster->raw(), &count);
        bool seen = false;
        for (size_t i = 0; i < count; ++i)
            seen = seen || rd_kafka_mock_request_api_key(requests[i]) == apiKey;
        rd_kafka_mock_request_destroy_array(requests, count);
        return seen;
#endif
    }

private slots:
    void init()
    {
        // Broker id 1 is the only broker here, which is why the round-trip and broker-down hooks
        // below all target broker 1.
        cluster = std::make_unique<MockKafkaCluster>(1);
        cluster->createTopic("orders", 3);
        reader = std::make_unique<KafkaClient>(cluster->broker(), std::nullopt, std::nullopt, 10000);
    }

    void cleanup()
    {
        // The reader is released first, so its connections close before the brokers they point at
        // disappear.
        reader.reset();
        cluster.reset();
    }

    void producedMessagesCarryTheReasonLast()
    {
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // Each produce here is expected to return 1 for the single message it sent.
        QCOMPARE(syncWait(writer.produce("orders", 1, QByteArray("k1"), QByteArray("{\"a\":1}"), {}, reason, 10000)),
                 1);
        QCOMPARE(syncWait(writer.produce("orders", 1, std::nullopt, QByteArray(),
                                         {{"tessaron-reason", "mine"}, {"trace", "t-1"}}, reason, 10000)),
                 1);
        QCOMPARE(syncWait(writer.produce("orders", 1, QByteArray(""), QByteArray("x"), {}, reason, 10000)), 1);

        const QList<Message> messages = readAll("orders", 1);
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].key(), std::optional<QByteArray>("k1"));
        QCOMPARE(messages[0].payload(), std::optional<QByteArray>("{\"a\":1}"));
        // With no caller headers, the reason is the only header, carried as its UTF-8 bytes.
        QCOMPARE(messages[0].headers(), (QList<Message::Header>{{"tessaron-reason", reason.reason.toUtf8()}}));

        // No key sends none; an empty payload is a zero-length value, not a tombstone.
        QVERIFY(!messages[1].key());
        QCOMPARE(messages[1].payload(), std::optional<QByteArray>(QByteArray("")));
        // A caller's own "tessaron-reason" header is kept as given, and the writer's still goes
        // last. Duplicate header keys therefore survive in order.
        QCOMPARE(messages[1].headers(),
                 (QList<Message::Header>{
                     {"tessaron-reason", "mine"}, {"trace", "t-1"}, {"tessaron-reason", reason.reason.toUtf8()}}));
        // An empty key is kept as a present, zero-length key, distinct from the absent key of the
        // second message.
        QCOMPARE(messages[2].key(), std::optional<QByteArray>(QByteArray("")));
    }

    void anAbsentPartitionIsChosenByThePartitioner()
    {
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        QCOMPARE(
            syncWait(writer.produce("orders", std::nullopt, QByteArray("same"), QByteArray("1"), {}, reason, 10000)),
            1);
        QCOMPARE(
            syncWait(writer.produce("orders", std::nullopt, QByteArray("same"), QByteArray("2"), {}, reason, 10000)),
            1);
        const Topic topic = topicWithWatermarks("orders");
        // retained() counts messages across all partitions: two here, however they were spread.
        QCOMPARE(topic.retained(), 2);
        int used = 0;
        // A partition is counted as used when its high watermark is above zero, meaning it holds
        // at least one message.
        for (const Partition& p : topic.partitions)
            used += p.high > 0;
        QCOMPARE(used, 1); // one key, one partition
    }

    void aProduceTheBrokerRefusesFails()
    {
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // Only the next Produce request (API key 0) gets the authorisation error. The message
        // comes from the writer's own prefix, and the partition must stay empty.
        cluster->pushRequestErrors(0 /* Produce */, {RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED});
        const KafkaError error =
            failureOf(writer.produce("orders", 0, std::nullopt, QByteArray("refused"), {}, reason, 10000));
        QCOMPARE(error.code(), int(RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED));
        QVERIFY2(error.message().startsWith("producing to orders: "), qPrintable(error.message()));
        QVERIFY(readAll("orders", 0).isEmpty());
    }

    void anUnacknowledgedProduceFailsAndIsNeverDeliveredLater()
    {
        {
            // A 1000 ms writer time-out keeps the failing produce, and the flush on release,
            // short.
            KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 1000);
            // Make the writer know the cluster first, so the message is queued for a known leader.
            QCOMPARE(syncWait(writer.produce("orders", 0, std::nullopt, QByteArray("first"), {}, reason, 10000)), 1);
            // With every broker down, the queued message cannot be sent at all. The failure is a
            // plain time-out, not the uncertain kind checked in the next test.
            cluster->setAllBrokersDown();
            const KafkaError error =
                failureOf(writer.produce("orders", 0, std::nullopt, QByteArray("lost"), {}, reason, 1000));
            QCOMPARE(error.code(), int(RD_KAFKA_RESP_ERR__TIMED_OUT));
            QVERIFY2(error.message().startsWith("waiting for orders to acknowledge: "), qPrintable(error.message()));
            QVERIFY(error.isTimeout());
            cluster->setAllBrokersUp();
        } // released here: its flush must not deliver the failed write
        // The brokers are back for three seconds before the read, so any late delivery of "lost"
        // would appear as a second message.
        QTest::qWait(3000);
        const QList<Message> messages = readAll("orders", 0);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].payload(), std::optional<QByteArray>("first"));
    }

    void aProduceInFlightAtItsTimeOutSaysDeliveryIsUncertain()
    {
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        QCOMPARE(syncWait(writer.produce("orders", 0, std::nullopt, QByteArray("first"), {}, reason, 10000)), 1);
        // The broker takes the request but answers too late.
        rd_kafka_mock_broker_set_rtt(cluster->raw(), 1, 3000);
        const KafkaError error =
            failureOf(writer.produce("orders", 0, std::nullopt, QByteArray("slow"), {}, reason, 1000));
        QCOMPARE(error.code(), int(RD_KAFKA_RESP_ERR__TIMED_OUT));
        QVERIFY2(error.message().startsWith("waiting for orders to acknowledge: "), qPrintable(error.message()));
        QVERIFY2(error.message().contains("delivery is uncertain"), qPrintable(error.message()));
        // The request reached the broker before the wait ran out, so the message may or may not be
        // stored; isUncertain() reports that, unlike the unsent case above.
        QVERIFY(error.isUncertain());
        rd_kafka_mock_broker_set_rtt(cluster->raw(), 1, 0);
    }

    void aMessageOverAMegabyteIsTheBrokersToRefuse()
    {
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // 1,500,000 bytes: the mock broker stores it, so the writer itself does not refuse a
        // message of this size.
        const QByteArray large(1500000, 'x');
        QCOMPARE(syncWait(writer.produce("orders", 0, std::nullopt, large, {}, reason, 10000)), 1);
        const QList<Message> messages = readAll("orders", 0);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].payload()->size(), large.size());

        // The broker's size refusal is a definite answer. The error carries the produce prefix and
        // is not uncertain.
        cluster->pushRequestErrors(0 /* Produce */, {RD_KAFKA_RESP_ERR_MSG_SIZE_TOO_LARGE});
        const KafkaError error = failureOf(writer.produce("orders", 0, std::nullopt, large, {}, reason, 10000));
        QCOMPARE(error.code(), int(RD_KAFKA_RESP_ERR_MSG_SIZE_TOO_LARGE));
        QVERIFY2(error.message().startsWith("producing to orders: "), qPrintable(error.message()));
        QVERIFY(!error.isUncertain());
    }

    void resetMovesTheCommittedPositionInPartitionOrder()
    {
        cluster->produceMany("orders", 0, 20);
        cluster->produceMany("orders", 1, 30);
        cluster->produceMany("orders", 2, 50);
        // The group starts committed at each partition's end: 20, 30 and 50.
        cluster->commit("billing", "orders", {{0, 20}, {1, 30}, {2, 50}});
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // The targets are given out of partition order (2, 0, 1). The `true` argument lets this
        // reset succeed even though the mock cluster cannot list groups; with `false`, a later
        // test stops at the running check.
        syncWait(writer.resetOffsets("billing", "orders", {{2, 40}, {0, 10}, {1, 25}}, reason, true, 15000));
        const QList<GroupOffset> offsets =
            syncWait(reader->offsets(QStringLiteral("billing"), topicWithWatermarks("orders"), 5000));
        // Each entry reads as topic, partition, the new committed offset and that partition's end,
        // listed by partition.
        QCOMPARE(offsets, (QList<GroupOffset>{{"orders", 0, 10, 20}, {"orders", 1, 25, 30}, {"orders", 2, 40, 50}}));
    }

    void aPartitionTheBrokerRefusesFailsTheReset()
    {
        cluster->commit("billing", "orders", {{0, 0}});
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // OffsetCommit (API key 8) is refused for authorisation once. Nothing reached the offsets,
        // so the failure must be nothingWritten and certain.
        cluster->pushRequestErrors(8 /* OffsetCommit */, {RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED});
        const auto [error, failure] =
            moveFailureOf(writer.resetOffsets("billing", "orders", {{0, 1}, {1, 1}}, reason, true, 15000));
        QCOMPARE(error.code(), int(RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED));
        // The topic name is wrapped in Unicode isolate marks (U+2068 and U+2069) inside the
        // sentence.
        QCOMPARE(error.sentence().text(),
                 QString("changing offsets for billing: this user is not authorised to read topic \u2068orders\u2069, "
                         "which moving a group's offsets on it needs"));
        // libraryWords() must be exactly the library's own text for the code, kept apart from the
        // sentence.
        QCOMPARE(error.libraryWords(),
                 QString::fromUtf8(rd_kafka_err2str(RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED)));
        QCOMPARE(failure, std::optional(MoveFailure::nothingWritten));
        QVERIFY(!error.isUncertain());
    }

    // What the coordinator's answer to the commit proves: a member's refusal and a refusal before
    // any write are certain; an answer it also gives when the commit it appended failed to
    // replicate (or when it lost the group meanwhile) leaves the move unconfirmed.
    void theCoordinatorsAnswerDecidesWhatAFailedResetProves()
    {
        // Member and generation errors map to groupInUse, and authorisation or metadata-size
        // errors to nothingWritten. Coordinator errors and UNKNOWN map to unconfirmed.
        const QList<std::pair<rd_kafka_resp_err_t, MoveFailure>> answers{
            {RD_KAFKA_RESP_ERR_UNKNOWN_MEMBER_ID, MoveFailure::groupInUse},
            {RD_KAFKA_RESP_ERR_ILLEGAL_GENERATION, MoveFailure::groupInUse},
            {RD_KAFKA_RESP_ERR_REBALANCE_IN_PROGRESS, MoveFailure::groupInUse},
            {RD_KAFKA_RESP_ERR_GROUP_AUTHORIZATION_FAILED, MoveFailure::nothingWritten},
            {RD_KAFKA_RESP_ERR_OFFSET_METADATA_TOO_LARGE, MoveFailure::nothingWritten},
            {RD_KAFKA_RESP_ERR_COORDINATOR_NOT_AVAILABLE, MoveFailure::unconfirmed},
            {RD_KAFKA_RESP_ERR_NOT_COORDINATOR, MoveFailure::unconfirmed},
            {RD_KAFKA_RESP_ERR_UNKNOWN, MoveFailure::unconfirmed},
        };
        // The group exists with partition 0 committed at 0 before any move is tried.
        cluster->commit("billing", "orders", {{0, 0}});
        for (const auto& [code, expected] : answers) {
            // A fresh writer for each code keeps one answer's retries or cached coordinator from
            // affecting the next.
            KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
            // Answered to every attempt the library makes within the wait.
            const std::vector<rd_kafka_resp_err_t> every(30, code);
            // Thirty copies keep every retry within the 3000 ms wait answered with the same code,
            // so the retry loop cannot end in a success.
            rd_kafka_mock_push_request_errors_array(cluster->raw(), 8 /* OffsetCommit */, every.size(), every.data());
            const auto [error, failure] =
                moveFailureOf(writer.resetOffsets("billing", "orders", {{0, 1}}, reason, true, 3000));
            // Leftover queued errors are cleared so the next code starts on a clean broker.
            rd_kafka_mock_clear_request_errors(cluster->raw(), 8);
            // The message shown on mismatch pairs the injected code with the code and message
            // actually raised.
            const QString told = QString::number(code) + " → " + QString::number(error.code()) + " " + error.message();
            QVERIFY2(failure == expected, qPrintable(told));
            // Only unconfirmed counts as uncertain; groupInUse and nothingWritten are definite.
            QCOMPARE(error.isUncertain(), expected == MoveFailure::unconfirmed);
        }
    }

    void aGroupsCoordinatorIsTheLeaderOfThePartitionItsNameHashesTo()
    {
        // Java's String.hashCode: "test" is 3556498; "polygenelubricants" has the one value that
        // has no absolute value, which Kafka takes as 0.
        QCOMPARE(KafkaWriter::coordinatingPartition("test", 50), 48);
        QCOMPARE(KafkaWriter::coordinatingPartition("polygenelubricants", 7), 0);
        // The empty string hashes to 0, so it lands on partition 0 whatever the count.
        QCOMPARE(KafkaWriter::coordinatingPartition("", 3), 0);
        // "zzzzzz" wraps to -685785664, whose magnitude is taken (unsigned, it would land on 32).
        QCOMPARE(KafkaWriter::coordinatingPartition("zzzzzz", 50), 14);
    }

    void aResetWhoseAnswerIsLateIsUncertain()
    {
        cluster->commit("billing", "orders", {{0, 0}});
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // The broker takes the commit but answers after the wait.
        rd_kafka_mock_broker_push_request_error_rtts(cluster->raw(), 1, 8 /* OffsetCommit */, 1,
                                                     RD_KAFKA_RESP_ERR_NO_ERROR, 3000);
        const KafkaError error = failureOf(writer.resetOffsets("billing", "orders", {{0, 1}}, reason, true, 1000));
        QCOMPARE(error.code(), int(RD_KAFKA_RESP_ERR__TIMED_OUT));
        QVERIFY(error.isUncertain());
        QVERIFY2(error.message().startsWith("changing offsets for billing: "), qPrintable(error.message()));
    }

    void aResetCutOffInFlightIsUncertain()
    {
        cluster->commit("billing", "orders", {{0, 0}});
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // The coordinator holds its answer back, and its connection breaks with the change in flight.
        rd_kafka_mock_broker_push_request_error_rtts(cluster->raw(), 1, 8 /* OffsetCommit */, 1,
                                                     RD_KAFKA_RESP_ERR_NO_ERROR, 3000);
        // Cut once the change has reached the coordinator, however slowly the writer got there.
#if RD_KAFKA_VERSION >= 0x020300ff
        rd_kafka_mock_start_request_tracking(cluster->raw());
#endif
        // The thread polls every 10 ms for up to 8000 ms until an OffsetCommit has been seen, then
        // takes broker 1 down. This breaks the connection while the delayed answer is still
        // pending.
        std::thread cut([this] {
            for (int waited = 0; waited < 8000 && !received(8 /* OffsetCommit */); waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cluster->setBrokerDown(1);
        });
        const KafkaError error = failureOf(writer.resetOffsets("billing", "orders", {{0, 1}}, reason, true, 8000));
        // Joined before the checks so the broker is down at most until setBrokerUp, and never
        // outlives the test.
        cut.join();
#if RD_KAFKA_VERSION >= 0x020300ff
        rd_kafka_mock_stop_request_tracking(cluster->raw());
#endif
        cluster->setBrokerUp(1);
        QVERIFY2(error.isUncertain(), qPrintable(QString::number(error.code()) + " " + error.message()));
        QVERIFY2(error.message().startsWith("changing offsets for billing: "), qPrintable(error.message()));
    }

    // The mock cluster cannot list groups, so the listing carries errors.
    void aGroupMissingFromAnIncompleteListingIsRefused()
    {
        // The mock cluster cannot list groups, so the listing carries errors: a group that is not
        // in it may be running on a broker that did not answer.
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // groupState() refuses to call "nobody" idle because the incomplete listing cannot rule
        // out that it is running.
        const KafkaError state = failureOf(writer.groupState("nobody", 5000));
        QVERIFY(state.code() != 0);
        QVERIFY2(state.message().startsWith("checking whether \u2068nobody\u2069 is running"),
                 qPrintable(state.message()));

        cluster->commit("billing", "orders", {{0, 0}});
        // With `false`, the reset runs the same running check first and stops there, before any
        // commit.
        const KafkaError reset = failureOf(writer.resetOffsets("billing", "orders", {{0, 5}}, reason, false, 5000));
        QVERIFY(reset.code() != 0);
        QVERIFY(reset.message().startsWith("checking whether \u2068billing\u2069 is running"));
        // Nothing moved.
        const QList<GroupOffset> offsets =
            syncWait(reader->offsets(QStringLiteral("billing"), topicWithWatermarks("orders"), 5000));
        QCOMPARE(offsets[0].committed, std::optional<int64_t>(0));
    }

    void aResetWithTheClusterDownIsALostConnection()
    {
        cluster->commit("billing", "orders", {{0, 0}});
        {
            // A 1000 ms writer time-out bounds both the reset and the flush when the writer is
            // released.
            KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 1000);
            // This first produce lets the writer learn the cluster before the brokers go down.
            QCOMPARE(syncWait(writer.produce("orders", 0, std::nullopt, QByteArray("x"), {}, reason, 10000)), 1);
            cluster->setAllBrokersDown();
            // The reset cannot reach a coordinator, so it times out without sending its commit.
            const KafkaError error = failureOf(writer.resetOffsets("billing", "orders", {{0, 1}}, reason, true, 1000));
            QVERIFY2(error.isTimeout(), qPrintable(QString::number(error.code()) + " " + error.message()));
            QVERIFY2(error.message().startsWith("changing offsets for billing: "), qPrintable(error.message()));
            // Nothing went out: a refusal, not an unknown.
            QVERIFY(!error.isUncertain());
            cluster->setAllBrokersUp();
        }
        // Nothing was sent that could abort the process or move the group later.
        QTest::qWait(2000);
        const QList<GroupOffset> offsets =
            syncWait(reader->offsets(QStringLiteral("billing"), topicWithWatermarks("orders"), 5000));
        QCOMPARE(offsets[0].committed, std::optional<int64_t>(0));
    }

    void aWriterWithoutCallsReleasesQuietly()
    {
        // The writer is created and checked without any produce or reset, then released with
        // nothing queued.
        auto writer = std::make_unique<KafkaWriter>(cluster->broker(), std::nullopt, std::nullopt, 10000);
        // broker() hands back the connection settings it was built with, so its bootstrap equals
        // the cluster's.
        QCOMPARE(writer->broker().bootstrap, cluster->bootstrap());
        writer.reset();
    }
};

// Runs the tests with a QCoreApplication and no GUI. The .moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestKafkaWriter)
#include "tst_KafkaWriter.moc"
