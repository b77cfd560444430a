// TNoteVariantStrategy's pointer handling: the note clip, presses, moves, timer
// ticks and the pushes through the clip's edges.

#include "editor/variantview/NoteVariantStrategy.h"

#include "editor/services/BaseService.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "platform/qt/PointerConfinement.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace noteview;

// The note clip.

int TNoteVariantStrategy::lengtheningKey(int half)
{
    return half == 0 ? TClipMaker::kLeftEdge : TClipMaker::kRightEdge;
}

int TNoteVariantStrategy::passKey() const
{
    // Asks the view for the current half, not this strategy's own, so the waiting strategy colours
    // its middle line and arrow by the same edge as the current one.
    return view->getCurrentHalf() == 0 ? TClipMaker::kRightEdge : TClipMaker::kLeftEdge;
}

bool TNoteVariantStrategy::noteClipCurrent() const
{
    // Another clip may be active, and its edges say nothing about note pushes; the painting then
    // falls back to grey.
    return view->getClipMaker().currentClip.id == kNoteClip;
}

void TNoteVariantStrategy::setUpClips()
{
    const int half = view->getCurrentHalf();
    // Before a note is pressed the clip spans 240 ticks, which is 232 pixels.
    setUpNoteClip(8 * kTicksPerColumn, half, true);
    view->getClipMaker().activateClip(kNoteClip);
}

// Builds the clip in screen coordinates but does not activate it; callers follow with
// activateClip. It has to be rebuilt whenever the length changes, since both its width and its
// outer edge depend on it.
void TNoteVariantStrategy::setUpNoteClip(int length, int half, bool withPassEdge)
{
    const int width = length / kTicksPerColumn * kPixelsPerColumn;
    TBaseService* service = view->getBaseService();
    const int delay = service != nullptr ? service->getCursorDelay() : 0;
    const int longest = longestDuration(candidates);
    // At the longest candidate the outer edge is left out, so the note cannot be pushed further.
    // Without candidates longest is 0 and there is no growth either.
    const bool mayGrow = length < longest;
    // These locals hide noteview::originX within the function.
    int originX = 0;
    int originY = 0;
    view->getScreenOrigin(originX, originY);

    using TDirection = TClipMaker::TDirection;
    std::vector<TDirection> directions;
    // The final flag is true for passing and false for growing, the same values keyEnter and
    // keyLengthen hand to edgePushed as sameRowOnly.
    const TDirection pass(half == 0 ? TClipMaker::kRightEdge : TClipMaker::kLeftEdge, getForwardPushStart(), delay,
                          true);
    // The outer edge gets a smaller delay than the middle one: with a delay of 6 and a margin of 2
    // it is 4.
    const TDirection grow(lengtheningKey(half), getBackwardPushStart(), delay - getPushStepMargin(), false);
    int left = 0;
    int right = 0;
    if (half == 0) {
        // Both halves include the middle pixel. For 120 ticks half 0 spans view x 123 to 240 and
        // half 1 spans 239 to 356, right end exclusive. The directions are listed left edge first.
        left = originX + kInnerEdge - width;
        right = originX + kInnerEdge + 1;
        if (mayGrow)
            directions.push_back(grow);
        if (withPassEdge)
            directions.push_back(pass);
    } else {
        left = originX + kInnerEdge;
        right = originX + kInnerEdge + 1 + width;
        if (withPassEdge)
            directions.push_back(pass);
        if (mayGrow)
            directions.push_back(grow);
    }
    view->getClipMaker().addClipWithDirections(kNoteClip, left, originY, right, originY + kHalfHeight, directions);
}

void TNoteVariantStrategy::activateForPress(int half)
{
    // Reads the note pickAt has just chosen, so it must run after it. A rest's duration is
    // negative, hence the absolute value.
    enteredLength = static_cast<short>(candidates.empty() ? 8 * kTicksPerColumn : std::abs(enteredNote.duration));
    setUpNoteClip(enteredLength, half, true);
    view->getClipMaker().activateClip(kNoteClip);
    // The click tells whether the position starts a bar.
    if (TVariantModel* m = model())
        view->getPreview().playClick(m->getMeasure().isBarStart(m->getPosition()));
}

void TNoteVariantStrategy::edgePushed(int clipId, int /*directionKey*/, bool sameRowOnly)
{
    if (clipId != kNoteClip)
        return;
    if (sameRowOnly) {
        // Through the middle: the waiting half takes over and enters its hovered row.
        view->raisePassCount();
        // The switch must come before the strategy is fetched: getCurrentStrategy then returns the
        // half that was waiting, and its hovered row is the one entered.
        view->switchHalf();
        if (TVariantStrategy* current = view->getCurrentStrategy())
            current->applySelection();
        return;
    }
    // Outward: the entered note grows by one rhythm step.
    int step = kTicksPerColumn;
    if (TScheme* scheme = view->getScheme())
        step = rhythmStep(scheme->getRhythmScheme());
    const int longest = longestDuration(candidates);
    if (enteredLength < longest) {
        // The last step is cut to the longest duration: 210 plus 60 becomes 240 when 240 is the
        // longest.
        enteredLength = static_cast<short>(std::min(enteredLength + step, longest));
        view->getPreview().playClick(false);
    }
    const int half = view->getCurrentHalf();
    // The new length needs a new clip, and the middle edge is offered only if the other half has
    // something to enter.
    setUpNoteClip(enteredLength, half, !view->isHalfEmpty(view->otherHalf()));
    view->getClipMaker().activateClip(kNoteClip);
    TVariantModel* m = model();
    if (enteredNote.pitch != NO_PITCH && !chosen.durations.empty() && m != nullptr) {
        // The length moves by rhythm steps but the note takes allowed durations only: length 150
        // with 120 and 240 allowed gives 240.
        const short duration = durationForLength(chosen.durations, enteredLength);
        if (duration != enteredNote.duration) {
            enteredNote.duration = duration;
            // A rest changes its duration here without being added to the motive.
            if (!enteredNote.isRest())
                m->addNote(enteredNote);
            // A new duration moves the place where the next note starts, so the waiting half's
            // candidates are computed again.
            lookAhead();
        }
    }
    // Needed even when the duration stayed the same, because the length line may have moved.
    view->drawHalf(half);
}

// Pointer tracking.

void TNoteVariantStrategy::mouseMoveWithButton(Qt::KeyboardModifiers shift, int x, int y, int /*half*/)
{
    // Set anew on each move, so letting go of Ctrl returns to pushing with the next move. While it
    // is held, rows are picked directly and no push is tracked.
    previewStepper.setActive(shift.testFlag(Qt::ControlModifier) && !candidates.empty());
    if (previewStepper.isActive()) {
        pickRowDirectly(y);
        return;
    }
    trackPointer(x, y);
}

void TNoteVariantStrategy::timerTick()
{
    // The state is asked again below, so a preview no longer active after its tick goes on to
    // normal tracking.
    if (previewStepper.isActive())
        previewStepper.tick();
    int originX = 0;
    int originY = 0;
    view->getScreenOrigin(originX, originY);
    // A tick carries no coordinates, so the pointer is read from the screen. This lets a push go
    // on while the mouse itself reports no move.
    const platform::ScreenPoint pointer = platform::cursorPos();
    const int y = pointer.y - originY;
    if (previewStepper.isActive()) {
        pickRowDirectly(y);
        return;
    }
    trackPointer(pointer.x - originX, y);
}

void TNoteVariantStrategy::trackPointer(int viewX, int viewY)
{
    TClipMaker& clip = view->getClipMaker();
    bool redrawWaiting = false;
    {
        // Every call is a real move: the warps of bounces make no moves of their own.
        const int row = view->otherHalfRowAt(viewY);
        // Row -1 resets the counters on each call, so no pass can build up while the pointer is
        // beside the candidates.
        if (row != lastWaitingRow || row == -1) {
            // A pass counts only on one row: moving to another starts the push over.
            if (clip.resetSameRowCounters()) {
                lastWaitingRow = row;
                if (TVariantStrategy* waiting = view->getOtherStrategy())
                    waiting->delayedRedraw(view->otherHalf());
                return;
            }
            // Compared before lastWaitingRow is overwritten. The redraw itself waits until the
            // pointer has been tracked, since a pass may change which half is waiting.
            redrawWaiting = row != lastWaitingRow;
        }
        lastWaitingRow = row;
    }

    if (view->isDemoMode()) {
        int originX = 0;
        int originY = 0;
        view->getScreenOrigin(originX, originY);
        // The clip works in screen coordinates, so the origin is added back. After a pass both
        // halves have changed roles and are redrawn whole.
        if (clip.passIfAtEdge(originX + viewX, originY + viewY)) {
            view->drawHalves();
            return;
        }
    } else {
        bool atEdge = false;
        clip.trackCursor(atEdge, false);
        // A pass may have switched the halves: whatever is drawn now belongs to
        // the half that is current after the call.
        if (atEdge) {
            if (clip.currentClip.id == kNoteClip) {
                if (TVariantStrategy* waiting = view->getOtherStrategy())
                    waiting->delayedRedraw(view->otherHalf());
                // After a pass this strategy may be the waiting one, so the current one is fetched
                // from the view; a strategy of another kind has no duration line and is skipped.
                if (auto* current = dynamic_cast<TNoteVariantStrategy*>(view->getCurrentStrategy()))
                    current->drawDurationLineOnView();
            } else {
                view->drawHalf(view->getCurrentHalf());
            }
        }
    }
    if (redrawWaiting)
        if (TVariantStrategy* waiting = view->getOtherStrategy())
            waiting->delayedRedraw(view->otherHalf());
}

bool TNoteVariantStrategy::mouseDown(int x, int y, int half, bool /*switched*/)
{
    const int localX = half == 1 ? x - kInnerEdge : x;
    // The menu comes first: a click on it enters no note, and the false result sets it apart from
    // a press on the rows.
    if (menu.clickAt(localX, y)) {
        view->drawHalf(half);
        return false;
    }
    // Heard first: the undo snapshot and the cards' redraw come after the sound.
    const bool picked = pickAt(localX, y, half);
    activateForPress(half);
    if (picked)
        previewEntered();
    // Must precede commitEnteredNote, so that listeners still find the motive without the new
    // note.
    if (TVariantModel* m = model())
        m->notifyBeforeEdit();
    if (picked) {
        commitEnteredNote();
        // Comes after the commit because the following candidates depend on the note now in the
        // motive.
        lookAhead();
        view->nudgeCursor();
    }
    return true;
}

void TNoteVariantStrategy::mouseUp(int half)
{
    // The Ctrl previews belong to the press: a later hover must pick nothing.
    previewStepper.setActive(false);
    // A highlighted menu means the press was the menu's, so it keeps its place.
    if (menu.clearHighlight())
        return;
    if (candidates.empty()) {
        menu.setOrigin(TNoteMenuController::getDefaultOrigin());
        return;
    }
    // A note without pitch has no row of its own, so the menu takes row 24.
    const int row = enteredNote.pitch != NO_PITCH ? enteredNote.pitch : kRestRow;
    menu.setOrigin(TNoteMenuController::getOriginNearNote(row, std::abs(enteredNote.duration), half));
}

void TNoteVariantStrategy::menuHover(int x, int y)
{
    menu.hoverAt(x, y);
}
