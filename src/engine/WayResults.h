#pragma once
// The three results of each development way (TWayRelations): what a way panel
// computes when a motive is dropped on it, on "more" and, for the relative ways,
// when a result gets new chords. The simple ways develop the source's melody
// alone and return new result motives without chords; the relative ways keep the
// source's relations (rhythm, turns, anchors) and rebuild the melodies of the
// panel's own result motives in place over each result's chords, so that each
// result's listener hears of it. Every random draw goes through drawRandom().

#include "engine/TurnAnalysis.h"
#include "model/Chords.h"
#include "model/InstanceCounter.h"
#include "model/Motives.h"
#include "model/Notes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int kResultsPerWay = 3;
// Candidates drawn for one result before a duplicate is taken all the same.
inline constexpr int kWayTries = 10;

using TWayMotives = std::vector<TMotive>;
// The result motives a relative way rebuilds in place, in result order; borrowed.
using TWayResultRefs = std::array<TMotive*, kResultsPerWay>;

// Steps in positions of the key's pitch table, by result (seven are an octave).
inline constexpr std::array<int, kResultsPerWay> kSequenceUpSteps{1, 2, 3};
inline constexpr std::array<int, kResultsPerWay> kSequenceDownSteps{-1, -2, -3};
inline constexpr std::array<int, kResultsPerWay> kRepeatSteps{0, -7, 7};
inline constexpr std::array<std::uint8_t, kResultsPerWay> kOtherTypes{0, 3, 5};
// Steps in chord tones (sequences) and in positions (repeat) of the relative ways.
inline constexpr std::array<int, kResultsPerWay> kRelSequenceUpSteps{1, 2, 3};
inline constexpr std::array<int, kResultsPerWay> kRelSequenceDownSteps{-1, -2, -3};
inline constexpr std::array<int, kResultsPerWay> kRelRepeatSteps{0, 7, -7};
inline constexpr std::array<std::uint8_t, kResultsPerWay> kRelOtherTypes{0, 3, 5};  // result 0 inverts instead

enum class TSimpleWay : std::uint8_t { SequenceUp, SequenceDown, Repeat, Variation, Piece, Rhythm, Other };
enum class TRelativeWay : std::uint8_t { SequenceUp, SequenceDown, Repeat, Piece, Rhythm, Other };

// ---- shared by the ways that draw at random

void markAllChordTones(TNoteList& notes);
// True when the candidate equals the source or a result taken before (notes and
// chords compared; key, meter and anacrusis not).
bool isDuplicateResult(const TMotive& candidate, const TMotive& source, const TWayMotives& accepted);
// Runs draw on working until it is no duplicate, at most kWayTries times; the
// last candidate stays in working either way.
void drawDistinct(TMotive& working, const TMotive& source, const TWayMotives& accepted,
                  const std::function<void(TMotive&)>& draw);

// ---- the simple ways: new result motives without chords

// The source's notes shifted by step positions, each note alone: p + step when in
// the melody range, else p - step when in range, else p; times kept, every note a
// chord tone, signs from the source's key; key, meter and anacrusis of the source.
TMotive shiftedResult(const TMotive& source, int step);
TMotive sequenceUpResult(const TMotive& source, int index);
TMotive sequenceDownResult(const TMotive& source, int index);
TMotive repeatResult(const TMotive& source, int index);
// otherWay of type kOtherTypes[index] on the source without chords; every note a
// chord tone, signs from the source's key.
TMotive otherResult(const TMotive& source, int index);

// One random result from the kept source (its chords are ignored), distinct from
// the source and from `accepted` as far as ten tries allow. Variation recomputes
// the signs; piece and rhythm keep the source's.
TMotive variationResult(const TMotive& source, const std::vector<TChord>& standardChords,
                        const TWayMotives& accepted);
TMotive pieceResult(const TMotive& source, const TWayMotives& accepted);
TMotive rhythmResult(const TMotive& source, const TWayMotives& accepted);

// False when the way computes nothing for this source: variation without notes,
// piece with exactly one note (a piece of it would be all of it).
bool simpleWayComputes(TSimpleWay way, const TMotive& source);
// The three results of a simple way, in result order; none at all when the way
// computes nothing for this source (variation without notes, piece with exactly
// one note), so that the panel leaves its results as they are. standardChords
// serves the variation only.
TWayMotives simpleWayResults(TSimpleWay way, const TMotive& source, const std::vector<TChord>& standardChords);

// ---- the relative ways

// What a relative way keeps of its source between results and chord changes.
class TWayRelations {
public:
    void clear();

    std::vector<TTurnWithDirVector> turnScheme;  // one classified turn list per measure
    TRhythmList rhythm;                          // ticks over one measure, rests negative
    std::vector<TLight> anchors;                 // one per measure, pitch position 13..34 mostly

private:
    [[no_unique_address]] TInstanceCounter<"TWayRelations"> m_instances;
};

// The relations of a copy of the source. When the source lacks a chord in some
// measure and standardChords is not empty, every measure first draws one of
// standardChords (drawRandom() % count, measure by measure from the start) and
// its notes' chord-tone flags are set against that chord; a source with all its
// chords keeps its flags.
TWayRelations analyseSource(TMotive source, const std::vector<TChord>& standardChords);
// Relations exist (one turn list per measure, not all of them empty) and m has
// one chord per measure.
bool canRegenerate(const TWayRelations& relations, const TMotive& m);
// The generator over the result's own chords in its key and meter; a measure
// without chord keeps its notes; the result's listener is told.
void regenerate(TMotive& result, const TRhythmList& rhythm, const std::vector<TTurnWithDirVector>& turnScheme,
                const std::vector<TLight>& anchors);
void regenerate(TMotive& result, const TWayRelations& relations);
// Each anchor moved |step| tones of its measure's chord up (step > 0) or down,
// falling back to fewer tones while the move leaves 13..34; unmoved when none
// fits. Anchors beyond the result's chords stay.
std::vector<TLight> anchorsShiftedByChordTones(const std::vector<TLight>& anchors, const TMotive& result, int step);

// One relative result, rebuilt in place.
void relSequenceResult(TMotive& result, const TWayRelations& relations, int step);
// False when an anchor shifted by kRelRepeatSteps[index] leaves 13..34: the
// result is then left as it is.
bool relRepeatResult(TMotive& result, const TWayRelations& relations, int index);
// Regenerated, then the way on a working copy until distinct from the source and
// `accepted`; the taken motive is appended to `accepted` and its notes set on the result.
void relPieceResult(TMotive& result, const TWayRelations& relations, const TMotive& source, TWayMotives& accepted);
void relRhythmResult(TMotive& result, const TWayRelations& relations, const TMotive& source,
                     TWayMotives& accepted);
// Result 0 regenerated with every turn direction inverted; results 1 and 2
// regenerated and then otherWay of type 3 and 5, signs recomputed and chord tones
// marked against the result's chords.
void relOtherResult(TMotive& result, const TWayRelations& relations, int index);

// The way's regeneration of all three results (the panels' fillPanels); source is
// what the duplicate test of rel. piece and rel. rhythm compares with.
void fillRelativeResults(TRelativeWay way, const TWayResultRefs& results, const TWayRelations& relations,
                         const TMotive& source);
