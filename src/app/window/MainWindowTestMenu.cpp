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
    runTestMenuItem(TTestMenuItem::Universal);
}

void TMainWindow::doScrollTest()
{
    runTestMenuItem(TTestMenuItem::Scroll);
}

void TMainWindow::doNewDialogTest()
{
    runTestMenuItem(TTestMenuItem::NewDialog);
}

void TMainWindow::doSaveOpenTest()
{
    runTestMenuItem(TTestMenuItem::SaveOpen);
}

void TMainWindow::doEffectTest()
{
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
