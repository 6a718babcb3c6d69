// A broker that takes requests and never answers (a process stopped, a machine hung), among others
// that answer: what each request says of it. The mock cluster holds every answer of the hung
// broker back for a minute; the client's requests wait 2 s.

#include "support/MockKafkaCluster.h"
#include "support/SyncWait.h"

#include "TessaronCore/kafka/KafkaClient.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace tessaron;
using namespace tessaron::testing;
using Position = KafkaClient::StartPosition;

namespace {

constexpr int32_t waitMs = 2000;

QString shown(const KafkaError& error) { return QString::number(error.code()) + QLatin1Char(' ') + error.message(); }

} // namespace

class TestKafkaHung : public QObject {
    Q_OBJECT

    std::unique_ptr<MockKafkaCluster> cluster;
    QString hungAddress;

    void hang(int32_t broker, bool hung)
    {
        QCOMPARE(rd_kafka_mock_broker_set_rtt(cluster->raw(), broker, hung ? 60000 : 0), RD_KAFKA_RESP_ERR_NO_ERROR);
    }

private slots:
    void init()
    {
        // Partition p led by broker p + 1, two messages each; broker 3 coordinates the group.
        cluster = std::make_unique<MockKafkaCluster>(3);
        cluster->createTopic("t", 3, 3);
        for (int32_t p = 0; p < 3; ++p) {
            rd_kafka_mock_partition_set_leader(cluster->raw(), "t", p, p + 1);
            cluster->produceMany("t", p, 2);
        }
        cluster->commit("g", "t", {{0, 1}});
        rd_kafka_mock_coordinator_set(cluster->raw(), "group", "g", 3);
        hungAddress = cluster->bootstrap().split(',').at(2);
    }

    void cleanup()
    {
        hang(3, false);
        cluster.reset();
    }

    // A read of a partition whose leader hangs names that broker and what was seen of it; the rest
    // of the topic reads as ever, and nothing calls the connection lost.
    void aHungLeaderIsNamedWhileTheRestReads()
    {
        // Made while the cluster answers, then asked once it hangs, and made afresh after.
        for (bool fresh : {false, true}) {
            auto client = std::make_unique<KafkaClient>(cluster->broker(), std::nullopt, std::nullopt, waitMs);
            const Topic topic = syncWait(client->topics(5000)).constFirst();
            hang(3, true);
            if (fresh) {
                client = std::make_unique<KafkaClient>(cluster->broker(), std::nullopt, std::nullopt, waitMs);
                QCOMPARE(syncWait(client->topics(waitMs)).constFirst().name, QString("t"));
            }
            const KafkaError cut = failureOf(client->page("t", 2, Position::atTail(10), 10, waitMs));
            QVERIFY2(cut.code() == KafkaError::partlyUnanswered, qPrintable(shown(cut)));
            QCOMPARE(cut.message(),
                     "locating the tail of t/2: broker 3 at \u2068" + hungAddress
                         + "\u2069, the leader of \u2068t/2\u2069, did not answer within 2 s");
            QCOMPARE(syncWait(client->page("t", 0, Position::atTail(10), 10, waitMs)).messages.size(), 2);

            const QList<KafkaReading::PartitionPage> pages = syncWait(client->pages(
                "t", {{0, Position::atTail(10)}, {1, Position::atTail(10)}, {2, Position::atTail(10)}}, 10, waitMs));
            QCOMPARE(pages.size(), 3);
            QCOMPARE(pages[0].page->messages.size(), 2);
            QCOMPARE(pages[1].page->messages.size(), 2);
            QVERIFY(pages[2].failure);
            QVERIFY2(pages[2].failure->code() == KafkaError::partlyUnanswered, qPrintable(shown(*pages[2].failure)));
            QVERIFY2(pages[2].failure->message().contains("broker 3 at"), qPrintable(shown(*pages[2].failure)));
            hang(3, false);
            Q_UNUSED(topic)
        }
    }

    // The cluster hands a hung broker's partition to another while the client still takes the hung
    // one for its leader: the partition reads whole, nothing blames the new leader (never asked, it
    // answers at once), and the next reads take their usual time.
    void aPartitionMovedOffAHungBrokerReadsWhole()
    {
        KafkaClient client(cluster->broker(), std::nullopt, std::nullopt, waitMs);
        QCOMPARE(syncWait(client.page("t", 2, Position::atTail(10), 10, waitMs)).messages.size(), 2);
        hang(3, true);
        QCOMPARE(rd_kafka_mock_partition_set_leader(cluster->raw(), "t", 2, 1), RD_KAFKA_RESP_ERR_NO_ERROR);
        try {
            QCOMPARE(syncWait(client.page("t", 2, Position::atTail(10), 10, waitMs)).messages.size(), 2);
        } catch (const KafkaError& error) {
            QFAIL(qPrintable(shown(error)));
        }
        QElapsedTimer clock;
        clock.start();
        const QList<KafkaReading::PartitionPage> pages = syncWait(client.pages(
            "t", {{0, Position::atTail(10)}, {1, Position::atTail(10)}, {2, Position::atTail(10)}}, 10, waitMs));
        // Short of the time a request waits on the hung broker.
        QVERIFY2(clock.elapsed() < waitMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(pages.size(), 3);
        for (const KafkaReading::PartitionPage& page : pages) {
            QVERIFY2(page.page, qPrintable(page.failure ? shown(*page.failure) : QString()));
            QCOMPARE(page.page->messages.size(), 2);
        }
    }

    // A leader that answers lookups but holds back what it is asked to send: a read that gets nothing
    // ends with why, alone or beside other partitions, never in silence; the others read as ever.
    void aReadThatGetsNothingSaysWhy()
    {
        KafkaClient client(cluster->broker(), std::nullopt, std::nullopt, waitMs);
        syncWait(client.topics(5000));
        // Broker 1 leads t/0: its next fetches are answered long after a read of one second gives up.
        constexpr int16_t fetch = 1;
        constexpr int lateMs = 4000;
        const auto late = RD_KAFKA_RESP_ERR_NO_ERROR;
        QCOMPARE(rd_kafka_mock_broker_push_request_error_rtts(cluster->raw(), 1, fetch, 6, late, lateMs, late, lateMs,
                                                              late, lateMs, late, lateMs, late, lateMs, late, lateMs),
                 RD_KAFKA_RESP_ERR_NO_ERROR);
        const QString said = "reading t/0: nothing came within 1 s, though the cluster holds more of it";
        const KafkaError alone = failureOf(client.page("t", 0, Position::atBeginning(), 10, 1000));
        QVERIFY2(alone.code() == KafkaError::partlyUnanswered, qPrintable(shown(alone)));
        QCOMPARE(alone.message(), said);
        const QList<KafkaReading::PartitionPage> pages =
            syncWait(client.pages("t", {{0, Position::atBeginning()}, {1, Position::atBeginning()}}, 10, 1000));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].failure);
        QCOMPARE(pages[0].failure->message(), said);
        QCOMPARE(pages[1].page->messages.size(), 2);
    }

    // The group's requests meet its hung coordinator: not a lost connection, and not the library's
    // words.
    void aHungCoordinatorIsNoLostConnection()
    {
        KafkaClient client(cluster->broker(), std::nullopt, std::nullopt, waitMs);
        // Answered while the coordinator answers (the mock cluster's answer holds no partitions).
        syncWait(client.committed("g", 5000));
        hang(3, true);
        const KafkaError committed = failureOf(client.committed("g", waitMs));
        QVERIFY2(committed.code() == KafkaError::partlyUnanswered, qPrintable(shown(committed)));
        QVERIFY2(committed.message().startsWith("reading g's offsets: "), qPrintable(shown(committed)));
        QVERIFY2(!committed.message().contains("Local:"), qPrintable(shown(committed)));
    }

    // A coordinator that fails the group's request (its node just gone, or the group on its way
    // elsewhere) is asked again while the request's time lasts; what remains is said in the
    // program's words, and a coordinator alone failing is no lost connection.
    void aFailingCoordinatorIsAskedAgainThenToldPlainly()
    {
        KafkaClient client(cluster->broker(), std::nullopt, std::nullopt, waitMs);
        syncWait(client.committed("g", 5000));
        for (const rd_kafka_resp_err_t failed : {RD_KAFKA_RESP_ERR__TRANSPORT, RD_KAFKA_RESP_ERR_NOT_COORDINATOR,
                                                 RD_KAFKA_RESP_ERR_COORDINATOR_LOAD_IN_PROGRESS}) {
            cluster->pushRequestErrors(9 /* OffsetFetch */, {failed, failed});
            syncWait(client.committed("g", 5000));
        }
        struct Case {
            rd_kafka_resp_err_t failed;
            int32_t code;
            QString said;
        };
        const QList<Case> cases{
            {RD_KAFKA_RESP_ERR__TRANSPORT, KafkaError::partlyUnanswered,
             "a broker did not answer within 1 s, while the rest of the cluster answers"},
            {RD_KAFKA_RESP_ERR_NOT_COORDINATOR, RD_KAFKA_RESP_ERR_NOT_COORDINATOR,
             "the cluster was still moving it to another coordinator"},
            {RD_KAFKA_RESP_ERR_COORDINATOR_NOT_AVAILABLE, RD_KAFKA_RESP_ERR_COORDINATOR_NOT_AVAILABLE,
             "the cluster was still moving it to another coordinator"},
            {RD_KAFKA_RESP_ERR_COORDINATOR_LOAD_IN_PROGRESS, RD_KAFKA_RESP_ERR_COORDINATOR_LOAD_IN_PROGRESS,
             "its coordinator was still loading it"},
        };
        for (const Case& c : cases) {
            // More failures than a short request's time can ask again.
            cluster->pushRequestErrors(
                9, {c.failed, c.failed, c.failed, c.failed, c.failed, c.failed, c.failed, c.failed});
            const KafkaError error = failureOf(client.committed("g", 600));
            QVERIFY2(error.code() == c.code, qPrintable(shown(error)));
            QCOMPARE(error.message(), "reading g's offsets: " + c.said);
            // What the request left over fails the next one: let it pass.
            rd_kafka_mock_clear_request_errors(cluster->raw(), 9);
        }
    }

    // The group moved to another coordinator while the old one stays up (a node restarted, the
    // group's partition led elsewhere): the library keeps asking the broker it found first, which
    // answers "not the coordinator" for as long as it is asked. The group reads at once from the
    // coordinator the cluster names now, and so do the requests after it.
    void aGroupMovedToAnotherCoordinatorIsFoundThere()
    {
        KafkaClient client(cluster->broker(), std::nullopt, std::nullopt, waitMs);
        syncWait(client.committed("g", 5000));
        rd_kafka_mock_coordinator_set(cluster->raw(), "group", "g", 1);
        // The old coordinator says so to every request it gets (the mock cluster answers a group's
        // offsets from any broker).
        for (int i = 0; i < 100; ++i)
            rd_kafka_mock_broker_push_request_error_rtts(cluster->raw(), 3, 9 /* OffsetFetch */, 1,
                                                         RD_KAFKA_RESP_ERR_NOT_COORDINATOR, 0);
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer clock;
            clock.start();
            const KafkaError error = failureOf(client.committed("g", 5000));
            QVERIFY2(error.code() == 0, qPrintable(shown(error)));
            QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        }
    }

    // What the cluster answers for a partition or topic that is not there is what is said.
    void aPartitionTheClusterLacksIsSaidToBeGone()
    {
        KafkaClient client(cluster->broker(), std::nullopt, std::nullopt, waitMs);
        syncWait(client.topics(5000));
        // A name the library refuses outright (longer than any topic may be) fails the read plainly.
        const KafkaError refused =
            failureOf(client.page(QString(600, QLatin1Char('x')), 0, Position::atTail(10), 10, waitMs));
        QVERIFY2(refused.code() != 0, qPrintable(shown(refused)));
        const KafkaError partition = failureOf(client.page("t", 7, Position::atTail(10), 10, waitMs));
        QVERIFY2(!partition.isTimeout(), qPrintable(shown(partition)));
        QCOMPARE(partition.message(), QString("locating the tail of t/7: the cluster no longer has \u2068t/7\u2069"));
        const KafkaError topic = failureOf(client.page("gone", 0, Position::atTail(10), 10, waitMs));
        QVERIFY2(!topic.isTimeout(), qPrintable(shown(topic)));
        QCOMPARE(topic.message(), QString("locating the tail of gone/0: the cluster no longer has \u2068gone\u2069"));
    }
};

QTEST_GUILESS_MAIN(TestKafkaHung)
#include "tst_KafkaHung.moc"
