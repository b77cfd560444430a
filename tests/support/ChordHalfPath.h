#pragma once
// Where a hand goes to pick a chord in the motive editor's chord half, in the
// view's coordinates: the press on the first candidate's cell, then, with the
// button held, below the grid, out past the first voicing marker and back onto it.

#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/VariantView.h"

#include <QPoint>

#include <vector>

namespace testing_support {

struct TChordHalf {
    TChordVariantStrategy& chords;
    int half;
    int candidateCount;
    int shift;  // the half's left edge in the view

    // The centre of the first candidate's cell, where the press goes.
    QPoint firstCell() const
    {
        const TRectWithCheck cell = chordview::cellRect(0, candidateCount, half);
        return {shift + (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }

    // After the press: the way onto the first voicing marker (there must be one).
    std::vector<QPoint> pathOntoFirstVoicing() const
    {
        const auto& selection = chords.getSelection();
        const TRectWithCheck& marker = selection.markers.front().first;
        const int outward = half == 1 ? 4 : -4;
        const QPoint onMarker(shift + (marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2);
        return {{shift + (selection.columnUpper.left + selection.columnUpper.right) / 2,
                 chordview::gridBottom(candidateCount) + 20},
                onMarker + QPoint(2 * outward, 0),
                onMarker};
    }

    // The voicing the first marker stands for.
    const TChordArrangement& firstVoicing() const { return chords.getSelection().markers.front().second; }
};

// The half waiting for a chord in a view in chord mode.
inline TChordHalf waitingChordHalf(TVariantView& view)
{
    const int half = view.otherHalf();
    auto& chords = dynamic_cast<TChordVariantStrategy&>(*view.getStrategy(half));
    return {chords, half, static_cast<int>(chords.getCandidates().size()), half == 1 ? TVariantView::kMiddleX : 0};
}

}  // namespace testing_support
