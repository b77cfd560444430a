#pragma once
// A timer service for tests: timers tick only when the test says so, on the
// test's own thread.

#include "platform/PeriodicTimer.h"

#include <map>
#include <memory>
#include <mutex>

namespace testing_support {

class ManualTimerService : public platform::TimerService {
public:
    // A timer's calls come only from fire(), however its first is asked for (kept).
    unsigned start(unsigned periodMs, platform::FirstCall first, Tick tick) override;
    void kill(unsigned id) override;
    void release(unsigned id) override;
    bool holds(unsigned id) override;

    // Calls every running timer once; returns how many were called.
    int fire();
    int runningCount() const;
    unsigned lastPeriod() const { return m_lastPeriod; }
    platform::FirstCall lastFirstCall() const { return m_lastFirstCall; }
    // While set, start refuses like a system without timers.
    bool refuseStarts = false;

private:
    struct Timer {
        Tick tick;
        bool running = true;
    };
    mutable std::mutex m_mutex;
    std::map<unsigned, Timer> m_timers;
    unsigned m_nextId = 1;
    unsigned m_lastPeriod = 0;
    platform::FirstCall m_lastFirstCall = platform::FirstCall::AfterAPeriod;
};

// Puts a manual service in place for its lifetime.
class ScopedManualTimers {
public:
    ScopedManualTimers();
    ~ScopedManualTimers();
    ScopedManualTimers(const ScopedManualTimers&) = delete;
    ScopedManualTimers& operator=(const ScopedManualTimers&) = delete;

    ManualTimerService& service() { return *m_service; }

private:
    ManualTimerService* m_service;
    std::unique_ptr<platform::TimerService> m_previous;
};

}  // namespace testing_support
