#include "platform/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr unsigned kHourMs = 3'600'000;

// How long a wait here lasts before it counts as lost: a fault holds it for an hour
// (a lost wake-up) or for ever, while a busy machine under ThreadSanitizer ends it
// in seconds. A deadline, never a measure of speed.
constexpr auto kLost = 60s;

// Runs `job` on a thread of its own and tells whether it ended within `limit`. A job
// that hangs is left behind, so that the test fails instead of hanging with it.
template <typename Job>
bool endsWithin(std::chrono::milliseconds limit, Job job)
{
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(job));
    std::future<void> done = task->get_future();
    std::thread runner([task] { (*task)(); });
    if (done.wait_for(limit) != std::future_status::ready) {
        runner.detach();
        return false;
    }
    runner.join();
    return true;
}

// Waits for a condition that a timer thread makes true.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = kLost)
{
    const auto giveUp = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A stop that comes before the thread sleeps, as it falls asleep or long after ends a
// wait an hour from its deadline: a lost wake-up would hold release for that hour.
TEST(PeriodicTimer, StopEndsTheWaitWheneverItComes)
{
    const bool ended = endsWithin(kLost, [] {
        auto& service = platform::timerService();
        for (int round = 0; round < 300; ++round) {
            const unsigned id = service.start(kHourMs, platform::FirstCall::AfterAPeriod, [] {});
            ASSERT_NE(id, 0u);
            if (round % 3 == 1)
                std::this_thread::yield();
            else if (round % 3 == 2)
                std::this_thread::sleep_for(std::chrono::microseconds(round % 50 * 20));
            service.kill(id);
            service.release(id);
            EXPECT_FALSE(service.holds(id));
        }
    });
    EXPECT_TRUE(ended) << "a stop was lost";
}

// A timer asked to call at once calls before its first period passes: with an
// hour's period, only then.
TEST(PeriodicTimer, AFirstCallAtOnceWaitsNoPeriod)
{
    std::atomic<int> calls{0};
    auto& service = platform::timerService();
    const unsigned id = service.start(kHourMs, platform::FirstCall::AtOnce, [&] { ++calls; });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(eventually([&] { return calls.load() == 1; })) << "the first call waited for its period";
    service.kill(id);
    service.release(id);
}

// Deadline n is start + n periods: no call comes before it, and a call that overruns
// is followed at once by those whose deadlines passed meanwhile, not a period later.
TEST(PeriodicTimer, CallsKeepToDeadlinesCountedFromTheStart)
{
    constexpr auto period = 30ms;
    constexpr int overrunPeriods = 5;  // the first call takes this many periods
    std::mutex mutex;
    std::vector<Clock::time_point> calls;
    Clock::time_point firstCallEnd;
    auto& service = platform::timerService();
    const Clock::time_point before = Clock::now();
    const unsigned id = service.start(static_cast<unsigned>(period.count()), platform::FirstCall::AfterAPeriod, [&] {
        std::unique_lock lock(mutex);
        calls.push_back(Clock::now());
        if (calls.size() == 1) {
            lock.unlock();
            std::this_thread::sleep_for(period * overrunPeriods);
            lock.lock();
            firstCallEnd = Clock::now();
        }
    });
    ASSERT_NE(id, 0u);
    const bool enough = eventually([&] {
        std::lock_guard lock(mutex);
        return calls.size() >= overrunPeriods + 3;
    });
    service.release(id);
    ASSERT_TRUE(enough);

    for (std::size_t n = 0; n < calls.size(); ++n)
        EXPECT_GE(calls[n], before + period * static_cast<int>(n + 1)) << "call " << n + 1 << " came early";
    // Calls 2 to overrunPeriods were all due when the first returned; waiting a period
    // after each call instead would bring the last of them overrunPeriods - 1 periods late.
    EXPECT_LT(calls[overrunPeriods - 1] - firstCallEnd, period * 2);
}

// A timer released from inside its own call ends there: release returns at once and
// no call follows.
TEST(PeriodicTimer, ReleaseFromInsideItsOwnCallReturnsAtOnce)
{
    auto& service = platform::timerService();
    std::atomic<unsigned> id{0};
    std::atomic<int> calls{0};
    std::atomic<bool> released{false};
    const unsigned started = service.start(1, platform::FirstCall::AfterAPeriod, [&] {
        ++calls;
        while (id == 0)
            std::this_thread::yield();
        service.release(id);
        released = true;
    });
    ASSERT_NE(started, 0u);
    id = started;
    ASSERT_TRUE(eventually([&] { return released.load(); }));
    EXPECT_FALSE(service.holds(started));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, 1);
}

// A kill alone, with no release, ends the calls: the timer's thread leaves its loop,
// and the service drops a timer whose thread has ended when the next one starts.
TEST(PeriodicTimer, AKillAloneEndsTheCallsAndTheEndedTimerIsDropped)
{
    auto& service = platform::timerService();
    std::atomic<int> calls{0};
    const unsigned id = service.start(1, platform::FirstCall::AfterAPeriod, [&] { ++calls; });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(eventually([&] { return calls >= 3; }));
    service.kill(id);
    const int atKill = calls;

    // Each start drops the timers whose threads have ended; a killed one's thread
    // ends at once.
    const bool dropped = eventually(
        [&] {
            const unsigned other = service.start(kHourMs, platform::FirstCall::AfterAPeriod, [] {});
            const bool held = service.holds(id);
            service.release(other);
            return other != 0 && !held;
        });
    ASSERT_TRUE(dropped) << "a killed timer that ended is still held";
    // A call under way at the kill may still end; none starts after it.
    const int afterDrop = calls;
    EXPECT_LE(afterDrop, atKill + 1);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls, afterDrop) << "calls went on after the kill";
}

// A timer that still runs is never dropped by another's start.
TEST(PeriodicTimer, ARunningTimerIsKeptWhenAnotherStarts)
{
    auto& service = platform::timerService();
    std::atomic<int> calls{0};
    const unsigned id = service.start(1, platform::FirstCall::AfterAPeriod, [&] { ++calls; });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(eventually([&] { return calls >= 2; }));
    for (int i = 0; i < 5; ++i) {
        const unsigned other = service.start(kHourMs, platform::FirstCall::AfterAPeriod, [] {});
        ASSERT_NE(other, 0u);
        service.release(other);
    }
    EXPECT_TRUE(service.holds(id));
    const int before = calls;
    EXPECT_TRUE(eventually([&] { return calls > before; })) << "the running timer stopped";
    service.release(id);
}

}  // namespace
