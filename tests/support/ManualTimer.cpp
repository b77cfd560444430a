/*
 * Keeps the timers in a map under a mutex and calls their ticks only from fire(). A killed timer
 * stays in the map, silent, until release() erases it.
 */
#include "support/ManualTimer.h"

#include <vector>

namespace testing_support {

unsigned ManualTimerService::start(unsigned periodMs, platform::FirstCall first, Tick tick)
{
    std::lock_guard lock(m_mutex);
    // Ids count up from 1, so 0 can mean refusal.
    if (refuseStarts)
        return 0;
    m_lastPeriod = periodMs;
    m_lastFirstCall = first;
    const unsigned id = m_nextId++;
    m_timers[id] = Timer{std::move(tick)};
    return id;
}

void ManualTimerService::kill(unsigned id)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_timers.find(id);
    if (found != m_timers.end())
        found->second.running = false;
}

void ManualTimerService::release(unsigned id)
{
    std::lock_guard lock(m_mutex);
    m_timers.erase(id);
}

bool ManualTimerService::holds(unsigned id)
{
    std::lock_guard lock(m_mutex);
    return m_timers.count(id) != 0;
}

int ManualTimerService::fire()
{
    // Ticks are copied under the lock and called after it, so a tick may itself start or kill
    // timers without deadlock. One killed by an earlier tick of the same round is still called;
    // one started waits for the next.
    std::vector<Tick> due;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, timer] : m_timers) {
            if (timer.running)
                due.push_back(timer.tick);
        }
    }
    for (const Tick& tick : due)
        tick();
    return static_cast<int>(due.size());
}

int ManualTimerService::runningCount() const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const auto& [id, timer] : m_timers)
        count += timer.running ? 1 : 0;
    return count;
}

ScopedManualTimers::ScopedManualTimers()
{
    auto service = std::make_unique<ManualTimerService>();
    // Taken before the move, which leaves `service` empty.
    m_service = service.get();
    m_previous = platform::replaceTimerService(std::move(service));
}

ScopedManualTimers::~ScopedManualTimers()
{
    platform::replaceTimerService(std::move(m_previous));
}

}  // namespace testing_support
