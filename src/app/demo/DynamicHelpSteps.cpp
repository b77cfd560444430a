// TDynamicHelpThread's control steps and lookups: each runs on the
// user-interface thread and does nothing while its control is missing.

#include "app/demo/DynamicHelpThread.h"

#include "app/background/ForHelpService.h"
#include "editor/widgets/Buttons.h"
#include "editor/ways/PanelChooser.h"
#include "editor/period/PlayPanel.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"

// currentX and currentY must hold a point relative to the canvas here, as drag() sets them, not
// the screen point that the glides leave there.
void TDynamicHelpThread::pressTarget()
{
    synchronised([this] {
        if (dragTarget)
            dragTarget->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, currentX, currentY);
    });
}

void TDynamicHelpThread::moveTarget()
{
    synchronised([this] {
        // Only the moves carry Ctrl; the press and the release report no modifier. dragStep() puts
        // the target-relative point in currentX and currentY just before.
        if (dragTarget)
            dragTarget->canvasMouseMove({Qt::LeftButton, withCtrl ? Qt::ControlModifier : Qt::NoModifier}, currentX,
                                        currentY);
    });
}

// runDragScript() calls this even when its script did not load, so the press before it is still
// paired with a release.
void TDynamicHelpThread::releaseTarget()
{
    synchronised([this] {
        if (dragTarget)
            dragTarget->canvasMouseUp(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 0, 0);
    });
}

void TDynamicHelpThread::pressPlayPanel()
{
    synchronised([this] {
        if (playPanel)
            playPanel->panelMouseDown();
    });
}

void TDynamicHelpThread::releasePlayPanel()
{
    synchronised([this] {
        if (playPanel)
            playPanel->panelMouseUp();
    });
}

void TDynamicHelpThread::pressButton()
{
    synchronised([this] {
        if (button)
            button->buttonDown();
    });
}

void TDynamicHelpThread::releaseButton()
{
    synchronised([this] {
        if (button)
            button->buttonUp();
    });
}

void TDynamicHelpThread::pressSelectionStrip()
{
    synchronised([this] {
        if (selectionStrip)
            selectionStrip->panelMouseDown();
    });
}

void TDynamicHelpThread::dropOnChooser()
{
    synchronised([this] {
        // The outcome is recorded before the handler runs, and the callers pass it to failIfNot().
        // A handler that throws leaves succeeded true, but synchronised() marks the fault, which
        // fails the demonstration at the same check.
        succeeded = chooser != nullptr && dragSource != nullptr && chooser->dropHandler != nullptr;
        if (succeeded)
            chooser->dropHandler->chooserDragDrop(chooser, dragSource, 1, 1);
    });
}

void TDynamicHelpThread::dropOnTarget()
{
    synchronised([this] {
        succeeded = dragTarget != nullptr && dragSource != nullptr && dragTarget->isDropEnabled();
        if (succeeded)
            dragTarget->canvasDragDrop(dragSource, 1, 1);
    });
}

// -- Lookups

TUMotiveSet* TDynamicHelpThread::cardAtIndex() const
{
    // The list is fetched anew for each lookup, and index counts from 0: with three cards, 2 is
    // the last valid value, and -1 or 3 gives null.
    const std::vector<TUMotiveSet*> cards = helpService->getMotiveCards();
    return index >= 0 && index < static_cast<int>(cards.size()) ? cards[static_cast<std::size_t>(index)] : nullptr;
}

void TDynamicHelpThread::findCardCanvas()
{
    synchronised([this] {
        TUMotiveSet* card = cardAtIndex();
        succeeded = card != nullptr;
        // A failed lookup also clears the pointer, so that a canvas found for an earlier card
        // cannot take the next press or drop.
        dragTarget = card != nullptr ? card->canvas : nullptr;
    });
}

void TDynamicHelpThread::findCardGrip()
{
    synchronised([this] {
        TUMotiveSet* card = cardAtIndex();
        succeeded = card != nullptr;
        dragSource = card != nullptr ? card->dragGrip : nullptr;
    });
}

void TDynamicHelpThread::findCardPlayPanel()
{
    synchronised([this] {
        TUMotiveSet* card = cardAtIndex();
        succeeded = card != nullptr;
        playPanel = card != nullptr ? card->playPanel : nullptr;
    });
}

void TDynamicHelpThread::findCardSelectionStrip()
{
    synchronised([this] {
        TUMotiveSet* card = cardAtIndex();
        succeeded = card != nullptr;
        selectionStrip = card != nullptr ? card->selectionPanel : nullptr;
    });
}

void TDynamicHelpThread::setCardEditTime()
{
    synchronised([this] {
        if (TUMotiveSet* card = cardAtIndex())
            card->canvas->setEditTime(editTime);
    });
}

void TDynamicHelpThread::findWayChooser()
{
    synchronised([this] {
        chooser = helpService->getWayPanel(index);
        succeeded = chooser != nullptr;
    });
}

void TDynamicHelpThread::findPhrasePlayPanel()
{
    synchronised([this] {
        playPanel = helpService->getPhrasePlayPanel(index);
        succeeded = playPanel != nullptr;
    });
}

void TDynamicHelpThread::fetchSimpleWayButton()
{
    // The fetch steps leave succeeded as it was, so its value after them still belongs to an
    // earlier step.
    synchronised([this] { button = helpService->getSimpleWayDemoTarget(); });
}

void TDynamicHelpThread::fetchSimpleResultCanvas()
{
    synchronised([this] { dragTarget = helpService->getSimpleWayResultTargetA(); });
}

void TDynamicHelpThread::fetchRelResultCanvas()
{
    synchronised([this] { dragTarget = helpService->getRelWayResultTargetA(); });
}

void TDynamicHelpThread::fetchSimpleResultGrip()
{
    synchronised([this] { dragSource = helpService->getSimpleWayResultTargetB(); });
}

void TDynamicHelpThread::fetchRelResultGrip()
{
    synchronised([this] { dragSource = helpService->getRelWayResultTargetB(); });
}

// -- Step groups

bool TDynamicHelpThread::pageAndRest(const std::string& name, int ticks)
{
    page(name);
    hold(ticks);
    return !isCancelled();
}

bool TDynamicHelpThread::glideAndRest(QWidget* control, int ticks)
{
    moveToControlCentre(control);
    // When isCancelled() ends the demonstration it nulls the control fields, so a caller must
    // return on false without using them.
    if (isCancelled())
        return false;
    hold(ticks);
    return !isCancelled();
}

bool TDynamicHelpThread::playThroughPanel(int pressTicks)
{
    if (!glideAndRest(playPanel, 100))
        return false;
    // No check stands between press and release: a stop only shortens the hold, and the panel is
    // let go in either case. At 15 ms a tick, a pressTicks of 50 holds it for 750 ms.
    pressPlayPanel();
    hold(pressTicks);
    releasePlayPanel();
    waitForPlaybackEnd();
    return true;
}

bool TDynamicHelpThread::pickUpDragSource(int restTicks)
{
    if (!glideAndRest(dragSource, restTicks))
        return false;
    setMainWindowEnabled(true);
    setDragCursor();
    hold(100);
    return !isCancelled();
}

void TDynamicHelpThread::putDownDragSource()
{
    resetCursor();
    setMainWindowEnabled(false);
}

bool TDynamicHelpThread::carryDragSourceToCard(int card)
{
    if (!pickUpDragSource(50))
        return false;
    index = card;
    findCardCanvas();
    // An early exit here needs no putDownDragSource(), since endDemo() resets the cursor and
    // enables the windows itself.
    if (failIfNot(succeeded) || !glideAndRest(dragTarget, 50))
        return false;
    putDownDragSource();
    dropOnTarget();
    return !failIfNot(succeeded);
}

bool TDynamicHelpThread::playCard(int card)
{
    index = card;
    findCardPlayPanel();
    // failIfNot() also looks at the fault flag, so a lookup that threw fails here even if
    // succeeded is still true from an earlier step.
    return !failIfNot(succeeded) && playThroughPanel(50);
}

bool TDynamicHelpThread::dragCardOntoWay(int card, int chooserIndex)
{
    index = card;
    findCardGrip();
    if (failIfNot(succeeded) || !pickUpDragSource(100))
        return false;
    // The card and chooser lookups share index, so it may change only once the grip is in
    // dragSource.
    index = chooserIndex;
    findWayChooser();
    // A null chooser is not checked here: the glide then stays at the current point, and
    // dropOnChooser() reports the failure.
    if (!glideAndRest(chooser, 50))
        return false;
    putDownDragSource();
    dropOnChooser();
    return !failIfNot(succeeded);
}

bool TDynamicHelpThread::selectCard(int card)
{
    index = card;
    findCardSelectionStrip();
    if (failIfNot(succeeded) || !glideAndRest(selectionStrip, 100))
        return false;
    pressSelectionStrip();
    // True says only that the press was sent; if it threw, the next check ends the demonstration.
    return true;
}

bool TDynamicHelpThread::playPhrase(int phrase)
{
    index = phrase;
    findPhrasePlayPanel();
    return !failIfNot(succeeded) && playThroughPanel(20);
}
