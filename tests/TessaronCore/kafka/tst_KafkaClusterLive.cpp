// The client against a cluster of three nodes, one of them killed (SIGKILL) and started again: what
// a replicated topic still gives, and what a topic whose only replica was on that node does not.
// Skipped unless the services started the cluster (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/kafka/KafkaWriter.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <stdexcept>

#include <signal.h>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

// A failure said in the program's words: neither a lost connection nor the library's text.
QString plainFailure(const KafkaError& error)
{
    if (error.isTimeout() || error.message().contains("Local:") || error.message().contains("Broker:"))
        return QString::number(error.code()) + " " + error.message();
    return QString();
}

template <typename T> QString plainOutcome(QCoro::Task<T> task)
{
    try {
        syncWait(std::move(task));
    } catch (const KafkaError& error) {
        return plainFailure(error);
    }
    return QString();
}

// The node that holds the single-replica topic, and is killed.
constexpr int doomed = 3;
constexpr int perPartition = 4;

} // namespace

class TestKafkaClusterLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveCluster> cluster;
    std::unique_ptr<KafkaClient> client;
    QString replicated;
    QString single;
    QString allInSync;

    Topic listed(const QString& name)
    {
        for (const Topic& t : syncWait(client->topics(10000)))
            if (t.name == name)
                return syncWait(client->watermarks(t, 10000));
        throw std::runtime_error("the topic is not listed");
    }

    // Reads every partition of the topic from its beginning through the client.
    QList<KafkaReading::PartitionPage> readWhole(const Topic& topic)
    {
        QList<KafkaReading::PartitionStart> starts;
        for (const Partition& p : topic.partitions)
            starts.append({p.id, KafkaReading::StartPosition::atBeginning()});
        return syncWait(client->pages(topic.name, starts, 100, 10000));
    }

    static void verifyWhole(const QList<KafkaReading::PartitionPage>& pages, int partitions, int count)
    {
        QCOMPARE(pages.size(), partitions);
        for (const KafkaReading::PartitionPage& page : pages) {
            QVERIFY2(!page.failure, qPrintable(page.failure ? page.failure->message() : QString()));
            QVERIFY(page.page->reachedEnd);
            QCOMPARE(page.page->messages.size(), count);
            QCOMPARE(page.page->messages.last().payload(),
                     std::optional<QByteArray>(QStringLiteral("p%1-m%2").arg(page.partition).arg(count - 1).toUtf8()));
        }
    }

private slots:
    void initTestCase()
    {
        cluster = LiveCluster::fromEnvironment();
        if (!cluster)
            QSKIP("TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP is not set: these tests need the services' cluster of three "
                  "nodes (TESSARON_KAFKA_CLUSTER=1)");
        replicated = LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-r3-"));
        single = LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-r1-"));
        cluster->createTopic(replicated, 3, LiveCluster::seeds(3, perPartition));
        cluster->createTopicOn(doomed, single, 1, LiveCluster::seeds(1, perPartition));
        allInSync = LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-isr3-"));
        cluster->createTopic(allInSync, 1, {}, 3);
        client = std::make_unique<KafkaClient>(cluster->broker(), std::nullopt, std::nullopt, 10000);
    }

    void cleanupTestCase()
    {
        client.reset();
        cluster.reset();
    }

    void theClusterListsItsTopicsAndTheirCounts()
    {
        const Topic r3 = listed(replicated);
        QCOMPARE(r3.partitions.size(), 3);
        for (const Partition& p : r3.partitions) {
            QCOMPARE(p.replicaCount, 3);
            QCOMPARE(p.high, perPartition);
        }
        const Topic r1 = listed(single);
        QCOMPARE(r1.partitions.size(), 1);
        QCOMPARE(r1.partitions[0].leader, doomed);
        QCOMPARE(r1.retained(), perPartition);
    }

    void aKilledNodeLeavesReplicatedTopicsWholeAndItsOwnPartitionsFailed()
    {
        // Three partitions on three nodes: the doomed node leads one of them, which has to move.
        bool ledThere = false;
        for (int32_t p = 0; p < 3; ++p)
            ledThere = ledThere || cluster->leader(replicated, p) == doomed;
        QVERIFY(ledThere);

        cluster->kill(doomed);
        QVERIFY(!cluster->isUp(doomed));
        cluster->awaitLeaders(replicated);
        for (int32_t p = 0; p < 3; ++p)
            QVERIFY(cluster->leader(replicated, p) != doomed);
        verifyWhole(readWhole(listed(replicated)), 3, perPartition);

        // A topic that wants all three replicas in sync: the library asks again until its wait ends
        // and says only that; the cluster's metadata and the topic's setting tell why. Nothing is on it.
        {
            KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 3000);
            const KafkaError few = failureOf(writer.produce(allInSync, 0, std::nullopt, QByteArray("{}"), {},
                                                            {QStringLiteral("too few in sync")}, 3000));
            const QString english = few.message();
            const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
            UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
            const QString portuguese = few.message();
            QVERIFY2(english.contains(QStringLiteral("has fewer replicas in sync than it requires: 2 of the 3")),
                     qPrintable(english));
            QVERIFY2(portuguese.contains(QStringLiteral("tem menos réplicas em sincronia do que exige")),
                     qPrintable(portuguese));
            QVERIFY(!few.isUncertain());
            QCOMPARE(cluster->kafka().watermarks(allInSync, 0).second, 0);
        }

        // The partition whose only replica is gone is reported, never read as empty and complete.
        const Topic r1 = listed(single);
        QVERIFY(r1.partitions[0].error);
        const QList<KafkaReading::PartitionPage> cut = readWhole(r1);
        QCOMPARE(cut.size(), 1);
        QVERIFY(cut[0].failure);

        cluster->restart(doomed);
        QVERIFY(cluster->isUp(doomed));
        cluster->awaitLeaders(single);
        QCOMPARE(listed(single).retained(), perPartition);
        verifyWhole(readWhole(listed(single)), 1, perPartition);
    }

    // A move's check of the group's state asked as a node dies: the listing of groups goes to every
    // broker, and the refusal names the one that did not answer, though by the time it is told the
    // cluster no longer lists it.
    void aGroupCheckCutByAKilledNodeNamesIt()
    {
        KafkaWriter writer(cluster->broker(), std::nullopt, std::nullopt, 10000);
        const QString group = LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-nobody-"));
        QCOMPARE(syncWait(writer.groupState(group, 10000)), QString("Empty"));
        cluster->kill(doomed);
        const KafkaError refused = failureOf(writer.groupState(group, 10000));
        const QString named =
            QStringLiteral("broker %1 at \u2068%2\u2069").arg(doomed).arg(QString::fromUtf8(cluster->address(doomed)));
        QVERIFY2(refused.message().startsWith(QStringLiteral("checking whether \u2068%1\u2069 is running: ").arg(group))
                     && refused.message().contains(named),
                 qPrintable(refused.message()));
        cluster->restart(doomed);
        cluster->awaitLeaders(replicated, true);
    }

    // Last, for it moves leaders and coordinators about. A group whose coordinator hangs, then is
    // killed: its requests are asked again while the cluster moves it, and what they say is never a
    // lost connection or the library's words. A read led by the hung node names it.
    void aGroupsCoordinatorThatDiesOrHangsIsNoLostConnection()
    {
        const QString group = LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-g-"));
        cluster->kafka().commitAsSimple(group, replicated, {{0, 1}});
        syncWait(client->describe(group, 10000));
        const int coordinator = cluster->coordinator(group);
        QVERIFY(coordinator > 0);
        {
            Hung hung(cluster->pid(coordinator));
            // Read first, within the time before the cluster fences the hung node (six seconds) and
            // its partitions get other leaders.
            int32_t led = -1;
            for (int32_t p = 0; p < 3 && led < 0; ++p)
                if (cluster->leader(replicated, p) == coordinator)
                    led = p;
            if (led >= 0) {
                const KafkaError cut =
                    failureOf(client->page(replicated, led, KafkaReading::StartPosition::atTail(10), 10, 2500));
                QVERIFY2(cut.code() == 0 || cut.code() == KafkaError::partlyUnanswered, qPrintable(cut.message()));
                // Named as the broker that did not answer, unless the cluster had handed its partition
                // on by then (a loaded machine), when another leader is what was seen.
                if (cut.code() != 0 && cluster->leader(replicated, led) == coordinator)
                    QVERIFY2(cut.message().contains(QStringLiteral("broker %1 at").arg(coordinator)),
                             qPrintable(cut.message()));
            }
            const QString said = plainOutcome(client->describe(group, 5000));
            QVERIFY2(said.isEmpty(), qPrintable(said));
        }
        cluster->kill(coordinator);
        QString said = plainOutcome(client->describe(group, 10000));
        QVERIFY2(said.isEmpty(), qPrintable(said));
        said = plainOutcome(client->committed(group, 10000));
        QVERIFY2(said.isEmpty(), qPrintable(said));
        cluster->restart(coordinator);
        cluster->awaitLeaders(replicated, true);
    }
};

QTEST_GUILESS_MAIN(TestKafkaClusterLive)
#include "tst_KafkaClusterLive.moc"
