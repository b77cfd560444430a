/*
 * Turns draws from the shared random source into the parts of a melody and passes them to a
 * generator. The parts are drawn by separate functions so that each caller fixes their order;
 * reordering draws here changes what a given seed produces.
 */
#include "app/selftest/SelfTestRandom.h"

#include "engine/MotiveGenerator.h"
#include "model/Motives.h"
#include "model/Random.h"

namespace {

constexpr TURN_ROUND kTurnKinds[] = {TURN_ROUND(1), TURN_ROUND(6), TURN_ROUND(7),
                                     TURN_ROUND(8), TURN_ROUND(9), TURN_ROUND(10)};
constexpr TURN_ROUND kLeadingTurn = TURN_ROUND(11);
constexpr int kLowestAnchor = 13;
constexpr int kAnchorPositions = 22;  // 13..34

}  // namespace

// The range must not be 0, since it is the divisor.
int drawBelow(int range)
{
    return drawRandom() % range;
}

TTurnWithDirVector randomTurns()
{
    TTurnWithDirVector turns;
    // The direction is drawn only when the leading turn is chosen, so the number of draws varies.
    // Two ordinary turns take 12 draws without it and 13 with it.
    if (drawBelow(7) == 0)
        turns.emplace_back(kLeadingTurn, drawBelow(2) == 0);
    for (int count = drawBelow(7) + 1; count > 0; --count) {
        // One statement a draw: the order of the draws is part of the tests.
        TTurnRoundWithDir turn(kTurnKinds[drawBelow(static_cast<int>(std::size(kTurnKinds)))]);
        turn.firstUp = drawBelow(2) == 1;
        turn.secondUp = drawBelow(2) == 1;
        turn.thirdUp = drawBelow(2) == 1;
        turn.intervalClass = drawBelow(5);
        turns.push_back(turn);
    }
    return turns;
}

std::vector<TTurnWithDirVector> randomTurnLists(int measureCount)
{
    std::vector<TTurnWithDirVector> lists;
    for (int k = 0; k < measureCount; ++k)
        lists.push_back(randomTurns());
    return lists;
}

TRhythmList randomRhythm(std::span<const short> table, int count)
{
    TRhythmList rhythm;
    // An entry that stands twice in the table is twice as likely. The table may be empty only when
    // count is 0.
    for (int k = 0; k < count; ++k)
        rhythm.push_back(table[static_cast<std::size_t>(drawBelow(static_cast<int>(table.size())))]);
    return rhythm;
}

TRhythmList randomMelodyRhythm()
{
    const int count = drawBelow(7) + 1;
    return randomRhythm(kMelodyRhythmTable, count);
}

std::vector<TLight> randomAnchors(int measureCount)
{
    std::vector<TLight> anchors;
    for (int k = 0; k < measureCount; ++k)
        anchors.emplace_back(0, drawBelow(kAnchorPositions) + kLowestAnchor);
    return anchors;
}

void generateRandomMelody(TMotive& motive, const TRandomMelody& melody)
{
    TMGenerator(motive.key, motive.measure).generateMotive(melody.rhythm, melody.turnLists, melody.anchors, motive);
}
