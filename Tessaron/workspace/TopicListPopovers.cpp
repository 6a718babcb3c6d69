// The sidebar's popovers: the broker menu, the broker and folder pickers, the scope help and the
// list menu. Every row closes its own popover first, then acts.
#include "Tessaron/workspace/TopicListView.h"

#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/workspace/SidebarChips.h"
#include "Tessaron/workspace/SidebarControls.h"
#include "Tessaron/workspace/SidebarLogic.h"
#include "Tessaron/kit/PrefBinder.h"
#include "Tessaron/kit/SecuritySentence.h"
#include "Tessaron/kit/PlainText.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "TessaronCore/analysis/TopicFilter.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaron {

using namespace TessaronPalette;
using PlainText::label;

namespace {

// One level of the scope help: icon, title, explanation.
QWidget* levelRow(const QString& icon, const QString& title, const QString& explanation, QWidget* parent)
{
    // The row is parented to the popover. The icon column is fixed at 16 wide so the titles of all
    // three levels start at the same x.
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 5, 8, 5);
    line->setSpacing(9);
    auto* symbol = new SymbolView(icon, 11, accent(), row);
    symbol->setFixedWidth(16);
    // AlignTop keeps the icon level with the title rather than centred on the title and
    // explanation together.
    line->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, KitFont::font(12, QFont::DemiBold, FontDesign::rounded), ink(), row));
    texts->addWidget(label(explanation, KitFont::font(10.5), muted(), row, true));
    // Stretch 1 gives the texts all the width the icon leaves over.
    line->addLayout(texts, 1);
    return row;
}

// A row of `pop` that closes the popover, then acts (while `context` lives).
PopoverRow* actionRow(QObject* context, SidebarPopover* pop, const QString& title, PopoverRow::Look look,
                      std::function<void()> act)
{
    // The row is parented to `pop`, so it goes when the popover goes.
    auto* r = new PopoverRow(title, std::move(look), pop);
    // The guard lets the click skip closing when the popover no longer exists; the action still
    // runs in that case.
    QPointer<SidebarPopover> owner(pop);
    // `context` is the connection's receiver: once it is destroyed the connection is dropped, so
    // `act` never runs after it.
    QObject::connect(r, &QAbstractButton::clicked, context, [owner, act = std::move(act)] {
        // The popover is closed before the action, so it is already dismissed when the action
        // changes the state it was built from.
        if (owner)
            owner->close();
        act();
    });
    // Rows appear in the order they are added; the returned row lets a caller adjust it further.
    pop->addRow(r);
    return r;
}

// "Open another broker", the last row of both broker popovers.
void addOpenAnother(QObject* context, SidebarPopover* pop, AppState* app)
{
    PopoverRow::Look another;
    another.icon = QStringLiteral("plus");
    // Checked at click time: AppState may be gone by then even though the view that owns the
    // connection still lives.
    QPointer<AppState> appGuard(app);
    actionRow(context, pop, L10n::t("Open another broker"), another, [appGuard] {
        if (appGuard)
            appGuard->setShowingPicker(true);
    });
}

} // namespace

// Null when no popover of that kind is open, because the QPointer clears itself when its popover
// is destroyed.
SidebarPopover* TopicListView::popover(Popover which) const { return m_popovers[int(which)].data(); }

// Each popover hangs from the control that toggles it. The trailing nullptr only covers a value
// outside the enum.
QWidget* TopicListView::anchorOf(Popover which) const
{
    switch (which) {
    case Popover::brokerMenu:
        return m_more;
    case Popover::brokerPicker:
        return m_brokerPill;
    case Popover::namespacePicker:
        return m_folderPill;
    case Popover::scopeHelp:
        return m_scopeHelp;
    case Popover::listMenu:
        return m_listOptions;
    }
    return nullptr;
}

// A second press on the same control closes the open popover instead of stacking another. Null is
// returned both after closing and when there is no session or app to build from.
SidebarPopover* TopicListView::togglePopover(Popover which)
{
    QPointer<SidebarPopover>& slot = m_popovers[int(which)];
    if (slot) {
        slot->close();
        // Cleared at once, so the next toggle builds afresh whether or not close destroys the
        // popover.
        slot = nullptr;
        return nullptr;
    }
    // Every builder dereferences m_session and most read m_app, so nothing is built without both.
    if (!m_session || !m_app)
        return nullptr;
    slot = buildPopover(which);
    // The slot may by now hold a newer popover of the same kind. Only a popover that is no longer
    // visible is dropped, so a closed signal arriving late does not forget the open one.
    connect(slot, &SidebarPopover::closed, this, [this, which] {
        if (QPointer<SidebarPopover>& open = m_popovers[int(which)]; open && !open->isVisible())
            open = nullptr;
    });
    // popUp places the popover against its anchor; anchorOf returns null for an unknown kind.
    slot->popUp(anchorOf(which));
    return slot;
}

// One builder per kind; each returns a popover parented to this view.
SidebarPopover* TopicListView::buildPopover(Popover which)
{
    switch (which) {
    case Popover::brokerMenu:
        return buildBrokerMenu();
    case Popover::brokerPicker:
        return buildBrokerPicker();
    case Popover::namespacePicker:
        return buildNamespacePicker();
    case Popover::scopeHelp:
        return buildScopeHelp();
    case Popover::listMenu:
        return buildListMenu();
    }
    return nullptr;
}

SidebarPopover* TopicListView::buildBrokerMenu()
{
    // The session is read directly while building; the guards below are what the row actions check
    // at click time.
    BrokerSession* session = m_session;
    QPointer<AppState> appGuard(m_app);
    QPointer<BrokerSession> sessionGuard(session);
    // The remark under the title is the security sentence for this tab's broker.
    auto* pop = new SidebarPopover(L10n::t("THIS BROKER"), accent(), securitySentence(session->broker()), this);
    PopoverRow::Look edit;
    edit.subtitle = session->broker().bootstrap;
    edit.icon = QStringLiteral("slider.horizontal.3");
    // The saved broker where there is one: after a saved change the tab still holds the values it was
    // opened with, and a form filled from those would put the change back on Save.
    actionRow(this, pop, L10n::t("Edit this broker"), edit, [appGuard, sessionGuard] {
        if (!appGuard || !sessionGuard)
            return;
        const Broker& opened = sessionGuard->broker();
        const QList<Broker>& saved = appGuard->brokers();
        // Looks up the saved copy by id. If the broker is no longer on file, the values the tab
        // opened with are used instead.
        const auto it = std::find_if(saved.cbegin(), saved.cend(), [&](const Broker& b) { return b.id == opened.id; });
        appGuard->setEditing(it != saved.cend() ? *it : opened);
    });
    addOpenAnother(this, pop, m_app);
    pop->addRow(new PopoverDivider(pop));
    PopoverRow::Look close;
    // Prose subtitle, unlike the bootstrap address used as subtitle above.
    close.subtitle = L10n::t("The tab, not the broker. He leaves it as he found it.");
    close.subtitleIsProse = true;
    close.icon = QStringLiteral("xmark");
    close.destructive = true;
    // The id is copied now, so closing needs only AppState at click time and never the session.
    const QUuid id = session->id();
    actionRow(this, pop, L10n::t("Close this broker"), close, [appGuard, id] {
        if (appGuard)
            appGuard->close(id);
    });
    return pop;
}

SidebarPopover* TopicListView::buildBrokerPicker()
{
    AppState* app = m_app;
    BrokerSession* session = m_session;
    QPointer<AppState> appGuard(app);
    auto* pop = new SidebarPopover(L10n::t("BROKERS ON FILE"), accent(),
                                   Sidebar::brokersOnFileRemark(app->brokers().size()), this);
    for (const Broker& broker : app->brokers()) {
        PopoverRow::Look look;
        look.subtitle = broker.bootstrap;
        // RabbitMQ brokers get the hare icon; every other kind gets the box.
        look.icon =
            broker.kind == BrokerKind::rabbitmq ? QStringLiteral("hare.fill") : QStringLiteral("shippingbox.fill");
        // Selected marks the broker this tab shows.
        look.selected = broker.id == session->broker().id;
        // Another tab shows a broker when some session's id equals the broker's id. Example: saved
        // A, B and C, this tab on A, another tab on B: A is selected, B trails "open", C has
        // neither.
        const bool openElsewhere = !look.selected
            && std::any_of(app->sessions().begin(), app->sessions().end(),
                           [&](const BrokerSession* s) { return s->id() == broker.id; });
        if (openElsewhere)
            look.trailing = L10n::t("open");
        // The broker is captured by value, so the row opens it even if the saved list changes
        // meanwhile.
        actionRow(this, pop, broker.name, look, [appGuard, broker] {
            if (appGuard)
                appGuard->open(broker);
        });
    }
    // The divider and "Open another broker" are always added, even when no brokers are saved.
    pop->addRow(new PopoverDivider(pop));
    addOpenAnother(this, pop, app);
    return pop;
}

SidebarPopover* TopicListView::buildNamespacePicker()
{
    BrokerSession* session = m_session;
    QPointer<BrokerSession> sessionGuard(session);
    auto* pop = new SidebarPopover(L10n::t("FOLDERS"), accent(),
                                   L10n::t("He made these up from the names. They work anyway."), this);
    PopoverRow::Look everything;
    everything.icon = QStringLiteral("tray.full");
    // "Everything" is selected when the session has no namespace set.
    everything.selected = !session->nameSpace().has_value();
    // folderCount with nullopt gives the count for the whole list, not for one folder.
    everything.trailing = QString::number(Sidebar::folderCount(session->topics(), std::nullopt));
    actionRow(this, pop, L10n::t("Everything"), everything, [sessionGuard] {
        if (sessionGuard)
            sessionGuard->setNameSpace(std::nullopt);
    });
    pop->addRow(new PopoverDivider(pop));
    // One row per namespace that TopicFilter derives from the current topics.
    for (const QString& folder : TopicFilter::namespaces(session->topics())) {
        PopoverRow::Look look;
        look.icon = QStringLiteral("folder.fill");
        // An empty optional never equals a folder name, so with no namespace set only "Everything"
        // is selected.
        look.selected = session->nameSpace() == folder;
        look.trailing = QString::number(Sidebar::folderCount(session->topics(), folder));
        actionRow(this, pop, folder, look, [sessionGuard, folder] {
            if (sessionGuard)
                sessionGuard->setNameSpace(folder);
        });
    }
    return pop;
}

SidebarPopover* TopicListView::buildScopeHelp()
{
    // Information only: no row acts, so nothing here closes the popover but the popover itself.
    auto* pop = new SidebarPopover(L10n::t("WHERE AM I LOOKING"), accent(),
                                   L10n::t("Three levels. He only invented the middle one."), this);
    pop->addRow(levelRow(QStringLiteral("shippingbox.fill"), L10n::t("Broker"),
                         L10n::t("One cluster. Switching opens another tab; nothing here is touched."), pop));
    pop->addRow(levelRow(QStringLiteral("folder.fill"), L10n::t("Folder"),
                         L10n::t("Kafka has no folders — topics are a flat list. But everyone names them in parts, "
                                 "like orders.events and orders.events.dlq, so he treats the first part as one. It "
                                 "only appears when a cluster actually names things that way."),
                         pop));
    pop->addRow(levelRow(QStringLiteral("tray.full"), L10n::t("Topic"),
                         L10n::t("The log itself. The number beside it is what it still retains, not everything "
                                 "ever produced."),
                         pop));
    return pop;
}

SidebarPopover* TopicListView::buildListMenu()
{
    // The refresh row is connected with this view as context, yet still checks the guard before
    // calling back into it.
    QPointer<TopicListView> self(this);
    // nullopt: this popover has no remark under its title.
    auto* pop = new SidebarPopover(L10n::t("THE LIST"), accent(), std::nullopt, this);
    // Starts from the stored preference. The PrefBinder below keeps toggle and preference in step
    // afterwards.
    auto* toggle = new PopoverToggle(
        L10n::t("Show Kafka's internal topics"), L10n::t("__consumer_offsets and friends. His bookkeeping, not yours."),
        QStringLiteral("eye"), Preferences::standard().flag(Pref::showInternalTopics), pop);
    // Bound as the settings bind it: it writes a real change only, and follows one made there.
    (new PrefBinder(toggle))->toggle(toggle->toggle(), Pref::showInternalTopics);
    pop->addRow(toggle);
    PopoverRow::Look refresh;
    refresh.icon = QStringLiteral("arrow.clockwise");
    // The same startRefresh the header's refresh button calls.
    actionRow(this, pop, L10n::t("Refresh Topics"), refresh, [self] {
        if (self)
            self->startRefresh();
    });
    return pop;
}

} // namespace tessaron
