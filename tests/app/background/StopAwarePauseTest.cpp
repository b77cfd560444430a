// The pause between a background run's steps: a stop from another thread ends it
// within a slice, a replaced sleep gets each pause whole, and a hold keeps the run
// waiting until it is released or the run is stopped.

#include "app/background/StopAwarePause.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

TEST(StopAwarePause, AStopFromAnotherThreadEndsALongPauseAtOnce)
{
    TStopAwarePause pause;
    const Clock::time_point start = Clock::now();
    std::thread stopper([&pause] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pause.requestStop();
    });
    pause.pause(60000);
    stopper.join();
    // A minute's pause ended long before its time (loose bound for a loaded machine).
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(pause.isStopRequested());
}

TEST(StopAwarePause, AReplacedSleepGetsEachPauseWholeAndNothingOnceStopped)
{
    TStopAwarePause pause;
    std::vector<int> slept;
    pause.setSleeper([&slept](int ms) { slept.push_back(ms); });
    pause.pause(500);
    pause.pause(15);
    EXPECT_EQ(slept, (std::vector<int>{500, 15}));
    pause.requestStop();
    pause.pause(500);
    EXPECT_EQ(slept.size(), 2u);
}

TEST(StopAwarePause, AHeldRunWaitsBeforeItsPauseUntilReleasedOrStopped)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "released");
        TStopAwarePause pause;
        std::atomic<int> slept{0};
        pause.setSleeper([&slept](int) { ++slept; });
        pause.hold();
        pause.hold();
        pause.release();  // holds nest: one still stands
        EXPECT_TRUE(pause.isHeld());
        std::thread run([&pause] { pause.pause(15); });
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (!pause.isWaitingOnHold() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(pause.isWaitingOnHold());
        EXPECT_EQ(slept, 0);
        if (stop)
            pause.requestStop();
        else
            pause.release();
        run.join();
        EXPECT_FALSE(pause.isWaitingOnHold());
        // Released, the pause sleeps whole; stopped, not at all.
        EXPECT_EQ(slept, stop ? 0 : 1);
    }
}

}  // namespace
