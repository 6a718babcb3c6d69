#include "Tessaron/app/TessaronApplication.h"

#include "Tessaron/app/AppCommands.h"
#include "Tessaron/app/AppStyle.h"
#include "Tessaron/app/FinishingQuit.h"
#include "Tessaron/app/ApplicationIcon.h"
#include "Tessaron/app/MainWindow.h"
#include "Tessaron/app/WindowsService.h"
#include "Tessaron/actions/ActionSheets.h"
#include "Tessaron/browser/MessageListView.h"
#include "Tessaron/casework/ConsumerGroupView.h"
#include "Tessaron/intro/OnboardingView.h"
#include "Tessaron/kit/BuildInfo.h"
#include "Tessaron/kit/PlainText.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/reception/BrokerFormSheet.h"
#include "Tessaron/settings/AboutView.h"
#include "Tessaron/settings/SettingsView.h"
#include "Tessaron/settings/WhatsNewEntry.h"
#include "Tessaron/settings/WhatsNewView.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/PendingWrites.h"
#include "Tessaron/workspace/WorkspaceView.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinKit/VelkinKit.h"
#include "VelkinUI/Brand.h"
#include "VelkinUI/KitConfigurator.h"
#include "VelkinUI/KitFont.h"
#include "VelkinInfra/async/SerialQueue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <atomic>
#include <thread>

namespace tessaron {

void TessaronApplication::prepare(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("tessaron-mq"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaron MQ"));
    QApplication::setApplicationVersion(BuildInfo::version());
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSARON_DESKTOP_FILE_NAME));
    // Closing the last window ends the process; an open settings or about window keeps it.
    QApplication::setQuitOnLastWindowClosed(true);
    // The desktop's own file dialogs would bring light chrome into a dark program; Qt's own take
    // the application style.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The brand first: the style's accent comes from it. One icon serves as the logo and the
    // windows' icon, each size drawn when first shown (the windows' icon once the main window has
    // drawn its first frame).
    const QIcon icon = ApplicationIcon::load();
    installBrandAsKitConfigurator();
    VelkinKit::configure(QStringLiteral("tessaron"), icon.isNull() ? QVariant() : QVariant(icon),
                         QStringLiteral("tray.full.fill"), QStringLiteral("sunset"));

    AppStyle::install(app);
}

int TessaronApplication::execAndEnd(QApplication& app, std::unique_ptr<TessaronApplication> application)
{
    const int code = app.exec();
    // The writes the user asked for have ended, or outlived their own time-outs, before the loop
    // ended. The windows and sessions go next, with what they store on the way out; their
    // clients' requests still running are left to end on their own. The main window stays on
    // screen only while its foot says something (what did not finish), else it goes at once:
    // ending may still wait a few seconds below.
    const std::unique_ptr<MainWindow> shown = application->retireMainWindow();
    application.reset();
    Preferences::standard().flush();
    // The brokers file is written whole at every change. What may still run is a file write, which
    // ends, or a request to a broker, which may wait out its time-out: the process does not wait
    // for that. The waiting is a thread's, and the event loop runs on meanwhile: the window that
    // stays is painted and answers, never frozen. Closing it ends the loop, not the waiting.
    constexpr int finishMs = 5000;
    constexpr int graceMs = 1000;
    std::atomic<bool> settled = false;
    std::thread waiting([&settled, &app] {
        settled = SerialQueue::settle(finishMs, graceMs);
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    app.exec();
    waiting.join();
    // A window still saying what did not finish goes with the process, never before it: nothing
    // the teardown after it does (a library handle released while its broker hangs can keep it a
    // few seconds) is worth a process on without its window.
    if (!settled || (shown && shown->isVisible()))
        SerialQueue::endAtOnce(code);
    return code;
}

ViewFactories TessaronApplication::standardViews()
{
    ViewFactories views;
    views.messageBrowser = [](AppState* app, BrokerSession* session, QWidget* parent) -> QWidget* {
        return new MessageListView(app, session, parent);
    };
    views.groupScreen = [](AppState* app, BrokerSession* session, QWidget* parent) -> QWidget* {
        return new ConsumerGroupView(app, session, parent);
    };
    views.actionSheet = ActionSheets::make;
    // The workspace hosts the panes and sheets above.
    views.workspace = [panes = views](AppState* app, BrokerSession* session, QWidget* parent) -> QWidget* {
        return new WorkspaceView(app, session, panes, parent);
    };
    views.introduction = [](AppState* app, QWidget* parent) -> QDialog* { return new OnboardingView(app, parent); };
    views.whatsNew = [](AppState*, QWidget* parent) -> QDialog* {
        const bool onboarded = Preferences::standard().flag(Pref::onboarded);
        const std::optional<WhatsNewEntry> entry = WhatsNewEntry::unseen(onboarded);
        return entry ? new WhatsNewView(*entry, parent) : nullptr;
    };
    views.brokerForm = [](AppState* app, QWidget* parent) -> QDialog* { return new BrokerFormSheet(app, parent); };
    views.settings = [](AppState* app, std::function<void()> openAbout) -> QWidget* {
        auto* view = new SettingsView(app);
        QObject::connect(view, &SettingsView::aboutRequested, view, std::move(openAbout));
        return view;
    };
    views.about = [](AppState* app) -> QWidget* { return new AboutView(app); };
    return views;
}

TessaronApplication::TessaronApplication(std::shared_ptr<ClientFactory> clients, const ViewFactories& views,
                                         QObject* parent)
    : QObject(parent)
    , m_state(new AppState(std::move(clients), this))
    , m_windows(new WindowsService(m_state, views, this))
    , m_commands(new AppCommands(m_state, m_windows, this))
    , m_finishing(new FinishingQuit(
          PendingWrites::standard(), [] { QCoreApplication::exit(0); },
          [this] { return m_main && m_main->isVisible(); }, this))
{
    // No parent: the main window is a window of its own, and it must not outlive the state.
    m_main = new MainWindow(m_state, m_commands, views);
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    // The window system's icon is no part of the first frame, and a window created with one draws
    // it at four sizes from its SVG and sends them all before it shows. Every window has it from
    // then on, the main window too.
    connect(m_main->rootView(), &RootView::firstFrameDrawn, this, [] {
        if (const QIcon icon = Brand::logo(); !icon.isNull())
            QApplication::setWindowIcon(icon);
    });

    // Every way of quitting comes through the application object's Quit event or, for the window
    // system's close button, the main window's Close event.
    qApp->installEventFilter(this);
    connect(m_finishing, &FinishingQuit::noticeChanged, this, &TessaronApplication::showQuitNotice);

    connect(&Preferences::standard(), &Preferences::changed, this, [this](Pref key) {
        if (key != Pref::language || m_relocalizeQueued)
            return;
        // After the lookup has followed the change, and outside the handler that made it.
        m_relocalizeQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_relocalizeQueued = false;
            relocalize();
        });
    });
}

TessaronApplication::~TessaronApplication()
{
    // A window being destroyed is closed on the way: no quit to hold any more.
    qApp->removeEventFilter(this);
    // Every window goes before the state its views draw.
    delete m_main.data();
    delete m_windows;
    delete m_commands;
    delete m_state;
}

void TessaronApplication::relocalize()
{
    m_commands->retranslate();
    if (m_main)
        m_main->rebuild();
    m_windows->rebuild();
    showQuitNotice();
}

bool TessaronApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Held back while writes run: the window stays, says what it is finishing, and the program
    // ends once they have.
    if (event->type() == QEvent::Quit && watched == qApp && m_finishing->hold())
        return true;
    if (event->type() == QEvent::Close && m_main && watched == m_main.data() && closesLastWindow()
        && m_finishing->hold()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TessaronApplication::closesLastWindow() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.cbegin(), windows.cend(), [this](const QWidget* w) {
        return w != m_main.data() && w->isVisible() && !w->parentWidget() && w->windowType() != Qt::Popup
            && w->windowType() != Qt::ToolTip && w->testAttribute(Qt::WA_QuitOnClose);
    });
}

QLabel* TessaronApplication::quitNotice() const { return m_notice; }

std::unique_ptr<MainWindow> TessaronApplication::retireMainWindow()
{
    MainWindow* window = m_main;
    m_main = nullptr;
    if (window)
        window->retire();
    return std::unique_ptr<MainWindow>(window);
}

void TessaronApplication::showQuitNotice()
{
    if (!m_main)
        return;
    const QString text = m_finishing->notice();
    if (text.isEmpty() && !m_notice)
        return;
    QStatusBar* bar = m_main->statusBar();
    if (!m_notice) {
        bar->setSizeGripEnabled(false);
        m_notice = PlainText::label(QString(), KitFont::font(11), TessaronPalette::ink(), bar, true);
        m_notice->setObjectName(QStringLiteral("quitNotice"));
        m_notice->setContentsMargins(12, 4, 12, 6);
        bar->addWidget(m_notice, 1);
    }
    m_notice->setText(text);
    bar->setVisible(!text.isEmpty());
    // Also in the title bar, which nothing covers; ending with the product's name, to which the
    // window system adds nothing.
    QString title = QStringLiteral("Tessaron MQ");
    if (!text.isEmpty())
        title = m_finishing->isSayingUnfinished() ? L10n::t("Quitting without finishing — Tessaron MQ")
                                                  : L10n::t("Finishing before quitting… — Tessaron MQ");
    m_main->setWindowTitle(title);
}

} // namespace tessaron
