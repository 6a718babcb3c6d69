/*
 * Qt Test cases drive WorkspaceView over a fake Kafka client. They cover how the detail pane
 * follows the selection, reads outliving a closed workspace, the sidebar divider and its stored
 * width, the lost-connection banner and its wording, retrying a cut read, and action sheets
 * tracking AppState's action. Before each test, init clears preferences, resets the view factories
 * and builds a fresh AppState over a new FakeFactory; cleanup drops that state. Assertions read
 * the fake's call log, and gates hold one named call so its in-flight state can be checked.
 */
#include "WorkspaceFixture.h"

#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/workspace/LostConnectionBanner.h"
#include "Tessaron/workspace/LostConnectionSaid.h"
#include "Tessaron/workspace/SidebarDivider.h"
#include "Tessaron/workspace/SidebarLogic.h"
#include "Tessaron/workspace/TopicListView.h"
#include "Tessaron/workspace/WorkspaceView.h"
#include "TessaronCore/prefs/Preferences.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace tessaron;
using namespace tessaron::fakes;

namespace {

// Counts logged calls that contain "page ", the topic and a space, such as "page orders 0
// beginning" for "orders"; the trailing space keeps one topic from matching another whose name
// merely begins with it.
int pageCalls(const FakeKafka& kafka, const QString& topic)
{
    // filter matches anywhere in each entry, not only at its start.
    return int(kafka.calls.filter(QStringLiteral("page ") + topic + u' ').size());
}

// Sends one mouse event to the divider in window coordinates, the way a drag reports them.
void mouse(SidebarDivider* grip, QEvent::Type type, QPointF scene, Qt::MouseButtons buttons)
{
    // The caller gives window coordinates; the event needs them mapped into the divider's own
    // frame, and the global position is derived from that local point.
    const QPointF local = grip->mapFrom(grip->window(), scene.toPoint());
    QMouseEvent event(type, local, scene, grip->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(grip, &event);
}

// Presses at local point (5, 100), moves in six equal steps and releases at the full offset; with
// dx 300 the moves land 50, 100, …, 300 points from the start.
void drag(SidebarDivider* grip, double dx, double dy = 0)
{
    const QPointF start = grip->mapTo(grip->window(), QPointF(5, 100));
    mouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Reported in small steps, as a pointer moves.
    const int steps = 6;
    for (int i = 1; i <= steps; ++i)
        mouse(grip, QEvent::MouseMove, start + QPointF(dx * i / steps, dy * i / steps), Qt::LeftButton);
    // A release reports no buttons held, as a real pointer does once it lets go.
    mouse(grip, QEvent::MouseButtonRelease, start + QPointF(dx, dy), Qt::NoButton);
}

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private:
    // Shared with AppState; the test keeps it to reach the fake Kafka and set what it answers.
    std::shared_ptr<FakeFactory> m_clients;
    // Reset in cleanup so every session and its pending work end before the next init builds anew.
    std::unique_ptr<AppState> m_app;
    // Handed to each WorkspaceView at construction, so a test must replace an entry before
    // building the workspace that should use it.
    ViewFactories m_views;

    // Fills the fake with two topics, three held messages for orders and two for payments, and one
    // stable group, all before openListed is called with the broker.
    BrokerSession* openKafka()
    {
        m_clients->kafka->listed = QList<Topic>{topic("orders", {{0, 3}}), topic("payments", {{0, 2}})};
        m_clients->kafka->held["orders"][0] = {message("orders", 0, 0, 1000), message("orders", 0, 1, 2000),
                                               message("orders", 0, 2, 3000)};
        m_clients->kafka->held["payments"][0] = {message("payments", 0, 0, 1000), message("payments", 0, 1, 2000)};
        m_clients->kafka->listedGroups = QList<ConsumerGroup>{{"billing", "Stable", false}};
        return openListed(*m_app, kafkaBroker("cluster"));
    }

private slots:
    void init()
    {
        // Without this, a width or language stored by an earlier test would leak in; the divider
        // test relies on the default of 320.
        clearPreferences();
        // Bare panes and no sheet unless a test asks for its own.
        const auto bare = [](AppState*, BrokerSession*, QWidget* parent) { return new QWidget(parent); };
        m_views.messageBrowser = bare;
        m_views.groupScreen = bare;
        // A factory that yields no sheet, the case whose handling the last action test checks.
        m_views.actionSheet = [](const AppState::Action&, AppState*, BrokerSession*, QWidget*) -> QDialog* {
            return nullptr;
        };
        m_clients = std::make_shared<FakeFactory>();
        m_app = std::make_unique<AppState>(m_clients);
    }

    void cleanup() { m_app.reset(); }

    void theDetailPaneFollowsTheSelectionAndAWorkspaceReadsNothing()
    {
        m_views.messageBrowser = [](AppState*, BrokerSession*, QWidget* parent) {
            auto* pane = new QWidget(parent);
            pane->setObjectName("browser");
            return pane;
        };
        m_views.groupScreen = [](AppState*, BrokerSession*, QWidget* parent) {
            auto* pane = new QWidget(parent);
            pane->setObjectName("group");
            return pane;
        };
        BrokerSession* session = openKafka();
        FakeKafka& kafka = *m_clients->kafka;
        WorkspaceView workspace(m_app.get(), session, m_views);
        workspace.resize(1020, 660);
        workspace.show();
        // Before anything is selected by the test, the pane comes from the message browser
        // factory.
        QCOMPARE(workspace.detailPane()->objectName(), QString("browser"));
        session->setSelectedGroup("billing");
        QCOMPARE(workspace.detailPane()->objectName(), QString("group"));
        session->setSelectedTopic("payments");
        QCOMPARE(workspace.detailPane()->objectName(), QString("browser"));
        // Selecting payments triggers exactly one page read, which arrives asynchronously, hence
        // the polling compare.
        QTRY_COMPARE(pageCalls(kafka, "payments"), 1);
        QTRY_VERIFY(!session->isLoadingMessages());

        // A workspace built again for the same selections (another tab, another language) asks
        // nothing of the broker: the session decides what is read.
        for (const bool group : {false, true}) {
            if (group) {
                session->setSelectedGroup("billing");
                // The describe and its loading must be over first, so any call logged after the
                // snapshot can only come from the new workspace.
                QTRY_VERIFY(kafka.calls.contains("describe billing"));
                QTRY_VERIFY(!session->isLoadingGroup());
            }
            const QStringList before = kafka.calls;
            WorkspaceView again(m_app.get(), session, m_views);
            again.show();
            // Gives any read the new workspace might queue time to reach the log before the
            // comparison.
            QTest::qWait(20);
            QCOMPARE(kafka.calls, before);
        }
        // Across both rebuilds the group was described once and payments paged once.
        QCOMPARE(kafka.calls.count("describe billing"), 1);
        QCOMPARE(pageCalls(kafka, "payments"), 1);
    }

    void aReadStartedByAClosedWorkspaceLandsInTheSessionOnly()
    {
        BrokerSession* session = openKafka();
        // Holding the page call keeps the read in flight while the workspace is destroyed.
        auto gate = m_clients->kafka->gates.hold("page orders 0");
        auto* workspace = new WorkspaceView(m_app.get(), session, m_views);
        workspace->show();
        session->setSelectedTopic("orders");
        QTRY_VERIFY(session->isLoadingMessages());
        delete workspace;
        gate->release();
        QTRY_VERIFY(!session->isLoadingMessages());
        // The held read still completes into the session, with all three orders messages.
        QCOMPARE(session->messages().size(), 3);
    }

    void dividerClampsStoresAndIgnoresSmallMoves()
    {
        BrokerSession* session = openKafka();
        auto* workspace = new WorkspaceView(m_app.get(), session, m_views);
        workspace->resize(1020, 660);
        workspace->show();
        // The default width, given the preferences cleared in init.
        QCOMPARE(workspace->sidebarWidth(), 320);
        SidebarDivider* grip = workspace->divider();
        QCOMPARE(grip->width(), 11);
        // The 11-point grip sits centred on the column just past the sidebar's right edge.
        QCOMPARE(grip->geometry().center().x(), workspace->sidebar()->geometry().right() + 1);

        // 320 plus 300 would be 620; the width clamps to the maximum, 440, and that value is
        // stored at once.
        drag(grip, 300);
        QCOMPARE(workspace->sidebarWidth(), 440);
        QCOMPARE(UserDefaults::standard().number(Prefs::sidebarWidth), std::optional<double>(440));
        // 440 minus 200 gives 240, clamped up to the minimum, 250.
        drag(grip, -200);
        QCOMPARE(workspace->sidebarWidth(), 250);
        // A 9-point drag stays under the 10-point threshold and changes nothing.
        drag(grip, 9);
        QCOMPARE(workspace->sidebarWidth(), 250);
        // The offset is about 8.5 points away, so the threshold is a distance, not a horizontal
        // offset alone.
        drag(grip, 6, 6); // under 10 points away, diagonally
        QCOMPARE(workspace->sidebarWidth(), 250);
        // 250 plus 40 gives 290, inside the range, and the grip follows the new edge.
        drag(grip, 40);
        QCOMPARE(workspace->sidebarWidth(), 290);
        QCOMPARE(grip->geometry().center().x(), workspace->sidebar()->geometry().right() + 1);

        // The width survives a restart: the store read afresh from its file, written on quit.
        delete workspace;
        // Flushing writes the store to its file; a second store read from that path stands in for
        // the next launch.
        QVERIFY(UserDefaults::standard().flush());
        UserDefaults reread(UserDefaults::standardFilePath());
        QCOMPARE(Sidebar::storedWidth(Preferences(reread)), 290.0);
        // A new workspace takes its width from the store.
        WorkspaceView next(m_app.get(), session, m_views);
        QCOMPARE(next.sidebar()->width(), 290);

        // A stored width outside the range, or junk, is clamped when read: the sidebar never vanishes.
        UserDefaults::standard().setInteger(Prefs::sidebarWidth, 0);
        // No polling here: the shown sidebar answers the store's change directly, 0 clamping to
        // 250 and 9000 to 440.
        QCOMPARE(next.sidebar()->width(), 250);
        UserDefaults::standard().setDouble(Prefs::sidebarWidth, 9000);
        QCOMPARE(next.sidebar()->width(), 440);
        UserDefaults::standard().setString(Prefs::sidebarWidth, "wide");
        // A non-numeric value still yields a width within the range.
        QVERIFY(next.sidebar()->width() >= 250 && next.sidebar()->width() <= 440);

        // The drag logic alone: the first 10 points count once the drag has begun.
        QTemporaryDir dir;
        UserDefaults store(dir.filePath("prefs.json"));
        Preferences prefs(store);
        // Logic without widgets, over an empty store, so the starting width is the default 320.
        DividerDrag logic(prefs);
        logic.press({100, 100});
        // 9 points from the press: below the threshold, so no width.
        QCOMPARE(logic.move({109, 100}), std::nullopt);
        // 12 points past the threshold yields 320 plus 12, counting the first 10 as well.
        QCOMPARE(logic.move({112, 100}), std::optional<double>(332));
        // Back to 5 points once dragging has begun still moves the width: 325.
        QCOMPARE(logic.move({105, 100}), std::optional<double>(325)); // back under 10 points: still dragging
        logic.release();
        QVERIFY(!logic.isDragging());
        // Release writes the last width to the store the logic was given.
        QCOMPARE(store.number(Prefs::sidebarWidth), std::optional<double>(325));
    }

    void theSidebarGivesWayOnANarrowWindowAndKeepsItsWidth()
    {
        BrokerSession* session = openKafka();
        // The stored width is at the maximum before the workspace exists.
        UserDefaults::standard().setDouble(Prefs::sidebarWidth, 440);
        // Inside the window's content, as the root view holds it.
        QWidget window;
        window.resize(820, 520);
        WorkspaceView workspace(m_app.get(), session, m_views, &window);
        workspace.setGeometry(window.rect());
        window.show();
        // At 820 wide the detail pane's minimum leaves no room for 440, so the shown width
        // shrinks, though never below the sidebar minimum.
        QTRY_VERIFY(workspace.sidebarWidth() < 440);
        QVERIFY(workspace.sidebarWidth() >= Sidebar::minimumWidth);
        QVERIFY(workspace.detailPane()->width() >= WorkspaceView::detailMinimumWidth);
        // Only the shown width gave way: the stored one is the user's.
        QCOMPARE(UserDefaults::standard().number(Prefs::sidebarWidth), std::optional<double>(440));
        workspace.setGeometry(0, 0, 1500, 960);
        // With room again, the shown width returns to the stored 440.
        QTRY_COMPARE(workspace.sidebarWidth(), 440);
    }

    void bannerComesWithALostConnectionAndTryAgainRefreshesOnce()
    {
        BrokerSession* session = openKafka();
        WorkspaceView workspace(m_app.get(), session, m_views);
        workspace.resize(1020, 660);
        workspace.show();
        QVERIFY(!workspace.banner()->isVisible());

        // Listing topics now fails, and syncWait blocks until the failed listing ends.
        m_clients->kafka->topicsError = KafkaError(-195, "broker transport failure");
        syncWait(session->loadTopics());
        QVERIFY(workspace.banner()->isVisible());
        QCOMPARE(workspace.banner()->headlineText(), QString("The broker stopped answering."));
        // The reason is wrapped in U+2068 and U+2069 isolation marks and ends with a full stop.
        QCOMPARE(workspace.banner()->detailText(),
                 QString("What is on screen is what it last said. \u2068broker transport failure.\u2069"));
        QCOMPARE(session->topics().size(), 2); // what was listed stays

        // Still unreachable: the banner goes at once and comes back with the new reason.
        const int before = int(m_clients->kafka->calls.count("topics"));
        m_clients->kafka->topicsError = KafkaError(-185, "timed out");
        // Holding the listing lets the test see the state between the click and the answer.
        auto gate = m_clients->kafka->gates.hold("topics");
        QTest::mouseClick(workspace.banner()->tryAgainButton(), Qt::LeftButton);
        // Clicking hides the banner and clears the lost state before the broker has answered.
        QVERIFY(!workspace.banner()->isVisible());
        QVERIFY(!session->lostConnection());
        gate->release();
        // The held listing fails again, so the banner returns with the new reason.
        QTRY_VERIFY(workspace.banner()->isVisible());
        QCOMPARE(workspace.banner()->detailText(),
                 QString("What is on screen is what it last said. \u2068timed out.\u2069"));
        QCOMPARE(m_clients->kafka->calls.count("topics"), before + 1);

        // Reachable again: one more listing, and the banner stays away.
        m_clients->kafka->topicsError.reset();
        QTest::mouseClick(workspace.banner()->tryAgainButton(), Qt::LeftButton);
        QTRY_VERIFY(!session->isLoadingTopics());
        // A successful retry lists once more and leaves the banner hidden.
        QCOMPARE(m_clients->kafka->calls.count("topics"), before + 2);
        QVERIFY(!workspace.banner()->isVisible());
    }

    // One broker or several, as the reason names them; the reason a sentence of its own whose
    // capital is never a name's; in both languages.
    void theBannerSaysHowManyBrokersStoppedAndWhyInASentence()
    {
        const LocalText listing = LocalText::of("listing topics");
        const LocalText cluster = LocalText::of("%@: none of the brokers at %@ answered within %d s", listing,
                                                QStringLiteral("10.0.4.17:9092, 10.0.4.18:9092"), 10);
        const LocalText three = LocalText::of("broker %d at %@", 3, L10n::isolated(QStringLiteral("h3:9092")));
        const LocalText two =
            LocalText::of("%@: the cluster could not list every group, %@", LocalText::of("listing consumer groups"),
                          LocalText::of("%@ did not answer within %d s",
                                        LocalText::joined({LocalText::of("broker %d", 1), three}), 10));
        const LocalText leader = LocalText::of("%@ did not answer within %d s", three, 10);
        const LocalText single =
            LocalText::of("%@: the broker at %@ did not answer within %d s", listing, QStringLiteral("h1:9092"), 10);
        const LocalText named =
            LocalText::of("%@ did not answer within %d s", L10n::isolated(QStringLiteral("rabbit.lan")), 10);
        // brokersNamed counts brokers the reason names: two hosts in a list give 2, "broker 1"
        // joined with "broker 3" gives 2, and "the broker at" one host gives 0.
        QCOMPARE(SessionFacts::brokersNamed(cluster), 2);
        QCOMPARE(SessionFacts::brokersNamed(two), 2);
        QCOMPARE(SessionFacts::brokersNamed(leader), 1);
        QCOMPARE(SessionFacts::brokersNamed(single), 0);
        QCOMPARE(SessionFacts::brokersNamed(LocalText::of("%@: none of the brokers at %@ accepted a connection",
                                                          listing, QStringLiteral("h1:9092, h2:9092, h3:9092"))),
                 3);

        // Joins headline and detail with one space, as the banner shows them.
        const auto said = [](const LocalText& reason) {
            const LostConnectionSaid s = LostConnectionSaid::of(reason);
            return s.headline + u' ' + s.detail;
        };
        // A count of two or more gives the plural wording; the reason's first letter is
        // capitalised, "listing" becoming "Listing".
        QCOMPARE(said(cluster),
                 QString("The brokers stopped answering. What is on screen is what they last said. "
                         "\u2068Listing topics: none of the brokers at 10.0.4.17:9092, 10.0.4.18:9092 "
                         "answered within 10 s.\u2069"));
        QVERIFY(said(two).startsWith("The brokers stopped answering. What is on screen is what they last said. "
                                     "\u2068Listing consumer groups: "));
        // One named broker gives the singular wording; the nested isolated host keeps its own
        // marks inside the outer pair.
        QCOMPARE(said(leader),
                 QString("The broker stopped answering. What is on screen is what it last said. "
                         "\u2068Broker 3 at \u2068h3:9092\u2069 did not answer within 10 s.\u2069"));
        QVERIFY(said(single).startsWith("The broker stopped answering. What is on screen is what it last said. "
                                        "\u2068Listing topics: "));
        // A name keeps its case, the library's words theirs; a reason that ends a sentence gets no second stop.
        QVERIFY(said(named).endsWith("\u2068\u2068rabbit.lan\u2069 did not answer within 10 s.\u2069"));
        QVERIFY(said(QStringLiteral("broker transport failure")).endsWith("\u2068broker transport failure.\u2069"));
        // A stop is added after "answer", a reason with no final stop.
        QVERIFY(said(LocalText::of("the connection closed before the answer")).endsWith("answer.\u2069"));

        // The same reasons render in Portuguese once the language preference changes, built again
        // on each call to said.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        QCOMPARE(said(cluster),
                 QString("Os brokers pararam de responder. O que está na tela é o que eles disseram por "
                         "último. \u2068Listando os tópicos: nenhum dos brokers em 10.0.4.17:9092, "
                         "10.0.4.18:9092 respondeu em 10 s.\u2069"));
        QCOMPARE(said(leader),
                 QString("O broker parou de responder. O que está na tela é o que ele disse por último. "
                         "\u2068O broker 3 em \u2068h3:9092\u2069 não respondeu em 10 s.\u2069"));
        QVERIFY(said(named).endsWith("\u2068\u2068rabbit.lan\u2069 não respondeu em 10 s.\u2069"));
        // Removed so later tests see the default language.
        UserDefaults::standard().remove(Prefs::language);
    }

    // "Try again" reads again the topic whose read the loss cut, once the listing answers, from
    // where that read started; a read that came back is not asked again.
    void tryAgainReadsACutReadAgain()
    {
        BrokerSession* session = openKafka();
        WorkspaceView workspace(m_app.get(), session, m_views);
        workspace.resize(1020, 660);
        workspace.show();
        FakeKafka& kafka = *m_clients->kafka;
        session->setSelectedTopic(QString("orders"));
        // With a page error in place, the read below fails and marks itself cut.
        kafka.pageErrors.insert(0, KafkaError(-185, "timed out"));
        // syncWait blocks until this read from the beginning, limited to 100, has failed.
        syncWait(session->read(BrokerSession::Position::atBeginning(), 100, false));
        QVERIFY(session->cutRead());
        QVERIFY(workspace.banner()->isVisible());

        kafka.pageErrors.clear();
        const qsizetype pages = kafka.calls.filter("page orders").size();
        QTest::mouseClick(workspace.banner()->tryAgainButton(), Qt::LeftButton);
        QTRY_COMPARE(session->messages().size(), 3);
        // Two reads from the beginning: the cut one and the retry, which starts where the cut read
        // did.
        QCOMPARE(kafka.calls.filter("page orders 0 beginning").size(), 2);
        // The retry asks for exactly one more orders page.
        QCOMPARE(kafka.calls.filter("page orders").size(), pages + 1);
        QVERIFY(!session->cutRead());

        // The read was whole; the loss came from elsewhere: the listing only.
        session->setLostConnection(QString("timed out"));
        QTest::mouseClick(workspace.banner()->tryAgainButton(), Qt::LeftButton);
        QTRY_VERIFY(!session->isLoadingTopics());
        QCOMPARE(kafka.calls.filter("page orders").size(), pages + 1);
    }

    void theActionSheetFollowsTheActionAndClearsItOnClosing()
    {
        QStringList built;
        // Records each action the factory is asked for, and names each sheet after its action's
        // id.
        m_views.actionSheet = [&built](const AppState::Action& action, AppState*, BrokerSession*, QWidget* parent) {
            built << action.id();
            auto* sheet = new QDialog(parent);
            sheet->setObjectName(action.id());
            return sheet;
        };
        BrokerSession* session = openKafka();
        WorkspaceView workspace(m_app.get(), session, m_views);
        workspace.resize(1020, 660);
        workspace.show();

        // Setting the action builds and shows the sheet synchronously, window-modal and parented
        // to the workspace.
        m_app->setAction(AppState::Action::makeProduce(std::nullopt));
        QPointer<QDialog> produce = workspace.sheet();
        QVERIFY(produce && produce->isVisible());
        QCOMPARE(produce->objectName(), QString("produce-new"));
        QCOMPARE(produce->windowModality(), Qt::WindowModal);
        QVERIFY(produce->parentWidget() == &workspace);
        // Rejecting clears the action at once; the dialog itself is gone only later, hence the
        // polling check.
        produce->reject();
        QVERIFY(!m_app->action());
        QTRY_VERIFY(!produce);

        // A later action opens its own sheet; closing it any way clears the action.
        const ConsumerGroup group{"billing", "Empty", false};
        // The reset action's id joins the group and topic names.
        m_app->setAction(AppState::Action::makeResetOffsets(group, session->topics().first()));
        QCOMPARE(workspace.sheet()->objectName(), QString("reset-billing-orders"));
        // Closing the sheet in any way, not only rejecting it, clears the action.
        workspace.sheet()->close();
        QVERIFY(!m_app->action());

        // Replacing the action replaces the sheet, without clearing the new action.
        m_app->setAction(AppState::Action::makeAsk());
        QPointer<QDialog> ask = workspace.sheet();
        // The old sheet goes, but the new action stays set and gets its own sheet.
        m_app->setAction(AppState::Action::makeProduce(std::nullopt));
        QTRY_VERIFY(!ask);
        QCOMPARE(m_app->action()->id(), QString("produce-new"));
        QCOMPARE(workspace.sheet()->objectName(), QString("produce-new"));
        // Withdrawn from elsewhere: the sheet goes.
        QPointer<QDialog> last = workspace.sheet();
        // Clearing the action from outside removes the sheet.
        m_app->setAction(std::nullopt);
        QTRY_VERIFY(!last);
        // Each action set above built its sheet exactly once, in order.
        QCOMPARE(built, (QStringList{"produce-new", "reset-billing-orders", "ask", "produce-new"}));

        // A workspace built while an action is pending presents it at once (a switch of tabs).
        m_app->setAction(AppState::Action::makeAsk());
        // The constructor presents an action already pending.
        WorkspaceView next(m_app.get(), session, m_views);
        QVERIFY(next.sheet());

        // With no sheet for the action, the action ends at once instead of blocking the next one.
        m_views.actionSheet = [](const AppState::Action&, AppState*, BrokerSession*, QWidget*) -> QDialog* {
            return nullptr;
        };
        // Cleared first so the bare workspace starts with nothing pending.
        m_app->setAction(std::nullopt);
        WorkspaceView bare(m_app.get(), session, m_views);
        m_app->setAction(AppState::Action::makeProduce(std::nullopt));
        // With no sheet built, the action is cleared rather than left blocking the next one.
        QTRY_VERIFY(!m_app->action());
    }
};

// A full application object is needed because these tests create widgets.
QTEST_MAIN(TestWorkspace)
#include "tst_Workspace.moc"
