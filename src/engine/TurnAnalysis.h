#pragma once
// The melodic shape of a melody as turns (TTurnRoundWithDir, TLight): its notes cut
// at chord tones, each piece classified with its directions and the size of its leap. A motive's rhythm, turn
// scheme and anchors are what the motive generator rebuilds a melody from.

#include "engine/TurnKinds.h"
#include "model/Chords.h"
#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Motives.h"
#include "model/Notes.h"

#include <vector>

// One classified turn.
class TTurnRoundWithDir {
public:
    TTurnRoundWithDir() = default;
    // The interval class a figure of that kind has by default: 1 for kind 8,
    // 2 for kinds 9 and 10, else 0.
    explicit TTurnRoundWithDir(TURN_ROUND kind);
    TTurnRoundWithDir(TURN_ROUND kind, bool firstUp);

    // Every direction the other way round; kind and class stay.
    void invert();
    bool operator==(const TTurnRoundWithDir& other) const;

    TURN_ROUND kind = TURN_ONE_NOTE;
    bool firstUp = true;    // for kind 1: up or level
    bool secondUp = true;
    bool thirdUp = true;
    int intervalClass = 0;  // chord or non-chord steps of the leap, or a distance class; 0 no leap

private:
    [[no_unique_address]] TInstanceCounter<"TTurnRoundWithDir"> m_instances;
};

// The turns of one measure.
using TTurnWithDirVector = std::vector<TTurnRoundWithDir>;

// The anchor of one measure: the position the generator starts it from.
class TLight {
public:
    TLight(int mark, int pitch);

    int mark = 0;    // always 0; nothing reads it
    int pitch = 20;  // position 0..41

private:
    [[no_unique_address]] TInstanceCounter<"TLight"> m_instances;
};

// Marks every note against the chord, cuts the notes of one measure into turns
// (appended to turns) and replaces kinds by their classification.
void splitIntoTurns(std::vector<TNote>& notes, const TChord& chord, const TKey& key, std::vector<TTurnVector>& turns,
                    TTurnWithDirVector& kinds);
// One entry per turn, or one per note pair of a turn that fits no figure. Without
// chord or key the leaps are measured in distance classes.
TTurnWithDirVector classifyTurns(const std::vector<TTurnVector>& turns, const TChord* chord, const TKey* key);
// One classified turn list per measure of the motive, from the stored chord-tone flags.
std::vector<TTurnWithDirVector> turnSchemeOfMotive(const TMotive& motive);
// The motive's signed rhythm over one measure from its start, rests negative.
void rhythmOfMotive(const TMotive& motive, TRhythmList& rhythm);
// One anchor per measure of the motive.
void motiveAnchors(const TMotive& motive, std::vector<TLight>& anchors);
// True when every non-chord tone of the melody is approached or left by step
// from or to a chord tone of this chord (the last note may dangle).
bool melodyFitsChord(std::vector<TNote> notes, const TChord& chord, const TKey& key);
