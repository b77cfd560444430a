#pragma once
// The note half of the variant view. It shows the candidate notes of one
// position as pitch rows with their allowed durations, lets the user choose a
// row by pointing and commit it by pushing against the middle edge, and lengthen
// the entered note by pushing against the outer edge. While a note is entered in
// the current half, the waiting half already shows the candidates that follow it.
//
// Coordinates: back-buffer pixels of one half (240 x 450) unless a name says view
// or screen. Half 0 grows leftwards from its inner edge x 239, half 1 rightwards
// from x 0; the view shows half 1 at view x 239.

#include "editor/variantview/MenuControllers.h"
#include "editor/variantview/ViewGeometry.h"
#include "editor/variantview/PreviewStepper.h"
#include "editor/variantview/VariantStrategy.h"
#include "engine/Scheme.h"
#include "model/InstanceCounter.h"
#include "model/Notes.h"

#include <Qt>

class QPainter;
class TVariantModel;
class TVariantView;

// Row and column geometry shared with the view and the menu.
namespace noteview {

inline constexpr int kHalfWidth = viewgeometry::kHalfWidth;
inline constexpr int kHalfHeight = viewgeometry::kHalfHeight;
inline constexpr int kInnerEdge = viewgeometry::kInnerEdge;  // half 0's origin; half 1 starts at 0
inline constexpr int kHeaderBottom = 31;   // the duration header ends here
inline constexpr int kStripTop = viewgeometry::kStripTop;
inline constexpr int kRowsBottom = kStripTop;  // duration lines end at the strip
inline constexpr int kRowHeight = 20;      // drawn; hit for top .. top + 19
inline constexpr int kRowStep = 19;
inline constexpr int kTicksPerColumn = 30;
inline constexpr int kPixelsPerColumn = 29;
inline constexpr int kColumnWidth = viewgeometry::kColumnWidth;  // the waiting column by the middle line
inline constexpr int kLowestPitch = 13;
inline constexpr int kHighestPitch = 34;
inline constexpr int kRestRow = 24;        // where the menu stands for a note without pitch
inline constexpr int kNoteClip = 4;        // the clip id of the note strategies

// Top of the row of a pitch position: 34 -> 31, 13 -> 430.
constexpr int pitchRowTop(int pitch)
{
    return 677 - kRowStep * pitch;
}
// The pitch row under y.
constexpr int rowUnder(int y)
{
    return kHighestPitch - (y - kHeaderBottom) / kRowStep;
}
constexpr int originX(int half)
{
    return half == 0 ? kInnerEdge : 0;
}
// +1 for half 1, which grows rightwards; -1 for half 0.
constexpr int growth(int half)
{
    return half == 0 ? -1 : 1;
}
// Width of a duration in pixels: 29 per sixteenth.
constexpr int durationWidth(int duration)
{
    return (duration < 0 ? -duration : duration) / kTicksPerColumn * kPixelsPerColumn;
}
// x where a duration ends, measured from the half's origin.
constexpr int durationX(int duration, int half)
{
    return originX(half) + growth(half) * durationWidth(duration);
}
// Left of the waiting column: by the middle line.
constexpr int columnX(int half)
{
    return half == 0 ? kInnerEdge - kColumnWidth + 1 : 0;
}
// The column's place in the view.
constexpr int columnViewX(int half)
{
    return half == 0 ? kInnerEdge - kColumnWidth + 1 : kInnerEdge;
}

// The step by which notes are lengthened: the greatest common divisor of the
// rhythm scheme's absolute values, 30 for an empty scheme.
int rhythmStep(const TRhythmList& scheme);
// The largest absolute duration any candidate allows; 0 without candidates.
int longestDuration(const variant_set& candidates);
// The allowed duration a length selects: the only one when there is one, else the
// smallest not below the length, else the largest. 0 for no durations.
short durationForLength(const TRhythmList& allowed, int length);
// The allowed duration under a half-local x of a click: the one the columns up to
// x make, else the next longer, else the last one.
short durationAtX(const TRhythmList& allowed, int x, int half);
// Length of the push arrow for the remaining push percentage.
int pushArrowLength(int remainingPercent);

}  // namespace noteview

class TNoteVariantStrategy : public TVariantStrategy {
public:
    explicit TNoteVariantStrategy(TVariantView* view);
    ~TNoteVariantStrategy() override;
    TNoteVariantStrategy(const TNoteVariantStrategy&) = delete;
    TNoteVariantStrategy& operator=(const TNoteVariantStrategy&) = delete;

    // -- The candidates and the half's state (NoteVariantStrategy.cpp).
    void clearVariants() override;
    bool computeVariants(int position) override;
    void deactivateHalf(int half) override;
    void activateHalf(int half) override;
    bool isEmpty() const override { return candidates.empty(); }
    int rowAt(int y) override;
    void applySelection() override;
    // After the entered note changed: the waiting half shows what follows it.
    void lookAhead();

    // -- The keyboard (NoteVariantStrategyKeys.cpp). The choice is the waiting
    // half's row, which the pass through the middle enters.
    bool keyChoose(int step) override;
    bool keyEnter() override;
    bool keyLengthen() override;
    bool keyDelete() override;
    // In the waiting half: the row step rows up (down for a negative step) from
    // the hovered one; without one, the row nearest the note before it.
    bool chooseRowByKey(int step, int half);

    // -- The clip and the pointer (NoteVariantStrategyPointer.cpp).
    void edgePushed(int clipId, int directionKey, bool sameRowOnly) override;
    void setUpClips() override;
    void mouseMoveWithButton(Qt::KeyboardModifiers shift, int x, int y, int half) override;
    bool mouseDown(int x, int y, int half, bool switched) override;
    void mouseUp(int half) override;
    void menuHover(int x, int y) override;
    void timerTick() override;
    bool needsTicksAtRest() const override { return previewStepper.isActive(); }
    // getTimerPeriod and the three push values come from the platform subclasses.
    // The note clip of the current press: full width at the entered length, a
    // lengthening edge outside while the note may still grow.
    void activateForPress(int half);
    // Clip 4: the column of the length in the half, pass edge toward the middle
    // when asked, lengthening edge toward the outside while the length is below the
    // longest candidate.
    void setUpNoteClip(int length, int half, bool withPassEdge);

    // -- Painting (NoteVariantStrategyPainting.cpp).
    void paintHalf(int half) override;
    void paintInactiveHalf(int half) override;
    void delayedRedraw(int half) override;
    void highlightRow(int half, int pitch) override;
    void repaintHalf(int half) override;

    const variant_set& getCandidates() const { return candidates; }
    const TNote& getEnteredNote() const { return enteredNote; }
    int getEnteredLength() const { return enteredLength; }
    int getCandidatesPosition() const { return candidatesPosition; }
    int getHoveredRow() const { return hoveredRow; }
    TPreviewStepper& getPreviewStepper() { return previewStepper; }
    TNoteMenuController& getMenuController() override { return menu; }
    TVariantView& getView() const { return *view; }

private:
    // -- The candidates.
    TVariantModel* model() const;
    const TScVariant* candidateAt(int pitch) const;
    // The candidate with the duration as a note at the model position.
    TNote noteOf(const TScVariant& candidate, short duration) const;
    // Makes the candidate with the duration the entered note at the model position.
    void chooseCandidate(const TScVariant& candidate, short duration);
    // Puts the entered note into the motive: the model's listeners redraw. The pick
    // is heard first (previewEntered), so that nothing stands between hand and ear.
    void commitEnteredNote();
    void previewEntered();
    // Chooses the candidate nearest the click; false when there is none.
    bool pickAt(int x, int y, int half);
    void pickRowDirectly(int y);

    // -- The clip and the pointer.
    // Row tracking and edge pushing shared by mouse moves and timer ticks.
    void trackPointer(int viewX, int viewY);
    // The lengthening edge of the half: away from the middle line.
    static int lengtheningKey(int half);
    // The pass edge of the current clip: toward the middle line of the current half.
    int passKey() const;
    bool noteClipCurrent() const;

    // -- Painting.
    // Draws the half; the waiting column only when asked.
    void paintHalfInto(QPainter& canvas, int half, bool withWaitingColumn);
    void drawWaitingColumn(QPainter& canvas, int half, int columnLeft);
    void drawPushArrow(QPainter& canvas, int columnLeft, int rowTop, int half);
    void drawRowFrames(QPainter& canvas, int columnLeft, bool skipHovered);
    // The duration line straight on the view, in the lengthening edge's push colour.
    void drawDurationLineOnView();

    TVariantView* view;  // not owned
    variant_set candidates{100};
    TNote enteredNote;
    TScVariant chosen;
    short enteredLength = 0;
    int candidatesPosition = -1;
    TPreviewStepper previewStepper{this};
    int hoveredRow = -1;
    int lastWaitingRow = -1;
    TNoteMenuController menu;
    [[no_unique_address]] TInstanceCounter<"TNoteVariantStrategy"> m_instances;
};

// The platform tunings: how often the view timer ticks and how far each push
// counter starts toward passing. Every tuning also names the cursor delay the
// configuration starts from.

class TXPNoteVariantStrategy : public TNoteVariantStrategy {
public:
    explicit TXPNoteVariantStrategy(TVariantView* view) : TNoteVariantStrategy(view) {}
    int getTimerPeriod() const override { return 1; }
    int getForwardPushStart() const override { return 80; }
    int getBackwardPushStart() const override { return 128; }
    int getPushStepMargin() const override { return 2; }
    static int getDefaultCursorDelay() { return 6; }

private:
    [[no_unique_address]] TInstanceCounter<"TXPNoteVariantStrategy"> m_instances;
};

class TNTNoteVariantStrategy : public TNoteVariantStrategy {
public:
    explicit TNTNoteVariantStrategy(TVariantView* view) : TNoteVariantStrategy(view) {}
    int getTimerPeriod() const override { return 1; }
    int getForwardPushStart() const override { return 128; }
    int getBackwardPushStart() const override { return 80; }
    int getPushStepMargin() const override { return 2; }
    static int getDefaultCursorDelay() { return 5; }

private:
    [[no_unique_address]] TInstanceCounter<"TNTNoteVariantStrategy"> m_instances;
};

class TWindowsNoteVariantStrategy : public TNoteVariantStrategy {
public:
    explicit TWindowsNoteVariantStrategy(TVariantView* view) : TNoteVariantStrategy(view) {}
    int getTimerPeriod() const override { return 2; }
    int getForwardPushStart() const override { return 100; }
    int getBackwardPushStart() const override { return 80; }
    int getPushStepMargin() const override { return 2; }
    static int getDefaultCursorDelay() { return 7; }

private:
    [[no_unique_address]] TInstanceCounter<"TWindowsNoteVariantStrategy"> m_instances;
};
