#pragma once
// TMGenerator writes a new melody over a motive's chords from another melody's
// rhythm, turn lists and anchors (TurnAnalysis.h): the rhythm gives times and
// lengths, the anchor each measure's first pitch, and the turn kinds, walked in
// order, the pitches that follow, chosen against the measure's chord.

#include "engine/TurnAnalysis.h"
#include "engine/TurnKinds.h"
#include "model/Chords.h"
#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Measure.h"
#include "model/Motives.h"
#include "model/Notes.h"

#include <array>
#include <cstddef>
#include <vector>

class TMGenerator {
public:
    // A figure generator sets notes from index k on and returns how many it set;
    // 0 is a failed figure.
    using TGenerator = int (TMGenerator::*)(TTurnVector& notes, const TChord& chord, int k,
                                            const TTurnRoundWithDir& turn) const;

    TMGenerator(TKey key, TMeasure measure);
    ~TMGenerator();

    // Rebuilds the motive's notes measure by measure; a measure without a chord
    // keeps its notes. Nothing changes unless there is one turn list per measure.
    void generateMotive(const TRhythmList& rhythm, const std::vector<TTurnWithDirVector>& turnLists,
                        const std::vector<TLight>& anchors, TMotive& motive) const;

    // The notes from `from` to `to` with the rhythm used cyclically from `cursor`
    // (which runs on); rests leave gaps, the last value is cut at `to`.
    void fillRhythm(int from, int to, const TRhythmList& rhythm, std::size_t& cursor, TTurnVector& notes) const;
    // Sets every pitch of one measure's notes.
    void walkMeasure(TTurnVector& notes, int anchor, const TChord& chord, const TTurnWithDirVector& turns) const;
    // The chord tone a measure starts on, near the anchor.
    int firstPitch(const TChord& chord, int anchor) const;

    // Figure generators, by turn kind.
    int genRepeat(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const;
    int genChordInterval(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const;
    int genNeighbour(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const;
    int genPassing(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const;
    int genChanging(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const;
    int genLeapResolve(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const;
    int genEscape(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const;
    int genStepInto(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const;

    // Moves from note k - 1 to note k. A step goes to the neighbouring (non-)chord
    // tone one position away, a leap n (non-)chord tones away; each falls back as
    // its figure allows and reports whether note k was set.
    bool nonChordStep(TTurnVector& notes, const TChord& chord, int k, bool up) const;
    bool chordStep(TTurnVector& notes, const TChord& chord, int k, bool up) const;
    bool nonChordLeap(TTurnVector& notes, const TChord& chord, int k, bool up, int n) const;
    bool chordLeap(TTurnVector& notes, const TChord& chord, int k, bool up, int n) const;

private:
    void fillGenerators();
    int toneFrom(const TChord& chord, int position, bool chordTones, bool up, int count) const;
    bool step(TTurnVector& notes, const TChord& chord, int k, bool chordTones, bool up, bool retry) const;
    bool leap(TTurnVector& notes, const TChord& chord, int k, bool chordTones, bool up, int n, bool retry) const;

    TKey key;
    TMeasure measure;
    std::array<TGenerator, kTurnKindCount> generators{};  // by kind; null: no figure
    [[no_unique_address]] TInstanceCounter<"TMGenerator"> m_instances;
};
