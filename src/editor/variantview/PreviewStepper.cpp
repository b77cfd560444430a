/*
 * Plays a preview in timed stages: setActive turns the timer period into a tick count, tick counts
 * up to it, and runStage acts for the stage just reached. Stage 0 only waits, so the actions come
 * after about 400, 800 and 1200 ms. Then ticks do nothing until restart.
 */
#include "editor/variantview/PreviewStepper.h"

#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"

void TPreviewStepper::setActive(bool newActive)
{
    if (newActive == active)
        return;
    TVariantView& view = owner->getView();
    if (newActive) {
        const int period = owner->getTimerPeriod();
        // A 10 ms period gives 40 ticks; one above 400 gives 0, which tick treats like 1.
        ticksPerStage = kStageMs / (period > 0 ? period : 1);
        // Pushes gathered before the key went down would otherwise pass at once.
        if (view.getClipMaker().resetCounters()) {
            view.drawHalf(view.getCurrentHalf());
            if (TVariantStrategy* waiting = view.getOtherStrategy())
                waiting->delayedRedraw(view.otherHalf());
        }
    } else {
        view.drawHalves();
    }
    active = newActive;
    restart();
}

void TPreviewStepper::tick()
{
    if (stage == kLastStage)
        return;
    if (++counter < ticksPerStage)
        return;
    counter = 0;
    ++stage;
    runStage();
}

void TPreviewStepper::runStage()
{
    TVariantView& view = owner->getView();
    const TNote& entered = owner->getEnteredNote();
    TVariantStrategy* waiting = view.getOtherStrategy();
    switch (stage) {
    case 1: {
        const TNote before = view.getPreview().getNoteBeforePosition();
        if (entered.pitch == NO_PITCH || before.pitch == NO_PITCH) {
            // With either note missing, jumping to the last stage makes later ticks return, so its
            // repaint never runs.
            stage = kLastStage;
            return;
        }
        view.getPreview().previewNote(before);
        if (waiting)
            waiting->highlightRow(view.otherHalf(), before.pitch);
        break;
    }
    case 2:
        if (waiting)
            waiting->repaintHalf(view.otherHalf());
        // The entered note is read anew here and may have lost its pitch since stage 1.
        if (entered.pitch == NO_PITCH) {
            view.getPreview().stopNotePreview();
        } else {
            view.getPreview().previewNote(entered);
            owner->highlightRow(view.getCurrentHalf(), entered.pitch);
        }
        break;
    case kLastStage:
        owner->repaintHalf(view.getCurrentHalf());
        break;
    default:
        break;
    }
}
