#pragma once
// How the score writes lengths and beams, as a copyist would: one value wherever the
// meter's beats allow it, rests split by the beats, beams by the meter's beat groups.
// Times are the program's ticks, 120 to the quarter; lengths are multiples of 15 (a
// 32nd), and anything else cannot be written (std::runtime_error).

#include <array>
#include <cstdint>
#include <vector>

// A written note value.
struct TNoteValue {
    int ticks = 0;          // 120 to the quarter
    const char* type = "";  // MusicXML's note type: "whole", "half", ... "32nd"
    int dots = 0;           // 0 or 1
    int beams = 0;          // beams or flags: 0 quarter and longer, 1 eighth, 2 16th, 3 32nd
};

// The one value that `ticks` is written as (480 whole, 360 dotted half, 240, 180, 120,
// 90, 60, 45, 30, 15), or nullptr.
const TNoteValue* noteValueOf(int ticks);

enum class TBeam : std::uint8_t { None, Begin, Continue, End, ForwardHook, BackwardHook };
using TBeams = std::array<TBeam, 3>;  // [0] the eighths' beam, [1] the 16ths', [2] the 32nds'

// One written value of a voice in a measure, for beaming.
struct TRhythmValue {
    int start = 0;  // ticks from the start of a full measure (metric place)
    int ticks = 0;
    bool rest = false;
};

// The rhythm of one meter: 2/4 and 3/4 (beat 120) or 2/8 and 3/8 (beat 60). Places are
// metric: a pickup or a measure cut short counts from the start of its full measure.
class TScoreRhythm {
public:
    TScoreRhythm(int measureLength, int beat);  // throws on a meter it cannot write

    // The lengths a note sounding from `from` to `to` (metric ticks, 0 <= from < to <=
    // measureLength) is written as, in time order, each tied to the next.
    std::vector<int> noteValues(int from, int to) const;
    // The same for a rest: never across a beat, and inside a beat in plain values
    // on their own places (never a measure rest: the caller writes a whole
    // measure's rest itself).
    std::vector<int> restValues(int from, int to) const;
    // The beams of each value of one voice in one measure (values in time order). A run
    // of two or more notes with beams, one after the other inside one beam group, is
    // beamed; a value reaching over a group's end is beamed with neither group.
    std::vector<TBeams> beamsOf(const std::vector<TRhythmValue>& values) const;

    int measureLength() const { return m_measureLength; }

private:
    void checkSpan(int from, int to) const;

    int m_measureLength = 0;  // ticks
    int m_beat = 0;           // ticks
    int m_beamGroup = 0;      // ticks: a quarter beat, or the whole measure of eighths
};
