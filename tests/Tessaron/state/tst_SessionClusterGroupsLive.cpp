// The listing of a session against a cluster of three nodes, the coordinator of a group killed
// (SIGKILL) while the groups are listed. Skipped unless the services started the cluster
// (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "TessaronCore/kafka/KafkaClient.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

// The real client, with a step taken just before the groups are asked for: the topics and their
// counts are read whole, and only the group listing meets what the step did.
class BeforeGroups : public KafkaReading {
public:
    BeforeGroups(std::shared_ptr<KafkaClient> client)
        : m_client(std::move(client))
    { }

    std::function<void()> step;
    // The listing's own time-out instead of the session's, when set.
    int32_t listingMs = 0;

    const Broker& broker() const override { return m_client->broker(); }
    QCoro::Task<QList<Topic>> topics(int32_t ms) override { return m_client->topics(ms); }
    QCoro::Task<Topic> watermarks(Topic topic, int32_t ms) override { return m_client->watermarks(topic, ms); }
    QCoro::Task<QList<MarkedTopic>> watermarksOf(QList<Topic> topics, int32_t ms) override
    {
        return m_client->watermarksOf(topics, ms);
    }
    QCoro::Task<GroupListing> groups(int32_t ms) override
    {
        if (step)
            std::exchange(step, nullptr)();
        QElapsedTimer clock;
        clock.start();
        GroupListing answer = co_await m_client->groups(listingMs > 0 ? listingMs : ms);
        lastAnswer = answer;
        lastTookMs = clock.elapsed();
        co_return answer;
    }
    std::optional<GroupListing> lastAnswer;
    qint64 lastTookMs = 0;
    QCoro::Task<GroupDescription> describe(QString group, int32_t ms) override { return m_client->describe(group, ms); }
    QCoro::Task<std::optional<QStringList>> clusterOperations(int32_t ms) override
    {
        return m_client->clusterOperations(ms);
    }
    QCoro::Task<Commits> committed(QString group, int32_t ms) override { return m_client->committed(group, ms); }
    QCoro::Task<QList<GroupOffset>> offsets(QString group, Topic topic, int32_t ms) override
    {
        return m_client->offsets(group, topic, ms);
    }
    QCoro::Task<QMap<int32_t, int64_t>> offsets(QDateTime moment, Topic topic, int32_t ms) override
    {
        return m_client->offsets(moment, topic, ms);
    }
    QCoro::Task<Page> page(QString topic, int32_t partition, StartPosition from, qsizetype limit, int32_t ms) override
    {
        return m_client->page(topic, partition, from, limit, ms);
    }

private:
    std::shared_ptr<KafkaClient> m_client;
};

bool lists(const SessionListing& listing, const QString& group)
{
    return std::any_of(listing.groups().cbegin(), listing.groups().cend(),
                       [&](const ConsumerGroup& g) { return g.id == group; });
}

} // namespace

class TestSessionClusterGroupsLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveCluster> cluster;

private slots:
    void initTestCase()
    {
        cluster = LiveCluster::fromEnvironment();
        if (!cluster)
            QSKIP("TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP is not set: these tests need the services' cluster of three "
                  "nodes (TESSARON_KAFKA_CLUSTER=1)");
    }

    void cleanupTestCase() { cluster.reset(); }

    // The node that coordinates one group is killed while the groups are listed: the others still
    // answer, the listing is said partial (never whole, never a lost cluster), and the group listed
    // before stays listed.
    void aCoordinatorKilledDuringTheListingLeavesItPartialAndKeepsItsGroups()
    {
        const QString topic = LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-groups-"));
        cluster->createTopic(topic, 1, {{0, "a"}, {0, "b"}});
        // Now and then the nodes left answer for the killed node's groups at once, as if they had
        // taken them over already: that listing is whole and true, says nothing of a node that did
        // not answer, and the case is set up again.
        constexpr int attempts = 5;
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            bool established = false;
            listWithTheCoordinatorKilled(topic, established);
            if (QTest::currentTestFailed() || established)
                return;
            qInfo("attempt %d: the nodes left listed the killed node's groups at once", attempt);
        }
        QFAIL("the nodes left listed the killed node's groups at once in every attempt");
    }

private:
    void listWithTheCoordinatorKilled(const QString& topic, bool& established)
    {
        constexpr int doomed = 1;
        // Earlier kills may have left every coordinator on one node: each node coordinates again, and
        // each group goes where it is wanted, two on the node to be killed and two on each other.
        cluster->electPreferredLeaders(QLatin1String(LiveCluster::offsetsTopic));
        QMap<int, QStringList> byCoordinator;
        for (int node = 1; node <= LiveCluster::nodeCount; ++node)
            for (int i = 0; i < 2; ++i)
                byCoordinator[node] << cluster->groupCoordinatedBy(node, QStringLiteral("tessaron-cluster-group-"));
        QStringList groups;
        for (const QStringList& some : std::as_const(byCoordinator))
            groups << some;
        for (const QString& group : std::as_const(groups))
            cluster->kafka().commitAsSimple(group, topic, {{0, 1}});
        for (auto it = byCoordinator.cbegin(); it != byCoordinator.cend(); ++it)
            for (const QString& group : it.value()) {
                cluster->awaitCoordinator(group, it.key());
                // The node that led its partition before the election may still list it for a while.
                cluster->awaitListedOnlyBy(group, it.key());
            }
        const QStringList orphaned = byCoordinator.take(doomed);
        QStringList elsewhere;
        for (const QStringList& some : std::as_const(byCoordinator))
            elsewhere << some;

        SessionFacts facts;
        SessionListing listing(QUuid::createUuid(), facts);
        auto client = std::make_shared<KafkaClient>(cluster->broker(), std::nullopt, std::nullopt, 10000);
        auto reading = std::make_shared<BeforeGroups>(client);
        const SessionConnection connection = SessionConnection::ofKafka(reading);
        syncWait(listing.load(connection));
        for (const QString& group : std::as_const(groups))
            QVERIFY(lists(listing, group));
        QVERIFY(!listing.groupsUnseen());

        // Killed just before the groups are asked for, once the cluster still names it and it still
        // coordinates its groups. The cluster fences it no sooner than five seconds later (a
        // heartbeat a second, six without one): a listing that waits out the dead node for three
        // seconds at most has ended by then.
        bool killed = false;
        reading->listingMs = 3000;
        reading->step = [&] {
            if (!cluster->inCluster(doomed))
                return;
            for (const QString& group : orphaned)
                if (cluster->coordinator(group) != doomed || cluster->listedBy(group) != QList<int>{doomed})
                    return;
            cluster->kill(doomed);
            killed = true;
        };
        syncWait(listing.load(connection));
        if (!killed)
            return;
        QVERIFY(!cluster->isUp(doomed));
        // The client's answer: the groups of the nodes that answered, and the failure of the one killed.
        QVERIFY(reading->lastAnswer);
        QStringList orphansListed;
        for (const ConsumerGroup& g : reading->lastAnswer->groups)
            if (orphaned.contains(g.id))
                orphansListed << g.id;
        // Whole and true: the node was gone from the cluster already, and another took its groups.
        if (!reading->lastAnswer->isPartial() && orphansListed.size() == orphaned.size()) {
            cluster->restart(doomed);
            return;
        }
        established = true;
        QVERIFY2(reading->lastAnswer->isPartial(),
                 qPrintable(QStringLiteral("answered %1 ms after the kill; of its groups %2 listed")
                                .arg(reading->lastTookMs)
                                .arg(orphansListed.join(','))));
        QVERIFY2(orphansListed.isEmpty(), qPrintable(orphansListed.join(',')));
        for (const QString& group : std::as_const(elsewhere))
            QVERIFY(lists(listing, group));
        for (const QString& group : orphaned)
            QVERIFY(lists(listing, group));
        QVERIFY(listing.groupsUnseen());
        QVERIFY2(!facts.lostConnection(), qPrintable(facts.lostConnection().value_or(QString())));
        QVERIFY(std::any_of(facts.unobservable().cbegin(), facts.unobservable().cend(), [](const Unobservable& fact) {
            return fact.subject == QStringLiteral("Consumer groups") && fact.reason.contains("didn't answer");
        }));

        cluster->restart(doomed);
    }
};

QTEST_GUILESS_MAIN(TestSessionClusterGroupsLive)
#include "tst_SessionClusterGroupsLive.moc"
