/*
 * Checks the voice-leading rules, then the chord methods that rest on them. The rule tests call
 * the rules on plain four-number voicings; passesAllRules joins all six into the yardstick for
 * checkProgression, which marks basses in the chord's arrangements as enabled and sets
 * sopranoMotion. chooseBass and arrangeNear then pick from what is enabled. Pitches are scale
 * positions, seven to the octave, so 4 positions make a fifth and 14 two octaves. The chord
 * carries the state between calls: arrangements are built or filled by hand first, then checked,
 * and only then is a voicing chosen.
 */
#include "model/Chords.h"

#include "model/Key.h"

#include <gtest/gtest.h>

namespace {

using Rule = bool (*)(const int[4], const int[4], const TKey&);

// One move from a voicing to the next with the verdict of a single rule. The other rules may judge
// the same move differently: the repeated voicing passes two rules and fails a third.
struct RuleCase {
    const char* what;
    Rule rule;
    // Both voicings run soprano, alto, tenor, bass, the order in which the rules read their four
    // ints.
    std::array<int, 4> previous;
    std::array<int, 4> next;
    bool allowed;
};

TEST(VoiceLeadingRules, EachRuleAllowsOrForbidsTheMotionBetweenTwoVoicings)
{
    // Many cases sit on a limit. With the old alto at 17, a new soprano of 16 overlaps but 17 does
    // not. Intervals count without their octaves: 24 over 13 and then 25 over 14 are both 11
    // apart, a fifth plus an octave, hence parallel fifths. Contrary motion is no excuse for
    // octaves: 24 over 10 (14) to 23 over 2 (21) is forbidden. An octave that is merely held, such
    // as 24 over 10 twice, is allowed.
    const RuleCase cases[] = {
        // The same voicing repeated: the first two rules pass, all voices hold.
        {"repeat: leaps", atMostTwoLeaps, {20, 17, 15, 6}, {20, 17, 15, 6}, true},
        {"repeat: overlap", noVoiceOverlap, {20, 17, 15, 6}, {20, 17, 15, 6}, true},
        {"repeat: one way", notAllVoicesOneWay, {20, 17, 15, 6}, {20, 17, 15, 6}, false},
        {"three leaps", atMostTwoLeaps, {20, 17, 15, 6}, {24, 21, 19, 6}, false},
        {"two leaps", atMostTwoLeaps, {20, 17, 15, 6}, {24, 21, 16, 6}, true},
        {"soprano below old alto", noVoiceOverlap, {20, 17, 15, 6}, {16, 15, 13, 6}, false},
        {"soprano onto old alto", noVoiceOverlap, {20, 17, 15, 6}, {17, 15, 13, 6}, true},
        {"alto above old soprano", noVoiceOverlap, {20, 17, 15, 6}, {22, 21, 15, 6}, false},
        {"tenor above old alto", noVoiceOverlap, {20, 17, 15, 6}, {22, 19, 18, 6}, false},
        {"bass above old tenor", noVoiceOverlap, {20, 17, 15, 6}, {22, 19, 17, 16}, false},
        {"all rise", notAllVoicesOneWay, {20, 17, 15, 6}, {21, 18, 16, 7}, false},
        {"all fall", notAllVoicesOneWay, {20, 17, 15, 6}, {19, 16, 14, 5}, false},
        {"contrary", notAllVoicesOneWay, {20, 17, 15, 6}, {21, 18, 16, 3}, true},
        {"parallel octaves", noParallelFifthsOrOctaves, {20, 17, 15, 6}, {21, 17, 15, 7}, false},
        {"parallel fifths", noParallelFifthsOrOctaves, {24, 20, 17, 13}, {25, 20, 17, 14}, false},
        {"octaves by contrary motion", noParallelFifthsOrOctaves, {24, 20, 17, 10}, {23, 20, 17, 2}, false},
        {"held fifth", noParallelFifthsOrOctaves, {24, 20, 17, 10}, {24, 21, 17, 10}, true},
        {"no perfect pair", noParallelFifthsOrOctaves, {22, 20, 15, 8}, {22, 19, 15, 6}, true},
        {"hidden octave", noHiddenFifthsOrOctaves, {24, 20, 17, 10}, {25, 20, 17, 11}, false},
        {"bass against soprano", noHiddenFifthsOrOctaves, {24, 20, 17, 12}, {25, 20, 17, 11}, true},
        {"hidden fifth", noHiddenFifthsOrOctaves, {23, 20, 17, 12}, {25, 20, 17, 14}, false},
        {"hidden fifth falling", noHiddenFifthsOrOctaves, {27, 20, 17, 15}, {25, 20, 17, 14}, false},
        {"same way, no perfect interval", noHiddenFifthsOrOctaves, {23, 20, 17, 12}, {25, 20, 17, 13}, true},
        {"soprano holds", noHiddenFifthsOrOctaves, {25, 20, 17, 12}, {25, 20, 17, 11}, true},
        {"outer octave held", noHiddenFifthsOrOctaves, {24, 20, 17, 10}, {24, 19, 15, 10}, true},
    };
    // The shared function type demands a key, so one is passed to every rule in the table.
    const TKey cMajor(0, false);
    for (const auto& c : cases)
        EXPECT_EQ(c.rule(c.previous.data(), c.next.data(), cMajor), c.allowed) << c.what;
}

TEST(VoiceLeadingRules, AugmentedSecondOfHarmonicMinor)
{
    // A minor: position 2 is F (the sixth degree), position 3 G sharp (the raised seventh).
    const TKey aMinor(0, true);
    // The same positions in a key without the raised seventh: 2 to 3 is then F to G, a plain whole
    // tone, which shows that the verdict comes from the key and not from the distance.
    const TKey cMajor(0, false);
    // Three voices hold, so only the bass step from 2 to 3 can decide the result.
    const int previous[4] = {23, 20, 16, 2};
    const int next[4] = {23, 20, 16, 3};
    EXPECT_FALSE(noAugmentedIntervals(previous, next, aMinor));
    EXPECT_TRUE(noAugmentedIntervals(previous, next, cMajor));
    // Positions repeat every seven, so 30 is an F like 2, and 31 a G sharp like 3. This time the
    // bass holds, which shows that the rule looks at the soprano as well.
    const int upper[4] = {30, 23, 16, 9};  // F to G sharp an octave higher, in the soprano
    const int upperNext[4] = {31, 23, 16, 9};
    EXPECT_FALSE(noAugmentedIntervals(upper, upperNext, aMinor));
}

TEST(VoiceLeadingRules, CompoundIntervalsAreJudgedByTheirSimpleSize)
{
    // A minor: F 2, G sharp 3 and 10, B 5 and 12, C 6, G sharp 17; the bass moves.
    const TKey aMinor(0, true);
    // Taking off whole octaves leaves the simple interval: 2 to 10 is 8 positions, an octave plus
    // a second, so it is judged like 2 to 3. Direction makes no difference, as 10 to 2 shows. Only
    // augmented intervals are refused; the diminished seventh from G sharp 3 up to F 9 passes
    // although it also touches the raised seventh.
    const struct {
        const char* what;
        int from;
        int to;
        bool allowed;
    } cases[] = {
        {"augmented second", 2, 3, false},      {"augmented ninth", 2, 10, false},
        {"augmented ninth down", 10, 2, false}, {"augmented fourth", 2, 5, false},
        {"augmented eleventh", 2, 12, false},   {"augmented fifth", 6, 10, false},
        {"augmented twelfth", 6, 17, false},    {"diminished seventh", 3, 9, true},
        {"minor ninth", 3, 11, true},           {"octave", 2, 9, true},
        {"perfect fifth", 2, 6, true},          {"perfect twelfth", 2, 13, true},
    };
    for (const auto& c : cases) {
        // The upper voices are the same before and after, so the bass move alone is judged.
        const int previous[4] = {30, 27, 24, c.from};
        const int next[4] = {30, 27, 24, c.to};
        EXPECT_EQ(noAugmentedIntervals(previous, next, aMinor), c.allowed) << c.what;
    }
}

// The reference verdict for checkProgression: a bass may be enabled only if the voicing it
// completes passes all six rules.
bool passesAllRules(const int previous[4], const int next[4], const TKey& key)
{
    return atMostTwoLeaps(previous, next, key) && noVoiceOverlap(previous, next, key)
        && notAllVoicesOneWay(previous, next, key) && noParallelFifthsOrOctaves(previous, next, key)
        && noAugmentedIntervals(previous, next, key) && noHiddenFifthsOrOctaves(previous, next, key);
}

// Soprano motion flag of a move: leap up, step up, same, step down, leap down.
int motionFlag(int from, int to)
{
    // Counted in scale positions, so a third is still a step and a fourth is the first leap. From
    // 20, a soprano of 23 gives 0, 21 or 22 gives 1, 18 or 19 gives 3, and 17 gives 4. The result
    // is used as an index into sopranoMotion.
    const int move = to - from;
    if (move >= 3)
        return 0;
    if (move >= 1)
        return 1;
    if (move == 0)
        return 2;
    return move >= -2 ? 3 : 4;
}

// Recomputes by brute force what checkProgression should leave in the chord, going through every
// voicing that buildArrangements made and every bass listed in it.
TEST(CheckProgression, EnablesExactlyTheAlternativesThatPassAndMarksTheirMotions)
{
    const struct {
        const char* what;
        TKey key;
        TChord chord;
        std::array<int, 4> previous;
    } cases[] = {
        {"D after T in C major", TKey(0, false), createDominantThreeChord(), {20, 17, 15, 6}},
        {"T after D7 in C major", TKey(0, false), createTonicThreeChord(), {24, 19, 16, 10}},
        {"S after T in A minor", TKey(0, true), createSubdominantThreeChord(), {22, 20, 15, 8}},
        {"D7 after S in A minor", TKey(0, true), createDominantFourChord(), {23, 18, 14, 7}},
        {"T6 after D in E flat major", TKey(-3, false), createTonicSixthChord(), {25, 21, 18, 11}},
    };
    // Taken by value because the table is const, while building and checking change the chord.
    for (auto c : cases) {
        // The soprano may move an octave either way but stays within 13 to 34. A previous soprano
        // of 20 gives 13 to 27. Both calls below get the same range.
        const int low = std::max(13, c.previous[SOPRANO] - 7);
        const int high = std::min(34, c.previous[SOPRANO] + 7);
        c.chord.buildArrangements(c.key, low, high);
        c.chord.checkProgression(c.previous.data(), c.key, low, high);
        // Entries 0 to 4 are the motions numbered by motionFlag; entry 5 is set below for a tonic
        // chord with the first degree in the soprano.
        std::array<bool, 6> expected{};
        for (const auto& map : c.chord.arrangements) {
            for (const auto& [soprano, v] : map) {
                // The alternatives share their upper voices and differ in the bass alone, yet each
                // is judged by itself, since the bass can create or avoid parallels.
                for (int j = 0; j < v.bassCount; ++j) {
                    const int next[4] = {v.soprano, v.alto, v.tenor, v.bass[j]};
                    const bool allowed = passesAllRules(c.previous.data(), next, c.key);
                    EXPECT_EQ(v.bassEnabled[j], allowed) << c.what << " soprano " << soprano << " bass " << v.bass[j];
                    // One allowed bass is enough to set a motion; a voicing whose basses all fail
                    // adds nothing.
                    if (allowed) {
                        expected[motionFlag(c.previous[SOPRANO], v.soprano)] = true;
                        if (c.chord.degree == 1 && c.key.degreeOf(v.soprano) == 1)
                            expected[5] = true;
                    }
                }
            }
        }
        EXPECT_EQ(c.chord.sopranoMotion, expected) << c.what;
        // Guards against an empty success: if no voicing passed, all flags would be false on both
        // sides and the comparison above would prove nothing.
        EXPECT_TRUE(expected[0] || expected[1] || expected[2] || expected[3] || expected[4]) << c.what;
    }
}

TEST(CheckProgression, LeapAndStepOfTheSoprano)
{
    // One hand-made voicing per case, known to pass every rule after (20, 17, 15, 6).
    const TKey cMajor(0, false);
    const int previous[4] = {20, 17, 15, 6};
    const struct {
        std::array<int, 4> next;
        int flag;
    } cases[] = {{{23, 18, 13, 4}, 0}, {{22, 18, 13, 4}, 1}, {{19, 18, 13, 4}, 3}};
    // From soprano 20, 23 is a leap up (3 positions), 22 a step up (2) and 19 a step down (1).
    for (const auto& c : cases) {
        // Checked first, so that a wrong flag further down cannot come from a voicing that the
        // rules forbid.
        ASSERT_TRUE(passesAllRules(previous, c.next.data(), cMajor)) << c.next[0];
        TChord chord = createDominantThreeChord();
        // Filled by hand in place of buildArrangements, so that a single voicing can set a flag.
        // As the chord is a dominant, entry 5 must stay false.
        chord.arrangements.assign(1, TChordArrangementMap());
        TChordArrangement v;
        v.soprano = c.next[0];
        v.alto = c.next[1];
        v.tenor = c.next[2];
        // One real bass; the two unused slots hold -1 and lie beyond bassCount.
        v.bass = {c.next[3], -1, -1};
        v.bassCount = 1;
        v.bassEnabled = {true, false, false};
        chord.arrangements[0].emplace(v.soprano, v);
        chord.checkProgression(previous, cMajor, 13, 34);
        std::array<bool, 6> expected{};
        expected[c.flag] = true;
        EXPECT_EQ(chord.sopranoMotion, expected) << c.next[0];
    }
}

TEST(CheckProgression, PreviousChordWithoutVoicingConstrainsNothing)
{
    const TKey cMajor(0, false);
    TChord tonic = createTonicThreeChord();
    tonic.buildArrangements(cMajor, 13, 34);
    // A voice of -1 stands for no voicing. There is nothing to compare with, so no rule may
    // exclude a bass and every motion flag is expected to be set.
    const int none[4] = {-1, -1, -1, -1};
    tonic.checkProgression(none, cMajor, 13, 34);
    for (const auto& map : tonic.arrangements) {
        for (const auto& [soprano, v] : map) {
            // Runs over all three slots, not just bassCount of them, because the unused ones must
            // stay disabled.
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(v.bassEnabled[j], j < v.bassCount) << soprano;
        }
    }
    EXPECT_EQ(tonic.sopranoMotion, (std::array<bool, 6>{true, true, true, true, true, true}));
}

// Builds a voicing with fixed upper spacing, alto 4 and soprano 8 above the tenor. The list
// enabled is read with the same index as basses, so it needs at least as many entries.
TChordArrangement voicingWithBasses(int tenor, std::vector<int> basses, std::vector<bool> enabled)
{
    TChordArrangement v;
    v.soprano = tenor + 8;
    v.alto = tenor + 4;
    v.tenor = tenor;
    v.bassCount = static_cast<int>(basses.size());
    for (std::size_t j = 0; j < basses.size(); ++j) {
        v.bass[j] = basses[j];
        v.bassEnabled[j] = enabled[j];
    }
    return v;
}

TEST(ChooseBass, KeepsBassesNearTheSopranoAndMovesAgainstThePreviousBass)
{
    // The expected value is an index into the voicing's basses, not a position. The 14 in the
    // names is the distance from tenor to bass: tenor 20 keeps bass 6, tenor 21 (15 away) drops
    // it. A previousBass of -1 means there is none. After a rising bass those not above it are
    // preferred, after a falling one those above it: with 8 before, rising takes 6 and falling
    // takes 13. If the preference leaves nothing, the lowest remaining bass is taken.
    const struct {
        const char* what;
        TChordArrangement voicing;
        int previousBass;
        bool previousRising;
        int expected;
    } cases[] = {
        {"only one enabled", voicingWithBasses(20, {13, 6}, {false, true}), -1, false, 1},
        {"none enabled", voicingWithBasses(20, {13, 6}, {false, false}), -1, false, 0},
        {"exactly 14 below stays", voicingWithBasses(20, {13, 6}, {true, true}), -1, false, 1},
        {"more than 14 below drops", voicingWithBasses(22, {13, 6}, {true, true}), -1, false, 0},
        {"15 below drops for a closer one", voicingWithBasses(21, {13, 6}, {true, true}), -1, false, 0},
        {"all too low: lowest", voicingWithBasses(30, {13, 6}, {true, true}), -1, false, 1},
        {"rising before: not above", voicingWithBasses(20, {13, 6}, {true, true}), 8, true, 1},
        {"falling before: above", voicingWithBasses(20, {13, 6}, {true, true}), 8, false, 0},
        {"falling before onto the lower: the one above", voicingWithBasses(20, {13, 6}, {true, true}), 6, false, 0},
        // Listed upwards, so that the preferred set, not the fallback, decides: after
        // a rising bass a repeat of it is not above it and stays preferred.
        {"rising before onto the upper: the repeat", voicingWithBasses(20, {6, 13}, {true, true}), 13, true, 1},
        {"falling before onto the upper: none above", voicingWithBasses(20, {13, 6}, {true, true}), 13, false, 1},
        {"of three, exactly 14 below stays and lower drops", voicingWithBasses(27, {20, 13, 6}, {true, true, true}), -1,
         false, 1},
        {"nothing preferred: lowest", voicingWithBasses(20, {13, 6}, {true, true}), 3, true, 1},
        {"three alternatives", voicingWithBasses(27, {20, 13, 6}, {true, true, true}), 15, false, 0},
    };
    for (const auto& c : cases) {
        TChord chord = createTonicThreeChord();
        chord.setPreviousBass(c.previousBass, c.previousRising);
        EXPECT_EQ(chord.chooseBass(c.voicing), c.expected) << c.what;
    }
}

TEST(ArrangeNear, FirstDoublingWithAnAllowedVoicingWins)
{
    TChord chord = createTonicThreeChord();
    chord.arrangements.assign(2, TChordArrangementMap());
    // Exactly on the wanted soprano, but its only bass is disabled, so the search must go on to
    // the second map, even though the soprano there is 10 positions away.
    chord.arrangements[0].emplace(20, voicingWithBasses(12, {5}, {false}));
    chord.arrangements[1].emplace(30, voicingWithBasses(22, {15, 8}, {true, false}));
    chord.arrangeNear(20);
    EXPECT_EQ(chord.voices, (TChord::Voices{30, 26, 22, 15}));
}

TEST(ArrangeNear, TieTakesTheLowerSoprano)
{
    TChord chord = createTonicThreeChord();
    chord.arrangements.assign(1, TChordArrangementMap());
    auto disabled = voicingWithBasses(14, {7}, {false});
    chord.arrangements[0].emplace(22, disabled);                               // no enabled bass: skipped
    chord.arrangements[0].emplace(22, voicingWithBasses(14, {7, 0}, {true, true}));  // first enabled under 22
    chord.arrangements[0].emplace(18, voicingWithBasses(10, {3}, {true}));
    // Sopranos 18 and 22 are both 2 away from 20, and the lower one wins.
    chord.arrangeNear(20);
    EXPECT_EQ(chord.voices, (TChord::Voices{18, 14, 10, 3}));

    // Now 22 is 1 away and 18 is 3, so the upper soprano wins, and the call replaces the voices
    // set by the one before.
    chord.arrangeNear(21);
    EXPECT_EQ(chord.voices, (TChord::Voices{22, 18, 14, 0}));  // lowest bass of the two
}

TEST(ArrangeNear, SopranosFrom13To34AreReached)
{
    // The ends of the range belong to it: 13 and 34 are taken when asked for. Outside it even an
    // exact match is passed over, so 12 gives way to 16, four positions off.
    const struct {
        std::vector<int> sopranos;  // one allowed voicing under each
        int position;
        int expected;
    } cases[] = {
        {{13, 16}, 13, 13},
        {{31, 34}, 34, 34},
        {{30, 35}, 35, 30},  // 35 lies above the melody range: never taken
        {{12, 16}, 12, 16},
    };
    for (const auto& c : cases) {
        TChord chord = createTonicThreeChord();
        chord.arrangements.assign(1, TChordArrangementMap());
        for (int soprano : c.sopranos)
            chord.arrangements[0].emplace(soprano, voicingWithBasses(soprano - 8, {soprano - 12}, {true}));
        chord.arrangeNear(c.position);
        EXPECT_EQ(chord.voices[SOPRANO], c.expected) << c.position;
    }
}

TEST(ArrangeNear, NothingAllowedLeavesTheVoices)
{
    TChord chord = createTonicThreeChord();
    chord.arrangements.assign(1, TChordArrangementMap());
    chord.arrangements[0].emplace(20, voicingWithBasses(12, {5}, {false}));
    const int voices[4] = {24, 20, 17, 3};
    // Known voices are set beforehand, so that it shows whether a search without a result
    // overwrites them.
    chord.setVoices(voices);
    chord.arrangeNear(20);
    EXPECT_TRUE(chord.sameVoices(voices));
}

TEST(ArrangeNear, AfterARealProgression)
{
    const TKey cMajor(0, false);
    // The whole chain without hand-made voicings. The order matters: checkProgression needs the
    // built arrangements, and arrangeNear needs the enabled basses and the previous bass.
    TChord dominant = createDominantFourChord();
    const int previous[4] = {20, 17, 15, 6};
    dominant.buildArrangements(cMajor, 13, 27);
    dominant.checkProgression(previous, cMajor, 13, 27);
    dominant.setPreviousBass(6, false);
    dominant.arrangeNear(previous[SOPRANO]);
    // Without a voicing the rules below would be judging voices that nobody chose.
    ASSERT_TRUE(dominant.hasVoicing());
    const int next[4] = {dominant.voices[0], dominant.voices[1], dominant.voices[2], dominant.voices[3]};
    EXPECT_TRUE(atMostTwoLeaps(previous, next, cMajor));
    EXPECT_TRUE(noVoiceOverlap(previous, next, cMajor));
    EXPECT_TRUE(noParallelFifthsOrOctaves(previous, next, cMajor));
    EXPECT_TRUE(noHiddenFifthsOrOctaves(previous, next, cMajor));
}

}  // namespace
