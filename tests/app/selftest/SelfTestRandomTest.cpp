// The self-tests' random input: which draw becomes which value, in which order.

#include "app/selftest/SelfTestRandom.h"

#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine_test::ScopedDraws;

// Scripted draws are fed to the random generators through ScopedDraws, and both the values built
// and the number of draws taken are compared. That fixes the meaning of each draw and their order,
// so an added, dropped or swapped draw shows up. Turns are first copied into this plain struct,
// because the comparison and the failure output work on it.
struct Turn {
    int kind;
    bool first, second, third;
    int intervalClass;
};

std::vector<Turn> described(const TTurnWithDirVector& turns)
{
    std::vector<Turn> out;
    for (const TTurnRoundWithDir& turn : turns)
        out.push_back({static_cast<int>(turn.kind), turn.firstUp, turn.secondUp, turn.thirdUp, turn.intervalClass});
    return out;
}

// Comparing two vectors of Turn needs this operator. A field added to the struct must be added
// here too, or differences in it pass unnoticed.
bool operator==(const Turn& a, const Turn& b)
{
    return a.kind == b.kind && a.first == b.first && a.second == b.second && a.third == b.third &&
           a.intervalClass == b.intervalClass;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Turn;
// without it a mismatch would print raw bytes.
void PrintTo(const Turn& t, std::ostream* out)
{
    *out << "{" << t.kind << " " << t.first << t.second << t.third << " " << t.intervalClass << "}";
}

TEST(SelfTestRandom, TurnsAreDrawnLeadingTurnCountThenKindDirectionsAndClassOfEach)
{
    // The kind-11 turn keeps its constructor's other directions and class.
    const TTurnRoundWithDir leading(TURN_ROUND(11), false);
    const Turn leadingDown{11, false, leading.secondUp, leading.thirdUp, leading.intervalClass};
    const Turn leadingUp{11, true, leading.secondUp, leading.thirdUp, leading.intervalClass};
    struct Case {
        const char* name;
        std::vector<int> draws;
        std::vector<Turn> turns;
    };
    // In the second case 7 asks for a leading turn, 1 makes it face down and the next 1 gives two
    // more turns. Then 0 picks kind 1, 0 0 0 its directions and 3 its class; 2 picks kind 7, with
    // 1 1 1 and class 1. The first case has no leading turn and so no draw for its direction: 1 +
    // 1 + 5 = 7 draws.
    std::vector<Case> cases = {
        {"no leading turn, one turn", {1, 0, 5, 1, 0, 1, 4}, {{10, true, false, true, 4}}},
        {"a leading turn facing down, then two",
         {7, 1, 1, 0, 0, 0, 0, 3, 2, 1, 1, 1, 1},
         {leadingDown, {1, false, false, false, 3}, {7, true, true, true, 1}}},
        {"a leading turn facing up, then seven", {14, 2, 6}, {leadingUp}},
    };
    // The seven: kinds 6, 8, 9, 10, 1, 6, 7 with alternating directions.
    for (int i = 0; i < 7; ++i) {
        // The index runs 1, 2, 3, 4, 5, 0, 1, which visits all six kinds of the table and repeats
        // one.
        const int kindIndex = (i + 1) % 6;
        const int kinds[] = {1, 6, 7, 8, 9, 10};
        cases.back().draws.insert(cases.back().draws.end(), {kindIndex, i % 2, i % 2, 1 - i % 2, i + 5});
        // The class draw is reduced modulo 5: for i = 3 the draw is 8 and the class is 3.
        cases.back().turns.push_back({kinds[kindIndex], i % 2 == 1, i % 2 == 1, i % 2 == 0, i % 5});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDraws draws(c.draws);
        EXPECT_EQ(described(randomTurns()), c.turns);
        // Without this a generator that took one draw too many or too few could still produce the
        // right turns.
        EXPECT_EQ(draws.taken(), c.draws.size());
    }
}

TEST(SelfTestRandom, TheMelodyRhythmDrawsItsLengthThenEachValueOfTheSeventeenEntryTable)
{
    struct Case {
        std::vector<int> draws;
        TRhythmList rhythm;
    };
    // The first draw is the length less one: 3 gives four values. The others index the table, as
    // 0, 16, 9, 10 give 30, -240, -60, -60. A draw past the end wraps: 18 modulo 17 is entry 1,
    // which is 60.
    const Case cases[] = {
        {{0, 7}, {240}},
        {{3, 0, 16, 9, 10}, {30, -240, -60, -60}},
        {{6, 8, 8, 8, 8, 8, 8, 17 + 1}, {-30, -30, -30, -30, -30, -30, 60}},
    };
    for (const Case& c : cases) {
        ScopedDraws draws(c.draws);
        EXPECT_EQ(randomMelodyRhythm(), c.rhythm);
        // One draw for each value, plus the one for the length.
        EXPECT_EQ(draws.taken(), c.rhythm.size() + 1);
    }
}

TEST(SelfTestRandom, AnchorsArePitchPositionsThirteenToThirtyFourOneAMeasure)
{
    // The 22 positions start at 13: 0 gives 13, 21 gives 34, and 27 wraps to 5 and gives 18.
    ScopedDraws draws({0, 21, 22 + 5});
    const std::vector<TLight> anchors = randomAnchors(3);
    ASSERT_EQ(anchors.size(), 3u);
    EXPECT_EQ(anchors[0].pitch, 13);
    EXPECT_EQ(anchors[1].pitch, 34);
    EXPECT_EQ(anchors[2].pitch, 18);
    EXPECT_EQ(randomTurnLists(2).size(), 2u);
}

}  // namespace
