// A session open on a cluster of three nodes when the node holding a single-replica topic is killed
// (SIGKILL): what it publishes of that topic's count, and of every count while a refresh reads them
// again. Skipped unless the services started the cluster (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/casework/BriefingLogic.h"
#include "Tessaron/state/BrokerSession.h"

#include "TessaronCore/prefs/Preferences.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

constexpr int doomed = 3;
constexpr int perPartition = 10;

std::optional<Topic> find(const BrokerSession& session, const QString& name)
{
    for (const Topic& topic : session.topics()) {
        if (topic.name == name)
            return topic;
    }
    return std::nullopt;
}

bool namedIn(const QList<Topic>& topics, const QString& name)
{
    return std::any_of(topics.cbegin(), topics.cend(), [&](const Topic& t) { return t.name == name; });
}

} // namespace

class TestSessionClusterCountsLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveCluster> cluster;

private slots:
    void initTestCase()
    {
        if (!(cluster = LiveCluster::fromEnvironment()))
            QSKIP("TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP is not set: this needs the services' cluster of three nodes "
                  "(TESSARON_KAFKA_CLUSTER=1)");
    }

    void cleanupTestCase() { cluster.reset(); }

    // Neither while a refresh counts again nor once the node is gone is a topic that holds messages
    // published as empty: its count is the earlier one being counted, a lower bound, or unknown.
    void aKilledNodesTopicIsUnknownNeverEmpty()
    {
        const QString replicated = LiveKafka::uniqueName(QStringLiteral("tessaron-counts-r3-"));
        const QString single = LiveKafka::uniqueName(QStringLiteral("tessaron-counts-r1-"));
        cluster->createTopic(replicated, 3, LiveCluster::seeds(3, perPartition));
        cluster->createTopicOn(doomed, single, 1, LiveCluster::seeds(1, perPartition));
        BrokerSession session(cluster->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(session.isConnected(), qPrintable(session.connectionError().value_or(QString())));
        QTRY_VERIFY_WITH_TIMEOUT(!session.isLoadingTopics(), 30000);
        QCOMPARE(find(session, single)->retained(), perPartition);
        QCOMPARE(find(session, single)->figures(), Topic::Figures::exact);

        // Every publication of the listing, as the sidebar and the briefing draw it.
        QStringList saidEmpty;
        auto watch = [&] {
            for (const QString& name : {replicated, single}) {
                const std::optional<Topic> topic = find(session, name);
                if (topic && topic->retained() == 0 && topic->figures() == Topic::Figures::exact)
                    saidEmpty << name;
                if (namedIn(BriefingLogic::of(session).emptyTopics, name))
                    saidEmpty << "briefing: " + name;
            }
        };
        connect(&session, &BrokerSession::topicsChanged, this, watch);

        cluster->kill(doomed);
        syncWait(session.refreshTopics());
        const Topic gone = *find(session, single);
        QVERIFY2(gone.figuresUnknown(),
                 qPrintable(gone.partitions.value(0).error.value_or(QStringLiteral("no error")).text()));
        const BriefingLogic text = BriefingLogic::of(session);
        QVERIFY(!namedIn(text.emptyTopics, single));
        QVERIFY(text.countsSentence());

        // Once the replicated topic's leaders moved, a refresh counts it whole again.
        cluster->awaitLeaders(replicated);
        syncWait(session.refreshTopics());
        QCOMPARE(find(session, replicated)->figures(), Topic::Figures::exact);
        QCOMPARE(find(session, replicated)->retained(), 3 * perPartition);
        QVERIFY(find(session, single)->figuresUnknown());
        QVERIFY2(saidEmpty.isEmpty(), qPrintable(saidEmpty.join(", ")));

        cluster->restart(doomed);
        cluster->awaitLeaders(single);
        syncWait(session.refreshTopics());
        QCOMPARE(find(session, single)->figures(), Topic::Figures::exact);
        QCOMPARE(find(session, single)->retained(), perPartition);
        QVERIFY2(saidEmpty.isEmpty(), qPrintable(saidEmpty.join(", ")));
    }

    // Two of three killed: theirs refused, the third's counted, no loss; then all: every address refused.
    void mostOfTheClusterDownIsSaidAsSeen()
    {
        const QString served = LiveKafka::uniqueName(QStringLiteral("tessaron-counts-served-"));
        const QString lost = LiveKafka::uniqueName(QStringLiteral("tessaron-counts-lost-"));
        cluster->createTopicOn(3, served, 1, LiveCluster::seeds(1, perPartition));
        cluster->createTopicOn(1, lost, 1, LiveCluster::seeds(1, perPartition));
        BrokerSession session(cluster->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        const auto restore = qScopeGuard([&] {
            Preferences::standard().set(Pref::language, QStringLiteral("en"));
            cluster->restart(1);
        });
        cluster->kill(1);
        cluster->kill(2);
        syncWait(session.refreshTopics());
        QVERIFY(find(session, lost) && find(session, served) && !session.lostConnection());
        const QString why = find(session, lost)->partitions.value(0).error.value_or(QStringLiteral("none")).text();
        QVERIFY2(why.contains(QStringLiteral("broker 1")) && why.contains(QStringLiteral("refused")), qPrintable(why));
        QVERIFY(find(session, served)->retained() == perPartition && !find(session, served)->figuresUnknown());

        cluster->kill(3);
        syncWait(session.refreshTopics());
        const QString every = QString::fromUtf8(cluster->bootstrap()).replace(QLatin1Char(','), QStringLiteral(", "));
        QCOMPARE(session.lostConnection(),
                 "listing topics: none of the brokers at " + every + " accepted a connection");
        Preferences::standard().set(Pref::language, QStringLiteral("pt"));
        QCOMPARE(session.lostConnection(), "listando os tópicos: nenhum dos brokers em " + every + " aceitou conexão");
    }
};

QTEST_MAIN(TestSessionClusterCountsLive)
#include "tst_SessionClusterCountsLive.moc"
