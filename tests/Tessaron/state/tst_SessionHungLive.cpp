// A session open on a cluster of three nodes while one of them hangs (SIGSTOP: it keeps its
// connections and takes requests, and answers none), with the window's usual traffic asked at once:
// the counts of every topic (one of 80 partitions), the read of the selected topic, the group screen
// and the lag strip. Each kind of node is hung in turn: the leader of the read partition, a follower,
// and the node the session first connected to. Every sentence said meanwhile names the hung node
// only, and once the cluster has moved its leaderships away, every read and count is whole again
// within its usual time: at about 15, 30 and 60 s. Skipped unless the services started the cluster
// (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/state/BrokerSession.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

constexpr int readCount = 30; // messages of the read topic's one partition
constexpr int sixPerPartition = 10;
constexpr int bigPartitions = 80;

std::optional<Topic> find(const BrokerSession& session, const QString& name)
{
    for (const Topic& topic : session.topics()) {
        if (topic.name == name)
            return topic;
    }
    return std::nullopt;
}

// Everything the session says of what it could not do.
QStringList sentencesOf(const BrokerSession& session)
{
    QStringList said;
    for (const Unobservable& fact : session.unobservable())
        said << fact.subject + QStringLiteral(": ") + fact.reason;
    if (session.lostConnection())
        said << QStringLiteral("LOST: ") + *session.lostConnection();
    for (const Topic& topic : session.topics())
        for (const Partition& partition : topic.partitions)
            if (partition.error)
                said << QStringLiteral("%1/%2: %3").arg(topic.name).arg(partition.id).arg(partition.error->text());
    return said;
}

// A read that ended with nothing, short of its end, with nothing said of why.
bool endedInSilence(const BrokerSession& session)
{
    return session.messages().isEmpty() && !session.reachedEnd() && !session.lostConnection()
        && session.unobservable().isEmpty();
}

} // namespace

class TestSessionHungLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveCluster> cluster;
    QString one; // one partition, replicas 1, 2, 3: led by node 1
    QString six;
    QString big;
    QString group;

    // The sentences judged against the hung node: any broker or address named is that node's.
    QStringList wrongNames(const QStringList& said, int hung) const
    {
        QStringList wrong;
        static const QRegularExpression broker(QStringLiteral("broker (\\d+)"));
        static const QRegularExpression address(QStringLiteral("127\\.0\\.0\\.1:\\d+"));
        for (const QString& sentence : said) {
            for (auto it = broker.globalMatch(sentence); it.hasNext();)
                if (it.next().captured(1).toInt() != hung)
                    wrong << sentence;
            for (auto it = address.globalMatch(sentence); it.hasNext();)
                if (it.next().captured(0).toUtf8() != cluster->address(hung))
                    wrong << sentence;
            if (sentence.startsWith(QStringLiteral("LOST: ")))
                wrong << sentence;
        }
        wrong.removeDuplicates();
        return wrong;
    }

private slots:
    void initTestCase()
    {
        if (!(cluster = LiveCluster::fromEnvironment()))
            QSKIP("TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP is not set: this needs the services' cluster of three nodes "
                  "(TESSARON_KAFKA_CLUSTER=1)");
        one = LiveKafka::uniqueName(QStringLiteral("tessaron-hung-one-"));
        six = LiveKafka::uniqueName(QStringLiteral("tessaron-hung-c6-"));
        big = LiveKafka::uniqueName(QStringLiteral("tessaron-hung-big-"));
        group = QStringLiteral("tessaron-hung-group-") + one.right(8);
        // Partition p is placed on p % 3 + 1 first: the read partition on 1, 2, 3 in that order.
        cluster->createTopic(one, 1, LiveCluster::seeds(1, readCount));
        cluster->createTopic(six, 6, LiveCluster::seeds(6, sixPerPartition));
        cluster->createTopic(big, bigPartitions, LiveCluster::seeds(bigPartitions, 1));
        cluster->kafka().commitAsSimple(group, one, {{0, 10}});
        cluster->kafka().commitAsSimple(group, six, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
    }

    void cleanupTestCase() { cluster.reset(); }

    void aHungNodeIsNamedAloneAndTheOthersServe_data()
    {
        QTest::addColumn<int>("hung");
        QTest::addColumn<bool>("bootstrapOnly");
        QTest::newRow("the read partition's leader") << 1 << false;
        QTest::newRow("a follower") << 2 << false;
        QTest::newRow("the node first connected to") << 3 << true;
    }

    void aHungNodeIsNamedAloneAndTheOthersServe()
    {
        QFETCH(int, hung);
        QFETCH(bool, bootstrapOnly);
        // Every partition on its first replica: node 1 leads the read partition, each node a third
        // of the others.
        for (const QString& topic : {one, six, big})
            cluster->electPreferredLeaders(topic);
        QCOMPARE(cluster->leader(one, 0), 1);

        Broker broker = cluster->broker();
        if (bootstrapOnly)
            broker.bootstrap = QString::fromUtf8(cluster->address(hung));
        BrokerSession session(broker, std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(session.isConnected(), qPrintable(session.connectionError().value_or(QString())));
        QTRY_VERIFY_WITH_TIMEOUT(!session.isLoadingTopics(), 30000);
        // The group screen, then the read topic with its lag strip, as the window opens them.
        session.setSelectedGroup(group);
        syncWait(session.loadGroupDetail());
        session.setSelectedTopic(one);
        syncWait(session.readLatest());
        QCOMPARE(session.messages().size(), readCount);

        // Every sentence published while the node hangs.
        QStringList said;
        auto collect = [&] { said << sentencesOf(session); };
        connect(&session, &BrokerSession::unobservableChanged, this, collect);
        connect(&session, &BrokerSession::lostConnectionChanged, this, collect);
        connect(&session, &BrokerSession::topicsChanged, this, collect);

        // The window's traffic, all asked at once; the read's outcome is judged when it ends.
        struct Round {
            qint64 readMs = -1;
            qint64 allMs = -1;
            bool readSilent = false;
        };
        auto round = [&](bool withGroupScreen) {
            Round result;
            QElapsedTimer clock;
            clock.start();
            std::vector<QCoro::Task<>> asked;
            if (withGroupScreen) {
                session.setSelectedGroup(group);
                asked.push_back(session.loadGroupDetail());
                session.setSelectedTopic(one);
            }
            // Asked at once, so the selection's own read is not.
            auto read = session.readLatest();
            asked.push_back(session.refreshTopics());
            auto lag = session.groupOffsets(group);
            syncWait(std::move(read));
            result.readMs = clock.elapsed();
            result.readSilent = endedInSilence(session);
            for (QCoro::Task<>& task : asked)
                syncWait(std::move(task));
            syncWait(std::move(lag));
            result.allMs = clock.elapsed();
            collect();
            return result;
        };

        QElapsedTimer sinceHung;
        std::optional<Hung> stopped;
        {
            // The read asked again, the node stopped 400 ms later, the lag strip asked meanwhile.
            auto read = session.readLatest();
            auto lag = session.groupOffsets(group);
            QTest::qWait(400);
            stopped.emplace(cluster->pid(hung));
            sinceHung.start();
            syncWait(std::move(read));
            QVERIFY2(!endedInSilence(session), "a read ended with nothing and nothing said");
            syncWait(std::move(lag));
            const Round first = round(true);
            qInfo("node %d hung: first round %lld ms (read %lld ms)", hung, first.allMs, first.readMs);
            QVERIFY2(!first.readSilent, "a read ended with nothing and nothing said");
        }
        QStringList wrong = wrongNames(said, hung);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));

        // The cluster fences the node and hands its partitions to the others.
        cluster->awaitFenced(hung);
        for (const QString& topic : {one, six, big})
            cluster->awaitLeaders(topic);
        qInfo("node %d fenced and its partitions led elsewhere %lld ms after it hung", hung, sinceHung.elapsed());

        for (const int at : {15, 30, 60}) {
            const qint64 wait = at * 1000 - sinceHung.elapsed();
            if (wait > 0)
                QTest::qWait(int(wait));
            const Round now = round(at == 15);
            const QString state = QStringLiteral("at %1 s: read %2 of %3, %4")
                                      .arg(at)
                                      .arg(session.messages().size())
                                      .arg(readCount)
                                      .arg(sentencesOf(session).join(QStringLiteral(" | ")));
            qInfo("node %d hung, %d s: round %lld ms (read %lld ms)", hung, at, now.allMs, now.readMs);
            QVERIFY2(!now.readSilent, qPrintable(state));
            QVERIFY2(session.messages().size() == readCount && session.reachedEnd(), qPrintable(state));
            QVERIFY2(session.unreadPartitions().isEmpty(), qPrintable(state));
            QVERIFY2(!session.lostConnection(), qPrintable(state));
            for (const auto& [name, truth] :
                 {std::pair{one, readCount}, std::pair{six, 6 * sixPerPartition}, std::pair{big, bigPartitions}}) {
                const std::optional<Topic> topic = find(session, name);
                QVERIFY2(topic && topic->figures() == Topic::Figures::exact, qPrintable(name + ": " + state));
                QCOMPARE(topic->retained(), truth);
            }
            // Within the time a healthy cluster's answers take on a busy machine, far short of the
            // time-outs stacked behind one another that a hung node's requests cost.
            QVERIFY2(now.readMs < 8000, qPrintable(state));
            QVERIFY2(now.allMs < 15000, qPrintable(state));
        }
        said.removeDuplicates();
        for (const QString& sentence : std::as_const(said))
            qInfo("said: %s", qPrintable(sentence));
        wrong = wrongNames(said, hung);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));

        stopped.reset();
        for (const QString& topic : {one, six, big})
            cluster->awaitLeaders(topic, true, 120000);
    }
};

QTEST_GUILESS_MAIN(TestSessionHungLive)
#include "tst_SessionHungLive.moc"
