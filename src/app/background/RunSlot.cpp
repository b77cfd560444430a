#include "app/background/RunSlot.h"

#include "app/background/UiThread.h"

void TRunSlot::stopAndJoin()
{
    if (!thread)
        return;
    requestStop();
    joinServingUiCalls(*thread);
    thread.reset();
    requestStop = nullptr;
}
