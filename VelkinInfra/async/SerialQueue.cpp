#include "VelkinInfra/async/SerialQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace tessaron {

namespace {
std::atomic<int> g_liveWorkers{0};

// Workers of destroyed queues that still have jobs to run.
std::mutex g_releasedMutex;
std::condition_variable g_releasedDone;
int g_released = 0;

// Longer than any one library call's time-out plus a handle's destruction.
constexpr int exitWaitMs = 20000;

std::atomic<bool> g_postRoutineArmed{false};

void awaitAtExit()
{
    g_postRoutineArmed = false;
    SerialQueue::awaitReleasedWorkers(exitWaitMs);
}

// Armed again for each application object: its destructor empties the list of post routines.
void armExitWait()
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(awaitAtExit); });
    if (!g_postRoutineArmed.exchange(true))
        qAddPostRoutine(awaitAtExit);
}
} // namespace

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread::id worker;
};

SerialQueue::SerialQueue(std::string label)
    : m_label(std::move(label))
    , m_state(std::make_shared<State>())
{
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
        }
        --g_liveWorkers;
        {
            std::lock_guard lock(g_releasedMutex);
            --g_released;
        }
        g_releasedDone.notify_all();
    });
    {
        std::lock_guard lock(m_state->mutex);
        m_state->worker = thread.get_id();
    }
    thread.detach();
}

SerialQueue::~SerialQueue()
{
    // The worker ends only once stopping is set, so it is still there to count.
    {
        std::lock_guard lock(g_releasedMutex);
        ++g_released;
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
}

bool SerialQueue::awaitReleasedWorkers(int timeoutMs)
{
    std::unique_lock lock(g_releasedMutex);
    return g_releasedDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_released == 0; });
}

void SerialQueue::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->jobs.push_back(std::move(job));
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
