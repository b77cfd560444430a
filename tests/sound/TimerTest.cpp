/*
 * Tests TRealTimer first on threads of its own, where handlers report through atomics and waits
 * have a deadline, then with substitute timer services that decide when, or whether, a tick comes.
 * A substitute is installed before the timer is built, and the timer lives in an inner scope or is
 * declared later, so it is destroyed before the earlier service is put back. An id of 0 stands for
 * a stopped timer throughout.
 */
#include "sound/Timer.h"

#include "platform/Exception.h"

#include "support/ManualTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits for a condition that a timer thread makes true, within a deadline that
// only a fault reaches: a busy machine under ThreadSanitizer takes seconds.
template <typename Condition>
bool eventually(Condition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    // The condition is tried before the deadline, so one that already holds returns without
    // sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(TRealTimer, NewTimerIsStoppedWithItsDefaults)
{
    TRealTimer timer;
    EXPECT_EQ(timer.getTimerId(), 0u);
    EXPECT_EQ(timer.getInterval(), 80u);
    EXPECT_EQ(timer.getResolution(), 10u);
    // Stopping a timer that never started, and stopping it twice, must leave the id at 0.
    timer.stopTimer();
    timer.stopTimer();
    EXPECT_EQ(timer.getTimerId(), 0u);
}

TEST(TRealTimer, CallsItsHandlerPeriodicallyOnAnotherThread)
{
    TRealTimer timer;
    timer.setInterval(5);
    std::atomic<int> calls{0};
    std::atomic<bool> otherThread{false};
    std::atomic<TRealTimer*> sender{nullptr};
    const auto testThread = std::this_thread::get_id();
    timer.setHandler([&](TRealTimer* from) {
        sender = from;
        otherThread = std::this_thread::get_id() != testThread;
        // Counted last: once the test thread sees 5 calls, sender and otherThread have been
        // written too.
        ++calls;
    });
    timer.startTimer();
    EXPECT_NE(timer.getTimerId(), 0u);
    EXPECT_TRUE(eventually([&] { return calls >= 5; }));
    EXPECT_TRUE(otherThread);
    EXPECT_EQ(sender, &timer);
    timer.stopTimer();
    const int afterStop = calls;
    // Six periods of 5 ms, so a timer still running would exceed the single extra call allowed
    // below.
    std::this_thread::sleep_for(30ms);
    EXPECT_LE(calls, afterStop + 1);  // at most a call already under way
}

TEST(TRealTimer, RestartReplacesTheRunningTimer)
{
    TRealTimer timer;
    timer.setInterval(2);
    std::atomic<int> concurrent{0};
    std::atomic<int> mostConcurrent{0};
    std::atomic<int> calls{0};
    timer.setHandler([&](TRealTimer*) {
        // The count includes this call, so a second handler running at the same time would read 2.
        const int now = ++concurrent;
        mostConcurrent = std::max(mostConcurrent.load(), now);
        // Keeps the handler open for half of the 2 ms period, giving a timer left over from an
        // earlier start time to overlap it.
        std::this_thread::sleep_for(1ms);
        --concurrent;
        ++calls;
    });
    // No stop between the starts: each one has to end the timer before it.
    for (int i = 0; i < 20; ++i)
        timer.startTimer();
    EXPECT_TRUE(eventually([&] { return calls >= 10; }));
    timer.stopTimer();
    EXPECT_EQ(mostConcurrent, 1);
}

TEST(TRealTimer, StopFromInsideTheHandlerDoesNotBlock)
{
    TRealTimer timer;
    timer.setInterval(1);
    std::atomic<int> calls{0};
    timer.setHandler([&](TRealTimer* sender) {
        ++calls;
        // A stop that waited for the running handler would here wait for itself and never return.
        sender->stopTimer();
    });
    timer.startTimer();
    // Waits for the id, not for calls, because the handler counts before it stops the timer.
    EXPECT_TRUE(eventually([&] { return timer.getTimerId() == 0u; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, 1);
}

TEST(TRealTimer, DestructionWaitsForTheHandlerUnderWay)
{
    std::atomic<bool> inHandler{false};
    std::atomic<bool> handlerDone{false};
    {
        TRealTimer timer;
        timer.setInterval(1);
        timer.setHandler([&](TRealTimer*) {
            // exchange returns the old value: the first call gets false and goes on, later ones
            // get true and leave, so only the first sets handlerDone.
            if (inHandler.exchange(true))
                return;
            std::this_thread::sleep_for(50ms);
            handlerDone = true;
        });
        timer.startTimer();
        ASSERT_TRUE(eventually([&] { return inHandler.load(); }));
    }
    // True only if the destructor sat out the 50 ms sleep; the flags are declared outside the
    // block so that they outlive the handler.
    EXPECT_TRUE(handlerDone);
}

// Makes its timer's first call on a thread of its own that starts at once, the
// call under way before the start returns the id, as a busy machine may order it.
struct EagerTimerService : platform::TimerService {
    ~EagerTimerService() override
    {
        // Destroying a std::thread that is still joinable ends the program; after the test's own
        // join this is skipped.
        if (caller.joinable())
            caller.join();
    }
    unsigned start(unsigned, platform::FirstCall, Tick tick) override
    {
        caller = std::thread(std::move(tick));
        // Gives the new thread time to run the tick while the caller still has no id.
        std::this_thread::sleep_for(20ms);
        return 1;
    }
    void kill(unsigned) override {}
    void release(unsigned) override {}
    bool holds(unsigned) override { return true; }
    std::thread caller;
};

// A first call at once may come before the start has learnt its timer's id: it is
// made all the same, as that timer's.
TEST(TRealTimer, AFirstCallBeforeTheStartReturnedIsTheStartedTimers)
{
    auto service = std::make_unique<EagerTimerService>();
    // Taken before the move empties the pointer; valid only while the service stays installed.
    EagerTimerService& eager = *service;
    auto previous = platform::replaceTimerService(std::move(service));
    std::atomic<std::uint32_t> calledAs{0};
    {
        TRealTimer timer;
        timer.setHandler([&](TRealTimer*) { calledAs = TRealTimer::callingTimerId(); });
        timer.startTimer(platform::FirstCall::AtOnce);
        // Ends the call before calledAs is read; 0 would mean the handler never ran, 1 is the id
        // start returns.
        eager.caller.join();
        EXPECT_EQ(calledAs.load(), 1u) << "the first call was dropped";
        timer.stopTimer();
    }
    platform::replaceTimerService(std::move(previous));
}

TEST(TRealTimer, IntervalIsReadAtTheNextStart)
{
    testing_support::ScopedManualTimers timers;
    TRealTimer timer;
    timer.setHandler([](TRealTimer*) {});
    timer.setInterval(120);
    timer.startTimer();
    timer.setInterval(60);
    // The running timer keeps 120; the 60 set meanwhile counts only from the restart, which also
    // leaves one timer running, not two.
    EXPECT_EQ(timers.service().lastPeriod(), 120u);
    timer.startTimer();
    EXPECT_EQ(timers.service().lastPeriod(), 60u);
    EXPECT_EQ(timers.service().runningCount(), 1);
}

TEST(TRealTimer, RefusedStartRaisesAndStaysStopped)
{
    testing_support::ScopedManualTimers timers;
    TRealTimer timer;
    int calls = 0;
    timer.setHandler([&](TRealTimer*) { ++calls; });
    timers.service().refuseStarts = true;
    try {
        timer.startTimer();
        FAIL() << "no error raised";
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(error.what(), "Unable to start Multimedia Timer");
    }
    EXPECT_EQ(timer.getTimerId(), 0u);
    // A refusal must not stick: the same timer, handler still set, starts and fires once.
    timers.service().refuseStarts = false;
    timer.startTimer();
    timers.service().fire();
    EXPECT_EQ(calls, 1);
}

// Hands out the tick of the timer it starts, as a call already on its way would hold it.
struct GrabbingTimerService : platform::TimerService {
    unsigned start(unsigned, platform::FirstCall, Tick tick) override
    {
        grabbed = std::move(tick);
        return 1;
    }
    void kill(unsigned) override {}
    void release(unsigned) override {}
    bool holds(unsigned) override { return false; }
    Tick grabbed;
};

TEST(TRealTimer, LateCallAfterAStopDoesNothing)
{
    auto service = std::make_unique<GrabbingTimerService>();
    GrabbingTimerService& grabbing = *service;
    auto previous = platform::replaceTimerService(std::move(service));
    // A plain int is enough, as the test calls the tick on its own thread.
    int calls = 0;
    {
        TRealTimer timer;
        timer.setHandler([&](TRealTimer*) { ++calls; });
        timer.startTimer();
        grabbing.grabbed();
        EXPECT_EQ(calls, 1);
        timer.stopTimer();
        // The same tick that raised calls to 1 before the stop; kill does nothing here, so the
        // timer itself has to ignore it.
        grabbing.grabbed();
        EXPECT_EQ(calls, 1);
    }
    platform::replaceTimerService(std::move(previous));
}

}  // namespace
