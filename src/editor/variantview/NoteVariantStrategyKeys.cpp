// TNoteVariantStrategy's keys: the row of the waiting half chosen by Up and Down,
// entered, lengthened and deleted through the same steps the pushes take.

#include "editor/variantview/NoteVariantStrategy.h"

#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

using namespace noteview;

namespace {

TNoteVariantStrategy* waitingNoteStrategy(TVariantView& view)
{
    return dynamic_cast<TNoteVariantStrategy*>(view.getOtherStrategy());
}

}  // namespace

bool TNoteVariantStrategy::chooseRowByKey(int step, int half)
{
    if (candidates.empty() || model() == nullptr)
        return false;
    std::vector<int> pitches;
    for (const TScVariant& candidate : candidates)
        if (!candidate.durations.empty())
            pitches.push_back(candidate.pitch);
    if (pitches.empty())
        return false;
    std::sort(pitches.begin(), pitches.end());

    int row = hoveredRow;
    if (candidateAt(row) == nullptr) {
        // The first choice stands where the melody is: by the note before the row's time.
        const auto* current = dynamic_cast<const TNoteVariantStrategy*>(view->getCurrentStrategy());
        int reference = current != nullptr ? current->getEnteredNote().pitch : NO_PITCH;
        if (reference == NO_PITCH)
            reference = view->getPreview().getNoteBeforePosition().pitch;
        if (reference == NO_PITCH)
            reference = pitches[pitches.size() / 2];
        row = *std::min_element(pitches.begin(), pitches.end(), [reference](int a, int b) {
            return std::abs(a - reference) < std::abs(b - reference);
        });
    } else if (step > 0) {
        const auto above = std::upper_bound(pitches.begin(), pitches.end(), row);
        if (above == pitches.end())
            return false;
        row = *above;
    } else if (step < 0) {
        const auto below = std::lower_bound(pitches.begin(), pitches.end(), row);
        if (below == pitches.begin())
            return false;
        row = *std::prev(below);
    }
    hoveredRow = row;
    // Lit and heard as the Ctrl previews light and sound a row.
    repaintHalf(half);
    highlightRow(half, row);
    const TScVariant& candidate = *candidateAt(row);
    TNote heard = noteOf(candidate, candidate.durations.front());
    heard.time = candidatesPosition;
    view->getPreview().previewNote(heard);
    return true;
}

bool TNoteVariantStrategy::keyChoose(int step)
{
    TNoteVariantStrategy* waiting = waitingNoteStrategy(*view);
    return waiting != nullptr && waiting->chooseRowByKey(step, view->otherHalf());
}

bool TNoteVariantStrategy::keyEnter()
{
    TNoteVariantStrategy* waiting = waitingNoteStrategy(*view);
    if (waiting == nullptr || waiting->isEmpty())
        return false;
    if (waiting->getHoveredRow() == -1 && !waiting->chooseRowByKey(0, view->otherHalf()))
        return false;
    edgePushed(kNoteClip, passKey(), true);
    return true;
}

bool TNoteVariantStrategy::keyLengthen()
{
    if (enteredNote.pitch == NO_PITCH || enteredLength >= longestDuration(candidates))
        return false;
    edgePushed(kNoteClip, lengtheningKey(view->getCurrentHalf()), false);
    return true;
}

bool TNoteVariantStrategy::keyDelete()
{
    TVariantModel* m = model();
    if (m == nullptr)
        return false;
    TNoteList& notes = m->getNotes();
    const int position = m->getPosition();
    // The note entered in this half stands at the position; otherwise the last
    // note before it goes and entry goes on where it stood.
    const bool entered = enteredNote.pitch != NO_PITCH;
    auto last = notes.end();
    for (auto it = notes.begin(); it != notes.end(); ++it)
        if (entered ? it->time == position : it->time < position)
            last = it;
    if (last == notes.end())
        return false;
    const int start = last->time;
    notes.erase(last);
    if (start != position)
        m->setPosition(start);
    m->notifyChanged();
    view->refreshHalves();
    return true;
}
