// The read consent against the private RabbitMQ node (TESSARON_TEST_RABBITMQ_URL, started by
// scripts/services/run-with-services.sh): reading leaves the queue as deep as it was, and a quorum
// queue with a delivery limit is never read, nor judged by the queue read before it.
#include "support/RabbitTestSupport.h"

#include "Tessaron/browser/MessageListView.h"
#include "Tessaron/browser/ReadConsentPane.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "VelkinUI/KitButton.h"

#include <QTest>

using namespace tessaron;
using testing::ScratchVhost;
using testing::syncWait;

namespace {

std::optional<int64_t> depthOf(BrokerSession& session, const QString& queue)
{
    syncWait(session.loadTopics());
    for (const Topic& t : session.topics()) {
        if (t.name == queue)
            return t.declaredDepth;
    }
    return std::nullopt;
}

} // namespace

class TestConsentOnNode : public QObject {
    Q_OBJECT
private slots:
    void readingLeavesTheQueueAsItWasAndALimitedQuorumQueueIsNeverRead()
    {
        const QString url = ScratchVhost::nodeUrl();
        if (url.isEmpty())
            QSKIP("TESSARON_TEST_RABBITMQ_URL is not set: no RabbitMQ node (run under run-with-services.sh)");
        ScratchVhost vhost(url, "tessaron-consent-");
        vhost.declareQueue("jobs", "{\"durable\":true}");
        vhost.declareQueue("limited",
                           "{\"durable\":true,\"arguments\":{\"x-queue-type\":\"quorum\",\"x-delivery-limit\":2}}");

        AppState app;
        BrokerSession session(vhost.broker(), QString("guest"), std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(!session.connectionError(), qPrintable(session.connectionError().value_or("")));
        for (const char* payload : {"{\"n\":1}", "{\"n\":2}"})
            QVERIFY(syncWait(session.produce("jobs", std::nullopt, payload, "seeding")).isDone());
        QVERIFY(syncWait(session.produce("limited", std::nullopt, "{\"n\":3}", "seeding")).isDone());
        QTRY_COMPARE_WITH_TIMEOUT(depthOf(session, "jobs"), std::optional<int64_t>(2), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(depthOf(session, "limited"), std::optional<int64_t>(1), 15000);

        MessageListView view(&app, &session);
        session.setSelectedTopic(QString("jobs"));
        syncWait(session.readLatest()); // the workspace's first read: bindings only
        QCOMPARE(view.body(), BrowserBody::consent);
        QVERIFY(session.messages().isEmpty());

        QTest::mouseClick(view.consentPane()->readButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(view.body(), BrowserBody::columns, 15000);
        QCOMPARE(session.messages().size(), 2);
        QCOMPARE(session.shapeVerdict().tag(), ShapeVerdict::Case::notEnoughEvidence);
        // Nothing was lost: the queue holds both messages again.
        QTRY_COMPARE_WITH_TIMEOUT(depthOf(session, "jobs"), std::optional<int64_t>(2), 15000);

        // The limited quorum queue shows the client's refusal in place of the consent, and is
        // never read, although the broker's consent was given.
        session.setSelectedTopic(QString("limited"));
        syncWait(session.readLatest());
        QCOMPARE(view.body(), BrowserBody::consent);
        QVERIFY(view.consentPane()->terms().refusal);
        QVERIFY(!view.consentPane()->readButton()->isVisibleTo(view.consentPane()));
        QVERIFY(session.messages().isEmpty());
        // Nothing read, nothing judged: the previous queue's verdict does not stand over this one.
        QCOMPARE(session.shapeVerdict(), ShapeVerdict::nothingToCompare());
        QCOMPARE(session.pagesRead(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(depthOf(session, "limited"), std::optional<int64_t>(1), 15000);
    }

    // A queue refused for its delivery limit is said among what can't be seen until the limit is
    // lifted and the queue read: then the refusal goes from the facts and the pane alike.
    void aRefusalGoesOnceAPolicyLiftsTheLimitAndTheQueueReads()
    {
        const QString url = ScratchVhost::nodeUrl();
        if (url.isEmpty())
            QSKIP("TESSARON_TEST_RABBITMQ_URL is not set: no RabbitMQ node (run under run-with-services.sh)");
        ScratchVhost vhost(url, "tessaron-lifted-");
        vhost.declareQueue("votes", "{\"durable\":true,\"arguments\":{\"x-queue-type\":\"quorum\"}}");
        // A policy's limit, as a 4.x node's own default would be: what the pane says lifts either.
        vhost.setPolicy("limit",
                        "{\"pattern\":\"^votes$\",\"apply-to\":\"queues\",\"definition\":{\"delivery-limit\":3}}");

        AppState app;
        BrokerSession session(vhost.broker(), QString("guest"), std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY2(!session.connectionError(), qPrintable(session.connectionError().value_or("")));
        session.setAcceptedRabbitReadCost(true);
        MessageListView view(&app, &session);
        session.setSelectedTopic(QString("votes"));
        auto refusedFacts = [&] {
            qsizetype refused = 0;
            for (const Unobservable& fact : session.unobservable())
                refused += fact.subject == "votes" && fact.reason.contains("delivery limit") ? 1 : 0;
            return refused;
        };
        // Refused while still empty: a read before the policy applies would spend a delivery. A loaded
        // node takes its time to apply a policy to a quorum queue and to show it.
        QTRY_VERIFY_WITH_TIMEOUT((syncWait(session.readLatest()), refusedFacts() == 1), 60000);
        QVERIFY(syncWait(session.produce("votes", std::nullopt, "{\"n\":1}", "seeding")).isDone());
        QTRY_COMPARE_WITH_TIMEOUT(depthOf(session, "votes"), std::optional<int64_t>(1), 15000);
        QCOMPARE(refusedFacts(), 1);
        QVERIFY(session.messages().isEmpty());

        // Lifted as the pane says (-1), or, where the node takes no negative limit, by taking the
        // policy away; the next read reads the queue and nothing refused is said any more.
        try {
            vhost.setPolicy("limit",
                            "{\"pattern\":\"^votes$\",\"apply-to\":\"queues\",\"definition\":{\"delivery-limit\":-1}}");
        } catch (const std::runtime_error&) {
            vhost.deletePolicy("limit");
        }
        QTRY_VERIFY_WITH_TIMEOUT((syncWait(session.readLatest()), session.messages().size() == 1), 60000);
        QCOMPARE(refusedFacts(), 0);
        QVERIFY(session.unobservable().isEmpty());
        QCOMPARE(view.body(), BrowserBody::columns);
    }
};

QTEST_MAIN(TestConsentOnNode)
#include "tst_ConsentOnNode.moc"
