// The note models: entry of melody notes and the moves of the editing position
// over notes, measures and motives.

#include "engine/VariantModels.h"

#include <algorithm>
#include <iterator>

namespace {

// The start is inside and the end is not: content from 240 to 720 takes a note at 240 but refuses
// one at 720.
bool insideContent(const TMotive& motive, int time)
{
    return time >= motive.getStartTime() && time < motive.getEndTime();
}

// Relies on the notes being in time order; the result is end() when all of them start earlier.
TNoteList::iterator firstNoteAtOrAfter(TNoteList& notes, int time)
{
    return std::find_if(notes.begin(), notes.end(), [time](const TNote& note) { return note.time >= time; });
}

}  // namespace

TMotiveVariantModel::TMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive,
                                         TMotive* chordSourceMotive, int position, std::uint8_t contextKind,
                                         std::uint8_t contrastFlag, std::uint8_t chordFlag)
    : TChordMotiveVariantModel(assistant, motive, chordSourceMotive, position, contextKind), chordFlag(chordFlag),
      contrastFlag(contrastFlag)
{
}

TMotiveVariantModel::~TMotiveVariantModel() = default;

bool TMotiveVariantModel::isChordModel() const
{
    return chordFlag != 0;
}

bool TMotiveVariantModel::isNoteModel() const
{
    return true;
}

void TMotiveVariantModel::addNote(const TNote& note)
{
    // A note outside the content would break the list's time order.
    if (!insideContent(*motive, note.time))
        return;
    TNoteList& notes = motive->notes;
    const auto at = firstNoteAtOrAfter(notes, note.time);
    // Only start times are compared: an equal one replaces the old note, otherwise the new note
    // goes in front of the first later one, which keeps the order.
    if (at != notes.end() && at->time == note.time)
        *at = note;
    else
        notes.insert(at, note);
    notifyChanged();
}

bool TMotiveVariantModel::showsContrastMotive() const
{
    return contrastFlag != 0;
}

// The constants passed on make showsContrastMotive() true and isChordModel() false. previousMotive
// may be null.
TEditMotiveVariantModel::TEditMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive,
                                                 TMotive* chordSourceMotive, int position, std::uint8_t contextKind,
                                                 TMotive* previousMotive)
    : TMotiveVariantModel(assistant, motive, chordSourceMotive, position, contextKind, 1, 0),
      previousMotive(previousMotive)
{
}

TEditMotiveVariantModel::~TEditMotiveVariantModel() = default;

// Gives the new note its whole span and makes the old notes yield, in one pass. Until the note is
// placed the loop looks for its spot; from then on it removes or trims what the note covers.
void TEditMotiveVariantModel::addNote(const TNote& note)
{
    if (!insideContent(*motive, note.time))
        return;
    TNoteList& notes = motive->notes;
    const int start = note.time;
    const int end = note.time + note.duration;
    bool placed = false;
    int previousEnd = motive->getStartTime();
    for (auto it = notes.begin(); it != notes.end();) {
        const int c = it->time;
        const int d = it->time + it->duration;
        if (!placed) {
            // The new note goes before the current one if both start together or if it starts in
            // the gap ahead. The code goes on using `it` after the insertion, so the container's
            // iterators must survive one.
            if (c == start || (previousEnd <= start && start < c)) {
                notes.insert(it, note);
                placed = true;  // this note is then weighed against the new one below
            } else if (c < start && start < d) {
                // The part of the old note after the new one is not kept.
                it->duration = static_cast<short>(start - c);
                notes.insert(std::next(it), note);
                placed = true;
                previousEnd = d;
                // Passes both the shortened note and the new one, which would otherwise meet the
                // test for covered notes and be erased.
                std::advance(it, 2);
                continue;
            }
        }
        if (placed) {
            if (c >= start && d <= end) {
                it = notes.erase(it);
                previousEnd = d;
                continue;
            }
            // An old note that outlasts the new one loses its beginning: with a new note from 120
            // to 300, one from 240 to 360 becomes 300 to 360.
            if (start <= c && c < end && end < d) {
                it->time = end;
                it->duration = static_cast<short>(d - end);
            }
        }
        previousEnd = d;
        ++it;
    }
    // No spot was found, as when the list is empty or the new note starts at or after the end of
    // the last one.
    if (!placed)
        notes.push_back(note);
    notifyChanged();
}

TNote TEditMotiveVariantModel::getPrecedingNote() const
{
    if (previousMotive == nullptr || previousMotive->notes.empty())
        return TNote();
    const TNote& last = previousMotive->notes.back();
    // The last note counts only if it sounds right up to the end of its motive. A rest in between
    // gives the default note, as a missing motive does.
    if (last.time + last.duration != previousMotive->getEndTime())
        return TNote();
    return last;
}

// Callers must set position first, because the rhythm cursor is derived from it.
void TEditMotiveVariantModel::report()
{
    if (assistant != nullptr) {
        assistant->setContrastMotive(motive);
        assistant->rhythmSchemeFromMotive(motive, position, motive->getStartTime());
    }
    notifyChanged();
}

void TEditMotiveVariantModel::toMeasureStart()
{
    if (motive->getMeasureCount() == 1)
        position = 0;
    else
        position = position > measureLength() ? measureLength() : motive->getStartTime();
    report();
}

void TEditMotiveVariantModel::toMotiveStart()
{
    position = motive->getStartTime();
    report();
}

bool TEditMotiveVariantModel::toNextNote()
{
    TNoteList& notes = motive->notes;
    if (notes.empty())
        return false;
    auto next = firstNoteAtOrAfter(notes, position);
    // A note at the position itself is the current one and is passed over. With notes at 0, 120
    // and 240, position 120 leads to 240, but 100 leads to 120.
    if (next != notes.end() && next->time == position)
        ++next;
    if (next == notes.end())
        return false;
    position = next->time;
    report();
    return true;
}

bool TEditMotiveVariantModel::toPreviousNote()
{
    TNoteList& notes = motive->notes;
    if (notes.empty())
        return false;
    const auto after = firstNoteAtOrAfter(notes, position);
    // Nothing starts before the position. If it lies past all the notes, the step back from end()
    // gives the last one.
    if (after == notes.begin())
        return false;
    position = std::prev(after)->time;
    report();
    return true;
}

bool TEditMotiveVariantModel::toNextMotive()
{
    return switchNoteMotive(assistant != nullptr ? assistant->getNextMotive(motive) : nullptr);
}

bool TEditMotiveVariantModel::toPreviousMotive()
{
    return switchNoteMotive(assistant != nullptr ? assistant->getPreviousMotive(motive) : nullptr);
}

// previousMotive counts as well, since getPrecedingNote reads through that pointer.
bool TEditMotiveVariantModel::refersTo(const TMotive& other) const
{
    return previousMotive == &other || TMotiveVariantModel::refersTo(other);
}

bool TEditMotiveVariantModel::switchNoteMotive(TMotive* next)
{
    // This also covers a null assistant, for which both callers pass null, so the calls below can
    // use it unchecked.
    if (next == nullptr)
        return false;
    const TMotiveAndListenerPair pair = assistant->getMotiveAndListenerPair(next);
    // Kept for the scrolling below, which needs both motives after the member has changed.
    TMotive* old = motive;
    motive = next;
    chordSourceMotive = pair.chordSourceMotive;
    previousMotive = pair.previousMotive;
    contextKind = pair.contextKind;
    // No undo snapshot and no change notice: nothing has been edited yet.
    assistant->setContrastMotive(next);
    // Must come before the rhythm scheme is taken over, which reads position to place its cursor.
    setPosition(next->getStartTime());
    assistant->rhythmSchemeFromMotive(next, position, next->getStartTime());
    assistant->scrollCardBesideEditor(next, old);
    assistant->setCursorToMotiveStart(next);
    return true;
}
