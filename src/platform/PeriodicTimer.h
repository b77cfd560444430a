#pragma once
// TimerService: periodic calls on a thread of their own: what the program's timers stand on.
// A test puts a manual service in place to drive the calls itself.

#include <functional>
#include <memory>

namespace platform {

// When a timer's first call comes: a period after its start, or at once (a schedule
// whose first events are due at its start).
enum class FirstCall { AfterAPeriod, AtOnce };

class TimerService {
public:
    using Tick = std::function<void()>;
    virtual ~TimerService() = default;
    // Calls `tick` every `periodMs` milliseconds on deadlines counted from the start,
    // so calls never drift, the first as `first` says; returns the timer's id, or 0
    // when no timer can start.
    virtual unsigned start(unsigned periodMs, FirstCall first, Tick tick) = 0;
    // Ends the calls without waiting for one under way.
    virtual void kill(unsigned id) = 0;
    // Waits until a killed timer's call under way has returned and releases the
    // timer. Called from inside that call it returns at once.
    virtual void release(unsigned id) = 0;
    // False once the timer is released (or its ended thread was cleaned up).
    virtual bool holds(unsigned id) = 0;
};

// The process's service: threads on the steady clock unless a test put another in place.
TimerService& timerService();
std::unique_ptr<TimerService> replaceTimerService(std::unique_ptr<TimerService> service);

}  // namespace platform
