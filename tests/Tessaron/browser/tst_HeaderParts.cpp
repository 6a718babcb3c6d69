/*
 * Drives the browser's topic-header widgets against fake Kafka and RabbitMQ brokers and checks
 * both what they show and which broker calls they make. Each test builds a Stage from the fixtures
 * and seeds the fake's topics, commits, bindings, errors and gates. It then creates a
 * GroupLagStrip, BindingStrip, PositionPicker, MessageSearchField, TopicHeader or MessageListView
 * over the stage's session. Broker traffic is observed through the fake's recorded calls, filtered
 * by prefix. A gate holds a named call open so a test can change state while that answer is still
 * pending. Session changes such as selecting a topic, reading, refreshing or losing the connection
 * are made directly, and the widgets are asserted to follow them.
 */
#include "BrowserFixtures.h"

#include "Tessaron/browser/BindingStrip.h"
#include "Tessaron/browser/GroupLagStrip.h"
#include "Tessaron/browser/MessageListView.h"
#include "Tessaron/browser/MessageSearchField.h"
#include "Tessaron/browser/PositionPicker.h"
#include "Tessaron/browser/TopicHeader.h"
#include "Tessaron/kit/TopicQuip.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinUI/KitButton.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tessaron;
using namespace tessaron::browserfixtures;

namespace {

// Builds a Kafka stage with orders (two partitions) and payments (one), plus three groups. billing
// commits on every partition of both topics, audit only on orders, and ghost on none. The lags the
// tests assert follow from these values: billing on orders is (10 − 4) + (10 − 4) = 12, audit is
// 10 − 10 on each partition = 0, and ghost has no commit to measure.
Stage groupsStage()
{
    Stage stage = kafkaStage({fakes::topic("orders", {{0, 10}, {0, 10}}), fakes::topic("payments", {{0, 4}})},
                             {{"billing", "Stable", false}, {"audit", "Empty", false}, {"ghost", "Dead", false}});
    stage.kafka().commits["billing"] = {{{"orders", 0}, 4}, {{"orders", 1}, 4}, {{"payments", 0}, 4}};
    stage.kafka().commits["audit"] = {{{"orders", 0}, 10}, {{"orders", 1}, 10}};
    return stage;
}

// Flattens a menu into comparable strings: a separator becomes "-" and a checked action gets " ✓"
// appended. One list comparison then checks both the order of the choices and which one is
// current.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isChecked() ? " ✓" : ""));
    return texts;
}

} // namespace

// Each private slot is a separate test case and builds its own Stage, so fake broker state never
// carries from one case to the next.
class TestHeaderParts : public QObject {
    Q_OBJECT
private slots:
    void lagsAreMeasuredOneGroupAtATime()
    {
        Stage stage = groupsStage();
        stage.session->setSelectedTopic(QString("orders"));
        GroupLagStrip strip(stage.session.get());
        strip.setTopic("orders");
        // Chips follow the order of the group listing and include the dead group.
        QCOMPARE(strip.chipIDs(), (QStringList{"billing", "audit", "ghost"}));
        // Measuring is asynchronous; QTRY_VERIFY spins the event loop until the run ends.
        QTRY_VERIFY(!strip.isMeasuring());
        QCOMPARE(strip.lags().value("billing"), std::optional<int64_t>(12));
        QCOMPARE(strip.lags().value("audit"), std::optional<int64_t>(0));
        // ghost gets an entry without a value rather than no entry: it was asked about, but it has
        // no commit on orders.
        QVERIFY(strip.lags().contains("ghost"));
        QCOMPARE(strip.lags().value("ghost"), std::optional<int64_t>());
        // One offsets call per group: three groups, three calls, none repeated.
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), 3);

        // A chip opens its group, which clears the topic.
        QTest::mouseClick(strip.chip("audit"), Qt::LeftButton);
        // The click selects the group, and selecting a group leaves no topic selected.
        QCOMPARE(stage.session->selectedGroup(), std::optional<QString>("audit"));
        QCOMPARE(stage.session->selectedTopic(), std::optional<QString>());
    }

    // The figures follow the page: every fresh read of it and every listing measures again; a
    // further page does not, and neither does a new topic's own first read.
    void everyFreshReadAndListingMeasuresAfresh()
    {
        Stage stage = groupsStage();
        stage.open("orders");
        GroupLagStrip strip(stage.session.get());
        strip.setTopic("orders");
        QTRY_VERIFY(!strip.isMeasuring());
        QCOMPARE(strip.lags().value("billing"), std::optional<int64_t>(12));

        // Lowering billing's commit on partition 0 to 2 makes its lag (10 − 2) + (10 − 4) = 14,
        // which only shows if the fresh read measures again.
        stage.kafka().commits["billing"][{"orders", 0}] = 2;
        strip.setTopic("orders");
        // The last argument false marks a fresh read; the true at the later read asks for a
        // further page.
        syncWait(stage.session->read(BrokerSession::Position::atTail(), 100, false));
        QTRY_VERIFY(!strip.isMeasuring());
        QCOMPARE(strip.lags().value("billing"), std::optional<int64_t>(14));

        // Baseline count, so later checks see only the calls made after this point.
        const qsizetype asked = stage.kafka().calls.filter("offsets ").size();
        syncWait(stage.session->read(BrokerSession::Position::atTail(), 100, true));
        // The further page adds no offsets call.
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), asked);

        stage.kafka().commits["billing"][{"orders", 1}] = 2;
        // A listing measures all three groups again: billing becomes (10 − 2) + (10 − 2) = 16,
        // with exactly three more calls.
        syncWait(stage.session->refreshTopics());
        QTRY_VERIFY(!strip.isMeasuring());
        QCOMPARE(strip.lags().value("billing"), std::optional<int64_t>(16));
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), asked + 3);

        // Another topic and its first read: measured once.
        auto gate = stage.kafka().gates.hold("offsets billing");
        stage.session->setSelectedTopic(QString("payments"));
        strip.setTopic("payments");
        syncWait(stage.session->read(BrokerSession::Position::atTail(), 100, false));
        gate->release();
        QTRY_VERIFY(!strip.isMeasuring());
        // Exactly three more calls: one run for payments, not one for the switch and another for
        // the read.
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), asked + 6);
    }

    void aTopicSwitchMidRunShowsNothingOfTheOldTopic()
    {
        Stage stage = groupsStage();
        stage.session->setSelectedTopic(QString("orders"));
        GroupLagStrip strip(stage.session.get());
        // The first answer of the run for orders arrives only after the switch to payments.
        auto gate = stage.kafka().gates.hold("offsets billing");
        strip.setTopic("orders");
        // setTopic starts the run synchronously, and the run stays open because billing's answer
        // is held.
        QVERIFY(strip.isMeasuring());
        // Groups are asked one at a time, so only billing has been asked so far.
        QTRY_COMPARE(stage.kafka().calls.filter("offsets ").size(), 1);
        stage.session->setSelectedTopic(QString("payments"));
        strip.setTopic("payments");
        // Switching clears the figures at once, so nothing measured on orders can remain on
        // screen.
        QVERIFY(strip.lags().isEmpty());
        // Still one question in flight: the new run waits for it.
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), 1);
        gate->release();
        QTRY_VERIFY(!strip.isMeasuring());
        // Every lag shown was measured on payments: billing is 0 there, the others never read it.
        QCOMPARE(strip.lags().value("billing"), std::optional<int64_t>(0));
        QCOMPARE(strip.lags().value("audit"), std::optional<int64_t>());
        // All three groups still get an entry; audit and ghost have no value.
        QCOMPARE(strip.lags().size(), 3);
    }

    void groupsListedAfterTheRunBeganAreMeasuredToo()
    {
        Stage stage = groupsStage();
        // An empty listing leaves the session with no groups, so the strip starts with no chips
        // and nothing to ask.
        stage.kafka().listedGroups = QList<ConsumerGroup>();
        syncWait(stage.session->refreshTopics());
        QVERIFY(stage.session->groups().isEmpty());
        stage.session->setSelectedTopic(QString("orders"));
        GroupLagStrip strip(stage.session.get());
        strip.setTopic("orders");
        QVERIFY(strip.chipIDs().isEmpty());

        stage.kafka().listedGroups = QList<ConsumerGroup>{{"billing", "Stable", false}};
        syncWait(stage.session->refreshTopics());
        // The listing that adds billing also adds its chip to the strip already showing orders,
        // and that chip gets measured.
        QCOMPARE(strip.chipIDs(), QStringList{"billing"});
        QTRY_VERIFY(!strip.isMeasuring());
        QCOMPARE(strip.lags().value("billing"), std::optional<int64_t>(12));
    }

    // A refresh keeps the chips (and the focus one holds) and their figures until the new ones
    // come; one asked for during a run measures again once the run ends, each group once.
    void aRefreshUpdatesTheChipsInPlace()
    {
        Stage stage = groupsStage();
        stage.open("orders");
        QWidget window;
        // Parented to the window, which owns and deletes it; the window is shown so a chip can
        // hold keyboard focus.
        auto* strip = new GroupLagStrip(stage.session.get(), &window);
        strip->setTopic("orders");
        window.show();
        QTRY_VERIFY(!strip->isMeasuring());
        // Kept as a raw pointer so the test can check later that the same widget survives the
        // refresh.
        QWidget* audit = strip->chip("audit");
        audit->setFocus();
        QVERIFY(audit->hasFocus());

        const qsizetype asked = stage.kafka().calls.filter("offsets ").size();
        stage.kafka().commits["billing"][{"orders", 0}] = 2;
        auto gate = stage.kafka().gates.hold("offsets billing");
        // The refreshed listing names the same three groups, with audit now Stable. The existing
        // chips are expected to be updated rather than rebuilt.
        stage.kafka().listedGroups =
            QList<ConsumerGroup>{{"billing", "Stable", false}, {"audit", "Stable", false}, {"ghost", "Dead", false}};
        syncWait(stage.session->refreshTopics());
        // Only billing has been asked: its held answer stops the one-at-a-time run from reaching
        // audit and ghost.
        QTRY_COMPARE(stage.kafka().calls.filter("offsets ").size(), asked + 1);
        // Same widget and the same focus: the chip was updated in place.
        QCOMPARE(strip->chip("audit"), audit);
        QVERIFY(audit->hasFocus());
        // The old figure stays until billing's new answer arrives.
        QCOMPARE(strip->lags().value("billing"), std::optional<int64_t>(12));
        // Another refresh while billing's answer is awaited: asked again when it comes.
        stage.kafka().commits["billing"][{"orders", 1}] = 2;
        syncWait(stage.session->refreshTopics());
        gate->release();
        QTRY_VERIFY(!strip->isMeasuring());
        QCOMPARE(strip->lags().value("billing"), std::optional<int64_t>(16));
        // billing is asked three times in all: by the first run, by the refresh whose answer was
        // held, and again because a second refresh came while that answer was pending. audit and
        // ghost are asked once after both refreshes, which gives four new calls.
        QCOMPARE(stage.kafka().calls.filter("offsets billing").size(), 3);
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), asked + 4);
        QVERIFY(audit->hasFocus());
    }

    // Nothing is asked beside a read: a read the broker stopped answering says what asking would.
    void aReadLostToAStoppedBrokerIsAskedNothingMore()
    {
        Stage stage = groupsStage();
        // Holds the first page of orders, so the read stays in flight while the strip exists.
        auto gate = stage.kafka().gates.hold("page orders 0");
        stage.session->setSelectedTopic(QString("orders"));
        GroupLagStrip strip(stage.session.get());
        strip.setTopic("orders");
        QTRY_VERIFY(stage.session->isLoadingMessages());
        // A short pause gives any offsets request time to start; none is expected beside the
        // pending read.
        QTest::qWait(20);
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), 0);
        // The held page then fails as if the broker had stopped answering.
        stage.kafka().pageErrors.insert(0, KafkaError(-185, "the broker did not answer"));
        gate->release();
        QTRY_VERIFY(!stage.session->isLoadingMessages());
        QTRY_VERIFY(!strip.isMeasuring());
        // Even after the read fails, the strip has made no offsets call.
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), 0);

        // Once it lists again, every group is measured.
        stage.kafka().pageErrors.clear();
        // Clears both the page error and the lost connection before listing again. All three
        // groups are then measured from scratch, three calls in total, since none were made
        // before.
        stage.session->setLostConnection(std::nullopt);
        syncWait(stage.session->refreshTopics());
        QTRY_VERIFY(!strip.isMeasuring());
        QCOMPARE(strip.lags().value("billing"), std::optional<int64_t>(12));
        QCOMPARE(stage.kafka().calls.filter("offsets ").size(), 3);
    }

    // A chip stands on a topic its group reads; what it reads unseen is said once among the facts,
    // not on every topic. A strip made afresh (a language switch) under a lost connection shows what
    // was measured last.
    void chipsStandOnlyOnTopicsTheirGroupsRead()
    {
        Stage stage = groupsStage();
        stage.open("orders");
        auto strip = std::make_unique<GroupLagStrip>(stage.session.get());
        // Sets the topic and waits up to five seconds for measuring to end, then returns the ids
        // of visible chips only. On a timeout it returns a marker string, so the comparison fails
        // with a readable value.
        const auto shown = [&](const char* topic) {
            strip->setTopic(topic);
            if (!QTest::qWaitFor([&] { return !strip->isMeasuring(); }, 5000))
                return QStringList{"still measuring"};
            QStringList ids;
            for (const QString& id : strip->chipIDs())
                ids << (strip->chip(id)->isHidden() ? QString() : id);
            ids.removeAll(QString());
            return ids;
        };
        // ghost has no commit on orders, so its chip is hidden.
        QCOMPARE(shown("orders"), (QStringList{"billing", "audit"}));
        stage.kafka().offsetsError = KafkaError(KafkaError::partlyUnanswered, "its coordinator refused the connection");
        stage.session->setSelectedTopic(QString("payments"));
        // With the offsets answer failing, no chip can stand on payments.
        QCOMPARE(shown("payments"), QStringList());
        const auto unseen = [&] {
            return std::count_if(stage.session->unobservable().cbegin(), stage.session->unobservable().cend(),
                                 [](const Unobservable& fact) { return fact.reason.contains("reads can't be seen"); });
        };
        // The failure is reported among the session's unobservable facts: three groups give three
        // facts, instead of one fact per topic shown.
        QCOMPARE(unseen(), 3);

        stage.kafka().offsetsError.reset();
        stage.session->setSelectedTopic(QString("orders"));
        stage.session->setLostConnection(LocalText("the broker stopped answering"));
        // Rebuilding the strip while the connection is marked lost brings back the last measured
        // figures, billing's 12 on orders.
        strip = std::make_unique<GroupLagStrip>(stage.session.get());
        QCOMPARE(shown("orders"), (QStringList{"billing", "audit"}));
        QCOMPARE(strip->lags().value("billing"), std::optional<int64_t>(12));
    }

    void bindingsTellFailureFromNothingBoundAndClearOnSelection()
    {
        Stage stage = rabbitStage({queue("jobs", 1), queue("orphans", 0)}, {});
        // One binding from the default exchange (empty name) to jobs.
        stage.rabbit().queueBindings = QList<QueueBinding>{QueueBinding{"", "jobs"}};
        BindingStrip strip(stage.session.get());
        // No queue is selected yet, so the strip shows nothing.
        QCOMPARE(strip.shows(), BindingStrip::Shows::nothing);

        stage.open("jobs");
        QCOMPARE(strip.shows(), BindingStrip::Shows::chips);
        QCOMPARE(strip.chipTexts(), QStringList{"(default exchange) → jobs"});
        // The remark is shown with the single default-exchange binding, and it is hidden once a
        // second binding exists.
        QVERIFY(strip.showsFanOutRemark());

        // Another queue: the old chips go at once, before its bindings arrive.
        auto gate = stage.rabbit().gates.hold("bindings orphans");
        stage.session->setSelectedTopic(QString("orphans"));
        // Selecting orphans clears the old chips before its bindings are fetched.
        QCOMPARE(strip.shows(), BindingStrip::Shows::nothing);
        // While the bindings answer is held, the fake's list is emptied and then released. orphans
        // is therefore reported unbound, not failed.
        auto reading = stage.session->read(BrokerSession::Position::atTail(), 10, false);
        stage.rabbit().queueBindings.clear();
        gate->release();
        syncWait(std::move(reading));
        QCOMPARE(strip.shows(), BindingStrip::Shows::unbound);

        // An error from the bindings call must show as failed, distinct from a queue with no
        // bindings.
        stage.rabbit().bindingsError = KafkaError(500, "internal error");
        stage.open("jobs");
        QCOMPARE(strip.shows(), BindingStrip::Shows::failed);

        stage.rabbit().bindingsError.reset();
        stage.rabbit().queueBindings = {QueueBinding{"", "jobs"}, QueueBinding{"amq.topic", ""}};
        stage.open("jobs");
        // A binding with an empty routing key shows as the bare exchange name.
        QCOMPARE(strip.chipTexts(), (QStringList{"(default exchange) → jobs", "amq.topic"}));
        QVERIFY(!strip.showsFanOutRemark());

        // Reading another queue with bindings shows its own.
        stage.open("orphans");
        // The fake still lists these bindings, so orphans now shows chips as well.
        QCOMPARE(strip.shows(), BindingStrip::Shows::chips);
        // The list view's header has its own binding strip, which follows the selection in the
        // same way.
        MessageListView view(stage.app.get(), stage.session.get());
        stage.open("jobs");
        QCOMPARE(view.header()->bindingStrip()->shows(), BindingStrip::Shows::chips);
    }

    void everyPickerChoiceReadsAtOnce()
    {
        Stage stage = kafkaStage({fakes::topic("orders", {{0, 5}})});
        stage.kafka().held["orders"][0] = {keyed("orders", 0, 0, "k", "{}", 3), keyed("orders", 0, 1, "k", "{}", 2)};
        stage.open("orders");
        PositionPicker picker(stage.session.get());
        QCOMPARE(picker.caption(), QString("The latest"));
        picker.openMenu();
        // The latest is the checked choice before anything is picked.
        QCOMPARE(menuTexts(picker.menu()), (QStringList{"The latest ✓", "The beginning", "-", "At a moment in time…"}));
        picker.menu()->close();

        // Clearing the recorded calls makes the first page call the one caused by the menu choice.
        stage.kafka().calls.clear();
        // Triggering the action alone, with no further confirmation, starts the read.
        picker.menu()->actions().at(1)->trigger();
        QTRY_COMPARE(stage.session->position(), BrokerSession::Position::atBeginning());
        QCOMPARE(stage.kafka().calls.filter("page ").first(), QString("page orders 0 beginning limit 100"));
        QCOMPARE(picker.caption(), QString("The beginning"));
        picker.openMenu();
        QCOMPARE(menuTexts(picker.menu()), (QStringList{"The latest", "The beginning ✓", "-", "At a moment in time…"}));
        picker.menu()->close();

        picker.menu()->actions().at(0)->trigger();
        // Choosing The latest again goes back to the tail.
        QTRY_COMPARE(stage.session->position(), BrokerSession::Position::atTail());
    }

    void thePopoverKeepsItsMomentAndGoesThere()
    {
        Stage stage = kafkaStage({fakes::topic("orders", {{0, 5}})});
        stage.kafka().timeOffsets = {{0, 3}};
        stage.kafka().held["orders"][0] = {keyed("orders", 0, 3, "k", "{}", 3), keyed("orders", 0, 4, "k", "{}", 2)};
        stage.open("orders");
        QWidget window;
        auto* picker = new PositionPicker(stage.session.get(), &window);
        window.show();
        // The popover's visibility checks need an exposed top-level window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        picker->openPopover();
        QVERIFY(picker->popover()->isVisible());
        const QDateTime moment(QDate(2026, 11, 30), QTime(14, 5));
        picker->popover()->picker()->setDateTime(moment);
        // Clicking outside closes it without reading; the moment stays for the next opening.
        picker->popover()->hide();
        QCOMPARE(stage.session->position(), BrokerSession::Position::atTail());
        picker->openPopover();
        // Reopening shows the moment set before the popover was hidden.
        QCOMPARE(picker->popover()->picker()->dateTime(), moment);

        // The nested calendar opens and closes without taking the popover with it.
        QDateTimeEdit* edit = picker->popover()->picker();
        QCalendarWidget* calendar = edit->calendarWidget();
        auto openCalendar = [&] {
            // Clicks near the edit's right edge to open its calendar drop-down, then waits until
            // the calendar is visible.
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
            QTRY_VERIFY(calendar->isVisible());
        };
        openCalendar();
        // A click elsewhere in the popover closes only the calendar.
        QTest::mouseClick(picker->popover(), Qt::LeftButton, {}, QPoint(8, picker->popover()->height() / 2));
        QTRY_VERIFY(!calendar->isVisible());
        QVERIFY(picker->popover()->isVisible());
        // Picking a day closes the calendar, keeps the popover and changes the moment.
        openCalendar();
        calendar->setSelectedDate(QDate(2026, 11, 28));
        // Setting the date does not emit clicked, so the signal is emitted by hand to stand for a
        // click on a day.
        emit calendar->clicked(QDate(2026, 11, 28));
        QTRY_VERIFY(!calendar->isVisible());
        QVERIFY(picker->popover()->isVisible());
        const QDateTime picked(QDate(2026, 11, 28), QTime(14, 5));
        // Only the day changes; the time of day set earlier is kept.
        QCOMPARE(edit->dateTime(), picked);

        stage.kafka().calls.clear();
        QTest::mouseClick(picker->popover()->goButton(), Qt::LeftButton);
        // Go closes the popover, and the read then starts from the picked moment by asking the
        // broker for that time's offset.
        QVERIFY(!picker->popover()->isVisible());
        QTRY_COMPARE(stage.session->position(), BrokerSession::Position::atTime(picked));
        QVERIFY(stage.kafka().calls.contains("time orders"));
        QVERIFY(picker->caption().startsWith("From "));
    }

    // The picker shows minutes only: a moment is read from the start of the minute it shows, be it
    // now's (which has seconds) or one whose seconds came along with the edit's value.
    void aMomentIsReadFromTheMinuteShown()
    {
        // A fixed now with seconds and milliseconds, so truncation to the minute can be seen.
        const QDateTime now = QDateTime(QDate(2026, 12, 11), QTime(7, 23, 20, 450)).toUTC();
        RelativeTime::setClock([now] { return now; });
        // Restores the system clock however the test returns, including an early return from a
        // failed check.
        const auto systemClock = qScopeGuard([] { RelativeTime::setClock({}); });
        Stage stage = kafkaStage({fakes::topic("orders", {{0, 5}})});
        stage.kafka().timeOffsets = {{0, 3}};
        stage.open("orders");
        PositionPicker picker(stage.session.get());
        const QDateTime minute(QDate(2026, 12, 11), QTime(7, 23));
        // chosen drops the 20.450 seconds of now and keeps only the minute.
        QCOMPARE(picker.chosen(), minute);
        picker.openPopover();
        QCOMPARE(picker.popover()->picker()->dateTime(), minute);
        picker.goThere();
        QTRY_COMPARE(stage.session->position(), BrokerSession::Position::atTime(minute));

        picker.openPopover();
        // A value one millisecond short of the next minute still reads from the minute shown, with
        // no rounding up.
        picker.popover()->picker()->setDateTime(QDateTime(QDate(2026, 12, 10), QTime(18, 2, 59, 999)));
        picker.goThere();
        const QDateTime shown(QDate(2026, 12, 10), QTime(18, 2));
        QTRY_COMPARE(stage.session->position(), BrokerSession::Position::atTime(shown));
        QCOMPARE(picker.chosen(), shown);
    }

    void thePopoverWritesTheMomentInTheInterfacesLanguage()
    {
        Stage stage = kafkaStage({fakes::topic("orders", {{0, 5}})});
        const QDateTime moment(QDate(2026, 2, 9), QTime(16, 5));
        QStringList shown;
        for (const char* language : {"en", "pt"}) {
            // The preference is written before each picker is built, so every picker starts in
            // that language.
            UserDefaults::standard().setString(Prefs::language, QString::fromLatin1(language));
            PositionPicker picker(stage.session.get());
            picker.popover()->picker()->setDateTime(moment);
            // Newer locale data spaces AM/PM with a no-break space: it reads as the space before it.
            shown << picker.popover()->picker()->text().replace(QChar(0x00A0), QLatin1Char(' '));
        }
        // Removed before the comparison, so a failed check does not leave the language stored for
        // later tests.
        UserDefaults::standard().remove(Prefs::language);
        // Both languages put two spaces between date and time, and pt uses a 24-hour clock.
        QCOMPARE(shown, (QStringList{"Feb 9, 2026  4:05 PM", "9 de fev. de 2026  16:05"}));
    }

    void theSearchFieldWritesTheTermAndClearsIt()
    {
        Stage stage = kafkaStage({fakes::topic("orders", {{0, 3}})});
        stage.kafka().held["orders"][0] = {keyed("orders", 0, 0, "alice", R"({"a":1})", 3),
                                           keyed("orders", 0, 1, "bob", R"({"a":2})", 2),
                                           keyed("orders", 0, 2, "carol", R"({"a":3})", 1)};
        stage.open("orders");
        TopicHeader header(stage.app.get(), stage.session.get());
        header.setTopic(*stage.session->currentTopic());
        MessageSearchField* field = header.searchField();
        // Typing upper-case BOB matches only the message keyed bob, so matching ignores case.
        QTest::keyClicks(field->edit(), "BOB");
        QCOMPARE(stage.session->messageSearch(), QString("BOB"));
        // The counts are passed in, 1 match out of 3 messages read, which is what the label then
        // shows.
        header.setSearchCounts(stage.session->searchResults().size(), stage.session->messages().size());
        QCOMPARE(field->count()->text(), QString("1 of 3 read"));
        // The clear button appears only while there is a term.
        QVERIFY(!field->clearButton()->isHidden());
        QTest::mouseClick(field->clearButton(), Qt::LeftButton);
        QCOMPARE(stage.session->messageSearch(), QString());
        QCOMPARE(field->edit()->text(), QString());
    }

    // The page's own re-read counts again: its header says what the topic holds now, not what the
    // listing found; a partition that could not be read leaves a lower bound, never an exact count.
    void theRereadCountsAgainAndAnUnreadablePartitionIsALowerBound()
    {
        // Two partitions: the first reports 265 retained messages, the second none.
        Stage stage = kafkaStage({fakes::topic("orders", {{0, 265}, {0, 0}})});
        stage.open("orders");
        MessageListView view(stage.app.get(), stage.session.get());
        // QLocale formatting keeps the expected group separator in line with the locale the test
        // runs under.
        QCOMPARE(view.header()->tileTexts().at(1), QLocale().toString(265) + " retained");
        Topic grown = fakes::topic("orders", {{0, 326}, {0, 0}});
        // The second partition now reports an error, so its count cannot be known.
        grown.partitions[1].error = QStringLiteral("leader not available");
        stage.kafka().listed = QList<Topic>{grown};
        QTest::mouseClick(view.header()->rereadButton(), Qt::LeftButton);
        // The reread lists the topic again and shows the new total, prefixed with ≥ because one
        // partition went unread.
        QTRY_COMPARE(view.header()->tileTexts().at(1), "≥" + QLocale().toString(326) + " retained");
    }

    // A partition no broker leads is offline, never merely under-replicated; its lone partition
    // unread leaves no count at all, and no "others" to count.
    void anOfflinePartitionIsCalledOffline()
    {
        Topic offline = fakes::topic("orders", {{0, 0}});
        // No leader, though one of three replicas is in sync; that alone would read as
        // under-replicated.
        offline.partitions[0].leader = -1;
        offline.partitions[0].replicaCount = 3;
        offline.partitions[0].inSyncCount = 1;
        offline.partitions[0].error = QStringLiteral("no broker leads it now");
        Topic lagging = fakes::topic("audit", {{0, 4}});
        lagging.partitions[0].replicaCount = 3;
        lagging.partitions[0].inSyncCount = 2;
        Stage stage = kafkaStage({offline, lagging});
        stage.session->setSelectedTopic(QString("orders"));
        TopicHeader header(stage.app.get(), stage.session.get());
        header.setTopic(*stage.session->currentTopic());
        // The missing leader makes it offline, and with its only partition unread the retained
        // tile shows a dash. U+FE0E requests the text form of the warning sign.
        QCOMPARE(header.tileTexts(), (QStringList{"1 partition", "— retained", "\u26A0\uFE0E offline"}));
        // The quip says nothing about the rest of the partitions, since there are none.
        QVERIFY(!topicQuip(BrokerKind::kafka, offline).contains("rest"));
        stage.session->setSelectedTopic(QString("audit"));
        header.setTopic(*stage.session->currentTopic());
        // Two of three replicas in sync with a leader reads as under-replicated.
        QCOMPARE(header.tileTexts().last(), QString("\u26A0\uFE0E under-replicated"));
    }

    void headerTilesAndReadRowFollowTheBroker()
    {
        Stage kafka = kafkaStage({fakes::topic("orders.dlq", {{0, 1}})});
        kafka.session->setSelectedTopic(QString("orders.dlq"));
        TopicHeader header(kafka.app.get(), kafka.session.get());
        header.setTopic(*kafka.session->currentTopic());
        // A Kafka topic shows a partition tile and a retained tile, in singular wording for one.
        QCOMPARE(header.tileTexts(), (QStringList{"1 partition", "1 retained message"}));
        QVERIFY(!header.positionPicker()->isHidden());
        // Kafka has no bindings, so the binding strip is hidden while the position picker is
        // shown.
        QVERIFY(header.bindingStrip()->isHidden());
        QTest::mouseClick(header.pinButton(), Qt::LeftButton);
        QCOMPARE(kafka.session->pinned(), QStringList{"orders.dlq"});
        // After pinning, the same button offers the reverse action.
        QCOMPARE(header.pinButton()->toolTip(), QString("Unpin"));

        // The reread reads the newest messages even after "The beginning".
        syncWait(kafka.session->read(BrokerSession::Position::atBeginning(), 10, false));
        QTest::mouseClick(header.rereadButton(), Qt::LeftButton);
        // Even after the read from The beginning, the reread goes back to the tail.
        QTRY_COMPARE(kafka.session->position(), BrokerSession::Position::atTail());

        Stage rabbit = rabbitStage({queue("jobs", 1234)}, {{"jobs", 0}});
        rabbit.session->setSelectedTopic(QString("jobs"));
        TopicHeader queueHeader(rabbit.app.get(), rabbit.session.get());
        queueHeader.setTopic(*rabbit.session->currentTopic());
        // A queue shows a message count and a consumer count; no partitions and no picker.
        QCOMPARE(queueHeader.tileTexts(), (QStringList{QLocale().toString(1234) + " messages", "0 consumers"}));
        QVERIFY(queueHeader.positionPicker()->isHidden());
        QVERIFY(!queueHeader.bindingStrip()->isHidden());

        // Of 8 waiting, 2 are with the consumers: a read lists 6, and the header says why beside the count.
        Topic held = queue("mail", 8);
        held.unacknowledged = 2;
        Stage busy = rabbitStage({held}, {{"mail", 2}});
        busy.session->setSelectedTopic(QString("mail"));
        TopicHeader busyHeader(busy.app.get(), busy.session.get());
        busyHeader.setTopic(*busy.session->currentTopic());
        const QStringList tiles = busyHeader.tileTexts();
        QCOMPARE(tiles.size(), 3);
        // The failure message prints every tile so a mismatch is easy to read.
        QVERIFY2(tiles.at(1).startsWith("2 held by consumers"), qPrintable(tiles.join(" | ")));
    }

    // A count the node gave is said as what the queue holds only while the node answers for it.
    void aQueueCountTheNodeDidNotConfirmIsNeverEmpty()
    {
        Stage stage = rabbitStage({queue("audit.empty", 0)}, {{"audit.empty", 0}});
        stage.session->setAcceptedRabbitReadCost(true);
        stage.session->setSelectedTopic(QString("audit.empty"));
        TopicHeader header(stage.app.get(), stage.session.get());
        header.setTopic(*stage.session->currentTopic());
        // The quip an empty queue gets; the header shows it only while the node's zero is
        // confirmed.
        const QString empty = topicQuip(BrokerKind::rabbitmq, queue("audit.empty", 0));
        QCOMPARE(header.remark(), empty);
        // True when neither the remark nor the first tile claims the queue is empty.
        auto neverEmpty = [&] { return header.remark() != empty && !header.tileTexts().first().startsWith("0"); };

        // The node hangs: the read asks the queue again, and nothing answers until the time-out.
        const auto hung = stage.rabbit().gates.hold("depth audit.empty");
        auto reading = stage.session->readLatest();
        QVERIFY2(neverEmpty(), qPrintable(header.remark() + " | " + header.tileTexts().join(" | ")));
        // Both calls then fail after release, so the read ends with the connection marked lost.
        stage.rabbit().depthError = KafkaError(-195, "did not answer");
        stage.rabbit().readError = KafkaError(-195, "did not answer");
        hung->release();
        syncWait(std::move(reading));
        QVERIFY(stage.session->lostConnection());
        // Under a lost connection the consumer tile must not claim 0 either.
        QVERIFY2(neverEmpty() && !header.tileTexts().contains("0 consumers"),
                 qPrintable(header.remark() + " | " + header.tileTexts().join(" | ")));
        // "Try again" alone confirms nothing; a listing that answers does.
        stage.session->setLostConnection(std::nullopt);
        // Clearing the lost connection by hand still leaves the count unconfirmed.
        QVERIFY(neverEmpty());
        stage.rabbit().depthError.reset();
        stage.rabbit().readError.reset();
        // A listing that answers confirms the zero again: the empty remark and 0 messages return.
        syncWait(stage.session->refreshTopics());
        QCOMPARE(header.remark(), empty);
        QCOMPARE(header.tileTexts().first(), QString("0 messages"));
    }
};

// QTEST_MAIN supplies main, creates the application and runs every private slot. The .moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestHeaderParts)
#include "tst_HeaderParts.moc"
