#include "app/selftest/SelfTestThread.h"

#include "app/selftest/SelfTestLength.h"
#include "platform/qt/UiThreadCalls.h"
#include "model/Utilities.h"

#include <exception>

TSelfTestThread::TSelfTestThread(std::string name) : verdict(std::move(name)) {}

TSelfTestThread::~TSelfTestThread()
{
    // Normally joined already; one still running would call into a deleted object.
    if (isRunning()) {
        requestStop();
        platform::joinServingUiCalls(*this);
    }
}

std::string TSelfTestThread::verdictText() const
{
    return verdict.text(isStopRequested() ? "was stopped before its end." : "passed.");
}

bool TSelfTestThread::synchronised(const std::string& step, const std::function<void()>& call)
{
    std::string what;
    const bool ok = platform::runOnUiThread(call, &what);
    if (!ok)
        fail(step, what);
    return ok;
}

void TSelfTestThread::repeatSteps(const std::string& noun, int fullLength, const std::function<void()>& step,
                                  const std::function<int()>& pauseMs)
{
    const int count = selfTestCycles(fullLength);
    for (int i = 0; i < count && !isStopRequested(); ++i) {
        if (!synchronised(noun + " " + std::to_string(i + 1) + " of " + std::to_string(count), step))
            return;
        pause(pauseMs());
    }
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
    if (showsVerdict && !isStopRequested()) {
        const bool passed = hasPassed();
        const std::string text = verdictText();
        platform::runOnUiThread([passed, text] { showMessage(text, passed ? "Self-test" : "Error"); });
    }
    platform::announceRunEnd(*this);
}
