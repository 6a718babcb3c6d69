// A session open on a cluster of three nodes while one of them is killed (SIGKILL): what that node
// held is told by its id and address, what the two others serve stays, and nothing says the
// connection is lost. A move whose coordinator is killed under it is never refused when it may
// have moved. Skipped unless the services started the cluster (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/state/BrokerSession.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

// The node that holds the single-replica topic, and is killed first.
constexpr int doomed = 3;
constexpr int perPartition = 4;

QString factsOf(const BrokerSession& session)
{
    QString all;
    for (const Unobservable& fact : session.unobservable())
        all += fact.subject + QStringLiteral(": ") + fact.reason + QStringLiteral(" | ");
    return all;
}

} // namespace

class TestSessionClusterLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveCluster> cluster;
    QString replicated;
    QString single;
    QString group;

private slots:
    void initTestCase()
    {
        cluster = LiveCluster::fromEnvironment();
        if (!cluster)
            QSKIP("TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP is not set: these tests need the services' cluster of three "
                  "nodes (TESSARON_KAFKA_CLUSTER=1)");
        replicated = LiveKafka::uniqueName(QStringLiteral("tessaron-session-r3-"));
        single = LiveKafka::uniqueName(QStringLiteral("tessaron-session-r1-"));
        group = QStringLiteral("tessaron-session-group-") + replicated.right(8);
        cluster->createTopic(replicated, 3, LiveCluster::seeds(3, perPartition));
        cluster->createTopicOn(doomed, single, 1, LiveCluster::seeds(1, perPartition));
        cluster->kafka().commitAsSimple(group, replicated, {{0, 1}, {1, 1}, {2, 1}});
    }

    void cleanupTestCase() { cluster.reset(); }

    void aNodeKilledUnderAnOpenSessionCostsOnlyWhatItHeld()
    {
        BrokerSession session(cluster->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(session.isConnected(), qPrintable(session.connectionError().value_or(QString())));

        cluster->kill(doomed);
        // Its partition is named with the node that held it; the session stays.
        session.setSelectedTopic(single);
        syncWait(session.readLatest());
        QVERIFY2(!session.lostConnection(), qPrintable(session.lostConnection().value_or(QString())));
        const QString facts = factsOf(session);
        QVERIFY2(facts.contains(QStringLiteral("broker %1").arg(doomed)), qPrintable(facts));
        QVERIFY2(facts.contains(QString::fromUtf8(cluster->address(doomed))), qPrintable(facts));
        QVERIFY2(!facts.contains(QStringLiteral("Local:")), qPrintable(facts));
        QVERIFY(!session.reachedEnd());

        // What the two others serve reads whole once its leaders moved; a refresh and the group
        // screen lose no connection either.
        cluster->awaitLeaders(replicated);
        session.setSelectedTopic(replicated);
        // The client learns where a leader went on its next requests: read again meanwhile.
        const QDeadlineTimer deadline(30000);
        do {
            syncWait(session.readLatest());
            QVERIFY2(!session.lostConnection(), qPrintable(session.lostConnection().value_or(QString())));
        } while (session.messages().size() < 3 * perPartition && !deadline.hasExpired());
        QVERIFY2(session.messages().size() == 3 * perPartition, qPrintable(factsOf(session)));
        syncWait(session.refreshTopics());
        QVERIFY2(session.isConnected(), qPrintable(session.lostConnection().value_or(factsOf(session))));
        session.setSelectedGroup(group);
        syncWait(session.loadGroupDetail());
        QVERIFY2(!session.lostConnection(), qPrintable(session.lostConnection().value_or(QString())));

        cluster->restart(doomed);
        cluster->awaitLeaders(single);
    }

    void aMoveWithItsCoordinatorKilledIsNeverAFalseRefusal()
    {
        // The node killed before has caught up and coordinates again: killing the coordinator now
        // leaves two replicas of its commits in sync, and no leadership handed back later moves it.
        cluster->electPreferredLeaders(QLatin1String(LiveCluster::offsetsTopic));
        BrokerSession session(cluster->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY(session.isConnected());
        session.setSelectedGroup(group);
        syncWait(session.loadGroupDetail());
        QVERIFY(session.groupDetail() && session.groupDetail()->coordinator);
        int coordinator = 0;
        for (int node = 1; node <= LiveCluster::nodeCount; ++node)
            if (QString::fromUtf8(cluster->address(node)) == *session.groupDetail()->coordinator)
                coordinator = node;
        QVERIFY2(coordinator > 0, qPrintable(*session.groupDetail()->coordinator));
        const std::optional<Topic> topic = session.currentTopic() ? session.currentTopic() : [&] {
            for (const Topic& t : session.topics())
                if (t.name == replicated)
                    return std::optional<Topic>(t);
            return std::optional<Topic>();
        }();
        QVERIFY(topic);

        // The coordinator dies while the move is under way: before, during or after the change.
        QTimer::singleShot(150, [&] { cluster->kill(coordinator); });
        const AppOutcome outcome =
            syncWait(session.resetOffsets(group, topic, 0, QStringLiteral("replaying after the outage")));
        qInfo("the move: %d %s", int(outcome.which()), qPrintable(outcome.sentence()));
        try {
            cluster->restart(coordinator);
        } catch (const std::runtime_error& slow) {
            // Two nodes of three still hold every commit; the cluster's keeper starts the third later.
            qWarning("%s", slow.what());
        }
        cluster->awaitLeaders(replicated);
        // A coordinator that comes back under load may take its time to load the group's commits.
        QMap<int32_t, int64_t> committed;
        for (QDeadlineTimer patience(180000);;) {
            try {
                committed = cluster->kafka().committed(group, replicated, 3);
                break;
            } catch (const std::runtime_error& unsettled) {
                if (patience.hasExpired())
                    QFAIL(unsettled.what());
                QTest::qWait(1000);
            }
        }
        QStringList held;
        for (auto it = committed.cbegin(); it != committed.cend(); ++it)
            held << QStringLiteral("p%1=%2").arg(it.key()).arg(it.value());
        const QString said = outcome.sentence() + QStringLiteral(" | committed: ") + held.join(' ');
        const bool moved = committed == QMap<int32_t, int64_t>{{0, 0}, {1, 0}, {2, 0}};
        const bool unmoved = committed == QMap<int32_t, int64_t>{{0, 1}, {1, 1}, {2, 1}};
        // The oracle is the broker's own record: a refusal moved nothing, a success moved it all.
        if (outcome.which() == AppOutcome::refused)
            QVERIFY2(unmoved, qPrintable(said));
        if (outcome.which() == AppOutcome::done)
            QVERIFY2(moved, qPrintable(said));
        QVERIFY2(moved || unmoved, qPrintable(said));
        QVERIFY2(!outcome.sentence().contains(QStringLiteral("Local:")), qPrintable(outcome.sentence()));
    }
};

QTEST_GUILESS_MAIN(TestSessionClusterLive)
#include "tst_SessionClusterLive.moc"
