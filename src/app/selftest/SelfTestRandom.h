#pragma once
// The random input the self-tests draw: turn lists, rhythms, anchors and the
// random melody a motive generator makes of them. Every draw comes from the
// program's one random source (model/Random.h), one draw per value in a fixed
// order, so a seeded run repeats itself; each test keeps the order of its own
// draws by calling these one after another.

#include "engine/TurnAnalysis.h"
#include "model/Notes.h"

#include <span>
#include <vector>

class TMotive;

// 0 .. range - 1.
int drawBelow(int range);

// One measure's turns: with a chance of one in seven first a kind-11 turn whose
// first direction is drawn; then one to seven turns of the kinds 1, 6, 7, 8, 9,
// 10, each drawn as kind, three directions and an interval-size class.
TTurnWithDirVector randomTurns();
// One turn list per measure.
std::vector<TTurnWithDirVector> randomTurnLists(int measureCount);

// count values, each an entry of table drawn at random.
TRhythmList randomRhythm(std::span<const short> table, int count);

// The short melodies' rhythm table in ticks (negative = rest); -60 stands twice.
inline constexpr short kMelodyRhythmTable[] = {30,  60,  90,  120,  150,  180,  210,  240, -30,
                                               -60, -60, -90, -120, -150, -180, -210, -240};
static_assert(std::size(kMelodyRhythmTable) == 17);
// One to seven values of the melody rhythm table: the count first, then each value.
TRhythmList randomMelodyRhythm();

// One anchor per measure, a pitch position 13..34.
std::vector<TLight> randomAnchors(int measureCount);

// What a motive generator makes a random melody of.
struct TRandomMelody {
    TRhythmList rhythm;
    std::vector<TTurnWithDirVector> turnLists;
    std::vector<TLight> anchors;
};

// The motive's notes regenerated from the melody by a generator for its key and
// meter; the motive's listener is told.
void generateRandomMelody(TMotive& motive, const TRandomMelody& melody);
