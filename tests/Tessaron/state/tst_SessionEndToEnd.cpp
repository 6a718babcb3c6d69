// A real BrokerSession against real peers: librdkafka's mock cluster for Kafka, and the RabbitMQ
// node that scripts/test starts (TESSARON_TEST_RABBITMQ_URL) for RabbitMQ.
#include "support/LiveKafka.h"
#include "support/Messages.h"
#include "support/MockKafkaCluster.h"
#include "support/RegistryPeer.h"
#include "support/RabbitTestSupport.h"
#include "support/RefusingPort.h"
#include "support/SessionFakes.h"

#include "Tessaron/state/BrokerSession.h"
#include "VelkinInfra/async/SerialQueue.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace tessaron;
using testing::headerOf;
using testing::ScratchVhost;
using testing::syncWait;

namespace {

// A session over the cluster, decoding through the registry, with "payments" read from the start.
std::unique_ptr<BrokerSession> readPayments(const testing::MockKafkaCluster& cluster, const RegistryPeer& registry)
{
    // The broker value is a copy, so the registry URL is set only for this session; the scheme is
    // put in front of the peer's address to make a full URL.
    Broker broker = cluster.broker();
    broker.schemaRegistryURL = "http://" + registry.address();
    auto session = std::make_unique<BrokerSession>(broker, std::nullopt, std::nullopt, std::nullopt);
    syncWait(session->connectBroker());
    session->setSelectedTopic(QString("payments"));
    // A page of 10 is more than any caller here produces (at most three frames), so one read from
    // the beginning shows every message and every decode.
    syncWait(session->read(BrokerSession::Position::atBeginning(), 10, false));
    return session;
}

// Real RabbitMQ clients with a time-out of their own, so that a node that stops answering is told
// within seconds.
struct ShortRabbitClients : fakes::FakeFactory {
    // One value serves twice: it is the time-out handed to each RabbitMQ client, and the
    // stopped-node test bounds its read by 7/4 of it.
    static constexpr int32_t timeoutMs = 2000;
    std::shared_ptr<RabbitClient> makeRabbit(const Broker& broker, const std::optional<QString>& password,
                                             const std::optional<QString>& key, int32_t) override
    {
        // The time-out the session passes in (the unnamed int32_t) is ignored and replaced by
        // timeoutMs, so the client gives up after two seconds.
        return std::make_shared<RabbitClient>(broker, password, timeoutMs, key);
    }
};

} // namespace

// Each private slot is a Qt Test case run against a real BrokerSession; the slot ending in _data
// feeds rows to the slot of the same name, which runs once per row, and the RabbitMQ cases skip
// themselves when the environment names no node.
class TestSessionEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void kafkaThroughTheMockCluster()
    {
        // One broker is enough here; in the loop below, i % 2 sends even i to partition 0 and odd
        // i to partition 1, so each partition holds three messages at offsets 0 to 2, and
        // timestamps one second apart make i = 5 the newest.
        testing::MockKafkaCluster cluster(1);
        cluster.createTopic("orders", 2);
        for (int i = 0; i < 6; ++i)
            cluster.produce("orders", i % 2,
                            {.key = QByteArray("k") + QByteArray::number(i),
                             .payload = QString("{\"n\":%1}").arg(i).toUtf8(),
                             .headers = {},
                             .timestampMs = 1700000000000 + i * 1000});
        BrokerSession session(cluster.broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(!session.connectionError(), qPrintable(session.connectionError().value_or("")));
        QVERIFY(!session.lostConnection());
        std::optional<Topic> orders;
        for (const Topic& t : session.topics()) {
            if (t.name == "orders")
                orders = t;
        }
        QVERIFY(orders);
        // Six is the sum over both partitions, 3 + 3.
        QCOMPARE(orders->retained(), 6);

        session.setSelectedTopic(QString("orders"));
        // The counter is read before the read and compared as a delta, so whatever earlier cases
        // added to it does not matter.
        const qint64 before = UserDefaults::standard().integer(Prefs::messagesRead).value_or(0);
        // A tail read of 4 takes the newest four of six across both partitions, not four from
        // each.
        syncWait(session.read(BrokerSession::Position::atTail(), 4, false));
        QCOMPARE(session.messages().size(), 4);
        QCOMPARE(session.messages().first().offset(), 2); // newest: the sixth message, p1@2
        QCOMPARE(session.messages().first().partition(), 1);
        // The counter grows by exactly the number of messages the page shows.
        QCOMPARE(UserDefaults::standard().integer(Prefs::messagesRead).value_or(0), before + 4);

        syncWait(session.read(BrokerSession::Position::atBeginning(), 100, false));
        QCOMPARE(session.messages().size(), 6);
        QVERIFY(session.reachedEnd());
        // Each partition's next offset is one past its last message: offsets 0 to 2 give 3 for
        // both.
        QCOMPARE(session.nextOffsets(), (QMap<int32_t, int64_t>{{0, 3}, {1, 3}}));

        // A corrected copy, filed with its reason, comes back with the reason header.
        const AppOutcome filed =
            syncWait(session.produce("orders", QString("k5"), "{\"n\":5,\"fixed\":true}", "total was wrong"));
        // The topic name is wrapped in Unicode directional isolate marks (U+2068 and U+2069), so
        // the expected sentence must carry them too.
        QCOMPARE(filed, AppOutcome::makeDone("Filed on \u2068orders\u2069. The broker acknowledged it."));
        // No read is called after the produce, yet the loop below expects the filed copy among the
        // session's messages, so producing must itself bring the list up to date and leave no load
        // running.
        QVERIFY(!session.isLoadingMessages());
        bool found = false;
        for (const Message& m : session.messages()) {
            if (m.payloadString() == QString("{\"n\":5,\"fixed\":true}")) {
                found = true;
                // The reason given to produce travels as the "tessaron-reason" header, byte for
                // byte.
                QCOMPARE(headerOf(m, "tessaron-reason"), std::optional<QByteArray>("total was wrong"));
                QCOMPARE(m.keyString(), std::optional<QString>("k5"));
            }
        }
        QVERIFY(found);
    }

    void avroThroughALocalRegistry()
    {
        // The peer answers only the paths it is told; here only schema 1 has an answer, so schema
        // 9 is asked for and not found.
        RegistryPeer registry;
        const QByteArray schema = R"({"type":"record","name":"Payment","fields":[{"name":"amount","type":"long"}]})";
        registry.answer(
            "/schemas/ids/1",
            {200, QJsonDocument(QJsonObject{{"schema", QString::fromUtf8(schema)}}).toJson(QJsonDocument::Compact)});
        testing::MockKafkaCluster cluster(1);
        cluster.createTopic("payments", 1);
        const QByteArray frame1 = QByteArray::fromHex("00000000012a"); // schema 1, amount 21
        const QByteArray frame9 = QByteArray::fromHex("00000000092a"); // schema 9, unknown
        // frame1 is produced first and frame9 second, both to partition 0, so they sit at offsets
        // 0 and 1.
        cluster.produce("payments", 0,
                        {.key = std::nullopt, .payload = frame1, .headers = {}, .timestampMs = 1700000000000});
        cluster.produce("payments", 0,
                        {.key = std::nullopt, .payload = frame9, .headers = {}, .timestampMs = 1700000001000});

        auto reading = readPayments(cluster, registry);
        BrokerSession& session = *reading;
        QCOMPARE(session.messages().size(), 2);
        // Messages are listed newest first, so index 0 is the second frame produced, the one that
        // names the unknown schema.
        const Message& unknown = session.messages().at(0);
        const Message& known = session.messages().at(1);
        QVERIFY(known.decoded());
        QCOMPARE(known.decoded()->json, QByteArray(R"({"amount":21})"));
        QCOMPARE(unknown.decodeFailure().value_or(LocalText()).text(), QString("the registry has no schema 9"));
        // The session also notes the failure as a fact, counting the messages it covers; with one
        // message the subject is singular.
        QVERIFY(session.unobservable().contains(Unobservable{"1 Avro message", "the registry has no schema 9"}));
    }

    void anUnreachableRegistryIsAskedOncePerRead()
    {
        RegistryPeer registry;
        // Each of the three schema paths gets the transport-failure answer, so whichever one is
        // asked fails the same way.
        for (const QByteArray id : {"1", "2", "3"})
            registry.answer("/schemas/ids/" + id, {200, {}, false, true}); // not HTTP: a transport failure
        testing::MockKafkaCluster cluster(1);
        cluster.createTopic("payments", 1);
        // Three frames go to one partition; the registry is expected to see requests for schema 1
        // only.
        for (const char* hex : {"00000000012a", "00000000022a", "00000000032a"})
            cluster.produce(
                "payments", 0,
                {.key = std::nullopt, .payload = QByteArray::fromHex(hex), .headers = {}, .timestampMs = 0});
        auto reading = readPayments(cluster, registry);
        BrokerSession& session = *reading;
        QCOMPARE(session.messages().size(), 3);
        // Only the first schema was asked for (Qt itself may try a dropped request again).
        const int asked = registry.count("/schemas/ids/1");
        QVERIFY(asked >= 1);
        // Every request the peer saw was for schema 1: nothing was asked for the other two frames
        // within this read.
        QCOMPARE(registry.requests.size(), asked);
        for (const Message& m : session.messages())
            QCOMPARE(m.decodeFailure(), session.messages().first().decodeFailure());
        // The last fact counts all three messages under one subject, plural.
        QCOMPARE(session.unobservable().last().subject, QString("3 Avro messages"));
        // The next read asks again.
        syncWait(session.read(BrokerSession::Position::atBeginning(), 10, false));
        // The next read asks again, strictly more often, so a failed answer is kept only for the
        // read that got it.
        QVERIFY(registry.count("/schemas/ids/1") > asked);
        QCOMPARE(registry.requests.size(), registry.count("/schemas/ids/1"));
    }

    // A registry that cannot be reached is said wholly in Portuguese on each message and in the
    // facts, Qt's own words apart and marked as Qt's, and drawn in English after a switch.
    // "{refusing}" is a closed loopback port.
    void anUnreachableRegistryIsSaidInTheLanguageInForce_data()
    {
        // Each row holds a registry URL and the sentence expected in Portuguese and in English;
        // "{refusing}" in any of them is replaced at run time by the real closed port.
        QTest::addColumn<QString>("registry");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        // The second row uses the reserved .invalid domain, which never resolves, so no connection
        // is ever tried and the sentence must speak of the name, not of a silent peer.
        QTest::newRow("closed port")
            << "http://127.0.0.1:{refusing}"
            << "consultando o registry: nada aceita conex\u00f5es em \u2068127.0.0.1:{refusing}\u2069"
            << "asking the registry: nothing accepts connections at \u2068127.0.0.1:{refusing}\u2069";
        // Nobody was asked: never "did not answer".
        QTest::newRow("name that does not resolve")
            << "http://nao-existe.invalid:8081"
            << "consultando o registry: nenhum endere\u00e7o foi encontrado para o nome \u2068nao-existe.invalid\u2069"
            << "asking the registry: no address could be found for the name \u2068nao-existe.invalid\u2069";
    }

    void anUnreachableRegistryIsSaidInTheLanguageInForce()
    {
        QFETCH(QString, registry);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        // The test needs a real port number that nothing listens on; a zero port would make the
        // row meaningless, hence the check.
        const testing::RefusingPort refusing;
        QVERIFY(refusing.port());
        // The lambda takes its text by value, so the fetched strings stay unchanged and each call
        // returns a filled copy.
        auto filled = [&](QString text) { return text.replace("{refusing}", QString::number(refusing.port())); };
        testing::MockKafkaCluster cluster(1);
        cluster.createTopic("payments", 1);
        for (const char* hex : {"00000000012a", "00000000022a"})
            cluster.produce(
                "payments", 0,
                {.key = std::nullopt, .payload = QByteArray::fromHex(hex), .headers = {}, .timestampMs = 0});
        Broker broker = cluster.broker();
        broker.schemaRegistryURL = filled(registry);

        // The guard removes the language setting on every exit, including an early return from a
        // failed QVERIFY, so no later case runs in Portuguese.
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        UserDefaults::standard().setString(Prefs::language, "pt");
        BrokerSession session(broker, std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        session.setSelectedTopic(QString("payments"));
        syncWait(session.read(BrokerSession::Position::atBeginning(), 10, false));
        QCOMPARE(session.messages().size(), 2);
        // The sentence as the table has it, and Qt's words (whatever they are) only after it, marked.
        auto says = [](const QString& reason, const QString& sentence, const QString& marker) {
            // The reason must begin with the table's sentence and the marker, end with ')', and be
            // longer than both plus that one character, so Qt's own words inside are not empty:
            // with sentence "a" and marker " (Qt: ", "a (Qt: )" is 8 = 1 + 6 + 1 characters and
            // fails.
            return reason.startsWith(sentence + marker) && reason.endsWith(')')
                && reason.size() > sentence.size() + marker.size() + 1;
        };
        // The fact is found by "Avro" in its subject, which both "mensagens Avro" and "Avro
        // messages" contain; if none is found, a default fact is returned so the comparisons below
        // fail instead of crashing.
        auto factOf = [&session] {
            for (const Unobservable& fact : session.unobservable())
                if (fact.subject.contains("Avro"))
                    return fact;
            return Unobservable();
        };
        for (const Message& m : session.messages()) {
            const QString said = m.decodeFailure().value_or(LocalText()).text();
            QVERIFY2(says(said, filled(portuguese), " (nas palavras do Qt: "), qPrintable(said));
        }
        QCOMPARE(factOf().subject, QString("2 mensagens Avro"));
        QVERIFY2(says(factOf().reason, filled(portuguese), " (nas palavras do Qt: "), qPrintable(factOf().reason));

        // There is no read after the switch: the same stored failures must now come out in
        // English, so the session keeps what they mean and words them each time they are asked
        // for.
        UserDefaults::standard().setString(Prefs::language, "en");
        for (const Message& m : session.messages()) {
            const QString said = m.decodeFailure().value_or(LocalText()).text();
            QVERIFY2(says(said, filled(english), " (Qt: "), qPrintable(said));
        }
        QCOMPARE(factOf().subject, QString("2 Avro messages"));
        QVERIFY2(says(factOf().reason, filled(english), " (Qt: "), qPrintable(factOf().reason));
    }

    void kafkaLostConnection()
    {
        testing::MockKafkaCluster cluster(1);
        cluster.createTopic("orders", 1);
        BrokerSession session(cluster.broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY(session.topicsListed());
        // The number of live queue workers is taken while connected, to check after recovery that
        // the replaced client's worker has ended.
        const int workers = SerialQueue::liveWorkers();
        cluster.setAllBrokersDown();
        // A listing attempted with every broker down is what raises the lost-connection state; the
        // message shows the last fact if the check fails.
        syncWait(session.loadTopics());
        QVERIFY2(session.lostConnection(),
                 qPrintable(session.unobservable().isEmpty() ? QString() : session.unobservable().last().reason));
        // The topics listed before are kept.
        QCOMPARE(session.topics().size(), 1);

        // Back up: the loss clears by itself, through a fresh client, and the one it replaced ends
        // its worker once released.
        cluster.setAllBrokersUp();
        // The wait allows one recovery interval plus 15 seconds, since the loss must clear by
        // itself with no call from the test.
        QTRY_VERIFY_WITH_TIMEOUT(!session.lostConnection(), BrokerSession::recoveryIntervalMs + 15000);
        QVERIFY(session.isConnected());
        // Back to the count from before: the old client's worker is gone, not added to the new
        // one's.
        QTRY_COMPARE_WITH_TIMEOUT(SerialQueue::liveWorkers(), workers, 10000);
    }

    void kafkaListingFillsTheSidebarAsWatermarksArriveOverASlowLink()
    {
        // Three brokers carry 300 topics of six partitions, each with one record in partition 0,
        // so every topic shows a retained count above zero only once its watermarks have arrived.
        testing::MockKafkaCluster cluster(3);
        QList<testing::MockKafkaCluster::NewTopic> topics;
        QList<testing::MockKafkaCluster::Placed> records;
        for (int i = 0; i < 300; ++i) {
            // Names are zero-padded to three digits, e.g. i = 7 gives "topic-007".
            const QString name = QString("topic-%1").arg(i, 3, 10, QChar('0'));
            topics.append({name, 6});
            records.append({name, 0, {std::nullopt, "m", {}, 0}});
        }
        cluster.createTopics(topics);
        cluster.produceAll(records);
        // A 20 ms round trip on each mock broker slows every request, so the watermarks come back
        // in several batches and the session publishes the list more than once.
        for (int32_t broker = 1; broker <= 3; ++broker)
            rd_kafka_mock_broker_set_rtt(cluster.raw(), broker, 20);

        BrokerSession session(cluster.broker(), std::nullopt, std::nullopt, std::nullopt);
        // Topics that carry their watermarks, each time the session publishes the list.
        QList<int> withMarks;
        // The lambda has no context object, so it lives as long as the connection; the session is
        // the sender and is destroyed at the end of this case, which ends it.
        connect(&session, &BrokerSession::topicsChanged, [&] {
            int marked = 0;
            for (const Topic& topic : session.topics())
                marked += topic.retained() > 0 ? 1 : 0;
            withMarks << marked;
        });
        syncWait(session.connectBroker());
        QVERIFY(!session.lostConnection());
        // The bare listing, then the first watermarks while later topics are still to be asked
        // for, then more, up to every topic.
        QVERIFY2(withMarks.size() >= 3, qPrintable(QString::number(withMarks.size())));
        QCOMPARE(withMarks.first(), 0);
        // The second publication must be partial: some topics marked, but not all 300.
        QVERIFY(withMarks[1] > 0 && withMarks[1] < 300);
        // The counts never go down from one publication to the next.
        QVERIFY(std::is_sorted(withMarks.cbegin(), withMarks.cend()));
        QCOMPARE(withMarks.last(), 300);
    }

    void kafkaReadStopsAtTheFirstLostConnection()
    {
        testing::MockKafkaCluster cluster(1);
        // Eight partitions with two messages each, so a read that timed out per partition would
        // take about eight page time-outs.
        cluster.createTopic("wide", 8);
        for (int p = 0; p < 8; ++p)
            cluster.produceMany("wide", p, 2);
        BrokerSession session(cluster.broker(), std::nullopt, std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        session.setSelectedTopic(QString("wide"));
        // The brokers go down after the connection and topic selection, so only the read meets the
        // failure.
        cluster.setAllBrokersDown();
        // One page time-out at most, not one per partition, and the banner goes up.
        QElapsedTimer clock;
        clock.start();
        syncWait(session.read(BrokerSession::Position::atBeginning(), 100, false));
        // Under two page time-outs proves the read stopped at the first partition that failed
        // instead of trying all eight.
        QVERIFY2(clock.elapsed() < 2 * BrokerSession::pageTimeoutMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(session.lostConnection());
        QVERIFY(session.messages().isEmpty());
        // A read cut off by the loss is not taken as having reached the end.
        QVERIFY(!session.reachedEnd());
    }

    void rabbitAgainstTheRealNode()
    {
        // An empty URL means the environment gave no node, and the case is skipped, not failed.
        const QString url = ScratchVhost::nodeUrl();
        if (url.isEmpty())
            QSKIP("TESSARON_TEST_RABBITMQ_URL is not set: no RabbitMQ node to test against (scripts/test starts one)");
        ScratchVhost vhost(url, "tessaron-session-");
        vhost.declareQueue("jobs", "{\"durable\":false}");

        // Unlike the Kafka cases, this session is given the password "guest".
        BrokerSession session(vhost.broker(), QString("guest"), std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(!session.connectionError(), qPrintable(session.connectionError().value_or("")));
        QCOMPARE(session.connection()->kind(), BrokerSession::Connection::rabbit);
        // Declared a moment ago, the queue may not be counted yet: its consumers come with its count.
        QTRY_VERIFY_WITH_TIMEOUT(session.queueConsumers().contains("jobs"), 15000);
        QCOMPARE(session.queueConsumers().value("jobs"), 0);

        // Both messages go to the queue with "seeding" as their reason, which is checked later as
        // a header.
        QVERIFY(syncWait(session.produce("jobs", std::nullopt, "first", "seeding")).isDone());
        QVERIFY(syncWait(session.produce("jobs", std::nullopt, "second", "seeding")).isDone());
        // A queue nobody declared: said missing, not reported as filed.
        const AppOutcome nowhere = syncWait(session.produce("nowhere", std::nullopt, "lost", "seeding"));
        // Publishing to an undeclared queue yields a refused outcome, not a done one.
        QCOMPARE(nowhere.which(), AppOutcome::refused);
        QVERIFY2(nowhere.sentence().startsWith("there is no queue"), qPrintable(nowhere.sentence()));

        session.setSelectedTopic(QString("jobs"));
        syncWait(session.readLatest());
        QVERIFY(session.messages().isEmpty());  // no consent yet
        QVERIFY(!session.bindings().isEmpty()); // the default exchange's binding shows already

        // Consent is given only now; the counters are sampled after it so the deltas cover just
        // the next read.
        session.setAcceptedRabbitReadCost(true);
        const qint64 disturbed = UserDefaults::standard().integer(Prefs::messagesDisturbed).value_or(0);
        const qint64 read = UserDefaults::standard().integer(Prefs::messagesRead).value_or(0);
        syncWait(session.readLatest());
        QCOMPARE(session.messages().size(), 2);
        QCOMPARE(session.messages().first().payloadString(), std::optional<QString>("first"));
        QCOMPARE(headerOf(session.messages().first(), "tessaron-reason"), std::optional<QByteArray>("seeding"));
        // A RabbitMQ read counts its two messages both as disturbed and as read.
        QCOMPARE(UserDefaults::standard().integer(Prefs::messagesDisturbed).value_or(0), disturbed + 2);
        QCOMPARE(UserDefaults::standard().integer(Prefs::messagesRead).value_or(0), read + 2);

        // The messages were put back: the queue still holds both.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     // declaredDepth changes only when topics are loaded, so each
                                     // poll reloads them; the lambda is called at once so the
                                     // retry macro runs the reload on every try.
                                     syncWait(session.loadTopics());
                                     return !session.topics().isEmpty() && session.topics().first().declaredDepth == 2;
                                 }()),
                                 15000);
    }

    // A stopped node: a queue opened then is being read until one time-out ends the read, naming
    // the node by host and port; "Try again" then reads it with nothing of the failure left.
    void aStoppedNodeIsAReadNotAnsweredNeverAnEmptyOne()
    {
        const QString url = ScratchVhost::nodeUrl();
        // An unset variable gives an empty string, which converts to 0, so pid <= 0 also covers a
        // missing value.
        const qint64 pid = qEnvironmentVariable("TESSARON_TEST_RABBITMQ_PID").toLongLong();
        if (url.isEmpty() || pid <= 0)
            QSKIP("TESSARON_TEST_RABBITMQ_URL or _PID is not set: stopping the node needs the services wrapper's own");
        ScratchVhost vhost(url, "tessaron-stopped-");
        vhost.declareQueue("held", "{\"durable\":false}");
        // A separate client with a 10-second time-out leaves one message in the queue before the
        // session exists, and is gone once the publish returns.
        syncWait(RabbitClient(vhost.broker(), QString("guest"), 10000).publish("held", "kept", {}, "seeding"));
        // The session gets its RabbitMQ clients from ShortRabbitClients, so every question to the
        // node times out after two seconds.
        BrokerSession session(vhost.broker(), QString("guest"), std::nullopt, std::nullopt,
                              std::make_shared<ShortRabbitClients>());
        syncWait(session.connectBroker());
        session.setAcceptedRabbitReadCost(true);
        session.setSelectedTopic(QString("held"));
        QElapsedTimer clock;
        {
            // The read is started and awaited inside this block, the one that holds the node
            // paused by its process id.
            testing::PausedBroker paused(pid);
            clock.start();
            // The task is started but not awaited yet, so the loading state and the recount can be
            // checked while the read is in flight.
            QCoro::Task<> reading = session.readLatest();
            QVERIFY(session.isLoadingMessages());
            // Its count is asked again: until the node answers, the listed one is only its last.
            QCOMPARE(session.queueRecount("held"), std::optional(SessionListing::Recount::asking));
            syncWait(std::move(reading));
        }
        // Once the read is over, the recount left asking is marked unanswered.
        QCOMPARE(session.queueRecount("held"), std::optional(SessionListing::Recount::unanswered));
        // One time-out, not one per question asked before the read.
        QVERIFY2(clock.elapsed() < ShortRabbitClients::timeoutMs * 7 / 4, qPrintable(QString::number(clock.elapsed())));
        // The read is recorded as cut, loading has stopped, and the bindings were not marked
        // failed by the same time-out.
        QVERIFY(session.cutRead() && !session.isLoadingMessages() && !session.bindingsFailed());
        // The lost-connection text must name the node's host and port, taken from the URL's
        // authority.
        QVERIFY2(session.lostConnection().value_or(QString()).contains(QUrl(url).authority()),
                 qPrintable(session.lostConnection().value_or(QString())));
        // The cut position is copied out first, so it can be read again after the failure is
        // cleared.
        const BrokerSession::Position cut = *session.cutRead();
        // Clearing the loss by hand, then refreshing and reading from the cut, is what "Try again"
        // does.
        session.setLostConnection(std::nullopt);
        syncWait(session.refreshTopics());
        syncWait(session.read(cut, 10, false));
        QCOMPARE(session.messages().size(), 1);
        // After a successful read the queue has no recount left at all, neither asking nor
        // unanswered.
        QVERIFY(!session.queueRecount("held"));
        QVERIFY(session.bindingsQueue() == "held" && !session.bindingsFailed());
    }

    // A quorum queue is counted by the node seconds after its declaration: listed at once, its five
    // messages are five or not counted yet, never none, and the count comes without a refresh.
    void aQueueListedBeforeTheNodeCountedItIsNeverEmpty()
    {
        const QString url = ScratchVhost::nodeUrl();
        if (url.isEmpty())
            QSKIP("TESSARON_TEST_RABBITMQ_URL is not set: no RabbitMQ node to test against (scripts/test starts one)");
        ScratchVhost vhost(url, "tessaron-uncounted-");
        // A durable quorum queue is declared, so the node counts it only some seconds later, the
        // delay this case relies on.
        vhost.declareQueue("fresh", R"({"durable":true,"arguments":{"x-queue-type":"quorum"}})");
        RabbitClient publisher(vhost.broker(), QString("guest"), 10000);
        for (int i = 0; i < 5; ++i)
            syncWait(publisher.publish("fresh", QByteArray::number(i), {}, "seeding"));

        BrokerSession session(vhost.broker(), QString("guest"), std::nullopt, std::nullopt);
        QStringList drawn;
        // Each time the session publishes, a line is recorded with the depth (or "uncounted"),
        // whether the figures are exact, and the consumers, giving a history of what was shown.
        auto note = [&] {
            for (const Topic& topic : session.topics()) {
                if (topic.name != "fresh")
                    continue;
                const QString consumers = session.queueConsumers().contains("fresh")
                    ? QString::number(session.queueConsumers().value("fresh"))
                    : QString("uncounted");
                drawn << QString("%1 %2 consumers %3")
                             .arg(topic.depthUncounted ? QString("uncounted") : QString::number(topic.retained()))
                             .arg(topic.figures() == Topic::Figures::exact ? "exact" : "counting")
                             .arg(consumers);
            }
        };
        // Both signals record a state, so a change in the count alone or in the consumers alone is
        // seen; the test object is the context.
        connect(&session, &BrokerSession::topicsChanged, this, note);
        connect(&session, &BrokerSession::queueConsumersChanged, this, note);
        syncWait(session.connectBroker());
        QVERIFY2(!session.connectionError(), qPrintable(session.connectionError().value_or("")));
        // At least one state was recorded while connecting.
        QVERIFY(!drawn.isEmpty());
        // Up to 45 seconds are allowed for the node to count the quorum queue, with no refresh
        // from the test.
        QTRY_VERIFY_WITH_TIMEOUT(session.topics().size() == 1 && session.topics().first().declaredDepth == 5, 45000);
        // The default of -1 makes a missing entry fail here, instead of passing as 0.
        QCOMPARE(session.queueConsumers().value("fresh", -1), 0);
        // Every state drawn meanwhile: not counted (consumers neither), or the five.
        for (const QString& state : std::as_const(drawn))
            QVERIFY2(state == "uncounted counting consumers uncounted" || state.startsWith("5 exact consumers"),
                     qPrintable(drawn.join(" | ")));
    }
};

// The Qt Test main runs the cases with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestSessionEndToEnd)
#include "tst_SessionEndToEnd.moc"
