#pragma once
// TStopAwarePause: the stop flag of a run beside the user-interface thread and the
// sleep between its steps. A stop request, from any thread, cuts a pause short
// within one slice; tests replace the sleep and then get each pause whole.

#include <atomic>
#include <functional>

class TStopAwarePause {
public:
    static constexpr int kSliceMs = 15;

    void requestStop() { stopRequested = true; }
    bool isStopRequested() const { return stopRequested; }
    // Sleeps `milliseconds`; nothing once a stop was requested.
    void pause(int milliseconds);
    void setSleeper(std::function<void(int)> sleeper) { this->sleeper = std::move(sleeper); }

private:
    std::atomic<bool> stopRequested{false};
    std::function<void(int)> sleeper;
};
