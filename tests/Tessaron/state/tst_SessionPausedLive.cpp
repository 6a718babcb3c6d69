// A session whose real broker stops answering under it (its process stopped with SIGSTOP: the
// connections stay open and nothing answers) and then comes back. Skipped unless the services
// wrapper names its broker and the broker's process.
#include "support/LiveKafka.h"
#include "support/SyncWait.h"

#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/analysis/GroupVerdict.h"
#include "TessaronCore/kafka/KafkaWriter.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>

using namespace tessaron;
using namespace tessaron::testing;

class TestSessionPausedLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveKafka> live;
    qint64 pid = 0;
    QString topicName;
    QString group;

    // "Try again", until the resumed broker answers the listing.
    static bool recovered(BrokerSession& session)
    {
        session.setLostConnection(std::nullopt);
        syncWait(session.refreshTopics());
        return session.isConnected();
    }

    // What a read that came back short stood on, for the failure to say.
    static QString whereItStands(const BrokerSession& session)
    {
        QStringList said{
            QStringLiteral("%1 messages, end %2").arg(session.messages().size()).arg(session.reachedEnd())};
        said << QStringLiteral("lost: ") + session.lostConnection().value_or(QStringLiteral("no"));
        for (const Unobservable& u : session.unobservable())
            said << u.subject + QStringLiteral(": ") + u.reason;
        for (auto it = session.unreadReasons().cbegin(); it != session.unreadReasons().cend(); ++it)
            said << QStringLiteral("p%1 unread: %2").arg(it.key()).arg(it.value().text());
        return said.join(QStringLiteral("; "));
    }

    // Asks until `holds` or the time is up, by the clock: QTRY counts its own steps only, and one
    // question here may wait out a whole client time-out.
    static bool within(qint64 ms, const std::function<bool()>& holds)
    {
        const QDeadlineTimer deadline(ms);
        while (!holds()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(200);
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        const QByteArray bootstrap = LiveKafka::bootstrapFromEnvironment();
        if (bootstrap.isEmpty())
            QSKIP("TESSARON_TEST_KAFKA_BOOTSTRAP is not set: these need a real Kafka broker");
        pid = PausedBroker::pidFromEnvironment();
        if (pid == 0)
            QSKIP("TESSARON_TEST_KAFKA_PID is not set: stopping the broker needs the services wrapper's own");
        live = std::make_unique<LiveKafka>(bootstrap);
        topicName = LiveKafka::uniqueName(QStringLiteral("tessaron-paused-"));
        group = QStringLiteral("tessaron-paused-group-") + topicName.right(8);
        QList<LiveKafka::Seed> seeds;
        for (int32_t partition : {0, 1}) {
            for (int i = 0; i < 50; ++i)
                seeds.append({partition, "{\"n\":" + QByteArray::number(i) + "}"});
        }
        live->createTopic(topicName, 2, seeds);
        // A group of no members that committed 5 on each partition: 90 messages wait.
        live->commitAsSimple(group, topicName, {{0, 5}, {1, 5}});
    }

    void cleanupTestCase() { live.reset(); }

    void aStoppedBrokerIsALostConnectionNeverAGroupThatNeverCommitted()
    {
        BrokerSession session(live->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(session.isConnected(), qPrintable(session.connectionError().value_or(QString())));
        session.setSelectedGroup(group);
        syncWait(session.loadGroupDetail());
        QVERIFY(session.groupDetail());
        QCOMPARE(GroupVerdict::verdict(*session.groupDetail()), GroupVerdict::nobodyHome(90));
        session.setSelectedTopic(topicName);
        syncWait(session.readLatest());
        QCOMPARE(session.messages().size(), 100);

        const QString address = QString::fromUtf8(LiveKafka::bootstrapFromEnvironment());
        {
            PausedBroker paused(pid);

            // The lag strip's measurement: no number, and the connection is lost.
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(syncWait(session.groupOffsets(group)), std::optional<int64_t>());
            QVERIFY2(clock.elapsed() < BrokerSession::clientTimeoutMs + 4000,
                     qPrintable(QString::number(clock.elapsed())));
            QVERIFY(session.lostConnection());
            QVERIFY(!session.isConnected());

            // The group screen: one time-out, not one per request; a lost connection whose reason
            // names the silent broker; positions unknown, never "never committed".
            session.setLostConnection(std::nullopt);
            session.setSelectedGroup(group);
            clock.restart();
            syncWait(session.loadGroupDetail());
            const qint64 took = clock.elapsed();
            QVERIFY2(took < BrokerSession::clientTimeoutMs + 4000, qPrintable(QString::number(took)));
            QVERIFY(!session.isConnected());
            const QString reason = session.lostConnection().value_or(QString());
            QVERIFY2(reason.contains(address), qPrintable(reason));
            QVERIFY2(!reason.contains(QStringLiteral("version")), qPrintable(reason));
            QVERIFY(session.groupDetail());
            QVERIFY(session.groupDetail()->positionsUnknown);
            const GroupVerdict verdict = GroupVerdict::verdict(*session.groupDetail());
            QCOMPARE(verdict.tag(), GroupVerdict::Case::cannotSee);
            QVERIFY(!session.groupBlindSpots().isEmpty());
        }

        // Resumed: "Try again" recovers, and the group is judged on what it committed.
        QVERIFY(within(40000, [&] { return recovered(session); }));
        // A resumed node may take a moment to lead its partitions and groups again.
        QString seen;
        const auto judged = [&] {
            session.setSelectedGroup(group);
            syncWait(session.loadGroupDetail());
            seen = session.groupFailure().value_or(session.lostConnection().value_or(QString()));
            for (const Unobservable& spot : session.groupBlindSpots())
                seen += QStringLiteral(" | ") + spot.subject + QStringLiteral(": ") + spot.reason;
            if (session.groupDetail())
                seen += QStringLiteral(" | verdict ")
                    + QString::number(int(GroupVerdict::verdict(*session.groupDetail()).tag()));
            return session.groupDetail()
                && GroupVerdict::verdict(*session.groupDetail()) == GroupVerdict::nobodyHome(90);
        };
        QVERIFY2(within(30000, judged), qPrintable(seen));
        session.setSelectedTopic(topicName);
        QCOMPARE(syncWait(session.groupOffsets(group)), std::optional<int64_t>(90));
        // A look the session began on its own while the broker was stopped may end after the
        // resume; what it said clears itself once the cluster answers.
        QVERIFY2(within(20000, [&] { return !session.lostConnection(); }),
                 qPrintable(session.lostConnection().value_or(QString())));
    }

    // The page shown read again, the broker stopped a moment later and the lag strip asked meanwhile:
    // a read that ends with nothing, short of its end, says why as it ends.
    void aReadCutByAStoppedBrokerSaysWhyAsItEnds()
    {
        BrokerSession session(live->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(session.isConnected(), qPrintable(session.connectionError().value_or(QString())));
        session.setSelectedTopic(topicName);
        syncWait(session.readLatest());
        QCOMPARE(session.messages().size(), 100);
        for (const int delayMs : {0, 400}) {
            {
                auto read = session.readLatest();
                auto lag = session.groupOffsets(group);
                QTest::qWait(delayMs);
                PausedBroker paused(pid);
                syncWait(std::move(read));
                const bool silent = session.messages().isEmpty() && !session.reachedEnd() && !session.lostConnection()
                    && session.unobservable().isEmpty();
                QVERIFY2(!silent,
                         qPrintable(QStringLiteral("stopped %1 ms in: nothing read, nothing said").arg(delayMs)));
                syncWait(std::move(lag));
            }
            QVERIFY(within(40000, [&] { return recovered(session); }));
            syncWait(session.readLatest());
            // The session's own look after the loss may read the cut page again meanwhile, which
            // supersedes this read: what counts is what stands once the reading is done.
            QVERIFY(within(20000, [&] { return !session.isLoadingMessages(); }));
            QVERIFY2(session.messages().size() == 100, qPrintable(whereItStands(session)));
        }
    }

    // Filings the stopped broker never acknowledges: one whose request went out to it may be
    // written once it resumes, and is said to be uncertain; one that never went out (the broker
    // took no connection's first request) is said not filed. The topic afterwards proves each.
    void aFilingCutByAStoppedBrokerIsUncertainOnlyWhereItWentOut()
    {
        const QString topic = LiveKafka::uniqueName(QStringLiteral("tessaron-paused-filing-"));
        live->createTopic(topic, 1, {});
        const KafkaWriting::Mandate why{QStringLiteral("stopped broker")};
        KafkaWriter connected(live->broker(), std::nullopt, std::nullopt, 3000);
        QCOMPARE(syncWait(connected.produce(topic, 0, std::nullopt, "first", {}, why, 3000)), 1);
        std::optional<KafkaError> sent;
        std::optional<KafkaError> unsent;
        {
            PausedBroker paused(pid);
            sent = failureOf(connected.produce(topic, 0, std::nullopt, "sent", {}, why, 3000));
            KafkaWriter fresh(live->broker(), std::nullopt, std::nullopt, 3000);
            unsent = failureOf(fresh.produce(topic, 0, std::nullopt, "unsent", {}, why, 3000));
        }
        QVERIFY2(sent->isUncertain(), qPrintable(sent->message()));
        QVERIFY2(sent->message().contains(QStringLiteral("may have reached the broker")), qPrintable(sent->message()));
        QVERIFY2(!unsent->isUncertain(), qPrintable(unsent->message()));
        QVERIFY2(unsent->message().contains(QStringLiteral("did not answer within 3 s, so nothing was filed")),
                 qPrintable(unsent->message()));
        // The resumed broker writes what reached it, and only that.
        QVERIFY(within(20000, [&] { return live->watermarks(topic, 0).second == 2; }));
        QTest::qWait(2000);
        QCOMPARE(live->watermarks(topic, 0).second, 2);
    }
};

QTEST_MAIN(TestSessionPausedLive)
#include "tst_SessionPausedLive.moc"
