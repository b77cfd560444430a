#pragma once
// While Ctrl is held over the note strategy, the stepper plays the note before
// the position and then the entered note, one stage every 400 ms, so the user
// hears the step being chosen. It is driven by the view timer's ticks.

#include "model/InstanceCounter.h"

class TNoteVariantStrategy;

class TPreviewStepper {
public:
    static constexpr int kStageMs = 400;
    static constexpr int kLastStage = 3;

    explicit TPreviewStepper(TNoteVariantStrategy* owner) : owner(owner) {}

    // Starts or ends the stepping; nothing when the state is unchanged. Starting
    // restarts the push gauges (they would fill while the user only listens).
    void setActive(bool newActive);
    // One view-timer tick: a stage runs when its time is up.
    void tick();
    void restart()
    {
        stage = 0;
        counter = 0;
    }

    bool isActive() const { return active; }
    int getStage() const { return stage; }
    int getTicksPerStage() const { return ticksPerStage; }

private:
    void runStage();

    TNoteVariantStrategy* owner;  // the strategy that holds the stepper
    int ticksPerStage = 0;
    int stage = 0;                // 0 to kLastStage
    bool active = false;
    int counter = 0;              // ticks into the stage
    [[no_unique_address]] TInstanceCounter<"TPreviewStepper"> m_instances;
};
