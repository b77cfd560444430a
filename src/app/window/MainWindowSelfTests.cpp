// TMainWindow's threaded self-tests: one runs at a time, never beside a
// demonstration, and none outlives the window.

#include "app/window/MainWindow.h"

#include "app/demo/DynamicHelpThread.h"
#include "app/selftest/SelfTestThread.h"
#include "app/selftest/TestVariantViewThread.h"
#include "app/background/UiThread.h"
#include "model/Utilities.h"

// Runs one threaded self-test at a time out of two owned thread objects, selfTest and
// variantViewTest. A finished thread still held here counts as not running, so startSelfTest may
// go ahead and release it before it takes the next.
bool TMainWindow::isSelfTestRunning() const
{
    return (selfTest && selfTest->isRunning()) || (variantViewTest && variantViewTest->isRunning());
}

// Takes ownership: a test refused here is destroyed when the parameter goes.
bool TMainWindow::startSelfTest(std::unique_ptr<TSelfTestThread> test)
{
    if ((demoThread && demoThread->isRunning()) || isSelfTestRunning()) {
        showMessage("The self-test \"" + test->getName() + "\" waits until the running " +
                        (isSelfTestRunning() ? "self-test" : "demonstration") + " has ended.",
                    bundle.getText("warning"));
        return false;
    }
    stopSelfTests();  // the finished one goes
    selfTest = std::move(test);
    selfTest->start();
    return true;
}

void TMainWindow::stopSelfTests()
{
    stopVariantViewTest();
    if (!selfTest)
        return;
    // The object is released only after the join, so its thread never outlives it.
    selfTest->requestStop();
    joinServingUiCalls(*selfTest);
    selfTest.reset();
}
