// The reading on its own: a read's answer is shown only while no newer read and no reset came
// after it, whatever the listing does meanwhile; a queue is read only with consent.
#include "support/SessionFakes.h"

#include "Tessaron/state/QueueReadConsent.h"
#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionReading.h"
#include "Tessaron/state/SessionSelection.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tessaron;
using namespace tessaron::fakes;

namespace {

QList<Message> numbered(const QString& topic, int count, qint64 fromMs)
{
    QList<Message> messages;
    for (int i = 0; i < count; ++i)
        messages.append(message(topic, 0, i, fromMs + i));
    return messages;
}

struct Fixture {
    SessionFacts facts;
    SessionSelection selection;
    QueueReadConsent consent;
    SessionListing listing{QUuid::createUuid(), facts};
    SessionReading reading{facts, selection, listing, consent};
    std::shared_ptr<FakeKafka> kafka = std::make_shared<FakeKafka>();
    SessionConnection connection = SessionConnection::ofKafka(kafka);

    Fixture()
    {
        kafka->listed = QList<Topic>{topic("orders", {{0, 5}}), topic("audit", {{0, 3}})};
        kafka->held["orders"][0] = numbered("orders", 5, 1000);
        kafka->held["audit"][0] = numbered("audit", 3, 2000);
        syncWait(listing.load(connection));
        selection.setTopic(QString("orders"));
    }
    QCoro::Task<> readNewest()
    {
        return reading.read(connection, listing.topic("orders"), ReadPosition::atTail(), 10, false);
    }
};

} // namespace

class TestSessionReading : public QObject {
    Q_OBJECT
private slots:
    void aLateReadIsDroppedForTheNewerOne()
    {
        Fixture f;
        const std::shared_ptr<Gate> first = f.kafka->gates.hold("page orders 0");
        auto older = f.readNewest();
        QVERIFY(f.reading.isLoadingMessages());
        f.kafka->gates.hold("page orders 0")->release();
        syncWait(f.readNewest());
        QCOMPARE(f.reading.messages().size(), 5);
        QVERIFY(!f.reading.isLoadingMessages());

        // The older read answers last, with what the partition holds by then: none of it is shown.
        f.kafka->held["orders"][0] = numbered("orders", 2, 9000);
        QSignalSpy messages(&f.reading, &SessionReading::messagesChanged);
        QSignalSpy loading(&f.reading, &SessionReading::isLoadingMessagesChanged);
        QSignalSpy pages(&f.reading, &SessionReading::pagesReadChanged);
        first->release();
        syncWait(std::move(older));
        QCOMPARE(f.reading.messages().size(), 5);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(loading.count(), 0);
        QCOMPARE(pages.count(), 0);
    }

    // A listing asked while a read is on its way supersedes other listings, never the read; and the
    // read's answer does not stop the listing's.
    void aListingAndAReadDropOnlyTheirOwn()
    {
        Fixture f;
        const std::shared_ptr<Gate> page = f.kafka->gates.hold("page orders 0");
        const std::shared_ptr<Gate> listed = f.kafka->gates.hold("topics");
        auto reading = f.readNewest();
        auto listing = f.listing.load(f.connection);
        page->release();
        syncWait(std::move(reading));
        QCOMPARE(f.reading.messages().size(), 5);
        QCOMPARE(f.reading.pagesRead(), 1);

        f.kafka->listed = QList<Topic>{topic("orders", {{0, 6}})};
        listed->release();
        syncWait(std::move(listing));
        QCOMPARE(namesOf(f.listing.topics()), QStringList{"orders"});
        QCOMPARE(f.reading.messages().size(), 5);
    }

    // A reset (the connection closed) empties the messages at once, drops the read still on its
    // way, and forgets the registry the connection decoded with.
    void aResetDropsTheReadAndTheRegistry()
    {
        Fixture f;
        auto registry = std::make_shared<FakeRegistry>();
        f.reading.setRegistry(registry);
        syncWait(f.readNewest());
        QCOMPARE(f.reading.messages().size(), 5);

        const std::shared_ptr<Gate> page = f.kafka->gates.hold("page orders 0");
        auto older = f.readNewest();
        const quint64 before = f.reading.generation();
        f.reading.reset();
        QVERIFY(f.reading.generation() > before);
        QVERIFY(f.reading.messages().isEmpty());
        page->release();
        syncWait(std::move(older));
        QVERIFY(f.reading.messages().isEmpty());

        QByteArray framed(5, '\0');
        framed[4] = char(7);
        f.kafka->held["orders"][0] = {message("orders", 0, 0, 1000, framed + "body")};
        syncWait(f.readNewest());
        QCOMPARE(registry->decodes, 0);
        QCOMPARE(f.reading.messages().size(), 1);
        QCOMPARE(f.facts.unobservable().size(), 1);
        QCOMPARE(f.facts.unobservable().first().subject, QString("Avro payloads"));
    }

    // The selection moved on while a read ran: its messages belong to another topic, and the flag
    // still comes down.
    void aReadOfATopicNoLongerSelectedShowsNothing()
    {
        Fixture f;
        const std::shared_ptr<Gate> page = f.kafka->gates.hold("page orders 0");
        auto reading = f.readNewest();
        f.selection.setTopic(QString("audit"));
        page->release();
        syncWait(std::move(reading));
        QVERIFY(f.reading.messages().isEmpty());
        QVERIFY(!f.reading.isLoadingMessages());
    }

    // A queue's terms are asked before consent and published to it; only consent reads the queue.
    void aQueueIsReadOnlyWithConsent()
    {
        Fixture f;
        auto rabbit = std::make_shared<FakeRabbit>(rabbitBroker());
        rabbit->listing.queues = {queue("jobs", 2), queue("votes", 1)};
        rabbit->queued = {message("jobs", 0, 0, 1000), message("jobs", 0, 1, 2000)};
        RabbitClient::QueueReadCost quorum;
        quorum.type = QStringLiteral("quorum");
        rabbit->costs.insert("votes", quorum);
        const SessionConnection connection = SessionConnection::ofRabbit(rabbit);
        syncWait(f.listing.load(connection));
        f.selection.setTopic(QString("jobs"));

        syncWait(f.reading.read(connection, f.listing.topic("jobs"), ReadPosition::atTail(), 10, false));
        QVERIFY(!rabbit->calls.contains("read jobs 10"));
        QVERIFY(f.reading.messages().isEmpty());
        QCOMPARE(f.consent.cost()->queue, QString("jobs"));
        QCOMPARE(f.reading.bindingsQueue(), QString("jobs"));

        f.consent.setAccepted(true);
        syncWait(f.reading.read(connection, f.listing.topic("jobs"), ReadPosition::atTail(), 10, false));
        QVERIFY(rabbit->calls.contains("read jobs 10"));
        QCOMPARE(f.reading.messages().size(), 2);
        QCOMPARE(f.reading.pagesRead(), 1);

        f.selection.setTopic(QString("votes"));
        syncWait(f.reading.read(connection, f.listing.topic("votes"), ReadPosition::atTail(), 10, false));
        QCOMPARE(f.consent.cost()->queue, QString("votes"));
        QVERIFY(f.consent.raisesDeliveryCount("votes"));
        QVERIFY(!f.consent.raisesDeliveryCount("jobs"));
        QCOMPARE(f.consent.refusal("votes"), std::optional<QString>());
    }

    // A partition without a leader: said of the partition and in the read's unread ones, until the
    // partition reads again or a listing counts it exactly (its leader answers it then). Counted
    // with an error, or not counted yet, it is still what the read said.
    void aLeaderlessPartitionIsSaidUntilItIsCountedAgain()
    {
        Fixture f;
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 4}, {0, 5}})};
        f.kafka->held["orders"][1] = numbered("orders", 5, 1000);
        f.kafka->pageErrors.insert(0, KafkaError(5, "reading orders: no broker leads partition 0 now"));
        syncWait(f.listing.load(f.connection));
        syncWait(f.readNewest());
        const Unobservable leaderless{"\u2068orders\u2069 partition 0",
                                      "reading orders: no broker leads partition 0 now"};
        QCOMPARE(f.facts.unobservable(), QList<Unobservable>{leaderless});
        QCOMPARE(f.reading.unreadPartitions(), QList<int32_t>{0});
        QCOMPARE(f.reading.messages().size(), 5);

        // The refresh still cannot count it: nothing changes.
        Topic stillUnled = topic("orders", {{0, 4}, {0, 5}});
        stillUnled.partitions[0].error = QStringLiteral("no broker leads it now");
        f.kafka->listed = QList<Topic>{stillUnled};
        const std::shared_ptr<Gate> counting = f.kafka->gates.hold("watermarks orders");
        auto refresh = f.listing.load(f.connection);
        // While it counts, the earlier figures stand in: they prove nothing.
        QCOMPARE(f.facts.unobservable(), QList<Unobservable>{leaderless});
        counting->release();
        syncWait(std::move(refresh));
        QCOMPARE(f.facts.unobservable(), QList<Unobservable>{leaderless});
        QCOMPARE(f.reading.unreadPartitions(), QList<int32_t>{0});

        // A leader answers again: the fact goes, and the partition is no longer one that would not
        // read; it is there to read further (why the read shown did not read it stays).
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 4}, {0, 5}})};
        QSignalSpy unread(&f.reading, &SessionReading::unreadPartitionsChanged);
        syncWait(f.listing.load(f.connection));
        QVERIFY(f.facts.unobservable().isEmpty());
        QVERIFY(f.reading.unreadPartitions().isEmpty());
        QCOMPARE(unread.count(), 1);
        QVERIFY(!f.reading.reachedEnd());
        QCOMPARE(f.reading.messages().size(), 5);

        // Counted after the selection moved on, the fact still goes, and the shown read is not touched.
        syncWait(f.readNewest());
        QCOMPARE(f.facts.unobservable().size(), 1);
        f.kafka->listed = QList<Topic>{stillUnled, topic("audit", {{0, 3}})};
        syncWait(f.listing.load(f.connection));
        f.kafka->pageErrors.clear();
        f.selection.setTopic(QString("audit"));
        syncWait(f.reading.read(f.connection, f.listing.topic("audit"), ReadPosition::atTail(), 10, false));
        QCOMPARE(f.facts.unobservable().size(), 1);
        QVERIFY(f.reading.unreadPartitions().isEmpty());
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 4}, {0, 5}}), topic("audit", {{0, 3}})};
        syncWait(f.listing.refreshCounts(f.connection, "orders"));
        QVERIFY(f.facts.unobservable().isEmpty());
        QCOMPARE(f.reading.messages().size(), 3);
    }

    // A read that reached the end of a partition whose figures could not be read has counted it:
    // the topic's count is exact at once, not a lower bound until a refresh. A read that stopped
    // short of a partition's end, or that could not read it, proves no count of it.
    void aReadToTheEndCountsWhatItRead()
    {
        Fixture f;
        Topic partly = topic("orders", {{0, 5}, {0, 0}, {0, 0}});
        partly.partitions[1].error = QStringLiteral("broker 3 did not answer within 5 s");
        partly.partitions[2].error = QStringLiteral("broker 3 did not answer within 5 s");
        f.kafka->listed = QList<Topic>{partly};
        for (int i = 0; i < 3; ++i)
            f.kafka->held["orders"][1].append(message("orders", 1, 10 + i, 5000 + i));
        syncWait(f.listing.load(f.connection));
        QCOMPARE(f.listing.topic("orders")->figures(), Topic::Figures::lowerBound);

        // A partition that would not read proves nothing.
        f.kafka->pageErrors.insert(1, KafkaError(5, "reading orders/1: no broker leads it now"));
        syncWait(f.readNewest());
        QCOMPARE(f.listing.topic("orders")->figures(), Topic::Figures::lowerBound);
        f.kafka->pageErrors.clear();

        // Short of the end of p1: p2 (empty) is counted, p1 is still unknown.
        syncWait(f.reading.read(f.connection, f.listing.topic("orders"), ReadPosition::atBeginning(), 6, false));
        QVERIFY(!f.reading.reachedEnd());
        QCOMPARE(f.listing.topic("orders")->unreadablePartitions(), QList<int32_t>{1});

        QSignalSpy counted(&f.listing, &SessionListing::topicsChanged);
        syncWait(f.readNewest());
        QVERIFY(f.reading.reachedEnd());
        const Topic read = *f.listing.topic("orders");
        QCOMPARE(read.figures(), Topic::Figures::exact);
        QCOMPARE(read.retained(), 8);
        QCOMPARE(read.partitions[1].low, 10);
        QCOMPARE(read.partitions[1].high, 13);
        QCOMPARE(counted.count(), 1);
        QVERIFY(f.listing.watermarked("orders"));
        // What was counted by the listing stays as the listing counted it.
        QCOMPARE(read.partitions[0].high, 5);
    }

    // The ACLs refused the read: said of the topic until a read of it answers (the Read right was
    // granted), and only a read that answered withdraws it.
    void aRefusedReadIsSaidUntilTheTopicReads()
    {
        Fixture f;
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        f.kafka->pageErrors.insert(
            0, KafkaError(KafkaError::topicAuthorizationFailed, "Broker: Topic authorization failed"));
        syncWait(f.readNewest());
        const Unobservable refused{"orders", SessionReading::refusedReadReason()};
        QCOMPARE(f.facts.unobservable(), QList<Unobservable>{refused});
        QVERIFY(f.reading.readRefused());
        UserDefaults::standard().setString(Prefs::language, "pt");
        QVERIFY(f.facts.unobservable().first().reason != refused.reason);
        QCOMPARE(f.facts.unobservable().first().reason, SessionReading::refusedReadReason());
        UserDefaults::standard().setString(Prefs::language, "en");

        // A read that fails for another reason proves nothing of the right.
        f.kafka->pageErrors.insert(0, KafkaError(-1, "reading orders: something else"));
        syncWait(f.readNewest());
        QVERIFY(f.facts.unobservable().contains(refused));

        f.kafka->pageErrors.clear();
        syncWait(f.readNewest());
        QVERIFY(!f.facts.unobservable().contains(refused));
        QVERIFY(!f.reading.readRefused());
        QCOMPARE(f.reading.messages().size(), 5);
    }

    // A queue refused for its delivery limit: said while the limit holds, gone once a policy
    // lifted it and the queue was read.
    void aQueueRefusedForItsLimitIsSaidUntilThePolicyLiftsIt()
    {
        Fixture f;
        auto rabbit = std::make_shared<FakeRabbit>(rabbitBroker());
        rabbit->listing.queues = {queue("votes", 2)};
        rabbit->queued = {message("votes", 0, 0, 1000), message("votes", 0, 1, 2000)};
        RabbitClient::QueueReadCost limited;
        limited.type = QStringLiteral("quorum");
        limited.deliveryLimit = 20;
        limited.serverDefaultLimit = true;
        rabbit->costs.insert("votes", limited);
        const SessionConnection connection = SessionConnection::ofRabbit(rabbit);
        syncWait(f.listing.load(connection));
        f.selection.setTopic(QString("votes"));
        f.consent.setAccepted(true);

        syncWait(f.reading.read(connection, f.listing.topic("votes"), ReadPosition::atTail(), 10, false));
        QCOMPARE(f.facts.unobservable(), (QList<Unobservable>{{"votes", *limited.refusal()}}));
        QVERIFY(!rabbit->calls.contains("read votes 10"));

        // Asked again with the limit still there, it is said once.
        syncWait(f.reading.read(connection, f.listing.topic("votes"), ReadPosition::atTail(), 10, false));
        QCOMPARE(f.facts.unobservable().size(), 1);

        RabbitClient::QueueReadCost lifted;
        lifted.type = QStringLiteral("quorum");
        rabbit->costs.insert("votes", lifted);
        syncWait(f.reading.read(connection, f.listing.topic("votes"), ReadPosition::atTail(), 10, false));
        QVERIFY(rabbit->calls.contains("read votes 10"));
        QCOMPARE(f.reading.messages().size(), 2);
        QVERIFY(f.facts.unobservable().isEmpty());

        // A read that fails is said until the queue reads again.
        rabbit->readError = KafkaError(500, "the node refused the read");
        syncWait(f.reading.read(connection, f.listing.topic("votes"), ReadPosition::atTail(), 10, false));
        QCOMPARE(f.facts.unobservable(), (QList<Unobservable>{{"votes", "the node refused the read"}}));
        rabbit->readError.reset();
        syncWait(f.reading.read(connection, f.listing.topic("votes"), ReadPosition::atTail(), 10, false));
        QVERIFY(f.facts.unobservable().isEmpty());
    }

    // A selection that reads nothing leaves nothing of the previous read under it: no messages, no
    // verdict over them, no pages. The refusal of RabbitMQ 4's default delivery limit, a stream,
    // and a Kafka topic whose lookup fails each end the read before a message comes.
    void aSelectionThatReadsNothingKeepsNoVerdictOfAnother()
    {
        Fixture f;
        auto rabbit = std::make_shared<FakeRabbit>(rabbitBroker());
        rabbit->listing.queues = {queue("jobs", 5), queue("votes", 3), queue("ledger", 4)};
        rabbit->queued = numbered("jobs", 5, 1000);
        RabbitClient::QueueReadCost quorum;
        quorum.type = QStringLiteral("quorum");
        quorum.deliveryLimit = 20;
        quorum.serverDefaultLimit = true;
        rabbit->costs.insert("votes", quorum);
        RabbitClient::QueueReadCost stream;
        stream.type = QStringLiteral("stream");
        rabbit->costs.insert("ledger", stream);
        const SessionConnection connection = SessionConnection::ofRabbit(rabbit);
        syncWait(f.listing.load(connection));
        f.consent.setAccepted(true);
        auto readJobs = [&] {
            f.selection.setTopic(QString("jobs"));
            syncWait(f.reading.read(connection, f.listing.topic("jobs"), ReadPosition::atTail(), 10, false));
            QCOMPARE(f.reading.messages().size(), 5);
            QCOMPARE(f.reading.shapeVerdict().tag(), ShapeVerdict::Case::consistent);
            f.selection.setMessage(f.reading.messages().first().id());
        };

        for (const QString refused : {"votes", "ledger"}) {
            readJobs();
            QSignalSpy verdicts(&f.reading, &SessionReading::shapeVerdictChanged);
            f.selection.setTopic(refused);
            syncWait(f.reading.read(connection, f.listing.topic(refused), ReadPosition::atTail(), 10, false));
            QVERIFY(f.consent.refusal(refused).has_value());
            QVERIFY(!rabbit->calls.contains("read " + refused + " 10"));
            QVERIFY(f.reading.messages().isEmpty());
            QCOMPARE(f.reading.shapeVerdict(), ShapeVerdict::nothingToCompare());
            QCOMPARE(verdicts.count(), 1);
            QCOMPARE(f.reading.pagesRead(), 0);
            QCOMPARE(f.selection.message(), std::optional<QString>());
        }

        // Without consent the queue is not read either.
        readJobs();
        f.consent.setAccepted(false);
        rabbit->listing.queues.append(queue("mail", 2));
        syncWait(f.listing.load(connection));
        f.selection.setTopic(QString("mail"));
        syncWait(f.reading.read(connection, f.listing.topic("mail"), ReadPosition::atTail(), 10, false));
        QVERIFY(f.reading.messages().isEmpty());
        QCOMPARE(f.reading.shapeVerdict(), ShapeVerdict::nothingToCompare());

        // Kafka: while the next topic's read is on its way, the last one's verdict is not its.
        Fixture k;
        syncWait(k.readNewest());
        QCOMPARE(k.reading.shapeVerdict().tag(), ShapeVerdict::Case::consistent);
        const std::shared_ptr<Gate> page = k.kafka->gates.hold("page audit 0");
        k.selection.setTopic(QString("audit"));
        auto audit = k.reading.read(k.connection, k.listing.topic("audit"), ReadPosition::atTail(), 10, false);
        QVERIFY(k.reading.isLoadingMessages());
        QVERIFY(k.reading.messages().isEmpty());
        QCOMPARE(k.reading.shapeVerdict(), ShapeVerdict::nothingToCompare());
        QCOMPARE(k.reading.pagesRead(), 0);
        page->release();
        syncWait(std::move(audit));
        QCOMPARE(k.reading.messages().size(), 3);

        // No topic at all (a group chosen instead) reads nothing and keeps nothing.
        syncWait(k.readNewest());
        k.selection.setTopic(std::nullopt);
        syncWait(k.reading.read(k.connection, std::nullopt, ReadPosition::atTail(), 10, false));
        QVERIFY(k.reading.messages().isEmpty());
        QCOMPARE(k.reading.shapeVerdict(), ShapeVerdict::nothingToCompare());
    }
};

QTEST_GUILESS_MAIN(TestSessionReading)
#include "tst_SessionReading.moc"
