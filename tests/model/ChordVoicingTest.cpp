/*
 * Tests buildArrangements(), which lists the possible four-part voicings of a chord in a key for
 * sopranos within a given range. The result is one map per doubling, keyed by soprano position,
 * with several voicings under one key, plus a column count per doubling. Some tests look at single
 * cases such as a low soprano, an empty range or a rebuild. The broad one runs through each kind
 * in four keys and checks the spacing, doubling and bass rules on each voicing, using toneOf() as
 * a separate way to find a position's tone.
 */
#include "model/Chords.h"

#include "model/Key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Several voicings can share a soprano; collecting the keys in a set leaves each soprano once,
// which also lets callers loop over sopranos without repeats.
std::set<int> sopranoKeys(const TChordArrangementMap& map)
{
    std::set<int> keys;
    for (const auto& entry : map)
        keys.insert(entry.first);
    return keys;
}

// Tone index (0 root .. 3 seventh) of a position, -1 for a non-chord tone.
int toneOf(const TChord& chord, const TKey& key, int position)
{
    for (int tone = 0; tone < chord.toneCount; ++tone) {
        // Stacks thirds on the chord's degree and wraps into 1 to 7. For degree 5, tone 2 gives (4
        // + 4) % 7 + 1 = 2, the fifth of the dominant, and tone 3 gives 4, its seventh.
        if ((chord.degree - 1 + 2 * tone) % 7 + 1 == key.degreeOf(position))
            return tone;
    }
    return -1;
}

TEST(ChordVoicing, TonicTriadInCMajor)
{
    const TKey cMajor(0, false);
    TChord tonic = createTonicThreeChord();
    tonic.buildArrangements(cMajor, 13, 34);
    ASSERT_EQ(tonic.arrangements.size(), 2u);
    EXPECT_EQ(sopranoKeys(tonic.arrangements[0]), (std::set<int>{13, 15, 17, 20, 22, 24, 27, 29, 31, 34}));
    const auto doubledRoot = sopranoKeys(tonic.arrangements[1]);
    EXPECT_FALSE(doubledRoot.empty());
    // The second doubling is {2, 1, 0, 0}, two roots and a third, so no upper voice may take G.
    // These are the three Gs between 13 and 34.
    for (int fifth : {17, 24, 31})
        EXPECT_EQ(doubledRoot.count(fifth), 0u) << fifth;
    ASSERT_EQ(tonic.columnCounts.size(), 2u);
    EXPECT_GT(tonic.getColumnCount(), 0);
}

TEST(ChordVoicing, SixFourChordKeepsTheFifthInTheBass)
{
    const TKey cMajor(0, false);
    TChord chord = createKSixthFourthChord();
    chord.buildArrangements(cMajor, 13, 34);
    ASSERT_EQ(chord.arrangements.size(), 1u);
    ASSERT_FALSE(chord.arrangements[0].empty());
    for (const auto& [soprano, voicing] : chord.arrangements[0]) {
        // Searches downward from the tenor itself, so bass and tenor may share a position when the
        // tenor is already the fifth. From tenor 15 (E) the walk passes 14, 13, 12 and 11 and
        // stops at 10 (G).
        int expected = voicing.tenor;
        while (toneOf(chord, cMajor, expected) != 2)
            --expected;
        EXPECT_EQ(voicing.bass[0], expected) << "soprano " << soprano << " tenor " << voicing.tenor;
    }
}

TEST(ChordVoicing, LowSopranoHasFewerBassAlternatives)
{
    const TKey cMajor(0, false);
    TChord tonic = createTonicThreeChord();
    tonic.buildArrangements(cMajor, 13, 34);
    const auto [first, last] = tonic.arrangements[0].equal_range(13);
    // Without this an empty range would skip the loop and the test would pass without checking a
    // voicing.
    ASSERT_NE(first, last);
    for (auto it = first; it != last; ++it) {
        const auto& voicing = it->second;
        EXPECT_LT(voicing.bassCount, 3);
        EXPECT_GE(voicing.bass[voicing.bassCount - 1], 0);
        // Another octave down would leave the staff, which is why the list is short. With soprano
        // 13, alto 10 and tenor 8 the bass is 6; 6 - 7 is -1, so bassCount is 1 and the slots from
        // 1 on must read as disabled.
        EXPECT_LT(voicing.bass[voicing.bassCount - 1] - 7, 0);
        for (int j = voicing.bassCount; j < 3; ++j)
            EXPECT_FALSE(voicing.bassEnabled[j]);
    }
}

TEST(ChordVoicing, EmptyRangeStillCountsColumns)
{
    TChord tonic = createTonicThreeChord();
    // Cleared first to show that building sets the flags back to true, even when the range is
    // empty because its lower end lies above its upper one.
    tonic.sopranoMotion.fill(false);
    tonic.buildArrangements(TKey(0, false), 30, 20);
    ASSERT_EQ(tonic.arrangements.size(), 2u);
    EXPECT_TRUE(tonic.arrangements[0].empty());
    EXPECT_TRUE(tonic.arrangements[1].empty());
    EXPECT_EQ(tonic.columnCounts, (std::vector<int>{0, 0}));
    EXPECT_EQ(tonic.sopranoMotion, (std::array<bool, 6>{true, true, true, true, true, true}));
}

TEST(ChordVoicing, RebuildingReplacesTheMaps)
{
    const TKey cMajor(0, false);
    TChord tonic = createTonicThreeChord();
    tonic.buildArrangements(cMajor, 13, 34);
    // The narrower second range exposes leftovers: if new voicings were added to the old maps,
    // sopranos other than 20 would remain.
    tonic.buildArrangements(cMajor, 20, 20);
    EXPECT_EQ(sopranoKeys(tonic.arrangements[0]), std::set<int>{20});
}

// Every voicing of every kind in a few keys obeys the rules of the enumeration.
TEST(ChordVoicing, EveryVoicingRealisesItsDoublingAndSpacing)
{
    const int spacingClasses[3][2] = {{1, 1}, {2, 2}, {0, 0}};  // [close, open]; mixed checked apart
    for (const TKey& key : {TKey(0, false), TKey(0, true), TKey(-3, true), TKey(5, false)}) {
        for (const auto& name : chordKindNames()) {
            TChord chord = createChordOfKind(name);
            chord.buildArrangements(key, 13, 34);
            // One map per doubling, in the same order; the loop below relies on this when it uses
            // d for both lists.
            ASSERT_EQ(chord.arrangements.size(), chord.doublings.size());
            for (std::size_t d = 0; d < chord.doublings.size(); ++d) {
                const auto& map = chord.arrangements[d];
                // Tracks the largest number of voicings found under one soprano, which is what
                // columnCounts must hold for this doubling. It stays 0 for an empty map.
                int mostPerSoprano = 0;
                for (int soprano : sopranoKeys(map)) {
                    ASSERT_GE(soprano, 13);
                    ASSERT_LE(soprano, 34);
                    mostPerSoprano = std::max(mostPerSoprano, static_cast<int>(map.count(soprano)));
                    // Starts again for each soprano, because the pattern order is promised only
                    // among voicings that share one.
                    int previousSpacing = 0;
                    const auto [first, last] = map.equal_range(soprano);
                    for (auto it = first; it != last; ++it) {
                        const TChordArrangement& v = it->second;
                        SCOPED_TRACE(name + " soprano " + std::to_string(v.soprano) + " alto " +
                                     std::to_string(v.alto) + " tenor " + std::to_string(v.tenor));
                        EXPECT_EQ(v.soprano, soprano);
                        // Upper voices take exactly the doubling's counts.
                        auto counts = chord.doublings[d].counts();
                        for (int voice : {v.soprano, v.alto, v.tenor}) {
                            const int tone = toneOf(chord, key, voice);
                            // Has to be fatal: -1 for a non-chord tone would index counts out of
                            // bounds on the next line.
                            ASSERT_GE(tone, 0);
                            // Each voice uses up one unit of its tone, so a correct voicing ends
                            // at four zeros. With {2, 1, 0, 0}, the voices C, E, C bring the root
                            // from 2 to 0 and the third from 1 to 0; a tone used too often would
                            // go negative.
                            --counts[tone];
                        }
                        EXPECT_EQ(counts, (std::array<int, 4>{0, 0, 0, 0}));
                        // Spacing pattern, in pattern order within the key.
                        const int sa = TChord::spacingClass(v.soprano - v.alto);
                        const int at = TChord::spacingClass(v.alto - v.tenor);
                        EXPECT_GE(v.spacing, previousSpacing);
                        previousSpacing = v.spacing;
                        // Spacing 0 is close and 1 is open, with both gaps in the same class;
                        // higher values mix one of each. Soprano 20, alto 17, tenor 15 has gaps 3
                        // and 2, so it is close, while 20, 15, 10 has gaps 5 and 5, so it is open.
                        // Class 3 is accepted in none of them.
                        if (v.spacing < 2) {
                            EXPECT_EQ(sa, spacingClasses[v.spacing][0]);
                            EXPECT_EQ(at, spacingClasses[v.spacing][1]);
                        } else {
                            EXPECT_TRUE((sa == 1 && at == 2) || (sa == 2 && at == 1));
                        }
                        // Bass on the bass tone, octaves apart, all enabled.
                        ASSERT_GE(v.bassCount, 1);
                        ASSERT_LE(v.bassCount, 3);
                        EXPECT_LE(v.bass[0], v.tenor);
                        EXPECT_EQ(toneOf(chord, key, v.bass[0]), chord.bassTone);
                        // Together with the two checks above, this makes bass[0] the nearest bass
                        // tone at or under the tenor, since the same tone returns every 7
                        // positions.
                        EXPECT_GT(v.bass[0], v.tenor - 7);
                        for (int j = 1; j < v.bassCount; ++j)
                            EXPECT_EQ(v.bass[j], v.bass[j - 1] - 7);
                        if (v.bassCount < 3) {
                            // Fewer than three basses are allowed only when the next octave down
                            // would fall below position 0. Tenor 15 with bass 13 and 6 stops at
                            // two, as 6 - 7 is -1.
                            EXPECT_LT(v.bass[v.bassCount - 1] - 7, 0);
                        }
                        EXPECT_TRUE(v.hasEnabledBass());
                    }
                }
                EXPECT_EQ(chord.columnCounts[d], mostPerSoprano) << name;
            }
        }
    }
}

TEST(ChordVoicing, SpacingClasses)
{
    // The index is the distance in positions. The class changes between 3 and 4 and between 7 and
    // 8, so a full octave, 7, still belongs to class 2.
    const int expected[] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3};
    for (int distance = 0; distance <= 10; ++distance)
        EXPECT_EQ(TChord::spacingClass(distance), expected[distance]) << distance;
}

}  // namespace
