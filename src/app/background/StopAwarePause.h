#pragma once
// TStopAwarePause: the stop flag of a run beside the user-interface thread, the
// sleep between its steps and a hold that keeps the run still. A stop request,
// from any thread, cuts a pause short within one slice and ends a hold's wait;
// tests replace the sleep and then get each pause whole.

#include <atomic>
#include <functional>

class TStopAwarePause {
public:
    static constexpr int kSliceMs = 15;
    // A held run looks this often whether it may go on.
    static constexpr int kHoldSliceMs = 5;

    void requestStop() { stopRequested = true; }
    bool isStopRequested() const { return stopRequested; }
    // Sleeps `milliseconds`, after waiting out a hold; nothing once a stop was requested.
    void pause(int milliseconds);
    void setSleeper(std::function<void(int)> sleeper) { this->sleeper = std::move(sleeper); }

    // Holds come and go in pairs, from any thread; the run is held while one stands.
    void hold() { ++holds; }
    void release() { --holds; }
    bool isHeld() const { return holds > 0; }
    // On the run's thread: waits while held and no stop was requested.
    void waitWhileHeld();
    // The run waits in waitWhileHeld now.
    bool isWaitingOnHold() const { return waitingOnHold; }

private:
    std::atomic<bool> stopRequested{false};
    std::atomic<int> holds{0};
    std::atomic<bool> waitingOnHold{false};
    std::function<void(int)> sleeper;
};
