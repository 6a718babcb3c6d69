// The workspace and its sidebar in their states, over sessions of fake brokers.
#include "ScreenShooter.h"

#include "DemoKafka.h"
#include "Tessaron/app/TessaronApplication.h"
#include "Tessaron/app/RootView.h"
#include "Tessaron/browser/MessageListView.h"

#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/workspace/SidebarControls.h"
#include "Tessaron/workspace/SidebarLogic.h"
#include "Tessaron/workspace/SidebarRows.h"
#include "Tessaron/workspace/TopicListView.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/workspace/WorkspaceView.h"
#include "support/SessionFakes.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "TessaronCore/storage/AppSupport.h"
#include "TessaronCore/storage/JSONFile.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QToolTip>
#include <QEnterEvent>
#include <QHoverEvent>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

namespace tessaron {

namespace {

using namespace fakes;

// Builds a fake topic with one partition per entry in depths, each passed to the fakes' topic
// helper as the pair (0, depth), so {48210, 51877, 47302} gives three partitions. When
// underReplicated is set, the first partition is given 3 replicas with only 2 in sync.
Topic sized(const QString& name, QList<int64_t> depths, bool underReplicated = false)
{
    QList<std::pair<int64_t, int64_t>> marks;
    for (int64_t d : depths)
        marks.append({0, d});
    Topic t = topic(name, marks);
    // The emptiness check matters for calls like sized(name, {}): with no partitions there is no
    // first one to mark, so the flag is then ignored.
    if (underReplicated && !t.partitions.isEmpty()) {
        t.partitions[0].replicaCount = 3;
        t.partitions[0].inSyncCount = 2;
    }
    return t;
}

// A window-coloured host, the way the main window holds the workspace.
QWidget* host(QSize size)
{
    // The caller owns the returned widget; callers here hold it in a unique_ptr so every child
    // view goes with it.
    auto* w = new QWidget;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, TessaronPalette::canvas());
    w->setPalette(p);
    // Without auto-fill the host paints nothing behind its children, and shots would not show the
    // canvas colour between them.
    w->setAutoFillBackground(true);
    w->resize(size);
    return w;
}

// The sidebar is a child of the frame, so deleting the frame deletes it. It always keeps a width
// of 320 whatever the frame's width, so a wider frame leaves empty canvas to its right.
QWidget* sidebarAlone(AppState* app, BrokerSession* session, QSize size = {320, 660})
{
    QWidget* frame = host(size);
    auto* sidebar = new TopicListView(app, session, frame);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setGeometry(0, 0, 320, size.height());
    return frame;
}

// The popover as it opens on screen: a popup window of its own below its control.
void shootPopover(ScreenShooter& shooter, AppState* app, BrokerSession* session, TopicListView::Popover which,
                  const QString& state)
{
    // 620 wide rather than 320, so a popover opening below its control has room on screen beside
    // the sidebar.
    std::unique_ptr<QWidget> frame(sidebarAlone(app, session, {620, 660}));
    frame->show();
    // Lets the shown frame take its size and place before the popover is opened against it.
    QCoreApplication::processEvents();
    auto* sidebar = frame->findChild<TopicListView*>();
    // Held in a QPointer because the popover can be destroyed while events run; a null result
    // means nothing opened, and no shot is taken.
    QPointer<SidebarPopover> pop = sidebar->togglePopover(which);
    if (!pop)
        return;
    flushEvents();
    shooter.shoot(QStringLiteral("sidebar"), state, pop);
    // Checked again for the same reason: the popover may already be gone by the time the shot is
    // done.
    if (pop)
        pop->close();
    // Delivers pending deferred deletions now, so nothing from this popover lingers into the next
    // shot; the frame itself goes when the unique_ptr leaves scope.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A row's context menu and a control's tooltip, each a window of its own as on screen.
void shootMenuAndTooltip(ScreenShooter& shooter, TopicListView* sidebar)
{
    // Only the first row that offers any context actions is shot; rows offering none are skipped,
    // and when no row offers any, no menu shot is taken.
    SidebarListView* list = sidebar->list();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // Parented to the list but owned by the unique_ptr, so the menu is deleted whether the
        // loop continues or breaks.
        std::unique_ptr<QMenu> menu(new QMenu(list));
        const QList<QAction*> actions = list->contextActions(row, menu.get());
        if (actions.isEmpty())
            continue;
        menu->addActions(actions);
        // popup takes global coordinates, so the row's centre is mapped from viewport to screen.
        menu->popup(list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).center()));
        flushEvents();
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("row-menu"), menu.get());
        break;
    }
    // Shown for no widget, so the audit takes the tooltip for the window it is, not the button's child.
    QWidget* button = sidebar->refreshButton();
    // The tooltip is placed at the button's bottom-left corner in screen coordinates, with the
    // button's own tooltip text.
    QToolTip::showText(button->mapToGlobal(button->rect().bottomLeft()), button->toolTip());
    flushEvents();
    // The tooltip is found as a visible top-level of class QTipLabel; if none is visible, no
    // tooltip shot is taken.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel") && window->isVisible()) {
            shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("refresh-tooltip"), window);
            break;
        }
    }
    // Hidden afterwards so it does not appear in a later shot.
    QToolTip::hideText();
}

// The demo's drifting `orders` topic in the whole main window's content, at the smallest and the
// default size; then the demo's briefing at three widths.
void shootDemo(ScreenShooter& shooter)
{
    // The onboarded preference is read first so it can be put back as found at the end, including
    // removed when it was never set.
    UserDefaults& prefs = UserDefaults::standard();
    // No introduction over the window: these screens are of the workspace.
    const std::optional<bool> onboarded = prefs.boolean(Prefs::onboarded);
    prefs.setBool(Prefs::onboarded, true);
    demo::DemoKafka kafka;
    AppState app;
    app.open(kafka.broker());
    BrokerSession* session = app.activeSession();
    // Views are built only once the demo broker's topics are listed and the session is no longer
    // connecting.
    waitUntil([&] { return session->topicsListed() && !session->isConnecting(); }, 30000);
    {
        // Scoped so the root view is destroyed before the preference is restored.
        RootView root(&app, TessaronApplication::standardViews());
        // The chart card grows in once, when first shown.
        root.resize(1600, 960);
        root.show();
        // Gives the chart card's one-time grow-in time to finish before the first briefing shot.
        restFor(1500);
        for (const auto& [size, state] : {std::pair{QSize(1600, 960), QStringLiteral("demo-briefing-1600")},
                                          {QSize(1020, 660), QStringLiteral("demo-briefing-1020")},
                                          {QSize(820, 520), QStringLiteral("demo-briefing-820")}}) {
            root.resize(size);
            restFor(700);
            shooter.shoot(QStringLiteral("briefing"), state, &root);
        }
        // Selecting the topic starts its message load; the wait below requires at least one
        // message, not just an idle session.
        session->setSelectedTopic(demo::DemoKafka::driftingTopic);
        waitUntil([&] { return !session->isLoadingMessages() && !session->messages().isEmpty(); }, 30000);
        for (const auto& [size, state] : {std::pair{QSize(820, 520), QStringLiteral("demo-orders-820x520")},
                                          {QSize(1020, 660), QStringLiteral("demo-orders-1020x660")},
                                          {QSize(1500, 960), QStringLiteral("demo-orders-1500x960")}}) {
            root.resize(size);
            restFor(300);
            shooter.shoot(QStringLiteral("workspace"), state, &root);
        }
        // The smallest window scrolled down to the rows and the case notes.
        root.resize(820, 520);
        restFor(300);
        // If no message list is found, the scrolled state is shot without scrolling.
        if (auto* pane = root.findChild<MessageListView*>()) {
            QScrollBar* bar = pane->pane()->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
        shooter.shoot(QStringLiteral("workspace"), QStringLiteral("demo-orders-820x520-scrolled"), &root);
    }
    if (onboarded)
        prefs.setBool(Prefs::onboarded, *onboarded);
    else
        prefs.remove(Prefs::onboarded);
}

// One broker of three down: the partitions it led have no figures. The briefing, the sidebar and a
// topic's header and skew card say what could not be counted; then a refresh still counting.
void shootUnknownFigures(ScreenShooter& shooter, AppState& app, BrokerSession* session, FakeKafka& kafka)
{
    // The fake's listing is kept here and restored before the second refresh, so only the first
    // refresh sees the offline partitions.
    const std::optional<QList<Topic>> listed = kafka.listed;
    // Takes the topic by value and sets an error on each partition index given; indices count from
    // 0 within that topic, so for clicks, with six partitions, {2} marks the third.
    auto offline = [](Topic topic, QList<int32_t> partitions) {
        for (int32_t p : partitions)
            topic.partitions[p].error = QStringLiteral("leader not available");
        return topic;
    };
    // Three of the five topics have one partition marked: inventory.snapshots 0, clicks 2 and
    // payments.settled 1.
    kafka.listed =
        QList<Topic>{sized("orders.events", {48210, 51877, 47302}), offline(sized("inventory.snapshots", {30}), {0}),
                     offline(sized("clicks", {1200, 1310, 20, 1250, 1190, 1300}), {2}),
                     offline(sized("payments.settled", {880412, 902211}), {1}), sized("user.signups", {0})};
    // Waits for the refresh to finish so the session holds these topics before any view is built.
    syncWait(session->refreshTopics());
    std::unique_ptr<QWidget> frame(host({1020, 660}));
    // No topic selected, so the workspace shows the briefing rather than a topic.
    session->setSelectedTopic(std::nullopt);
    auto* workspace = new WorkspaceView(&app, session, TessaronApplication::standardViews(), frame.get());
    workspace->setGeometry(frame->rect());
    showBriefingChart(frame.get());
    shooter.shoot(QStringLiteral("briefing"), QStringLiteral("unknown-partition"), frame.get());
    // Clicks has a marked partition, so its header and skew card are shot with one figure missing.
    session->setSelectedTopic(QStringLiteral("clicks"));
    waitUntil([&] { return !session->isLoadingMessages(); });
    QCoreApplication::processEvents();
    shooter.shoot(QStringLiteral("workspace"), QStringLiteral("unknown-partition"), frame.get());

    // Counted again: what was read before stays, marked, until the new figures come.
    auto counting = kafka.gates.hold(QStringLiteral("watermarks inventory.snapshots"));
    kafka.listed = listed;
    // Cleared so the wait below sees only this refresh's request, not one from the first.
    kafka.calls.clear();
    auto refreshing = session->refreshTopics();
    // The held request being made means the refresh has reached the gate; the counting state is
    // shot while it stays held.
    waitUntil([&] { return kafka.calls.contains(QStringLiteral("watermarks inventory.snapshots")); });
    session->setSelectedTopic(std::nullopt);
    showBriefingChart(frame.get());
    shooter.shoot(QStringLiteral("briefing"), QStringLiteral("counting"), frame.get());
    // Released and waited on so the refresh has finished before the caller goes on.
    counting->release();
    syncWait(std::move(refreshing));
}

} // namespace

// The demo is shot first with its own state; the stored sidebar width is then saved and removed so
// the default width applies, and it is put back at the very end.
void shootWorkspace(ScreenShooter& shooter)
{
    shootDemo(shooter);

    UserDefaults& prefs = UserDefaults::standard();
    const std::optional<double> storedWidth = prefs.number(Prefs::sidebarWidth);
    prefs.remove(Prefs::sidebarWidth);

    // One factory shared by the app and the test; kafka refers to its fake, so setting listed or
    // groups here changes what the app is served.
    auto clients = std::make_shared<FakeFactory>();
    FakeKafka& kafka = *clients->kafka;
    // Among them: a dead-letter topic, one with an authorization error, an under-replicated one,
    // an empty one and an internal one.
    kafka.listed = QList<Topic>{sized("orders.events", {48210, 51877, 47302}),
                                sized("orders.events.dlq", {37}),
                                withError(sized("orders.returns", {1290}), "topic authorization failed"),
                                sized("payments.settled", {880412, 902211}),
                                sized("payments.ledger", {120455}, true),
                                sized("payments.refunds", {3402}),
                                sized("inventory.snapshots", {2}),
                                sized("user.signups", {0}),
                                sized("audit-log", {2450311, 2398004, 2501877, 2478120}),
                                sized("__consumer_offsets", {5012})};
    kafka.listedGroups = QList<ConsumerGroup>{{"billing-service", "Stable", false},
                                              {"fraud-scorer", "Empty", false},
                                              {"search-indexer", "PreparingRebalance", false},
                                              {"analytics-nightly-export-consumer-group-v2", "Stable", false}};
    Broker kafkaDef = kafkaBroker(QStringLiteral("orders-prod"));
    kafkaDef.bootstrap = QStringLiteral("kafka-1.internal:9092");
    Broker rabbitDef = rabbitBroker(QStringLiteral("rabbit-local"));
    rabbitDef.bootstrap = QStringLiteral("localhost:15672");
    rabbitDef.security = BrokerSecurity::saslPlaintext;
    rabbitDef.username = QStringLiteral("guest");
    Broker stagingDef = kafkaBroker(QStringLiteral("staging"));
    stagingDef.bootstrap = QStringLiteral("staging-kafka:9092");

    // The brokers on file for these screens; whatever file was there is put back at the end.
    QFile brokersFile(AppSupport::url(AppState::brokersFileName));
    std::optional<QByteArray> original;
    if (brokersFile.open(QIODevice::ReadOnly)) {
        original = brokersFile.readAll();
        brokersFile.close();
    }
    // Written before the AppState is built, so the three brokers are on file when it starts.
    JSONFile<QList<Broker>>(AppState::brokersFileName).saveNow({kafkaDef, rabbitDef, stagingDef});
    AppState app(clients);
    // Two pins, one of which, checkout.v1, is not among the listed topics.
    prefs.setStringList(Prefs::pinnedTopics(kafkaDef.id),
                        {QStringLiteral("orders.events"), QStringLiteral("checkout.v1")});
    app.open(kafkaDef);
    BrokerSession* kafkaSession = app.activeSession();
    waitUntil([&] { return kafkaSession->topicsListed() && !kafkaSession->isLoadingTopics(); });
    // Records a consumer group the session could not describe, which fills the sidebar's section
    // on what it cannot see.
    kafkaSession->noteUnobservable(QStringLiteral("Consumer group ops-audit"),
                                   QStringLiteral("group authorization failed: not allowed to describe it"));
    // The selection's message load is awaited so the kafka shot shows a loaded topic.
    kafkaSession->setSelectedTopic(QStringLiteral("orders.events"));
    waitUntil([&] { return !kafkaSession->isLoadingMessages(); });

    {
        std::unique_ptr<QWidget> frame(host({1020, 660}));
        auto* workspace = new WorkspaceView(&app, kafkaSession, TessaronApplication::standardViews(), frame.get());
        workspace->setGeometry(frame->rect());
        shooter.shoot(QStringLiteral("workspace"), QStringLiteral("kafka"), frame.get());

        // First banner: a lost connection built from a KafkaError, with its local text and the
        // client's own message.
        kafkaSession->setLostConnection(
            KafkaError(-195,
                       LocalText::of("%@: %@", LocalText::of("listing topics"),
                                     LocalText::of("nothing accepts connections at that address")),
                       QStringLiteral("Connect to ipv4#10.0.4.17:9092 failed: Connection refused"))
                .said());
        QCoreApplication::processEvents();
        shooter.shoot(QStringLiteral("banner"), QStringLiteral("lost-connection"), frame.get());
        // A cluster named by several addresses, none of which answered.
        kafkaSession->setLostConnection(
            LocalText::of("%@: none of the brokers at %@ answered within %d s", LocalText::of("listing topics"),
                          QStringLiteral("10.0.4.17:9092, 10.0.4.18:9092, 10.0.4.19:9092"), 10));
        QCoreApplication::processEvents();
        shooter.shoot(QStringLiteral("banner"), QStringLiteral("lost-cluster"), frame.get());
        // Cleared so no later shot shows the banner.
        kafkaSession->setLostConnection(std::nullopt);
    }

    {
        // Tall enough for every section down to what it cannot see.
        std::unique_ptr<QWidget> frame(sidebarAlone(&app, kafkaSession, {320, 940}));
        // The sidebar at 940 high, so every section fits without scrolling.
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("kafka"), frame.get());
        // The sidebar's geometry is set apart from the frame's, since sidebarAlone fixed it at
        // creation.
        frame->resize(320, 660);
        frame->findChild<TopicListView*>()->setGeometry(0, 0, 320, 660);
        // "pay" matches the payments topics; "zebra" below matches none.
        kafkaSession->setSearch(QStringLiteral("pay"));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("search-matches"), frame.get());
        kafkaSession->setSearch(QStringLiteral("zebra"));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("search-none"), frame.get());
        kafkaSession->setSearch(QString());
        // The search is cleared first so the folder shot shows the whole payments namespace.
        kafkaSession->setNameSpace(QStringLiteral("payments"));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("folder"), frame.get());
        kafkaSession->setNameSpace(std::nullopt);

        // Hover at its end: a topic row with its pin button, and the refresh button lit.
        auto* sidebar = frame->findChild<TopicListView*>();
        SidebarListView* list = sidebar->list();
        QCoreApplication::processEvents();
        // Row 6 is the one noted as audit-log; the index follows the sidebar's row order, so
        // changing the topics, pins or sections moves it.
        const QPoint overRow = list->visualRect(list->model()->index(6, 0)).center(); // audit-log
        // Sent to the viewport with the point in viewport coordinates, as a real pointer move
        // would be.
        QHoverEvent move(QEvent::HoverMove, overRow, list->viewport()->mapToGlobal(overRow), overRow);
        QCoreApplication::sendEvent(list->viewport(), &move);
        // An enter event on the refresh button lights it as if the pointer were over it.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), sidebar->refreshButton()->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(sidebar->refreshButton(), &enter);
        restFor(300);
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("hover"), frame.get());
        // The button is left before the menu and tooltip shots, so it is not lit in them.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(sidebar->refreshButton(), &leave);
        shootMenuAndTooltip(shooter, sidebar);
    }

    using Popover = TopicListView::Popover;
    // Each popover is opened in a fresh frame of its own and closed before the next.
    shootPopover(shooter, &app, kafkaSession, Popover::brokerMenu, QStringLiteral("popover-broker-menu"));
    shootPopover(shooter, &app, kafkaSession, Popover::brokerPicker, QStringLiteral("popover-brokers-on-file"));
    shootPopover(shooter, &app, kafkaSession, Popover::namespacePicker, QStringLiteral("popover-folders"));
    shootPopover(shooter, &app, kafkaSession, Popover::scopeHelp, QStringLiteral("popover-scope-help"));
    shootPopover(shooter, &app, kafkaSession, Popover::listMenu, QStringLiteral("popover-list-options"));

    // Each width is written to the preference before the workspace is built, so the sidebar takes
    // it up when created.
    for (const auto& [width, state] :
         {std::pair{250.0, QStringLiteral("narrowest")}, {440.0, QStringLiteral("widest")}}) {
        prefs.setDouble(Prefs::sidebarWidth, width);
        std::unique_ptr<QWidget> frame(host({1020, 660}));
        auto* workspace = new WorkspaceView(&app, kafkaSession, TessaronApplication::standardViews(), frame.get());
        workspace->setGeometry(frame->rect());
        shooter.shoot(QStringLiteral("sidebar"), state, frame.get());
    }
    // Removed so later workspaces use the default width again.
    prefs.remove(Prefs::sidebarWidth);
    shootUnknownFigures(shooter, app, kafkaSession, kafka);

    // RabbitMQ: queues with their depths, a dead-letter queue, no groups.
    clients->rabbit = std::make_shared<FakeRabbit>(rabbitDef);
    clients->rabbit->listing.queues = {queue("orders.created", 1240), queue("emails.outbound", 12),
                                       queue("orders.created.dlq", 37), queue("reports.nightly", 0)};
    // Consumer counts per queue, including a queue with none.
    clients->rabbit->listing.consumers = {{QStringLiteral("orders.created"), 3},
                                          {QStringLiteral("emails.outbound"), 1},
                                          {QStringLiteral("orders.created.dlq"), 1},
                                          {QStringLiteral("reports.nightly"), 0}};
    app.open(rabbitDef);
    BrokerSession* rabbitSession = app.activeSession();
    waitUntil([&] { return rabbitSession->topicsListed() && !rabbitSession->isLoadingTopics(); });
    // The kafka session's picker, now with the rabbit broker open as well.
    shootPopover(shooter, &app, kafkaSession, Popover::brokerPicker, QStringLiteral("popover-brokers-open"));
    {
        std::unique_ptr<QWidget> frame(host({1020, 660}));
        auto* workspace = new WorkspaceView(&app, rabbitSession, TessaronApplication::standardViews(), frame.get());
        workspace->setGeometry(frame->rect());
        showBriefingChart(frame.get());
        shooter.shoot(QStringLiteral("workspace"), QStringLiteral("rabbitmq"), frame.get());
    }
    {
        // A search that matches no queue: the broker's queues are still counted.
        std::unique_ptr<QWidget> frame(sidebarAlone(&app, rabbitSession));
        rabbitSession->setSearch(QStringLiteral("zebra"));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("rabbit-search-none"), frame.get());
        rabbitSession->setSearch(QString());
    }

    // A broker still listing, and one with nothing on it but what it cannot see.
    auto empty = std::make_shared<FakeFactory>();
    empty->kafka->listed = QList<Topic>();
    auto gate = empty->kafka->gates.hold(QStringLiteral("topics"));
    AppState quiet(empty);
    quiet.open(stagingDef);
    BrokerSession* listing = quiet.activeSession();
    // The loading shot waits until the listing has actually started.
    waitUntil([&] { return listing->isLoadingTopics(); });
    {
        std::unique_ptr<QWidget> frame(sidebarAlone(&quiet, listing));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("loading"), frame.get());
    }
    // Once released the listing finishes with no topics, and a note on topics it cannot see is
    // added for the empty shot.
    gate->release();
    waitUntil([&] { return !listing->isLoadingTopics(); });
    listing->noteUnobservable(QStringLiteral("Topics"), QStringLiteral("cluster authorization failed"));
    {
        std::unique_ptr<QWidget> frame(sidebarAlone(&quiet, listing));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("empty"), frame.get());
    }
    {
        // A user whose ACLs let it describe nothing: none listed, and the sidebar says why.
        auto restricted = std::make_shared<FakeFactory>();
        restricted->kafka->listed = QList<Topic>();
        restricted->kafka->operations = QStringList();
        AppState guarded(restricted);
        guarded.open(stagingDef);
        BrokerSession* session = guarded.activeSession();
        waitUntil([&] { return session->topicsListed() && !session->isLoadingTopics(); });
        std::unique_ptr<QWidget> frame(sidebarAlone(&guarded, session));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("restricted"), frame.get());
    }
    {
        // A virtual host without queues.
        auto bare = std::make_shared<FakeFactory>();
        // A rabbit fake with no listing set, serving a virtual host with no queues.
        bare->rabbit = std::make_shared<FakeRabbit>(rabbitDef);
        AppState vhost(bare);
        vhost.open(rabbitDef);
        BrokerSession* session = vhost.activeSession();
        waitUntil([&] { return session->topicsListed() && !session->isLoadingTopics(); });
        std::unique_ptr<QWidget> frame(sidebarAlone(&vhost, session));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("rabbit-empty"), frame.get());
    }
    {
        // A user who may see two topics, read one, and describe neither the cluster nor any group:
        // the whole window, the sidebar saying what the briefing says, then the topic it may not read.
        const std::optional<bool> onboarded = prefs.boolean(Prefs::onboarded);
        prefs.setBool(Prefs::onboarded, true);
        auto restricted = std::make_shared<FakeFactory>();
        restricted->kafka->listed =
            QList<Topic>{sized("orders.events", {48210, 51877}), sized("payments.glimpse", {12})};
        restricted->kafka->operations = QStringList();
        // The fake's pageErrors gets an entry under 0 carrying a topic authorization failure for
        // payments.glimpse/0.
        restricted->kafka->pageErrors.insert(
            0,
            KafkaError(KafkaError::topicAuthorizationFailed,
                       LocalText::of("%@: the request failed", LocalText::of("reading %@", "payments.glimpse/0")),
                       QStringLiteral("Broker: Topic authorization failed")));
        AppState guarded(restricted);
        guarded.open(stagingDef);
        BrokerSession* session = guarded.activeSession();
        waitUntil([&] { return session->topicsListed() && !session->isLoadingTopics(); });
        RootView root(&guarded, TessaronApplication::standardViews());
        root.resize(1020, 660);
        root.show();
        session->setSelectedTopic(QStringLiteral("payments.glimpse"));
        // Waits until the session reports the read refused, not only until loading ends.
        waitUntil([&] { return session->readRefused() && !session->isLoadingMessages(); });
        restFor(300);
        shooter.shoot(QStringLiteral("workspace"), QStringLiteral("restricted-refused"), &root);
        // Deselecting shows the briefing; the longer pause lets it settle before the shot.
        session->setSelectedTopic(std::nullopt);
        restFor(700);
        shooter.shoot(QStringLiteral("workspace"), QStringLiteral("restricted-briefing"), &root);
        if (onboarded)
            prefs.setBool(Prefs::onboarded, *onboarded);
        else
            prefs.remove(Prefs::onboarded);
    }

    {
        // Topic and group names that look like markup or turn text around, and a search for one.
        const QStringList hostile = testing::FaceAudit::hostileTexts();
        auto odd = std::make_shared<FakeFactory>();
        odd->kafka->listed =
            QList<Topic>{sized(hostile.at(0), {12}), sized(hostile.at(1), {3}), sized(hostile.at(2), {0})};
        odd->kafka->listedGroups =
            QList<ConsumerGroup>{{hostile.at(1), "Stable", false}, {hostile.at(0), "Empty", false}};
        AppState strange(odd);
        strange.open(kafkaDef);
        BrokerSession* session = strange.activeSession();
        waitUntil([&] { return session->topicsListed() && !session->isLoadingTopics(); });
        std::unique_ptr<QWidget> frame(sidebarAlone(&strange, session));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("hostile"), frame.get());
        // A search made from one hostile name plus " none".
        session->setSearch(hostile.at(0) + QStringLiteral(" none"));
        shooter.shoot(QStringLiteral("sidebar"), QStringLiteral("hostile-search"), frame.get());
    }

    // The pins, brokers file and sidebar width are put back as they were; a brokers file that did
    // not exist before is removed. If the file cannot be opened for writing, the kept contents are
    // not written back.
    prefs.remove(Prefs::pinnedTopics(kafkaDef.id));
    if (original && brokersFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        brokersFile.write(*original);
        brokersFile.close();
    } else if (!original) {
        brokersFile.remove();
    }
    if (storedWidth)
        prefs.setDouble(Prefs::sidebarWidth, *storedWidth);
}

} // namespace tessaron
