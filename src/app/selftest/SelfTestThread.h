#pragma once
// TSelfTestThread: the base of the Test menu's threaded self-tests. The body runs
// on a worker thread and does its work in synchronised steps on the user-interface
// thread, each named for the verdict; at the end the verdict is shown in a message
// box naming the test, and the step and what went wrong when it failed. The main
// window's run slot holds the one thread that runs, and stops and joins it before
// another run starts and when the window goes.

#include "app/background/BackgroundRun.h"
#include "model/InstanceCounter.h"

#include <functional>
#include <string>

class TSelfTestThread : public TBackgroundRun {
public:
    // name: the Test menu's text of the test, for the verdict.
    explicit TSelfTestThread(std::string name) : TBackgroundRun(std::move(name)) {}

protected:
    // Runs call on the user-interface thread and waits for it; what it throws
    // fails the test with the step's name. False when it failed.
    bool synchronised(const std::string& step, const std::function<void()>& call);
    // Runs step as synchronised steps named "<noun> i of n", n being fullLength
    // through the self-test length, with a pause of pauseMs() after each; ends
    // early at a failure or a stop.
    void repeatSteps(const std::string& noun, int fullLength, const std::function<void()>& step,
                     const std::function<int()>& pauseMs);
    // A report written under the program folder's logs/, named in the verdict.
    void setReportPath(std::string relativePath) { verdict.setFile("report", std::move(relativePath)); }

private:
    [[no_unique_address]] TInstanceCounter<"TSelfTestThread"> m_instances;
};
