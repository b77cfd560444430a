#pragma once
// The chord half of the variant view. A half shows the candidate chords of one
// measure as a grid of coloured cells; below the selected chord stand its
// voicings as markers on a pitch scale, and below a chosen voicing its bass
// alternatives. Choosing a voicing or a bass puts the chord into the model at
// once and sounds it; pushing back toward the middle line confirms the chord and
// frees the pointer for the other half, which already shows the next measure.
//
// Coordinates: back-buffer pixels of one half (240 x 450), "half-local", unless a
// name says view or screen; the view shows half 1 at view x 239.

#include "editor/variantview/ChordMenuController.h"
#include "editor/variantview/ViewGeometry.h"
#include "editor/variantview/ClipMaker.h"
#include "editor/variantview/VariantStrategy.h"
#include "model/Chords.h"
#include "model/InstanceCounter.h"

#include <Qt>

#include <utility>
#include <vector>

class QPainter;
class TVariantModel;
class TVariantView;

// Grid and scale geometry of a chord half.
namespace chordview {

inline constexpr int kHalfWidth = viewgeometry::kHalfWidth;
inline constexpr int kHalfHeight = viewgeometry::kHalfHeight;
inline constexpr int kInnerEdge = viewgeometry::kInnerEdge;  // half 0's side toward the middle; half 1's is 0
inline constexpr int kCellsPerRow = 7;
inline constexpr int kCellWidth = 19;
inline constexpr int kCellHeight = 30;
inline constexpr int kMarkerStep = 15;     // one voicing column
inline constexpr int kMarkerWidth = 8;
inline constexpr int kMarkerHitHeight = 10;
inline constexpr int kBassStep = 10;       // one bass alternative below a chosen voicing
inline constexpr int kStripTop = viewgeometry::kStripTop;
// Clip ids: the half's band (or the whole view), the selected chord, the chosen voicing.
inline constexpr int kBandClip = 0;
inline constexpr int kChordClip = 2;
inline constexpr int kVoicingClip = 3;
inline constexpr int kPushStart = 128;
inline constexpr int kTimerPeriod = 50;    // ms

constexpr int gridRows(int count)
{
    return (count + kCellsPerRow - 1) / kCellsPerRow;
}
// The grid's bottom; the pointer below it browses chords by column.
constexpr int gridBottom(int count)
{
    return kCellHeight * gridRows(count);
}
// Width of the band of columns next to the middle line that the grid covers.
constexpr int bandWidth(int count)
{
    return kCellWidth * (count < 8 ? count : 8);
}
// Top of the grid row; row 0 is the lowest, later rows stack upward.
constexpr int rowTop(int row, int count)
{
    return kCellHeight * (gridRows(count) - 1 - row);
}
// The side of candidate i's cell toward the middle line. Rows run as one
// serpentine path: row 1 goes back the other way, one column further out.
constexpr int innerEdge(int index, int half)
{
    const int k = index % kCellsPerRow;
    const bool backRow = index / kCellsPerRow == 1;
    if (half == 0)
        return backRow ? 106 + kCellWidth * k : kInnerEdge - kCellWidth * k;
    return backRow ? 133 - kCellWidth * k : kCellWidth * k;
}
// The cell's left edge: half 0 grows leftwards from the inner edge.
constexpr int cellLeft(int index, int half)
{
    return half == 0 ? innerEdge(index, half) - kCellWidth : innerEdge(index, half);
}
// The hit rectangle of candidate i's cell.
TRectWithCheck cellRect(int index, int count, int half);
// The candidate whose cell holds the point, -1 for none.
int cellAt(int x, int y, int count, int half);
// The grid column under a view x below the grid (0 by the middle line).
constexpr int columnUnder(int viewX, int half)
{
    return half == 0 ? (238 - viewX) / kCellWidth : (viewX - 240) / kCellWidth;
}
// The candidate of a row in a grid column; row 1 counts back from the far end.
constexpr int candidateInRow(int row, int column)
{
    return row == 1 ? kCellsPerRow + (kCellsPerRow - column) : kCellsPerRow * row + column;
}
// The candidate below the grid at the view x: the column's candidate in the row,
// else in the next row up. Gives the index and the row it lies in, or -1.
std::pair<int, int> candidateBelowGrid(int viewX, int row, int count, int half);
// Pitch scale of voicings and voice bands: 10 pixels per position.
constexpr int positionY(int position)
{
    return 439 - 10 * position;
}
// Width of a chord's column of voicings beside its cell.
constexpr int columnWidth(int columnCount)
{
    return kMarkerStep * columnCount + 14;
}

}  // namespace chordview

// What the user has chosen in a half so far.
class TSelectedChord {
public:
    // Forgets the choice; the chosen and hovered voicings and the last point stay.
    void clear();

    bool voicingChosen = false;
    int index = -1;  // into the candidates
    int row = 0;     // grid row of the selected chord
    int lastX = 0;   // the last pointer point handled (view-client)
    int lastY = 0;
    // The selected chord's column, above and below a hover gap (equal without one).
    TRectWithCheck columnUpper{0, 0, 0, 0};
    TRectWithCheck columnLower{0, 0, 0, 0};
    std::vector<std::pair<TRectWithCheck, TChordArrangement>> markers;
    TChordArrangement chosenVoicing;
    TRectWithCheck chosenMarker{0, 0, 0, 0};
    TRectWithCheck bassColumn{0, 0, 0, 0};
    // Where the pointer slid onto another chord below the grid; 0 none.
    int hoverHeight = 0;
    int chosenBass = -1;
    TChord* selectedChord = nullptr;  // into the candidates
    bool chordPicked = false;         // the selected chord is in the model
    TRectWithCheck lastHit{0, 0, 0, 0};
    TRectWithCheck hoveredMarker{0, 0, 0, 0};
    TChordArrangement hoveredVoicing;

private:
    [[no_unique_address]] TInstanceCounter<"TSelectedChord"> m_instances;
};

class TChordVariantStrategy : public TVariantStrategy {
public:
    explicit TChordVariantStrategy(TVariantView* view);
    ~TChordVariantStrategy() override;
    TChordVariantStrategy(const TChordVariantStrategy&) = delete;
    TChordVariantStrategy& operator=(const TChordVariantStrategy&) = delete;

    // -- The candidates and the half's state (ChordVariantStrategy.cpp).
    void clearVariants() override;
    bool computeVariants(int position) override;
    void deactivateHalf(int half) override;
    void activateHalf(int half) override;
    bool isEmpty() const override { return candidates.empty(); }
    int rowAt(int) override { return -1; }
    void applySelection() override {}

    // -- The keyboard (ChordVariantStrategyKeys.cpp). The choice runs through every
    // chord's voicings, low to high, chord after chord; each is entered and heard at
    // once as a touched marker is, and the push back toward the middle confirms it.
    // A half that is done hands the keys to the other one, as the pointer crossing
    // the middle line does.
    bool keyChoose(int step) override;
    bool keyEnter() override;
    bool keyLengthen() override { return false; }
    bool keyDelete() override { return false; }

    // -- The clips and the pointer (ChordVariantStrategyPointer.cpp).
    // clip 3: the chord is confirmed and the pointer freed; clip 2: back to the band.
    void edgePushed(int clipId, int directionKey, bool sameRowOnly) override;
    void setUpClips() override;
    void mouseMoveWithButton(Qt::KeyboardModifiers shift, int x, int y, int half) override;
    bool mouseDown(int x, int y, int half, bool switched) override;
    void mouseUp(int half) override;
    void menuHover(int x, int y) override;
    int getTimerPeriod() const override { return chordview::kTimerPeriod; }
    void timerTick() override;
    int getForwardPushStart() const override { return 0; }
    int getBackwardPushStart() const override { return 0; }
    int getPushStepMargin() const override { return 0; }

    // -- Painting (ChordVariantStrategyPainting.cpp).
    void paintHalf(int half) override;
    void paintInactiveHalf(int) override {}
    void delayedRedraw(int) override {}
    void highlightRow(int, int) override {}
    void repaintHalf(int) override {}

    const std::vector<TChord>& getCandidates() const { return candidates; }
    const TSelectedChord& getSelection() const { return selection; }
    const TChord& getCurrentChord() const { return currentChord; }
    TChordMenuController& getMenuController() override { return menu; }

private:
    // -- The candidates and the selection.
    TVariantModel& model() const;
    TClipMaker& clips() const;
    void loadCurrentChord();
    // The candidate becomes the selected chord; the voicing choice is dropped.
    void selectChord(int index, int row, int half);
    // Selection by the column under the pointer below the grid.
    void selectBelowGrid(int viewX, int y, int half);
    void layOutColumn(int half);
    void layOutMarkers(int half);
    void chooseVoicing(const TRectWithCheck& marker, const TChordArrangement& voicing, int half);
    // The bass alternative under y becomes the chosen bass when it is enabled and new.
    void chooseBassAt(int y);
    // A marker whose rectangle, moved 8 pixels outward, holds the point becomes the
    // hovered one; false, with none hovered, otherwise.
    bool hoverMarkerNear(int x, int y, int half);
    void rememberPoint(int x, int y);
    // Voices the chord, sounds it and enters it; the waiting half then looks ahead.
    void pickChord();
    void applyChord();
    // The selected chord at the model's bar with the chosen voicing and bass.
    void voiceSelectedChord();

    // -- The keyboard.
    // The strategy of the half the keys work in: this one, or the other one after
    // the switch when this one is done; null when neither offers chords.
    TChordVariantStrategy* keyHalf();
    // The voicing step places on from the chosen one (the first without one).
    bool stepVoicing(int step);
    void chooseMarker(int chord, int marker, int half);

    // -- The clips.
    // Screen rectangle of view-client x from left to right (exclusive), full height.
    void addViewBandClip(int id, int left, int right, const std::vector<TClipMaker::TDirection>& directions);
    // Clip 0 := the band next to the middle line that the grid's columns cover; activated.
    void setUpHalfClip(int half);
    void setUpChordClip(int half);
    void setUpVoicingClip(int half);
    // The exit toward the middle line: the right edge of half 0, the left of half 1.
    TClipMaker::TDirection pushTowardMiddle(int half) const;

    // -- Painting.
    // The push gauge of clip 3 drawn straight onto the view.
    void redrawVoicingEdge(int half);
    void redrawAfterEdge(int half);
    void drawCells(QPainter& canvas, int half) const;
    void drawVoiceBands(QPainter& canvas) const;
    void drawColumn(QPainter& canvas, int half) const;
    void drawMarkers(QPainter& canvas, int half) const;
    void drawBassChoice(QPainter& canvas, int half) const;
    void drawVoicingEdge(QPainter& canvas, int x) const;
    void drawStrip(QPainter& canvas, int half) const;
    // The x of the line at the bass column's inner side, where clip 3 takes pushes.
    int voicingEdgeX(int half) const;

    TVariantView* view;  // not owned
    std::vector<TChord> candidates;
    TSelectedChord selection;
    // The chord before the position, shown as voice bands; no voicing when none.
    TChord currentChord;
    TChordMenuController menu;
    [[no_unique_address]] TInstanceCounter<"TChordVariantStrategy"> m_instances;
};
