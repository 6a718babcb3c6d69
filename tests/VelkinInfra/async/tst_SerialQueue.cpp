#include "VelkinInfra/async/SerialQueue.h"
#include "support/SyncWait.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

using namespace tessaron;
using testing::syncWait;

namespace {
constexpr char exitChildVar[] = "TESSARON_TEST_QUEUE_EXIT_CHILD";
constexpr char awaitedChildVar[] = "TESSARON_TEST_QUEUE_AWAITED_CHILD";
constexpr char endingChildVar[] = "TESSARON_TEST_QUEUE_ENDING_CHILD";

// Stands for the state a library call still running at exit may touch (the library's globals,
// Qt's, the catalogue of texts): it is gone once main has returned, and the rest of the teardown
// takes a while.
struct Witness {
    std::atomic<bool> alive{true};
    ~Witness()
    {
        alive = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
};

// Releases a queue whose job is still inside a slow call, and returns from main at once.
int exitWithAJobInFlight(int argc, char** argv)
{
    Witness witness;
    QCoreApplication app(argc, argv);
    {
        SerialQueue queue("test.exit");
        queue.post([&witness] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            if (!witness.alive)
                std::_Exit(3);
        });
    }
    return 0;
}

QCoro::Task<> awaitSlowJob(std::shared_ptr<SerialQueue> queue, Witness* witness)
{
    co_await queue->run([witness] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (!witness->alive)
            std::_Exit(3);
        std::puts("job ended");
        std::fflush(stdout);
    });
}

// Quits while a request is still awaited: the suspended coroutine holds its queue alive, so no
// queue is destroyed before main returns.
int exitWhileAwaited(int argc, char** argv)
{
    Witness witness;
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&witness] { awaitSlowJob(std::make_shared<SerialQueue>("test.awaited"), &witness); });
    QTimer::singleShot(100, &app, &QCoreApplication::quit);
    return app.exec();
}

// Says when static teardown runs.
struct TeardownWitness {
    ~TeardownWitness()
    {
        std::puts("teardown");
        std::fflush(stdout);
    }
};

// Ends the program with a file write and a network request still running: the write finishes, and
// the request ("slow", 20 s; else 100 ms) is left behind without teardown, or waited for.
int endWithJobsRunning(int argc, char** argv, bool slowRequest)
{
    static TeardownWitness witness;
    QCoreApplication app(argc, argv);
    // Still busy when the program ends, as a released client's queue can be.
    auto* network = new SerialQueue("test.network", SerialQueue::AtExit::mayAbandon);
    network->post([slowRequest] {
        std::this_thread::sleep_for(std::chrono::milliseconds(slowRequest ? 20000 : 100));
        std::puts("request ended");
        std::fflush(stdout);
    });
    delete network;
    SerialQueue files("test.files");
    files.post([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::puts("file written");
        std::fflush(stdout);
    });
    return SerialQueue::endWithoutTeardown(7, 5000, 500);
}

int runChild(const char* variable, QByteArray* output = nullptr, const QString& value = QStringLiteral("1"))
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = child.readAllStandardOutput();
    return child.exitCode();
}
} // namespace

class TestSerialQueue : public QObject {
    Q_OBJECT
private slots:
    void jobsRunInSubmissionOrderOffTheCallingThread()
    {
        SerialQueue queue("test.order");
        std::vector<int> order;
        std::mutex mutex;
        auto main = std::this_thread::get_id();
        std::atomic<bool> offMain{true};
        auto task = [&]() -> QCoro::Task<int> {
            // Two awaits started back to back: the second job queues behind the first.
            auto first = queue.run([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (std::this_thread::get_id() == main)
                    offMain = false;
                std::lock_guard l(mutex);
                order.push_back(1);
                return 1;
            });
            auto second = queue.run([&] {
                std::lock_guard l(mutex);
                order.push_back(2);
                return 2;
            });
            int a = co_await std::move(first);
            int b = co_await std::move(second);
            co_return a + b;
        };
        QCOMPARE(syncWait(task()), 3);
        QCOMPARE(order, (std::vector<int>{1, 2}));
        QVERIFY(offMain);
    }

    void resumesOnTheAwaitingThreadAndKeepsItResponsive()
    {
        SerialQueue queue("test.resume");
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(5);
        auto task = [&]() -> QCoro::Task<QThread*> {
            co_await queue.run([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
            co_return QThread::currentThread();
        };
        QCOMPARE(syncWait(task()), QThread::currentThread());
        QVERIFY2(ticks >= 5, "the event loop kept running while the queue worked");
    }

    void exceptionsReachTheAwaiter()
    {
        SerialQueue queue("test.error");
        auto task = [&]() -> QCoro::Task<QString> {
            try {
                co_await queue.run([]() -> int { throw std::runtime_error("boom"); });
            } catch (const std::runtime_error& e) {
                co_return QString::fromUtf8(e.what());
            }
            co_return QString();
        };
        QCOMPARE(syncWait(task()), QStringLiteral("boom"));
    }

    void destroyingTheQueueLetsQueuedJobsFinishAndEndsTheWorker()
    {
        // Queues of the earlier cases end on their own time; start from none.
        QTRY_COMPARE_WITH_TIMEOUT(SerialQueue::liveWorkers(), 0, 5000);
        std::atomic<int> ran{0};
        {
            SerialQueue queue("test.release");
            for (int i = 0; i < 3; ++i)
                queue.post([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    ++ran;
                });
        } // no join here: the destructor returns at once
        QTRY_COMPARE_WITH_TIMEOUT(ran.load(), 3, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(SerialQueue::liveWorkers(), 0, 5000);
    }

    void theProcessEndsOnlyAfterReleasedQueuesFinish() { QCOMPARE(runChild(exitChildVar), 0); }

    void quittingWithARequestAwaitedEndsAfterItsJob()
    {
        QByteArray output;
        QCOMPARE(runChild(awaitedChildVar, &output), 0);
        QCOMPARE(output.trimmed(), QByteArray("job ended"));
    }

    void endingLeavesARequestBehindButNotAWrite()
    {
        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runChild(endingChildVar, &output, QStringLiteral("slow")), 7);
        // Neither the request's 20 s nor a teardown under it.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(output.trimmed(), QByteArray("file written"));

        // A request that ends within the grace is waited for, and the ordinary teardown follows.
        QCOMPARE(runChild(endingChildVar, &output, QStringLiteral("quick")), 7);
        QCOMPARE(output.trimmed().split('\n'), QList<QByteArray>({"request ended", "file written", "teardown"}));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(exitChildVar))
        return exitWithAJobInFlight(argc, argv);
    if (qEnvironmentVariableIsSet(awaitedChildVar))
        return exitWhileAwaited(argc, argv);
    if (qEnvironmentVariableIsSet(endingChildVar))
        return endWithJobsRunning(argc, argv, qEnvironmentVariable(endingChildVar) == QLatin1String("slow"));
    QCoreApplication app(argc, argv);
    TestSerialQueue test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_SerialQueue.moc"
