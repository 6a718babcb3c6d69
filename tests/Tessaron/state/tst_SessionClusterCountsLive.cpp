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

    // Two nodes of three killed, one serving: what they lead is unknown and said refused, what the
    // third leads is counted, and no lost connection is blamed on it. Then the third killed: every
    // address of the profile is said to refuse, in both languages.
    void mostOfTheClusterDownIsSaidAsSeen()
    {
        constexpr int survivor = 3;
        const QString served = LiveKafka::uniqueName(QStringLiteral("tessaron-counts-served-"));
        const QString lost = LiveKafka::uniqueName(QStringLiteral("tessaron-counts-lost-"));
        cluster->createTopicOn(survivor, served, 1, LiveCluster::seeds(1, perPartition));
        cluster->createTopicOn(1, lost, 1, LiveCluster::seeds(1, perPartition));
        BrokerSession session(cluster->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY(session.isConnected());
        const auto restore = qScopeGuard([&] {
            Preferences::standard().set(Pref::language, QStringLiteral("en"));
            cluster->restartAll();
        });
        cluster->kill(1);
        cluster->kill(2);
        syncWait(session.refreshTopics());
        QStringList said;
        for (const Unobservable& fact : session.unobservable())
            said << fact.subject + QStringLiteral(": ") + fact.reason;
        QVERIFY(find(session, lost) && find(session, served));
        const Topic gone = *find(session, lost);
        const QString why = gone.partitions.value(0).error.value_or(QStringLiteral("no error")).text();
        said << why;
        const QString state = said.join(QStringLiteral(" | "));
        QVERIFY2(!session.lostConnection(), qPrintable(session.lostConnection().value_or(state)));
        QCOMPARE(find(session, served)->figures(), Topic::Figures::exact);
        QCOMPARE(find(session, served)->retained(), perPartition);
        QVERIFY2(gone.figuresUnknown() && why.contains(QStringLiteral("broker 1")) && why.contains("refused"),
                 qPrintable(state));
        QVERIFY2(!state.contains(QString::fromUtf8(cluster->address(survivor))), qPrintable(state));

        cluster->kill(survivor);
        syncWait(session.refreshTopics());
        QVERIFY(session.lostConnection());
        const QString every = QString::fromUtf8(cluster->bootstrap()).replace(QLatin1Char(','), QStringLiteral(", "));
        QCOMPARE(*session.lostConnection(),
                 QStringLiteral("listing topics: none of the brokers at %1 accepted a connection").arg(every));
        Preferences::standard().set(Pref::language, QStringLiteral("pt"));
        QCOMPARE(*session.lostConnection(),
                 QStringLiteral("listando os tópicos: nenhum dos brokers em %1 aceitou conexão").arg(every));
    }
};

QTEST_MAIN(TestSessionClusterCountsLive)
#include "tst_SessionClusterCountsLive.moc"
