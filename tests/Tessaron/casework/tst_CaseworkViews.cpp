// The casework views over real sessions on the fake clients: flows, states and late results.
#include "Tessaron/casework/BriefingLogic.h"
#include "Tessaron/casework/BrokerBriefing.h"
#include "Tessaron/casework/CaseworkStyle.h"
#include "Tessaron/casework/ConsumerGroupView.h"
#include "Tessaron/casework/GroupCards.h"
#include "Tessaron/casework/SkewChart.h"
#include "Tessaron/casework/TopicNotes.h"
#include "Tessaron/casework/VerdictBar.h"
#include "Tessaron/kit/TessaronWorking.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/prefs/Prefs.h"
#include "support/SessionFakes.h"
#include "TessaronCore/analysis/GroupVerdict.h"
#include "TessaronCore/analysis/PartitionSkew.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/TransformEffect.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace tessaron;
using namespace tessaron::fakes;

namespace {

// Drives the casework widgets against sessions built on the fake clients: the group screen, the
// broker briefing, the topic notes, the verdict bar, member rows and the skew chart. Each test
// checks which page a view shows, what its labels say, and how it copes with held-back, failed or
// late results. Scene pairs an AppState and a BrokerSession over the clients it inherits from Rig.
// Each test seeds the fakes, calls open, and only then builds the view on the scene's app and
// session. The fake's gates hold a named call until released, which is how a result is made to
// arrive late.
struct Scene : Rig {
    // Rebuilds both the app state and the session on the scene's clients, replacing any earlier
    // pair. With connect false, the session is built unconnected with three empty optionals, so a
    // test can check the view first and connect later through connectBroker.
    void open(const Broker& broker, bool connect = true)
    {
        app = std::make_unique<AppState>(clients);
        session = connect ? connectedSession(clients, broker)
                          : std::make_unique<BrokerSession>(broker, std::nullopt, std::nullopt, std::nullopt, clients);
    }
};

// The group screen's fixture: orders listed with three partitions, two groups that describe.
void seedGroups(Scene& scene)
{
    // The second value of each pair matches alpha's commits on p0 (100) and p2 (300) and is 50
    // above it on p1 (200 against 150), which is why the lag test expects p1 alone to be marked
    // worst.
    scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 100}, {0, 200}, {0, 300}})};
    scene.clients->kafka->listedGroups = QList<ConsumerGroup>{{"alpha", "Stable", false}, {"beta", "Empty", false}};
    GroupDescription alpha{"alpha", "Stable", "range", QString("b1:9092"), {}};
    // The one member holds all three partitions of orders, so none of alpha's partitions is left
    // unassigned.
    alpha.members = {{"m-1", "worker-1", "/10.0.0.1", std::nullopt, {{"orders", 0}, {"orders", 1}, {"orders", 2}}}};
    scene.clients->kafka->descriptions.insert("alpha", alpha);
    scene.clients->kafka->commits.insert("alpha", {{{"orders", 0}, 100}, {{"orders", 1}, 150}, {{"orders", 2}, 300}});
    // Beta has no coordinator and no members.
    scene.clients->kafka->descriptions.insert("beta", {"beta", "Empty", "", std::nullopt, {}});
    // Beta commits on orders p0 and on "gone", a topic that is not listed. That second topic is
    // what gives the detail page an unlisted-topic row and a second position table.
    scene.clients->kafka->commits.insert("beta", {{{"orders", 0}, 10}, {{"gone", 0}, 5}});
}

// Collects, in findChildren order and searching recursively, the text of every QLabel under root
// with this object name. A null name matches every label, which the ACL test uses to read a whole
// card.
QStringList texts(QWidget* root, const QString& objectName)
{
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>(objectName))
        out << label->text();
    return out;
}

} // namespace

// Each private slot is one scenario. The slots share process-wide state: the default locale,
// reduced motion and the language preference in UserDefaults, which is why the language tests put
// English back before they end.
class TestCaseworkViews : public QObject {
    Q_OBJECT
private slots:
    // The US English locale makes the grouping in "9,000" in the skew tip fixed. Reduced motion is
    // why the fading card later has an identity transform.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        AccessibilitySettings::instance().setReduceMotion(true);
    }

    // While a newly selected group's description is gated, the view must show working and name no
    // group, rather than leave the previous group's detail on screen.
    void selectingAnotherGroupShowsItsWorkingStateNeverThePreviousPage()
    {
        Scene scene;
        seedGroups(scene);
        scene.open(kafkaBroker());
        ConsumerGroupView view(scene.app.get(), scene.session.get());
        // With no group selected yet, the view starts in working.
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::working);
        // Its captions speak of a group, never of a topic.
        QCOMPARE(view.findChild<TessaronWorking*>()->reading(), TessaronWorking::Reading::group);

        scene.session->setSelectedGroup("alpha");
        syncWait(scene.session->loadGroupDetail());
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::detail);
        QCOMPARE(view.shownGroup(), QString("alpha"));

        // Beta's description is held back: alpha's detail is still published, but not beta's page.
        auto gate = scene.clients->kafka->gates.hold("describe beta");
        scene.session->setSelectedGroup("beta");
        // Selecting alone switches the view to working, before the load has even started.
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::working);
        auto load = scene.session->loadGroupDetail();
        // The session still holds alpha's detail during beta's load. The view has to ignore it
        // because it belongs to another group.
        QVERIFY(scene.session->groupDetail().has_value()); // alpha's, still
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::working);
        QVERIFY(view.shownGroup().isEmpty());
        gate->release();
        // Only once the released load has been awaited does beta's page appear.
        syncWait(std::move(load));
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::detail);
        QCOMPARE(view.shownGroup(), QString("beta"));
    }

    // A group whose protocol is other gets its own page. It is never described, and its committed
    // offsets are never read.
    void aGroupOfAnotherKindIsSaidToBeOneNeverDescribedOrMeasured()
    {
        Scene scene;
        seedGroups(scene);
        ConsumerGroup shared{"sharers", "Stable", false};
        shared.protocol = ConsumerGroup::Protocol::other;
        scene.clients->kafka->listedGroups->append(shared);
        scene.open(kafkaBroker());
        ConsumerGroupView view(scene.app.get(), scene.session.get());
        scene.session->setSelectedGroup("sharers");
        syncWait(scene.session->loadGroupDetail());
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::otherKind);
        QVERIFY(view.findChild<QWidget*>("groupOtherKind"));
        // The fake records its calls as strings; neither call for sharers may appear.
        QVERIFY(!scene.clients->kafka->calls.contains("describe sharers"));
        QVERIFY(!scene.clients->kafka->calls.contains("committed sharers"));
        // A consumer group selected after it is described as usual.
        scene.session->setSelectedGroup("alpha");
        syncWait(scene.session->loadGroupDetail());
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::detail);

        // The briefing's card counts consumer groups only: the share group, though it has no
        // members once stopped, is no consumer group nobody reads for.
        shared.state = "Empty";
        // Built directly from a group list of the Empty share group and Empty beta: groups holds
        // one entry and emptyGroups one, both beta, so the share group is counted in neither.
        const BriefingLogic text =
            BriefingLogic::of(BriefingLogic::Wording::kafka, {}, {shared, {"beta", "Empty", false}}, {});
        QCOMPARE(text.groups.size(), 1);
        QCOMPARE(text.emptyGroups.size(), 1);
    }

    void aFailedDescribeShowsTheEmptyPaneWithTheFailure()
    {
        Scene scene;
        seedGroups(scene);
        // "lost" is not among the listed groups, and its describe fails. The view must show
        // failed, with the error message verbatim in the emptyDetail label.
        scene.clients->kafka->describeErrors.insert("lost", KafkaError(69, "describing group lost: not found"));
        scene.open(kafkaBroker());
        ConsumerGroupView view(scene.app.get(), scene.session.get());
        scene.session->setSelectedGroup("lost");
        syncWait(scene.session->loadGroupDetail());
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::failed);
        QCOMPARE(texts(&view, "emptyDetail"), QStringList{"describing group lost: not found"});
    }

    // When a group's offsets can't be read, the verdict is cannotSee, not a group that never
    // committed, and the cards and the explanation must agree with it.
    void offsetsThatWouldNotReadAreNoGroupThatNeverCommitted()
    {
        Scene scene;
        seedGroups(scene);
        scene.clients->kafka->committedErrors.insert(
            "beta", KafkaError(30, "reading beta's offsets: Broker: Group authorization failed"));
        scene.open(kafkaBroker());
        ConsumerGroupView view(scene.app.get(), scene.session.get());
        scene.session->setSelectedGroup("beta");
        syncWait(scene.session->loadGroupDetail());
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::detail);
        // Can't see, with the reason; nothing says it never committed.
        QCOMPARE(GroupVerdict::verdict(*scene.session->groupDetail()), GroupVerdict::cannotSee(0));
        // The no-positions card would say nothing was committed, so the blind-spot card must stand
        // in its place.
        QVERIFY(!view.findChild<QWidget*>("noPositionsCard"));
        QVERIFY(view.findChild<QWidget*>("blindSpotCard"));
        const QStringList explanation = texts(&view, "explanation");
        QCOMPARE(explanation.size(), 1);
        QVERIFY2(!explanation[0].contains("nothing committed"), qPrintable(explanation[0]));
    }

    void theDetailPageHandsOverToTheResetSheetAndTheTopic()
    {
        Scene scene;
        seedGroups(scene);
        scene.open(kafkaBroker());
        ConsumerGroupView view(scene.app.get(), scene.session.get());
        view.resize(760, 900);
        view.show();
        scene.session->setSelectedGroup("beta");
        syncWait(scene.session->loadGroupDetail());
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::detail);

        // One reset button: the listed topic has one, the unlisted "gone" none.
        const auto resets = view.findChildren<QAbstractButton*>("movePosition");
        QCOMPARE(resets.size(), 1);
        QCOMPARE(view.findChildren<ElidedLabel*>("unlistedTopic").size(), 1);
        // The click sets the app's pending action to a reset of beta on orders, carrying the group
        // exactly as it was listed.
        QTest::mouseClick(resets.first(), Qt::LeftButton);
        QVERIFY(scene.app->action().has_value());
        QCOMPARE(scene.app->action()->which(), AppState::Action::resetOffsets);
        QCOMPARE(*scene.app->action()->group(), (ConsumerGroup{"beta", "Empty", false}));
        QCOMPARE(scene.app->action()->topic()->name, QString("orders"));
        QCOMPARE(scene.session->selectedGroup(), std::optional<QString>("beta")); // a reset selects nothing

        // The position table marks nothing without a behind verdict, and says where it cannot see.
        const auto tables = view.findChildren<PositionTable*>("positionTable");
        // Two tables, matching beta's two committed topics: orders and the unlisted gone.
        QCOMPARE(tables.size(), 2);
        QVERIFY(!tables[0]->cells().first().worst);

        // "Open the topic" selects it, which deselects the group.
        const auto open = view.findChildren<QAbstractButton*>("openTopic");
        QCOMPARE(open.size(), 1);
        // A screen reader hears which topic each button is for.
        QCOMPARE(open.first()->accessibleName(), QString("Open the topic orders"));
        QCOMPARE(resets.first()->accessibleName(), QString("Move the position on orders…"));
        // Selecting the topic clears the group, and the group view falls back to working.
        QTest::mouseClick(open.first(), Qt::LeftButton);
        QCOMPARE(scene.session->selectedTopic(), std::optional<QString>("orders"));
        QVERIFY(!scene.session->selectedGroup());
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::working);
    }

    void lookAgainReloadsAndWaitsWhileLoading()
    {
        Scene scene;
        seedGroups(scene);
        scene.open(kafkaBroker());
        ConsumerGroupView view(scene.app.get(), scene.session.get());
        view.resize(760, 900);
        view.show();
        // The window must be active: hasFocus only reports true in the active window, so the focus
        // checks below would fail otherwise.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        scene.session->setSelectedGroup("alpha");
        syncWait(scene.session->loadGroupDetail());
        QAbstractButton* again = view.findChild<QAbstractButton*>("lookAgain");
        QVERIFY(again && again->isEnabled());
        // The keyboard focus survives a rebuilt page: on the same topic's button...
        const auto shown = [&view](const char* name) {
            // A rebuilt page's buttons show, and the replaced page's go, from the event loop.
            QCoreApplication::processEvents();
            // Deferred deletes are flushed explicitly as well, so findChild can't return a button
            // from the page being replaced.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return view.findChild<QAbstractButton*>(name);
        };
        shown("openTopic")->setFocus();
        // A second load of the same group rebuilds the page, and the openTopic button that had
        // focus must have it again.
        syncWait(scene.session->loadGroupDetail());
        QVERIFY(shown("openTopic")->hasFocus());
        // ...and on "Look again", which waits disabled while its reload runs.
        again = shown("lookAgain");
        again->setFocus();
        // The worst partition is marked: alpha lags only on p1.
        QCOMPARE(view.findChild<PositionTable*>("positionTable")->cells()[1].worst, true);

        auto gate = scene.clients->kafka->gates.hold("describe alpha");
        // Counting before the click proves that the button starts exactly one new describe.
        const qsizetype before = scene.clients->kafka->calls.count("describe alpha");
        again->click();
        QCOMPARE(scene.clients->kafka->calls.count("describe alpha"), before + 1);
        // The page stays while the reload runs; its button waits.
        QCOMPARE(view.showing(), ConsumerGroupView::Showing::detail);
        again = view.findChild<QAbstractButton*>("lookAgain");
        // While the describe is gated, the button stays disabled, so a second click can't start
        // another reload.
        QVERIFY(!again->isEnabled());
        gate->release();
        // QTRY keeps the event loop running until the session's group load ends.
        QTRY_VERIFY(!scene.session->isLoadingGroup());
        QVERIFY(shown("lookAgain")->isEnabled());
        // After the reload, the rebuilt button is enabled again and keeps the focus it was given
        // before the click.
        QVERIFY(shown("lookAgain")->hasFocus());
    }

    void aClosedGroupScreenIgnoresALateDetail()
    {
        Scene scene;
        seedGroups(scene);
        scene.open(kafkaBroker());
        auto* view = new ConsumerGroupView(scene.app.get(), scene.session.get());
        auto gate = scene.clients->kafka->gates.hold("describe alpha");
        scene.session->setSelectedGroup("alpha");
        auto load = scene.session->loadGroupDetail();
        // The view is deleted while its describe is gated. The late result then completes with no
        // view left, and the session still stores the detail.
        delete view;
        gate->release();
        syncWait(std::move(load));
        QVERIFY(scene.session->groupDetail().has_value());
    }

    // A move shows on the open screen once the broker is read again; a screen closed before that
    // answer hears nothing of it.
    void theOpenScreenShowsAMoveAndAClosedOneHearsNothing()
    {
        Scene scene;
        seedGroups(scene);
        scene.open(kafkaBroker());
        auto* view = new ConsumerGroupView(scene.app.get(), scene.session.get());
        scene.session->setSelectedGroup("beta");
        // No explicit load here: selecting beta is enough for the view to reach detail, and QTRY
        // waits for it.
        QTRY_COMPARE(view->showing(), ConsumerGroupView::Showing::detail);
        // Gathers the committed column of every position table and sorts it, so the order of the
        // tables doesn't matter.
        const auto committed = [&] {
            QStringList shown;
            for (const PositionTable* table : view->findChildren<PositionTable*>("positionTable")) {
                for (const GroupLogic::PositionCells& cell : table->cells())
                    shown << cell.committed;
            }
            shown.sort();
            return shown;
        };
        // Beta's commits as seeded: 10 on orders p0 and 5 on gone p0.
        QCOMPARE(committed(), (QStringList{"10", "5"}));
        const Topic orders = scene.session->topics().first();
        // Rewriting the fake's commits to 0 on orders gives the session's re-read after the reset
        // a new value to show.
        scene.clients->kafka->commits.insert("beta", {{{"orders", 0}, 0}, {{"gone", 0}, 5}});
        // Resets beta on orders to 0 with reason "replay". It must end done, and the open view
        // then shows 0 without being rebuilt by the test.
        QVERIFY(syncWait(scene.session->resetOffsets("beta", orders, 0, "replay")).isDone());
        QCOMPARE(view->showing(), ConsumerGroupView::Showing::detail);
        QCOMPARE(committed(), (QStringList{"0", "5"}));

        auto gate = scene.clients->kafka->gates.hold("describe beta");
        auto moving = scene.session->resetOffsets("beta", orders, 0, "replay");
        // The reset's re-read reaches the gated describe, so the session is loading when the view
        // is deleted.
        QTRY_VERIFY(scene.session->isLoadingGroup());
        delete view;
        gate->release();
        QVERIFY(syncWait(std::move(moving)).isDone());
        // Once the gate opens, the move still completes and the session keeps the detail, with no
        // screen left to update.
        QVERIFY(scene.session->groupDetail().has_value());
    }

    void briefingLinksOnlySelect()
    {
        Scene scene;
        scene.clients->kafka->listed =
            QList<Topic>{topic("orders", {{0, 10}}), topic("orders.dlq", {{0, 4}}), topic("audit", {{0, 0}})};
        scene.clients->kafka->listedGroups = QList<ConsumerGroup>{{"billing", "Stable", false}};
        scene.open(kafkaBroker());
        BrokerBriefing briefing(scene.app.get(), scene.session.get());
        briefing.resize(900, 700);
        briefing.show();
        // Before anything is selected, the footer invites picking a topic.
        QCOMPARE(texts(&briefing, "footer"),
                 QStringList{"Pick a topic. I'll read its tail — no group joined, nothing committed."});

        scene.session->setSelectedTopic("orders");
        // One group is listed, so there is one link. Clicking it selects billing and clears the
        // selected topic.
        const auto groups = briefing.findChildren<QAbstractButton*>("groupLink");
        QCOMPARE(groups.size(), 1);
        QTest::mouseClick(groups.first(), Qt::LeftButton);
        QCOMPARE(scene.session->selectedGroup(), std::optional<QString>("billing"));
        QVERIFY(!scene.session->selectedTopic());

        // Exactly one topic link appears among the three listed topics, and the selection below
        // shows it is for orders.dlq.
        const auto dead = briefing.findChildren<QAbstractButton*>("topicLink");
        QCOMPARE(dead.size(), 1);
        dead.first()->setFocus();
        // Space on the focused button activates it just as a click does.
        QTest::keyClick(dead.first(), Qt::Key_Space);
        QCOMPARE(scene.session->selectedTopic(), std::optional<QString>("orders.dlq"));
        QVERIFY(!scene.session->selectedGroup());
        // The links only select: what is read is the session's own read of the selection, from its newest.
        QTRY_COMPARE(scene.clients->kafka->calls.filter("page orders.dlq 0 tail").size(), 1);
        // Every page call recorded also contains " tail ", so no read from any other position was
        // started by the links.
        QCOMPARE(scene.clients->kafka->calls.filter("page ").size(),
                 scene.clients->kafka->calls.filter(" tail ").size());
    }

    void briefingWordingFollowsTheLiveConnection()
    {
        Scene scene;
        Broker broker = rabbitBroker();
        // A rabbit fake for this broker replaces whatever the clients held, and lists invoices
        // with no consumers.
        scene.clients->rabbit = std::make_shared<FakeRabbit>(broker);
        Topic invoices = topic("invoices");
        invoices.declaredDepth = 12;
        scene.clients->rabbit->listing.queues = {invoices};
        scene.clients->rabbit->listing.consumers = {{"invoices", 0}};
        // Opened unconnected, so the footer can be checked both before and after connectBroker.
        scene.open(broker, false);
        BrokerBriefing briefing(scene.app.get(), scene.session.get());
        // Not connected yet: the Kafka wording, whatever the saved kind.
        QCOMPARE(texts(&briefing, "footer"),
                 QStringList{"Pick a topic. I'll read its tail — no group joined, nothing committed."});
        syncWait(scene.session->connectBroker());
        QCOMPARE(texts(&briefing, "footer"),
                 QStringList{"Pick a queue. Reading one costs something there, so I'll ask first."});
        // Connected to the queue broker, the briefing shows a consumers card instead of a groups
        // card, and one link for invoices.
        QVERIFY(briefing.findChild<QWidget*>("consumersCard"));
        QVERIFY(!briefing.findChild<QWidget*>("groupsCard"));
        QCOMPARE(briefing.findChildren<QAbstractButton*>("topicLink").size(), 1);
        // Disconnecting brings back the Kafka wording.
        scene.session->disconnectBroker();
        QCOMPARE(texts(&briefing, "footer"),
                 QStringList{"Pick a topic. I'll read its tail — no group joined, nothing committed."});
    }

    void aFailedListingIsSaidPlainlyAndInvitesNoPick()
    {
        Scene scene;
        // Listing fails. The arrival sentence must say so, with no footer and no empty-broker
        // panel, because an empty broker isn't what was found.
        scene.clients->kafka->topicsError = KafkaError(-1, "listing topics: Broker transport failure");
        scene.open(kafkaBroker());
        BrokerBriefing briefing(scene.app.get(), scene.session.get());
        QCOMPARE(texts(&briefing, "arrival"),
                 QStringList{"I couldn't list the topics on this broker, so I have nothing to report."});
        QVERIFY(texts(&briefing, "footer").isEmpty());
        QVERIFY(!briefing.findChild<QWidget*>("emptyBrokerPanel"));

        // A listing that then succeeds brings the invitation back.
        scene.clients->kafka->topicsError.reset();
        scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 10}})};
        // Clearing the error and listing orders, then refreshing, brings the footer back.
        syncWait(scene.session->refreshTopics());
        QCOMPARE(texts(&briefing, "footer"),
                 QStringList{"Pick a topic. I'll read its tail — no group joined, nothing committed."});
    }

    // A restricted user: what its ACLs may hide is said once in the briefing's own sentences, and
    // the card of what can't be seen keeps its room for the rest (a topic it may not read).
    void aRestrictedBriefingSaysTheAclsOnceAndKeepsTheRefusal()
    {
        Scene scene;
        scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 10}}), topic("payroll", {{0, 3}})};
        // With an empty operations list, the session counts both topics as unobservable before any
        // read, yet no cantSee card shows.
        scene.clients->kafka->operations = QStringList();
        // pageErrors is keyed by 0. Its error is topic authorization failed, with a message about
        // payroll/0.
        scene.clients->kafka->pageErrors.insert(
            0,
            KafkaError(KafkaError::topicAuthorizationFailed, "reading payroll/0: Broker: Topic authorization failed"));
        scene.open(kafkaBroker());
        BrokerBriefing briefing(scene.app.get(), scene.session.get());
        briefing.resize(900, 700);
        briefing.show();
        QCOMPARE(scene.session->unobservable().size(), 2);
        QVERIFY(!briefing.findChild<QWidget*>("cantSeeCard"));
        scene.session->setSelectedTopic("payroll");
        // Selecting payroll starts a read that the fake refuses. Only once the session reports
        // readRefused does the cantSee card appear.
        QTRY_VERIFY(scene.session->readRefused());
        QTRY_VERIFY(briefing.findChild<QWidget*>("cantSeeCard"));
        // A null object name gathers every label in the card, and exactly one of them mentions
        // ACLs.
        QCOMPARE(texts(briefing.findChild<QWidget*>("cantSeeCard"), QString()).filter("ACLs"),
                 QStringList{"The broker lets this user see this topic but not read it: its ACLs grant no Read here."});
    }

    void aLanguageChangeRedrawsTheBriefingAndKeepsTheSelection()
    {
        Scene scene;
        scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 10}})};
        scene.open(kafkaBroker());
        scene.session->setSelectedTopic("orders");
        BrokerBriefing briefing(scene.app.get(), scene.session.get());
        const QString english = "Pick a topic. I'll read its tail — no group joined, nothing committed.";
        QCOMPARE(texts(&briefing, "footer"), QStringList{english});
        // Setting the preference is all it takes: the briefing redraws itself, and QTRY waits for
        // the text to change.
        UserDefaults::standard().setString(Prefs::language, "pt");
        QTRY_VERIFY(texts(&briefing, "footer") != QStringList{english});
        // The new footer is exactly the translation of the English one through L10n::t.
        QCOMPARE(texts(&briefing, "footer"), QStringList{L10n::t(english)});
        QCOMPARE(scene.session->selectedTopic(), std::optional<QString>("orders"));
        // English is set back so that later tests read English text.
        UserDefaults::standard().setString(Prefs::language, "en");
        QTRY_COMPARE(texts(&briefing, "footer"), QStringList{english});
    }

    void notesLinkTheDisagreeingMessagesAndCountTheRest()
    {
        Scene scene;
        scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 20}})};
        // Thirteen agree; seven carry "a" as text.
        for (int i = 0; i < 20; ++i) {
            // i % 3 == 0 holds at offsets 0, 3, 6, 9, 12, 15 and 18, seven of the twenty, and
            // these give "a" as a string. The other thirteen give a number.
            const QByteArray payload = i % 3 == 0 ? QByteArray("{\"a\":\"x\"}") : QByteArray("{\"a\":1}");
            scene.clients->kafka->held["orders"][0].append(
                Message("orders", 0, i, QByteArray("k"), payload, std::nullopt, {}));
        }
        scene.open(kafkaBroker());
        TopicNotes notes(scene.app.get(), scene.session.get());
        scene.session->setSelectedTopic("orders");
        syncWait(scene.session->read(BrokerSession::Position::atTail(), 20, false));
        const auto drift = scene.session->shapeVerdict().driftDetail();
        QVERIFY(drift);
        QCOMPARE(drift->outlierCount(), 7);
        const auto links = notes.findChildren<QAbstractButton*>("messageLink");
        // Only five links for seven outliers; the moreLine counts the remaining 2.
        QCOMPARE(links.size(), 5);
        QCOMPARE(texts(&notes, "moreLine"), QStringList{"…and 2 more, marked in the list."});
        links.first()->click();
        // Newest first: the first outlier link is the newest disagreeing message.
        QCOMPARE(scene.session->selectedMessage(), std::optional<QString>("orders/0/18"));
        QCOMPARE(notes.findChildren<QAbstractButton*>("messageLink").size(), 5);
    }

    // In the narrowest window the notes are a column some 220 points wide: the hint on the first
    // disagreeing message ("Comece por aqui" in Portuguese) never takes the room its key needs.
    void aDisagreeingMessagesKeyShowsWholeBesideItsHint()
    {
        Scene scene;
        scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 10}})};
        for (int i = 0; i < 10; ++i) {
            // i % 4 == 0 picks offsets 0, 4 and 8, three of ten, as outliers. Each message is
            // keyed customer-N by its offset.
            const QByteArray payload = i % 4 == 0 ? QByteArray("{\"a\":\"x\"}") : QByteArray("{\"a\":1}");
            scene.clients->kafka->held["orders"][0].append(
                Message("orders", 0, i, QByteArray("customer-") + QByteArray::number(i), payload, std::nullopt, {}));
        }
        scene.open(kafkaBroker());
        UserDefaults::standard().setString(Prefs::language, "pt");
        // The scope guard puts English back even when a failing QVERIFY returns from the test
        // early.
        const auto english = qScopeGuard([] { UserDefaults::standard().setString(Prefs::language, "en"); });
        TopicNotes notes(scene.app.get(), scene.session.get());
        scene.session->setSelectedTopic("orders");
        syncWait(scene.session->read(BrokerSession::Position::atTail(), 10, false));
        // 220 wide, as narrow as the notes get.
        notes.resize(220, 900);
        notes.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notes));
        const auto links = notes.findChildren<QAbstractButton*>("messageLink");
        QVERIFY(links.size() >= 2);
        for (QAbstractButton* link : links) {
            const auto* key = link->findChild<ElidedLabel*>();
            QVERIFY(key);
            // A key's shown text must equal its full text, so the hint never makes it elide. QTRY
            // gives the layout time to settle.
            QTRY_COMPARE(key->shownText(), key->text());
        }
    }

    // A queue's notes speak of a queue: its keys are routing keys, none crowds a partition it does
    // not have, and nothing in them says topic, in either language.
    void aQueuesNotesNeverSpeakOfATopic()
    {
        Scene scene;
        const Broker broker = rabbitBroker();
        scene.clients->rabbit = std::make_shared<FakeRabbit>(broker);
        Topic jobs = topic("jobs");
        jobs.declaredDepth = 12;
        scene.clients->rabbit->listing.queues = {jobs};
        scene.clients->rabbit->listing.consumers = {{"jobs", 0}};
        // Published through the default exchange: every routing key is the queue's name.
        for (int i = 0; i < 12; ++i)
            scene.clients->rabbit->queued.append(
                Message("jobs", 0, i, QByteArray("jobs"), "{\"n\":1}", std::nullopt, {}));
        scene.open(broker);
        // The read cost is marked accepted once, before the read in either language.
        scene.session->setAcceptedRabbitReadCost(true);
        // Removes the language preference at the end rather than setting it, so whatever the
        // default is applies again.
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        // Each pass sets the language, builds fresh notes, selects jobs and asks for up to 20. The
        // queue holds 12, so 12 come back.
        for (const char* language : {"en", "pt"}) {
            UserDefaults::standard().setString(Prefs::language, QString::fromLatin1(language));
            TopicNotes notes(scene.app.get(), scene.session.get());
            scene.session->setSelectedTopic(QString("jobs"));
            syncWait(scene.session->read(BrokerSession::Position::atTail(), 20, false));
            QCOMPARE(scene.session->messages().size(), 12);
            // The crowding text must be present; otherwise the word check below could pass with
            // nothing to check.
            QVERIFY(!texts(&notes, "crowding").isEmpty());
            for (const QLabel* label : notes.findChildren<QLabel*>()) {
                const QString text = label->text();
                QVERIFY2(!text.contains("topic", Qt::CaseInsensitive) && !text.contains("tópico", Qt::CaseInsensitive)
                             && !text.contains("partition", Qt::CaseInsensitive)
                             && !text.contains("partição", Qt::CaseInsensitive),
                         qPrintable(text));
            }
        }
    }

    void aNarrowPageGivesEveryWrappedLineTheHeightItNeeds()
    {
        Scene scene;
        // Two partitions of 30. Multiples of 4 (0 to 28, eight per partition) are keyed
        // customer-2, and the rest customer-1.
        scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 30}, {0, 30}})};
        for (int partition = 0; partition < 2; ++partition)
            for (int i = 0; i < 30; ++i)
                scene.clients->kafka->held["orders"][partition].append(Message(
                    "orders", partition, i, QByteArray(i % 4 ? "customer-1" : "customer-2"), "{}", std::nullopt, {}));
        scene.open(kafkaBroker());
        TopicNotes notes(scene.app.get(), scene.session.get());
        scene.session->setSelectedTopic("orders");
        // 60 covers every message in both partitions.
        syncWait(scene.session->read(BrokerSession::Position::atTail(), 60, false));
        // As narrow as the notes get beside the list in the smallest window, and wide again.
        for (const int width : {260, 300, 520}) {
            notes.resize(width, 400);
            notes.show();
            // A short wait lets the resize take effect in the layout before heights are measured.
            QTest::qWait(50);
            int wrapped = 0;
            for (QLabel* label : notes.widget()->findChildren<QLabel*>()) {
                if (!label->isVisible() || !label->wordWrap())
                    continue;
                ++wrapped;
                // A wrapped label shorter than heightForWidth at its own width would clip its
                // lines. The failure message gives the width, the text and both heights.
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(QString("%1 px wide: \"%2\" has %3 px of %4")
                                        .arg(width)
                                        .arg(label->text().left(40))
                                        .arg(label->height())
                                        .arg(label->heightForWidth(label->width()))));
            }
            // At least three wrapped labels at each width, so the check can't be met by a page
            // with little on it.
            QVERIFY(wrapped >= 3);
        }
    }

    void verdictBarStrikesWithoutRebuildingAndShowsThreeDifferences()
    {
        ShapeVerdict::Drift drift;
        drift.sampled = 9;
        drift.outlierIDs = {"a", "b"};
        for (const char* field : {"w", "x", "y", "z"})
            drift.differences.append({field, JSONKind::number, JSONKind::string});
        VerdictBar bar(ShapeVerdict::nothingToCompare(), 0);
        QCOMPARE(bar.shows(), VerdictBar::Shows::nothing);
        // With nothing to compare, the bar has no labels at all.
        QCOMPARE(bar.findChildren<QLabel*>().size(), 0);
        bar.setVerdict(ShapeVerdict::drift(drift), 1);
        QCOMPARE(bar.shows(), VerdictBar::Shows::objection);
        QCOMPARE(bar.findChildren<DifferenceLine*>().size(), 3);
        // 2 outliers out of 9 sampled.
        QCOMPARE(bar.sentence(), QString("2 of 9 disagree with the rest"));
        Gavel* gavel = bar.gavel();
        // The same drift set again keeps the same gavel object, and its strikes reach 2.
        bar.setVerdict(ShapeVerdict::drift(drift), 2);
        QCOMPARE(bar.gavel(), gavel);
        QCOMPARE(gavel->strikes(), 2);
        // An objection that grows (a page read on) is retold on the same card, and strikes again;
        // one that draws fewer lines is a new card.
        const QList<DifferenceLine*> lines = bar.findChildren<DifferenceLine*>();
        // 12 sampled, a third outlier, and the first difference's outlier kind changed to boolean.
        // Same line count, so the same line objects, the first now holding the changed difference.
        drift.sampled = 12;
        drift.outlierIDs.append("c");
        drift.differences[0].outlier = JSONKind::boolean;
        bar.setVerdict(ShapeVerdict::drift(drift), 3);
        QCOMPARE(bar.gavel(), gavel);
        QCOMPARE(gavel->strikes(), 3);
        QCOMPARE(bar.sentence(), QString("3 of 12 disagree with the rest"));
        QCOMPARE(bar.findChildren<DifferenceLine*>(), lines);
        QCOMPARE(lines.first()->difference(), drift.differences[0]);
        const QList<QLabel*> labels = bar.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&](QLabel* l) { return l->text() == bar.sentence(); }));
        // Cutting to one difference draws fewer lines, so this takes a new card with a new gavel.
        drift.differences.resize(1);
        bar.setVerdict(ShapeVerdict::drift(drift), 4);
        // The replaced card is only gone once deferred deletes run, so they are flushed before the
        // lines are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(bar.findChildren<DifferenceLine*>().size(), 1);
        QVERIFY(bar.gavel() != gavel);
        // consistent(4) turns the bar into its one-line form, with the count of 4 in the sentence.
        bar.setVerdict(ShapeVerdict::consistent(4), 2);
        QCOMPARE(bar.shows(), VerdictBar::Shows::line);
        QCOMPARE(bar.sentence(), QString("No objection. All 4 agree on their shape."));
    }

    void theObjectionCardFadesInAndSettles()
    {
        ShapeVerdict::Drift drift;
        drift.sampled = 5;
        drift.outlierIDs = {"a"};
        VerdictBar bar(ShapeVerdict::consistent(5), 0);
        bar.show();
        bar.setVerdict(ShapeVerdict::drift(drift), 1);
        // Reduced motion keeps the fade and drops the growth.
        QWidget* card = bar.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).last();
        auto* effect = qobject_cast<TransformEffect*>(card->graphicsEffect());
        QVERIFY(effect);
        // Right after setVerdict, the fade has barely begun: opacity is still under a half.
        QVERIFY(effect->opacity() < 0.5);
        QVERIFY(effect->transform().isIdentity());
        // Once the card settles, its effect is removed, and QTRY waits for that.
        QTRY_VERIFY(!card->graphicsEffect());
    }

    void memberRowsShowTheirBadgeOnlyWithAnInstanceAndSayWhenTheyHoldNothing()
    {
        // An empty instance string counts as no instance, so there is no badge, and an empty
        // assignment reads "Holding nothing.".
        MemberRow idle(GroupMember{"m-1", "", "/10.0.0.1", QString(""), {}});
        QVERIFY(!idle.findChild<QLabel*>("staticMembership"));
        QCOMPARE(texts(&idle, "assignment"), QStringList{"Holding nothing."});
        // An instance shows as the badge text, and the single assignment as "orders p1".
        MemberRow pinned(GroupMember{"m-2", "worker", "/10.0.0.2", QString("static-1"), {{"orders", 1}}});
        QCOMPARE(texts(&pinned, "staticMembership"), QStringList{"static-1"});
        QCOMPARE(texts(&pinned, "assignment"), QStringList{"orders p1"});
    }

    void skewChartBarsAndTheirHelp()
    {
        // Partitions holding 9000, 0 and 1000 make 10,000 in all, so p0 is 90%. The empty p1 is
        // the flagged one.
        SkewChart chart(PartitionSkew::verdict(topic("t", {{0, 9000}, {0, 0}, {0, 1000}})));
        chart.resize(500, chart.heightForWidth(500));
        QVERIFY(chart.isFlagged(1));
        const QRectF tallest = chart.barRect(0);
        const QRectF empty = chart.barRect(1);
        // An empty partition still draws a bar 2 high.
        QCOMPARE(empty.height(), 2.0);
        // 9000 against 1000 is nine to one, so the tallest bar must be more than eight times as
        // tall as p2's.
        QVERIFY(tallest.height() > chart.barRect(2).height() * 8);
        QCOMPARE(tallest.width(), 26.0);
        QCOMPARE(chart.tipAt(tallest.center().toPoint()), QString("p0 — 9,000 retained (90%)"));
        // At x 490, beside the bars, there is no tip.
        QCOMPARE(chart.tipAt(QPoint(490, int(tallest.center().y()))), QString());

        chart.setVerdict(SkewVerdict::notPartitioned());
        // With a topic that isn't partitioned, there is nothing to draw, so the chart asks for no
        // height at all.
        QCOMPARE(chart.heightForWidth(500), 0);
        chart.setVerdict(SkewVerdict::allEmpty(3));
        // When every partition is empty, a sentence replaces the bars, and barRect(0) is null.
        QCOMPARE(chart.sentence(), QString("3 partitions, all empty. Nothing to chart yet."));
        QVERIFY(chart.barRect(0).isNull());
    }
};

// Creates the application the widgets need and runs every private slot of the test class in order.
QTEST_MAIN(TestCaseworkViews)
#include "tst_CaseworkViews.moc"
