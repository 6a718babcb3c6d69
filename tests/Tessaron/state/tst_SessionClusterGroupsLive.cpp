// The listing of a session against a cluster of three nodes whose node that coordinates some groups
// stops answering (SIGSTOP) or dies (SIGKILL) just as the groups are listed. Skipped unless the
// services started the cluster (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "TessaronCore/kafka/KafkaClient.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

// The real client, with a step taken just before the groups are asked for and another once they
// answered: the topics and their counts are read whole, and only the group listing meets what the
// first step did.
class BeforeGroups : public KafkaReading {
public:
    BeforeGroups(std::shared_ptr<KafkaClient> client)
        : m_client(std::move(client))
    { }

    std::function<void()> step;
    std::function<void()> after;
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
        // This call's outcome only: an earlier whole answer must not stand for a listing that failed.
        lastAnswer.reset();
        lastFailure.reset();
        QElapsedTimer clock;
        clock.start();
        try {
            lastAnswer = co_await m_client->groups(listingMs > 0 ? listingMs : ms);
        } catch (const KafkaError& error) {
            lastFailure = error;
        }
        lastTookMs = clock.elapsed();
        if (after)
            std::exchange(after, nullptr)();
        if (lastFailure)
            throw *lastFailure;
        // A copy: the task's promise moves from an lvalue it is handed.
        co_return GroupListing(*lastAnswer);
    }
    std::optional<GroupListing> lastAnswer;
    std::optional<KafkaError> lastFailure;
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

    // The node that coordinates two groups stops answering while the groups are listed: the others
    // still answer, the listing is said partial (never whole, never a lost cluster), and the groups
    // listed before stay listed.
    void aCoordinatorThatHangsDuringTheListingLeavesItPartialAndKeepsItsGroups()
    {
        listWithTheCoordinatorFailing(Failure::hangs);
    }

    // The same with the node killed: its connections are refused at once rather than left silent.
    void aCoordinatorKilledDuringTheListingLeavesItPartialAndKeepsItsGroups()
    {
        listWithTheCoordinatorFailing(Failure::dies);
    }

private:
    enum class Failure { hangs, dies };

    void listWithTheCoordinatorFailing(Failure failure)
    {
        constexpr int doomed = 1;
        // A node stopped before may have been fenced meanwhile: it registers again once resumed.
        QTRY_VERIFY_WITH_TIMEOUT(cluster->inCluster(doomed), 60000);
        const QString topic = LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-groups-"));
        cluster->createTopic(topic, 1, {{0, "a"}, {0, "b"}});
        // Earlier failures may have left every coordinator on one node: each node coordinates again,
        // and each group goes where it is wanted, two on the node that fails and two on each other.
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

        // The node still coordinates its groups, alone, when it fails.
        QVERIFY(cluster->inCluster(doomed));
        for (const QString& group : orphaned) {
            QCOMPARE(cluster->coordinator(group), doomed);
            QCOMPARE(cluster->listedBy(group), QList<int>{doomed});
        }
        // It fails just before the groups are asked for. The cluster fences it no sooner than five
        // seconds later (a heartbeat a second, six without one) and only then hands its groups to
        // another node: the nodes left answer for their own groups long before that, and the listing
        // waits out the failed node for three seconds at most.
        std::optional<Hung> hung;
        qint64 stoppedPid = -1;
        qint64 failedBeforeListingMs = -1;
        reading->listingMs = 3000;
        reading->step = [&] {
            QElapsedTimer clock;
            clock.start();
            if (failure == Failure::hangs)
                hung.emplace(stoppedPid = cluster->pid(doomed));
            else
                cluster->kill(doomed);
            failedBeforeListingMs = clock.elapsed();
        };
        // Resumed at once: the session's other questions then find the node answering again.
        reading->after = [&] { hung.reset(); };
        syncWait(listing.load(connection));
        // Asked at once, far within the time the cluster leaves it before fencing it.
        QVERIFY(failedBeforeListingMs >= 0);
        QVERIFY2(failedBeforeListingMs < 2000, qPrintable(QString::number(failedBeforeListingMs)));
        if (failure == Failure::dies)
            QVERIFY(!cluster->isUp(doomed));
        else
            QVERIFY2(stoppedPid > 0, qPrintable(QString::number(stoppedPid)));

        // The client's answer: the groups of the nodes that answered, and the failure of the one
        // that did not.
        QVERIFY2(reading->lastAnswer, qPrintable(reading->lastFailure.value_or(KafkaError(0, "no answer")).message()));
        QStringList orphansListed;
        for (const ConsumerGroup& g : reading->lastAnswer->groups)
            if (orphaned.contains(g.id))
                orphansListed << g.id;
        QVERIFY2(reading->lastAnswer->isPartial(),
                 qPrintable(QStringLiteral("answered in %1 ms; of its groups %2 listed")
                                .arg(reading->lastTookMs)
                                .arg(orphansListed.join(','))));
        QVERIFY2(orphansListed.isEmpty(), qPrintable(orphansListed.join(',')));
        for (const QString& group : std::as_const(elsewhere))
            QVERIFY(lists(listing, group));
        for (const QString& group : orphaned)
            QVERIFY(lists(listing, group));
        QVERIFY(listing.groupsUnseen());
        QVERIFY2(!facts.lostConnection(), qPrintable(facts.lostConnection().value_or(QString())));
        // Said as seen: a node killed refused, and is named.
        const QString named = failure == Failure::dies ? QString::fromUtf8(cluster->address(doomed)) : QString();
        QVERIFY(std::any_of(facts.unobservable().cbegin(), facts.unobservable().cend(), [&](const Unobservable& fact) {
            return fact.subject == QStringLiteral("Consumer groups") && fact.reason.contains("may be missing")
                && fact.reason.contains(named);
        }));

        cluster->restart(doomed);
    }
};

QTEST_GUILESS_MAIN(TestSessionClusterGroupsLive)
#include "tst_SessionClusterGroupsLive.moc"
