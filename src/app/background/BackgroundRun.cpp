#include "app/background/BackgroundRun.h"

#include "model/Utilities.h"
#include "platform/qt/UiThreadCalls.h"

#include <exception>

TBackgroundRun::TBackgroundRun(std::string name, const TMessageBundle* bundle)
    : verdict(std::move(name)), captionBundle(bundle)
{
}

TBackgroundRun::~TBackgroundRun()
{
    // Normally joined already; a run still going would call into a deleted object.
    stopAndJoin();
}

void TBackgroundRun::stopAndJoin()
{
    if (!isRunning())
        return;
    requestStop();
    platform::joinServingUiCalls(*this);
}

std::string TBackgroundRun::verdictText() const
{
    return verdict.text(isStopRequested() ? "was stopped before its end." : "passed.");
}

bool TBackgroundRun::synchronised(const std::function<void()>& call, std::string* what)
{
    // Called on the user-interface thread (tests drive steps there), the call runs
    // at once: no hold can stand around it.
    if (QThread::currentThread() != this)
        return platform::runOnUiThread(call, what);
    for (;;) {
        pauses->waitWhileHeld();
        bool ran = false;
        const bool ok = platform::runOnUiThread(
            [this, &call, &ran] {
                if (pauses->isHeld() && !pauses->isStopRequested())
                    return;
                ran = true;
                call();
            },
            what);
        if (ran)
            return ok;
    }
}

void TBackgroundRun::run()
{
    // Nothing may leave a thread body: it would end the program.
    try {
        Execute();
    } catch (const std::exception& error) {
        fail("the test's body", error.what());
        afterThrow();
    } catch (...) {
        fail("the test's body", "an unexpected error");
        afterThrow();
    }
    ended = true;
    if (showsVerdict && !isStopRequested()) {
        const bool passed = hasPassed();
        const std::string text = verdictText();
        const std::string caption = verdict.caption(passed, captionBundle);
        platform::runOnUiThread([text, caption] { showMessage(text, caption); });
    }
    platform::announceRunEnd(*this);
}
