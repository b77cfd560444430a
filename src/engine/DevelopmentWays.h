#pragma once
// TEffect: the development ways that need an algorithm of their own: the variation (small
// changes inside the melodic turns of each measure), the piece (notes left out),
// the rhythm (new durations for the same pitches) and the other way (inversion,
// retrogrades, shuffles), and the inversion of turn directions with which the
// relative other way regenerates a melody. Every random choice comes from
// drawRandom(), in the order written here, so a fixed source fixes the result.

#include "engine/TurnAnalysis.h"
#include "engine/TurnKinds.h"
#include "model/Chords.h"
#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Motives.h"
#include "model/Notes.h"

#include <cstdint>
#include <vector>

// The steps a variation pass may apply to one turn.
class TEffect {
public:
    enum VARY_TYPE : std::uint8_t {
        RHYTHM_RETROGRADE = 0,
        PITCH_RETROGRADE = 1,
        SHUFFLE_DURATIONS = 2,
        SHUFFLE_PITCHES = 3,
        MIRROR_TURN = 4,
        SPLIT_NOTE = 5,
        MERGE_NOTES = 6,
    };

    // The steps a turn of that kind offers, in drawing order.
    static std::vector<VARY_TYPE> offeredSteps(const TTurnRoundWithDir& kind, const TTurnVector& turn);
    static void applyStep(VARY_TYPE step, TTurnVector& turn, TURN_ROUND kind);

private:
    [[no_unique_address]] TInstanceCounter<"TEffect"> m_instances;
};

// Signed rhythm of notes in time order: from the first note's time, each gap as a
// rest (negative), each note its duration. Notes without a positive duration take
// no time and are passed over, here and when the rhythm is written back.
TRhythmList signedRhythmOf(const TTurnVector& notes);
// Positive values become the notes' times and durations in order from start;
// every value advances the time by its length. Pitches stay with the notes.
void writeSignedRhythm(TTurnVector& notes, const TRhythmList& rhythm, int start);

// The steps, on the notes of one turn or one measure.
void rhythmRetrograde(TTurnVector& notes);
void pitchRetrograde(TTurnVector& notes);
void shuffleDurations(TTurnVector& notes);
void shufflePitches(TTurnVector& notes);
void mirrorTurn(TTurnVector& notes, TURN_ROUND kind);
// Two notes become three: one is cut in two and the part between the old onsets
// moves a step. A turn of any other size, or one whose note is too short to cut,
// stays as it is.
void splitNote(TTurnVector& notes);
// The first two notes become one spanning both; any later notes stay.
void mergeNotes(TTurnVector& notes);
void invertMelody(TTurnVector& notes);

// At least two notes whose durations are not all equal.
bool durationsDiffer(const TTurnVector& notes);
// A random candidate the notes fit; null when none does.
const TChord* pickFittingChord(const TTurnVector& notes, const std::vector<TChord>& candidates, const TKey& key);
// One to three passes over one measure's notes, each varying one turn against a
// chord they fit. The notes' chord-tone flags end up marked against the last chord.
void variateMeasure(TTurnVector& notes, const std::vector<TChord>& candidates, const TKey& key);
// Moves length between random pairs of values; count, signs and total stay.
void redivideRhythm(TRhythmList& rhythm);

// The varied notes of every measure; the motive is not changed.
TNoteList variationWay(const TMotive& motive, const std::vector<TChord>& candidates);
// Removes 1..n-1 of n notes; the others keep their times. Fewer than two: nothing.
void pieceWay(TNoteList& notes);
// Mode 0 shuffles each measure's signed rhythm, mode 1 re-divides it, any other
// writes it back unchanged; the motive's notes are replaced once.
void rhythmWay(std::uint8_t mode, TMotive& motive);
// Type 0 inversion, 1 rhythm retrograde, 2 pitch retrograde, 3 both retrogrades,
// 4 pitch shuffle, 5 duration then pitch shuffle, per measure; the notes are
// replaced once.
void otherWay(std::uint8_t type, TMotive& motive);
void invertTurnDirections(std::vector<TTurnWithDirVector>& turnScheme);
