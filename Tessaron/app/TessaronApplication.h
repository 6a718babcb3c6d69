#pragma once

#include "Tessaron/app/MainWindow.h"
#include "Tessaron/state/ClientFactory.h"
#include "Tessaron/workspace/ViewFactories.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QApplication;
class QLabel;

namespace tessaron {

class AppCommands;
class AppState;
class FinishingQuit;
class WindowsService;

// The application object: the one AppState, the menu commands, the windows service and the main
// window. A change of the language preference rebuilds every open window's contents at once. It is
// the composition root: the views every window builds come from the ViewFactories it is given.
class TessaronApplication : public QObject {
    Q_OBJECT
public:
    // Process-wide set-up, once, before any window: names and desktop entry, the application
    // style, the brand and the icon.
    static void prepare(QApplication& app);

    // Every family's real views.
    static ViewFactories standardViews();

    // Runs the event loop until the program quits, then ends it: the windows and sessions go, the
    // preferences are written, and the process ends within about a second even while a request
    // waits on a broker that does not answer (SerialQueue::settle, then endAtOnce), the event loop
    // running meanwhile for the main window, which stays only while it says what did not finish. A
    // quit asked while a write the user asked for runs waits for it first (FinishingQuit). Returns
    // the exit code when nothing runs any more and no window is left on screen, and an ordinary
    // teardown follows; a window left saying something goes when the process ends.
    static int execAndEnd(QApplication& app, std::unique_ptr<TessaronApplication> application);

    explicit TessaronApplication(std::shared_ptr<ClientFactory> clients = ClientFactory::live(),
                                 const ViewFactories& views = standardViews(), QObject* parent = nullptr);
    ~TessaronApplication() override;

    AppState* state() const { return m_state; }
    AppCommands* commands() const { return m_commands; }
    WindowsService* windows() const { return m_windows; }
    MainWindow* mainWindow() const { return m_main; }
    FinishingQuit* finishingQuit() const { return m_finishing; }
    // What the main window says while the quit waits for writes; null until it first says something.
    QLabel* quitNotice() const;
    // The main window without its views, handed over to stay on screen while the program ends after
    // its event loop (see MainWindow::retire); null when there is none. The application no longer
    // has a main window.
    std::unique_ptr<MainWindow> retireMainWindow();

    // Rebuilds the windows in the language in force (also done on its own after a change of the
    // language preference).
    void relocalize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The main window's close is the quit when no other window of the program stays open.
    bool closesLastWindow() const;
    void showQuitNotice();

    AppState* m_state;
    WindowsService* m_windows;
    AppCommands* m_commands;
    QPointer<MainWindow> m_main;
    FinishingQuit* m_finishing;
    QPointer<QLabel> m_notice;
    bool m_relocalizeQueued = false;
};

} // namespace tessaron
