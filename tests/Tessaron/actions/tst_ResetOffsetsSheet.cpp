// The reset-offsets sheet over a real BrokerSession with fake clients, and the workspace presenting
// the real sheets.
#include "SheetFixture.h"

#include "Tessaron/actions/ActionButtons.h"
#include "Tessaron/actions/ActionSheets.h"
#include "Tessaron/actions/ActionPage.h"
#include "Tessaron/actions/AskSheet.h"
#include "Tessaron/actions/OutcomeBlock.h"
#include "Tessaron/actions/ProduceSheet.h"
#include "Tessaron/actions/ResetOffsetsSheet.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/workspace/WorkspaceView.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>

using namespace tessaron;
using namespace tessaron::fakes;

// Drives ResetOffsetsSheet by keyboard and mouse over a fresh Kafka session for each test, and
// checks what reaches the fake writer's resets list, the warnings shown for a typed target, how
// refusals read, and how the workspace presents the real sheets and hands the focus back.
class TestResetOffsetsSheet : public QObject {
    Q_OBJECT
private:
    // Fake clients behind the session; tests set answers and errors on its writer and listed
    // topics through it, and read back the calls made. init builds new ones for each test, so one
    // test's errors do not carry into the next.
    std::shared_ptr<FakeFactory> m_clients;
    // Reset in cleanup, before init replaces the clients it was built from.
    std::unique_ptr<BrokerSession> m_session;

    // Replaces the whole text as a user would: the selection is overwritten by the typed keys
    // instead of appended to. An empty text becomes one Backspace on the selection, which clears
    // the field, because typing an empty string would send no keys at all.
    void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        field->setFocus();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

private slots:
    // Pins the default locale so the English sentences and the number handling checked below do
    // not change with the machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        m_clients = std::make_shared<FakeFactory>();
        m_session = kafkaSession(m_clients);
    }
    void cleanup() { m_session.reset(); }

    // Walks the tab chain from the target field and collects each stop until focus comes back to
    // the target. Every stop must be visible, and reason, Cancel and Move must come in that order.
    void tabRunsFromTheTargetToMoveThroughWhatIsShown()
    {
        ResetOffsetsSheet sheet(ConsumerGroup{"billing", "Empty", false}, std::nullopt, nullptr, m_session.get());
        sheet.open();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        type(sheet.reasonField(), "replay");
        sheet.targetField()->setFocus();
        QList<QWidget*> stops{sheet.targetField()};
        // The cap of 12 presses ends the walk even if focus never wraps back to the target.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == stops.first())
                break;
            // No stop on something the sheet does not show.
            QVERIFY(now && now->isVisible());
            stops << now;
        }
        QVERIFY(stops.indexOf(sheet.reasonField()) > 0);
        QVERIFY(stops.indexOf(sheet.cancelButton()) > stops.indexOf(sheet.reasonField()));
        QVERIFY(stops.indexOf(sheet.moveButton()) > stops.indexOf(sheet.cancelButton()));
    }

    // The default session's orders topic has p0 spanning 100 to 200 and a p1 that ends at 3. The
    // warnings expected below are traced from those ranges.
    void warningsFollowTheTargetAndTheButtonFollowsTheRules()
    {
        const ConsumerGroup billing{"billing", "Empty", false};
        ResetOffsetsSheet sheet(billing, std::nullopt, nullptr, m_session.get());
        sheet.show();
        // It opens on "The beginning": each partition's own start, not offset 0.
        QVERIFY(sheet.fromBeginning());
        QVERIFY(sheet.targetField()->text().isEmpty());
        // The sheet was given no topic, so the scope line names the session's orders topic and its
        // 2 partitions.
        QVERIFY(
            sheet.scopeLine()->text().startsWith("Each of the 2 partitions of \u2068orders\u2069 moves to its own"));
        QVERIFY(sheet.beforeStartText().isEmpty());
        QVERIFY(sheet.pastEndText().isEmpty());
        QVERIFY(!sheet.moveButton()->isEnabled()); // no reason yet, and the sheet says it waits for one
        QVERIFY(sheet.isAskingForReason());

        type(sheet.reasonField(), "replay after the fix");
        QVERIFY(sheet.moveButton()->isEnabled());
        QVERIFY(!sheet.isAskingForReason());
        // 150 lies inside p0's 100 to 200 but beyond p1's end of 3, so only p1 is named.
        type(sheet.targetField(), "150");
        QVERIFY(sheet.beforeStartText().isEmpty());
        QVERIFY(sheet.pastEndText().startsWith("Past the end of p1, which ends at 3."));
        // 201 also passes p0's end of 200, so both partitions are listed.
        type(sheet.targetField(), "201");
        QVERIFY(sheet.pastEndText().startsWith("Past the end of 2 partitions (p0, p1)."));
        // A trailing space, a grouping comma, and one more than the largest signed 64-bit value
        // (9223372036854775807) must each be refused as a target. None of them raises a range
        // warning, because none of them is read as a number.
        for (const char* bad : {"5 ", "1,000", "9223372036854775808"}) {
            type(sheet.targetField(), QString::fromUtf8(bad));
            QVERIFY2(!sheet.moveButton()->isEnabled(), bad);
            QVERIFY(sheet.pastEndText().isEmpty() && sheet.beforeStartText().isEmpty());
        }
        // Emptying the field comes back to what it opened on, which its placeholder names, whole,
        // and which a screen reader hears in the field's description.
        type(sheet.targetField(), "");
        QVERIFY(sheet.fromBeginning());
        QLineEdit* target = sheet.targetField();
        // The placeholder must fit with 20 pixels to spare, so it is shown whole and not cut off.
        QVERIFY(target->width() > target->fontMetrics().horizontalAdvance(target->placeholderText()) + 20);
        QVERIFY(target->accessibleDescription().contains(target->placeholderText(), Qt::CaseInsensitive));
        QVERIFY(sheet.scopeLine()->text().contains("moves to its own"));
        QVERIFY(sheet.moveButton()->isEnabled());
        // A negative target gets its own warning instead of a range warning, and it blocks the
        // move.
        type(sheet.targetField(), "-1");
        QVERIFY(!sheet.moveButton()->isEnabled());
        QVERIFY(!sheet.negativeText().isEmpty());
        // p0 keeps 100 to 200: offset 5 no longer exists there, and the sheet will not send it.
        type(sheet.targetField(), "+5");
        QVERIFY(sheet.negativeText().isEmpty());
        QVERIFY(sheet.beforeStartText().startsWith("Before the start of p0, which now begins at 100"));
        QVERIFY(sheet.beforeStartText().contains("Type 100 or more"));
        QVERIFY(!sheet.moveButton()->isEnabled());
        // 100 equals p0's start, so it passes, and a typed offset now applies to every partition
        // alike.
        type(sheet.targetField(), "100");
        QVERIFY(sheet.moveButton()->isEnabled());
        QVERIFY(sheet.scopeLine()->text().startsWith("Applies to all 2 partitions"));
        // Clicking "The beginning" empties the typed target, and the before-start warning goes
        // with it.
        QTest::mouseClick(sheet.beginningButton(), Qt::LeftButton);
        QVERIFY(sheet.fromBeginning() && sheet.targetField()->text().isEmpty());
        QVERIFY(sheet.beforeStartText().isEmpty());
        QVERIFY(sheet.moveButton()->isEnabled());

        // Same group state, but a different group name, for the texts that do not depend on a
        // target.
        ResetOffsetsSheet empty({"audit", "Empty", false}, std::nullopt, nullptr, m_session.get());
        empty.show();
        QCOMPARE(empty.groupStateText(), QString("Nobody is consuming this group, so nothing will fight you."));
        // Without a topic given or selected there is nothing to move.
        m_session->setSelectedTopic(std::nullopt);
        QCOMPARE(empty.scopeLine()->text(), QString("There is no topic to move the position on."));
        empty.reasonField()->setText("why");
        QVERIFY(!empty.moveButton()->isEnabled());

        // A group the sheet says will be refused is not offered the move.
        ResetOffsetsSheet busy({"billing", "Stable", false}, m_session->topics().first(), nullptr, m_session.get());
        QVERIFY(busy.groupStateText().startsWith("\u2068billing\u2069 is Stable — Tessaron will refuse."));
        busy.reasonField()->setText("replay");
        QVERIFY(!busy.moveButton()->isEnabled());
    }

    // payments has a single partition, so a target of 2 becomes the map {0: 2}.
    void movingSendsTheParsedTargetAndShowsTheOutcome()
    {
        const Topic payments = m_session->topics().last();
        ResetOffsetsSheet sheet({"billing", "Empty", false}, payments, nullptr, m_session.get());
        sheet.show();
        // The leading plus sign is accepted, and the reset below shows it was read as 2.
        type(sheet.targetField(), "+2");
        // The reason keeps its spaces: the reset below carries them untrimmed.
        type(sheet.reasonField(), "  replay  ");
        // Return is pressed on every field and button, and the check below shows that none of them
        // moved anything. Only the click that follows sends the reset.
        for (QWidget* field : QList<QWidget*>{sheet.targetField(), sheet.reasonField(), sheet.beginningButton(),
                                              sheet.cancelButton(), sheet.moveButton()})
            pressReturns(field);
        QTest::qWait(30);
        QVERIFY(m_clients->writer->resets.isEmpty());
        QCOMPARE(sheet.targetField()->text(), QString("+2")); // Return on "The beginning" did not press it
        QTest::mouseClick(sheet.moveButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet.outcome().has_value());
        QCOMPARE(m_clients->writer->resets.size(), 1);
        const FakeWriter::Reset& reset = m_clients->writer->resets.first();
        QCOMPARE(reset.group, QString("billing"));
        QCOMPARE(reset.topic, QString("payments"));
        QCOMPARE(reset.partitions, (QMap<int32_t, int64_t>{{0, 2}}));
        QCOMPARE(reset.reason, QString("  replay  "));
        QVERIFY(!reset.force);
        QCOMPARE(sheet.outcomeBlock()->stampText(), QString("FILED"));
        QCOMPARE(sheet.outcome()->sentence(), QString("\u2068billing\u2069 will resume from offset 2."));

        // The writer's refusal shows as it is: a group that was idle when the sheet opened.
        m_clients->writer->resetError =
            KafkaError(-1, "billing is Stable: its members would overwrite the change. Stop its consumers first.");
        // This sheet is built with the group marked Empty, so it offers the move, and the refusal
        // shown comes from the writer's resetError.
        ResetOffsetsSheet busy({"billing", "Empty", false}, payments, nullptr, m_session.get());
        busy.show();
        busy.reasonField()->setText("again");
        busy.move();
        // The move may still be working or may already have an outcome when move() returns; either
        // state is accepted here.
        QVERIFY(busy.isWorking() || busy.outcome());
        QTRY_VERIFY(busy.outcome().has_value());
        QCOMPARE(busy.outcomeBlock()->stampText(), QString("REFUSED"));
        QVERIFY2(busy.outcome()->sentence().startsWith("billing is Stable"), qPrintable(busy.outcome()->sentence()));
        QCOMPARE(busy.strikes(), 1);
        // Escape still closes the sheet after a refusal has been shown.
        QTest::keyClick(busy.reasonField(), Qt::Key_Escape);
        QVERIFY(!busy.isVisible());
    }

    // The session's own refusals read as sentences in either language: a group found busy when
    // asked, and one a consumer joined between that question and the move.
    void aRefusedMoveReadsAsASentenceInEitherLanguage()
    {
        // Each language goes through two rounds. In the first, the group answers Stable when
        // asked. In the second, it answers Empty but the move itself fails with groupInUse (error
        // code 25).
        const Topic payments = m_session->topics().last();
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        for (const char* language : {"en", "pt"}) {
            UserDefaults::standard().setString(Prefs::language, QString::fromLatin1(language));
            m_clients->writer->groupStateAnswer = QStringLiteral("Stable");
            m_clients->writer->resetError.reset();
            QStringList sentences;
            for (int joined = 0; joined < 2; ++joined) {
                if (joined) {
                    m_clients->writer->groupStateAnswer = QStringLiteral("Empty");
                    m_clients->writer->moveError = KafkaWriting::MoveError(
                        KafkaWriting::MoveFailure::groupInUse, 25, "The coordinator is not aware of this member.");
                }
                ResetOffsetsSheet sheet({"billing", "Empty", false}, payments, nullptr, m_session.get());
                sheet.show();
                sheet.reasonField()->setText("again");
                sheet.move();
                QTRY_VERIFY(sheet.outcome().has_value());
                QCOMPARE(sheet.outcomeBlock()->stampText(), QString("REFUSED"));
                sentences << sheet.outcome()->sentence();
            }
            // Each refusal must start with a capital letter, like a sentence.
            for (const QString& sentence : sentences)
                QVERIFY2(sentence.at(0).isUpper(), qPrintable(sentence));
            if (QByteArray(language) == "pt") {
                // "Pare": stop them. "Para" would read as "for".
                for (const QString& sentence : sentences)
                    QVERIFY2(sentence.contains("Pare os consumidores"), qPrintable(sentence));
            }
        }
        // Puts the writer back to an idle group with no errors.
        m_clients->writer->groupStateAnswer = QStringLiteral("Empty");
        m_clients->writer->resetError.reset();
        m_clients->writer->moveError.reset();
    }

    // The move to the beginning sends each partition's start as listed when the move is made.
    void theBeginningMovesEachPartitionToTheStartItHasWhenMoved()
    {
        ResetOffsetsSheet sheet({"audit", "Empty", false}, std::nullopt, nullptr, m_session.get());
        sheet.show();
        sheet.reasonField()->setText("replay");
        // Retention trims both partitions after the sheet opened: the move uses the starts of now.
        m_clients->kafka->listed = QList<Topic>{topic("orders", {{140, 200}, {2, 3}}), topic("payments", {{0, 2}})};
        QTest::mouseClick(sheet.moveButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet.outcome().has_value());
        QCOMPARE(m_clients->writer->resets.size(), 1);
        QCOMPARE(m_clients->writer->resets.first().partitions, (QMap<int32_t, int64_t>{{0, 140}, {1, 2}}));
        QCOMPARE(sheet.outcome()->sentence(),
                 QString("\u2068audit\u2069 will resume from the start of each partition."));
    }

    // While the sheet is shown, it asks again for its topic's partition ends and redraws its
    // warnings from the answer.
    void theEndsAreAskedForAgainWhileTheSheetIsOpen()
    {
        // Handed over with the ends the session had listed when the group screen opened it.
        const std::optional<Topic> handed = m_session->currentTopic();
        ResetOffsetsSheet sheet({"audit", "Empty", false}, handed, nullptr, m_session.get());
        // Before it is shown, the sheet judges 150 against the ends it was handed, where p1 ends
        // at 3.
        sheet.targetField()->setText("150");
        QVERIFY(sheet.pastEndText().startsWith("Past the end of p1"));
        // p1 has grown since: the warning goes once the sheet is open and has asked.
        m_clients->kafka->listed = QList<Topic>{topic("orders", {{100, 200}, {0, 400}}), topic("payments", {{0, 2}})};
        // Counts the whole-listing calls made so far, to show later that none were added.
        const qsizetype listings = m_clients->kafka->calls.filter("topics").size();
        sheet.show();
        QTRY_VERIFY(sheet.pastEndText().isEmpty());
        // Retention moves p0's end back under the target while the sheet stays open.
        m_clients->kafka->listed = QList<Topic>{topic("orders", {{100, 120}, {0, 400}}), topic("payments", {{0, 2}})};
        // The timeout allows one refresh interval plus slack for p0's end, now 120, to be read and
        // warned about.
        QTRY_VERIFY_WITH_TIMEOUT(sheet.pastEndText().startsWith("Past the end of p0"),
                                 ResetOffsetsSheet::endsInterval + 3000);
        // Closed, it asks no more.
        sheet.hide();
        // Counts the watermark calls so far, then waits past one interval while the sheet is
        // hidden; the count must not change.
        const qsizetype asked = m_clients->kafka->calls.filter("watermarks orders").size();
        // At least the first asking and one repeat must have happened.
        QVERIFY(asked >= 2);
        QTest::qWait(ResetOffsetsSheet::endsInterval + 500);
        QCOMPARE(m_clients->kafka->calls.filter("watermarks orders").size(), asked);
        // Only the topic's ends were asked for, never the whole listing again.
        QCOMPARE(m_clients->kafka->calls.filter("topics").size(), listings);
    }

    void aMoveWhoseAnswerWasLostIsShownAsMaybeMovedInView()
    {
        QWidget window;
        window.resize(820, 520);
        window.show();
        ResetOffsetsSheet sheet({"billing", "Empty", false}, std::nullopt, nullptr, m_session.get(), &window);
        sheet.open();
        QVERIFY(sheet.height() <= window.height());
        sheet.targetField()->setText("50000"); // past the end of both partitions: a long form
        sheet.reasonField()->setText("replay");
        // The uncertain outcome is handed to the sheet directly, with no writer involved.
        sheet.conclude(AppOutcome::makeUncertain("The commit timed out"));
        QCOMPARE(sheet.outcomeBlock()->stampText(), QString("UNCONFIRMED"));
        QVERIFY(sheet.outcomeBlock()->caution()->isVisibleTo(sheet.outcomeBlock()));
        QTRY_VERIFY(sheet.page()->inView(sheet.outcomeBlock()));
        // The move stays available after an unconfirmed outcome, so it can be tried again.
        QVERIFY(sheet.moveButton()->isEnabled());
    }

    void aSheetClosedMidMoveLetsTheMoveFinish()
    {
        // HeldWriter holds each write until its gate is released, which keeps the sheet working.
        auto writer = std::make_shared<HeldWriter>();
        m_clients->writer = writer;
        QWidget window;
        window.show();
        QPointer<ResetOffsetsSheet> sheet =
            new ResetOffsetsSheet({"audit", "Empty", false}, std::nullopt, nullptr, m_session.get(), &window);
        // With this attribute, close() destroys the sheet, and the QPointer then reads null.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        sheet->reasonField()->setText("closing early");
        sheet->move();
        QVERIFY(sheet->isWorking());
        QVERIFY(!sheet->moveButton()->isEnabled());
        QCOMPARE(sheet->moveButton()->labelText(), QString("Moving…"));
        sheet->close();
        QTRY_VERIFY(!sheet);
        // Released only after the sheet is gone. The reset still reaches the writer, on orders,
        // the session's topic, because none was handed over.
        writer->gate->release();
        QTRY_COMPARE(writer->resets.size(), 1);
        QCOMPARE(writer->resets.first().topic, QString("orders"));
    }

    void theWorkspacePresentsTheRealSheets()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed = QList<Topic>{topic("orders", {{0, 3}})};
        AppState app(clients);
        app.open(kafkaBroker("cluster"));
        BrokerSession* session = app.activeSession();
        QTRY_VERIFY(session->topicsListed() && !session->isLoadingTopics());
        ViewFactories views;
        // Plain widgets stand in for the browser and the group screen, so only the action sheets
        // are real.
        views.messageBrowser = [](AppState*, BrokerSession*, QWidget* parent) { return new QWidget(parent); };
        views.groupScreen = views.messageBrowser;
        views.actionSheet = ActionSheets::make;
        WorkspaceView workspace(&app, session, views);
        workspace.resize(1020, 660);
        workspace.show();

        app.setAction(AppState::Action::makeProduce(std::nullopt));
        QVERIFY(qobject_cast<ProduceSheet*>(workspace.sheet()));
        // Over a window of the default size the sheet keeps its width and stays inside the window.
        QCOMPARE(workspace.sheet()->width(), ActionPage::pageWidth);
        QVERIFY(workspace.sheet()->height() < workspace.height());
        // Escape on the sheet clears the app's action.
        QTest::keyClick(workspace.sheet(), Qt::Key_Escape);
        QVERIFY(!app.action());

        app.setAction(AppState::Action::makeResetOffsets({"billing", "Empty", false}, session->topics().first()));
        QVERIFY(qobject_cast<ResetOffsetsSheet*>(workspace.sheet()));
        QPointer<QDialog> reset = workspace.sheet();
        // A new action replaces the reset sheet, which is deleted, and the QPointer clears.
        app.setAction(AppState::Action::makeAsk());
        QTRY_VERIFY(!reset);
        QVERIFY(qobject_cast<AskSheet*>(workspace.sheet()));
        // Closing the ask sheet clears the action too.
        workspace.sheet()->close();
        QVERIFY(!app.action());
    }

    // Closing a sheet gives the focus back to the control that opened it; when the view behind
    // was rebuilt meanwhile, to the control now in its place, else to the nearest one still there.
    void closingASheetGivesTheFocusBack()
    {
        auto clients = std::make_shared<FakeFactory>();
        clients->kafka->listed = QList<Topic>{topic("orders", {{0, 3}})};
        AppState app(clients);
        app.open(kafkaBroker("cluster"));
        BrokerSession* session = app.activeSession();
        QTRY_VERIFY(session->topicsListed() && !session->isLoadingTopics());
        // A group screen whose "Move the position…" button sets the action, and which is built
        // again whenever told to (as a refresh of the group does while the sheet is open).
        static QPointer<QWidget> screen;
        // Static so the factory lambda can fill them in and the test body can reach them after the
        // view is built. Both are cleared at the end.
        static std::function<void(bool)> rebuild;
        ViewFactories views;
        views.messageBrowser = [](AppState*, BrokerSession*, QWidget* parent) { return new QWidget(parent); };
        // Builds a card whose buttons rebuild() can replace at any time, standing in for a group
        // screen refreshed behind an open sheet.
        views.groupScreen = [&app, session](AppState*, BrokerSession*, QWidget* parent) {
            screen = new QWidget(parent);
            auto* column = new QVBoxLayout(screen);
            auto* card = new QWidget;
            new QVBoxLayout(card);
            column->addWidget(card);
            rebuild = [&app, session, card](bool withButton) {
                // Deletes the card's direct children before adding new buttons, so any earlier
                // "Move" button no longer exists after a rebuild.
                qDeleteAll(card->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
                auto* look = new QPushButton(QStringLiteral("Look again"));
                look->setObjectName(QStringLiteral("lookAgain"));
                card->layout()->addWidget(look);
                if (!withButton)
                    return;
                auto* move = new QPushButton(QStringLiteral("Move the position…"));
                move->setObjectName(QStringLiteral("movePosition"));
                move->setProperty("topic", QStringLiteral("orders"));
                QObject::connect(move, &QPushButton::clicked, &app, [&app, session] {
                    app.setAction(
                        AppState::Action::makeResetOffsets({"billing", "Empty", false}, session->topics().first()));
                });
                card->layout()->addWidget(move);
            };
            rebuild(true);
            return screen;
        };
        views.actionSheet = ActionSheets::make;
        WorkspaceView workspace(&app, session, views);
        workspace.resize(1020, 660);
        workspace.show();
        QVERIFY(QTest::qWaitForWindowActive(&workspace));
        // Selecting a group makes the workspace show the group screen built above.
        session->setSelectedGroup(QString("billing"));
        QTRY_VERIFY(screen && screen->isVisible());
        QPointer<QPushButton> move;
        // Opens the sheet the keyboard way: the button takes focus by Tab reason, Space presses
        // it, and the sheet must become the active window.
        auto openWithSpace = [&] {
            move = screen->findChild<QPushButton*>(QStringLiteral("movePosition"));
            move->setFocus(Qt::TabFocusReason);
            QTest::keyClick(move, Qt::Key_Space);
            QTRY_VERIFY(qobject_cast<ResetOffsetsSheet*>(workspace.sheet()));
            QTRY_VERIFY(workspace.sheet()->isActiveWindow());
        };
        auto closeWithEscape = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!app.action());
            // The window beneath comes back, as a window manager brings it back.
            workspace.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&workspace));
            QCoreApplication::processEvents();
        };

        // First round: the opening button still exists, so the focus goes back to that very
        // button.
        openWithSpace();
        const QPointer<QPushButton> opener = move;
        closeWithEscape();
        QTRY_COMPARE(QApplication::focusWidget(), opener.data());

        // Second round: the card is rebuilt with a button of the same name, and that new button
        // takes the focus.
        openWithSpace();
        rebuild(true);
        closeWithEscape();
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("movePosition"));
        QVERIFY(QApplication::focusWidget()->isVisible());

        // Third round: the rebuilt card has no move button, so the focus falls to "Look again".
        openWithSpace();
        rebuild(false);
        closeWithEscape();
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("lookAgain"));
        // Clears the statics so nothing dangles once the workspace and card are destroyed.
        screen = nullptr;
        rebuild = nullptr;
    }
};

QTEST_MAIN(TestResetOffsetsSheet)
#include "tst_ResetOffsetsSheet.moc"
