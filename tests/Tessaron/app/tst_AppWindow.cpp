/*
 * Qt Test suite that drives a whole TessaronApplication built over fake broker clients and a set
 * of view factories. It checks the main window's sizes and menus, how commands enable and fire,
 * language switches, the settings and about windows, and icons. init gives each test a cleared
 * language preference, a fresh fake factory listing only the orders topic, plain views and a new
 * application; cleanup destroys the application and clears the language again. Tests that need
 * real views replace entries in m_views and call restart. Effects are read from AppState, the
 * widgets, and the calls the fake Kafka client records.
 */
#include "AppTestSupport.h"

#include "Tessaron/actions/ActionButtons.h"
#include "Tessaron/actions/ProduceSheet.h"
#include "Tessaron/actions/ResetOffsetsSheet.h"
#include "Tessaron/actions/WritingSheet.h"
#include "Tessaron/app/AppCommands.h"
#include "Tessaron/app/AppStyle.h"
#include "Tessaron/app/ApplicationIcon.h"
#include "Tessaron/app/MainWindow.h"
#include "Tessaron/app/RootView.h"
#include "Tessaron/app/TessaronApplication.h"
#include "Tessaron/app/WindowsService.h"
#include "Tessaron/workspace/TabBar.h"
#include "Tessaron/workspace/WorkspaceView.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

using namespace tessaron;

// Each private slot is one test case; Qt Test runs init before it and cleanup after it.
class TestAppWindow : public QObject {
    Q_OBJECT

private:
    // Shared so it survives restart; tests set failures, topics, held messages, groups and commits
    // on it, then read its calls list.
    std::shared_ptr<fakes::FakeFactory> m_clients;
    // Sole owner of the application under test; every accessor below goes through it.
    std::unique_ptr<TessaronApplication> m_app;
    // Edited by tests before restart; the application only sees the factories present when it is
    // constructed.
    ViewFactories m_views;

    // A fresh application with the views of m_views.
    void restart()
    {
        // Destroys the old application first; without this, make_unique would build the new one
        // while the old one and its windows still exist.
        m_app.reset();
        m_app = std::make_unique<TessaronApplication>(m_clients, m_views);
    }

    // These dereference without a check, so they are only valid between restart and cleanup.
    AppState& state() { return *m_app->state(); }
    AppCommands& commands() { return *m_app->commands(); }
    MainWindow& window() { return *m_app->mainWindow(); }

private slots:
    void init()
    {
        // The language tests set this preference, so each test starts from the default language.
        UserDefaults::standard().remove(Prefs::language);
        m_clients = std::make_shared<fakes::FakeFactory>();
        // Topic listings from the fake Kafka client return just orders.
        m_clients->kafka->listed = QList<Topic>{apptest::orders()};
        m_views = apptest::plainViews();
        restart();
    }

    void cleanup()
    {
        // The application goes first, so no live window reacts when the language preference is
        // removed.
        m_app.reset();
        UserDefaults::standard().remove(Prefs::language);
    }

    void windowHasItsSizesAndMenus()
    {
        QCOMPARE(window().windowTitle(), QStringLiteral("Tessaron MQ"));
        // The default and the minimum are the content's, under the menu bar.
        window().show();
        // QTRY because layout settles only after show; the default size applies to the content,
        // not the whole window.
        QTRY_COMPARE(window().rootView()->size(), MainWindow::defaultSize);
        QCOMPARE(window().rootView()->minimumSize(), MainWindow::minimumContentSize);
        // The window is the content plus the menu bar above it.
        QCOMPARE(window().height(), MainWindow::defaultSize.height() + window().menuBar()->height());
        // Made as small as it goes, the content keeps its minimum and the menu bar sits above it.
        window().resize(300, 200);
        QTRY_COMPARE(window().rootView()->size(), MainWindow::minimumContentSize);
        // QRect::bottom is inclusive, so the content starts one pixel below the menu bar.
        QCOMPARE(window().rootView()->y(), window().menuBar()->geometry().bottom() + 1);
        const QList<QAction*> menus = window().menuBar()->actions();
        // An application menu and a broker menu, in that order.
        QCOMPARE(menus.size(), 2);
        const QList<QAction*> appItems = menus[0]->menu()->actions();
        QVERIFY(appItems.contains(commands().about()));
        QVERIFY(appItems.contains(commands().checkForUpdates()));
        QVERIFY(appItems.contains(commands().settings()));
        QVERIFY(appItems.contains(commands().quit()));
        QCOMPARE(commands().settings()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QCOMPARE(commands().quit()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        // Separators are dropped, so the comparison checks only the order of the four broker
        // commands.
        QList<QAction*> brokerItems;
        for (QAction* item : menus[1]->menu()->actions()) {
            if (!item->isSeparator())
                brokerItems << item;
        }
        QCOMPARE(brokerItems,
                 (QList<QAction*>{commands().openAnother(), commands().closeBroker(), commands().refreshTopics(),
                                  commands().rereadMessages()}));
    }

    // The three states of the menu: nothing open, a failed connection, connected without a topic.
    void menuEnablingFollowsTheActiveSession()
    {
        QVERIFY(commands().openAnother()->isEnabled());
        QVERIFY(!commands().closeBroker()->isEnabled());
        QVERIFY(!commands().refreshTopics()->isEnabled());
        QVERIFY(!commands().rereadMessages()->isEnabled());
        // Check for updates stays disabled in this setup even though About and Settings work.
        QVERIFY(!commands().checkForUpdates()->isEnabled());
        QVERIFY(commands().about()->isEnabled());
        QVERIFY(commands().settings()->isEnabled());

        // With makeError set, the fake factory fails the next connection, yet a session still
        // opens and carries the error.
        m_clients->makeError = KafkaError(-1, QStringLiteral("no route to broker"));
        BrokerSession* failed = apptest::openSettled(state(), fakes::kafkaBroker(QStringLiteral("down")));
        QVERIFY(failed && failed->connectionError());
        QVERIFY(commands().openAnother()->isEnabled());
        QVERIFY(commands().closeBroker()->isEnabled());
        QVERIFY(!commands().refreshTopics()->isEnabled());
        QVERIFY(!commands().rereadMessages()->isEnabled());

        // Clearing the optional lets the next connection succeed.
        m_clients->makeError.reset();
        BrokerSession* live = apptest::openSettled(state(), fakes::kafkaBroker(QStringLiteral("up")));
        QVERIFY(live && live->connection());
        QVERIFY(commands().closeBroker()->isEnabled());
        QVERIFY(commands().refreshTopics()->isEnabled());
        QVERIFY(!commands().rereadMessages()->isEnabled());

        // Reread needs a topic in view; refresh does not.
        live->setSelectedTopic(QStringLiteral("orders"));
        QVERIFY(commands().rereadMessages()->isEnabled());

        // Back on the failed tab, the rules follow that session.
        state().setSelected(failed->id());
        QVERIFY(!commands().refreshTopics()->isEnabled());
        QVERIFY(!commands().rereadMessages()->isEnabled());

        // A selection that matches no session: nothing to close.
        state().setSelected(QUuid::createUuid());
        QVERIFY(!commands().closeBroker()->isEnabled());
    }

    void ctrlNFiresOnceAndThePlusSharesIt()
    {
        apptest::openSettled(state(), fakes::kafkaBroker());
        window().show();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QCOMPARE(window().rootView()->content(), RootView::Content::workspace);

        // One owner of the shortcut in the whole window, so it can never be ambiguous.
        int owners = 0;
        for (QAction* action : window().findChildren<QAction*>())
            owners += action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_N);
        for (QAction* action : window().actions())
            owners += action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_N) && action->parent() != &window();
        for (QShortcut* shortcut : window().findChildren<QShortcut*>())
            owners += shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_N);
        QCOMPARE(owners, 1);

        QSignalSpy fired(commands().openAnother(), &QAction::triggered);
        QTest::keySequence(&window(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(fired.count(), 1);
        QVERIFY(state().showingPicker());
        // Showing the picker swaps the root view to the reception content.
        QCOMPARE(window().rootView()->content(), RootView::Content::reception);

        // The picker is hidden so the plus button can show it again; a count of 2 proves both
        // paths trigger the same action.
        state().setShowingPicker(false);
        QTest::mouseClick(window().rootView()->tabBar()->plusButton(), Qt::LeftButton);
        QCOMPARE(fired.count(), 2);
        QVERIFY(state().showingPicker());
    }

    void brokerShortcutsActOnTheSelectedSession()
    {
        BrokerSession* a = apptest::openSettled(state(), fakes::kafkaBroker(QStringLiteral("a")));
        BrokerSession* b = apptest::openSettled(state(), fakes::kafkaBroker(QStringLiteral("b")));
        BrokerSession* c = apptest::openSettled(state(), fakes::kafkaBroker(QStringLiteral("c")));
        window().show();
        QVERIFY(QTest::qWaitForWindowActive(&window()));

        // Refresh lists again; reread reads the newest messages of the topic in view.
        b->setSelectedTopic(QStringLiteral("orders"));
        state().setSelected(b->id());
        // Baseline listing count; Ctrl+R must add one listing for the selected session.
        const qsizetype listed = m_clients->kafka->calls.count(QStringLiteral("topics"));
        QTest::keySequence(&window(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QTRY_COMPARE(m_clients->kafka->calls.count(QStringLiteral("topics")), listed + 1);
        QTest::keySequence(&window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
        QTRY_VERIFY(b->position() == BrokerSession::Position::atTail());
        // With a group open, Refresh reads it again after the listing: what was committed since shows.
        const TopicPartitionRef p0(QStringLiteral("orders"), 0);
        // A fake group audit with offset 1 committed on orders partition 0.
        m_clients->kafka->descriptions.insert(
            QStringLiteral("audit"),
            GroupDescription{QStringLiteral("audit"), QStringLiteral("Empty"), QString(), std::nullopt, {}});
        m_clients->kafka->commits.insert(QStringLiteral("audit"), {{p0, 1}});
        b->setSelectedGroup(QStringLiteral("audit"));
        QTRY_VERIFY(b->groupDetail() && !b->isLoadingGroup());
        // The commit moves to 4; only a fresh read of the group after Ctrl+R can show it.
        m_clients->kafka->commits.insert(QStringLiteral("audit"), {{p0, 4}});
        QTest::keySequence(&window(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QTRY_COMPARE(b->groupDetail()->positions.first().committed, int64_t(4));

        // Closing the selected middle tab selects the rightmost remaining one.
        QTest::keySequence(&window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
        QCOMPARE(state().sessions(), (QList<BrokerSession*>{a, c}));
        QCOMPARE(state().selected(), std::optional<QUuid>(c->id()));
    }

    void languageSwitchRebuildsTheWindowWithSessionsUntouched()
    {
        m_views.settings = [](AppState*, std::function<void()>) { return new QLabel(L10n::t("Close")); };
        restart();
        BrokerSession* session = apptest::openSettled(state(), fakes::kafkaBroker());
        session->setSelectedTopic(QStringLiteral("orders"));
        window().show();
        commands().settings()->trigger();
        QWidget* settings = m_app->windows()->window(WindowsService::Window::settings);
        QVERIFY(settings);
        QPointer<RootView> before = window().rootView();
        QSignalSpy rebuilt(&window(), &MainWindow::rebuilt);

        // Setting the preference alone triggers the rebuild; it arrives later, hence QTRY.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        QTRY_COMPARE(rebuilt.count(), 1);
        QVERIFY(window().rootView() != before);
        QTRY_VERIFY(!before); // the old view is gone, not merely hidden
        QCOMPARE(commands().openAnother()->text(), QStringLiteral("Abrir outro broker"));
        QCOMPARE(window().menuBar()->actions()[1]->text(), QStringLiteral("Broker"));
        QCOMPARE(settings->findChild<QLabel*>()->text(), QStringLiteral("Fechar"));
        QCOMPARE(m_app->windows()->window(WindowsService::Window::settings), settings);
        // A screen reader meets a window, named in the new language.
        QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(settings);
        QCOMPARE(reading->role(), QAccessible::Window);
        QCOMPARE(reading->text(QAccessible::Name), L10n::t("Settings"));
        QVERIFY(reading->text(QAccessible::Name) != QStringLiteral("Settings"));

        // The same session, in the same state, under the new view's tab bar.
        QCOMPARE(state().sessions(), QList<BrokerSession*>{session});
        QCOMPARE(session->selectedTopic(), std::optional<QString>(QStringLiteral("orders")));
        QVERIFY(session->connection());
        QCOMPARE(window().rootView()->content(), RootView::Content::workspace);
        QCOMPARE(window().rootView()->tabBar()->chips().size(), 1);

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QTRY_COMPARE(rebuilt.count(), 2);
        QCOMPARE(commands().openAnother()->text(), QStringLiteral("Open another broker"));
        settings->close();
    }

    void languageSwitchStartsNoReadAndKeepsWhatIsOnScreen()
    {
        // m_views is copied into panes when the lambda is made, so the panes it passes on still
        // hold the plain workspace factory, not this one.
        m_views.workspace = [panes = m_views](AppState* app, BrokerSession* session, QWidget* parent) -> QWidget* {
            return new WorkspaceView(app, session, panes, parent);
        };
        restart();
        // Two messages held in orders partition 0 for the fake client to return.
        m_clients->kafka->held["orders"][0] = {fakes::message("orders", 0, 0, 1000),
                                               fakes::message("orders", 0, 1, 2000)};
        BrokerSession* session = apptest::openSettled(state(), fakes::kafkaBroker());
        window().show();
        session->setSelectedTopic(QStringLiteral("orders"));
        QTRY_COMPARE(session->messages().size(), 2);
        QTRY_VERIFY(!session->isLoadingMessages());
        // The user's own choice of pages, and a message picked.
        fakes::syncWait(session->read(BrokerSession::Position::atOffset(1), 10, false));
        session->setSelectedMessage(QStringLiteral("orders/0/1"));
        // Snapshots taken before the switch; any new read would add calls or change messages.
        const QStringList calls = m_clients->kafka->calls;
        const auto messages = session->messages();
        QSignalSpy rebuilt(&window(), &MainWindow::rebuilt);

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        QTRY_COMPARE(rebuilt.count(), 1);
        // Gives a stray read time to be issued before the calls are compared.
        QTest::qWait(30);
        QCOMPARE(m_clients->kafka->calls, calls);
        QCOMPARE(session->position(), BrokerSession::Position::atOffset(1));
        QCOMPARE(session->messages(), messages);
        QCOMPARE(session->selectedMessage(), std::optional<QString>(QStringLiteral("orders/0/1")));

        // A change of tab still follows the selection afresh.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QTRY_COMPARE(rebuilt.count(), 2);
        // A second session gives a tab to come back from; selecting the Kafka session again must
        // make new calls and return it to the tail.
        apptest::openSettled(state(), fakes::rabbitBroker());
        state().setSelected(session->id());
        QTRY_VERIFY(m_clients->kafka->calls.size() > calls.size());
        QCOMPARE(session->position(), BrokerSession::Position::atTail());
    }

    void languageSwitchKeepsTheOpenSheetWithWhatIsTyped()
    {
        // The standard workspace hosts real action sheets, which this test needs.
        m_views.workspace = TessaronApplication::standardViews().workspace;
        restart();
        apptest::openSettled(state(), fakes::kafkaBroker());
        window().show();
        // A produce action without a source message opens a ProduceSheet.
        state().setAction(AppState::Action::makeProduce(std::nullopt));
        QPointer<ProduceSheet> sheet = window().findChild<ProduceSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        sheet->keyField()->setText(QStringLiteral("k-7"));
        sheet->reasonField()->setText(QStringLiteral("replay"));
        QSignalSpy rebuilt(&window(), &MainWindow::rebuilt);

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        QTRY_COMPARE(rebuilt.count(), 1);
        // Labels retranslate after the rebuild signal, so this waits for them.
        QTRY_COMPARE(sheet->fileButton()->labelText(), QStringLiteral("Protocolar"));
        // The same sheet, still open over the new content, with what was typed.
        QVERIFY(sheet->isVisible());
        // One sheet, so the rebuild moved the existing one and did not open a second.
        QCOMPARE(window().findChildren<ProduceSheet*>().size(), 1);
        QCOMPARE(sheet->keyField()->text(), QStringLiteral("k-7"));
        QCOMPARE(sheet->reasonField()->text(), QStringLiteral("replay"));
        QCOMPARE(sheet->cancelButton()->text(), QStringLiteral("Cancelar"));

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QTRY_COMPARE(sheet->fileButton()->labelText(), QStringLiteral("File it"));
        // The new workspace holds it: closing it ends the action.
        sheet->reject();
        QVERIFY(!state().action());
        QTRY_VERIFY(!sheet);
    }

    // No window manager activates the window again when a sheet over it closes: however the sheet
    // closes, the window's own shortcuts work at once, without a click.
    void theWindowsShortcutsWorkAfterEverySheetCloses()
    {
        m_views.workspace = TessaronApplication::standardViews().workspace;
        m_views.actionSheet = TessaronApplication::standardViews().actionSheet;
        restart();
        QVERIFY(apptest::openSettled(state(), fakes::kafkaBroker()));
        window().show();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        // Filing: Cancel, Escape, File it then Escape; moving: Move it then Cancel.
        for (const auto& [move, act, escape] : {std::tuple(false, false, false), std::tuple(false, false, true),
                                                std::tuple(false, true, true), std::tuple(true, true, false)}) {
            state().setAction(move ? AppState::Action::makeResetOffsets({"billing", "Empty", false}, apptest::orders())
                                   : AppState::Action::makeProduce(fakes::message("orders", 0, 4, std::nullopt)));
            QPointer<WritingSheet> sheet;
            // The sheet shows asynchronously and becomes the active window; the extra parentheses
            // make the assignment the condition.
            QTRY_VERIFY((sheet = qobject_cast<WritingSheet*>(QApplication::activeWindow())));
            if (act) {
                QTest::keyClicks(sheet->reasonField(), QStringLiteral("replay"));
                // The cast to QWidget gives both branches of the conditional a common type.
                auto* sheetAct = move ? static_cast<QWidget*>(qobject_cast<ResetOffsetsSheet*>(sheet)->moveButton())
                                      : qobject_cast<ProduceSheet*>(sheet)->fileButton();
                QTest::mouseClick(sheetAct, Qt::LeftButton);
                // The sheet stays open after acting; outcome is set once the action completes.
                QTRY_VERIFY(sheet->outcome());
            }
            if (escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
            // The main window must become active again with no click.
            QTRY_COMPARE(QApplication::activeWindow(), &window());
            const qsizetype listings = m_clients->kafka->calls.count(QStringLiteral("topics"));
            // The key is sent to the QWindow rather than the widget, so it takes the window's
            // normal key delivery and shortcut matching.
            QTest::keyClick(window().windowHandle(), Qt::Key_R, Qt::ControlModifier);
            QTRY_VERIFY(m_clients->kafka->calls.count(QStringLiteral("topics")) > listings);
        }
    }

    void languageSwitchKeepsTheWindowsSheetOnScreen()
    {
        int made = 0;
        // Counts builds, so the test can tell the introduction was kept rather than remade.
        m_views.introduction = [&made](AppState*, QWidget* parent) -> QDialog* {
            ++made;
            return new QDialog(parent);
        };
        restart();
        // With onboarded unset, showing the window presents the introduction sheet.
        UserDefaults::standard().remove(Prefs::onboarded);
        window().show();
        QTRY_VERIFY(window().rootView()->sheets()->currentDialog());
        QPointer<QDialog> intro = window().rootView()->sheets()->currentDialog();
        QSignalSpy rebuilt(&window(), &MainWindow::rebuilt);

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        QTRY_COMPARE(rebuilt.count(), 1);
        // Leaves time for any rebuilt introduction to appear before made is checked.
        QTest::qWait(20);
        QVERIFY(intro && intro->isVisible());
        QCOMPARE(window().rootView()->sheets()->currentDialog(), intro.data());
        QCOMPARE(made, 1);
        // Closed by the user under the new view: written back as before.
        intro->reject();
        QVERIFY(UserDefaults::standard().boolean(Prefs::onboarded).value_or(false));
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QTRY_COMPARE(rebuilt.count(), 2);
    }

    void escapeAndCtrlWCloseSettingsAndAbout()
    {
        // Plain labels stand in as window contents, so only the window handling is tested.
        m_views.settings = [](AppState*, std::function<void()>) { return new QLabel(QStringLiteral("settings")); };
        m_views.about = [](AppState*) { return new QLabel(QStringLiteral("about")); };
        restart();
        const QList<std::pair<QAction*, WindowsService::Window>> windows{
            {commands().settings(), WindowsService::Window::settings},
            {commands().about(), WindowsService::Window::about}};
        for (const auto& [command, which] : windows) {
            // Each window is opened and closed once per key, so it must be rebuilt after each
            // close.
            for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
                command->trigger();
                QPointer<QWidget> open = m_app->windows()->window(which);
                QVERIFY(open);
                QVERIFY(QTest::qWaitForWindowActive(open));
                QTest::keySequence(open, keys);
                // A null QPointer proves the closed window was deleted, not just hidden.
                QTRY_VERIFY(!open); // closed, and gone with it
            }
        }
    }

    void settingsAndAboutAreSingleWindowsThatOutliveTheMainWindow()
    {
        int made = 0;
        // Counts builds to prove a second trigger reuses the open window.
        m_views.about = [&made](AppState*) {
            ++made;
            return new QLabel(QStringLiteral("about"));
        };
        restart();
        commands().about()->trigger();
        QWidget* about = m_app->windows()->window(WindowsService::Window::about);
        // A top-level window with no parent, so it does not depend on the main window.
        QVERIFY(about && about->isWindow() && !about->parentWidget());
        commands().about()->trigger();
        QCOMPARE(m_app->windows()->window(WindowsService::Window::about), about);
        QCOMPARE(made, 1);

        // Quit and Settings reach the program from its other windows too; the broker commands
        // belong to the main window.
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QVERIFY(QTest::qWaitForWindowExposed(about));
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about));
        QSignalSpy settingsAsked(commands().settings(), &QAction::triggered);
        QSignalSpy anotherAsked(commands().openAnother(), &QAction::triggered);
        // Sent while About is active: Settings answers, while Open another, a main-window command,
        // must not.
        QTest::keySequence(about, QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QTest::keySequence(about, QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(settingsAsked.count(), 1);
        QCOMPARE(anotherAsked.count(), 0);
        QWidget* settings = m_app->windows()->window(WindowsService::Window::settings);
        QVERIFY(settings);
        settings->close();

        // Closing the main window leaves the process running while "About" is open; closing that
        // last window then ends the event loop.
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QPointer<QWidget> watched = about;
        bool aliveAfterMainClosed = false;
        // Closes the main window once the event loop starts.
        QTimer::singleShot(0, this, [&] { window().close(); });
        // 150 ms later the process must still run; closing About, the last window, should then end
        // the loop.
        QTimer::singleShot(150, this, [&] {
            aliveAfterMainClosed = true;
            QVERIFY(m_app->mainWindow()); // closing only hides the main window; the state lives on
            about->close();
        });
        // A fallback that exits with 7 after 5 seconds, so a loop that never quits fails the
        // comparison instead of hanging.
        QTimer::singleShot(5000, this, [] { QCoreApplication::exit(7); });
        // 0 only when the loop ended because the last window closed.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(aliveAfterMainClosed);
        // The closed About window is deleted, so a later trigger builds a new one.
        QTRY_VERIFY(!watched); // closed windows are released; the next "About" builds anew
    }

    // The menu bar's overflow icon is handed out unread as the bar is built; drawn, it is Fusion's.
    void theOverflowIconDrawsAsFusionsOwn()
    {
        // The application's style, owned here and compared against a separately created Fusion
        // style.
        const std::unique_ptr<QStyle> style(AppStyle::createStyle());
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(style && fusion);
        const QIcon icon = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        const QIcon expected = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        // Two sizes, so a match at a single scale is not enough.
        for (const int size : {16, 32}) {
            const QImage drawn = icon.pixmap(size).toImage();
            QVERIFY(!drawn.isNull());
            QCOMPARE(drawn, expected.pixmap(size).toImage());
        }
    }

    void aMissingIconMeansNoIcon()
    {
        // The built-in icon loads, while a missing resource or file yields a null icon with no
        // fallback.
        QVERIFY(!ApplicationIcon::load().isNull());
        QVERIFY(ApplicationIcon::load(QStringLiteral(":/tessaron/NoSuchIcon.svg")).isNull());
        QVERIFY(ApplicationIcon::pixmap(64, QStringLiteral("/nonexistent/AppIcon.svg")).isNull());
    }
};

// QTEST_MAIN provides the QApplication and main; the moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_MAIN(TestAppWindow)
#include "tst_AppWindow.moc"
