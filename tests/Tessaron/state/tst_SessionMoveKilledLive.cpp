// Moves of idle groups on a cluster of three whose coordinator is killed (SIGKILL) while they are
// under way, each 0 to 100 ms old at that moment, 5 ms apart: every outcome is judged against the
// offsets the cluster holds once it has recovered. Moved means moved, refused means nothing moved;
// unconfirmed may be either. Skipped unless the services started the cluster (TESSARON_KAFKA_CLUSTER=1).
#include "support/LiveCluster.h"
#include "support/SyncWait.h"

#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/kafka/KafkaWriter.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

constexpr int partitions = 6;
constexpr int seeded = 8;
constexpr int moves = 21;
constexpr int stepMs = 5;

// Groups whose commits land on the same partition of the offsets topic as `first`'s, for any count
// of that topic's partitions that divides 150 (Kafka's default 50, the services' 3): one coordinator
// for all of them.
QStringList sharingACoordinator(const QString& prefix)
{
    const auto key = [](const QString& group) { return KafkaWriter::coordinatingPartition(group, 150); };
    QStringList groups{prefix + QStringLiteral("0")};
    for (int n = 1; groups.size() < moves; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (key(candidate) == key(groups.first()))
            groups.append(candidate);
    }
    return groups;
}

QMap<int32_t, int64_t> everyPartitionAt(int64_t offset)
{
    QMap<int32_t, int64_t> at;
    for (int32_t p = 0; p < partitions; ++p)
        at.insert(p, offset);
    return at;
}

} // namespace

class TestSessionMoveKilledLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveCluster> cluster;
    QString anchor;
    QString topicName;

    // The committed offsets once the group's coordinator serves them again.
    QMap<int32_t, int64_t> settled(const QString& group)
    {
        for (QDeadlineTimer patience(120000);;) {
            try {
                return cluster->kafka().committed(group, topicName, partitions);
            } catch (const std::runtime_error& unsettled) {
                if (patience.hasExpired())
                    throw;
                QTest::qWait(500);
            }
        }
    }

    // One kill under `moves` moves whose ages at that moment run from `firstAgeMs` up, a step apart.
    void round(const QString& prefix, int firstAgeMs)
    {
        QElapsedTimer phases;
        phases.start();
        const QStringList groups = sharingACoordinator(prefix);
        // A group is described (and its coordinator named) once it has committed something.
        cluster->kafka().commitAsSimple(groups.first(), anchor, {{0, 0}});
        const int coordinator = cluster->coordinator(groups.first());
        // The topic lives on another node, so that only the coordinator falls under the moves.
        const int keeper = coordinator % LiveCluster::nodeCount + 1;
        topicName = LiveKafka::uniqueName(QStringLiteral("tessaron-move-killed-"));
        cluster->createTopicOn(keeper, topicName, partitions, LiveCluster::seeds(partitions, seeded));
        for (const QString& group : groups)
            cluster->kafka().commitAsSimple(group, topicName, everyPartitionAt(seeded));
        // The premise: one node coordinates them all.
        QVERIFY2(coordinator > 0, qPrintable(groups.first()));
        for (const QString& group : groups)
            QCOMPARE(cluster->coordinator(group), coordinator);

        BrokerSession session(cluster->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY(session.isConnected());
        std::optional<Topic> topic;
        for (const Topic& t : session.topics())
            if (t.name == topicName)
                topic = t;
        QVERIFY(topic);
        const qint64 preparedMs = phases.elapsed();

        // Move i starts i steps (after the first age) before the kill.
        std::vector<std::optional<QCoro::Task<AppOutcome>>> moving(moves);
        std::vector<qint64> startedMs(moves, -1);
        QElapsedTimer clock;
        const int killMs = firstAgeMs + (moves - 1) * stepMs;
        for (int i = 0; i < moves; ++i)
            QTimer::singleShot(killMs - firstAgeMs - i * stepMs, Qt::PreciseTimer, [&, i] {
                startedMs[i] = clock.elapsed();
                moving[i] = session.resetOffsets(groups[i], topic, 0, QStringLiteral("replaying after the outage"));
            });
        qint64 killedMs = -1;
        QTimer::singleShot(killMs, Qt::PreciseTimer, [&] {
            killedMs = clock.elapsed();
            cluster->kill(coordinator);
        });
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(
            killedMs >= 0 && std::all_of(moving.begin(), moving.end(), [](auto& m) { return m.has_value(); }), 20000);
        std::vector<AppOutcome> outcomes;
        for (auto& move : moving)
            outcomes.push_back(syncWait(std::move(*move)));
        const qint64 toldMs = clock.elapsed();

        // Judged while the node is still down: its groups' commits are served by the node that
        // took its partitions over.
        int done = 0, refused = 0, uncertain = 0, named = 0;
        const QString killed = QStringLiteral("broker %1 at \u2068%2\u2069")
                                   .arg(coordinator)
                                   .arg(QString::fromUtf8(cluster->address(coordinator)));
        for (int i = 0; i < moves; ++i) {
            const QMap<int32_t, int64_t> committed = settled(groups[i]);
            const bool moved = committed == everyPartitionAt(0);
            const bool unmoved = committed == everyPartitionAt(seeded);
            const AppOutcome& outcome = outcomes[i];
            qInfo("node %d killed with the move %lld ms old (%s): %s %s", coordinator, killedMs - startedMs[i],
                  moved         ? "moved"
                      : unmoved ? "unmoved"
                                : "partly moved",
                  outcome.which() == AppOutcome::done          ? "moved"
                      : outcome.which() == AppOutcome::refused ? "refused"
                                                               : "unconfirmed",
                  qPrintable(outcome.sentence()));
            // The oracle is the cluster's own record, and a single commit moves all or nothing.
            QVERIFY2(moved || unmoved, qPrintable(outcome.sentence()));
            if (outcome.which() == AppOutcome::done)
                QVERIFY2(moved, qPrintable(outcome.sentence()));
            if (outcome.which() == AppOutcome::refused)
                QVERIFY2(unmoved, qPrintable(outcome.sentence()));
            // Nobody is in these groups: no refusal may blame a member.
            QVERIFY2(!outcome.sentence().contains(QStringLiteral("consumer joined")), qPrintable(outcome.sentence()));
            QVERIFY2(!outcome.sentence().contains(QStringLiteral("Local:")), qPrintable(outcome.sentence()));
            named += outcome.sentence().contains(killed);
            done += outcome.which() == AppOutcome::done;
            refused += outcome.which() == AppOutcome::refused;
            uncertain += outcome.which() == AppOutcome::uncertain;
        }
        const qint64 judgedMs = clock.elapsed();
        // What did not answer is told by its id and address where the client could still tell which
        // broker it was (a listing it missed, a change it left unanswered); a state check cut before
        // that says only that a broker did not answer, so the count is reported, not required.
        qInfo("the killed node was named in %d of %d outcomes", named, moves);
        cluster->restart(coordinator);
        qInfo("node %d: %d moved, %d refused, %d unconfirmed; prepared in %lld ms, told %lld ms after the first "
              "began, judged at %lld ms, back at %lld ms",
              coordinator, done, refused, uncertain, preparedMs, toldMs, judgedMs, clock.elapsed());
    }

private slots:
    void initTestCase()
    {
        cluster = LiveCluster::fromEnvironment();
        if (!cluster)
            QSKIP("TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP is not set: these tests need the services' cluster of three "
                  "nodes (TESSARON_KAFKA_CLUSTER=1)");
        anchor = LiveKafka::uniqueName(QStringLiteral("tessaron-move-anchor-"));
        cluster->createTopic(anchor, 1, LiveCluster::seeds(1, 1));
    }

    void cleanupTestCase() { cluster.reset(); }

    // A check that failed while a node was down returned before it started the node again: the next
    // one starts from the whole cluster all the same.
    void init()
    {
        for (int node = 1; node <= LiveCluster::nodeCount; ++node)
            cluster->restart(node);
    }

    // Groups shown, each in a session of its own, while their moves' coordinator is killed 0 to
    // 80 ms into them: once a move is told and the cluster answers, its session shows what the
    // cluster holds or says it could not read it, never the offsets from before a move that went
    // through; with every node back, the same holds after Refresh.
    void theGroupShownFollowsAMoveUnderAKilledCoordinator()
    {
        constexpr int shownMoves = 6;
        constexpr int shownStepMs = 16;
        QElapsedTimer phases;
        phases.start();
        const QStringList groups =
            sharingACoordinator(LiveKafka::uniqueName(QStringLiteral("tessaron-shown-"))).mid(0, shownMoves);
        cluster->kafka().commitAsSimple(groups.first(), anchor, {{0, 0}});
        const int coordinator = cluster->coordinator(groups.first());
        QVERIFY2(coordinator > 0, qPrintable(groups.first()));
        const int keeper = coordinator % LiveCluster::nodeCount + 1;
        topicName = LiveKafka::uniqueName(QStringLiteral("tessaron-shown-"));
        cluster->createTopicOn(keeper, topicName, partitions, LiveCluster::seeds(partitions, seeded));
        for (const QString& group : groups)
            cluster->kafka().commitAsSimple(group, topicName, everyPartitionAt(seeded));
        for (const QString& group : groups)
            QCOMPARE(cluster->coordinator(group), coordinator);

        std::vector<std::unique_ptr<BrokerSession>> sessions;
        for (const QString& group : groups) {
            sessions.push_back(
                std::make_unique<BrokerSession>(cluster->broker(), std::nullopt, std::nullopt, std::nullopt));
            syncWait(sessions.back()->connectBroker());
            QVERIFY(sessions.back()->isConnected());
            sessions.back()->setSelectedGroup(group);
        }
        // The offsets a session shows on the topic; nothing while it says it could not read them.
        const auto shown = [&](const BrokerSession& session) -> std::optional<QMap<int32_t, int64_t>> {
            const std::optional<ConsumerGroupDetail>& detail = session.groupDetail();
            if (!detail || detail->positionsUnknown || detail->unreadPositions > 0)
                return std::nullopt;
            QMap<int32_t, int64_t> at;
            for (const GroupPosition& position : detail->positions)
                if (position.topic == topicName)
                    at.insert(position.partition, position.committed);
            return at;
        };
        std::optional<Topic> topic;
        for (const Topic& t : sessions.front()->topics())
            if (t.name == topicName)
                topic = t;
        QVERIFY(topic);
        for (const auto& session : sessions) {
            QTRY_VERIFY_WITH_TIMEOUT(session->groupDetail() && !session->isLoadingGroup(), 30000);
            QVERIFY(shown(*session) == everyPartitionAt(seeded));
        }

        const qint64 preparedMs = phases.elapsed();
        std::vector<std::optional<QCoro::Task<AppOutcome>>> moving(shownMoves);
        const int killMs = (shownMoves - 1) * shownStepMs;
        for (int i = 0; i < shownMoves; ++i)
            QTimer::singleShot(killMs - i * shownStepMs, Qt::PreciseTimer, [&, i] {
                moving[i] =
                    sessions[i]->resetOffsets(groups[i], topic, 0, QStringLiteral("replaying after the outage"));
            });
        QTimer::singleShot(killMs, Qt::PreciseTimer, [&] { cluster->kill(coordinator); });
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(moving.begin(), moving.end(), [](auto& m) { return m.has_value(); }),
                                 20000);
        std::vector<AppOutcome> outcomes;
        for (auto& move : moving)
            outcomes.push_back(syncWait(std::move(*move)));

        int followed = 0, unread = 0;
        for (int i = 0; i < shownMoves; ++i) {
            const QMap<int32_t, int64_t> held = settled(groups[i]);
            const BrokerSession& session = *sessions[i];
            // What the session stands on when it fails: its state, and what it shows beside the cluster's.
            const auto state = [&] {
                const auto offsets = [](const std::optional<QMap<int32_t, int64_t>>& at) {
                    if (!at)
                        return QStringLiteral("unread");
                    QStringList each;
                    for (auto it = at->cbegin(); it != at->cend(); ++it)
                        each << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
                    return each.join(QLatin1Char(','));
                };
                return QStringLiteral("%1 | loading %2, lost: %3, failure: %4 | shown %5, held %6")
                    .arg(outcomes[i].sentence())
                    .arg(session.isLoadingGroup())
                    .arg(session.lostConnection().value_or(QStringLiteral("no")),
                         session.groupFailure().value_or(QStringLiteral("none")), offsets(shown(session)),
                         offsets(held));
            };
            QTRY_VERIFY2_WITH_TIMEOUT(!session.isLoadingGroup() && (!shown(session) || shown(session) == held),
                                      qPrintable(state()), 60000);
            const bool moved = held == everyPartitionAt(0);
            qInfo("move %d ms old at the kill: %s, the cluster holds %s, the session shows %s", i * shownStepMs,
                  outcomes[i].which() == AppOutcome::done          ? "moved"
                      : outcomes[i].which() == AppOutcome::refused ? "refused"
                                                                   : "unconfirmed",
                  moved ? "the move" : "the offsets from before", shown(session) ? "them" : "that it can't read them");
            if (moved) {
                followed += shown(session).has_value();
                unread += !shown(session).has_value();
            }
        }
        qInfo("of the moves that went through, %d were shown and %d said unread", followed, unread);
        const qint64 judgedMs = phases.elapsed();

        cluster->restart(coordinator);
        const qint64 restartedMs = phases.elapsed();
        // Refresh, for a while, until the group shows what the cluster holds: a session's own handle
        // can take longer than a fresh one to find the group's coordinator again, and says so meanwhile.
        int exact = 0;
        for (int i = 0; i < shownMoves; ++i) {
            const QMap<int32_t, int64_t> held = settled(groups[i]);
            BrokerSession& session = *sessions[i];
            for (QDeadlineTimer patience(30000); !patience.hasExpired();) {
                syncWait(session.refreshTopics());
                for (QDeadlineTimer loading(30000); session.isLoadingGroup() && !loading.hasExpired();)
                    QTest::qWait(50);
                if (shown(session) == held)
                    break;
                QTest::qWait(1000);
            }
            QVERIFY2(!shown(session) || shown(session) == held, qPrintable(groups[i]));
            exact += shown(session) == held;
            if (!shown(session)) {
                QStringList said;
                for (const Unobservable& spot : session.groupBlindSpots())
                    said << spot.subject + QStringLiteral(": ") + spot.reason;
                qInfo("%s after the restart: %s", qPrintable(groups[i]), qPrintable(said.join(QLatin1String("; "))));
            }
        }
        qInfo("after the restart, Refresh showed %d of %d groups as the cluster holds them; the rest said they could "
              "not be read",
              exact, shownMoves);
        qInfo("prepared in %lld ms, judged at %lld ms, restarted at %lld ms, refreshed at %lld ms", preparedMs,
              judgedMs, restartedMs, phases.elapsed());
    }

    // The group shown while its coordinator is killed under a move, its Look again asked as the node
    // dies: once the cluster names another coordinator, every Refresh (what Ctrl+R, the menu and the
    // sidebar ask) shows the one a fresh client finds, never the node that died.
    void refreshShowsTheCoordinatorTheClusterNamesOnceTheOldOneIsKilled()
    {
        const QString group = sharingACoordinator(LiveKafka::uniqueName(QStringLiteral("tessaron-refresh-"))).first();
        cluster->kafka().commitAsSimple(group, anchor, {{0, 0}});
        const int coordinator = cluster->coordinator(group);
        QVERIFY2(coordinator > 0, qPrintable(group));
        const int keeper = coordinator % LiveCluster::nodeCount + 1;
        topicName = LiveKafka::uniqueName(QStringLiteral("tessaron-refresh-"));
        cluster->createTopicOn(keeper, topicName, partitions, LiveCluster::seeds(partitions, seeded));
        cluster->kafka().commitAsSimple(group, topicName, everyPartitionAt(seeded));

        BrokerSession session(cluster->broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY(session.isConnected());
        session.setSelectedGroup(group);
        QTRY_VERIFY_WITH_TIMEOUT(session.groupDetail() && !session.isLoadingGroup(), 30000);
        const auto shown = [&] {
            return session.groupDetail() ? session.groupDetail()->coordinator.value_or(QStringLiteral("none"))
                                         : QStringLiteral("no detail");
        };
        QCOMPARE(shown(), QString::fromUtf8(cluster->address(coordinator)));
        std::optional<Topic> topic;
        for (const Topic& t : session.topics())
            if (t.name == topicName)
                topic = t;
        QVERIFY(topic);

        std::optional<QCoro::Task<AppOutcome>> moving;
        QTimer::singleShot(0, Qt::PreciseTimer,
                           [&] { moving = session.resetOffsets(group, topic, 0, QStringLiteral("replaying")); });
        QTimer::singleShot(8, Qt::PreciseTimer, [&] {
            cluster->kill(coordinator);
            startDetached(session.loadGroupDetail());
        });
        QTRY_VERIFY_WITH_TIMEOUT(moving && !cluster->isUp(coordinator), 20000);
        const AppOutcome outcome = syncWait(std::move(*moving));
        QElapsedTimer clock;
        clock.start();
        int named = -1;
        for (QDeadlineTimer patience(60000); !patience.hasExpired() && (named <= 0 || named == coordinator);)
            if ((named = cluster->coordinator(group)) <= 0 || named == coordinator)
                QTest::qWait(500);
        QVERIFY2(named > 0 && named != coordinator, qPrintable(QString::number(named)));
        const qint64 electedMs = clock.elapsed();

        for (int refresh = 0; refresh < 3; ++refresh) {
            syncWait(session.refreshTopics());
            QTRY_VERIFY_WITH_TIMEOUT(!session.isLoadingGroup(), 30000);
            const int judged = cluster->coordinator(group);
            QStringList spots;
            for (const Unobservable& spot : session.groupBlindSpots())
                spots << spot.subject + QStringLiteral(": ") + spot.reason;
            QVERIFY2(shown() == QString::fromUtf8(cluster->address(judged)),
                     qPrintable(QStringLiteral("refresh %1 at %2 ms shows %3, the cluster names node %4 at %5 | lost: "
                                               "%6, failure: %7, blind spots: %8")
                                    .arg(refresh)
                                    .arg(clock.elapsed())
                                    .arg(shown())
                                    .arg(judged)
                                    .arg(QString::fromUtf8(cluster->address(judged)),
                                         session.lostConnection().value_or(QStringLiteral("no")),
                                         session.groupFailure().value_or(QStringLiteral("none")),
                                         spots.join(QStringLiteral("; ")))));
            QTest::qWait(1000);
        }
        qInfo("the move was told %s; node %d named %lld ms after, three refreshes showed it by %lld ms",
              outcome.which() == AppOutcome::done          ? "moved"
                  : outcome.which() == AppOutcome::refused ? "refused"
                                                           : "unconfirmed",
              named, electedMs, clock.elapsed());
        cluster->restart(coordinator);
    }

    // Two rounds, each with a coordinator of its own choosing (the groups' names decide).
    void aMoveUnderAKilledCoordinatorIsNeverToldOtherwiseThanItWent()
    {
        const QString stem = LiveKafka::uniqueName(QStringLiteral("tessaron-move-"));
        round(stem + QStringLiteral("-a-"), 0);
        if (QTest::currentTestFailed())
            return;
        round(stem + QStringLiteral("-b-"), 0);
    }
};

QTEST_GUILESS_MAIN(TestSessionMoveKilledLive)
#include "tst_SessionMoveKilledLive.moc"
