#pragma once
// The canvas self-tests of the Test menu: TTestUniversal (random playing, stopping,
// melody regeneration, undo snapshots and drags between the first two cards and
// the "rel. sequence up" way) and TScrollChecker (the whole piece queued ten times,
// then random jumps of the period panel's scroll bar). Every step runs on the
// user-interface thread; a step that throws, or leaves a motive or the strip in a
// state the program never makes, ends the test with its name.

#include "app/selftest/SelfTestThread.h"

#include <string>

class TMainWindow;

// The motive editor lets go of its model, which points into a motive that a step
// is about to regenerate or free; nothing when it is not open.
void closeMotiveEditor(TMainWindow& window);

class TTestUniversal : public TSelfTestThread {
public:
    static constexpr int kSteps = 300;
    static constexpr int kMaxPauseMs = 500;  // each step is followed by rand() % this
    static constexpr int kRelSequenceUpWay = 7;  // chooser (tab) and panel index

    explicit TTestUniversal(TMainWindow& window);

    // One random step on the first two cards (on the user-interface thread). What
    // it throws names what the step did.
    void randomStep();

protected:
    void Execute() override;

private:
    TMainWindow& window;
};

class TScrollChecker : public TSelfTestThread {
public:
    static constexpr int kGroupPlays = 10;
    static constexpr int kScrolls = 300;
    static constexpr int kPauseMs = 100;

    explicit TScrollChecker(TMainWindow& window);

    // The scroll bar to a random position of the strip (on the user-interface thread).
    void randomScroll();

protected:
    void Execute() override;

private:
    TMainWindow& window;
};
