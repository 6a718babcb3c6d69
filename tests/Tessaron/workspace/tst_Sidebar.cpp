/*
 * Exercises the workspace sidebar against fake broker clients: the pure decisions in Sidebar
 * (compact counts, filters, folder counts, sentences and remarks), the small sidebar controls and
 * popovers, and a live TopicListView built over a BrokerSession from AppState. Before every test
 * slot, init wipes preferences, fake tools and the saved brokers file, then builds a fresh
 * FakeFactory and AppState; cleanup drops the app and turns reduced motion back off. Tests drive
 * the view with synthetic mouse, key, enter and hover events. They hold fake client calls behind
 * named gates to catch in-flight states, and step a manual animation clock to sample eased values.
 * Rows are checked by identity strings such as "topic:audit" through rowsOf and rowOf.
 */
#include "WorkspaceFixture.h"

#include "Tessaron/kit/FocusRing.h"
#include "Tessaron/kit/ViewMotion.h"
#include "Tessaron/workspace/SidebarChips.h"
#include "Tessaron/workspace/SidebarControls.h"
#include "Tessaron/workspace/SidebarLogic.h"
#include "Tessaron/kit/SecuritySentence.h"
#include "Tessaron/workspace/TabBar.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/workspace/TopicListView.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/storage/AppSupport.h"
#include "TessaronCore/async/Detached.h"
#include "Tessaron/kit/TessaronWorking.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/ManualAnimationClock.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QHoverEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

using namespace tessaron;
using namespace tessaron::fakes;
using Popover = TopicListView::Popover;
using Part = SidebarRowDelegate::Part;
namespace palette = tessaron::TessaronPalette;

namespace {

// Six topics. The figures given sum to 2501208 without __consumer_offsets and to 2501258 with its
// 50. audit is given no partition figures, so it adds nothing to any total.
QList<Topic> kafkaTopics()
{
    return {topic("orders", {{0, 1200}}),
            topic("orders.dlq", {{0, 3}}),
            topic("billing.events", {{0, 2500000}}),
            topic("billing.retries", {{0, 5}}),
            topic("__consumer_offsets", {{0, 50}}),
            topic("audit")};
}

QList<ConsumerGroup> kafkaGroups()
{
    // Two ids contain "billing" in different letter cases, so a case-blind search for "billing"
    // keeps exactly two of the three groups.
    return {{"Billing-Service", "Stable", false}, {"billing-replay", "Empty", false}, {"audit-sink", "Stable", false}};
}

// Returns the first popover row, in findChildren order, whose text equals title exactly; returns
// nullptr when none matches.
PopoverRow* rowTitled(QWidget* popover, const QString& title)
{
    for (PopoverRow* row : popover->findChildren<PopoverRow*>()) {
        if (row->text() == title)
            return row;
    }
    return nullptr;
}

// Flattens each row to its title, then " ✓" when its look is selected, then " [trailing]" when it
// has trailing text, e.g. "Everything ✓ [5]". A whole popover can then be compared as one string
// list.
QStringList titles(QWidget* popover)
{
    QStringList out;
    for (PopoverRow* row : popover->findChildren<PopoverRow*>())
        out << row->text() + (row->look().selected ? QStringLiteral(" ✓") : QString())
                + (row->look().trailing ? QStringLiteral(" [") + *row->look().trailing + u']' : QString());
    return out;
}

// Clicks the given part of a row, found by sweeping across it.
void hoverList(SidebarListView* list, QPoint at)
{
    // Sends a single HoverMove to the viewport, with the old position equal to the new. The list's
    // per-row hover fades are checked against this event.
    QHoverEvent move(QEvent::HoverMove, at, list->viewport()->mapToGlobal(at), at);
    QApplication::sendEvent(list->viewport(), &move);
}

void enter(QWidget* widget)
{
    // Delivers an enter event at (5, 5) straight to the widget. This starts its hover look without
    // moving the real pointer.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &event);
}

// Returns false when no pixel along the row's vertical centre maps to the wanted part; otherwise
// it clicks the first pixel found and returns true.
bool clickPart(SidebarListView* list, int row, Part part)
{
    const QModelIndex index = list->model()->index(row, 0);
    // Scrolling first makes sure visualRect gives on-screen coordinates for rows lower in the
    // list.
    list->scrollTo(index);
    const QRect rect = list->visualRect(index);
    // The sweep runs from the right edge leftwards, so a part drawn at the trailing end, such as
    // the pin button, is found after only a few steps.
    for (int x = rect.right(); x >= rect.left(); --x) {
        const QPoint at(x, rect.center().y());
        if (list->rowDelegate()->partAt(index, rect, at, true) == part) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            return true;
        }
    }
    return false;
}

// Compiles the locales into `folder` and points the C library there: the system may have none, and
// a locale looked up before it exists stays missing for the process.
void buildLocales(const QStringList& names, const QString& folder)
{
    // localedef gets the name without its encoding, e.g. "de_DE" from "de_DE.UTF-8", and writes
    // under the full name in folder. Its exit status is ignored; a failed build shows up later as
    // setlocale returning null.
    for (const QString& name : names)
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), name.section(u'.', 0, 0), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), folder + u'/' + name});
    // LOCPATH only helps if it is set before any setlocale call names these locales.
    qputenv("LOCPATH", folder.toLocal8Bit());
}

} // namespace

// A Qt Test class: each private slot is one test, and Qt Test runs init before it and cleanup
// after it.
class TestSidebar : public QObject {
    Q_OBJECT
private:
    // Shared so that the app and any session built directly with it use the same fakes. Tests
    // reconfigure kafka, rabbit and makeError through it.
    std::shared_ptr<FakeFactory> m_clients;
    // Recreated in every init and reset in cleanup, so no session or broker list survives from one
    // test to the next.
    std::unique_ptr<AppState> m_app;

    // Loads the standard topics and groups into the fake Kafka client. It stores pins under the
    // "cluster" broker's id before opening, so the session comes up with them (the missing pin
    // "gone" shows at once). It returns what openListed yields.
    BrokerSession* openKafka(const QStringList& pins = {})
    {
        m_clients->kafka->listed = kafkaTopics();
        m_clients->kafka->listedGroups = kafkaGroups();
        Broker broker = kafkaBroker("cluster");
        UserDefaults::standard().setStringList(Prefs::pinnedTopics(broker.id), pins);
        return openListed(*m_app, broker);
    }

private slots:
    void init()
    {
        // The order matters: preferences and the brokers file are cleared before AppState is
        // built, so the new app reads nothing left by the previous test.
        clearPreferences();
        faketools::removeAll();
        QFile::remove(AppSupport::url(AppState::brokersFileName));
        m_clients = std::make_shared<FakeFactory>();
        m_app = std::make_unique<AppState>(m_clients);
    }

    void cleanup()
    {
        // The app goes first. Reduced motion is process-wide, so it is reset here or it would
        // carry into the next test.
        m_app.reset();
        AccessibilitySettings::instance().setReduceMotion(false);
    }

    void compactCountIsShortWithAFullStopInEveryLocale()
    {
        // Holds the compiled locales; it is removed with its contents when the test returns.
        QTemporaryDir locales;
        // One decimal place is used from 1000 up. 999999 is 999.999k, which rounds to 1000.0k
        // rather than moving to M. The int64 maximum, 9223372036854775807, divides to
        // 9223372036854.775807M, shown with one decimal as .8M.
        const QList<std::pair<int64_t, QString>> cases = {{0, "0"},
                                                          {999, "999"},
                                                          {-5, "-5"},
                                                          {1000, "1.0k"},
                                                          {1050, "1.1k"},
                                                          {999949, "999.9k"},
                                                          {999999, "1000.0k"},
                                                          {1000000, "1.0M"},
                                                          {2500000, "2.5M"},
                                                          {std::numeric_limits<int64_t>::max(), "9223372036854.8M"}};
        buildLocales({"de_DE.UTF-8", "pt_BR.UTF-8"}, locales.path());
        // Each locale is applied to both the C library and QLocale, since either one could leak a
        // decimal comma into the count.
        for (const char* name : {"C", "de_DE.UTF-8", "pt_BR.UTF-8"}) {
            // A null return means the locale was not built or found, so the test skips rather than
            // failing.
            if (!std::setlocale(LC_NUMERIC, name))
                QSKIP("cannot build the locale to test under");
            // Sixteen bytes is ample for "1,5" or "1.5" plus its terminator.
            char printed[16];
            std::snprintf(printed, sizeof printed, "%.1f", 1.5);
            QCOMPARE(QString::fromLatin1(printed),
                     QString(qstrcmp(name, "C") ? "1,5" : "1.5")); // the locale is in force
            // QLocale is given the first five characters, e.g. "de_DE"; for "C" that is just "C".
            QLocale::setDefault(QLocale(QString::fromLatin1(name).left(5)));
            for (const auto& [count, text] : cases)
                QCOMPARE(Sidebar::compactCount(count), text);
        }
        // Both locales go back to C so that later tests format numbers as before.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(QLocale::c());
    }

    void decisionsOfTheSidebar()
    {
        // Groups: trimmed of spaces and tabs only, any letter case, listing order.
        const QList<ConsumerGroup> groups = kafkaGroups();
        // A space and a tab are trimmed and case is ignored, leaving "billing", which matches
        // Billing-Service and billing-replay.
        QCOMPARE(Sidebar::filteredGroups(groups, " \tBILLING  ").size(), 2);
        // A newline is not trimmed, so "\nbilling" matches no group.
        QCOMPARE(Sidebar::filteredGroups(groups, "\nbilling").size(), 0);
        // A search of spaces only trims to nothing and filters nothing: all three groups.
        QCOMPARE(Sidebar::filteredGroups(groups, "   ").size(), 3);

        // Folder counts ignore internal topics and need a full stop after the folder.
        const QList<Topic> topics = {topic("billing"), topic("billing.a"), topic("billingx.b"), topic("__billing.c")};
        QCOMPARE(Sidebar::folderCount(topics, QString("billing")), 2);
        // With no folder chosen, the count is every topic except the internal "__billing.c": 3 of
        // the 4.
        QCOMPARE(Sidebar::folderCount(topics, std::nullopt), 3);

        Broker broker = kafkaBroker();
        // A default Kafka broker without security settings gets the no-password sentence; each
        // security mode below has its own.
        QCOMPARE(securitySentence(broker), QString("No password. Trusting. I respect that."));
        broker.security = BrokerSecurity::saslSSL;
        QCOMPARE(securitySentence(broker), QString("Wants a password. It's in your keyring."));
        broker.security = BrokerSecurity::ssl;
        QCOMPARE(securitySentence(broker), QString("Encrypted. Nobody reads over my shoulder."));
        // A RabbitMQ broker gets the sentence about reads costing, independent of any Kafka
        // security field.
        QCOMPARE(securitySentence(rabbitBroker()), QString("Charges to read. I'll warn you first."));
        QCOMPARE(Sidebar::brokersOnFileRemark(1), QString("Just the one. He's not complaining."));
        // Zero takes the general form with the number in it; only one gets its own remark.
        QCOMPARE(Sidebar::brokersOnFileRemark(0), QString("0 on file. Each opens in its own tab."));

        // Two facts may share a subject: they are two rows with two identities.
        const QList<Unobservable> facts = {{"Topics", "no describe rights"}, {"Topics", "timed out"}};
        // Besides the facts, the content is given empty lists and true. The three expected entries
        // are a heading followed by one entry per fact, as the rows in
        // emptyNoticesAndWhatCannotBeSeen show.
        const Sidebar::Content c = Sidebar::content({}, {}, facts, true);
        QCOMPARE(c.entries.size(), 3);
        // Compares the two fact entries. Both are about "Topics", so their keys must not rest on
        // the subject alone.
        QVERIFY(c.key(c.entries[1]) != c.key(c.entries[2]));
    }

    void controlsKeepTheirRules()
    {
        // A busy button still answers; a disabled one takes no hover look.
        SidebarIconButton button("arrow.clockwise", "Refresh Topics", Qt::white);
        button.show();
        int clicks = 0;
        connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
        // Busy still lets the click through; only being disabled blocks it, as the refresh tests
        // below show.
        button.setBusy(true);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(button.toolTip(), QString("Refresh Topics"));
        QCOMPARE(button.accessibleName(), QString("Refresh Topics"));
        button.setEnabled(false);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
        // A disabled button takes the enter event but keeps its hover look off.
        QVERIFY(!button.hovering());

        // An empty address leaves the tooltip as label and value; otherwise an em dash adds the
        // address.
        QCOMPARE(ScopePill::tooltipFor("Broker", "prod", ""), QString("Broker: prod"));
        QCOMPARE(ScopePill::tooltipFor("Broker", "prod", "kafka:9092"), QString("Broker: prod — kafka:9092"));

        // Prose subtitles stop at two lines; a long remark makes a popover taller, never wider.
        PopoverRow::Look prose;
        // Eighty repetitions run well past two lines at width 242, and twelve already reach the
        // limit. Equal heights therefore show the clamp to two lines.
        prose.subtitle = QString("word ").repeated(80);
        prose.subtitleIsProse = true;
        PopoverRow::Look twoLines = prose;
        twoLines.subtitle = QString("word ").repeated(12);
        QCOMPARE(PopoverRow("Close", prose).heightForWidth(242), PopoverRow("Close", twoLines).heightForWidth(242));
        // A subtitle still adds height over a bare row.
        QVERIFY(PopoverRow("Close", prose).heightForWidth(242) > PopoverRow("Close", {}).heightForWidth(242));
        QWidget anchor;
        anchor.show();
        // Popovers delete themselves when they close.
        QPointer<SidebarPopover> shortOne = new SidebarPopover("THE LIST", Qt::white, std::nullopt);
        shortOne->addRow(new PopoverRow("Refresh Topics", {}));
        shortOne->popUp(&anchor);
        QPointer<SidebarPopover> longOne =
            new SidebarPopover("THE LIST", Qt::white, QString("He says so at length. ").repeated(12));
        longOne->addRow(new PopoverRow("Refresh Topics", {}));
        longOne->popUp(&anchor);
        // The remark is twelve sentences long, but the width stays that of the popover without
        // one.
        QCOMPARE(longOne->width(), shortOne->width());
        // The arrow sits on the top edge and points at the middle of its control.
        QVERIFY(shortOne->arrowPointsUp());
        // The tip's global x matches the anchor's horizontal centre, so the arrow points at the
        // middle of its control.
        QCOMPARE(shortOne->mapToGlobal(shortOne->arrowTip()).x(),
                 anchor.mapToGlobal(QPoint(anchor.width() / 2, 0)).x());
        // A point 3 px below the tip lies inside the outline, so the arrow is part of the
        // popover's shape.
        QVERIFY(shortOne->outline().contains(QPointF(shortOne->arrowTip()) + QPointF(0, 3)));
        // The wrapped remark adds more than 40 px of height instead of width.
        QVERIFY(longOne->height() > shortOne->height() + 40);
        longOne->close();
        shortOne->close();
        // Polls, because deletion happens after close returns; both pointers must clear.
        QTRY_VERIFY(!longOne && !shortOne);
    }

    void hoverAndPinsMoveOnlyWithMotion()
    {
        // The test advances the clock by exact milliseconds, so eased values can be sampled
        // part-way through a fade.
        testing::ManualAnimationClock clock;
        // Each control eases into its hover look over its own time and ends fully lit.
        const auto easesIn = [&clock](QWidget* control, HoverAmount* hover, int ms) {
            enter(control);
            clock.advance(ms - 40);
            // The control's class name labels the failure, so it is clear which control missed its
            // timing.
            QVERIFY2(hover->value() > 0.3 && hover->value() < 1.0, control->metaObject()->className());
            clock.advance(60);
            QCOMPARE(hover->value(), 1.0);
            QVERIFY(!hover->isAnimating());
        };
        {
            PopoverRow row("Refresh Topics", {});
            row.show();
            row.activateWindow();
            // Waits for the row's window to be active before any event is sent to it.
            QVERIFY(QTest::qWaitForWindowActive(&row));
            easesIn(&row, row.hoverAmount(), 120);
        }
        BrokerSession* session = openKafka();
        TopicListView view(m_app.get(), session);
        view.resize(320, 800);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        SidebarListView* list = view.list();
        const SidebarModel& model = *view.model();
        // Keys are read before pinning. Once audit is pinned its row has another key (pinnedAudit
        // below), while billing.events keeps its own.
        const QString audit = model.content().key(model.entry(rowOf(model, "topic:audit")));
        const QString billing = model.content().key(model.entry(rowOf(model, "topic:billing.events")));
        const QPoint overAudit = list->visualRect(model.index(rowOf(model, "topic:audit"))).center();
        {
            // The refresh button takes 140 ms; the folder pill and the file chip take 150 ms.
            easesIn(view.refreshButton(), view.refreshButton()->hoverAmount(), 140);
            easesIn(view.folderPill(), view.folderPill()->hoverAmount(), 150);
            easesIn(view.fileChip(), view.fileChip()->hoverAmount(), 150);
            // A row fades in under the pointer while the one it left fades out.
            hoverList(list, overAudit);
            // At 80 ms into its fade, audit is partly lit.
            clock.advance(80);
            const double half = list->hoverAmount(audit);
            QVERIFY(half > 0.3 && half < 1.0);
            hoverList(list, list->visualRect(model.index(rowOf(model, "topic:billing.events"))).center());
            // Moving to another row does not change audit's value at that instant; its fade-out
            // starts from there.
            QCOMPARE(list->hoverAmount(audit), half);
            // After 200 more ms, past both fades, audit is dark and billing.events fully lit.
            clock.advance(200);
            QCOMPARE(list->hoverAmount(audit), 0.0);
            QCOMPARE(list->hoverAmount(billing), 1.0);

            // Pinning glides the rows to their new places over 0.22 s; the new pinned row fades in.
            QVERIFY(clickPart(list, rowOf(model, "topic:audit"), Part::pinButton));
            // The click itself starts the reordering; no time has passed yet.
            QVERIFY(list->isReordering());
            const QString pinnedAudit = model.content().key(model.entry(rowOf(model, "topic:audit")));
            QVERIFY(list->rowShift(billing) < 0); // it was higher and moves down
            // The newly pinned row starts invisible and fades in alongside the glide.
            QCOMPARE(list->rowOpacity(pinnedAudit), 0.0);
            // At 180 ms the 220 ms glide is still running; at 240 ms it has ended and every shift
            // is back to zero.
            clock.advance(180);
            QVERIFY(list->isReordering());
            clock.advance(60);
            QVERIFY(!list->isReordering());
            QCOMPARE(list->rowShift(billing), 0.0);
            QCOMPARE(list->rowOpacity(pinnedAudit), 1.0);
        }

        // Under reduced motion every change lands at once.
        AccessibilitySettings::instance().setReduceMotion(true);
        // motionAllowed reads the setting for this view, so every animation after this line is
        // skipped.
        QVERIFY(!motionAllowed(&view));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view.fileChip(), &leave);
        // Leaving drops the hover to zero immediately, with no fade.
        QCOMPARE(view.fileChip()->hoverAmount()->value(), 0.0);
        hoverList(list, overAudit);
        // The row under the point is looked up again, since pinning audit moved rows; its hover is
        // at 1 at once.
        QCOMPARE(list->hoverAmount(model.content().key(model.entry(list->indexAt(overAudit).row()))), 1.0);
        QVERIFY(clickPart(list, rowOf(model, "topic:billing.events"), Part::pinButton));
        // Pinning under reduced motion moves rows without any reordering phase.
        QVERIFY(!list->isReordering());
    }

    void kafkaSectionsPinsAndInternalTopics()
    {
        // "gone" is pinned but not listed, so it shows as a missing row among the pins.
        BrokerSession* session = openKafka({"orders", "gone"});
        TopicListView view(m_app.get(), session);
        view.resize(320, 800);
        view.show();
        const SidebarModel& model = *view.model();
        // Sections run Pinned, Dead letters, Topics, Consumer groups. A pinned or dead-letter
        // topic is not repeated under Topics, and the internal topic is hidden.
        QCOMPARE(rowsOf(model),
                 (QStringList{"heading:Pinned", "topic:orders", "missing:gone", "heading:Dead letters",
                              "topic:orders.dlq", "heading:Topics", "topic:audit", "topic:billing.events",
                              "topic:billing.retries", "heading:Consumer groups", "group:Billing-Service",
                              "group:billing-replay", "group:audit-sink"}));
        QCOMPARE(view.listHeading(), QString("Topics"));
        // Five counts every non-internal topic, including the pinned orders and the dead-letter
        // orders.dlq.
        QCOMPARE(view.countText(), QString("5"));
        // 1200 + 3 + 2500000 + 5 = 2501208; the hidden internal topic's 50 is left out.
        QCOMPARE(view.retainedText(), QString("2501208 retained"));
        QVERIFY(view.list()->isVisible());

        // The list options' switch shows Kafka's internal topics, after the others.
        SidebarPopover* options = view.togglePopover(Popover::listMenu);
        QVERIFY(options && options->isVisible());
        auto* toggle = options->findChild<PopoverToggle*>();
        QVERIFY(!toggle->isOn());
        // Clicking the switch writes the preference directly.
        QTest::mouseClick(toggle->toggle(), Qt::LeftButton);
        QCOMPARE(UserDefaults::standard().boolean(Prefs::showInternalTopics), std::optional<bool>(true));
        QVERIFY(options->isVisible()); // the switch does not close its popover
        // Changed in the settings while the popover is open, the switch follows.
        Preferences::standard().set(Pref::showInternalTopics, false);
        QVERIFY(!toggle->isOn());
        Preferences::standard().set(Pref::showInternalTopics, true);
        QVERIFY(toggle->isOn());
        // With the switch on, the internal topic sorts straight after the last ordinary topic.
        QCOMPARE(rowOf(model, "topic:__consumer_offsets"), rowOf(model, "topic:billing.retries") + 1);
        QCOMPARE(view.countText(), QString("6"));
        // Toggling an open popover closes it.
        view.togglePopover(Popover::listMenu);
        QVERIFY(!view.popover(Popover::listMenu));

        // The search filters topics and groups alike, the groups by id in any case.
        view.searchField()->editor()->setFocus();
        // keyClicks types the spaces too; the session keeps the search exactly as typed.
        QTest::keyClicks(view.searchField()->editor(), "  BILLING ");
        QCOMPARE(session->search(), QString("  BILLING "));
        // Pinned and Dead letters disappear because neither orders nor orders.dlq matches.
        QCOMPARE(rowsOf(model),
                 (QStringList{"heading:Topics", "topic:billing.events", "topic:billing.retries",
                              "heading:Consumer groups", "group:Billing-Service", "group:billing-replay"}));
        // The search narrows the rows, not the broker: counted out of the scope, the total the scope's.
        QCOMPARE(view.countText(), QString("2 of 6"));
        // The total stays the scope's: 2501208 + 50 = 2501258, not just the two matching topics.
        QCOMPARE(view.retainedText(), QString("2501258 retained"));
        QTest::mouseClick(view.searchField()->clearButton(), Qt::LeftButton);
        QCOMPARE(session->search(), QString());
        // The clear button hides as soon as the search is empty.
        QVERIFY(!view.searchField()->clearButton()->isVisible());

        // Folders: only "billing" is shared by two topics; choosing it keeps every group.
        QVERIFY(view.folderPill()->isVisible());
        QCOMPARE(view.folderPill()->value(), QString("Everything"));
        SidebarPopover* folders = view.togglePopover(Popover::namespacePicker);
        // Everything counts 5 because folder counts skip the internal topic even while it is
        // shown. billing is the only folder with a count of 2.
        QCOMPARE(titles(folders), (QStringList{"Everything ✓ [5]", "billing [2]"}));
        QTest::mouseClick(rowTitled(folders, "billing"), Qt::LeftButton);
        QCOMPARE(session->nameSpace(), std::optional<QString>("billing"));
        // Choosing a row closes the picker.
        QVERIFY(!view.popover(Popover::namespacePicker));
        QCOMPARE(view.folderPill()->value(), QString("billing"));
        // The folder narrows topics to billing's two and leaves all three groups.
        QCOMPARE(rowsOf(model).filter("group:").size(), 3);
        QCOMPARE(rowsOf(model).filter("topic:").size(), 2);

        // The pills keep their ideal size at the narrowest sidebar: the folder pill goes to a line
        // of its own rather than both being cut; with room, they share one line again.
        ScopePill* folder = view.folderPill();
        view.resize(250, 800);
        QTRY_VERIFY(view.scopeWrapped());
        // Polls, because the wrap and resize take effect after the layout updates.
        QTRY_COMPARE(folder->width(), folder->sizeHint().width());
        view.resize(440, 800);
        QTRY_VERIFY(!view.scopeWrapped());
        QTRY_COMPARE(folder->width(), folder->sizeHint().width());
    }

    void rowsSelectPinAndCopy()
    {
        BrokerSession* session = openKafka({"gone"});
        TopicListView view(m_app.get(), session);
        view.resize(320, 800);
        view.show();
        SidebarListView* list = view.list();
        const SidebarModel& model = *view.model();

        // A click on the row body selects the topic.
        QVERIFY(clickPart(list, rowOf(model, "topic:audit"), Part::row));
        QCOMPARE(session->selectedTopic(), std::optional<QString>("audit"));
        QVERIFY(clickPart(list, rowOf(model, "group:billing-replay"), Part::row));
        // Selecting a group clears the selected topic, and the reverse holds below.
        QCOMPARE(session->selectedGroup(), std::optional<QString>("billing-replay"));
        QVERIFY(!session->selectedTopic());

        // Keyboard: the focus moves with the arrows, Return selects.
        list->setFocus();
        list->setCurrentIndex(model.index(rowOf(model, "topic:billing.events")));
        // Down from billing.events reaches billing.retries; Return makes it the selection.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(session->selectedTopic(), std::optional<QString>("billing.retries"));
        QVERIFY(!session->selectedGroup());

        // The pin button pins; the missing pin's button only ever unpins.
        QVERIFY(clickPart(list, rowOf(model, "topic:audit"), Part::pinButton));
        // New pins are appended after existing ones in the session's list.
        QCOMPARE(session->pinned(), (QStringList{"gone", "audit"}));
        // In the section, the listed audit is drawn before the missing gone, though it was pinned
        // later.
        QCOMPARE(rowsOf(model).mid(0, 3), (QStringList{"heading:Pinned", "topic:audit", "missing:gone"}));
        // The missing row offers only an unpin part; unpinning removes the row entirely.
        QVERIFY(clickPart(list, rowOf(model, "missing:gone"), Part::unpinButton));
        QCOMPARE(session->pinned(), QStringList{"audit"});
        QCOMPARE(rowOf(model, "missing:gone"), -1);

        // Context menus: pin or unpin, and copy the name.
        QObject owner;
        QList<QAction*> actions = list->contextActions(rowOf(model, "topic:audit"), &owner);
        // A pinned topic offers Unpin first, then copying its name.
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QString("Unpin"));
        actions[1]->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("audit"));
        actions[0]->trigger();
        QVERIFY(session->pinned().isEmpty());
        // A group row offers only copying its id; a heading offers nothing.
        actions = list->contextActions(rowOf(model, "group:audit-sink"), &owner);
        QCOMPARE(actions.size(), 1);
        actions[0]->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("audit-sink"));
        QVERIFY(list->contextActions(rowOf(model, "heading:Topics"), &owner).isEmpty());
    }

    void theSidebarDrawsOnlyWhatTheSessionPublishesNow()
    {
        BrokerSession* session = openKafka();
        TopicListView view(m_app.get(), session);
        view.resize(320, 700);
        view.show();
        const SidebarModel& model = *view.model();

        // A listing overtaken by a newer one is dropped by the session and stays dropped here.
        auto late = m_clients->kafka->gates.hold("watermarks audit");
        // Started detached so that a second load can run while this one is paused.
        startDetached(session->loadTopics());
        QVERIFY(session->isLoadingTopics());
        m_clients->kafka->listed = QList<Topic>{topic("fresh", {{0, 4}})};
        // Holding a name that no call uses lets every call of the newer load pass.
        m_clients->kafka->gates.hold("unused"); // the newer listing passes every gate
        syncWait(session->loadTopics());
        QCOMPARE(rowsOf(model).filter("topic:"), QStringList{"topic:fresh"});
        // The held load is released and allowed to finish, but its older results must not replace
        // "fresh".
        late->release();
        QCoreApplication::processEvents();
        QCOMPARE(rowsOf(model).filter("topic:"), QStringList{"topic:fresh"});
        QCOMPARE(view.countText(), QString("1"));

        // The selection is the session's: set elsewhere, it is what the list shows.
        session->setSelectedTopic("fresh");
        // The selection is set on the session rather than through the list, yet the model reflects
        // it.
        QVERIFY(model.isSelected(model.entry(rowOf(model, "topic:fresh"))));
        session->setSelectedGroup("audit-sink");
        // Selecting a group clears the topic's selected state in the model.
        QVERIFY(!model.isSelected(model.entry(rowOf(model, "topic:fresh"))));
        QVERIFY(model.isSelected(model.entry(rowOf(model, "group:audit-sink"))));
    }

    // A refresh never says every topic is empty while it counts; a partition whose figures could not
    // be read makes its topic's badge and the total a lower bound, or unknown.
    void countsBeingReadOrUnreadableAreNeverZero()
    {
        BrokerSession* session = openKafka();
        TopicListView view(m_app.get(), session);
        view.resize(320, 700);
        view.show();
        // Returns an empty string when the session has no topic of that name.
        auto badge = [&](const QString& name) {
            for (const Topic& t : session->topics()) {
                if (t.name == name)
                    return Sidebar::badgeText(t);
            }
            return QString();
        };
        // Holds the refresh while it reads orders' watermarks.
        auto counting = m_clients->kafka->gates.hold("watermarks orders");
        // Calls are cleared so the wait below sees only this refresh's request.
        m_clients->kafka->calls.clear();
        startDetached(session->loadTopics());
        QTRY_VERIFY(m_clients->kafka->calls.contains("watermarks orders"));
        // While a refresh counts, the total reads as counting, never as zero.
        QCOMPARE(view.retainedText(), QString("counting…"));
        // A badge keeps its last figure with an ellipsis while its topic is being counted.
        QCOMPARE(badge("billing.events"), QString("2.5M…"));
        counting->release();
        QTRY_VERIFY(!session->isLoadingTopics());
        QCOMPARE(view.retainedText(), QString("2501208 retained"));

        QList<Topic> topics = kafkaTopics();
        // orders' only partition fails, so its badge has no figure at all.
        topics[0].partitions[0].error = QStringLiteral("leader not available");
        // billing.events gains a partition 1, copied from partition 0 and then failed, so it has
        // one counted and one unreadable partition.
        topics[2].partitions.append(topics[2].partitions[0]);
        topics[2].partitions[1].id = 1;
        topics[2].partitions[1].error = QStringLiteral("leader not available");
        m_clients->kafka->listed = topics;
        syncWait(session->loadTopics());
        QCOMPARE(badge("orders"), QString("—"));
        // With part of the topic counted, the badge is a lower bound.
        QCOMPARE(badge("billing.events"), QString("≥2.5M"));
        QCOMPARE(badge("billing.retries"), QString("5"));
        // Only readable figures add up: 3 + 2500000 + 5 = 2500008, marked as a lower bound. orders
        // adds nothing and the internal topic stays hidden.
        QCOMPARE(view.retainedText(), QString("≥2500008 retained"));
        // Nothing counted anywhere: no figure, never a bound of nothing.
        for (Topic& t : topics)
            for (Partition& p : t.partitions)
                p.error = QStringLiteral("leader not available");
        m_clients->kafka->listed = topics;
        syncWait(session->loadTopics());
        // When every partition fails there is no figure, not "≥0".
        QCOMPARE(view.retainedText(), QString("— retained"));
    }

    void rabbitSpeaksOfQueues()
    {
        m_clients->rabbit = std::make_shared<FakeRabbit>(rabbitBroker());
        m_clients->rabbit->listing.queues = {queue("orders", 12), queue("orders.dead-letter", 2), queue("idle", 0)};
        m_clients->rabbit->listing.consumers = {{"orders", 2}};
        m_app->open(rabbitBroker());
        BrokerSession* session = m_app->activeSession();
        QTRY_VERIFY(session->topicsListed());
        TopicListView view(m_app.get(), session);
        view.resize(320, 700);
        view.show();
        // The dead-letter queue gets its own section; the other queues follow in name order.
        QCOMPARE(rowsOf(*view.model()),
                 (QStringList{"heading:Dead letters", "topic:orders.dead-letter", "heading:Queues", "topic:idle",
                              "topic:orders"}));
        QCOMPARE(view.listHeading(), QString("Queues"));
        QCOMPARE(view.searchField()->editor()->placeholderText(), QString("Search queues"));
        // 12 + 2 + 0 = 14 messages across the three queues.
        QCOMPARE(view.retainedText(), QString("14 in the queues"));
        // A search that matches nothing never makes the broker's queues 0.
        session->setSearch("zzz");
        // A search that matches nothing counts 0 of the 3 queues and leaves the total at 14.
        QCOMPARE(view.countText(), QString("0 of 3"));
        QCOMPARE(view.retainedText(), QString("14 in the queues"));
        session->setSearch("");
        QCOMPARE(view.countText(), QString("3"));
        SidebarPopover* menu = view.togglePopover(Popover::brokerMenu);
        // The broker menu ends with the security sentence as its last label.
        QVERIFY(menu->findChildren<QLabel*>().last()->text() == "Charges to read. I'll warn you first.");
        // The toggle keeps its Kafka wording on every broker.
        view.togglePopover(Popover::brokerMenu);
        SidebarPopover* options = view.togglePopover(Popover::listMenu);
        // The internal-topics switch is offered on a RabbitMQ broker too.
        QVERIFY(options->findChild<PopoverToggle*>());

        // A virtual host without queues says so in its own words.
        m_clients->rabbit->listing.queues.clear();
        syncWait(session->loadTopics());
        // An empty listing on a RabbitMQ broker names the virtual host rather than the broker.
        QCOMPARE(view.noticeText(), QString("No queues in this virtual host."));
    }

    void emptyNoticesAndWhatCannotBeSeen()
    {
        m_clients->kafka->listed = QList<Topic>();
        m_app->open(kafkaBroker());
        BrokerSession* session = m_app->activeSession();
        // Waits until the listing has finished and come back empty.
        QTRY_VERIFY(session->topicsListed() && !session->isLoadingTopics());
        TopicListView view(m_app.get(), session);
        view.resize(320, 700);
        view.show();
        QCOMPARE(view.noticeText(), QString("No topics on this broker."));
        // With nothing listed, the list and the folder pill are hidden and the notice speaks
        // instead.
        QVERIFY(!view.list()->isVisible());
        QVERIFY(!view.folderPill()->isVisible());

        // A search of spaces is quoted as typed.
        session->setSearch("  ");
        // The typed spaces are wrapped in the Unicode directional isolates U+2068 and U+2069
        // inside the quotes.
        QCOMPARE(view.noticeText(), QString("Nothing matches \"\u2068  \u2069\"."));
        QCOMPARE(view.searchField()->text(), QString("  "));

        // Facts follow the notice; groups never do.
        session->noteUnobservable("Topics", "no describe rights");
        session->noteUnobservable("Topics", "timed out");
        QVERIFY(view.list()->isVisible());
        // Facts bring the list back under its own heading while the notice stays.
        QCOMPARE(rowsOf(*view.model()), (QStringList{"heading:Can't see", "fact:Topics", "fact:Topics"}));
        QVERIFY(!view.noticeText().isEmpty());
    }

    // What can't be seen is a flow of its own: a queue refused for its delivery limit shows there
    // until a policy lifts the limit and the queue reads, and what shows follows the language.
    void whatCannotBeSeenGoesOnceItIsSeenAndFollowsTheLanguage()
    {
        m_clients->rabbit = std::make_shared<FakeRabbit>(rabbitBroker());
        m_clients->rabbit->listing.queues = {queue("votes", 1)};
        m_clients->rabbit->queued = {message("votes", 0, 0, 1000)};
        RabbitClient::QueueReadCost limited;
        limited.type = QStringLiteral("quorum");
        // A quorum queue whose delivery limit of 20 is the server default is the case that ends up
        // as a fact instead of messages.
        limited.deliveryLimit = 20;
        limited.serverDefaultLimit = true;
        m_clients->rabbit->costs.insert("votes", limited);
        m_app->open(rabbitBroker());
        BrokerSession* session = m_app->activeSession();
        QTRY_VERIFY(session->topicsListed());
        TopicListView view(m_app.get(), session);
        view.resize(320, 700);
        view.show();
        session->setAcceptedRabbitReadCost(true);
        session->setSelectedTopic(QString("votes"));
        syncWait(session->readLatest());
        // The fact is named by its queue, not by a section.
        QCOMPARE(rowsOf(*view.model()).filter("fact:"), QStringList{"fact:votes"});

        {
            // The guard removes the language preference at the end of this block, so the checks
            // after it run in English.
            const auto english = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
            UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
            QVERIFY(rowsOf(*view.model()).contains("heading:Não dá para ver"));
            // The reason is read at the moment it is shown, so it matches the refusal text in the
            // current language.
            QCOMPARE(session->unobservable().first().reason, *limited.refusal());
            QVERIFY(session->unobservable().first().reason.startsWith("Essa fila quorum"));
        }
        // Once the preference is removed, the same stored fact reads in English.
        QVERIFY(session->unobservable().first().reason.startsWith("This quorum queue"));

        // The same queue type without a delivery limit reads, and the next read clears the fact
        // and its heading.
        m_clients->rabbit->costs.insert("votes", RabbitClient::QueueReadCost{QStringLiteral("quorum")});
        syncWait(session->readLatest());
        QCOMPARE(session->messages().size(), 1);
        QVERIFY(rowsOf(*view.model()).filter("fact:").isEmpty());
        QVERIFY(!rowsOf(*view.model()).contains("heading:Can't see"));
    }

    void aSessionNotListedNeverSaysNoTopics()
    {
        // Waiting for its secrets, the session is connecting: the mascot works, no notice.
        m_clients->kafka->topicsError = KafkaError(-185, "listing topics: timed out");
        // Built directly, not through AppState, so the test controls when it connects.
        BrokerSession session(kafkaBroker(), std::nullopt, std::nullopt, std::nullopt, m_clients);
        session.awaitSecrets();
        TopicListView view(m_app.get(), &session);
        view.resize(320, 700);
        view.show();
        // While it is waiting for secrets, the view shows the working mascot and no notice.
        QVERIFY(view.working()->isVisible());
        QVERIFY(view.noticeText().isEmpty());
        QCOMPARE(TabBar::statusColor(session), palette::accent());

        // The listing fails: lost, not connected, and the sidebar says it couldn't list.
        syncWait(session.connectBroker());
        QVERIFY(!view.working()->isVisible());
        QCOMPARE(view.noticeText(), QString("I couldn't list the topics on this broker."));
        // A failed listing leaves the count blank rather than showing 0.
        QVERIFY(view.countText().isEmpty()); // no listing is no count of 0
        QCOMPARE(TabBar::statusColor(session), palette::amber());
        // A search does not turn the failure into a "Nothing matches" notice.
        session.setSearch("x");
        QCOMPARE(view.noticeText(), QString("I couldn't list the topics on this broker."));
        session.setSearch("");

        // Listed at last: an empty broker says so, in green.
        m_clients->kafka->topicsError.reset();
        m_clients->kafka->listed = QList<Topic>();
        syncWait(session.loadTopics());
        QCOMPARE(view.noticeText(), QString("No topics on this broker."));
        QCOMPARE(view.countText(), QString("0"));
        // The status turns from amber to jade once an empty listing succeeds.
        QCOMPARE(TabBar::statusColor(session), palette::jade());
    }

    void loadingShowsTheWorkingMascotOnlyBeforeTheFirstListing()
    {
        m_clients->kafka->listed = kafkaTopics();
        // The topics call is held before opening, so the first listing stays in progress.
        auto gate = m_clients->kafka->gates.hold("topics");
        m_app->open(kafkaBroker());
        BrokerSession* session = m_app->activeSession();
        TopicListView view(m_app.get(), session);
        view.resize(320, 700);
        view.show();
        QTRY_VERIFY(session->isLoadingTopics());
        QVERIFY(view.working()->isVisible());
        QCOMPARE(view.working()->currentCaption(), QString("Tessaron's reading…"));
        // During loading the refresh is both busy and disabled.
        QVERIFY(view.refreshButton()->busy() && !view.refreshButton()->isEnabled());
        gate->release();
        QTRY_VERIFY(!session->isLoadingTopics());
        QVERIFY(!view.working()->isVisible());
        QVERIFY(view.list()->isVisible());
        QVERIFY(view.refreshButton()->isEnabled());

        // A refresh with topics listed keeps the list; only the button is busy.
        auto again = m_clients->kafka->gates.hold("topics");
        QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
        QVERIFY(session->isLoadingTopics());
        // With topics already listed, the list stays and the mascot does not return.
        QVERIFY(view.list()->isVisible() && !view.working()->isVisible());
        QVERIFY(view.refreshButton()->busy());
        again->release();
        QTRY_VERIFY(!session->isLoadingTopics());
        // One call came from opening and one from this refresh.
        QCOMPARE(m_clients->kafka->calls.count("topics"), 2);
        // With a group open it is the menu's Refresh Topics: the open group is read again too.
        session->setSelectedGroup(QString("audit"));
        // Selecting the group describes it once; the wait also covers the group finishing loading.
        QTRY_VERIFY(m_clients->kafka->calls.count("describe audit") == 1 && !session->isLoadingGroup());
        QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
        // The refresh describes the open group a second time.
        QTRY_COMPARE(m_clients->kafka->calls.count("describe audit"), 2);

        // Values below 4 give stage 0 and 4 gives stage 1; 500 still gives 3.
        QCOMPARE(TessaronWorking::stage(3.9, 4), 0);
        QCOMPARE(TessaronWorking::stage(4, 4), 1);
        QCOMPARE(TessaronWorking::stage(500, 4), 3);
    }

    // The refresh is disabled while it works, and Qt passes its focus on to the button beside it with
    // the Tab reason: after a click no ring goes with it, as nobody used the keyboard. Pressed from
    // the keyboard, the ring follows the focus on.
    void aClickedRefreshLeavesNoRingBesideIt()
    {
        m_clients->kafka->listed = kafkaTopics();
        m_app->open(kafkaBroker());
        BrokerSession* session = m_app->activeSession();
        TopicListView view(m_app.get(), session);
        view.resize(320, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTRY_COMPARE(m_clients->kafka->calls.count("topics"), 1);
        QTRY_VERIFY(!session->isLoadingTopics() && view.refreshButton()->isEnabled());
        // Returns nullopt unless focus sits on a sidebar icon button other than refresh; otherwise
        // it returns whether that button shows a focus ring.
        const auto ringBesideRefresh = [&view]() -> std::optional<bool> {
            auto* beside = qobject_cast<SidebarIconButton*>(QApplication::focusWidget());
            if (!beside || beside == view.refreshButton())
                return std::nullopt;
            return FocusRing::shownOn(beside);
        };

        auto gate = m_clients->kafka->gates.hold("topics");
        // The click disables refresh, and Qt moves the focus to the button beside it.
        QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
        QVERIFY(session->isLoadingTopics());
        QVERIFY(!view.refreshButton()->isEnabled());
        QCOMPARE(ringBesideRefresh(), std::optional<bool>(false));
        gate->release();
        QTRY_VERIFY(!session->isLoadingTopics());

        gate = m_clients->kafka->gates.hold("topics");
        // Focus given to refresh, then Space pressed, counts as keyboard use, so the ring follows
        // the focus.
        view.refreshButton()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(view.refreshButton(), Qt::Key_Space);
        QVERIFY(session->isLoadingTopics());
        QCOMPARE(ringBesideRefresh(), std::optional<bool>(true));
        gate->release();
        QTRY_VERIFY(!session->isLoadingTopics());
    }

    void chipsAskNeedsAToolAndATopicFileNeedsAConnection()
    {
        BrokerSession* session = openKafka();
        TopicListView view(m_app.get(), session);
        view.resize(320, 700);
        view.show();
        // The ask chip stays hidden until AI is available and a listed topic is selected.
        QVERIFY(!view.askChip()->isVisible());
        QVERIFY(view.fileChip()->isEnabled());
        // The file chip starts the produce-new action.
        QTest::mouseClick(view.fileChip(), Qt::LeftButton);
        QCOMPARE(m_app->action()->id(), QString("produce-new"));
        m_app->setAction(std::nullopt);

        // Installs a fake tool that prints "answer", which makes AI available.
        faketools::install("claude", "echo answer\n");
        syncWait(m_app->refreshAIAvailability());
        QVERIFY(m_app->aiAvailable());
        QVERIFY(!view.askChip()->isVisible()); // no topic yet
        session->setSelectedTopic("orders");
        QVERIFY(view.askChip()->isVisible());
        QTest::mouseClick(view.askChip(), Qt::LeftButton);
        QCOMPARE(m_app->action()->which(), AppState::Action::ask);
        // A selected topic that is not in the listing hides the ask chip again.
        session->setSelectedTopic("no-longer-listed");
        QVERIFY(!view.askChip()->isVisible());
        m_app->setAction(std::nullopt);

        // Without a connection "File…" is there but does nothing.
        m_clients->makeError = KafkaError(-1, "bootstrap.servers: invalid");
        BrokerSession offline(kafkaBroker("offline"), std::nullopt, std::nullopt, std::nullopt, m_clients);
        syncWait(offline.connectBroker());
        TopicListView unconnected(m_app.get(), &offline);
        unconnected.show();
        // The chip stays visible but disabled, and a click on it sets no action.
        QVERIFY(unconnected.fileChip()->isVisible() && !unconnected.fileChip()->isEnabled());
        QTest::mouseClick(unconnected.fileChip(), Qt::LeftButton);
        QVERIFY(!m_app->action());
        // With no listing the heading still says Topics.
        QCOMPARE(unconnected.listHeading(), QString("Topics"));
    }

    void brokerPopoversAct()
    {
        // "Local" is the one broker on file; a second broker is open without being on file.
        const Broker local = m_app->brokers().first();
        m_clients->kafka->listed = kafkaTopics();
        m_app->open(local);
        // The second session is the "cluster" broker, which is open but not saved on file.
        BrokerSession* other = openKafka();
        TopicListView view(m_app.get(), other);
        view.resize(320, 700);
        view.show();

        SidebarPopover* picker = view.togglePopover(Popover::brokerPicker);
        // "[open]" marks a broker that is open but not shown in this view; this view's own broker
        // is marked with ✓.
        QCOMPARE(titles(picker), (QStringList{"Local [open]", "Open another broker"}));
        // One broker on file gets the single-broker remark.
        QVERIFY(picker->findChildren<QLabel*>().last()->text() == "Just the one. He's not complaining.");
        // Choosing an open broker selects its session and closes the picker.
        QTest::mouseClick(rowTitled(picker, "Local"), Qt::LeftButton);
        QCOMPARE(m_app->selected(), std::optional<QUuid>(local.id));
        QVERIFY(!view.popover(Popover::brokerPicker));

        TopicListView own(m_app.get(), m_app->sessions().first());
        own.show();
        QCOMPARE(titles(own.togglePopover(Popover::brokerPicker)), (QStringList{"Local ✓", "Open another broker"}));
        QTest::mouseClick(rowTitled(own.popover(Popover::brokerPicker), "Open another broker"), Qt::LeftButton);
        // "Open another broker" shows the broker picker.
        QVERIFY(m_app->showingPicker());

        SidebarPopover* menu = view.togglePopover(Popover::brokerMenu);
        QTest::mouseClick(rowTitled(menu, "Edit this broker"), Qt::LeftButton);
        QCOMPARE(m_app->editing()->id, other->id());
        // A change saved since the tab opened is what the form starts from, not the tab's values.
        Broker moved = local;
        moved.bootstrap = QStringLiteral("127.0.0.1:29092");
        // An empty optional from save means no error message.
        QCOMPARE(syncWait(m_app->save(moved, std::nullopt)), std::optional<QString>());
        QTest::mouseClick(rowTitled(own.togglePopover(Popover::brokerMenu), "Edit this broker"), Qt::LeftButton);
        // The form starts from the saved address, not from the values the tab opened with.
        QCOMPARE(m_app->editing()->bootstrap, moved.bootstrap);
        m_app->setEditing(std::nullopt);
        menu = view.togglePopover(Popover::brokerMenu);
        const QUuid closing = other->id();
        // Closing removes only this view's session; the Local one remains.
        QTest::mouseClick(rowTitled(menu, "Close this broker"), Qt::LeftButton);
        QCOMPARE(m_app->sessions().size(), 1);
        QVERIFY(m_app->sessions().first()->id() != closing);

        SidebarPopover* help = own.togglePopover(Popover::scopeHelp);
        QVERIFY(help->isVisible());
        // Scope help has text but no rows, and keeps the fixed width.
        QVERIFY(help->findChildren<PopoverRow*>().isEmpty());
        QCOMPARE(help->width(), SidebarPopover::fixedWidth);
        // Toggling from its control again closes it and returns null.
        QVERIFY(!own.togglePopover(Popover::scopeHelp)); // its control again closes it
        QVERIFY(!own.popover(Popover::scopeHelp));

        // Keyboard: Escape closes a popover, Return acts on a row.
        SidebarPopover* folders = own.togglePopover(Popover::namespacePicker);
        // Escape sent to the popover closes it.
        QTest::keyClick(folders, Qt::Key_Escape);
        QVERIFY(!own.popover(Popover::namespacePicker));
        folders = own.togglePopover(Popover::namespacePicker);
        PopoverRow* billing = rowTitled(folders, "billing");
        billing->setFocus();
        // Return on a focused row acts like a click: it sets the folder and closes the picker.
        QTest::keyClick(billing, Qt::Key_Return);
        QCOMPARE(m_app->sessions().first()->nameSpace(), std::optional<QString>("billing"));
        QVERIFY(!own.popover(Popover::namespacePicker));
    }
};

// Creates the application and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(TestSidebar)
#include "tst_Sidebar.moc"
