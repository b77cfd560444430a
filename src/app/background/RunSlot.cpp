/*
 * Stops and joins the held run, then drops it with the callback that refers to it.
 */
#include "app/background/RunSlot.h"

#include "platform/qt/UiThreadCalls.h"

void TRunSlot::stopAndJoin()
{
    platform::assertUiThread();
    if (!thread)
        return;
    requestStop();
    platform::joinServingUiCalls(*thread);
    thread.reset();
    requestStop = nullptr;
}
