// TMainWindow's Test-menu launchers: each item runs what the self-test library
// installed for it, and the run slot takes one threaded self-test at a time.

#include "app/window/MainWindow.h"

#include "model/Utilities.h"

void TMainWindow::runTestMenuItem(TTestMenuItem item)
{
    if (const auto& run = testMenuRuns[static_cast<std::size_t>(item)])
        run(*this);
}

void TMainWindow::doUniversalTest()
{
    platform::assertUiThread();
    runTestMenuItem(TTestMenuItem::Universal);
}

void TMainWindow::doScrollTest()
{
    platform::assertUiThread();
    runTestMenuItem(TTestMenuItem::Scroll);
}

void TMainWindow::doNewDialogTest()
{
    platform::assertUiThread();
    runTestMenuItem(TTestMenuItem::NewDialog);
}

void TMainWindow::doSaveOpenTest()
{
    platform::assertUiThread();
    runTestMenuItem(TTestMenuItem::SaveOpen);
}

void TMainWindow::doEffectTest()
{
    platform::assertUiThread();
    runTestMenuItem(TTestMenuItem::Effect);
}

void TMainWindow::testInstruments1Click()
{
    runTestMenuItem(TTestMenuItem::Instruments);
}

void TMainWindow::generateFromNoteClick()
{
    runTestMenuItem(TTestMenuItem::FromNote);
}

void TMainWindow::generateFromChordClick()
{
    runTestMenuItem(TTestMenuItem::FromChord);
}

void TMainWindow::generateFromChordNoChangeModeClick()
{
    runTestMenuItem(TTestMenuItem::FromChordNoModeChange);
}

bool TMainWindow::isSelfTestRunning() const
{
    return backgroundRun.isRunning() && backgroundRun.kind() == TRunSlot::TKind::SelfTest;
}

bool TMainWindow::maySelfTestStart(const std::string& name)
{
    if (backgroundRun.isRunning()) {
        showMessage("The self-test \"" + name + "\" waits until the running "
                        + (isSelfTestRunning() ? "self-test" : "demonstration") + " has ended.",
                    bundle.getText("warning"));
        return false;
    }
    backgroundRun.stopAndJoin();  // the finished one goes
    return true;
}
