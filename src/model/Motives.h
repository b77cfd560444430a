#pragma once
// TMotive and its listener: one measure of melody (two with an anacrusis) and one chord per
// measure, with the list searches and conversions that the engine and the editor
// share.

#include "model/Chords.h"
#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Measure.h"
#include "model/Notes.h"

#include <list>
#include <ostream>
#include <vector>

namespace platform {
class XmlNode;
}

using TChordList = std::list<TChord>;

// Told by a motive when it changes; implemented by the canvases that show it.
class TMotiveListener {
public:
    virtual ~TMotiveListener() = default;
    virtual void motiveChanged() = 0;
    virtual void positionChanged(int tick) = 0;
    virtual void beforeEdit() = 0;
};

class TMotive {
public:
    TMotive();
    TMotive(TKey key, TMeasure measure);
    TMotive(TKey key, TMeasure measure, short zatakt);
    // A copy shows nowhere: no listener, no undo snapshot.
    TMotive(const TMotive& other);
    // Takes key, measure, zatakt and both lists; keeps its own listener and history id.
    TMotive& operator=(const TMotive& other);
    void copyNotesAndChords(const TMotive& other);

    void notifyChanged() const;
    void notifyPositionChanged(int tick) const;
    void notifyBeforeEdit() const;

    void clear();
    void setNotes(const TNoteList& newNotes);
    void clearNotes();
    void setChords(const TChordList& newChords);
    void clearChords();
    void setZatakt(short ticks);

    // Content runs from getStartTime to getEndTime, always one measure long.
    int getStartTime() const;
    int getEndTime() const;
    int getMeasureCount() const;
    bool hasAllChords() const;
    bool isEmpty() const;
    // Same chords and notes; key, measure and zatakt are not compared.
    bool operator==(const TMotive& other) const;
    bool operator!=(const TMotive& other) const { return !(*this == other); }
    void dump(std::ostream& out) const;

    void writeXml(std::ostream& out, int level) const;
    void readXml(const platform::XmlNode& node);
    void readChords(const platform::XmlNode& node);
    void readNotes(const platform::XmlNode& node);

    TKey key{0, false};
    TMeasure measure;
    short zatakt = 0;                     // anacrusis in ticks, 0 none
    TNoteList notes;                      // ascending, not overlapping
    TChordList chords;                    // ascending by time, at most one per measure
    TMotiveListener* listener = nullptr;  // not owned
    int historyId = -1;                   // undo snapshot last taken or shown, -1 none

private:
    [[no_unique_address]] TInstanceCounter<"TMotive"> m_instances;
};

void clearSoundingFlags(TNoteList& notes);
// The first note at time - 1 or later (an ordered search); end() when none.
TNoteList::iterator firstNoteFrom(TNoteList& notes, int time);
TNoteList::const_iterator firstNoteFrom(const TNoteList& notes, int time);
// The first chord at time - 1 or later; end() when none.
TChordList::iterator firstChordFrom(TChordList& chords, int time);
TChordList::const_iterator firstChordFrom(const TChordList& chords, int time);
// The first chord starting exactly at time; end() when none.
TChordList::iterator findChordAt(TChordList& chords, int time);
TChordList::const_iterator findChordAt(const TChordList& chords, int time);
// Stores a chord by its time: appended to an empty list; beside or over the one
// chord of a one-chord list; over the chord of equal time in a longer list (nothing
// changes when no chord has that time).
void putChord(TChordList& chords, const TChord& chord);
// Appends copies of the notes of the measure that contains `time`.
void notesInMeasure(const TNoteList& notes, TMeasure measure, std::vector<TNote>& out, int time);
void notesOfMeasure(const TMotive& motive, std::vector<TNote>& out, int time);
// Exactly `count` notes before `time`, nearest first, from the measure of `time`
// only; default notes fill the places of notes from another measure or none.
std::vector<TNote> previousNotesInMeasure(const TNoteList& notes, int count, const TMeasure& measure, int time);
void measureRhythmOfMotive(const TMotive& motive, TRhythmList& out);
// Marks every note that is a tone of its measure's chord.
void markChordTones(TMotive& motive);
// Sign 1 on the raised seventh of a minor key, 0 elsewhere.
void updateNoteSigns(TNoteList& notes, const TKey& key);
