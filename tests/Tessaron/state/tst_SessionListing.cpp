// The listing on its own: its answers are current only while no newer listing and no reset came
// after them, whatever the other concerns of a session do.
#include "support/SessionFakes.h"

#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tessaron;
using namespace tessaron::fakes;

namespace {

struct Fixture {
    SessionFacts facts;
    SessionListing listing{QUuid::createUuid(), facts};
    std::shared_ptr<FakeKafka> kafka = std::make_shared<FakeKafka>();
    SessionConnection connection = SessionConnection::ofKafka(kafka);
};

} // namespace

class TestSessionListing : public QObject {
    Q_OBJECT
private slots:
    void aLateListingIsDroppedForTheNewerOne()
    {
        Fixture f;
        f.kafka->listed = QList<Topic>{topic("old", {{0, 4}})};
        const std::shared_ptr<Gate> first = f.kafka->gates.hold("topics");
        auto older = f.listing.load(f.connection);
        const std::shared_ptr<Gate> second = f.kafka->gates.hold("topics");
        auto newer = f.listing.load(f.connection);
        QVERIFY(f.listing.isLoadingTopics());

        f.kafka->listed = QList<Topic>{topic("new", {{0, 2}})};
        second->release();
        syncWait(std::move(newer));
        QCOMPARE(namesOf(f.listing.topics()), QStringList{"new"});
        QVERIFY(!f.listing.isLoadingTopics());

        // The older answer arrives last and names another topic: nothing of it is published.
        QSignalSpy topics(&f.listing, &SessionListing::topicsChanged);
        QSignalSpy loading(&f.listing, &SessionListing::isLoadingTopicsChanged);
        f.kafka->listed = QList<Topic>{topic("old", {{0, 4}})};
        first->release();
        syncWait(std::move(older));
        QCOMPARE(namesOf(f.listing.topics()), QStringList{"new"});
        QCOMPARE(f.listing.topics().first().partitions.first().high, 2);
        QCOMPARE(topics.count(), 0);
        QCOMPARE(loading.count(), 0);
        QVERIFY(f.listing.watermarked("new"));
        QVERIFY(!f.listing.watermarked("old"));
    }

    // A reset (the connection closed) empties the listing at once and drops whatever answers are
    // still on their way, the groups and a count asked after a filing included.
    void aResetDropsWhatIsInFlight()
    {
        Fixture f;
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}})};
        f.kafka->listedGroups = QList<ConsumerGroup>{ConsumerGroup{"billing", "Stable"}};
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.listing.groups().size(), 1);

        const std::shared_ptr<Gate> groups = f.kafka->gates.hold("groups");
        const std::shared_ptr<Gate> counts = f.kafka->gates.hold("watermarks orders");
        auto counting = f.listing.refreshCounts(f.connection, "orders");
        f.kafka->gates.hold("watermarks orders")->release();
        auto listing = f.listing.load(f.connection);
        const quint64 before = f.listing.generation();
        f.listing.reset();
        QVERIFY(f.listing.generation() > before);
        QVERIFY(f.listing.topics().isEmpty());
        QVERIFY(f.listing.groups().isEmpty());

        groups->release();
        counts->release();
        syncWait(std::move(listing));
        syncWait(std::move(counting));
        QVERIFY(f.listing.topics().isEmpty());
        QVERIFY(f.listing.groups().isEmpty());
        // The flag belongs to the listing that was dropped: a reset leaves it to the next one.
        syncWait(f.listing.load(f.connection));
        QVERIFY(!f.listing.isLoadingTopics());
        QCOMPARE(namesOf(f.listing.topics()), QStringList{"orders"});
        QCOMPARE(f.listing.groups().size(), 1);
    }

    // A refresh shows the figures it had while it counts again, marked as being counted, never zeros;
    // a partition whose watermarks could not be read holds an unknown number, not none.
    void figuresAreCountedAgainOrUnknownNeverZero()
    {
        Fixture f;
        Topic offline = topic("offline", {{0, 0}});
        offline.partitions[0].error = QStringLiteral("leader not available");
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 30}, {10, 40}}), offline};
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.listing.topic("orders")->retained(), 60);
        QCOMPARE(f.listing.topic("orders")->figures(), Topic::Figures::exact);
        QCOMPARE(f.listing.topic("offline")->figures(), Topic::Figures::lowerBound);

        f.kafka->listed = QList<Topic>{topic("orders", {{0, 35}, {10, 40}}), topic("new", {{0, 5}})};
        const std::shared_ptr<Gate> counting = f.kafka->gates.hold("watermarks orders");
        auto refreshing = f.listing.load(f.connection);
        QTRY_VERIFY(f.kafka->calls.contains("watermarks orders"));
        QCOMPARE(f.listing.topic("orders")->retained(), 60);
        QCOMPARE(f.listing.topic("orders")->figures(), Topic::Figures::counting);
        QCOMPARE(f.listing.topic("new")->retained(), 0);
        QCOMPARE(f.listing.topic("new")->figures(), Topic::Figures::counting);
        counting->release();
        syncWait(std::move(refreshing));
        QCOMPARE(f.listing.topic("orders")->retained(), 65);
        QCOMPARE(f.listing.topic("orders")->figures(), Topic::Figures::exact);
        QCOMPARE(f.listing.topic("new")->figures(), Topic::Figures::exact);

        // Watermarks that never came leave their topics unknown, whether refused or lost on the way.
        f.kafka->watermarkErrors.insert("orders", KafkaError(-1, "not leader for partition"));
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.listing.topic("orders")->figures(), Topic::Figures::lowerBound);
        QCOMPARE(f.listing.topic("orders")->partitions[0].error, std::optional<QString>("not leader for partition"));
        QCOMPARE(f.listing.topic("new")->figures(), Topic::Figures::exact);
        f.kafka->watermarkErrors.insert("new", KafkaError(-185, "timed out"));
        f.kafka->watermarkErrors.remove("orders");
        f.kafka->listed = QList<Topic>{topic("new", {{0, 5}}), topic("orders", {{0, 35}})};
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.listing.topic("orders")->figures(), Topic::Figures::lowerBound);
        QCOMPARE(f.listing.topic("new")->figures(), Topic::Figures::lowerBound);
    }

    // A queue RabbitMQ has not counted yet is looked at again by itself, without a refresh, until
    // it is counted: what the looks find counted fills in, nothing else changes. A newer listing
    // supersedes a look under way, and a closed connection ends the looks.
    void aQueueNotCountedYetIsCountedWithoutARefresh()
    {
        SessionFacts facts;
        SessionListing listing(QUuid::createUuid(), facts);
        auto rabbit = std::make_shared<FakeRabbit>(rabbitBroker());
        const SessionConnection connection = SessionConnection::ofRabbit(rabbit);
        Topic fresh;
        fresh.name = "fresh";
        fresh.depthUncounted = true;
        rabbit->listing = {{fresh, queue("old", 3)}, {{"old", 1}}};

        // Another session, closed at once: it never looks again.
        SessionListing closed(QUuid::createUuid(), facts);
        auto closedRabbit = std::make_shared<FakeRabbit>(rabbitBroker());
        closedRabbit->listing = rabbit->listing;
        syncWait(closed.load(SessionConnection::ofRabbit(closedRabbit)));
        closed.reset();

        syncWait(listing.load(connection));
        QCOMPARE(listing.topic("fresh")->figures(), Topic::Figures::counting);
        QVERIFY(!listing.queueConsumers().contains("fresh"));

        // A look under way when a newer listing comes is dropped, whatever it found.
        const std::shared_ptr<Gate> look = rabbit->gates.hold("queues");
        QTRY_COMPARE_WITH_TIMEOUT(rabbit->calls.count("queues"), 2, 5000);
        rabbit->gates.hold("queues")->release();
        syncWait(listing.load(connection));
        rabbit->listing = {{queue("fresh", 5), queue("old", 7)}, {{"fresh", 0}, {"old", 2}}};
        const int answered = rabbit->gates.passed("queues");
        look->release();
        // The look has its answer, which counts the queue, and drops it.
        QTRY_COMPARE_WITH_TIMEOUT(rabbit->gates.passed("queues"), answered + 1, 5000);
        QCOMPARE(rabbit->calls.count("queues"), 3);
        QCOMPARE(listing.topic("fresh")->figures(), Topic::Figures::counting);

        // The newer listing's own look counts it.
        QTRY_COMPARE_WITH_TIMEOUT(listing.topic("fresh")->declaredDepth, std::optional<int64_t>(5), 5000);
        QCOMPARE(listing.topic("fresh")->figures(), Topic::Figures::exact);
        QCOMPARE(listing.queueConsumers().value("fresh", -1), 0);
        QCOMPARE(listing.topic("old")->declaredDepth, std::optional<int64_t>(3));
        QCOMPARE(listing.queueConsumers().value("old"), 1);
        QCOMPARE(closedRabbit->calls.count("queues"), 1);
    }

    // What the listing could not see goes to the session's facts, and a lost connection there skips
    // the groups, which would only wait out the same time-out.
    void failuresGoToTheFacts()
    {
        Fixture f;
        f.kafka->topicsError = KafkaError(-1, "not authorised");
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.facts.unobservable(), (QList<Unobservable>{{"Topics", "not authorised"}}));
        QVERIFY(f.kafka->calls.contains("groups"));
        QVERIFY(!f.listing.topicsListed());

        f.kafka->calls.clear();
        f.kafka->topicsError = KafkaError(-185, "timed out");
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.facts.lostConnection(), std::optional<QString>("timed out"));
        QVERIFY(!f.kafka->calls.contains("groups"));
        QVERIFY(f.listing.groupsUnseen());
        QVERIFY(!f.listing.isLoadingTopics());

        // A listing that succeeds again clears the lost connection.
        f.kafka->topicsError.reset();
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 1}})};
        syncWait(f.listing.load(f.connection));
        QVERIFY(!f.facts.lostConnection());
        QVERIFY(!f.listing.groupsUnseen());
        QVERIFY(f.listing.topicsListed());
        // The topics answered: their refusal no longer holds.
        QVERIFY(f.facts.unobservable().isEmpty());
    }

    // A fact or a lost connection the client told is kept as it meant it: noted in one language,
    // it is drawn in the other after a switch, either way round.
    void whatTheClientToldFollowsTheLanguage()
    {
        Fixture f;
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        UserDefaults::standard().setString(Prefs::language, "en");
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}})};
        f.kafka->groupsError =
            KafkaError(KafkaError::partlyUnanswered,
                       LocalText::of("%@: a broker did not answer within %d s, while the rest of the cluster answers",
                                     LocalText::of("listing consumer groups"), 10));
        syncWait(f.listing.load(f.connection));
        const Unobservable english{"Consumer groups",
                                   "listing consumer groups: a broker did not answer within 10 s, "
                                   "while the rest of the cluster answers"};
        const Unobservable portuguese{"Grupos de consumidores",
                                      "listando os grupos de consumidores: um broker não "
                                      "respondeu em 10 s, enquanto o resto do cluster "
                                      "responde"};
        QCOMPARE(f.facts.unobservable(), QList<Unobservable>{english});
        UserDefaults::standard().setString(Prefs::language, "pt");
        QCOMPARE(f.facts.unobservable(), QList<Unobservable>{portuguese});
        UserDefaults::standard().setString(Prefs::language, "en");
        QCOMPARE(f.facts.unobservable(), QList<Unobservable>{english});

        // Lost while the window is in Portuguese, then told in English; the library's words stay as
        // they came, marked as its own.
        UserDefaults::standard().setString(Prefs::language, "pt");
        f.kafka->topicsError = KafkaError(-195,
                                          LocalText::of("%@: %@", LocalText::of("listing topics"),
                                                        LocalText::of("nothing accepts connections at that address")),
                                          QStringLiteral("Connect to ipv4#127.0.0.1:9 failed: Connection refused"));
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.facts.lostConnection(),
                 std::optional<QString>("listando os tópicos: nada aceita conexões nesse endereço (nas palavras da "
                                        "librdkafka: Connect to ipv4#127.0.0.1:9 failed: Connection refused)"));
        QSignalSpy banner(&f.facts, &SessionFacts::lostConnectionChanged);
        UserDefaults::standard().setString(Prefs::language, "en");
        QCOMPARE(banner.count(), 1);
        QCOMPARE(f.facts.lostConnection(),
                 std::optional<QString>("listing topics: nothing accepts connections at that address (librdkafka: "
                                        "Connect to ipv4#127.0.0.1:9 failed: Connection refused)"));
    }

    // Why a partition could not be counted is kept as it was meant: read in one language, the
    // published topic tells it in the other after a switch, either way round, for a reason the
    // client gave with the topic as for watermarks that never came.
    void whyAPartitionWasNotCountedFollowsTheLanguage()
    {
        Fixture f;
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        UserDefaults::standard().setString(Prefs::language, "en");
        Topic offline = topic("offline", {{0, 0}});
        offline.partitions[0].error = LocalText::of("its leader, broker %d, did not answer within %d s", 2, 5);
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}, {0, 4}}), offline};
        f.kafka->watermarkErrors.insert("orders", KafkaError(-1, LocalText::of("its watermarks never came")));
        syncWait(f.listing.load(f.connection));
        const auto reasons = [&f] {
            QStringList said;
            const std::optional<Topic> orders = f.listing.topic("orders");
            for (const Partition& partition : orders->partitions)
                said << partition.error.value_or(QStringLiteral("counted")).text();
            said << f.listing.topic("offline")->partitions[0].error.value_or(QStringLiteral("counted")).text();
            return said;
        };
        const QStringList english{"its watermarks never came", "its watermarks never came",
                                  "its leader, broker 2, did not answer within 5 s"};
        const QStringList portuguese{"os watermarks dela nunca chegaram", "os watermarks dela nunca chegaram",
                                     "o líder dela, o broker 2, não respondeu em 5 s"};
        QCOMPARE(reasons(), english);
        UserDefaults::standard().setString(Prefs::language, "pt");
        QCOMPARE(reasons(), portuguese);
        UserDefaults::standard().setString(Prefs::language, "en");
        QCOMPARE(reasons(), english);

        // Made again in Portuguese, told in English; a reason is the same whatever language it was
        // made in, so the topics read again equal those read before.
        const QList<Topic> before = f.listing.topics();
        UserDefaults::standard().setString(Prefs::language, "pt");
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.listing.topics(), before);
        UserDefaults::standard().setString(Prefs::language, "en");
        QCOMPARE(reasons(), english);
    }

    // No broker answered the group listing: said under the groups until a listing of them answers
    // whole, next to which it would contradict the groups card. A lost connection in between
    // proves nothing either way.
    void aGroupListingThatFailedIsSaidUntilTheGroupsAnswer()
    {
        Fixture f;
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}})};
        const QString unanswered("listing consumer groups: broker 3 at node-3:9092 did not answer within 10 s, while "
                                 "the rest of the cluster answers");
        f.kafka->groupsError = KafkaError(KafkaError::partlyUnanswered, unanswered);
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.facts.unobservable(), (QList<Unobservable>{{"Consumer groups", unanswered}}));
        QVERIFY(f.listing.groupsUnseen());

        // The client's words stay as they came; the subject follows the language.
        UserDefaults::standard().setString(Prefs::language, "pt");
        QCOMPARE(f.facts.unobservable(), (QList<Unobservable>{{"Grupos de consumidores", unanswered}}));
        UserDefaults::standard().setString(Prefs::language, "en");

        f.kafka->topicsError = KafkaError(-185, "listing topics: timed out");
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.facts.unobservable().size(), 1);

        f.kafka->topicsError.reset();
        f.kafka->groupsError.reset();
        f.kafka->listedGroups = QList<ConsumerGroup>{ConsumerGroup{"audit", "Stable"}};
        syncWait(f.listing.load(f.connection));
        QVERIFY(!f.listing.groupsUnseen());
        QVERIFY(f.facts.unobservable().isEmpty());
        QCOMPARE(f.listing.groups().size(), 1);

        // A failure of another kind replaces the one said before rather than joining it.
        f.kafka->groupsError = KafkaError(-1, "listing consumer groups: empty result");
        syncWait(f.listing.load(f.connection));
        f.kafka->groupsError = KafkaError(KafkaError::partlyUnanswered, unanswered);
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.facts.unobservable(), (QList<Unobservable>{{"Consumer groups", unanswered}}));
    }

    // A broker that did not answer the group listing (its coordinator down, as the library reports
    // it beside the groups of the others): the listing is said partial, and the groups it listed
    // before stay, until a whole listing replaces them.
    void aPartialGroupListingIsSaidAndKeepsWhatWasListed()
    {
        Fixture f;
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}})};
        f.kafka->listedGroups =
            QList<ConsumerGroup>{ConsumerGroup{"audit", "Stable"}, ConsumerGroup{"billing", "Stable"}};
        syncWait(f.listing.load(f.connection));
        QVERIFY(f.facts.unobservable().isEmpty());

        f.kafka->listedGroups = QList<ConsumerGroup>{ConsumerGroup{"billing", "Empty"}};
        const QString refused("listing consumer groups: broker 1 at h:1 refused the connection, while the rest of the "
                              "cluster answers");
        f.kafka->groupsFailures = {KafkaError(KafkaError::partlyUnanswered, refused)};
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.listing.groups(),
                 (QList<ConsumerGroup>{ConsumerGroup{"audit", "Stable"}, ConsumerGroup{"billing", "Empty"}}));
        QVERIFY(f.listing.groupsUnseen());
        // A broker's failure in a listing others answered is no lost connection.
        QVERIFY(!f.facts.lostConnection());
        QCOMPARE(f.facts.unobservable().size(), 1);
        QCOMPARE(f.facts.unobservable().first().subject, QString("Consumer groups"));
        // What was seen, naming the broker, never "didn't answer" for a refusal.
        QVERIFY2(f.facts.unobservable().first().reason.endsWith(refused),
                 qPrintable(f.facts.unobservable().first().reason));

        f.kafka->groupsFailures.clear();
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.listing.groups(), (QList<ConsumerGroup>{ConsumerGroup{"billing", "Empty"}}));
        QVERIFY(!f.listing.groupsUnseen());
        QVERIFY(f.facts.unobservable().isEmpty());
    }

    // What the broker's answer of the user's cluster rights shows, said for each listing apart and
    // as facts the sidebar shows; gone once a listing shows otherwise.
    void theAclsAreSaidByTheRightThatFiltersEachListing()
    {
        Fixture f;
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}})};
        f.kafka->listedGroups = QList<ConsumerGroup>{ConsumerGroup{"audit", "Stable"}};
        auto subjects = [&] {
            QStringList out;
            for (const Unobservable& fact : f.facts.unobservable())
                out << fact.subject;
            return out;
        };
        // A monitoring user: it may describe the cluster, so the groups are whole; its topics are
        // still only those it may describe.
        f.kafka->operations = QStringList{"DESCRIBE"};
        syncWait(f.listing.load(f.connection));
        QVERIFY(f.listing.topicsFiltered());
        QVERIFY(!f.listing.groupsFiltered());
        QCOMPARE(subjects(), QStringList{"Topics"});
        // Without the cluster's Describe the group listing is filtered too.
        f.kafka->operations = QStringList{"READ"};
        f.kafka->listedGroups = QList<ConsumerGroup>();
        syncWait(f.listing.load(f.connection));
        QVERIFY(f.listing.groupsFiltered());
        QCOMPARE(subjects(), (QStringList{"Topics", "Consumer groups"}));
        QVERIFY(f.facts.unobservable().last().reason.startsWith("None this user may see:"));
        // A super user (or a broker without ACLs) sees everything; not told is not filtered either.
        for (const std::optional<QStringList>& operations :
             {std::optional<QStringList>(QStringList{"ALTER", "CLUSTER_ACTION", "CREATE", "DESCRIBE"}),
              std::optional<QStringList>()}) {
            f.kafka->operations = operations;
            syncWait(f.listing.load(f.connection));
            QVERIFY(!f.listing.topicsFiltered());
            QVERIFY(!f.listing.groupsFiltered());
            QVERIFY(f.facts.unobservable().isEmpty());
        }
    }

    // Without a connection nothing is asked and nothing changes.
    void nothingIsListedWithoutAConnection()
    {
        Fixture f;
        QSignalSpy loading(&f.listing, &SessionListing::isLoadingTopicsChanged);
        syncWait(f.listing.load(std::nullopt));
        syncWait(f.listing.refreshCounts(std::nullopt, "orders"));
        QCOMPARE(loading.count(), 0);
        QVERIFY(f.kafka->calls.isEmpty());
        QCOMPARE(f.listing.generation(), quint64(0));
    }
};

QTEST_GUILESS_MAIN(TestSessionListing)
#include "tst_SessionListing.moc"
