/*
 * Holds the candidate chords of one measure, lays out the chosen one as rectangles and enters it
 * into the model. computeVariants fills the list, selectChord points the selection into it, and
 * chooseVoicing or chooseBassAt settle the voices and end in pickChord, which sounds the chord,
 * adds it and lets the other half work out the next bar. deactivateHalf later moves the model to
 * that same bar. The selection keeps a raw pointer into the candidates, so it must be cleared
 * whenever that list is rebuilt or emptied.
 */
#include "editor/variantview/ChordVariantStrategy.h"

#include "editor/accessibility/Accessibility.h"

#include "editor/variantview/VariantView.h"
#include "engine/Scheme.h"
#include "engine/VariantModels.h"

#include <algorithm>
#include <iterator>

using namespace chordview;

// Geometry

TRectWithCheck chordview::cellRect(int index, int count, int half)
{
    // With 10 candidates in half 0, candidate 7 opens row 1: its inner edge is 106, its left 87
    // and its top 0, since row 1 lies above row 0.
    const int left = cellLeft(index, half);
    const int top = rowTop(index / kCellsPerRow, count);
    return {left, top, left + kCellWidth, top + kCellHeight};
}

int chordview::cellAt(int x, int y, int count, int half)
{
    for (int i = 0; i < count; ++i)
        if (cellRect(i, count, half).contains(x, y))
            return i;
    return -1;
}

std::pair<int, int> chordview::candidateBelowGrid(int viewX, int row, int count, int half)
{
    // With 10 candidates in half 0, view x 100 is column 7. Row 0 ends at candidate 6, so the loop
    // tries row 1, where 7 + (7 - 7) gives candidate 7. The check against first and last is needed
    // because a column too far out would yield an index of a neighbouring row.
    const int column = columnUnder(viewX, half);
    for (const int r : {row, row + 1}) {
        const int index = candidateInRow(r, column);
        const int first = kCellsPerRow * r;
        const int last = std::min(first + kCellsPerRow - 1, count - 1);
        if (index >= first && index <= last)
            return {index, r};
    }
    return {-1, row};
}

void TSelectedChord::clear()
{
    voicingChosen = false;
    index = -1;
    row = 0;
    columnUpper = columnLower = {0, 0, 0, 0};
    markers.clear();
    chosenMarker = {0, 0, 0, 0};
    bassColumn = {0, 0, 0, 0};
    hoverHeight = 0;
    chosenBass = -1;
    selectedChord = nullptr;
    chordPicked = false;
    lastHit = {0, 0, 0, 0};
    hoveredMarker = {0, 0, 0, 0};
}

TChordVariantStrategy::TChordVariantStrategy(TVariantView* view) : view(view), menu(view)
{
    currentChord.clearVoices();
}

TChordVariantStrategy::~TChordVariantStrategy() = default;

TVariantModel& TChordVariantStrategy::model() const
{
    return *view->getModel();
}

TClipMaker& TChordVariantStrategy::clips() const
{
    return view->getClipMaker();
}

// Candidates

bool TChordVariantStrategy::computeVariants(int position)
{
    // The selection points into the list about to be rebuilt.
    selection.clear();
    const TScheme* scheme = view->getScheme();
    // Without a scheme the old list must go too, or the half would go on offering chords of
    // another position.
    if (scheme == nullptr) {
        candidates.clear();
        return false;
    }
    return scheme->getChordVariants(model(), position, candidates);
}

void TChordVariantStrategy::clearVariants()
{
    candidates.clear();
    selection.clear();
    currentChord.clearVoices();
}

void TChordVariantStrategy::loadCurrentChord()
{
    const TChordList& chords = model().getDisplayChords();
    const auto next = firstChordFrom(chords, model().getPosition());
    // Guards std::prev: with an empty list, or no chord before the position, there is nothing to
    // step back to and no voice bands are shown.
    if (next != chords.begin())
        currentChord = *std::prev(next);
    else
        currentChord.clearVoices();
}

// Halves

void TChordVariantStrategy::activateHalf(int half)
{
    setUpHalfClip(half);
    loadCurrentChord();
}

void TChordVariantStrategy::deactivateHalf(int half)
{
    // This has to come before the selection is cleared, which resets chordPicked. The new position
    // is the start of the next bar, the same one pickChord gave to the waiting half, so that
    // half's candidates fit the model when it takes over. With no chord entered the position
    // stays.
    if (selection.chordPicked) {
        TVariantModel& m = model();
        const TMeasure measure = m.getMeasure();
        m.setPosition(measure.floorToBar(m.getPosition()) + measure.getLength());
        currentChord.clearVoices();
    }
    selection.clear();
    candidates.clear();
    view->drawHalf(half);
    menu.clearItems();
}

// Selection

void TChordVariantStrategy::selectChord(int index, int row, int half)
{
    // The pointer is renewed only for another index, so index and selectedChord must always be
    // changed as a pair.
    if (index != selection.index)
        selection.selectedChord = &candidates[static_cast<std::size_t>(index)];
    selection.index = index;
    selection.row = row;
    selection.voicingChosen = false;
    selection.chosenBass = -1;
    // Must be zero before layOutColumn, which would otherwise cut a gap for the previous chord.
    selection.hoverHeight = 0;
    layOutMarkers(half);
    layOutColumn(half);
    setUpChordClip(half);
    accessibility::rowChosen(view);
}

void TChordVariantStrategy::selectBelowGrid(int viewX, int y, int half)
{
    const int count = static_cast<int>(candidates.size());
    const auto [index, row] = candidateBelowGrid(viewX, selection.index < 0 ? 0 : selection.row, count, half);
    // Only a new chord is selected: the pointer resting in the gap of the chord it
    // slid onto keeps that gap open, so sliding on sideways goes on browsing.
    if (index < 0 || index == selection.index)
        return;
    selectChord(index, row, half);
    const int bottom = gridBottom(count);
    // Within 2 pixels of the grid or 3 of the bottom there is no room for a gap, so the column
    // stays whole. selectChord has laid it out without one, hence the second layout below.
    const bool nearEdge = y - bottom <= 2 || y >= kHalfHeight - 3;
    selection.hoverHeight = nearEdge ? 0 : y;
    layOutColumn(half);
}

void TChordVariantStrategy::layOutColumn(int half)
{
    if (selection.selectedChord == nullptr)
        return;
    const int count = static_cast<int>(candidates.size());
    // The column hangs on the side of the cell toward the middle and grows outward from there, for
    // half 0 to the left and for half 1 to the right. Two voicing columns make it 15 * 2 + 14 = 44
    // wide.
    const int inner = innerEdge(selection.index, half);
    const int width = columnWidth(selection.selectedChord->getColumnCount());
    const int top = rowTop(selection.row, count) + kCellHeight;
    const int left = half == 0 ? inner - width : inner;
    const int right = half == 0 ? inner + 1 : inner + width;
    // Equal rectangles are the sign for drawColumn that there is no gap.
    if (selection.hoverHeight == 0) {
        selection.columnUpper = selection.columnLower = {left, top, right, kHalfHeight};
        return;
    }
    // The gap reaches 10 pixels either way, but each part keeps at least 3. With the column top at
    // 30, height 200 gives parts 30 to 190 and 210 to 450, while height 35 stops the upper part at
    // 33.
    const int upperEnd = std::max(selection.hoverHeight - 10, top + 3);
    const int lowerStart = std::min(selection.hoverHeight + 10, kHalfHeight - 3);
    selection.columnUpper = {left, top, right, upperEnd};
    selection.columnLower = {left, lowerStart, right, kHalfHeight};
}

void TChordVariantStrategy::layOutMarkers(int half)
{
    selection.markers.clear();
    const TChord* chord = selection.selectedChord;
    if (chord == nullptr)
        return;
    const int inner = innerEdge(selection.index, half);
    int block = 0;
    // Each arrangement map gets its own block of columns. Markers are appended by block, then by
    // rising pitch, and stepVoicing walks them in exactly this order.
    for (std::size_t d = 0; d < chord->arrangements.size(); ++d) {
        const TChordArrangementMap& map = chord->arrangements[d];
        for (int p = kLowestMelodyPitch; p <= kHighestMelodyPitch; ++p) {
            int column = block;
            const auto [first, last] = map.equal_range(p);
            for (auto it = first; it != last; ++it) {
                // A voicing without a playable bass takes no column, so the next one at that pitch
                // moves up into its place.
                if (!it->second.hasEnabledBass())
                    continue;
                // In half 1 with the inner edge at 0, column 2 starts at 7 + 15 * 2 = 37. Half 0
                // mirrors this, counting to the marker's left side.
                const int left = half == 0 ? inner - kMarkerStep * (column + 1) : inner + 7 + kMarkerStep * column;
                const int top = positionY(p);
                selection.markers.emplace_back(TRectWithCheck(left, top, left + kMarkerWidth, top + kMarkerHitHeight),
                                               it->second);
                ++column;
            }
        }
        // If the first map has 2 columns, the second starts at column 2 even at pitches where the
        // first has fewer voicings, so the blocks never mix.
        block += d < chord->columnCounts.size() ? chord->columnCounts[d] : 0;
    }
}

void TChordVariantStrategy::chooseVoicing(const TRectWithCheck& marker, const TChordArrangement& voicing, int half)
{
    selection.chosenVoicing = voicing;
    selection.chosenMarker = marker;
    selection.voicingChosen = true;
    // Starts just under the marker and is 30 high, room for three alternatives of kBassStep. It is
    // set before the voicing clip.
    selection.bassColumn = {marker.left, marker.top + 11, marker.right, marker.top + 41};
    setUpVoicingClip(half);
    clips().activateClip(kVoicingClip);
    // pickChord needs the bass settled; the chord proposes one here, and chooseBassAt may replace
    // it later.
    selection.chosenBass = selection.selectedChord->chooseBass(voicing);
    pickChord();
}

void TChordVariantStrategy::chooseBassAt(int y)
{
    // With the column top at 100, y 125 gives alternative 2. The range is tested before
    // bassEnabled is indexed.
    const int alternative = (y - selection.bassColumn.top) / kBassStep;
    const TChordArrangement& voicing = selection.chosenVoicing;
    const bool exists = alternative >= 0 && alternative < voicing.bassCount
        && voicing.bassEnabled[static_cast<std::size_t>(alternative)];
    // While the last hit is already this column, the same alternative is not entered again, so a
    // resting pointer does not sound the chord repeatedly.
    const bool fresh = selection.lastHit != selection.bassColumn || selection.chosenBass != alternative;
    if (exists && fresh) {
        selection.chosenBass = alternative;
        pickChord();
    }
}

bool TChordVariantStrategy::hoverMarkerNear(int x, int y, int half)
{
    // The moved rectangle covers the small diamond drawMarkers puts on the outer side. The unmoved
    // one is stored, since the painting starts from the marker itself.
    const int shift = half == 0 ? -kMarkerWidth : kMarkerWidth;
    for (const auto& [rect, voicing] : selection.markers) {
        const TRectWithCheck moved(rect.left + shift, rect.top, rect.right + shift, rect.bottom);
        if (moved.contains(x, y)) {
            selection.hoveredVoicing = voicing;
            selection.hoveredMarker = rect;
            return true;
        }
    }
    selection.hoveredMarker = {0, 0, 0, 0};
    return false;
}

void TChordVariantStrategy::rememberPoint(int x, int y)
{
    selection.lastX = x;
    selection.lastY = y;
}

// Entering the chord

// The chord is heard before the motive takes it: the change redraws the cards and
// the waiting half then works out the next measure.
void TChordVariantStrategy::pickChord()
{
    selection.chordPicked = true;
    voiceSelectedChord();
    view->getPreview().previewChord(*selection.selectedChord);
    TVariantModel& m = model();
    m.addChord(*selection.selectedChord);
    // There may be no other strategy. Its candidates are computed only after addChord, so they can
    // take the new chord into account.
    if (TVariantStrategy* waiting = view->getOtherStrategy()) {
        const TMeasure measure = m.getMeasure();
        waiting->computeVariants(measure.floorToBar(m.getPosition()) + measure.getLength());
        view->drawHalf(view->otherHalf());
    }
}

void TChordVariantStrategy::applyChord()
{
    voiceSelectedChord();
    model().addChord(*selection.selectedChord);
}

void TChordVariantStrategy::voiceSelectedChord()
{
    // Writes into the candidate itself, so the list entry keeps its time, length and voices after
    // the choice.
    TChord& chord = *selection.selectedChord;
    const TMeasure measure = model().getMeasure();
    chord.time = measure.floorToBar(model().getPosition());
    chord.duration = static_cast<short>(measure.getLength());
    const TChordArrangement& voicing = selection.chosenVoicing;
    // A bass of -1 means none was chosen, and it must not reach the index below.
    const int bass = selection.chosenBass >= 0 ? selection.chosenBass : chord.chooseBass(voicing);
    chord.setVoices(TChord::Voices{voicing.soprano, voicing.alto, voicing.tenor,
                                   voicing.bass[static_cast<std::size_t>(bass)]});
}
