/*
 * Checks how TKey turns a signature and a major or minor flag into a table of pitches indexed by
 * staff position, and what it derives from that. Position 0 is a D in whatever form the key gives
 * it, and seven positions make an octave. The tests build a key, read its table, then check scale
 * degrees, the raised seventh of minor, accidentals for altered notes, copying, clamping and the
 * text dump.
 */
#include "model/Key.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

struct KeyCase {
    // Shown only in failure messages, to tell which row broke.
    const char* name;
    int signature;
    bool minor;
    // Scale degree of position 0, the D: 2 in C major, 4 in A minor, and 7 in E minor, where that
    // D is itself the raised seventh.
    int firstDegree;
    std::vector<int> firstEntries;
};

TEST(TKey, PitchTablesOfTheWorkedExamples)
{
    const KeyCase cases[] = {
        {"C major", 0, false, 2, {26, 28, 29, 31, 33, 35, 36, 38}},
        {"A minor", 0, true, 4, {26, 28, 29, 32, 33, 35, 36, 38}},
        {"E minor", 1, true, 7, {27, 28, 30, 31, 33, 35, 36, 39}},
        {"E flat minor", -6, true, 7, {26, 27, 29, 30, 32, 34, 35, 38}},
        {"D sharp minor", 6, true, 1, {27, 29, 30, 32, 34, 35, 38, 39}},
        {"G minor", -2, true, 5, {26, 27, 30, 31, 33, 34, 36, 38}},
        {"G major", 1, false, 5, {26, 28, 30, 31, 33, 35, 36, 38}},
    };
    for (const auto& c : cases) {
        const TKey key(c.signature, c.minor);
        EXPECT_EQ(key.getFirstDegree(), c.firstDegree) << c.name;
        const auto& table = key.getPitchTable();
        // Only the first eight entries are compared, one octave and the next D. That is enough to
        // see a raised seventh at position 0 return at position 7, as 27 and 39 do in E minor.
        EXPECT_EQ(std::vector<int>(table.begin(), table.begin() + c.firstEntries.size()), c.firstEntries) << c.name;
    }
}

TEST(TKey, CMajorSpansFourOctaves)
{
    const TKey cMajor(0, false);
    const auto& table = cMajor.getPitchTable();
    EXPECT_EQ(table[13], 48);
    EXPECT_EQ(table[20], 60);
    EXPECT_EQ(table[34], 84);
    EXPECT_EQ(table[41], 96);
}

TEST(TKey, SevenSharpsOrFlatsShiftEveryEntryBySemitone)
{
    // Taken by value, so the tables outlive the temporary keys they come from.
    const auto natural = TKey(0, false).getPitchTable();
    const auto sharp = TKey(7, false).getPitchTable();
    const auto flat = TKey(-7, false).getPitchTable();
    for (int p = 0; p < TKey::kPositionCount; ++p) {
        EXPECT_EQ(sharp[p], natural[p] + 1) << p;
        EXPECT_EQ(flat[p], natural[p] - 1) << p;
    }
}

TEST(TKey, EveryKeyRisesStepwiseThroughAnOctavePerSevenPositions)
{
    for (int signature = -7; signature <= 7; ++signature) {
        // Minor passes too because its raised seventh is raised in each octave, so the step of 12
        // still holds.
        for (bool minor : {false, true}) {
            const auto table = TKey(signature, minor).getPitchTable();
            for (int p = 7; p < TKey::kPositionCount; ++p)
                EXPECT_EQ(table[p], table[p - 7] + 12) << signature << (minor ? " minor " : " major ") << p;
        }
    }
}

TEST(TKey, DegreesAndRaisedSevenths)
{
    const TKey cMajor(0, false);
    // Degrees count on from the first one and wrap after 7: C major starts at 2, so position 5
    // gives (2 - 1 + 5) % 7 + 1 = 7.
    EXPECT_EQ(cMajor.degreeOf(5), 7);  // B
    EXPECT_EQ(cMajor.degreeOf(20), 1);  // middle C
    for (int p = 0; p < TKey::kPositionCount; ++p)
        EXPECT_FALSE(cMajor.isRaisedSeventh(p)) << p;

    const TKey aMinor(0, true);
    EXPECT_TRUE(aMinor.isRaisedSeventh(3));  // G sharp
    // The table already holds the raised pitch: 32 here, against 31 at the same position in C
    // major.
    EXPECT_EQ(aMinor.getPitchTable()[3], 32);
    EXPECT_FALSE(aMinor.isRaisedSeventh(4));
}

TEST(TKey, AccidentalForAlteredNotes)
{
    // The accidental is worked out against the signature, not the pitch table. Raised G in A minor
    // is therefore a single sharp although the table already raises it, while raised F in G major
    // becomes a double sharp because the signature has sharpened it.
    const struct {
        const char* what;
        int signature;
        bool minor;
        int position;
        int alteration;
        int accidental;
    } cases[] = {
        {"raised F in G major", 1, false, 23, kAlterationRaised, ACC_DOUBLE_SHARP},
        {"raised G in A minor", 0, true, 24, kAlterationRaised, ACC_SHARP},
        {"raised E in F major", -1, false, 22, kAlterationRaised, ACC_SHARP},
        {"raised B in F major", -1, false, 26, kAlterationRaised, ACC_NATURAL},
        {"lowered B in F major", -1, false, 26, kAlterationLowered, ACC_DOUBLE_FLAT},
        {"lowered F in G major", 1, false, 23, kAlterationLowered, ACC_NATURAL},
        {"lowered E in C major", 0, false, 22, kAlterationLowered, ACC_FLAT},
        {"unaltered note", 3, false, 23, kAlterationNone, ACC_NONE},
        {"unknown alteration", 0, false, 22, 2, ACC_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKey(c.signature, c.minor).accidentalFor(c.position, c.alteration), c.accidental) << c.what;
}

TEST(TKey, CopiesCompareEqualAndRebuildTheTable)
{
    const TKey eMinor(1, true);
    TKey copy(eMinor);
    EXPECT_TRUE(copy == eMinor);
    EXPECT_EQ(copy.getPitchTable(), eMinor.getPitchTable());

    // Differs from eMinor in both signature and mode, so the assignment has to replace both.
    TKey other(-3, false);
    EXPECT_FALSE(other == eMinor);
    other = eMinor;
    EXPECT_TRUE(other == eMinor);
    EXPECT_EQ(other.getPitchTable(), eMinor.getPitchTable());
    other = other;  // self-assignment leaves it intact
    EXPECT_EQ(other.getPitchTable(), eMinor.getPitchTable());

    // Equal signatures are not enough for equality; the mode counts as well.
    EXPECT_FALSE(TKey(0, false) == TKey(0, true));
}

TEST(TKey, SignatureOutsideTheTablesIsClamped)
{
    EXPECT_EQ(TKey(12, false).getSignature(), 7);
    EXPECT_EQ(TKey(-9, true).getSignature(), -7);
    // The table is built from the clamped signature, not just reported with it.
    EXPECT_EQ(TKey(12, false).getPitchTable(), TKey(7, false).getPitchTable());
}

TEST(TKey, Dump)
{
    std::ostringstream out;
    TKey(-2, true).dump(out);
    TKey(3, false).dump(out);
    EXPECT_EQ(out.str(), "Tonalnost: Minor -2\nTonalnost: Major 3\n");
}

}  // namespace
