/*
 * Checks how a broker session connects, lists topics, consumer groups and queues, and reports what
 * it could not see, using fake client factories so that every broker answer and failure is
 * scripted. Each test builds a FakeFactory, loads it with listings, errors or held requests, then
 * builds a BrokerSession on it and drives the session through its asynchronous calls, waiting on
 * each with syncWait before asserting. Assertions read both the session's public state and the
 * fake's record of calls, which shows the order of requests and how many clients the factory
 * built. Errors with codes -185 and -187 show up as a lost connection, while codes 3 and -1 show
 * up as facts in unobservable() or as a topic left as listed.
 */
#include "support/SessionFakes.h"

#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/prefs/Prefs.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tessaron;
using namespace tessaron::fakes;

class TestBrokerSessionListing : public QObject {
    Q_OBJECT
private slots:
    // Connecting first lists topics bare, then reads every topic's watermarks in listing order,
    // then lists groups, publishing the topic list once before and once after the watermarks.
    void connectListsTopicsWithWatermarksThenGroups()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed =
            QList<Topic>{topic("orders", {{0, 10}, {5, 9}}), topic("__consumer_offsets", {{0, 1}})};
        clients->kafka->listedGroups = QList<ConsumerGroup>{{"billing", "Stable", false}};
        BrokerSession session(kafkaBroker(), QString("pw"), std::nullopt, std::nullopt, clients);
        // Spies are attached before connecting, so they count every emission the connect causes.
        QSignalSpy connecting(&session, &BrokerSession::isConnectingChanged);
        QSignalSpy topicsChanged(&session, &BrokerSession::topicsChanged);
        syncWait(session.connectBroker());

        // isConnectingChanged fires once when connecting starts and once when it ends, hence two.
        QCOMPARE(connecting.count(), 2);
        QVERIFY(!session.isConnecting());
        QCOMPARE(session.connection()->kind(), BrokerSession::Connection::kafka);
        // The second constructor argument reaches the factory as the password it builds the client
        // with.
        QCOMPARE(clients->lastPassword, std::optional<QString>("pw"));
        QCOMPARE(session.topics(), *clients->kafka->listed);
        QCOMPARE(session.groups().size(), 1);
        QVERIFY(session.topicsListed());
        QVERIFY(!session.isLoadingTopics());
        QCOMPARE(topicsChanged.count(), 2); // the bare listing, then the watermarks
        // Groups are asked only after every topic's watermarks, so the call log has exactly this
        // order.
        QCOMPARE(clients->kafka->calls,
                 (QStringList{"topics", "watermarks orders", "watermarks __consumer_offsets", "groups"}));

        // Listing the same again changes nothing, so nothing is signalled.
        topicsChanged.clear();
        // The group spy starts only now, so it counts just what this identical refresh causes;
        // groups that stay the same emit nothing.
        QSignalSpy groupsChanged(&session, &BrokerSession::groupsChanged);
        clients->kafka->listed =
            QList<Topic>{topic("orders", {{0, 10}, {5, 9}}), topic("__consumer_offsets", {{0, 1}})};
        syncWait(session.refreshTopics());
        QCOMPARE(groupsChanged.count(), 0);
    }

    // Failures that are facts about the cluster go into unobservable() under a subject and are not
    // repeated, while connection losses are kept apart in lostConnection().
    void failuresAreClassifiedAndListedOnce()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed = QList<Topic>{topic("a", {{0, 3}}), topic("b", {{0, 4}})};
        // Topic "a" gets a watermark error with code 3, which leaves it as listed and, as the
        // assertion below shows, does not appear in unobservable().
        clients->kafka->watermarkErrors.insert("a", KafkaError(3, "unknown topic"));
        clients->kafka->groupsError = KafkaError(-1, "listing consumer groups: empty result");
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(session.connectBroker());
        // A failing watermark read keeps that topic as listed.
        QCOMPARE(session.topics().size(), 2);
        // The bare listing carries no high watermark: the 3 given for "a" would only come from its
        // failed watermark read, so it stays 0, while "b" gets its 4.
        QCOMPARE(session.topics()[0].partitions[0].high, 0);
        QCOMPARE(session.topics()[1].partitions[0].high, 4);
        QCOMPARE(session.unobservable(),
                 (QList<Unobservable>{{"Consumer groups", "listing consumer groups: empty result"}}));

        // The topic listing fails: the groups are still listed, which withdraws what their failure
        // said; the same fact is not repeated, the same message under another subject is said.
        clients->kafka->topicsError = KafkaError(-1, "listing consumer groups: empty result");
        clients->kafka->groupsError.reset();
        clients->kafka->listedGroups = QList<ConsumerGroup>{{"g", "Empty", false}};
        syncWait(session.loadTopics());
        // Loading twice checks that the same topic failure is recorded only once.
        syncWait(session.loadTopics());
        // The failed topic listing keeps the two topics from the earlier listing.
        QCOMPARE(session.topics().size(), 2);
        QCOMPARE(session.groups().size(), 1);
        QCOMPARE(session.unobservable(), (QList<Unobservable>{{"Topics", "listing consumer groups: empty result"}}));
        QVERIFY(!session.lostConnection());

        // A lost connection is recorded as such, not as a fact, and proves nothing of what was said;
        // a Kafka listing that succeeds clears it, and the topics' failure with it.
        clients->kafka->topicsError = KafkaError(-185, "listing topics: timed out");
        syncWait(session.loadTopics());
        QCOMPARE(session.lostConnection(), std::optional<QString>("listing topics: timed out"));
        QCOMPARE(session.unobservable().size(), 1);
        clients->kafka->topicsError.reset();
        // A successful Kafka listing clears both the lost connection and the "Topics" failure.
        syncWait(session.loadTopics());
        QVERIFY(!session.lostConnection());
        QVERIFY(session.unobservable().isEmpty());
    }

    // kafkasMade counts the Kafka clients the factory built; a failure alone builds none, and the
    // next request after a loss builds a fresh one.
    void theRequestAfterALostConnectionStartsFromAFreshClient()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed = QList<Topic>{topic("orders", {{0, 10}})};
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(session.connectBroker());
        syncWait(session.refreshTopics());
        QCOMPARE(clients->kafkasMade, 1);

        // The broker stops answering; "Try again" lists with a client made anew, once.
        clients->kafka->topicsError = KafkaError(-185, "listing topics: timed out");
        syncWait(session.refreshTopics());
        QVERIFY(session.lostConnection());
        // The failing request itself reuses the same client; no new one is made until the next
        // request.
        QCOMPARE(clients->kafkasMade, 1);
        clients->kafka->topicsError.reset();
        // Clearing the banner does not by itself build a client; the following refresh does.
        session.setLostConnection(std::nullopt);
        syncWait(session.refreshTopics());
        QCOMPARE(clients->kafkasMade, 2);
        QVERIFY(session.isConnected());
        syncWait(session.refreshTopics());
        // After a request succeeds on the fresh client, later requests keep using it.
        QCOMPARE(clients->kafkasMade, 2);

        // "Look again" on a group lost the fresh one too while the banner still shows the same
        // reason: the next look starts from a fresh client again, and so does a read.
        session.setSelectedGroup(QStringLiteral("billing"));
        clients->kafka->describeErrors.insert(QStringLiteral("billing"), KafkaError(-185, "describing: timed out"));
        syncWait(session.loadGroupDetail());
        QVERIFY(session.lostConnection());
        // The banner still shows the same loss, yet this look builds a third client because the
        // previous request lost its client; the describe error still stands, so it fails again.
        syncWait(session.loadGroupDetail());
        QCOMPARE(clients->kafkasMade, 3);
        QVERIFY(session.lostConnection());
        clients->kafka->describeErrors.clear();
        syncWait(session.loadGroupDetail());
        // The fresh fourth client answers, so the next look reuses it and the count stays at 4.
        QCOMPARE(clients->kafkasMade, 4);
        syncWait(session.loadGroupDetail());
        QCOMPARE(clients->kafkasMade, 4);
    }

    // While a loss stands, the session retries on its own every recoveryIntervalMs, each time from
    // a fresh client, until a listing succeeds.
    void aLostConnectionClearsItselfOnceTheClusterAnswers()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed = QList<Topic>{topic("orders", {{0, 10}})};
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(session.connectBroker());
        clients->kafka->topicsError = KafkaError(-185, "listing topics: timed out");
        syncWait(session.refreshTopics());
        QVERIFY(session.lostConnection());
        QCOMPARE(clients->kafkasMade, 1);

        // Nobody presses "Try again": the session looks again by itself, from a fresh client, and
        // the loss stands while the cluster still does not answer.
        const int within = BrokerSession::recoveryIntervalMs + 3000;
        QTRY_COMPARE_WITH_TIMEOUT(clients->kafkasMade, 2, within);
        // Three topic listings: the one made at connect, the refresh that failed, and the
        // automatic retry.
        QTRY_COMPARE_WITH_TIMEOUT(clients->kafka->calls.count("topics"), 3, within);
        QVERIFY(session.lostConnection());

        // Once it answers, the loss goes and the session is connected again.
        clients->kafka->topicsError.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!session.lostConnection(), within);
        QVERIFY(session.isConnected());
        QCOMPARE(session.topics().size(), 1);
        // And it looks no more.
        const qsizetype asked = clients->kafka->calls.count("topics");
        QTest::qWait(BrokerSession::recoveryIntervalMs + 500);
        QCOMPARE(clients->kafka->calls.count("topics"), asked);
    }

    // Requests still pending on a client that has been replaced may fail later, and such a late
    // failure must change neither the loss banner nor the state of newer requests.
    void aLateLossOfAReplacedClientChangesOnlyItsOwnRequest()
    {
        auto clients = std::make_shared<FakeFactory>();
        // Every client in this test, old and new, serves the same single topic and group.
        auto serve = [](FakeKafka& kafka) {
            kafka.listed = QList<Topic>{topic("orders", {{0, 10}})};
            kafka.listedGroups = QList<ConsumerGroup>{{"billing", "Stable", false}};
        };
        serve(*clients->kafka);
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(session.connectBroker());
        // The broker stops while requests wait on the client; "Try again" recovers on a fresh one.
        auto recover = [&] {
            clients->kafka->topicsError = KafkaError(-185, "listing topics: timed out");
            syncWait(session.refreshTopics());
            QVERIFY(session.lostConnection());
            // The next client the factory hands out is prepared before the loss is cleared, so the
            // retry connects on it.
            clients->nextKafka = std::make_shared<FakeKafka>();
            serve(*clients->nextKafka);
            session.setLostConnection(std::nullopt);
            syncWait(session.refreshTopics());
            QVERIFY(session.isConnected());
        };

        // A read and a lag figure asked of the old client fail after the recovery.
        session.setSelectedTopic(QStringLiteral("orders"));
        // Holding a shared pointer keeps the old client alive after the session moves to the new
        // one, so its held requests can still be released.
        std::shared_ptr<FakeKafka> stopped = clients->kafka;
        // gates.hold keeps the fake from answering the request with that key until release(), so
        // the read and the lag request stay pending across the recovery.
        auto page = stopped->gates.hold("page orders 0");
        auto offsets = stopped->gates.hold("offsets billing");
        auto reading = session.read(BrokerSession::Position::atTail(), 10, false);
        auto lag = session.groupOffsets(QStringLiteral("billing"));
        recover();
        QCOMPARE(clients->kafkasMade, 2);
        // The errors are set only after recovery, so the held requests fail late with
        // lost-connection codes.
        stopped->pageErrors.insert(0, KafkaError(-185, "reading: timed out"));
        stopped->offsetsError = KafkaError(-185, "offsets: timed out");
        page->release();
        offsets->release();
        syncWait(std::move(reading));
        // The lag figure from the replaced client comes back empty, yet the session raises no
        // loss.
        QCOMPARE(syncWait(std::move(lag)), std::nullopt);
        QVERIFY(!session.lostConnection());
        QVERIFY(!session.reachedEnd());

        // A group look likewise: "Try again" reads the group afresh on the fresh client, and the
        // look still waiting on the old one, failing late, changes nothing.
        session.setSelectedGroup(QStringLiteral("billing"));
        // clients->kafka is now the second client, the one the next recovery replaces.
        stopped = clients->kafka;
        auto describe = stopped->gates.hold("describe billing");
        auto look = session.loadGroupDetail();
        recover();
        QCOMPARE(clients->kafkasMade, 3);
        // The recovering refresh has already fetched the selected group's detail on the third
        // client.
        QVERIFY(session.groupDetail() && !session.isLoadingGroup());
        stopped->describeErrors.insert(QStringLiteral("billing"), KafkaError(-185, "describing: timed out"));
        describe->release();
        syncWait(std::move(look));
        QVERIFY(!session.lostConnection());
        // The late describe failure adds no blind spots or group failure and leaves the detail in
        // place.
        QVERIFY(session.groupDetail() && session.groupBlindSpots().isEmpty() && !session.groupFailure());
        syncWait(session.loadGroupDetail());
        // The late failure is not counted as a loss either, so the next look reuses the third
        // client.
        QCOMPARE(clients->kafkasMade, 3);
    }

    // When the very first topic listing loses the connection, the session has a connection object
    // but is not connected, nothing is listed, and the groups are unseen rather than empty.
    void anUnreachableBrokerIsLostNeverConnectedAndEmpty()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->topicsError = KafkaError(-185, "listing topics: timed out");
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(session.connectBroker());
        // The groups would wait out the same time-out: not asked, and not "none".
        QCOMPARE(clients->kafka->calls, QStringList{"topics"});
        QVERIFY(session.connection() && !session.isConnecting());
        QVERIFY(!session.topicsListed());
        QVERIFY(!session.isConnected());
        QVERIFY(session.groupsUnseen());

        // Try again: listed, and connected.
        clients->kafka->topicsError.reset();
        clients->kafka->listed = QList<Topic>{topic("a", {{0, 3}})};
        syncWait(session.loadTopics());
        QVERIFY(session.isConnected());
        // A successful listing also lists the groups, so they are no longer unseen.
        QVERIFY(!session.groupsUnseen());

        // Groups whose listing failed are unseen until a listing succeeds.
        clients->kafka->groupsError = KafkaError(-1, "listing consumer groups: empty result");
        syncWait(session.loadTopics());
        // A groups failure with code -1 leaves them unseen but does not make the session
        // disconnected.
        QVERIFY(session.groupsUnseen());
        QVERIFY(session.isConnected());
        // A connection lost later is not connected either.
        session.setLostConnection(QString("gone"));
        QVERIFY(!session.isConnected());
    }

    // The watermark loop stops at the first topic whose read loses the connection: "c" is never
    // asked and keeps its bare listing, while "a" keeps the watermark it already got.
    void theWatermarkLoopStopsAtALostConnection()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed = QList<Topic>{topic("a", {{0, 3}}), topic("b", {{0, 4}}), topic("c", {{0, 5}})};
        clients->kafka->watermarkErrors.insert("b", KafkaError(-187, "all brokers down"));
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(session.connectBroker());
        QCOMPARE(clients->kafka->calls, (QStringList{"topics", "watermarks a", "watermarks b"}));
        QCOMPARE(session.lostConnection(), std::optional<QString>("all brokers down"));
        QCOMPARE(session.topics().size(), 3);
        QCOMPARE(session.topics()[0].partitions[0].high, 3);
        QCOMPARE(session.topics()[2].name, QString("c"));
        QVERIFY(!session.isLoadingTopics());
    }

    void aLargeListingPublishesBatchByBatchWhateverTheRequestsAskAtOnce()
    {
        // 400 topics of 6 partitions make five batches of about 500 partitions. Topic 100 fails
        // with its own error; in the second run topic 200 loses the connection. The requests
        // may carry several batches at once; what is published must still be batch by batch.
        QList<Topic> listed;
        // Names are zero padded to three digits, and every partition's pair is (0, i + 1), so each
        // topic differs from its bare listing once its watermarks arrive.
        for (int i = 0; i < 400; ++i)
            listed.append(
                topic(QString("t%1").arg(i, 3, 10, QChar('0')), QList<std::pair<int64_t, int64_t>>(6, {0, i + 1})));
        // For each publish, how many leading topics carry their watermarks (topic 100 never does).
        auto run = [&](bool loseAt200, QList<qsizetype>& prefixes) {
            auto clients = std::make_shared<FakeFactory>();
            clients->kafka->listed = listed;
            clients->kafka->watermarkErrors.insert("t100", KafkaError(3, "unknown topic"));
            if (loseAt200)
                clients->kafka->watermarkErrors.insert("t200", KafkaError(-185, "timed out"));
            auto session =
                std::make_unique<BrokerSession>(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
            connect(session.get(), &BrokerSession::topicsChanged, [&] {
                const QList<Topic>& shown = session->topics();
                QCOMPARE(shown.size(), listed.size());
                qsizetype prefix = 0;
                // Index 100 is skipped in the comparison because its watermark read always fails;
                // the prefix then counts how many leading topics are fully published.
                while (prefix < shown.size() && (prefix == 100 || shown[prefix] == listed[prefix]))
                    ++prefix;
                // Every topic past the prefix must still be bare, so a publish never shows a batch
                // only partly filled in.
                for (qsizetype i = prefix; i < shown.size(); ++i)
                    QCOMPARE(shown[i].retained(), 0);
                QCOMPARE(shown[100].retained(), 0);
                prefixes.append(prefix);
            });
            syncWait(session->connectBroker());
            return session;
        };

        QList<qsizetype> prefixes;
        auto session = run(false, prefixes);
        // 84 topics of 6 partitions make 504 partitions per batch; 2400 partitions need five
        // batches, ending at 84, 168, 252, 336 and 400, after the bare listing at 0.
        QCOMPARE(prefixes, (QList<qsizetype>{0, 84, 168, 252, 336, 400}));
        QVERIFY(!session->lostConnection());
        QCOMPARE(session->groupsUnseen(), false);

        prefixes.clear();
        session = run(true, prefixes);
        // Batch three stops at the lost topic; the rest stays as listed and the groups unasked.
        QCOMPARE(prefixes, (QList<qsizetype>{0, 84, 168, 200}));
        QCOMPARE(session->lostConnection(), std::optional<QString>("timed out"));
        QVERIFY(session->groupsUnseen());
    }

    // A broker kind without a client, or a factory that refuses to build one, ends the connect
    // with connectionError and no connection.
    void connectFailures()
    {
        auto clients = std::make_shared<FakeFactory>();
        Broker nats = kafkaBroker();
        nats.kind = BrokerKind::nats;
        BrokerSession unsupported(nats, std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(unsupported.connectBroker());
        QCOMPARE(unsupported.connectionError(), std::optional<QString>("NATS is not implemented yet"));
        QVERIFY(!unsupported.connection());
        QVERIFY(!unsupported.isConnecting());

        // makeError makes the factory fail before any Kafka request, so the call log stays empty.
        clients->makeError = KafkaError(-1, "sasl.mechanism: invalid value");
        BrokerSession refused(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(refused.connectBroker());
        QCOMPARE(refused.connectionError(), std::optional<QString>("sasl.mechanism: invalid value"));
        QVERIFY(clients->kafka->calls.isEmpty());

        // Loading with no connection changes nothing.
        QSignalSpy loading(&refused, &BrokerSession::isLoadingTopicsChanged);
        syncWait(refused.loadTopics());
        QCOMPARE(loading.count(), 0);
    }

    // The registry client is built only when the registry address has text other than spaces; the
    // address is passed on untrimmed.
    void aRegistryClientOnlyForARealAddress()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed = QList<Topic>();
        Broker blank = kafkaBroker();
        blank.schemaRegistryURL = "  ";
        // The fourth constructor argument is the registry secret; it is ignored here because the
        // address is blank.
        BrokerSession none(blank, std::nullopt, std::nullopt, QString("secret"), clients);
        syncWait(none.connectBroker());
        QVERIFY(clients->registryArguments.isEmpty());

        Broker withRegistry = kafkaBroker();
        withRegistry.schemaRegistryURL = " http://registry:8081";
        withRegistry.schemaRegistryUsername = "svc";
        BrokerSession some(withRegistry, std::nullopt, std::nullopt, QString("secret"), clients);
        syncWait(some.connectBroker());
        QCOMPARE(clients->registryArguments, (QStringList{" http://registry:8081", "svc", "secret"}));
    }

    // A listing that finishes after a newer one has already been applied is dropped and does not
    // reset the loading flag.
    void aNewerListingWinsOverAnOlderOneStillInFlight()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed = QList<Topic>{topic("old", {{0, 1}})};
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        syncWait(session.connectBroker());

        auto gate = clients->kafka->gates.hold("topics");
        auto first = session.loadTopics();
        QVERIFY(session.isLoadingTopics());
        // Fresh gates let the second listing through while the first stays held by the gate it
        // already got.
        clients->kafka->gates = Gates();
        clients->kafka->listed = QList<Topic>{topic("new", {{0, 2}})};
        syncWait(session.loadTopics());
        QCOMPARE(session.topics()[0].name, QString("new"));
        QVERIFY(!session.isLoadingTopics());

        // The held first request answers with whatever is listed when it is released, so a "stale"
        // result would show if it were applied.
        clients->kafka->listed = QList<Topic>{topic("stale", {{0, 1}})};
        gate->release();
        syncWait(std::move(first));
        QCOMPARE(session.topics()[0].name, QString("new"));
        QVERIFY(!session.isLoadingTopics());
    }

    // A RabbitMQ session lists queues with their consumer counts and no groups, and reports a
    // listing that may be incomplete or failed under the subject "Queues".
    void rabbitListing()
    {
        auto clients = std::make_shared<FakeFactory>();
        BrokerSession session(rabbitBroker(), QString("guest"), std::nullopt, std::nullopt, clients);
        // The fake Rabbit client is built from the session's own broker, so it is set up after the
        // session exists.
        clients->rabbit = std::make_shared<FakeRabbit>(session.broker());
        Topic queue = topic("jobs");
        queue.declaredDepth = 4;
        // The listing pairs the queues with a map from queue name to consumer count.
        clients->rabbit->listing = {{queue}, {{"jobs", 2}}};
        // A loss set before connecting shows that only a Kafka listing clears it.
        session.setLostConnection(QString("earlier"));
        syncWait(session.connectBroker());
        QCOMPARE(session.connection()->kind(), BrokerSession::Connection::rabbit);
        QCOMPARE(session.topics(), QList<Topic>{queue});
        QCOMPARE(session.queueConsumers().value("jobs"), 2);
        QVERIFY(session.groups().isEmpty());
        // A queue listing does not clear a lost connection.
        QCOMPARE(session.lostConnection(), std::optional<QString>("earlier"));
        QVERIFY(session.needsReadConsent());

        // A listing whose pages moved under it says so until one comes whole.
        const Unobservable partial{"Queues", RabbitClient::QueueListing::incompleteNote().text()};
        clients->rabbit->listing.mayBeIncomplete = true;
        syncWait(session.loadTopics());
        QCOMPARE(session.topics(), QList<Topic>{queue});
        QCOMPARE(session.unobservable(), QList<Unobservable>{partial});
        clients->rabbit->listing.mayBeIncomplete = false;
        syncWait(session.loadTopics());
        QVERIFY(session.unobservable().isEmpty());

        // A failed queue listing keeps the queues already shown and says they are the last list
        // the broker gave.
        clients->rabbit->listingError = KafkaError(-1, "the management API refused these credentials");
        syncWait(session.loadTopics());
        QCOMPARE(session.unobservable().first().subject, QString("Queues"));
        // What stays on screen is said to be the last list the broker gave.
        QVERIFY(session.unobservable().first().reason.endsWith("the last list the broker gave this user."));
        QCOMPARE(session.topics().size(), 1);
    }

    // Pins are read from and written to preferences per broker id, topic and group selection
    // exclude each other, and disconnecting drops the connection and the listing but keeps the
    // selection, failures and loss.
    void selectionPinsAndDisconnect()
    {
        auto clients = std::make_shared<FakeFactory>();
        const Broker broker = kafkaBroker();
        // The pins are stored before the session is built, because the constructor reads them.
        UserDefaults::standard().setStringList(Prefs::pinnedTopics(broker.id), {"a", "b"});
        clients->kafka->listed = QList<Topic>{topic("a", {{0, 1}})};
        BrokerSession session(broker, std::nullopt, std::nullopt, std::nullopt, clients);
        QCOMPARE(session.pinned(), (QStringList{"a", "b"}));
        session.togglePin("a");
        // Toggling "a" off and on again removes it and appends it, moving it to the end.
        session.togglePin("a");
        QCOMPARE(session.pinned(), (QStringList{"b", "a"}));
        // The preference key is "tessaron.topic.", the broker id in upper case without braces,
        // then ".pinned".
        QCOMPARE(UserDefaults::standard().stringList("tessaron.topic."
                                                     + broker.id.toString(QUuid::WithoutBraces).toUpper() + ".pinned"),
                 std::optional<QStringList>({"b", "a"}));
        // kafkaBroker() gives this session a different broker id, so the pins stored above do not
        // apply to it.
        BrokerSession fresh(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        QVERIFY(fresh.pinned().isEmpty());

        session.setSelectedGroup(QString("g"));
        // Selecting a topic clears the selected group, and setting a group clears the topic the
        // same way.
        session.setSelectedTopic(QString("a"));
        QVERIFY(!session.selectedGroup());
        // The topic stays selected, but currentTopic() is empty until it appears in a listing.
        QVERIFY(!session.currentTopic()); // not listed yet
        session.setSelectedGroup(QString("g"));
        QVERIFY(!session.selectedTopic());
        session.setSelectedGroup(std::nullopt);
        session.setSelectedTopic(QString("a"));
        session.setSelectedTopic(std::nullopt);
        QVERIFY(!session.selectedGroup());

        syncWait(session.connectBroker());
        session.setSelectedTopic(QString("a"));
        QVERIFY(session.currentTopic());
        // The failure and the loss are set just before disconnecting to show that disconnectBroker
        // keeps both.
        session.noteUnobservable("Topics", "x");
        session.setLostConnection(QString("gone"));
        session.disconnectBroker();
        QVERIFY(!session.connection());
        QVERIFY(session.topics().isEmpty());
        QCOMPARE(session.selectedTopic(), std::optional<QString>("a"));
        QCOMPARE(session.unobservable().size(), 1);
        QCOMPARE(session.lostConnection(), std::optional<QString>("gone"));
    }

    // Position values compare by kind and offset, their labels are localized, and a search of only
    // spaces finds nothing.
    void positionsAndSearch()
    {
        QCOMPARE(BrokerSession::Position::atOffset(5), BrokerSession::Position::atOffset(5));
        QVERIFY(!(BrokerSession::Position::atOffset(5) == BrokerSession::Position::atTail()));
        QCOMPARE(BrokerSession::Position::atTail().label(), QString("The latest"));
        QCOMPARE(BrokerSession::Position::atOffset(42).label(), QString("From offset 42"));
        {
            // A moment's month is the sentence's language's, not the system locale's.
            const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
            UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
            const QString label = BrokerSession::Position::atTime(QDateTime(QDate(2026, 12, 14), QTime(11, 1))).label();
            // In Portuguese the month is abbreviated in lower case; the system locale must not
            // decide it.
            QVERIFY2(label.startsWith(QString("A partir de 14 de dez")), qPrintable(label));
        }

        auto clients = std::make_shared<FakeFactory>();
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, clients);
        QVERIFY(session.searchResults().isEmpty());
        // A search of only spaces is treated as no search and yields no results.
        session.setMessageSearch("   ");
        QVERIFY(session.searchResults().isEmpty());
    }
};

// A GUI-less test main still runs an event loop, which the retry timer and the QTRY waits need.
QTEST_GUILESS_MAIN(TestBrokerSessionListing)
#include "tst_BrokerSessionListing.moc"
