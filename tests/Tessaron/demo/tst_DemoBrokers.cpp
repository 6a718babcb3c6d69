// The demo brokers opened the way the application opens them: a profile naming them, a real
// AppState over the live clients, sessions that connect and list. Also checks that the seeded
// data shows what the demo is for (drift, dead letters, skew, a crowded key, Avro, tombstones,
// binary frames), so a change that quietly flattens the demo fails here.
#include "DemoKafka.h"
#include "DemoProfile.h"
#include "DemoRabbit.h"

#include "Tessaron/state/AppState.h"
#include "TessaronCore/analysis/KeyShareEstimate.h"
#include "TessaronCore/analysis/PartitionSkew.h"
#include "support/LiveKafka.h"
#include "support/MockKafkaCluster.h"
#include "support/SyncWait.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace tessaron;
using demo::DemoKafka;
using demo::DemoRabbit;
using testing::syncWait;

namespace {

// Points this process's HOME and XDG folders at a new demo profile naming `brokers`.
void useProfile(const QTemporaryDir& dir, const QList<Broker>& brokers)
{
    // DemoProfile::write answers with a refusal text when it cannot write the profile, and with
    // nullopt when it can, so an empty optional is what passes here.
    const std::optional<QString> refused = demo::DemoProfile::write(dir.path(), brokers);
    QVERIFY2(!refused, qPrintable(refused.value_or(QString())));
    // Each entry is a "NAME=value" pair split at its first '=', so a value that holds '=' itself
    // stays whole; "HOME=/tmp/p" sets HOME to "/tmp/p". These variables must be set before any
    // AppState is built, because the tests below expect a new AppState to find exactly these
    // brokers.
    for (const QString& pair : demo::DemoProfile::environment(dir.path())) {
        const qsizetype eq = pair.indexOf('=');
        qputenv(pair.left(eq).toUtf8().constData(), pair.mid(eq + 1).toUtf8());
    }
}

// Returns a copy of the first topic in the session's current listing with that name, or nullopt if
// the listing lacks it, such as before the first listing or after a deletion.
std::optional<Topic> topicNamed(const BrokerSession& session, const QString& name)
{
    for (const Topic& t : session.topics()) {
        if (t.name == name)
            return t;
    }
    return std::nullopt;
}

// Keeps the listing's order, so a comparison with an expected list also checks that order.
QStringList names(const QList<Topic>& topics)
{
    QStringList out;
    for (const Topic& t : topics)
        out << t.name;
    return out;
}

// read works on the selected topic, so the selection has to come first; the limit of 1000 is above
// every count checked below.
void readAll(BrokerSession& session, const QString& topic)
{
    session.setSelectedTopic(topic);
    syncWait(session.read(BrokerSession::Position::atBeginning(), 1000, false));
}

} // namespace

class TestDemoBrokers : public QObject {
    Q_OBJECT
private slots:
    void kafkaOpensAndShowsWhatTheDemoIsFor()
    {
        // The extra topic handed to the demo must appear in the listing with messages of its own,
        // beside the planned topics.
        const QString restricted = QStringLiteral("shipments-for-a-reader");
        DemoKafka kafka(std::nullopt, {restricted});
        QTemporaryDir profile;
        useProfile(profile, {kafka.broker()});

        // Built only after useProfile, so it loads the demo profile's single broker.
        AppState state;
        QCOMPARE(state.brokers(), QList<Broker>{kafka.broker()});
        state.open(state.brokers().first());
        BrokerSession* session = state.activeSession();
        QVERIFY(session);
        // Opening connects and lists in the background; the test waits up to 30 s for both to
        // finish before reading anything.
        QTRY_VERIFY_WITH_TIMEOUT(session->topicsListed() && !session->isConnecting(), 30000);
        QVERIFY2(!session->connectionError(), qPrintable(session->connectionError().value_or("")));

        // Each planned topic must be listed with its planned partition count and its planned
        // number of retained messages.
        for (const DemoKafka::TopicPlan& plan : DemoKafka::plan()) {
            const std::optional<Topic> topic = topicNamed(*session, plan.name);
            QVERIFY2(topic, qPrintable(plan.name));
            QCOMPARE(topic->partitions.size(), plan.partitions);
            QCOMPARE(topic->retained(), plan.messages);
        }
        QVERIFY(topicNamed(*session, restricted) && topicNamed(*session, restricted)->retained() > 0);
        QCOMPARE(names(session->topicSections().deadLetters), QStringList{DemoKafka::deadLetterTopic});

        // The skewed topic must be judged skewed with partition 0 as its worst and one idle
        // partition. The drifting topic must stay even, so its drift lies in the messages' shape
        // and not in how they spread over partitions.
        const SkewVerdict skew = PartitionSkew::verdict(*topicNamed(*session, DemoKafka::skewedTopic));
        QCOMPARE(skew.tag(), SkewVerdict::Case::skewed);
        QCOMPARE(skew.worst()->partition, 0);
        QCOMPARE(skew.idle().size(), 1);
        QCOMPARE(PartitionSkew::verdict(*topicNamed(*session, DemoKafka::driftingTopic)).tag(),
                 SkewVerdict::Case::even);

        // The newest hundred orders drift, on each of the three fields the outliers break.
        session->setSelectedTopic(DemoKafka::driftingTopic);
        syncWait(session->read(BrokerSession::Position::atTail(), 100, false));
        QVERIFY(session->messages().size() > 90); // the limit is split evenly over the partitions
        QCOMPARE(session->shapeVerdict().tag(), ShapeVerdict::Case::drift);
        QSet<QString> fields;
        // The tag was checked to be drift, so the detail is there to dereference.
        const std::optional<ShapeVerdict::Drift> drift = session->shapeVerdict().driftDetail();
        for (const FieldDifference& d : drift->differences)
            fields.insert(d.field);
        // A field counts when its name contains the word rather than equals it.
        for (const char* field : {"currency", "total", "customer"})
            QVERIFY2(std::any_of(fields.begin(), fields.end(), [&](const QString& f) { return f.contains(field); }),
                     field);

        readAll(*session, DemoKafka::crowdedKeyTopic);
        // The crowded key must rank first and take more than half of the estimated share.
        const KeyShareEstimate::Result keys = KeyShareEstimate::estimate(
            session->messages(), topicNamed(*session, DemoKafka::crowdedKeyTopic)->partitions);
        QCOMPARE(keys.ranked.first().key, DemoKafka::crowdedKey);
        QVERIFY(keys.ranked.first().share > 0.5);

        // Every Avro message decodes through the demo registry.
        readAll(*session, DemoKafka::avroTopic);
        // 120 is the whole Avro topic; each message must decode with no failure and carry a
        // currency field, and together they must read as one consistent shape.
        QCOMPARE(session->messages().size(), 120);
        for (const Message& m : session->messages()) {
            QVERIFY2(m.decoded() && !m.decodeFailure(),
                     qPrintable(m.decodeFailure().value_or(QStringLiteral("not decoded")).text()));
            QVERIFY(m.decoded()->json.contains("\"currency\":"));
        }
        QCOMPARE(session->shapeVerdict().tag(), ShapeVerdict::Case::consistent);

        readAll(*session, DemoKafka::tombstoneTopic);
        // Exactly 12 of the tombstone topic's messages have no payload.
        QCOMPARE(std::count_if(session->messages().begin(), session->messages().end(),
                               [](const Message& m) { return m.isTombstone(); }),
                 12);

        readAll(*session, DemoKafka::binaryTopic);
        QCOMPARE(session->messages().size(), 80);
        for (const Message& m : session->messages())
            QCOMPARE(m.payloadKind(), PayloadKind(PayloadKind::binary));

        readAll(*session, DemoKafka::deadLetterTopic);
        // All 9 dead letters carry an x-error header, and the whole run of reads leaves the
        // connection intact.
        QCOMPARE(session->messages().size(), 9);
        QVERIFY(std::all_of(session->messages().begin(), session->messages().end(), [](const Message& m) {
            return std::any_of(m.headers().begin(), m.headers().end(),
                               [](const Message::Header& h) { return h.name == "x-error"; });
        }));
        QVERIFY(session->lostConnection() == std::nullopt);
    }

    // A broker that has just started answers group requests with "not coordinator" or "loading"
    // for a while: seeding waits that out, and a refusal of another kind still ends it at once.
    void groupSeedingWaitsOutACoordinatorThatIsNotReady()
    {
        testing::MockKafkaCluster cluster(1);
        cluster.createTopic("ledger", 2);
        testing::LiveKafka kafka(cluster.bootstrap().toUtf8());
        // Two transient coordinator errors are queued for the first commit requests; the commit
        // below still has to land, so the seeding retries past them.
        cluster.pushRequestErrors(8 /* OffsetCommit */,
                                  {RD_KAFKA_RESP_ERR_NOT_COORDINATOR, RD_KAFKA_RESP_ERR_COORDINATOR_LOAD_IN_PROGRESS});
        kafka.commitAsSimple("ledger-readers", "ledger", {{0, 3}, {1, 5}});
        // Three transient errors this time, on the fetch, and the fetch must still return the
        // offsets committed above.
        cluster.pushRequestErrors(9 /* OffsetFetch */,
                                  {RD_KAFKA_RESP_ERR_NOT_COORDINATOR, RD_KAFKA_RESP_ERR_COORDINATOR_LOAD_IN_PROGRESS,
                                   RD_KAFKA_RESP_ERR_COORDINATOR_NOT_AVAILABLE});
        QCOMPARE(kafka.committed("ledger-readers", "ledger", 2), (QMap<int32_t, int64_t>{{0, 3}, {1, 5}}));

        // An authorization failure is not waited out: committed must throw, and well within 10 s,
        // which a retry loop would have exceeded.
        cluster.pushRequestErrors(9, {RD_KAFKA_RESP_ERR_GROUP_AUTHORIZATION_FAILED});
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, kafka.committed("ledger-readers", "ledger", 2));
        QCOMPARE_LT(clock.elapsed(), 10000);
    }

    void bothDemoBrokersOpenAsTabs()
    {
        const QString url = qEnvironmentVariable("TESSARON_TEST_RABBITMQ_URL");
        if (url.isEmpty())
            QSKIP("TESSARON_TEST_RABBITMQ_URL is not set: no RabbitMQ node to seed (scripts/test starts one)");
        // A fresh virtual host for each run keeps runs apart; the scope guard removes it when the
        // test returns, whether it passed, failed or threw.
        const QString vhost = "tessaron-demo-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        std::unique_ptr<DemoRabbit> rabbit = testing::syncWait(DemoRabbit::seed(url, vhost));
        auto cleanup = qScopeGuard([&] { testing::syncWait(rabbit->remove()); });
        DemoKafka kafka;
        QTemporaryDir profile;
        useProfile(profile, {kafka.broker(), rabbit->broker()});

        AppState state;
        QCOMPARE(state.brokers().size(), 2);
        for (const Broker& broker : state.brokers())
            state.open(broker);
        // Sessions keep the order in which they were opened, and the most recently opened one,
        // RabbitMQ here, becomes the active one.
        QCOMPARE(state.sessions().size(), 2);
        QCOMPARE(state.sessions().at(0)->id(), kafka.broker().id);
        BrokerSession* session = state.activeSession();
        QCOMPARE(session->id(), rabbit->broker().id);
        QTRY_VERIFY_WITH_TIMEOUT(session->topicsListed() && !session->isConnecting(), 30000);
        QVERIFY2(!session->connectionError(), qPrintable(session->connectionError().value_or("")));
        QCOMPARE(session->connection()->kind(), BrokerSession::Connection::rabbit);

        // The node counts depths and consumers every half second; the expired messages reach the
        // dead-letter queue on their own.
        const QStringList queues = {DemoRabbit::consumedQueue, DemoRabbit::unboundQueue, DemoRabbit::deadLetterQueue,
                                    DemoRabbit::routedQueue}; // in name order, as listed
        QString seen;
        // Depths and consumer counts lag behind the seeding, so each try reloads the listing.
        // `seen` records the last listing and depths, with -1 for an unknown depth, so a timeout
        // reports what was actually there.
        auto settled = [&] {
            syncWait(session->loadTopics());
            auto depth = [&](const QString& q) { return topicNamed(*session, q).value_or(Topic{}).declaredDepth; };
            seen = names(session->topics()).join(' ');
            for (const QString& q : queues)
                seen += QString(" %1=%2").arg(q).arg(depth(q).value_or(-1));
            seen += QString(" consumers=%1").arg(session->queueConsumers().value(DemoRabbit::consumedQueue));
            // The listing must equal the four queues in exactly this order, with every count at
            // its seeded value.
            return names(session->topics()) == queues
                && session->queueConsumers().value(DemoRabbit::consumedQueue) == DemoRabbit::consumers
                && depth(DemoRabbit::consumedQueue) == DemoRabbit::consumedMessages
                && depth(DemoRabbit::deadLetterQueue) == DemoRabbit::deadLetters
                && depth(DemoRabbit::routedQueue) == DemoRabbit::routedMessages
                && depth(DemoRabbit::unboundQueue) == DemoRabbit::unboundMessages;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(settled(), qPrintable(seen), 20000);
        QCOMPARE(names(session->topicSections().deadLetters), QStringList{DemoRabbit::deadLetterQueue});

        // Bindings show without consent: the unbound queue has only the default exchange's.
        session->setSelectedTopic(DemoRabbit::unboundQueue);
        // Reading the latest messages also loads the queue's bindings; the one binding with an
        // empty source is the default exchange's.
        syncWait(session->readLatest());
        QCOMPARE(session->bindings().size(), 1);
        QVERIFY(session->bindings().first().source.isEmpty());
        session->setSelectedTopic(DemoRabbit::routedQueue);
        syncWait(session->readLatest());
        QVERIFY(std::any_of(session->bindings().begin(), session->bindings().end(),
                            [](const QueueBinding& b) { return b.source == "orders"; }));

        // The dead letters are the server's own, with its x-death record.
        session->setAcceptedRabbitReadCost(true);
        session->setSelectedTopic(DemoRabbit::deadLetterQueue);
        syncWait(session->readLatest());
        QCOMPARE(session->messages().size(), DemoRabbit::deadLetters);
        for (const Message& m : session->messages())
            QVERIFY(std::any_of(m.headers().begin(), m.headers().end(),
                                [](const Message::Header& h) { return h.name == "x-death"; }));

        // The Kafka tab listed its topics meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(state.sessions().at(0)->topicsListed(), 30000);
        // The Kafka demo here is built without an extra topic, so its session lists exactly the
        // planned topics.
        QCOMPARE(state.sessions().at(0)->topics().size(), DemoKafka::plan().size());
    }
};

// These tests create no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestDemoBrokers)
#include "tst_DemoBrokers.moc"
