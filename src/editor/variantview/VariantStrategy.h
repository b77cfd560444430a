#pragma once
// One half of the variant view: the note or chord strategy that computes the
// candidates of a position, draws them into the view's back buffer, follows the
// pointer and the view's timer, and commits or moves on when the clip engine
// reports an edge pushed through. Both halves of a view hold strategies of one
// kind; the view owns them and makes the current half's strategy the clip
// engine's only listener.
//
// Halves: 0 left, 1 right. Pointer coordinates are view-client pixels unless said.

#include "editor/variantview/ClipMaker.h"

#include <Qt>

class TMenuController;

class TVariantStrategy : public TClipMakerListener {
public:
    // edgePushed (from TClipMakerListener): a push counter of the current clip
    // passed, or in demonstration mode the pointer reached an exit edge.
    ~TVariantStrategy() override = default;

    // Draws the whole half into the view's 240 x 450 back buffer.
    virtual void paintHalf(int half) = 0;
    // Forgets the candidates: the half becomes empty.
    virtual void clearVariants() = 0;
    // Candidates of the position in ticks; false, with none, at the model's end.
    virtual bool computeVariants(int position) = 0;
    // The half stops being current: commits its pick and advances the model.
    virtual void deactivateHalf(int half) = 0;
    // The half becomes current: sets up its clip.
    virtual void activateHalf(int half) = 0;
    virtual bool isEmpty() const = 0;
    // The candidate row under y, -1 for none; the note strategy remembers it as hovered.
    virtual int rowAt(int y) = 0;
    // After a pass: puts the candidate under the pointer into the model.
    virtual void applySelection() = 0;
    // At show time: builds and activates the current half's clip.
    virtual void setUpClips() = 0;
    // Draws the half as the waiting half, which shows the next position.
    virtual void paintInactiveHalf(int half) = 0;
    // Redraws the waiting half's column after its push counters were reset.
    virtual void delayedRedraw(int half) = 0;
    virtual void highlightRow(int half, int pitch) = 0;
    virtual void repaintHalf(int half) = 0;
    // A pointer move while pressing.
    virtual void mouseMoveWithButton(Qt::KeyboardModifiers shift, int x, int y, int half) = 0;
    // A press; false when it only hit the in-view menu, so the view starts no press.
    virtual bool mouseDown(int x, int y, int half, bool switched) = 0;
    // The end of a press: places the in-view menu.
    virtual void mouseUp(int half) = 0;
    // A move without a press: the menu's hint. x is half-local; (-1, -1) the default hint.
    virtual void menuHover(int x, int y) = 0;
    // The half's in-view menu, which the strategy owns.
    virtual TMenuController& getMenuController() = 0;
    // The view timer's interval in ms while this strategy is current.
    virtual int getTimerPeriod() const = 0;
    // One view-timer tick: edge pushing and delayed previews go on while the mouse rests.
    virtual void timerTick() = 0;
    // Something timed runs (the Ctrl previews) and needs ticks even while the
    // pointer stands still.
    virtual bool needsTicksAtRest() const { return false; }
    // -- The keyboard, on the current half's strategy. Each drives the logic the
    // pointer's gesture runs; false when the key changes nothing here.
    // Up (+1, toward higher) or Down (-1): the choice the next entry takes, lit and
    // heard; 0 only makes sure there is one.
    virtual bool keyChoose(int step) = 0;
    // Enters the choice as the push through the middle edge does.
    virtual bool keyEnter() = 0;
    // Lengthens the entered note as the push against the outer edge does.
    virtual bool keyLengthen() = 0;
    // Deletes the last note before the edit position.
    virtual bool keyDelete() = 0;

    // Push counter start of the edge that passes to the other half.
    virtual int getForwardPushStart() const = 0;
    // Push counter start of the edge that lengthens the note.
    virtual int getBackwardPushStart() const = 0;
    // How much smaller the lengthening push step is than the cursor delay.
    virtual int getPushStepMargin() const = 0;
};
