#pragma once
// TNote, the note record, with time and pitch. Time runs in ticks (a sixteenth
// is 30); pitch is a diatonic position 0..41 in the key's pitch table, -1 for
// none. Rhythm lists are durations in time order, rests negative.

#include "model/InstanceCounter.h"

#include <cstdint>
#include <list>
#include <ostream>
#include <string>
#include <vector>

class TKey;
class TPlayer;

namespace platform {
class XmlNode;
}

using TRhythmList = std::vector<short>;

inline constexpr int NO_PITCH = -1;

class TNote {
public:
    TNote() = default;
    TNote(int time, int pitch, short duration);
    // Copies never carry the sounding flag.
    TNote(const TNote& other);
    TNote& operator=(const TNote& other);
    virtual ~TNote() = default;

    // Time, pitch, duration and sign; the chording and sounding flags are not compared.
    bool operator==(const TNote& other) const;
    bool operator!=(const TNote& other) const { return !(*this == other); }
    // By time alone.
    bool operator<(const TNote& other) const { return time < other.time; }

    bool isRest() const { return duration < 0; }

    // The editor's note preview; nothing for a note without pitch.
    void play(TPlayer& player, const TKey& key) const;
    void stop(TPlayer& player, const TKey& key) const;

    void dump(std::ostream& out) const;

    // The NOTE element of documents.
    void writeXml(std::ostream& out, int level) const;
    void readXml(const platform::XmlNode& node);

    int time = 0;            // start in ticks on the motive's time line
    int pitch = NO_PITCH;    // position 0..41, -1 none
    short duration = 30;     // ticks; negative for a rest
    bool chording = true;    // a tone of its measure's chord
    bool sounding = false;   // being played right now
    std::uint8_t sign = 0;   // 0 none, 1 sharp (the raised seventh of minor)

private:
    [[no_unique_address]] TInstanceCounter<"TNote"> m_instances;
};

using TNoteList = std::list<TNote>;

// The named durations: "SIXTEENTH" (30) to "HALF" (240); others as decimal text.
std::string durationName(short ticks);
// "" gives 0; a name gives its ticks; other text is converted strictly as a decimal
// integer (platform::EConvertError otherwise) and taken to 16 bits.
short durationFromName(const std::string& name);
// The same before it is taken to 16 bits, so that a reader can check the range.
int durationTicksFromName(const std::string& name);
bool isDottedDuration(short ticks);
// The rest values of rhythm lists: -480, -240, -210, -180, -150, -120, -90, -60, -30.
bool isRestValue(int ticks);
bool inMelodyRange(int position);

// Appends a rest of |length| split into standard values, largest first; a remainder
// below a sixteenth is dropped.
void appendStandardDurations(TRhythmList& out, short length);
// Appends a rest of |negativeLength| starting at `time`, cut at the last bar line it crosses.
void splitRest(short negativeLength, int time, int measureLength, TRhythmList& out);
// The rhythm of the notes between start and end, rests filling the gaps. Notes
// without a positive duration take no time and are passed over.
void rhythmOfNoteList(const TNoteList& notes, TRhythmList& out, int start, int measureLength, int end);
void rhythmOfNotes(const std::vector<TNote>& notes, TRhythmList& out, int start, int measureLength, int end);
