#include "app/selftest/SelfTestThread.h"

#include "app/background/UiThread.h"
#include "model/Utilities.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

namespace {

constexpr int kPauseSliceMs = 20;  // a stop request waits at most this long

}  // namespace

TSelfTestThread::TSelfTestThread(std::string name) : name(std::move(name)) {}

TSelfTestThread::~TSelfTestThread()
{
    // Normally joined already; one still running would call into a deleted object.
    if (isRunning()) {
        requestStop();
        joinServingUiCalls(*this);
    }
}

std::string TSelfTestThread::getFailure() const
{
    const std::lock_guard lock(failureLock);
    return failure;
}

std::string TSelfTestThread::verdictText() const
{
    std::string text = "The self-test \"" + name + "\" ";
    if (failed)
        text += "failed at " + getFailure() + ".";
    else if (stopRequested)
        text += "was stopped before its end.";
    else
        text += "passed.";
    if (!reportPath.empty())
        text += " Its report is " + reportPath + ".";
    return text;
}

bool TSelfTestThread::synchronised(const std::string& step, const std::function<void()>& call)
{
    std::string what;
    const bool ok = runOnUiThread(call, &what);
    if (!ok)
        fail(step, what);
    return ok;
}

void TSelfTestThread::fail(const std::string& step, const std::string& what)
{
    const std::lock_guard lock(failureLock);
    if (failed)
        return;
    failure = step + ": " + what;
    failed = true;
}

void TSelfTestThread::pause(int milliseconds)
{
    if (sleeper) {
        sleeper(milliseconds);
        return;
    }
    for (int left = milliseconds; left > 0 && !stopRequested; left -= kPauseSliceMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kPauseSliceMs)));
}

void TSelfTestThread::run()
{
    // Nothing may leave a thread body: it would end the program.
    try {
        Execute();
    } catch (const std::exception& error) {
        fail("the test's body", error.what());
    } catch (...) {
        fail("the test's body", "an unexpected error");
    }
    ended = true;
    if (showsVerdict && !stopRequested) {
        const bool passed = hasPassed();
        const std::string text = verdictText();
        runOnUiThread([passed, text] { showMessage(text, passed ? "Self-test" : "Error"); });
    }
}
