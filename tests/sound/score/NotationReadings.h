#pragma once
// What the notation readers made of an exported score: the notes of a MIDI file,
// and from MuseScore's .mscx and musicxml2ly's .ly the chord symbols, voices, beams
// and measure rests a musician sees.

#include "model/Composition.h"

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace musicxml_test {

// A note as it sounds: pitch, start and end in ticks of 120 to the quarter.
struct Sounding {
    int pitch = 0;
    int on = 0;
    int off = 0;
    auto operator<=>(const Sounding&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sounding& s);

// The notes of a standard MIDI file, every track and channel together, times scaled
// to 120 to the quarter (rounded: a reader may end a note a tick early) and moved
// `shift` ticks earlier, ascending.
std::vector<Sounding> soundingOf(const std::string& bytes, int shift = 0);

// The pitches each General MIDI program plays in a standard MIDI file (by the
// program its channel was last given): the instrument each line sounds on.
std::map<int, std::set<int>> pitchesByProgram(const std::string& bytes);

// The notes of Motivo's MIDI export of the piece as the score has them. The player
// starts a bar before the pickup and plays the first chord from that bar line,
// where the score has it only in the pickup: the player's notes that start before
// the score's start must be exactly the first chord's voices, one (measure less
// anacrusis) earlier; they are moved to the start, everything else stays.
std::vector<Sounding> playedAsScored(const std::string& motivoMidi, const TPeriodData& piece);

// What a copyist beams in the melody: two notes shorter than a quarter, one after
// the other in one beat, must be beamed; a melody with no note shorter than a
// quarter has no beam; between the two, beam groups of more than a beat may or
// may not join notes.
struct BeamExpectation {
    bool required = false;
    bool possible = false;
};

BeamExpectation melodyBeams(const TPeriodData& piece);
void expectBeams(bool beamed, const BeamExpectation& expected);

// A reader's MIDI sounds one key of a channel once: notes of two voices in unison
// there come out as one. The notes, each once.
std::vector<Sounding> distinct(std::vector<Sounding> notes);

struct MscxReading {
    int chordSymbols = 0;                 // <Harmony> elements
    std::set<int> chordSymbolStaves;      // the staves (1 the first) that carry them
    int noteOnsets = 0;                   // <Note>s that no tie continues
    bool beamsInMelody = false;           // a <Beam> or a beam mode that begins one on the first staff
    std::vector<int> voicesPerStaff;      // the most <voice>s with a chord in one measure, per staff
    bool measureRestInShortMeasure = false;  // a measure rest in a measure with a len of its own
};

MscxReading readMscx(const std::string& path);

struct LyReading {
    int chordSymbols = 0;                 // chords in the \chordmode blocks
    std::set<std::string> voices;         // "PartPTwoVoiceFive" and so on
    bool beamsInMelody = false;           // a [ in the melody's voice
    bool measureRestInPickup = false;     // an R between \partial and the first bar check
    std::string tempoUnit;                // "8" of the melody's first "\tempo 8=63"
};

LyReading readLy(const std::string& text);

}  // namespace musicxml_test
