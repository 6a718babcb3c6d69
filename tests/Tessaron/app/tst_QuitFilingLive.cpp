// Quitting 100 ms after File while the real broker is slow to take the message: the program ends
// once the broker has acknowledged it, and the message is on the topic; when the broker never
// answers, the program says it could not be sent before it ends. The broker is reached through a
// proxy of the test's own that holds every new connection back (the broker is shared with other
// tests, so it is not stopped); the program runs in a child process (this executable again) and
// ends the way the real program does. Skipped unless the services wrapper names a broker.
#include "support/LiveKafka.h"

#include "Tessaron/app/MainWindow.h"
#include "Tessaron/app/TessaronApplication.h"
#include "Tessaron/kit/BuildInfo.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/PendingWrites.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/storage/JSONFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <future>

#include <unistd.h>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

constexpr char childVar[] = "TESSARON_TEST_QUIT_FILING_CHILD";
constexpr char portVar[] = "TESSARON_TEST_QUIT_FILING_PORT";
constexpr char topicVar[] = "TESSARON_TEST_QUIT_FILING_TOPIC";

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Forwards loopback connections to the broker. A connection accepted while `holdMs` is set passes
// nothing either way for that long (-1: ever), as a first TLS and SASL exchange with a far
// cluster can take; the broker's own address, which it names in its answers, is not held.
class DelayProxy : public QThread {
public:
    DelayProxy(QString host, quint16 port)
        : m_host(std::move(host))
        , m_port(port)
    { }
    ~DelayProxy() override
    {
        quit();
        wait();
    }

    // Listening once this returns; 0 when it could not.
    quint16 start()
    {
        QThread::start();
        return m_listening.get_future().get();
    }
    std::atomic<int> holdMs{0};

protected:
    void run() override
    {
        QTcpServer server;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* client = server.nextPendingConnection())
                forward(client);
        });
        m_listening.set_value(server.listen(QHostAddress::LocalHost) ? server.serverPort() : 0);
        exec();
    }

private:
    void forward(QTcpSocket* client)
    {
        auto* upstream = new QTcpSocket(client);
        auto open = std::make_shared<bool>(false);
        auto pump = [client, upstream, open] {
            if (!*open || upstream->state() != QAbstractSocket::ConnectedState)
                return;
            if (client->bytesAvailable())
                upstream->write(client->readAll());
            if (upstream->bytesAvailable())
                client->write(upstream->readAll());
        };
        QObject::connect(client, &QTcpSocket::readyRead, client, pump);
        QObject::connect(upstream, &QTcpSocket::readyRead, client, pump);
        QObject::connect(upstream, &QTcpSocket::connected, client, pump);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        upstream->connectToHost(m_host, m_port);
        const int hold = holdMs;
        if (hold >= 0)
            QTimer::singleShot(hold, client, [open, pump] {
                *open = true;
                pump();
            });
    }

    QString m_host;
    quint16 m_port;
    std::promise<quint16> m_listening;
};

// The program on a profile naming the broker behind the proxy: it opens it, says "connected", and
// on a line from the test files a message and, 100 ms later, quits with the Quit command. It says
// how the filing ended ("filed", "not filed: …").
int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    TessaronApplication::prepare(app);
    Preferences::standard().set(Pref::onboarded, true);
    Preferences::standard().set(Pref::lastSeenVersion, BuildInfo::version());
    // What it says on standard error is matched in English.
    Preferences::standard().set(Pref::language, QStringLiteral("en"));
    Broker broker;
    broker.id = QUuid::createUuid();
    broker.name = QStringLiteral("slow");
    broker.kind = BrokerKind::kafka;
    broker.bootstrap = QStringLiteral("127.0.0.1:") + qEnvironmentVariable(portVar);
    broker.security = BrokerSecurity::plaintext;
    if (!JSONFile<QList<Broker>>(AppState::brokersFileName).saveNow({broker}))
        return 10;
    const QString topic = qEnvironmentVariable(topicVar);

    auto application = std::make_unique<TessaronApplication>();
    application->mainWindow()->show();
    AppState* state = application->state();
    state->open(broker);
    QPointer<BrokerSession> session = state->activeSession();
    if (!session)
        return 11;
    bool connected = false;
    auto sayConnected = [session, &connected] {
        if (session && session->isConnected() && !std::exchange(connected, true))
            say("connected");
    };
    QObject::connect(session, &BrokerSession::isConnectingChanged, &app, sayConnected);
    QObject::connect(session, &BrokerSession::topicsListedChanged, &app, sayConnected);
    // The write's own end; what the session reads again after it is no reason to wait.
    QObject::connect(&PendingWrites::standard(), &PendingWrites::ended, &app,
                     [](const PendingWrites::Write&, const std::optional<AppOutcome>& outcome) {
                         say(outcome && outcome->isDone()
                                 ? QByteArray("filed")
                                 : "not filed: " + (outcome ? outcome->sentence().toUtf8() : QByteArray("no outcome")));
                     });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input, session, topic] {
        input.setEnabled(false);
        char line[16];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0 || !session)
            return;
        startDetached(session->produce(topic, std::nullopt, QStringLiteral("{\"quit\":1}"), QStringLiteral("quit")));
        QTimer::singleShot(100, qApp, [] {
            say("quitting");
            QCoreApplication::quit();
        });
    });
    return TessaronApplication::execAndEnd(app, std::move(application));
}

struct Run {
    bool ended = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // From "quitting" to the process's end.
    qint64 quitToEndMs = -1;
};

} // namespace

class TestQuitFilingLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveKafka> live;
    QByteArray bootstrap;

    // The program against the broker through the proxy; once it has connected, new connections are
    // held for `holdMs` (-1: ever) and it is told to file.
    Run runAgainstProxy(const QString& topic, int holdMs, int timeoutMs)
    {
        Run run;
        const qsizetype colon = bootstrap.split(',').constFirst().lastIndexOf(':');
        const QByteArray first = bootstrap.split(',').constFirst();
        DelayProxy proxy(QString::fromLatin1(first.left(colon)), quint16(first.mid(colon + 1).toUInt()));
        const quint16 port = proxy.start();
        if (port == 0)
            return run;
        QTemporaryDir profile;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childVar), QStringLiteral("1"));
        env.insert(QString::fromLatin1(portVar), QString::number(port));
        env.insert(QString::fromLatin1(topicVar), topic);
        for (const char* place : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(place), profile.filePath(QString::fromLatin1(place)));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {});
        if (!program.waitForStarted())
            return run;
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer sinceQuit;
        bool told = false;
        while (program.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
            program.waitForReadyRead(50);
            run.out += program.readAllStandardOutput();
            run.err += program.readAllStandardError();
            if (!told && run.out.contains("connected\n")) {
                proxy.holdMs = holdMs;
                program.write("file\n");
                told = true;
            }
            if (!sinceQuit.isValid() && run.out.contains("quitting\n"))
                sinceQuit.start();
        }
        run.ended = program.waitForFinished(0) || program.state() == QProcess::NotRunning;
        if (!run.ended) {
            program.kill();
            program.waitForFinished();
        }
        run.out += program.readAllStandardOutput();
        run.err += program.readAllStandardError();
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.quitToEndMs = sinceQuit.isValid() ? sinceQuit.elapsed() : -1;
        return run;
    }

    static QByteArray told(const Run& run) { return "out:\n" + run.out + "err:\n" + run.err; }

private slots:
    void initTestCase()
    {
        bootstrap = LiveKafka::bootstrapFromEnvironment();
        if (bootstrap.isEmpty())
            QSKIP("TESSARON_TEST_KAFKA_BOOTSTRAP is not set: these need a real Kafka broker");
        live = std::make_unique<LiveKafka>(bootstrap);
    }

    void cleanupTestCase() { live.reset(); }

    // Every new connection held for 2.5 s, the one the filing's producer bootstraps through
    // included: the acknowledgement comes well after the second a read is given at quit.
    void aFilingTheBrokerAcknowledgesLateIsOnTheTopicAfterTheQuit()
    {
        const QString topic = LiveKafka::uniqueName(QStringLiteral("tessaron-quit-"));
        live->createTopic(topic, 1, {});
        const Run run = runAgainstProxy(topic, 2500, 60000);
        QVERIFY2(run.ended, told(run).constData());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("quitting\nfiled\n"), told(run).constData());
        QVERIFY2(!run.err.contains("Quitting without finishing"), told(run).constData());
        QVERIFY2(run.quitToEndMs >= 2000, told(run).constData());
        QCOMPARE(live->watermarks(topic, 0).second, 1);
        qInfo("ended %lld ms after quitting", run.quitToEndMs);
        live->deleteTopic(topic);
    }

    // Held for ever: the producer's own time-out ends the filing, and the program says so before
    // it ends. Nothing reached the topic.
    void aFilingTheBrokerNeverTakesIsSaidAtQuit()
    {
        const QString topic = LiveKafka::uniqueName(QStringLiteral("tessaron-quit-"));
        live->createTopic(topic, 1, {});
        const Run run = runAgainstProxy(topic, -1, 60000);
        QVERIFY2(run.ended, told(run).constData());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("quitting\nnot filed: "), told(run).constData());
        QVERIFY2(run.err.contains("Quitting without finishing filing a message on " + topic.toUtf8() + ": "),
                 told(run).constData());
        QCOMPARE(live->watermarks(topic, 0).second, 0);
        qInfo("ended %lld ms after quitting", run.quitToEndMs);
        live->deleteTopic(topic);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(childVar))
        return runProgram(argc, argv);
    QCoreApplication app(argc, argv);
    TestQuitFilingLive test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QuitFilingLive.moc"
