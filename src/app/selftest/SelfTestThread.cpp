/*
 * Runs a self-test's steps on the user-interface thread and turns what a step throws into the
 * test's failure.
 */
#include "app/selftest/SelfTestThread.h"

#include "app/selftest/SelfTestLength.h"

bool TSelfTestThread::synchronised(const std::string& step, const std::function<void()>& call)
{
    std::string what;
    const bool ok = TBackgroundRun::synchronised(call, &what);
    if (!ok)
        fail(step, what);
    return ok;
}

void TSelfTestThread::repeatSteps(const std::string& noun, int fullLength, const std::function<void()>& step,
                                  const std::function<int()>& pauseMs)
{
    const int count = selfTestCycles(fullLength);
    // The stop is read before each step, so one requested during a pause skips the next.
    for (int i = 0; i < count && !isStopRequested(); ++i) {
        if (!synchronised(noun + " " + std::to_string(i + 1) + " of " + std::to_string(count), step))
            return;
        pause(pauseMs());
    }
}
