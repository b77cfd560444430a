#include "platform/PeriodicTimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// One timer thread. Its state outlives the service's record of it for as long as
// the thread runs.
struct Run {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    std::atomic<bool> finished{false};  // the thread has left its loop for good
    std::thread thread;
};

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
            stop(*run);
            finish(*run);
        }
    }

    unsigned start(unsigned periodMs, Tick tick) override
    {
        reapFinished();
        auto run = std::make_shared<Run>();
        const auto period = std::chrono::milliseconds(periodMs == 0 ? 1 : periodMs);
        try {
            // The thread shares its Run, so a thread released from inside its own
            // tick (and detached) still finds it when the tick returns.
            run->thread = std::thread([run, period, tick = std::move(tick)] {
                auto deadline = std::chrono::steady_clock::now() + period;
                for (;;) {
                    {
                        std::unique_lock lock(run->mutex);
                        if (run->wake.wait_until(lock, deadline, [&run] { return run->stopped; }))
                            break;
                    }
                    tick();
                    deadline += period;
                }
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
            stop(*run);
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
        stop(*run);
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

    static void stop(Run& run)
    {
        {
            std::lock_guard lock(run.mutex);
            run.stopped = true;
        }
        run.wake.notify_all();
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
