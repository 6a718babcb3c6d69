// The listing of a session against a cluster of three nodes, the coordinator of a group killed
// (SIGKILL) while the groups are listed. Skipped unless the services started the cluster
// (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "TessaronCore/kafka/KafkaClient.h"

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
        GroupListing answer = co_await m_client->groups(ms);
        lastAnswer = answer;
        co_return answer;
    }
    std::optional<GroupListing> lastAnswer;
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
        QStringList groups;
        for (int i = 0; i < 8; ++i) {
            groups << LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-group-"));
            cluster->kafka().commitAsSimple(groups.last(), topic, {{0, 1}});
        }

        SessionFacts facts;
        SessionListing listing(QUuid::createUuid(), facts);
        auto client = std::make_shared<KafkaClient>(cluster->broker(), std::nullopt, std::nullopt, 10000);
        auto reading = std::make_shared<BeforeGroups>(client);
        const SessionConnection connection = SessionConnection::ofKafka(reading);
        syncWait(listing.load(connection));
        for (const QString& group : std::as_const(groups))
            QVERIFY(lists(listing, group));
        QVERIFY(!listing.groupsUnseen());

        // The coordinators are asked at the last moment: leaders still move back to a node that was
        // restarted a while ago.
        int doomed = -1;
        QString orphaned;
        QStringList elsewhere;
        reading->step = [&] {
            QMap<int, QStringList> byCoordinator;
            for (const QString& group : std::as_const(groups))
                byCoordinator[cluster->coordinator(group)] << group;
            byCoordinator.remove(-1);
            if (byCoordinator.size() < 2)
                return;
            doomed = byCoordinator.firstKey();
            orphaned = byCoordinator.first().first();
            for (auto it = std::next(byCoordinator.cbegin()); it != byCoordinator.cend(); ++it)
                elsewhere << it.value();
            cluster->kill(doomed);
        };
        syncWait(listing.load(connection));
        QVERIFY2(doomed > 0, "the groups' coordinators are not on two nodes");
        // The client's answer: the groups of the nodes that answered, and the failure of the one killed.
        QVERIFY(reading->lastAnswer);
        const bool orphanListed = std::any_of(reading->lastAnswer->groups.cbegin(), reading->lastAnswer->groups.cend(),
                                              [&](const ConsumerGroup& g) { return g.id == orphaned; });
        // A node that answered for the group coordinated it by then: the listing is whole, and true.
        if (!reading->lastAnswer->isPartial() && orphanListed) {
            cluster->restart(doomed);
            QSKIP("the group's coordinator moved off the killed node before the groups were listed");
        }
        QVERIFY(reading->lastAnswer->isPartial());
        QVERIFY(!orphanListed);
        for (const QString& group : std::as_const(elsewhere))
            QVERIFY(lists(listing, group));
        QVERIFY(lists(listing, orphaned));
        QVERIFY(listing.groupsUnseen());
        QVERIFY2(!facts.lostConnection(), qPrintable(facts.lostConnection().value_or(QString())));
        QVERIFY(std::any_of(facts.unobservable().cbegin(), facts.unobservable().cend(), [](const Unobservable& fact) {
            return fact.subject == QStringLiteral("Consumer groups") && fact.reason.contains("didn't answer");
        }));

        if (doomed > 0)
            cluster->restart(doomed);
    }
};

QTEST_GUILESS_MAIN(TestSessionClusterGroupsLive)
#include "tst_SessionClusterGroupsLive.moc"
