#include "platform/PeriodicTimer.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Deadlines are points of CLOCK_MONOTONIC, the clock the kernel's absolute sleeps take.
std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// One timer thread. Its state outlives the service's record of it for as long as
// the thread runs.
struct Run {
    // 0 while running, 1 once stopped; the word the thread sleeps on.
    alignas(4) std::uint32_t stopped = 0;
    std::atomic<bool> finished{false};  // the thread has left its loop for good
    std::thread thread;

    bool isStopped() { return std::atomic_ref(stopped).load(std::memory_order_acquire) != 0; }

    void stop()
    {
        std::atomic_ref(stopped).store(1, std::memory_order_release);
        syscall(SYS_futex, &stopped, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }

    // Sleeps until the absolute deadline, as clock_nanosleep(TIMER_ABSTIME) would,
    // on the stop word: the kernel compares the word before it sleeps, so a stop
    // that comes between the check and the sleep is never lost, and a stop during
    // the sleep wakes it at once. True when the deadline came, false once stopped.
    bool sleepUntil(std::chrono::nanoseconds deadline)
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline);
        const timespec until{static_cast<std::time_t>(seconds.count()),
                             static_cast<long>((deadline - seconds).count())};
        while (!isStopped()) {
            // The bitset wait takes an absolute time on CLOCK_MONOTONIC.
            const long result = syscall(SYS_futex, &stopped, FUTEX_WAIT_BITSET_PRIVATE, 0, &until, nullptr,
                                        FUTEX_BITSET_MATCH_ANY);
            if (result == -1 && errno == ETIMEDOUT)
                return !isStopped();
            // Woken, interrupted or the word already changed: look again.
        }
        return false;
    }
};

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);

class ThreadTimerService : public TimerService {
public:
    ~ThreadTimerService() override
    {
        std::map<unsigned, std::shared_ptr<Run>> runs;
        {
            std::lock_guard lock(m_mutex);
            runs.swap(m_runs);
        }
        for (auto& [id, run] : runs) {
            run->stop();
            finish(*run);
        }
    }

    unsigned start(unsigned periodMs, FirstCall first, Tick tick) override
    {
        reapFinished();
        auto run = std::make_shared<Run>();
        const std::chrono::nanoseconds period = std::chrono::milliseconds(periodMs == 0 ? 1 : periodMs);
        // Counted from here, not from when the new thread first runs: its start-up
        // would otherwise make every call late.
        const std::chrono::nanoseconds origin = monotonicNow();
        try {
            // The thread shares its Run, so a thread released from inside its own
            // tick (and detached) still finds it when the tick returns.
            const std::chrono::nanoseconds firstDeadline = first == FirstCall::AtOnce ? origin : origin + period;
            run->thread = std::thread([run, firstDeadline, period, tick = std::move(tick)] {
                for (auto deadline = firstDeadline; run->sleepUntil(deadline); deadline += period)
                    tick();
                run->finished = true;
            });
        } catch (const std::system_error&) {
            return 0;
        }
        std::lock_guard lock(m_mutex);
        const unsigned id = m_nextId++;
        m_runs[id] = std::move(run);
        return id;
    }

    void kill(unsigned id) override
    {
        if (auto run = find(id))
            run->stop();
    }

    void release(unsigned id) override
    {
        std::shared_ptr<Run> run;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_runs.find(id);
            if (found == m_runs.end())
                return;
            run = std::move(found->second);
            m_runs.erase(found);
        }
        run->stop();
        finish(*run);
    }

    bool holds(unsigned id) override { return find(id) != nullptr; }

private:
    // Joins the killed timers whose threads have already ended; never blocks.
    void reapFinished()
    {
        std::vector<std::shared_ptr<Run>> ended;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_runs.begin(); it != m_runs.end();) {
                if (it->second->finished) {
                    ended.push_back(std::move(it->second));
                    it = m_runs.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& run : ended)
            finish(*run);
    }

    std::shared_ptr<Run> find(unsigned id)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_runs.find(id);
        return found == m_runs.end() ? nullptr : found->second;
    }

    // Joins the thread, or lets it end on its own when this is that thread.
    static void finish(Run& run)
    {
        if (!run.thread.joinable())
            return;
        if (run.thread.get_id() == std::this_thread::get_id())
            run.thread.detach();
        else
            run.thread.join();
    }

    std::mutex m_mutex;
    std::map<unsigned, std::shared_ptr<Run>> m_runs;
    unsigned m_nextId = 1;
};

std::mutex serviceMutex;
std::unique_ptr<TimerService>& currentService()
{
    static std::unique_ptr<TimerService> service;
    return service;
}

}  // namespace

TimerService& timerService()
{
    std::lock_guard lock(serviceMutex);
    auto& service = currentService();
    if (!service)
        service = std::make_unique<ThreadTimerService>();
    return *service;
}

std::unique_ptr<TimerService> replaceTimerService(std::unique_ptr<TimerService> service)
{
    std::lock_guard lock(serviceMutex);
    auto previous = std::move(currentService());
    currentService() = std::move(service);
    return previous;
}

}  // namespace platform
