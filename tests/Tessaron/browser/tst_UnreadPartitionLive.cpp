// The message pane of a session on the cluster of three while the one node that holds a topic is
// killed (SIGKILL): a topic of one partition and a topic of three, each replicated only there, read
// at every position before and after a Refresh. Whatever the pane says names the partitions that
// would not read and the node that held them, never that nothing is there, in the language in
// force. A topic with one partition there and one elsewhere, read further, keeps naming the one
// that would not read, and reads it from where its read asked it once the node is back. Skipped
// unless the services started the cluster (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/browser/MessageListView.h"
#include "Tessaron/kit/EmptyPane.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

// The node that holds both topics, and is killed.
constexpr int holder = 3;

// What the pane may never say of such a read.
const QStringList emptyWords = {"Nothing retained", "none came back", "No count to go by", "Nothing read from",
                                "Nothing from that moment"};

} // namespace

class TestUnreadPartitionLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveCluster> cluster;
    QString solo;
    QString trio;
    // Partition 0 on node 1, partition 1 on the node killed.
    QString mixed;

    // Every position read in turn; the pane says of each read which partitions would not read and
    // that the killed node held them.
    void readEverywhere(BrokerSession& session, const MessageListView& view, const QString& topic, const QString& title,
                        const char* when)
    {
        session.setSelectedTopic(topic);
        const QList<std::pair<const char*, ReadPosition>> positions = {
            {"latest", ReadPosition::atTail()},
            {"beginning", ReadPosition::atBeginning()},
            {"a moment", ReadPosition::atTime(QDateTime::currentDateTimeUtc().addSecs(-3600))},
            {"an offset", ReadPosition::atOffset(5)}};
        const QString node = QStringLiteral("broker %1 at ").arg(holder);
        const QString address = QString::fromUtf8(cluster->address(holder));
        for (const auto& [where, position] : positions) {
            syncWait(session.read(position, 100, false));
            const QString said = QStringLiteral("%1, %2, from %3: %4 | %5")
                                     .arg(when, topic, where, view.emptyPane()->title(), view.emptyPane()->detail());
            QVERIFY2(!session.lostConnection(), qPrintable(session.lostConnection().value_or(QString())));
            QVERIFY2(view.body() == BrowserBody::nothingRetained, qPrintable(said));
            QVERIFY2(view.emptyPane()->title() == title, qPrintable(said));
            const QString& detail = view.emptyPane()->detail();
            for (const int32_t partition : session.unreadPartitions())
                QVERIFY2(detail.contains(QStringLiteral("\np%1").arg(partition))
                             || detail.contains(QStringLiteral(", p%1").arg(partition)),
                         qPrintable(said));
            QVERIFY2(detail.contains(node) && detail.contains(address), qPrintable(said));
            for (const QString& words : emptyWords)
                QVERIFY2(!view.emptyPane()->title().contains(words) && !detail.contains(words), qPrintable(said));
        }
    }

private slots:
    void initTestCase()
    {
        if (!(cluster = LiveCluster::fromEnvironment()))
            QSKIP("TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP is not set: this needs the services' cluster of three nodes "
                  "(TESSARON_KAFKA_CLUSTER=1)");
        solo = LiveKafka::uniqueName(QStringLiteral("tessaron-unread-solo-"));
        trio = LiveKafka::uniqueName(QStringLiteral("tessaron-unread-trio-"));
        cluster->createTopicOn(holder, solo, 1, LiveCluster::seeds(1, 33));
        cluster->createTopicOn(holder, trio, 3, LiveCluster::seeds(3, 10));
        mixed = LiveKafka::uniqueName(QStringLiteral("tessaron-unread-mixed-"));
        cluster->createTopicOn({1, holder}, mixed, LiveCluster::seeds(2, 10));
    }

    void cleanupTestCase() { cluster.reset(); }

    void aTopicWhoseNodeIsDownSaysItWouldntReadAtEveryPosition()
    {
        AppState app;
        BrokerSession session(cluster->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(session.isConnected(), qPrintable(session.connectionError().value_or(QString())));
        MessageListView view(&app, &session);

        // The next test finds the node up and leading again, however this one ends.
        const auto restore = qScopeGuard([this] {
            UserDefaults::standard().remove(Prefs::language);
            cluster->restart(holder);
            cluster->awaitLeaders(solo);
            cluster->awaitLeaders(trio);
        });
        cluster->kill(holder);
        // Opened on the listing from before the kill, which counted every message.
        readEverywhere(session, view, solo, QStringLiteral("Its one partition wouldn't read"), "before a Refresh");
        if (QTest::currentTestFailed())
            return;
        readEverywhere(session, view, trio, QStringLiteral("No partition would read"), "before a Refresh");
        if (QTest::currentTestFailed())
            return;

        // Read from a moment and carried further past the end of the partition that reads, the one
        // whose node is down is still named, and there is still more.
        session.setSelectedTopic(mixed);
        syncWait(session.read(ReadPosition::atTime(QDateTime::currentDateTimeUtc().addSecs(-3600)), 10, false));
        QCOMPARE(session.unreadPartitions(), QList<int32_t>{1});
        for (int page = 0; page < 2; ++page) {
            syncWait(session.read(ReadPosition::atOffset(0), 10, true));
            QCOMPARE(session.unreadPartitions(), QList<int32_t>{1});
            QVERIFY(!session.reachedEnd());
            QVERIFY2(view.countLine()->text().endsWith("p1 wouldn't read"), qPrintable(view.countLine()->text()));
        }
        QCOMPARE(session.messages().size(), 10);

        // The listing can no longer count them.
        syncWait(session.refreshTopics());
        QVERIFY2(session.isConnected(), qPrintable(session.lostConnection().value_or(QString())));
        readEverywhere(session, view, solo, QStringLiteral("Its one partition wouldn't read"), "after a Refresh");
        if (QTest::currentTestFailed())
            return;
        readEverywhere(session, view, trio, QStringLiteral("No partition would read"), "after a Refresh");
        if (QTest::currentTestFailed())
            return;

        // A window rebuilt in Portuguese says all of it in Portuguese: the client's sentences too.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        MessageListView portuguese(&app, &session);
        const QString detail = portuguese.emptyPane()->detail();
        qInfo("%s", qPrintable(detail));
        QCOMPARE(portuguese.emptyPane()->title(), QString("Não deu para ler nenhuma partição"));
        QVERIFY2(detail.contains(QString::fromUtf8(cluster->address(holder))), qPrintable(detail));
        for (const char* english : {"locating", "no broker leads", "The read failed", "did not answer"})
            QVERIFY2(!detail.contains(QLatin1String(english)), qPrintable(detail));

        // A read of the newest, carried further once the node is back: that partition starts at its
        // tail, not among its oldest messages.
        session.setSelectedTopic(mixed);
        syncWait(session.read(ReadPosition::atTail(), 10, false));
        QCOMPARE(session.unreadPartitions(), QList<int32_t>{1});
        cluster->restart(holder);
        cluster->awaitLeaders(mixed);
        // Counted again by a Refresh, it is still not part of the read shown.
        syncWait(session.refreshTopics());
        QVERIFY(session.unreadPartitions().isEmpty());
        QVERIFY2(view.countLine()->text().contains("p1"), qPrintable(view.countLine()->text()));
        syncWait(session.read(ReadPosition::atOffset(0), 10, true));
        QVERIFY(session.unreadReasons().isEmpty());
        QStringList fromTheNode;
        for (const Message& message : session.messages())
            if (message.partition() == 1)
                fromTheNode << QString::number(message.offset());
        QCOMPARE(fromTheNode, (QStringList{"9", "8", "7", "6", "5"}));
    }
};

QTEST_MAIN(TestUnreadPartitionLive)
#include "tst_UnreadPartitionLive.moc"
