// A quit asked while writes the user asked for still run: it waits for each until its own bound,
// says what did not finish, and the main window says what it is finishing, in either language.
#include "AppTestSupport.h"
#include "support/Keyring.h"

#include "Tessaron/actions/ProduceSheet.h"
#include "Tessaron/actions/PayloadEditor.h"
#include "Tessaron/app/FinishingQuit.h"
#include "Tessaron/app/MainWindow.h"
#include "Tessaron/app/TessaronApplication.h"
#include "Tessaron/state/PendingWrites.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <chrono>

using namespace tessaron;
using namespace std::chrono_literals;

namespace {

// The window with its sheet where the sheet stands over it, as the screen shows them.
QImage withSheet(QWidget* window, QWidget* sheet)
{
    QImage picture = window->grab().toImage();
    if (sheet && sheet->isVisible()) {
        QPainter painter(&picture);
        painter.drawPixmap(sheet->geometry().topLeft() - window->geometry().topLeft(), sheet->grab());
    }
    return picture;
}

// A quit over its own list of writes, without the slack a busy machine gets, that records when it
// ended the program.
struct Quitting {
    PendingWrites writes{0ms};
    bool windowShown = false;
    int ends = 0;
    QElapsedTimer clock;
    qint64 endedAtMs = -1;
    FinishingQuit quit{writes,
                       [this] {
                           ++ends;
                           endedAtMs = clock.elapsed();
                       },
                       [this] { return windowShown; }};
    Quitting() { clock.start(); }
};

} // namespace

class TestFinishingQuit : public QObject {
    Q_OBJECT

private slots:
    // The application style, as the pictures show the window.
    void initTestCase() { TessaronApplication::prepare(*qApp); }

    void cleanup() { UserDefaults::standard().remove(Prefs::language); }

    void aQuitWithNothingBeingWrittenGoesAheadAtOnce()
    {
        Quitting q;
        QVERIFY(!q.quit.hold());
        QVERIFY(!q.quit.isFinishing());
        QVERIFY(q.quit.notice().isEmpty());
        QCOMPARE(q.ends, 0);
    }

    // A keyring write behind an unlock prompt takes as long as the user needs: the quit waits for it
    // well past the second a read gets, and ends the program once it is stored.
    void aKeyringWriteHoldsTheQuitUntilItIsStored()
    {
        Quitting q;
        auto ticket = q.writes.begin(PendingWrites::Kind::storingSecrets, QStringLiteral("Local"), 60s);
        QVERIFY(q.quit.hold());
        QVERIFY(q.quit.isFinishing());
        QVERIFY(q.quit.notice().contains(QStringLiteral("\u2068Local\u2069")));
        // Asked again meanwhile, the quit still waits.
        QTest::qWait(1500);
        QVERIFY(q.quit.hold());
        QCOMPARE(q.ends, 0);
        // A read or a write begun while quitting is waited for too.
        auto filing = q.writes.begin(PendingWrites::Kind::filing, QStringLiteral("orders"), 60s);
        QTest::qWait(50);
        QVERIFY(q.quit.notice().contains(QStringLiteral("\u2068orders\u2069")));
        filing.end(AppOutcome::makeDone(QStringLiteral("Filed.")));
        ticket.end(AppOutcome::makeDone(QString()));
        QTRY_COMPARE(q.ends, 1);
        QVERIFY(q.endedAtMs >= 1500);
        QVERIFY(q.quit.unfinished().isEmpty());
        QVERIFY(!q.quit.isFinishing());
        // Once ended, a quit goes ahead.
        QVERIFY(!q.quit.hold());
        QCOMPARE(q.ends, 1);
    }

    // Its own time-outs must have ended a write by its bound: past it, the quit says so and ends,
    // straight away without a window, after showing it for a moment with one.
    void aWriteThatOutlivesItsBoundIsSaidAndTheQuitEnds_data()
    {
        QTest::addColumn<bool>("windowShown");
        QTest::newRow("no window") << false;
        QTest::newRow("window") << true;
    }

    void aWriteThatOutlivesItsBoundIsSaidAndTheQuitEnds()
    {
        QFETCH(bool, windowShown);
        Quitting q;
        q.windowShown = windowShown;
        auto ticket = q.writes.begin(PendingWrites::Kind::removingSecrets, QStringLiteral("Local"), 400ms);
        QVERIFY(q.quit.hold());
        const QString waiting = q.quit.notice();
        if (windowShown) {
            QTRY_VERIFY_WITH_TIMEOUT(q.quit.notice() != waiting, 5000);
            QCOMPARE(q.ends, 0);
            QCOMPARE(q.quit.notice(), q.quit.unfinished().join(u' '));
        }
        QTRY_COMPARE_WITH_TIMEOUT(q.ends, 1, 5000 + FinishingQuit::sayingMs);
        QVERIFY(q.endedAtMs >= 400 + (windowShown ? FinishingQuit::sayingMs : 0));
        QCOMPARE(q.quit.unfinished().size(), 1);
        QVERIFY(q.quit.unfinished().constFirst().contains(QStringLiteral("\u2068Local\u2069")));
    }

    // A write that ends without being done while the quit waits (refused, uncertain, or its caller
    // gone) is said with its own reason; one done before the quit, or done meanwhile, is not.
    void writesThatEndUndoneWhileQuittingAreSaid()
    {
        Quitting q;
        auto before = q.writes.begin(PendingWrites::Kind::filing, QStringLiteral("early"), 60s);
        before.end(AppOutcome::makeRefused(QStringLiteral("refused before the quit")));
        auto refused = q.writes.begin(PendingWrites::Kind::filing, QStringLiteral("orders"), 60s);
        auto done = q.writes.begin(PendingWrites::Kind::moving, QStringLiteral("billing"), 60s);
        std::optional<PendingWrites::Ticket> dropped =
            q.writes.begin(PendingWrites::Kind::filing, QStringLiteral("gone"), 60s);
        QVERIFY(q.quit.hold());
        refused.end(AppOutcome::makeUncertain(QStringLiteral("the broker did not acknowledge")));
        done.end(AppOutcome::makeDone(QStringLiteral("moved")));
        dropped.reset();
        QTRY_COMPARE(q.ends, 1);
        const QStringList said = q.quit.unfinished();
        QCOMPARE(said.size(), 2);
        QVERIFY(said[0].contains(QStringLiteral("\u2068orders\u2069"))
                && said[0].contains(QStringLiteral("the broker did not acknowledge")));
        QVERIFY(said[1].contains(QStringLiteral("\u2068gone\u2069")));
    }

    // Filing and moving through a writer held at the broker, and storing a broker's secrets: each
    // is on the list from the moment it is asked for until it has ended, with its outcome.
    void theProgramsWritesAreOnTheListWhileTheyRun()
    {
        auto clients = std::make_shared<fakes::FakeFactory>();
        clients->kafka->listed = QList<Topic>{apptest::orders()};
        auto writer = std::make_shared<fakes::HeldWriter>();
        clients->writer = writer;
        AppState state(clients);
        BrokerSession* session = apptest::openSettled(state, fakes::kafkaBroker());
        QVERIFY(session);
        PendingWrites& writes = PendingWrites::standard();
        const qsizetype before = writes.running().size();
        QList<std::pair<PendingWrites::Kind, bool>> ended;
        QObject listening;
        connect(&writes, &PendingWrites::ended, &listening,
                [&ended](const PendingWrites::Write& write, const std::optional<AppOutcome>& outcome) {
                    ended.append({write.kind, outcome && outcome->isDone()});
                });
        startDetached(session->produce(QStringLiteral("orders"), std::nullopt, QStringLiteral("{}"), QString()));
        startDetached(session->resetOffsets(QStringLiteral("billing"), apptest::orders(), 0, QString()));
        QTRY_COMPARE(writes.running().size(), before + 2);
        QCOMPARE(writes.running()[before].kind, PendingWrites::Kind::filing);
        QCOMPARE(writes.running()[before].subject, QStringLiteral("orders"));
        QCOMPARE(writes.running()[before + 1].kind, PendingWrites::Kind::moving);
        QCOMPARE(writes.running()[before + 1].subject, QStringLiteral("billing"));
        writer->gate->release();
        QTRY_COMPARE(writes.running().size(), before);
        QCOMPARE(ended,
                 (QList<std::pair<PendingWrites::Kind, bool>>{{PendingWrites::Kind::filing, true},
                                                              {PendingWrites::Kind::moving, true}}));

        // Outside the services' bus no keyring answers: the write is refused, quickly.
        Broker kept = fakes::kafkaBroker(QStringLiteral("kept"));
        auto saving = state.save(kept, QStringLiteral("secret"));
        QCOMPARE(writes.running().size(), before + 1);
        QCOMPARE(writes.running().constLast().kind, PendingWrites::Kind::storingSecrets);
        QCOMPARE(writes.running().constLast().subject, QStringLiteral("kept"));
        fakes::syncWait(std::move(saving));
        QCOMPARE(writes.running().size(), before);
        QCOMPARE(ended.size(), 3);
    }

    // "File it" in the produce sheet while the broker holds the message, then Quit: the window stays
    // up and responsive, saying in its language what it finishes (on its foot, which the sheet
    // leaves in sight however small the window, and in its title); closing it does not end the
    // program either. Then what did not finish, said whole the same way and kept on the window as
    // the program ends. Pictures go beside the test: quit-finishing-<language>.png,
    // quit-unfinished.png and quit-ended.png.
    void theWindowSaysWhatItFinishesInItsLanguage()
    {
        auto clients = std::make_shared<fakes::FakeFactory>();
        clients->kafka->listed = QList<Topic>{apptest::orders()};
        auto writer = std::make_shared<fakes::HeldWriter>();
        clients->writer = writer;
        auto app = std::make_unique<TessaronApplication>(clients, TessaronApplication::standardViews());
        MainWindow* window = app->mainWindow();
        window->resize(MainWindow::minimumContentSize + QSize(0, window->menuBar()->sizeHint().height()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        BrokerSession* session = apptest::openSettled(*app->state(), fakes::kafkaBroker());
        QVERIFY(session);
        session->setSelectedTopic(QStringLiteral("orders"));
        const qsizetype running = PendingWrites::standard().running().size();
        app->state()->setAction(AppState::Action::makeProduce(std::nullopt));
        QPointer<ProduceSheet> sheet = window->findChild<ProduceSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        sheet->payloadEditor()->setExactText("{\"late\":true}");
        sheet->reasonField()->setFocus();
        QTest::keyClicks(sheet->reasonField(), QStringLiteral("replay"));
        sheet->file();
        QCOMPARE(PendingWrites::standard().running().size(), running + 1);

        // What the Quit command and the last window's closing send (the test runs no exec()).
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QVERIFY(app->finishingQuit()->isFinishing());
        QLabel* notice = app->quitNotice();
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        // Every line of it, clear of the sheet.
        const auto shownWhole = [&] {
            const QRect said(notice->mapToGlobal(QPoint(0, 0)), notice->size());
            return notice->isVisible() && !sheet->frameGeometry().intersects(said)
                && notice->height() >= notice->heightForWidth(notice->width());
        };
        QTRY_VERIFY(shownWhole());
        QVERIFY(notice->text().contains(QStringLiteral("\u2068orders\u2069")));
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        QVERIFY(window->rootView()->geometry().bottom() < window->statusBar()->geometry().top());
        const QString title = window->windowTitle();
        QVERIFY(title != QStringLiteral("Tessaron MQ"));
        QVERIFY(sheet->isVisible());

        // The window system's close button leaves the window up while the write runs.
        QCloseEvent close;
        QCoreApplication::sendEvent(window, &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(window->isVisible());

        const QDir folder(QCoreApplication::applicationDirPath());
        QVERIFY(withSheet(window, sheet).save(folder.filePath(QStringLiteral("quit-finishing-en.png"))));
        const QString english = notice->text();
        QSignalSpy rebuilt(window, &MainWindow::rebuilt);
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        QTRY_VERIFY(notice->text() != english);
        QVERIFY(notice->text().contains(QStringLiteral("\u2068orders\u2069")));
        QVERIFY(window->windowTitle() != title);
        QTRY_COMPARE(rebuilt.count(), 1);
        // The new view's sidebar and pane come in with the next passes of the loop.
        QTest::qWait(300);
        QVERIFY(withSheet(window, sheet).save(folder.filePath(QStringLiteral("quit-finishing-pt.png"))));

        QTRY_VERIFY(shownWhole());

        // The write refused at length: what did not finish, on two lines if need be, for a moment.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        writer->produceError =
            KafkaError(-185,
                       LocalText::of("%@: the broker at %@ did not answer within %d s", LocalText::of("listing topics"),
                                     QStringLiteral("kafka-1.staging.example.com:9092"), 10),
                       QStringLiteral("Local: Timed out"));
        writer->gate->release();
        QTRY_VERIFY(app->finishingQuit()->isSayingUnfinished());
        QTRY_VERIFY(shownWhole());
        QVERIFY(sheet->isVisible());
        QVERIFY(withSheet(window, sheet).save(folder.filePath(QStringLiteral("quit-unfinished.png"))));

        // Ended as the program ends once its event loop has (before the saying does, so that the
        // quit does not end the test's loop): the window stays as it was while the rest goes.
        const QString said = notice->text();
        const std::unique_ptr<MainWindow> shown = app->retireMainWindow();
        app.reset();
        QVERIFY(shown->isVisible() && notice->isVisible());
        QCOMPARE(notice->text(), said);
        QVERIFY(shown->grab().save(folder.filePath(QStringLiteral("quit-ended.png"))));
        QTRY_COMPARE(PendingWrites::standard().running().size(), running);
        QVERIFY(writer->produced.isEmpty());
    }
};

TESSARON_KEYRING_TEST_MAIN(QApplication, TestFinishingQuit)
#include "tst_FinishingQuit.moc"
