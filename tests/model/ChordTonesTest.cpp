/*
 * Checks which of the 42 staff positions belong to a chord in a given key, how to walk between
 * them, and what a chord sounds like when previewed. Positions count scale steps, seven to the
 * octave, starting from D at 0. The walking functions rest on the same membership rule as
 * isChordTone() and use 42, one past the last position, as their answer when nothing is found in
 * either direction. The sound tests use the PreviewTest fixture, play through its player and
 * compare the messages it recorded.
 */
#include "model/Chords.h"

#include "model/Key.h"
#include "model/PreviewFixture.h"

#include <gtest/gtest.h>

namespace {

using testing_support::RecordedMessage;

TEST(ChordTones, TonicTriadInCMajor)
{
    const TKey cMajor(0, false);
    const TChord tonic = createTonicThreeChord();
    // Position 1 is E, 3 is G and 6 is C, and the pattern repeats every 7 steps. Three tones in
    // each of six octaves give 18 entries.
    const std::vector<int> expected = {1, 3, 6, 8, 10, 13, 15, 17, 20, 22, 24, 27, 29, 31, 34, 36, 38, 41};
    EXPECT_EQ(tonic.chordTonePositions(cMajor), expected);
    // Left uninitialised, so toneMask() has to write each of the 42 entries, false ones included.
    bool mask[42];
    tonic.toneMask(mask, cMajor);
    for (int p = 0; p < 42; ++p) {
        const bool inList = std::find(expected.begin(), expected.end(), p) != expected.end();
        EXPECT_EQ(mask[p], inList) << p;
        EXPECT_EQ(tonic.isChordTone(p, cMajor), inList) << p;
    }
}

TEST(ChordTones, SeventhChordMarksFourDegrees)
{
    const TKey cMajor(0, false);
    const TChord dominant = createDominantFourChord();
    // G B D F: positions 3 (F), 5 (B)... position 0 is D.
    const auto positions = dominant.chordTonePositions(cMajor);
    // Guards the iterator range below, which would run past the end of a shorter list.
    ASSERT_GE(positions.size(), 4u);
    // In ascending order these are D, F, G and B: the list is sorted by position and does not
    // start from the chord's root.
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 4), (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(positions.size(), 24u);  // four of every seven positions
}

TEST(ChordTones, MaskFollowsTheKey)
{
    // In A minor position 0 (D) is the fourth degree: the subdominant's root.
    const TChord subdominant = createSubdominantThreeChord();
    const auto positions = subdominant.chordTonePositions(TKey(0, true));
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 3), (std::vector<int>{0, 2, 4}));
    for (int signature = -7; signature <= 7; ++signature) {
        for (bool minor : {false, true}) {
            const TKey key(signature, minor);
            for (const auto& name : chordKindNames()) {
                const TChord chord = createChordOfKind(name);
                for (int p = 0; p < 42; ++p) {
                    // Adding 7 keeps the left side of % from going negative, since the difference
                    // can reach -6. For a chord on degree 5 and a position on degree 2, (2 - 5 +
                    // 7) % 7 is 4, the fifth. Degree 4 gives 6, the seventh, which counts as a
                    // tone if toneCount is 4 but not if it is 3.
                    const int offset = (key.degreeOf(p) - chord.degree + 7) % 7;  // 0 root, 2 third, 4 fifth, 6 seventh
                    const bool tone = offset % 2 == 0 && offset / 2 < chord.toneCount;
                    ASSERT_EQ(chord.isChordTone(p, key), tone) << name << " " << signature << " " << p;
                }
            }
        }
    }
}

TEST(ChordTones, NextAndPreviousChordAndNonChordTonesAndTheStepsBetween)
{
    const TKey cMajor(0, false);
    const TChord tonic = createTonicThreeChord();
    // The last argument of the next and prev calls is how many tones to move: next(13, 3) passes
    // 15 and 17 and lands on 20. Zero returns the start unchanged, even from a non-chord tone such
    // as 14. The step counts fit counting moves until the target is reached or passed: from 13 to
    // 20 the non-chord tones are 14, 16, 18, 19 and 21, hence 5.
    const struct {
        const char* what;
        int result;
        int expected;
    } cases[] = {
        {"next(13, 1)", tonic.nextChordTone(13, cMajor, 1), 15},
        {"next(13, 3)", tonic.nextChordTone(13, cMajor, 3), 20},
        {"next(41, 1)", tonic.nextChordTone(41, cMajor, 1), 42},
        {"next(38, 5)", tonic.nextChordTone(38, cMajor, 5), 42},
        {"next(14, 0)", tonic.nextChordTone(14, cMajor, 0), 14},
        {"next(42, 0)", tonic.nextChordTone(42, cMajor, 0), 42},
        {"next(14, 1)", tonic.nextChordTone(14, cMajor, 1), 15},
        {"prev(1, 1)", tonic.prevChordTone(1, cMajor, 1), 42},
        {"prev(13, 2)", tonic.prevChordTone(13, cMajor, 2), 8},
        {"prev(41, 1)", tonic.prevChordTone(41, cMajor, 1), 38},
        {"prev(0, 1)", tonic.prevChordTone(0, cMajor, 1), 42},
        {"nextNon(13, 1)", tonic.nextNonChordTone(13, cMajor, 1), 14},
        {"nextNon(14, 2)", tonic.nextNonChordTone(14, cMajor, 2), 18},
        {"nextNon(40, 1)", tonic.nextNonChordTone(40, cMajor, 1), 42},
        {"prevNon(20, 1)", tonic.prevNonChordTone(20, cMajor, 1), 19},
        {"prevNon(2, 1)", tonic.prevNonChordTone(2, cMajor, 1), 0},
        {"prevNon(0, 1)", tonic.prevNonChordTone(0, cMajor, 1), 42},
        {"steps(13, 20)", tonic.chordStepsBetween(13, 20, cMajor), 3},
        {"steps(20, 13)", tonic.chordStepsBetween(20, 13, cMajor), 3},
        {"steps(13, 13)", tonic.chordStepsBetween(13, 13, cMajor), 0},
        {"steps(14, 20)", tonic.chordStepsBetween(14, 20, cMajor), 3},
        {"steps(38, 41)", tonic.chordStepsBetween(38, 41, cMajor), 1},
        {"steps(3, 0)", tonic.chordStepsBetween(3, 0, cMajor), 2},
        {"nonSteps(13, 20)", tonic.nonChordStepsBetween(13, 20, cMajor), 5},
        {"nonSteps(20, 13)", tonic.nonChordStepsBetween(20, 13, cMajor), 5},  // 19 18 16 14 12
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(ChordTones, ChordWithoutKindHasNoTones)
{
    const TKey cMajor(0, false);
    const TChord none;
    EXPECT_TRUE(none.chordTonePositions(cMajor).empty());
    EXPECT_EQ(none.nextChordTone(13, cMajor, 1), 42);
    EXPECT_EQ(none.prevChordTone(13, cMajor, 1), 42);
    EXPECT_EQ(none.nextNonChordTone(13, cMajor, 1), 14);
    // With no tones to stop on, the first move already goes beyond 20, so the result is 1 and not
    // 0.
    EXPECT_EQ(none.chordStepsBetween(13, 20, cMajor), 1);
}

using ChordSound = PreviewTest;

TEST_F(ChordSound, PreviewOnTheDraftChordChannel)
{
    const TKey cMajor(0, false);
    TChord tonic = createTonicThreeChord();
    const int voices[4] = {20, 17, 15, 6};  // C G E C
    tonic.setVoices(voices);
    tonic.play(player, cMajor);
    tonic.stop(player, cMajor);
    // Status 0x94 is note-on and 0x84 note-off, both on the same MIDI channel. Position 20 is
    // middle C, note 60, and position 6 lies two octaves lower at 36. The outer voices are louder,
    // 100 for the soprano and 120 for the bass against 80 inside, and note-off repeats the
    // velocity of its note-on.
    const std::vector<RecordedMessage> expected = {
        {0, {0x94, 60, 100}}, {0, {0x94, 55, 80}}, {0, {0x94, 52, 80}}, {0, {0x94, 36, 120}},
        {0, {0x84, 60, 100}}, {0, {0x84, 55, 80}}, {0, {0x84, 52, 80}}, {0, {0x84, 36, 120}},
    };
    EXPECT_EQ(sent(), expected);
}

TEST_F(ChordSound, UnsetVoicesStaySilent)
{
    const TKey cMajor(0, false);
    TChord tonic = createTonicThreeChord();
    tonic.clearVoices();
    tonic.play(player, cMajor);
    tonic.stop(player, cMajor);
    EXPECT_TRUE(sent().empty());

    // -1 marks a voice as unset. Nothing was sent before this point, so the list compared below
    // holds just this chord. The third voice keeps its velocity of 80 although it is the lowest
    // one sounding: velocity goes by voice slot.
    const int partial[4] = {20, -1, 15, -1};
    tonic.setVoices(partial);
    tonic.play(player, cMajor);
    const std::vector<RecordedMessage> expected = {{0, {0x94, 60, 100}}, {0, {0x94, 52, 80}}};
    EXPECT_EQ(sent(), expected);
}

}  // namespace
