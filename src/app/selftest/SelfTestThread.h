#pragma once
// TSelfTestThread: the base of the Test menu's threaded self-tests. The body runs
// on a worker thread and does its work in synchronised steps on the user-interface
// thread; at the end the verdict is shown in a message box naming the test, and
// the step and what went wrong when it failed. The main window's run slot holds
// the one thread that runs, and stops and joins it before another run starts and
// when the window goes.

#include "app/background/RunVerdict.h"
#include "app/background/StopAwarePause.h"
#include "model/InstanceCounter.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <string>

class TSelfTestThread : public QThread {
public:
    // name: the Test menu's text of the test, for the verdict.
    explicit TSelfTestThread(std::string name);
    // Normally the thread has finished (the run slot joins it first); one still
    // running is asked to stop and joined here.
    ~TSelfTestThread() override;

    const std::string& getName() const { return verdict.getName(); }
    // Asks the body to end at its next pause or step.
    void requestStop() { pauses.requestStop(); }
    bool isStopRequested() const { return pauses.isStopRequested(); }
    // After the end: true when every step passed and the test was not stopped.
    bool hasPassed() const { return ended && !verdict.hasFailed() && !isStopRequested(); }
    bool hasEnded() const { return ended; }
    std::string getFailure() const { return verdict.getFailure(); }
    // The verdict's text, as its message box shows it.
    std::string verdictText() const;

    // Replaces the pauses' sleep (milliseconds), for tests.
    void setSleeper(std::function<void(int)> sleeper) { pauses.setSleeper(std::move(sleeper)); }
    // False: no message box at the end (the verdict is read by the caller).
    void setShowsVerdict(bool shows) { showsVerdict = shows; }

protected:
    // The test's body, on the worker thread. It ends early when fail() was called
    // or a stop was requested (check with isStopRequested()).
    virtual void Execute() = 0;

    // Runs call on the user-interface thread and waits for it; what it throws
    // fails the test with the step's name. False when it failed.
    bool synchronised(const std::string& step, const std::function<void()>& call);
    // Runs step as synchronised steps named "<noun> i of n", n being fullLength
    // through the self-test length, with a pause of pauseMs() after each; ends
    // early at a failure or a stop.
    void repeatSteps(const std::string& noun, int fullLength, const std::function<void()>& step,
                     const std::function<int()>& pauseMs);
    // The test fails at step with what went wrong; the first failure is kept.
    void fail(const std::string& step, const std::string& what) { verdict.fail(step, what); }
    bool hasFailed() const { return verdict.hasFailed(); }
    // Sleeps on the worker; a stop request cuts it short.
    void pause(int milliseconds) { pauses.pause(milliseconds); }
    // A report written under the program folder's logs/, named in the verdict.
    void setReportPath(std::string relativePath) { verdict.setFile("report", std::move(relativePath)); }

private:
    void run() override;

    TRunVerdict verdict;
    TStopAwarePause pauses;
    std::atomic<bool> ended{false};
    bool showsVerdict = true;
    [[no_unique_address]] TInstanceCounter<"TSelfTestThread"> m_instances;
};
