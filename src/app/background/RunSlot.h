#pragma once
// TRunSlot: the main window's one place for whatever runs beside the
// user-interface thread, a demonstration or a self-test. At most one run is in it;
// stopping asks the run to end, waits for it while serving its calls to the
// user-interface thread, and drops it. Started and stopped on the user-interface
// thread only.

#include "platform/qt/UiThreadCalls.h"

#include <QThread>

#include <functional>
#include <memory>

class TRunSlot {
public:
    enum class TKind { Demonstration, SelfTest };

    ~TRunSlot() { stopAndJoin(); }

    // Starts the run (a QThread with requestStop()) in the slot, after the one it
    // held was stopped and joined. Returns the run, which the slot owns.
    template <class Run>
    Run& start(std::unique_ptr<Run> run, TKind kind)
    {
        platform::assertUiThread();
        stopAndJoin();
        Run& started = *run;
        requestStop = [&started] { started.requestStop(); };
        runKind = kind;
        thread = std::move(run);
        thread->start();
        return started;
    }
    bool isRunning() const { return thread && thread->isRunning(); }
    // What the slot holds; meaningful while it holds a run.
    TKind kind() const { return runKind; }
    // The run held, finished or not; null when the slot is empty or holds
    // another type.
    template <class Run>
    Run* current() const
    {
        return dynamic_cast<Run*>(thread.get());
    }
    // Nothing when the slot is empty.
    void stopAndJoin();

private:
    std::unique_ptr<QThread> thread;
    std::function<void()> requestStop;
    TKind runKind = TKind::SelfTest;
};
