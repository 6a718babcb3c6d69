// The writes: each returns its outcome whatever happens to its session meanwhile, and what it
// reads again afterwards belongs to the connection it went out on.
#include "support/SessionFakes.h"

#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionWriting.h"

#include <QTest>

using namespace tessaron;
using namespace tessaron::fakes;

namespace {

struct Fixture : Rig {
    explicit Fixture(Broker broker = kafkaBroker())
    {
        clients->kafka->listed = QList<Topic>{topic("orders", {{0, 9}, {0, 7}})};
        clients->rabbit = std::make_shared<FakeRabbit>(broker);
        clients->rabbit->listing.queues = {queue("orders", 3)};
        session = connectedSession(clients, broker);
    }
};

// What a write asked of the reading broker after its answer.
QStringList aftermath(const QStringList& calls)
{
    QStringList asked;
    for (const QString& call : calls) {
        if (call.startsWith("watermarks") || call.startsWith("page") || call.startsWith("describe") || call == "topics"
            || call == "queues")
            asked << call;
    }
    return asked;
}

} // namespace

class TestSessionWriting : public QObject {
    Q_OBJECT
private slots:
    // The room on its own: it writes over the connection it is handed and says whether what it
    // changed is to be read again, which it never does itself.
    void theRoomReturnsItsOutcomeAndReadsNothingItself()
    {
        auto clients = std::make_shared<FakeFactory>();
        SessionFacts facts;
        SessionListing listing(QUuid::createUuid(), facts);
        auto held = std::make_shared<HeldWriter>();
        SessionWriting writing(listing, facts, [held] { return held; });
        const SessionConnection connection = SessionConnection::ofKafka(clients->kafka);

        auto filing = writing.produce(connection, "orders", std::nullopt, "{}", "r");
        held->gate->release();
        const SessionWriting::Written filed = syncWait(std::move(filing));
        QCOMPARE(filed.outcome, AppOutcome::makeDone("Filed on \u2068orders\u2069. The broker acknowledged it."));
        QVERIFY(filed.readAgain);
        QCOMPARE(aftermath(clients->kafka->calls), QStringList());

        // Answered after its connection closed: still told, nothing to read again.
        held->gate = std::make_shared<Gate>();
        auto moving = writing.resetOffsets(connection, BrokerKind::kafka, "audit", topic("orders", {{0, 9}}), 0, "r");
        writing.reset();
        held->gate->release();
        const SessionWriting::Written moved = syncWait(std::move(moving));
        QVERIFY(moved.outcome.isDone());
        QVERIFY(!moved.readAgain);

        QCOMPARE(syncWait(writing.produce(std::nullopt, "orders", std::nullopt, "{}", "r")).outcome,
                 AppOutcome::makeRefused("not connected to this broker"));
        QCOMPARE(syncWait(writing.resetOffsets(connection, BrokerKind::kafka, "audit", std::nullopt, 0, "r")).outcome,
                 AppOutcome::makeRefused("no topic selected"));
    }

    // A filing refreshes the counts it changed and reads the newest messages again, over the
    // connection it went out on only: closed, or closed and opened anew, before the broker
    // answered, the filing is still told, and nothing is read again for it.
    void aFilingAnsweredAfterItsConnectionClosedReadsNothingAgain()
    {
        {
            Fixture f;
            f.session->setSelectedTopic(QString("orders"));
            f.clients->kafka->calls.clear();
            QVERIFY(syncWait(f.session->produce("orders", std::nullopt, "{}", "r")).isDone());
            QVERIFY(f.clients->kafka->calls.contains("watermarks orders"));
            QVERIFY(!f.clients->kafka->calls.filter("page orders").isEmpty());
        }
        for (const bool reconnects : {false, true}) {
            Fixture f;
            f.session->setSelectedTopic(QString("orders"));
            auto held = std::make_shared<HeldWriter>();
            f.clients->writer = held;
            auto filing = f.session->produce("orders", std::nullopt, "{}", "r");
            f.session->disconnectBroker();
            if (reconnects)
                syncWait(f.session->connectBroker());
            f.clients->kafka->calls.clear();
            held->gate->release();
            QVERIFY(syncWait(std::move(filing)).isDone());
            QCOMPARE(held->produced.size(), 1);
            QCOMPARE(aftermath(f.clients->kafka->calls), QStringList());
        }
    }

    // A queue's filing is followed until the node counts it, and no longer once its connection closed.
    void aQueueFilingIsFollowedOnItsOwnConnection()
    {
        Fixture f(rabbitBroker());
        QVERIFY(syncWait(f.session->produce("orders", std::nullopt, "{}", "r")).isDone());
        f.clients->rabbit->listing.queues = {queue("orders", 4)};
        QTRY_COMPARE_WITH_TIMEOUT(f.session->topics().first().declaredDepth, std::optional<int64_t>(4), 5000);

        f.clients->rabbit->listing.queues = {queue("orders", 4)};
        const std::shared_ptr<Gate> publishing = f.clients->rabbit->gates.hold("publish orders");
        auto filing = f.session->produce("orders", std::nullopt, "{}", "r");
        f.session->disconnectBroker();
        f.clients->rabbit->calls.clear();
        const int asked = f.clients->rabbit->depthAsks;
        publishing->release();
        QVERIFY(syncWait(std::move(filing)).isDone());
        QTest::qWait(1500);
        QCOMPARE(f.clients->rabbit->depthAsks, asked);
        QCOMPARE(aftermath(f.clients->rabbit->calls), QStringList());
    }

    // The read after a filing shows the new message before the node counts it: the depth follows
    // what the read saw, never below it.
    void aQueueFilingShowsInItsDepthAsSoonAsTheReadSeesIt()
    {
        Fixture f(rabbitBroker());
        f.session->setAcceptedRabbitReadCost(true);
        f.session->setSelectedTopic(QString("orders"));
        f.clients->rabbit->queued = {message("orders", 0, 0, std::nullopt, "one"),
                                     message("orders", 0, 1, std::nullopt, "two"),
                                     message("orders", 0, 2, std::nullopt, "three")};
        syncWait(f.session->readLatest());
        QCOMPARE(f.session->topics().first().declaredDepth, std::optional<int64_t>(3));

        f.clients->rabbit->queued.append(message("orders", 0, 3, std::nullopt, "filed"));
        QVERIFY(syncWait(f.session->produce("orders", std::nullopt, "filed", "r")).isDone());
        QCOMPARE(f.session->messages().size(), 4);
        QCOMPARE(f.session->topics().first().declaredDepth, std::optional<int64_t>(4));

        // A read that stops at its limit says nothing of what lies past it.
        f.clients->rabbit->queued.append(message("orders", 0, 4, std::nullopt, "more"));
        syncWait(f.session->read(BrokerSession::Position::atTail(), 5, false));
        QCOMPARE(f.session->topics().first().declaredDepth, std::optional<int64_t>(4));
    }

    // A read counts a queue RabbitMQ has not counted yet only where what its consumers hold is
    // known: the messages a read sees are only those not held.
    void aQueueNotCountedYetIsCountedByAReadOnlyWhereItCanBe()
    {
        Fixture f(rabbitBroker());
        Topic fresh;
        fresh.name = "fresh";
        fresh.depthUncounted = true;
        Topic held = fresh;
        held.name = "held";
        held.unacknowledged = 1;
        f.clients->rabbit->listing.queues = {fresh, held};
        syncWait(f.session->loadTopics());
        f.session->setAcceptedRabbitReadCost(true);
        f.clients->rabbit->queued = {message("fresh", 0, 0, std::nullopt, "one"),
                                     message("fresh", 0, 1, std::nullopt, "two")};
        f.session->setSelectedTopic(QString("fresh"));
        syncWait(f.session->readLatest());
        QCOMPARE(f.session->messages().size(), 2);
        QCOMPARE(f.session->currentTopic()->figures(), Topic::Figures::counting);
        f.session->setSelectedTopic(QString("held"));
        syncWait(f.session->readLatest());
        QCOMPARE(f.session->currentTopic()->declaredDepth, std::optional<int64_t>(3));
        QCOMPARE(f.session->currentTopic()->figures(), Topic::Figures::exact);
    }

    // A move answered after the connection closed reloads no group; one answered on its own
    // connection reloads the group shown.
    void aMoveReloadsTheSelectedGroupOnItsOwnConnection()
    {
        Fixture f;
        f.session->setSelectedGroup(QString("audit"));
        f.clients->kafka->calls.clear();
        QVERIFY(syncWait(f.session->resetOffsets("audit", f.session->topics().first(), 0, "r")).isDone());
        QVERIFY(f.clients->kafka->calls.contains("describe audit"));

        auto held = std::make_shared<HeldWriter>();
        f.clients->writer = held;
        auto moving = f.session->resetOffsets("audit", f.session->topics().first(), 0, "r");
        f.session->disconnectBroker();
        syncWait(f.session->connectBroker());
        f.clients->kafka->calls.clear();
        held->gate->release();
        QVERIFY(syncWait(std::move(moving)).isDone());
        QCOMPARE(held->resets.size(), 1);
        QVERIFY(!f.clients->kafka->calls.contains("describe audit"));
    }
};

QTEST_GUILESS_MAIN(TestSessionWriting)
#include "tst_SessionWriting.moc"
