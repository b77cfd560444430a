/*
 * Pins down the catalogue of chord kinds: for each name, the degree, tone count, bass tone,
 * doublings, colour, sort order and symbol pictures that its factory must produce. One large table
 * drives the factories, chordKindNames() and createChordOfKind() together, so a kind added,
 * removed or moved has to change in the table too. Further tests cover what happens to a chord
 * built from an unrecognised name, and the value behaviour of TChord: equality, ordering, copying,
 * availability in minor, voicing flags and the text dump. No test depends on state left by
 * another.
 */
#include "model/Chords.h"

#include "model/Key.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// Builds the chord through the name lookup instead of its factory, so the string-to-kind mapping
// is tested along with the fields. The table test below then covers the same kind through
// createDominantSecondChord().
TEST(ChordCatalogue, DominantSecondChord)
{
    const TChord chord = createChordOfKind("DOMINANT_SECOND_CHORD");
    EXPECT_EQ(chord.name, DOMINANT_SECOND_CHORD);
    EXPECT_EQ(chord.degree, 5);
    EXPECT_EQ(chord.toneCount, 4);
    EXPECT_EQ(chord.bassTone, 3);
    // Stops the test here on a mismatch, because the next line indexes doublings[0].
    ASSERT_EQ(chord.doublings.size(), 1u);
    // Counts are indexed by tone (root, third, fifth, seventh) and describe the three upper
    // voices. The bass already holds the seventh (bassTone 3), so one root, one third and one
    // fifth remain to be shared out, and the numbers add up to 3.
    EXPECT_EQ(chord.doublings[0].counts(), (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(chord.order, 17);
    EXPECT_EQ(chord.color, 0xDEC2FCu);
    EXPECT_FALSE(chord.tonicGroup);
    EXPECT_EQ(chord.functionGlyph, (TRect{49, 122, 56, 138}));
    EXPECT_EQ(chord.figureGlyph, (TRect{48, 165, 53, 173}));
    EXPECT_FALSE(chord.hasVoicing());
}

TEST(ChordCatalogue, KindsInCatalogueOrder)
{
    // Row order is the expected order of chordKindNames(), which differs from sorting by the order
    // field: LOWM_THREE_CHORD has order 13 yet stands fifth, between orders 4 and 5. The order
    // values are not unique either: 11, 15, 17 and 19 each occur in several rows, so order cannot
    // serve as a key.
    const struct {
        TChord (*factory)();
        const std::string& name;
        int degree, toneCount, bassTone, order;
        COLORREF color;
        bool minor, tonic;
        // Each inner array adds up to 3, one unit per upper voice. In the four-tone kinds the
        // first doubling leaves out the tone the bass takes, for example {1, 0, 1, 1} with
        // bassTone 1. DOMINANT_FOUR_CHORD also has {1, 1, 0, 1}, which repeats the root above the
        // bass and drops the fifth.
        std::vector<std::array<int, 4>> doublings;
    } cases[] = {
        {createTonicThreeChord, TONIC_THREE_CHORD, 1, 3, 0, 1, 0xFFFFB9, true, true, {{1, 1, 1, 0}, {2, 1, 0, 0}}},
        {createTonicSixthChord, TONIC_SIXTH_CHORD, 1, 3, 1, 2, 0xFFE0DF, true, true, {{2, 0, 1, 0}, {1, 0, 2, 0}}},
        {createTonicFourChord, TONIC_FOUR_CHORD, 1, 4, 0, 3, 0xFFDCB9, true, true, {{0, 1, 1, 1}}},
        {createTopMThreeChord, TOPM_THREE_CHORD, 6, 3, 0, 4, 0xC7EBD0, true, true, {{1, 1, 1, 0}, {0, 2, 1, 0}}},
        {createLowMThreeChord, LOWM_THREE_CHORD, 3, 3, 0, 13, 0xF4D8FA, false, true, {{1, 1, 1, 0}, {0, 1, 2, 0}}},
        {createTopMFourChord, TOPM_FOUR_CHORD, 6, 4, 0, 5, 0xBCE7BF, true, false, {{0, 1, 1, 1}}},
        {createSubdominantThreeChord, SUBDOMINANT_THREE_CHORD, 4, 3, 0, 6, 0xC7EBD0, true, false, {{1, 1, 1, 0}, {0, 1, 2, 0}}},
        {createSubdominantSixthChord, SUBDOMINANT_SIXTH_CHORD, 4, 3, 1, 7, 0xC8FFC1, true, false, {{2, 0, 1, 0}, {1, 0, 2, 0}}},
        {createSubdominantFourChord, SUBDOMINANT_FOUR_CHORD, 4, 4, 0, 8, 0xB7FFC6, true, false, {{0, 1, 1, 1}}},
        {createLowIntroThreeChord, LOWINTRO_THREE_CHORD, 2, 3, 0, 9, 0xD9E8BD, false, false, {{1, 1, 1, 0}, {0, 2, 1, 0}}},
        {createLowIntroSixthChord, LOWINTRO_SIXTH_CHORD, 2, 3, 1, 10, 0xC5E2A5, true, false, {{1, 1, 1, 0}}},
        {createLowIntroFourChord, LOWINTRO_FOUR_CHORD, 2, 4, 0, 11, 0xC5E2A5, true, false, {{0, 1, 1, 1}}},
        {createLowIntroSixthFifthChord, LOWINTRO_SIXTH_FIFTH_CHORD, 2, 4, 1, 11, 0xC5E2A5, true, false, {{1, 0, 1, 1}}},
        {createLowIntroFourthThirdChord, LOWINTRO_FOURTH_THIRD_CHORD, 2, 4, 2, 11, 0xC5E2A5, true, false, {{1, 1, 0, 1}}},
        {createLowIntroSecondChord, LOWINTRO_SECOND_CHORD, 2, 4, 3, 11, 0xC5E2A5, true, false, {{1, 1, 1, 0}}},
        {createKSixthFourthChord, K_SIXTH_FOURTH_CHORD, 1, 3, 2, 12, 0xFECBF3, true, false, {{1, 1, 1, 0}}},
        {createLowMFourChord, LOWM_FOUR_CHORD, 3, 4, 0, 14, 0xF1D0F9, true, false, {{0, 1, 1, 1}}},
        {createDominantThreeChord, DOMINANT_THREE_CHORD, 5, 3, 0, 15, 0xE3CCFD, true, false, {{1, 1, 1, 0}, {0, 1, 2, 0}}},
        {createLowMSixthChord, LOWM_SIXTH_CHORD, 3, 3, 1, 15, 0xE4CCFD, true, false, {{1, 1, 1, 0}}},
        {createDominantSixthChord, DOMINANT_SIXTH_CHORD, 5, 3, 1, 16, 0xE3CEFB, true, false, {{2, 0, 1, 0}, {1, 0, 2, 0}}},
        {createDominantFourChord, DOMINANT_FOUR_CHORD, 5, 4, 0, 17, 0xDEC2FC, true, false, {{0, 1, 1, 1}, {1, 1, 0, 1}}},
        {createDominantSixthFifthChord, DOMINANT_SIXTH_FIFTH_CHORD, 5, 4, 1, 17, 0xDEC2FC, true, false, {{1, 0, 1, 1}}},
        {createDominantFourthThirdChord, DOMINANT_FOURTH_THIRD_CHORD, 5, 4, 2, 17, 0xDEC2FC, true, false, {{1, 1, 0, 1}}},
        {createDominantSecondChord, DOMINANT_SECOND_CHORD, 5, 4, 3, 17, 0xDEC2FC, true, false, {{1, 1, 1, 0}}},
        {createTopIntroSixthChord, TOPINTRO_SIXTH_CHORD, 7, 3, 1, 18, 0xD7D6FC, true, false, {{1, 1, 1, 0}}},
        {createTopIntroFourChord, TOPINTRO_FOUR_CHORD, 7, 4, 0, 19, 0xD0CFFC, true, false, {{0, 1, 1, 1}}},
        {createTopIntroSixthFifthChord, TOPINTRO_SIXTH_FIFTH_CHORD, 7, 4, 1, 19, 0xD0CFFC, true, false, {{1, 0, 1, 1}}},
        {createTopIntroFourthThirdChord, TOPINTRO_FOURTH_THIRD_CHORD, 7, 4, 2, 19, 0xD0CFFC, true, false, {{1, 1, 0, 1}}},
        {createTopIntroSecondChord, TOPINTRO_SECOND_CHORD, 7, 4, 3, 19, 0xD0CFFC, true, false, {{1, 1, 1, 0}}},
    };
    // Must hold before the loop, since the loop indexes chordKindNames() with positions taken from
    // the table.
    ASSERT_EQ(chordKindNames().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(chordKindNames()[i], c.name);
        const TChord chord = c.factory();
        EXPECT_EQ(chord.name, c.name);
        EXPECT_EQ(chord.degree, c.degree) << c.name;
        EXPECT_EQ(chord.toneCount, c.toneCount) << c.name;
        EXPECT_EQ(chord.bassTone, c.bassTone) << c.name;
        EXPECT_EQ(chord.order, c.order) << c.name;
        EXPECT_EQ(chord.color, c.color) << c.name;
        EXPECT_EQ(chord.availableInMinor, c.minor) << c.name;
        // There is no table column for major: each kind is expected to be available there, and
        // just two rows have false for minor.
        EXPECT_TRUE(chord.availableInMajor) << c.name;
        EXPECT_EQ(chord.tonicGroup, c.tonic) << c.name;
        // Fatal on purpose: the loop below indexes both lists with d, so a shorter doublings list
        // would be read past its end.
        ASSERT_EQ(chord.doublings.size(), c.doublings.size()) << c.name;
        for (std::size_t d = 0; d < c.doublings.size(); ++d)
            EXPECT_EQ(chord.doublings[d].counts(), c.doublings[d]) << c.name << " doubling " << d;
        EXPECT_FALSE(chord.hasVoicing()) << c.name;
        // Closes the circle: the name a factory's chord carries must lead the lookup back to the
        // same kind.
        EXPECT_EQ(createChordOfKind(c.name).name, c.name);
    }
}

TEST(ChordCatalogue, SymbolPictures)
{
    // The figure picture can be shared by kinds on different degrees, while the function picture
    // tells them apart: createTonicThreeChord() and createLowMThreeChord() both expect {48, 142,
    // 62, 150} as figure, but {49, 102, 56, 118} and {66, 102, 75, 118} as function.
    const struct {
        TChord chord;
        TRect function;
        TRect figure;
    } cases[] = {
        {createTonicThreeChord(), {49, 102, 56, 118}, {48, 142, 62, 150}},
        {createLowIntroSixthChord(), {102, 2, 114, 18}, {48, 69, 49, 70}},
        {createLowMSixthChord(), {116, 2, 128, 18}, {48, 69, 49, 70}},
        {createKSixthFourthChord(), {94, 98, 101, 114}, {73, 142, 87, 150}},
        {createTopMFourChord(), {59, 122, 70, 138}, {48, 154, 53, 162}},
        {createLowMThreeChord(), {66, 102, 75, 118}, {48, 142, 62, 150}},
        {createSubdominantSixthChord(), {78, 102, 85, 118}, {65, 142, 70, 150}},
        {createLowIntroSixthFifthChord(), {57, 102, 62, 118}, {56, 154, 70, 162}},
        {createTopIntroFourthThirdChord(), {73, 122, 86, 138}, {72, 154, 86, 162}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.chord.functionGlyph, c.function) << c.chord.name;
        EXPECT_EQ(c.chord.figureGlyph, c.figure) << c.chord.name;
    }
}

TEST(ChordCatalogue, UnknownNamesGiveAChordWithoutKind)
{
    // The lookup needs an exact match: lower case, an empty string, a trailing space and a mere
    // beginning of a name each fail. Failure is reported by an empty name on the returned chord,
    // not by an exception, so callers have to check the name.
    for (const char* name : {"dominant_second_chord", "", "DOMINANT_SECOND_CHORD ", "TONIC"}) {
        TChord chord = createChordOfKind(name);
        EXPECT_EQ(chord.name, "") << name;
        EXPECT_TRUE(chord.doublings.empty()) << name;
        EXPECT_FALSE(chord.hasVoicing()) << name;
        EXPECT_EQ(chord.voices, (TChord::Voices{-1, -1, -1, -1}));
        // Building on a chord without doublings must be harmless: one map is made per doubling, so
        // none appear, the column count is 0 and the sopranoMotion flags all read true afterwards.
        chord.buildArrangements(TKey(0, false), 13, 34);
        EXPECT_TRUE(chord.arrangements.empty());
        EXPECT_EQ(chord.getColumnCount(), 0);
        EXPECT_EQ(chord.sopranoMotion, (std::array<bool, 6>{true, true, true, true, true, true}));
    }
}

TEST(TChord, EqualityIsKindTimeAndVoices)
{
    TChord a = createDominantThreeChord();
    TChord b = createDominantThreeChord();
    a.time = b.time = 240;
    // Positions run from the highest voice to the lowest. They need not be tones of the chord,
    // because the comparison takes no key and looks at the stored numbers.
    const int voices[4] = {24, 20, 18, 11};
    a.setVoices(voices);
    b.setVoices(voices);
    // Colour and order are changed on one side to show that they take no part in equality; a
    // difference there must not make two chords unequal.
    b.color = 0x123456;
    b.order = 3;
    EXPECT_EQ(a, b);
    const int other[4] = {25, 20, 18, 11};
    b.setVoices(other);
    EXPECT_NE(a, b);
    EXPECT_TRUE(b.sameVoices(other));
    EXPECT_FALSE(b.sameVoices(voices));
    b.setVoices(voices);
    b.time = 0;
    EXPECT_NE(a, b);
    // With kind and voices equal, the earlier time sorts first: 0 against 240.
    EXPECT_TRUE(b < a);
}

TEST(TChord, CopiesCarryEverything)
{
    TChord chord = createTonicThreeChord();
    chord.time = 480;
    chord.duration = 240;
    chord.buildArrangements(TKey(0, false), 13, 34);
    const int voices[4] = {20, 17, 15, 6};
    chord.setVoices(voices);
    const TChord copy(chord);
    // Equality covers just kind, time and voices, so duration, column counts and arrangements need
    // the separate checks that follow. A new TChord field likewise would not be noticed by this
    // line.
    EXPECT_EQ(copy, chord);
    EXPECT_EQ(copy.duration, 240);
    EXPECT_EQ(copy.columnCounts, chord.columnCounts);
    ASSERT_EQ(copy.arrangements.size(), chord.arrangements.size());
    EXPECT_EQ(copy.arrangements[0].size(), chord.arrangements[0].size());
    // Assigning over a default-built chord exercises copy assignment, a different path from the
    // copy constructor above.
    TChord assigned;
    assigned = copy;
    EXPECT_EQ(assigned.color, chord.color);
    EXPECT_EQ(assigned.arrangements[1].size(), chord.arrangements[1].size());
}

TEST(TChord, AvailabilityInMinor)
{
    const TKey major(2, false);
    const TKey minor(2, true);
    for (const auto& name : chordKindNames()) {
        const TChord chord = createChordOfKind(name);
        EXPECT_TRUE(chord.isAvailableIn(major)) << name;
        // The same two kinds have false in the minor column of the catalogue table; both places
        // must change together.
        const bool unavailable = name == LOWINTRO_THREE_CHORD || name == LOWM_THREE_CHORD;
        EXPECT_EQ(chord.isAvailableIn(minor), !unavailable) << name;
    }
}

TEST(TChord, VoicingFlags)
{
    TChord chord = createTonicThreeChord();
    chord.clearVoices();
    EXPECT_FALSE(chord.hasVoicing());
    // A single set voice is enough for hasVoicing(), so true does not mean that the chord has four
    // voices.
    chord.voices[SOPRANO] = 20;
    EXPECT_TRUE(chord.hasVoicing());
    chord.setPreviousBass(8, true);
    EXPECT_EQ(chord.previousBass, 8);
    EXPECT_TRUE(chord.previousBassRising);
}

TEST(TChord, Dump)
{
    std::ostringstream out;
    createDominantSixthFifthChord().dump(out);
    // Base is the degree, and Bass is the tone index of the bass (1 is the third), not a staff
    // position. The kind's name is not printed, and the line ends with a newline.
    EXPECT_EQ(out.str(), "Chord: Base:5 Tone Count:4 Bass:1\n");
}

}  // namespace
