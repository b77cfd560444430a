/*
 * Keeps a motive's notes, chords and pickup, tells its listener of changes, and searches and
 * converts the note and chord lists. The editing methods first change the data and then call
 * notifyChanged, so the listener reads the new state; assignment, copyNotesAndChords and direct
 * writes to the fields stay silent. The free functions lean on the lists being ascending by time,
 * and they work on bare lists where no motive is needed.
 */
#include "model/Motives.h"

#include <algorithm>

TMotive::TMotive() = default;

TMotive::TMotive(TKey key, TMeasure measure) : key(key), measure(measure) {}

TMotive::TMotive(TKey key, TMeasure measure, short zatakt) : key(key), measure(measure), zatakt(zatakt) {}

TMotive::TMotive(const TMotive& other)
    : key(other.key), measure(other.measure), zatakt(other.zatakt), notes(other.notes), chords(other.chords)
{
}

// Sends no notification, so a caller that assigns to a motive on display follows with
// notifyChanged.
TMotive& TMotive::operator=(const TMotive& other)
{
    if (this != &other) {
        key = other.key;
        measure = other.measure;
        notes = other.notes;
        chords = other.chords;
        zatakt = other.zatakt;
    }
    return *this;
}

void TMotive::copyNotesAndChords(const TMotive& other)
{
    if (this == &other)
        return;
    notes = other.notes;
    chords = other.chords;
}

void TMotive::notifyChanged() const
{
    if (listener)
        listener->motiveChanged();
}

void TMotive::notifyPositionChanged(int tick) const
{
    if (listener)
        listener->positionChanged(tick);
}

// None of the editing methods here call this. Whoever starts an edit calls it first, while the
// listener can still see the old content.
void TMotive::notifyBeforeEdit() const
{
    if (listener)
        listener->beforeEdit();
}

void TMotive::clear()
{
    notes.clear();
    chords.clear();
    notifyChanged();
}

void TMotive::setNotes(const TNoteList& newNotes)
{
    notes = newNotes;
    notifyChanged();
}

void TMotive::clearNotes()
{
    notes.clear();
    notifyChanged();
}

void TMotive::setChords(const TChordList& newChords)
{
    chords = newChords;
    notifyChanged();
}

void TMotive::clearChords()
{
    chords.clear();
    notifyChanged();
}

void TMotive::setZatakt(short ticks)
{
    zatakt = ticks;
    notifyChanged();
}

int TMotive::getStartTime() const
{
    // With a measure length of 480 and a zatakt of 120 the content starts at 360 and ends at 840.
    // It crosses the bar line at 480, which is why getMeasureCount then gives 2.
    return zatakt == 0 ? 0 : measure.getLength() - zatakt;
}

int TMotive::getEndTime() const
{
    return getStartTime() + measure.getLength();
}

int TMotive::getMeasureCount() const
{
    return zatakt != 0 ? 2 : 1;
}

bool TMotive::hasAllChords() const
{
    // Compares counts only, not times, so it relies on the list holding at most one chord per
    // measure.
    return static_cast<int>(chords.size()) == getMeasureCount();
}

bool TMotive::isEmpty() const
{
    return notes.empty() && chords.empty();
}

bool TMotive::operator==(const TMotive& other) const
{
    // TNote's comparison skips the chording flag, so markChordTones leaves two equal motives
    // equal. It does include the sign, so updateNoteSigns on one of them can make them differ.
    return chords == other.chords && notes == other.notes;
}

void TMotive::dump(std::ostream& out) const
{
    out << "MOTIVE:\n";
    measure.dump(out);
    key.dump(out);
    out << "Zatakt:" << zatakt << "\n";
    for (const auto& chord : chords)
        chord.dump(out);
    for (const auto& note : notes)
        note.dump(out);
}

void clearSoundingFlags(TNoteList& notes)
{
    for (auto& note : notes)
        note.sounding = false;
}

namespace {

template <typename List>
auto firstNoteIn(List& notes, int time)
{
    // TNote orders by time alone, so the probe's pitch and duration play no part. A search for 480
    // probes with 479 and therefore also accepts a note that starts one tick early.
    const TNote probe(time - 1, NO_PITCH, 30);
    return std::lower_bound(notes.begin(), notes.end(), probe);
}

template <typename List>
auto firstChordIn(List& chords, int time)
{
    TChord probe(1, 3, 0);
    probe.time = time - 1;
    return std::lower_bound(chords.begin(), chords.end(), probe);
}

}  // namespace

TNoteList::iterator firstNoteFrom(TNoteList& notes, int time)
{
    return firstNoteIn(notes, time);
}

TNoteList::const_iterator firstNoteFrom(const TNoteList& notes, int time)
{
    return firstNoteIn(notes, time);
}

TChordList::iterator firstChordFrom(TChordList& chords, int time)
{
    return firstChordIn(chords, time);
}

TChordList::const_iterator firstChordFrom(const TChordList& chords, int time)
{
    return firstChordIn(chords, time);
}

TChordList::iterator findChordAt(TChordList& chords, int time)
{
    return std::find_if(chords.begin(), chords.end(), [time](const TChord& chord) { return chord.time == time; });
}

TChordList::const_iterator findChordAt(const TChordList& chords, int time)
{
    return std::find_if(chords.begin(), chords.end(), [time](const TChord& chord) { return chord.time == time; });
}

void putChord(TChordList& chords, const TChord& chord)
{
    if (chords.empty()) {
        chords.push_back(chord);
        return;
    }
    // With one chord present, the new one goes before or after it by time, which keeps the list
    // ascending.
    if (chords.size() == 1) {
        TChord& present = chords.front();
        if (present.time == chord.time)
            present = chord;
        else if (present.time < chord.time)
            chords.push_back(chord);
        else
            chords.push_front(chord);
        return;
    }
    // From two chords on, this function only replaces and never inserts, so it cannot grow a list
    // past two.
    const auto same = findChordAt(chords, chord.time);
    if (same != chords.end())
        *same = chord;
}

void notesInMeasure(const TNoteList& notes, TMeasure measure, std::vector<TNote>& out, int time)
{
    const int length = measure.getLength();
    const int barStart = measure.floorToBar(time);
    for (const auto& note : notes) {
        // The start time alone decides, and the range is half open: with a bar from 480 to 960, a
        // note at 480 is taken and one at 960 belongs to the next bar. A note held over from the
        // previous bar is left out.
        if (note.time >= barStart && note.time < barStart + length)
            out.push_back(note);
    }
}

void notesOfMeasure(const TMotive& motive, std::vector<TNote>& out, int time)
{
    notesInMeasure(motive.notes, motive.measure, out, time);
}

std::vector<TNote> previousNotesInMeasure(const TNoteList& notes, int count, const TMeasure& measure, int time)
{
    std::vector<TNote> result;
    const int length = measure.getLength();
    auto inSameMeasure = [&](const TNote& note) {
        // The length test prevents a division by zero; without a measure length all notes count as
        // being in the same measure.
        return length > 0 ? note.time / length == time / length : true;
    };
    // Steps back over the notes at or after `time`, so that the loop below starts just behind the
    // nearest earlier note.
    auto it = notes.end();
    while (it != notes.begin() && std::prev(it)->time >= time)
        --it;
    // For length 480, time 600, count 3 and notes at 360, 480 and 540, the result is 540, 480 and
    // a default note, since 360 lies in measure 0 and 600 in measure 1. Callers can index the
    // result up to count without checking its size.
    for (int i = 0; i < count; ++i) {
        if (it == notes.begin()) {
            result.emplace_back();
            continue;
        }
        --it;
        result.push_back(inSameMeasure(*it) ? *it : TNote());
    }
    return result;
}

void measureRhythmOfMotive(const TMotive& motive, TRhythmList& out)
{
    const int start = motive.getStartTime();
    rhythmOfNoteList(motive.notes, out, start, motive.measure.getLength(), start + motive.measure.getLength());
}

void markChordTones(TMotive& motive)
{
    // Without chords the old flags stay as they are and no listener is told.
    if (motive.chords.empty())
        return;
    const int length = motive.measure.getLength();
    for (auto& note : motive.notes) {
        const int measureIndex = length > 0 ? note.time / length : 0;
        // A note at 600 with length 480 is in measure 1, so the search begins at 480, with the one
        // tick of tolerance that firstChordFrom gives.
        const auto chord = firstChordFrom(motive.chords, measureIndex * length);
        // The notes ascend, so once no chord is found for one note there is none for the later
        // ones either; those keep their earlier flags.
        if (chord == motive.chords.end())
            break;
        note.chording = chord->isChordTone(note.pitch, motive.key);
    }
    motive.notifyChanged();
}

void updateNoteSigns(TNoteList& notes, const TKey& key)
{
    // Overwrites the sign of each note, so signs from a former key do not linger. The bare list
    // has no listener; the caller notifies if the notes are on display.
    for (auto& note : notes)
        note.sign = key.isRaisedSeventh(note.pitch) ? 1 : 0;
}
