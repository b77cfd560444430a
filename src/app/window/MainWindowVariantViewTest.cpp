// TMainWindow's variant-view self-test: the Test menu's three "generate from ..."
// items draw a script, write it and replay it on the motive editor's view. It is
// one of the window's self-tests: never beside another or a demonstration, and
// stopped and joined with them.

#include "app/window/MainWindow.h"

#include "app/demo/DynamicHelpThread.h"
#include "app/selftest/TestVariantViewThread.h"
#include "app/background/UiThread.h"
#include "model/Utilities.h"

void TMainWindow::generateFromNoteClick()
{
    startVariantViewTest("generate from note", true, true);
}

void TMainWindow::generateFromChordClick()
{
    startVariantViewTest("generate from chord", false, true);
}

void TMainWindow::generateFromChordNoChangeModeClick()
{
    startVariantViewTest("generate from chord, no change mode", false, false);
}

void TMainWindow::startVariantViewTest(const std::string& name, bool fromNote, bool allowModeChange)
{
    if ((demoThread && demoThread->isRunning()) || isSelfTestRunning()) {
        showMessage("The self-test \"" + name + "\" waits until the running "
                        + (isSelfTestRunning() ? "self-test" : "demonstration") + " has ended.",
                    bundle.getText("warning"));
        return;
    }
    stopSelfTests();  // the finished ones go
    auto test = std::make_unique<TTestVariantViewThread>(this, this, name);
    std::string reason;
    if (!test->generateScript(fromNote, allowModeChange, reason)) {
        showMessage("The self-test \"" + name + "\" could not start: " + reason + ".", bundle.getText("error"));
        return;
    }
    motivePlayer.stopPlaying();
    variantViewTest = std::move(test);
    variantViewTest->start();
}

void TMainWindow::stopVariantViewTest()
{
    if (!variantViewTest)
        return;
    variantViewTest->requestStop();
    joinServingUiCalls(*variantViewTest);
    variantViewTest.reset();
}
