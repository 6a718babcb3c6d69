// Quitting the program while a request waits on a broker that never answers: the process ends
// soon after, with the preferences and the brokers file written; while a write the user asked for
// runs, it ends once that write has, and still leaves the reads behind. The program runs in a child
// process (this executable again), which ends the way the real program does.

#include "Tessaron/app/MainWindow.h"
#include "Tessaron/app/TessaronApplication.h"
#include "Tessaron/kit/BuildInfo.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/PendingWrites.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/storage/AppSupport.h"
#include "TessaronCore/storage/JSONFile.h"
#include "VelkinInfra/async/SerialQueue.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace tessaron;

namespace {

constexpr char childVar[] = "TESSARON_TEST_QUIT_CHILD";
constexpr char portVar[] = "TESSARON_TEST_QUIT_PORT";
const QUuid brokerId(QStringLiteral("{7b1c2f36-5a0e-4c38-9d1b-2f4e8a6c0d11}"));

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

// Says, every 50 ms an event loop runs after the first has ended, whether the window is on screen,
// and when the window is destroyed while the process lives.
void sayWhatTheWindowDoes(QApplication& app, QWidget* window)
{
    QObject::connect(window, &QObject::destroyed, [] { say("window gone"); });
    auto* ticks = new QTimer(&app);
    QObject::connect(ticks, &QTimer::timeout, [window = QPointer<QWidget>(window)] {
        say(window && window->isVisible() ? "window shown" : "window hidden");
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, ticks, [ticks] { ticks->start(50); });
}

// A keyring write behind an unlock prompt the user answers after 7 s, longer than the file writes
// are given at the end, as AppState makes one.
QCoro::Task<> storeSlowly()
{
    using namespace std::chrono_literals;
    auto ticket = PendingWrites::standard().begin(PendingWrites::Kind::storingSecrets, QStringLiteral("hung"),
                                                  AppState::keyringCallLimit);
    auto keyring = std::make_shared<SerialQueue>("test.keyring");
    co_await keyring->run([] {
        std::this_thread::sleep_for(7s);
        say("stored");
    });
    ticket.end(AppOutcome::makeDone(QString()));
}

// The program with a keyring write, a hung filing and (with `reading`) a read running, asked to
// quit at once.
int runWrite(int argc, char** argv, bool reading)
{
    QApplication app(argc, argv);
    TessaronApplication::prepare(app);
    Preferences::standard().set(Pref::onboarded, true);
    Preferences::standard().set(Pref::lastSeenVersion, BuildInfo::version());
    auto application = std::make_unique<TessaronApplication>();
    application->mainWindow()->show();
    sayWhatTheWindowDoes(app, application->mainWindow());
    // Never ends: past its bound (and the slack) before the keyring write is stored.
    new auto(PendingWrites::standard().begin(PendingWrites::Kind::filing, QString("orders"), std::chrono::seconds(1)));
    // A read that waits 20 s on a broker, on a client's queue released meanwhile.
    if (reading) {
        auto* read = new SerialQueue("test.read", SerialQueue::AtExit::mayAbandon);
        read->post([] {
            std::this_thread::sleep_for(std::chrono::seconds(20));
            say("read ended");
        });
        delete read;
    }
    startDetached(storeSlowly());
    QTimer::singleShot(100, &app, [] {
        say("quitting");
        QCoreApplication::quit();
    });
    return TessaronApplication::execAndEnd(app, std::move(application));
}

// The program on a profile naming one Kafka broker at the hung peer: it opens it, and while the
// session's first request waits, marks the broker a favourite and moves the sidebar, then quits by
// closing its window ("close") or by the Quit command ("quit").
int runProgram(int argc, char** argv, const QString& how, quint16 port)
{
    QApplication app(argc, argv);
    TessaronApplication::prepare(app);
    Preferences::standard().set(Pref::onboarded, true);
    Preferences::standard().set(Pref::lastSeenVersion, BuildInfo::version());
    Broker broker;
    broker.id = brokerId;
    broker.name = QStringLiteral("hung");
    broker.kind = BrokerKind::kafka;
    broker.bootstrap = QStringLiteral("127.0.0.1:%1").arg(port);
    broker.security = BrokerSecurity::plaintext;
    broker.saslMechanism = QStringLiteral("PLAIN");
    if (!JSONFile<QList<Broker>>(AppState::brokersFileName).saveNow({broker}))
        return 10;

    auto application = std::make_unique<TessaronApplication>();
    application->mainWindow()->show();
    sayWhatTheWindowDoes(app, application->mainWindow());
    AppState* state = application->state();
    QWidget* window = application->mainWindow();
    state->open(broker);
    QTimer::singleShot(1500, &app, [state, window, how] {
        if (state->toggleFavorite(brokerId))
            std::_Exit(11);
        Preferences::standard().set(Pref::sidebarWidth, 333.0);
        std::puts("quitting");
        std::fflush(stdout);
        if (how == QLatin1String("close"))
            window->close();
        else
            QCoreApplication::quit();
    });
    return TessaronApplication::execAndEnd(app, std::move(application));
}

QJsonDocument jsonAt(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
}

QProcessEnvironment childEnvironment(const QTemporaryDir& profile, const QString& how, quint16 port)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childVar), how);
    env.insert(QString::fromLatin1(portVar), QString::number(port));
    for (const char* place : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(place), profile.filePath(QString::fromLatin1(place)));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

class TestQuit : public QObject {
    Q_OBJECT

private slots:
    void quittingWithABrokerHungEndsSoonAndKeepsWhatWasStored_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window closed") << QStringLiteral("close");
        QTest::newRow("quit command") << QStringLiteral("quit");
    }

    void quittingWithABrokerHungEndsSoonAndKeepsWhatWasStored()
    {
        QFETCH(QString, how);
        // Takes connections and never answers: every request waits out its whole time-out.
        QTcpServer peer;
        peer.setMaxPendingConnections(1000);
        QVERIFY(peer.listen(QHostAddress::LocalHost));
        QTemporaryDir profile;
        QVERIFY(profile.isValid());
        QProcess program;
        program.setProcessEnvironment(childEnvironment(profile, how, peer.serverPort()));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted());
        QElapsedTimer sinceQuit;
        QByteArray said;
        while (!said.contains("quitting") && program.state() != QProcess::NotRunning) {
            program.waitForReadyRead(100);
            said += program.readAllStandardOutput();
        }
        sinceQuit.start();
        QVERIFY2(said.contains("quitting"), said.constData());
        QTRY_VERIFY_WITH_TIMEOUT(peer.hasPendingConnections(), 5000);
        // The session's request waits up to 10 s; the process does not wait for it.
        const bool ended = program.waitForFinished(6000);
        const qint64 tookMs = sinceQuit.elapsed();
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY2(ended, qPrintable(QStringLiteral("still running %1 ms after quitting").arg(tookMs)));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        qInfo("ended %lld ms after quitting", tookMs);
        // Nothing to tell: the window went at once, and no frozen one stood while the request was left.
        said += program.readAllStandardOutput();
        QVERIFY2(said.contains("window hidden") && !said.contains("window shown"), said.constData());

        UserDefaults stored(profile.filePath("XDG_CONFIG_HOME/tessaron.velkin/preferences.json"));
        QCOMPARE(Preferences(stored).real(Pref::sidebarWidth), 333.0);
        const QJsonArray brokers =
            jsonAt(profile.filePath(QStringLiteral("XDG_DATA_HOME/tessaron.velkin/") + AppState::brokersFileName))
                .array();
        QCOMPARE(brokers.size(), 1);
        QVERIFY2(brokers.first().toObject().value(QStringLiteral("isFavorite")).toBool(),
                 QJsonDocument(brokers).toJson().constData());
    }

    // The keyring write outlasts both the time file writes get at the end and the second a read
    // is given: the quit waits for it, then ends without waiting out the read. The filing that never
    // ended is said on the window, which stays on screen, its event loop running, until the process
    // has ended.
    void aWriteRunningAtQuitIsFinishedAndAReadIsNot_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a read left") << QStringLiteral("write");
        QTest::newRow("nothing else") << QStringLiteral("write alone");
    }

    void aWriteRunningAtQuitIsFinishedAndAReadIsNot()
    {
        QFETCH(QString, how);
        QTemporaryDir profile;
        QVERIFY(profile.isValid());
        QProcess program;
        program.setProcessEnvironment(childEnvironment(profile, how, 0));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted());
        const bool ended = program.waitForFinished(20000);
        const qint64 tookMs = clock.elapsed();
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const QByteArray said = program.readAllStandardOutput();
        QVERIFY2(ended, qPrintable(QStringLiteral("still running after %1 ms").arg(tookMs)));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(said.contains("quitting\nstored\n"), said.constData());
        QVERIFY2(!said.contains("read ended"), said.constData());
        QVERIFY2(tookMs >= 7000, qPrintable(QStringLiteral("ended after %1 ms").arg(tookMs)));
        // Until the process ends: the window never goes before it.
        QVERIFY2(!said.contains("window hidden") && !said.contains("window gone"), said.constData());
        // Shown while the read is given its second.
        QVERIFY2(said.contains("window shown") || how != QLatin1String("write"), said.constData());
        qInfo("ended %lld ms after starting", tookMs);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariable(childVar).startsWith(QLatin1String("write")))
        return runWrite(argc, argv, qEnvironmentVariable(childVar) == QLatin1String("write"));
    if (qEnvironmentVariableIsSet(childVar))
        return runProgram(argc, argv, qEnvironmentVariable(childVar), quint16(qEnvironmentVariableIntValue(portVar)));
    QCoreApplication app(argc, argv);
    TestQuit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Quit.moc"
