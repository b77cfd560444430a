/*
 * Holds the candidate notes for one position, turns a pointer place into a pitch and duration
 * among them, and enters the choice into the model. computeVariants fills the set from the scheme;
 * a pick then sets chosen and enteredNote together, and these steer everything after it. lookAhead
 * uses them to have the other half's strategy compute what may follow, while the model's position
 * stays put. Only deactivateHalf moves the position past the note and advances the scheme's
 * cursors, so a note can be picked anew until then.
 */
#include "editor/variantview/NoteVariantStrategy.h"

#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace noteview;

// Geometry and choices.

int noteview::rhythmStep(const TRhythmList& scheme)
{
    // Zeros are left out and signs dropped, so {4, -6, 0} gives the divisor of 4 and 6, which is
    // 2. With nothing left the step is one column.
    std::vector<int> values;
    values.reserve(scheme.size());
    for (short value : scheme)
        if (value != 0)
            values.push_back(std::abs(value));
    if (values.empty())
        return kTicksPerColumn;
    return gcdOfArray(values.data(), static_cast<int>(values.size()));
}

// Compares sizes without their signs; 0 when no candidate has a duration.
int noteview::longestDuration(const variant_set& candidates)
{
    int longest = 0;
    for (const TScVariant& candidate : candidates)
        for (short duration : candidate.durations)
            longest = std::max(longest, std::abs(duration));
    return longest;
}

// Takes the shortest duration that reaches the length, else the longest there is, and returns it
// with its sign: from {2, -4, 8}, length 3 gives -4 and length 10 gives 8. A single allowed
// duration is returned whatever the length.
short noteview::durationForLength(const TRhythmList& allowed, int length)
{
    if (allowed.empty())
        return 0;
    if (allowed.size() == 1)
        return allowed.front();
    const short* reaching = nullptr;
    const short* largest = nullptr;
    // By reference, because the addresses kept below must be those of the list's elements, not of
    // a loop copy.
    for (const short& duration : allowed) {
        const int size = std::abs(duration);
        if (size >= length && (reaching == nullptr || size < std::abs(*reaching)))
            reaching = &duration;
        if (largest == nullptr || size > std::abs(*largest))
            largest = &duration;
    }
    return reaching != nullptr ? *reaching : *largest;
}

short noteview::durationAtX(const TRhythmList& allowed, int x, int half)
{
    if (allowed.empty())
        return 0;
    if (allowed.size() == 1)
        return allowed.front();
    const int fromOrigin = half == 1 ? x : kInnerEdge - x;
    // The length up to the far end of the column under the pointer, so the third column asks for
    // three columns of ticks. If only one, two and four columns are allowed, the loop settles on
    // four.
    const int wanted = fromOrigin / kPixelsPerColumn * kTicksPerColumn + kTicksPerColumn;
    const short* above = nullptr;
    for (const short& duration : allowed) {
        const int size = std::abs(duration);
        if (size == wanted)
            return duration;
        if (size > wanted && (above == nullptr || size < std::abs(*above)))
            above = &duration;
    }
    // With nothing long enough, the list's last entry is taken, whatever its size.
    return above != nullptr ? *above : allowed.back();
}

// The strategy.

TNoteVariantStrategy::TNoteVariantStrategy(TVariantView* view) : view(view), menu(view)
{
    enteredNote.duration = 0;
}

TNoteVariantStrategy::~TNoteVariantStrategy() = default;

TVariantModel* TNoteVariantStrategy::model() const
{
    return view->getModel();
}

// Only the probe's pitch is filled in, so the lookup relies on the set being ordered by pitch. The
// pointer leads into candidates and is good only until the set is refilled or cleared.
const TScVariant* TNoteVariantStrategy::candidateAt(int pitch) const
{
    if (pitch == NO_PITCH)
        return nullptr;
    TScVariant probe;
    probe.pitch = pitch;
    const auto found = candidates.find(probe);
    return found == candidates.end() ? nullptr : &*found;
}

// True means that the scheme was asked, not that it found candidates.
bool TNoteVariantStrategy::computeVariants(int position)
{
    TVariantModel* m = model();
    TScheme* scheme = view->getScheme();
    // Past the end as at the end: nothing may be entered there.
    if (m == nullptr || scheme == nullptr || position >= m->getEndPosition()) {
        candidates.clear();
        candidatesPosition = -1;
        hoveredRow = -1;
        return false;
    }
    candidatesPosition = position;
    const TMeasure measure = m->getMeasure();
    const TKey key = m->getKey();
    const int length = measure.getLength();
    // Rounds down to the start of the bar: with length 16, position 21 gives bar 16 and limit 32,
    // or less if the motive ends sooner. A measure without length must not be divided by.
    const int bar = length > 0 ? position / length * length : 0;
    const int limit = std::min(m->getEndPosition(), bar + length);

    static const TChord noChord;
    // One call: each call rebuilds the list a continuing motive shows, and the
    // iterator found in the old one would dangle.
    const TChordList& displayChords = m->getDisplayChords();
    const auto found = findChordAt(displayChords, bar);
    const TChord* chord = found == displayChords.end() ? &noChord : &*found;
    const int flags = view->getLookAheadFlags();
    scheme->getNoteVariants(&m->getNotes(), *chord, (flags & TVariantView::kLookAheadTurn) != 0,
                            (flags & TVariantView::kLookAheadDuration) != 0, measure.isBarStart(position), candidates,
                            &measure, &key, position, limit);
    // A row remembered from the old set would pass rowAt unchecked.
    hoveredRow = -1;
    return true;
}

// Unlike deactivateHalf, this drops the entry without moving the model or the scheme's cursors.
void TNoteVariantStrategy::clearVariants()
{
    candidates.clear();
    // What was entered belongs to the position the view just left.
    enteredNote.pitch = NO_PITCH;
    enteredNote.duration = 0;
    chosen = TScVariant();
    enteredLength = 0;
    hoveredRow = -1;
    lastWaitingRow = -1;
}

void TNoteVariantStrategy::lookAhead()
{
    TVariantModel* m = model();
    if (m == nullptr)
        return;
    // The model still stands at the entered note, so the following position is worked out: 12 with
    // duration -4 gives 16.
    const int next = m->getPosition() + std::abs(enteredNote.duration);
    int flags = 0;
    if (chosen.turnIndex >= 0 || m->getMeasure().isBarStart(next))
        flags |= TVariantView::kLookAheadTurn;
    if (chosen.rhythmIndex >= 0)
        flags |= TVariantView::kLookAheadDuration;
    // Set before the waiting strategy computes, since computeVariants reads these flags from the
    // view.
    view->setLookAheadFlags(flags);
    lastWaitingRow = -1;
    TVariantStrategy* waiting = view->getOtherStrategy();
    if (waiting == nullptr)
        return;
    const int other = view->otherHalf();
    waiting->computeVariants(next);
    waiting->paintInactiveHalf(other);
    view->drawHalf(other);
}

void TNoteVariantStrategy::deactivateHalf(int half)
{
    TVariantModel* m = model();
    if (!candidates.empty() && m != nullptr) {
        // Must come before the entry is reset below, which loses the duration. Without a pick the
        // duration is 0 and the position stays.
        m->setPosition(m->getPosition() + std::abs(enteredNote.duration));
        view->drawHalf(half);
        if (TScheme* scheme = view->getScheme()) {
            if (chosen.turnIndex >= 0)
                scheme->nextTurn();
            if (chosen.rhythmIndex >= 0)
                scheme->nextDuration();
        }
        // The cursors have now really advanced, so looking ahead as well would count the step
        // twice.
        view->setLookAheadFlags(0);
        enteredNote.pitch = NO_PITCH;
        enteredNote.duration = 0;
        // A later pass without a pick must not advance the scheme cursors again.
        chosen = TScVariant();
        hoveredRow = -1;
        lastWaitingRow = -1;
        enteredLength = 0;
        candidates.clear();
    }
    menu.clearItems();
}

void TNoteVariantStrategy::activateHalf(int half)
{
    int length = kTicksPerColumn;
    if (TScheme* scheme = view->getScheme())
        length = rhythmStep(scheme->getRhythmScheme());
    // The first length never exceeds what some candidate allows: a step of 4 with a longest
    // duration of 2 starts at 2.
    if (!candidates.empty())
        length = std::min(length, longestDuration(candidates));
    enteredLength = static_cast<short>(length);
    setUpNoteClip(enteredLength, half, true);
    view->getClipMaker().activateClip(kNoteClip);
    if (TVariantModel* m = model())
        view->getPreview().playClick(m->getMeasure().isBarStart(m->getPosition()));
}

// Entering a candidate.

int TNoteVariantStrategy::rowAt(int y)
{
    const int row = rowUnder(y);
    // An unchanged row skips the lookup; a row without a candidate is remembered as -1.
    if (row != hoveredRow)
        hoveredRow = candidateAt(row) != nullptr ? row : -1;
    return hoveredRow;
}

TNote TNoteVariantStrategy::noteOf(const TScVariant& candidate, short duration) const
{
    // Starts from the previous entry, so fields not set below carry over. A model is needed for
    // the time; applySelection, pickAt and pickRowDirectly check for one first.
    TNote note = enteredNote;
    note.pitch = candidate.pitch;
    note.duration = duration;
    note.time = model()->getPosition();
    note.chording = candidate.chordTone;
    note.sign = candidate.raisedSeventh ? 1 : 0;
    return note;
}

// Both are set together because lookAhead and deactivateHalf take the indices from chosen but the
// duration from enteredNote.
void TNoteVariantStrategy::chooseCandidate(const TScVariant& candidate, short duration)
{
    chosen = candidate;
    enteredNote = noteOf(candidate, duration);
}

void TNoteVariantStrategy::commitEnteredNote()
{
    // A rest is no note of the motive: the model only hears that something changed.
    if (enteredNote.isRest())
        model()->notifyChanged();
    else
        model()->addNote(enteredNote);
}

void TNoteVariantStrategy::previewEntered()
{
    view->getPreview().previewNote(enteredNote);
}

void TNoteVariantStrategy::applySelection()
{
    const TScVariant* candidate = candidateAt(hoveredRow);
    if (candidate == nullptr || candidate->durations.empty() || model() == nullptr)
        return;
    chooseCandidate(*candidate, candidate->durations.front());
    previewEntered();
    commitEnteredNote();
    view->drawHalf(view->getCurrentHalf());
    // Comes after the commit, because the following candidates are computed from the model's
    // notes, the new one included.
    lookAhead();
}

// Only chooses; sounding the note and entering it in the model are left to the caller.
bool TNoteVariantStrategy::pickAt(int x, int y, int half)
{
    if (candidates.empty() || model() == nullptr)
        return false;
    const TScVariant* picked = nullptr;
    for (const TScVariant& candidate : candidates) {
        const int top = pitchRowTop(candidate.pitch);
        // Both edges count, so on a border shared by two rows the first candidate in set order
        // wins.
        if (top <= y && y <= top + kRowStep) {
            picked = &candidate;
            break;
        }
    }
    // Between rows the nearest edge decides: 5 pixels above one candidate and 3 below another
    // picks the second.
    if (picked == nullptr) {
        int nearest = 1000;
        for (const TScVariant& candidate : candidates) {
            const int top = pitchRowTop(candidate.pitch);
            const int distance = y < top ? top - y : y - (top + kRowStep);
            if (distance < nearest) {
                nearest = distance;
                picked = &candidate;
            }
        }
    }
    if (picked == nullptr || picked->durations.empty())
        return false;
    chooseCandidate(*picked, durationAtX(picked->durations, x, half));
    return true;
}

void TNoteVariantStrategy::pickRowDirectly(int y)
{
    const int row = rowUnder(y);
    // Moving within the entered note's row must not sound and enter it again.
    if (row == enteredNote.pitch)
        return;
    const TScVariant* candidate = candidateAt(row);
    TVariantModel* m = model();
    // A duration of 0 means nothing has been entered yet, so there is no length to keep for the
    // new pitch.
    if (candidate == nullptr || enteredNote.duration == 0 || m == nullptr)
        return;
    chooseCandidate(*candidate, enteredNote.duration);
    previewEntered();
    if (!enteredNote.isRest())
        m->addNote(enteredNote);
    view->drawHalf(view->getCurrentHalf());
    lookAhead();
    previewStepper.restart();
}
