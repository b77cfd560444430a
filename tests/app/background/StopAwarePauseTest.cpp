// The pause between a background run's steps: a stop from another thread ends it
// within a slice, and a replaced sleep gets each pause whole.

#include "app/background/StopAwarePause.h"

#include <gtest/gtest.h>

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

}  // namespace
