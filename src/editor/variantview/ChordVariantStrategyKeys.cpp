// TChordVariantStrategy's keys: chords and voicings chosen and entered through
// the steps the pointer's touches and pushes take.

#include "editor/variantview/ChordVariantStrategy.h"

#include "editor/variantview/VariantView.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace chordview;

// Makes sure the keys meet a half with candidates. The half is switched only when the other one
// has some, so a failed key press leaves the view as it was.
TChordVariantStrategy* TChordVariantStrategy::keyHalf()
{
    if (!candidates.empty())
        return this;
    if (view->isHalfEmpty(view->otherHalf()))
        return nullptr;
    view->switchHalf();
    return dynamic_cast<TChordVariantStrategy*>(view->getCurrentStrategy());
}

void TChordVariantStrategy::chooseMarker(int chord, int marker, int half)
{
    if (chord != selection.index)
        selectChord(chord, chord / kCellsPerRow, half);
    // Copied, not referenced, so the later lines do not depend on the marker list staying
    // unchanged. The marker number is valid only for the chord whose markers are laid out now.
    const auto [rect, voicing] = selection.markers[static_cast<std::size_t>(marker)];
    chooseVoicing(rect, voicing, half);
    selection.hoveredVoicing = voicing;
    selection.hoveredMarker = rect;
    selection.lastHit = rect;
    view->drawHalf(half);
}

bool TChordVariantStrategy::stepVoicing(int step)
{
    const int half = view->getCurrentHalf();
    const int count = static_cast<int>(candidates.size());
    // Every (chord, voicing) in order; the markers of a chord are laid out by selecting it.
    const int keptIndex = selection.index;
    // The survey below overwrites index, selectedChord and the markers for every candidate, so
    // they are put back before anything is chosen.
    const int keptRow = selection.row;
    std::vector<std::pair<int, int>> places;
    int at = -1;
    for (int chord = 0; chord < count; ++chord) {
        selection.selectedChord = &candidates[static_cast<std::size_t>(chord)];
        selection.index = chord;
        layOutMarkers(half);
        for (int marker = 0; marker < static_cast<int>(selection.markers.size()); ++marker) {
            // Voicings are compared by marker rectangle, which is distinct for each column and
            // pitch of a chord.
            if (chord == keptIndex && selection.voicingChosen && selection.markers[marker].first == selection.chosenMarker)
                at = static_cast<int>(places.size());
            places.emplace_back(chord, marker);
        }
    }
    // Back to the selection as it was before the survey.
    selection.index = keptIndex;
    selection.row = keptRow;
    selection.selectedChord = keptIndex >= 0 ? &candidates[static_cast<std::size_t>(keptIndex)] : nullptr;
    layOutMarkers(half);
    if (places.empty())
        return false;
    // Only the sign of step counts. If chord 0 has 2 markers and chord 1 has 3, the first of chord
    // 1 is place 2, and a step back leads to place 1, the last of chord 0. The ends do not wrap.
    int next = at < 0 ? 0 : at + (step > 0 ? 1 : step < 0 ? -1 : 0);
    if (next < 0 || next >= static_cast<int>(places.size()))
        return false;
    if (next == at)
        return true;
    chooseMarker(places[static_cast<std::size_t>(next)].first, places[static_cast<std::size_t>(next)].second, half);
    return true;
}

bool TChordVariantStrategy::keyChoose(int step)
{
    TChordVariantStrategy* strategy = keyHalf();
    return strategy != nullptr && strategy->stepVoicing(step);
}

bool TChordVariantStrategy::keyEnter()
{
    TChordVariantStrategy* strategy = keyHalf();
    if (strategy == nullptr)
        return false;
    // A step of 0 takes the first voicing when none is chosen, so Enter alone can accept a chord.
    if (!strategy->selection.voicingChosen && !strategy->stepVoicing(0))
        return false;
    // The current half is read after keyHalf, which may have switched it. The edge named is the
    // one toward the middle, as for a pointer push.
    strategy->edgePushed(kVoicingClip, view->getCurrentHalf() == 0 ? TClipMaker::kRightEdge : TClipMaker::kLeftEdge,
                         false);
    view->drawHalves();
    return true;
}
