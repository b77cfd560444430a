// TMainWindow's canvas, New-dialog and save/open self-tests: each menu item starts
// its thread through the one self-test slot. The two that replace the piece ask
// about unsaved work first, as New and Open do.

#include "app/window/MainWindow.h"

#include "app/selftest/CanvasEditingRuns.h"
#include "app/selftest/PieceRoundTrips.h"

void TMainWindow::doUniversalTest()
{
    startSelfTest(std::make_unique<TTestUniversal>(*this));
}

void TMainWindow::doScrollTest()
{
    startSelfTest(std::make_unique<TScrollChecker>(*this));
}

void TMainWindow::doNewDialogTest()
{
    if (isSelfTestRunning() || keepChangesOrDrop())
        startSelfTest(std::make_unique<TNewDialogTestThread>(*this));
}

void TMainWindow::doSaveOpenTest()
{
    if (isSelfTestRunning() || keepChangesOrDrop())
        startSelfTest(std::make_unique<TSaveOpenDialogTestThread>(*this));
}
