// TChordVariantStrategy's pointer handling: the band, chord and voicing clips,
// presses, moves, timer ticks and the pushes through the clips' edges.

#include "editor/variantview/ChordVariantStrategy.h"

#include "editor/services/BaseService.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"

#include <algorithm>

using namespace chordview;

// Clips

void TChordVariantStrategy::setUpClips()
{
    view->addViewClip();
    clips().activateClip(kBandClip);
}

// Left and right are view pixels, right exclusive, and become screen pixels here. This only
// registers the clip: an active clip of the same id keeps its old rectangle until activateClip
// copies the new one.
void TChordVariantStrategy::addViewBandClip(int id, int left, int right,
                                            const std::vector<TClipMaker::TDirection>& directions)
{
    int x = 0;
    int y = 0;
    view->getScreenOrigin(x, y);
    clips().addClipWithDirections(id, x + left, y, x + right, y + kHalfHeight, directions);
}

// Both halves' bands include the column kInnerEdge, so the pointer can reach the middle line from
// either side. They carry no directions, so their edges count no pushes.
void TChordVariantStrategy::setUpHalfClip(int half)
{
    // With nothing to choose the half would shrink to the middle line and hold the
    // pointer there; the whole view leaves it free instead.
    if (candidates.empty()) {
        setUpClips();
        return;
    }
    const int w = bandWidth(static_cast<int>(candidates.size()));
    if (half == 0)
        addViewBandClip(kBandClip, kInnerEdge - w, kInnerEdge + 1, {});
    else
        addViewBandClip(kBandClip, kInnerEdge, kInnerEdge + 1 + w, {});
    clips().activateClip(kBandClip);
}

// The exit edge is the one facing the middle: right for half 0, left for half 1. Without a service
// the step is 0, so pushes never advance the counter.
TClipMaker::TDirection TChordVariantStrategy::pushTowardMiddle(int half) const
{
    TBaseService* service = view->getBaseService();
    const int step = service != nullptr ? service->getCursorDelay() : 0;
    return {half == 0 ? TClipMaker::kRightEdge : TClipMaker::kLeftEdge, kPushStart, step, false};
}

// Registers the clip without activating it. The inner edge takes the pushes; the outer edge
// follows the wider of band and column. In half 1, a band of 100 and a column from 60 to 130 put
// the right edge at kInnerEdge + 130.
void TChordVariantStrategy::setUpChordClip(int half)
{
    if (selection.selectedChord == nullptr)
        return;
    const int band = bandWidth(static_cast<int>(candidates.size()));
    const int inner = innerEdge(selection.index, half);
    const int width = columnWidth(selection.selectedChord->getColumnCount());
    if (half == 0)
        addViewBandClip(kChordClip, std::min(kInnerEdge - band, inner - width), inner + 1, {pushTowardMiddle(half)});
    else
        addViewBandClip(kChordClip, kInnerEdge + inner, kInnerEdge + std::max(band, inner + width),
                        {pushTowardMiddle(half)});
}

// Needs chosenMarker to be set. The clip reaches one pixel past the marker's inner side, so the
// edge column lies just outside the marker, and the outer side runs to the view's border.
void TChordVariantStrategy::setUpVoicingClip(int half)
{
    const TRectWithCheck& marker = selection.chosenMarker;
    if (half == 0)
        addViewBandClip(kVoicingClip, 0, marker.right + 1, {pushTowardMiddle(half)});
    else
        addViewBandClip(kVoicingClip, marker.left + kInnerEdge - 1, TVariantView::kViewWidth - 1,
                        {pushTowardMiddle(half)});
}

// Runs inside trackCursor or passIfAtEdge, so the selection and the active clip may differ once
// those calls return.
void TChordVariantStrategy::edgePushed(int clipId, int /*directionKey*/, bool /*sameRowOnly*/)
{
    if (clipId == kVoicingClip) {
        if (selection.selectedChord == nullptr)
            return;
        if (!view->isHalfEmpty(view->otherHalf())) {
            view->addViewClip();
            clips().activateClip(kBandClip);
        } else {
            // Must precede candidates.clear(): the band is sized by the candidate count, and an
            // empty list would give the whole view instead.
            setUpHalfClip(view->getCurrentHalf());
        }
        applyChord();
        // Copied while selectedChord still points at the chord, before the candidates and the
        // selection are cleared.
        currentChord = *selection.selectedChord;
        candidates.clear();
        selection.clear();
        // Leaving the half now moves the model on to the next bar.
        selection.chordPicked = true;
    } else if (clipId == kChordClip) {
        // Going back to the band keeps the chord and its candidates; nothing is applied.
        clips().activateClip(kBandClip);
    }
}

// Pointer

void TChordVariantStrategy::mouseMoveWithButton(Qt::KeyboardModifiers /*shift*/, int x, int y, int half)
{
    // Cells, columns and markers are measured from the half's own left side, while x stays a view
    // coordinate for the screen conversion and rememberPoint.
    const int localX = half == 1 ? x - kInnerEdge : x;
    if (!view->isDemoMode()) {
        bool atEdge = false;
        // When this returns true the move was spent on the edge or its gauge and must pick
        // nothing; edgePushed may already have cleared the selection.
        if (clips().trackCursor(atEdge, false)) {
            rememberPoint(x, y);
            if (atEdge)
                redrawAfterEdge(half);
            return;
        }
    } else {
        int originX = 0;
        int originY = 0;
        view->getScreenOrigin(originX, originY);
        // Takes screen coordinates, unlike the hit tests below, and passes at once without
        // counting or moving the pointer.
        if (clips().passIfAtEdge(originX + x, originY + y)) {
            rememberPoint(x, y);
            view->drawHalf(half);
            return;
        }
    }
    if (candidates.empty()) {
        rememberPoint(x, y);
        return;
    }

    const int count = static_cast<int>(candidates.size());
    const bool inColumn = selection.selectedChord != nullptr
        && (selection.columnUpper.contains(localX, y) || selection.columnLower.contains(localX, y));
    if (!inColumn) {
        // Repeating this on each move is harmless, as activateClip does nothing for a clip that is
        // active and untouched.
        clips().activateClip(kBandClip);
        selection.hoveredMarker = {0, 0, 0, 0};
        if (y < gridBottom(count)) {
            // A negative cell is a spot without a chord and leaves the selection alone. The
            // division gives the row: with four cells per row, cell 9 is in row 2.
            const int cell = cellAt(localX, y, count, half);
            if (cell >= 0)
                selectChord(cell, cell / kCellsPerRow, half);
        } else {
            selectBelowGrid(x, y, half);
        }
        selection.lastHit = {0, 0, 0, 0};
    } else if (selection.hoverHeight != 0) {
        // The pointer left the gap it slid in by: the column closes and offers its voicings.
        selection.hoverHeight = 0;
        layOutColumn(half);
        view->drawHalf(half);
        rememberPoint(x, y);
        return;
    } else if (selection.voicingChosen && selection.bassColumn.contains(localX, y)) {
        chooseBassAt(y);
        clips().activateClip(kVoicingClip);
        // Differs from the marker's rectangle, so going straight back to the chosen marker counts
        // as entering it again and takes the voicing back.
        selection.lastHit = selection.bassColumn;
    } else if (selection.hoveredMarker != TRectWithCheck() && selection.hoveredMarker.contains(localX, y)) {
        // Moving on inside the marker just entered changes nothing; entering it again does.
        if (selection.hoveredMarker != selection.lastHit) {
            // Entering the chosen marker a second time undoes the choice, and the bass goes with
            // it.
            if (selection.voicingChosen && selection.hoveredMarker == selection.chosenMarker) {
                selection.voicingChosen = false;
                selection.chosenBass = -1;
            } else {
                chooseVoicing(selection.hoveredMarker, selection.hoveredVoicing, half);
            }
            selection.lastHit = selection.hoveredMarker;
        }
    } else {
        hoverMarkerNear(localX, y, half);
        selection.lastHit = selection.columnUpper;
        clips().activateClip(kChordClip);
    }
    view->drawHalf(half);
    rememberPoint(x, y);
}

// Returns false only when the menu took the press; that path returns before notifyBeforeEdit, so
// no edit is announced.
bool TChordVariantStrategy::mouseDown(int x, int y, int half, bool switched)
{
    const int localX = half == 1 ? x - kInnerEdge : x;
    const int count = static_cast<int>(candidates.size());
    selection.hoveredMarker = {0, 0, 0, 0};

    // The menu is tried before any pick, also where the chord's column or markers
    // are drawn over it.
    if (menu.clickAt(localX, y)) {
        view->drawHalf(half);
        return false;
    }

    const int cell = cellAt(localX, y, count, half);
    const bool onBass = selection.voicingChosen && selection.bassColumn.contains(localX, y);
    const bool inColumn = selection.selectedChord != nullptr
        && (selection.columnUpper.contains(localX, y) || selection.columnLower.contains(localX, y));

    model().notifyBeforeEdit();
    if (switched)
        loadCurrentChord();
    setUpHalfClip(half);
    if (candidates.empty()) {
        setUpClips();
        return true;
    }

    // A press tries the grid cell before the bass and the column, while a move lets an open column
    // win over the cells beneath it.
    if (cell >= 0) {
        selectChord(cell, cell / kCellsPerRow, half);
        clips().activateClip(kChordClip);
        view->drawHalf(half);
    } else if (onBass) {
        chooseBassAt(y);
        clips().activateClip(kVoicingClip);
        selection.lastHit = selection.bassColumn;
    } else if (inColumn) {
        // The column is closed first so that the marker search below uses the new layout.
        if (selection.hoverHeight != 0) {
            selection.hoverHeight = 0;
            layOutColumn(half);
            view->drawHalf(half);
        }
        const auto hit = std::find_if(selection.markers.begin(), selection.markers.end(),
                                      [&](const auto& marker) { return marker.first.contains(localX, y); });
        if (hit != selection.markers.end()) {
            // Copied out of the list, so the values stay valid even if choosing a voicing rebuilds
            // the markers.
            const auto [rect, voicing] = *hit;
            chooseVoicing(rect, voicing, half);
            selection.hoveredVoicing = voicing;
            selection.hoveredMarker = rect;
            // A move after the click must not take it for touching the marker again.
            selection.lastHit = rect;
            view->drawHalf(half);
        } else if (hoverMarkerNear(localX, y, half)) {
            view->drawHalf(half);
        }
    } else {
        int originX = 0;
        int originY = 0;
        view->getScreenOrigin(originX, originY);
        // The band activated above, in screen pixels. With edges 100 and 200, a press at 199 is
        // inside and one at 200 only nudges the cursor.
        const TRect band = clips().getCurrentRect();
        const int screenX = originX + x;
        if (screenX < band.left || screenX >= band.right) {
            view->nudgeCursor();
        } else {
            selectBelowGrid(x, y, half);
            selection.lastHit = {0, 0, 0, 0};
            view->drawHalf(half);
        }
    }
    rememberPoint(x, y);
    return true;
}

// The selection and the active clip outlive the release.
void TChordVariantStrategy::mouseUp(int /*half*/)
{
    menu.clearHighlight();
}

void TChordVariantStrategy::menuHover(int x, int y)
{
    menu.hoverAt(x, y);
}

// Lets a resting pointer go on pushing. With a right exit edge at 300, a tick at 299 pushes, at
// 298 it holds the gauge, and farther in it resets a counter that had moved.
void TChordVariantStrategy::timerTick()
{
    bool atEdge = false;
    if (clips().trackCursor(atEdge, true) && atEdge)
        redrawAfterEdge(view->getCurrentHalf());
}
