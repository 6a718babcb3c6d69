#include "VelkinInfra/async/SerialQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>

namespace tessaron {

namespace {
std::atomic<int> g_liveWorkers{0};

// Workers with a job running or queued, of live queues and destroyed ones alike: a request still
// awaited at exit keeps its queue (and the library handle it calls) alive after the event loop ended.
std::mutex g_busyMutex;
std::condition_variable g_busyDone;
int g_busy = 0;
// Of g_busy, the workers of queues whose jobs must finish.
int g_busyFinishing = 0;

// Longer than any one library call's time-out plus a handle's destruction.
constexpr int exitWaitMs = 20000;

std::atomic<bool> g_postRoutineArmed{false};

// The exit waits once: the application's post routine and the process's own exit share one deadline.
std::once_flag g_exitDeadlineSet;
std::chrono::steady_clock::time_point g_exitDeadline;

void awaitAtExit()
{
    g_postRoutineArmed = false;
    std::call_once(g_exitDeadlineSet,
                   [] { g_exitDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(exitWaitMs); });
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(g_exitDeadline - std::chrono::steady_clock::now());
    SerialQueue::awaitRunningJobs(std::max<int>(0, int(left.count())));
}

// Armed again for each application object: its destructor empties the list of post routines.
void armExitWait()
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(awaitAtExit); });
    if (!g_postRoutineArmed.exchange(true))
        qAddPostRoutine(awaitAtExit);
}

void countBusy(int change, bool finishing)
{
    {
        std::lock_guard lock(g_busyMutex);
        g_busy += change;
        if (finishing)
            g_busyFinishing += change;
    }
    if (change < 0)
        g_busyDone.notify_all();
}
} // namespace

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    // A job is running or queued: counted in g_busy.
    bool busy = false;
    bool stopping = false;
    bool finishing = true;
    std::thread::id worker;
};

SerialQueue::SerialQueue(std::string label, AtExit atExit)
    : m_label(std::move(label))
    , m_state(std::make_shared<State>())
{
    m_state->finishing = atExit == AtExit::finish;
    armExitWait();
    ++g_liveWorkers;
    std::thread thread([state = m_state, name = m_label]() {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->stopping || !state->jobs.empty(); });
                if (state->jobs.empty())
                    break;
                job = std::move(state->jobs.front());
                state->jobs.pop_front();
            }
            job();
            std::lock_guard lock(state->mutex);
            if (state->jobs.empty()) {
                state->busy = false;
                countBusy(-1, state->finishing);
            }
        }
        --g_liveWorkers;
    });
    {
        std::lock_guard lock(m_state->mutex);
        m_state->worker = thread.get_id();
    }
    thread.detach();
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
}

bool SerialQueue::awaitRunningJobs(int timeoutMs)
{
    std::unique_lock lock(g_busyMutex);
    return g_busyDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_busy == 0; });
}

bool SerialQueue::awaitJobsToFinish(int timeoutMs)
{
    std::unique_lock lock(g_busyMutex);
    return g_busyDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_busyFinishing == 0; });
}

int SerialQueue::endWithoutTeardown(int code, int finishMs, int graceMs)
{
    if (settle(finishMs, graceMs))
        return code;
    endAtOnce(code);
}

bool SerialQueue::settle(int finishMs, int graceMs)
{
    awaitJobsToFinish(finishMs);
    return awaitRunningJobs(graceMs);
}

void SerialQueue::endAtOnce(int code)
{
    // A request to a broker that hangs can run on for its whole time-out, and static teardown must
    // not run under it: nothing is left to do that the process's end would not do as well.
    std::fflush(nullptr);
    std::_Exit(code);
}

void SerialQueue::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->jobs.push_back(std::move(job));
        // Counted before the worker can take it, so a wait that starts now sees it.
        if (!std::exchange(m_state->busy, true))
            countBusy(+1, m_state->finishing);
    }
    m_state->wake.notify_one();
}

bool SerialQueue::isCurrent() const
{
    std::lock_guard lock(m_state->mutex);
    return std::this_thread::get_id() == m_state->worker;
}

int SerialQueue::liveWorkers() { return g_liveWorkers.load(); }

namespace detail {

QObject* resumeContext()
{
    // One per thread, destroyed with the thread; a QPointer to it tells a late job that the
    // awaiting thread has gone.
    thread_local std::unique_ptr<QObject> context = std::make_unique<QObject>();
    return context.get();
}

} // namespace detail
} // namespace tessaron
