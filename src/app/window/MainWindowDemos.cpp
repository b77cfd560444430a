// TMainWindow's demonstrations: the Demo menu's and the how-to buttons'
// operations, each starting its demonstration in the window's run slot.

#include "app/window/MainWindow.h"

#include "app/demo/DemoRelEffect.h"
#include "app/demo/DemoSelectChord.h"
#include "app/demo/DemoSelectNotes.h"
#include "app/demo/DemoSimpleEffect.h"

void TMainWindow::doDemoSelectNotes()
{
    platform::assertUiThread();
    startDemo(std::make_unique<TDHSelectNotes>(this, this));
}

void TMainWindow::doDemoSelectChord()
{
    platform::assertUiThread();
    startDemo(std::make_unique<TDHSelectChord>(this, this));
}

void TMainWindow::doDemoSimpleEffect()
{
    platform::assertUiThread();
    startDemo(std::make_unique<TDHSimpleEffect>(this, this));
}

void TMainWindow::doDemoRelEffect()
{
    platform::assertUiThread();
    startDemo(std::make_unique<TDHRelEffect>(this, this));
}

void TMainWindow::startDemo(std::unique_ptr<TDynamicHelpThread> demo)
{
    motivePlayer.stopPlaying();
    // What ran before gives the user's piece back first.
    stopBackgroundRun();
    backgroundRun.start(std::move(demo), TRunSlot::TKind::Demonstration);
}
