/*
 * Waits out any hold, then sleeps in short slices, testing the stop flag between them.
 */
#include "app/background/StopAwarePause.h"

#include <algorithm>
#include <chrono>
#include <thread>

void TStopAwarePause::pause(int milliseconds)
{
    waitWhileHeld();
    // A stop also ends the wait above, so it is tested again before sleeping.
    if (stopRequested)
        return;
    if (sleeper) {
        sleeper(milliseconds);
        return;
    }
    // 40 ms become sleeps of 15, 15 and 10.
    for (int left = milliseconds; left > 0 && !stopRequested; left -= kSliceMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kSliceMs)));
}

void TStopAwarePause::waitWhileHeld()
{
    if (!isHeld() || stopRequested)
        return;
    waitingOnHold = true;
    while (isHeld() && !stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(kHoldSliceMs));
    waitingOnHold = false;
}
