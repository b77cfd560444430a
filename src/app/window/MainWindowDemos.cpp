// TMainWindow's demonstrations: the Demo menu's and the how-to buttons'
// operations, the one demonstration thread the window keeps, and the playing flag
// the demonstrations wait on.

#include "app/window/MainWindow.h"

#include "app/demo/DemoRelEffect.h"
#include "app/demo/DemoSelectChord.h"
#include "app/demo/DemoSelectNotes.h"
#include "app/demo/DemoSimpleEffect.h"
#include "app/demo/DynamicHelpThread.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"

void TMainWindow::doDemoSelectNotes()
{
    startDemo(std::make_unique<TDHSelectNotes>(this, this));
}

void TMainWindow::doDemoSelectChord()
{
    startDemo(std::make_unique<TDHSelectChord>(this, this));
}

void TMainWindow::doDemoSimpleEffect()
{
    startDemo(std::make_unique<TDHSimpleEffect>(this, this));
}

void TMainWindow::doDemoRelEffect()
{
    startDemo(std::make_unique<TDHRelEffect>(this, this));
}

void TMainWindow::startDemo(std::unique_ptr<TDynamicHelpThread> demo)
{
    motivePlayer.stopPlaying();
    stopSelfTests();
    stopAndDeleteDemo();
    // Opening the demonstration's piece and the copy marks each as saved; the
    // user's piece comes back with its own unsaved state.
    demo->onPieceRestored = [this, saved = savedDocument] { savedDocument = saved; };
    demoThread = std::move(demo);
    demoThread->start();
}

void TMainWindow::stopAndDeleteDemo()
{
    if (!demoThread)
        return;
    demoThread->requestStop();
    demoThread->joinThread();
    demoThread.reset();
}

void TMainWindow::markPlaying()
{
    // Set first, then looked at: a stop after the set clears it through the stop
    // listener, and a player already silent (or never started) clears it here.
    playing = true;
    if (!motivePlayer.isPlaying())
        playing = false;
}
