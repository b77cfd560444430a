/*
 * Checks the single note and the helpers for durations and rhythms. A note is tested for what
 * copies and comparisons keep, and for the MIDI messages its preview sends through the fixture's
 * player. Rhythm lists hold signed ticks, positive for a note and negative for a rest, with 120
 * for a quarter and 30 as the smallest step. The later tests go from single values to splitting a
 * rest and then to the rhythm of a whole note list.
 */
#include "model/Notes.h"

#include "model/Key.h"
#include "model/PreviewFixture.h"
#include "platform/Convert.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testing_support::RecordedMessage;

TEST(TNote, DefaultsAndConstruction)
{
    const TNote empty;
    EXPECT_EQ(empty.time, 0);
    EXPECT_EQ(empty.pitch, -1);
    EXPECT_EQ(empty.duration, 30);
    EXPECT_TRUE(empty.chording);
    EXPECT_FALSE(empty.sounding);
    EXPECT_EQ(empty.sign, 0);

    const TNote note(120, 24, 60);
    EXPECT_EQ(note.time, 120);
    EXPECT_EQ(note.pitch, 24);
    EXPECT_EQ(note.duration, 60);
    EXPECT_TRUE(note.chording);
    EXPECT_FALSE(note.isRest());
    EXPECT_TRUE(TNote(0, -1, -60).isRest());
}

TEST(TNote, CopiesNeverSoundAndCompareWithoutChording)
{
    TNote playing(0, 20, 120);
    playing.sounding = true;
    playing.sign = 1;
    playing.chording = false;

    const TNote copy(playing);
    // Only the sounding flag is dropped in a copy, so a copy of a playing note never counts as one
    // that still has to be stopped.
    EXPECT_FALSE(copy.sounding);
    EXPECT_EQ(copy.sign, 1);
    EXPECT_FALSE(copy.chording);

    TNote assigned(60, 10, 30);
    assigned.sounding = true;
    assigned = playing;
    EXPECT_FALSE(assigned.sounding);
    // Equal although playing still sounds and assigned does not, so sounding takes no part in the
    // comparison; chording, changed next, does not either, but the sign does.
    EXPECT_EQ(assigned, playing);

    assigned.chording = true;
    EXPECT_EQ(assigned, playing);
    assigned.sign = 0;
    EXPECT_NE(assigned, playing);

    EXPECT_TRUE(TNote(0, 30, 30) < TNote(30, 10, 30));
    // At equal times a lower pitch does not put a note first.
    EXPECT_FALSE(TNote(30, 10, 30) < TNote(30, 30, 30));
}

using NotePreview = PreviewTest;

TEST_F(NotePreview, SoundsOnTheDraftMelodyChannel)
{
    const TKey cMajor(0, false);
    const TNote middleC(0, 20, 120);
    middleC.play(player, cMajor);
    middleC.stop(player, cMajor);
    const TNote silent;
    silent.play(player, cMajor);
    silent.stop(player, cMajor);
    // Pitch 20 becomes MIDI key 60. 0x93 and 0x83 are note on and note off on channel 3, counted
    // from 0. The default note has pitch -1 and sends nothing, neither for play nor for stop.
    const std::vector<RecordedMessage> expected = {{0, {0x93, 60, 80}}, {0, {0x83, 60, 80}}};
    EXPECT_EQ(sent(), expected);
}

TEST(TNote, Dump)
{
    std::ostringstream out;
    TNote(120, 24, -60).dump(out);
    EXPECT_EQ(out.str(), "Note: time:120 pitch:24 duration:-60\n");
}

TEST(Durations, NamesBothWays)
{
    // Lengths without a name of their own, rests among them, are written as plain numbers and read
    // back the same way.
    const struct {
        short ticks;
        const char* name;
    } cases[] = {
        {30, "SIXTEENTH"}, {60, "EIGHTH"}, {90, "POINTED_EIGHTH"}, {120, "QUARTER"},
        {150, "QUARTER_AND_SIXTEENTH"}, {180, "POINTED_QUARTER"}, {210, "QUARTER_AND_POINTED_EIGHTH"},
        {240, "HALF"}, {0, "0"}, {-60, "-60"}, {270, "270"}, {480, "480"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationName(c.ticks), c.name) << c.ticks;
        EXPECT_EQ(durationFromName(c.name), c.ticks) << c.name;
    }
    EXPECT_EQ(durationFromName(""), 0);
    // A number is accepted even where the length has a name. Names must match in case, and stray
    // text or blanks around either form throw.
    EXPECT_EQ(durationFromName("90"), 90);
    for (const char* bad : {"abc", "half", "12abc", " 90", "QUARTER "})
        EXPECT_THROW(durationFromName(bad), platform::EConvertError) << bad;
}

TEST(Durations, RestValues)
{
    for (int ticks = -600; ticks <= 600; ticks += 30) {
        // Single rests run from -30 to -240 in steps of 30, and then only -480: -270 to -450 have
        // to be put together from shorter ones.
        const bool rest = ticks == -480 || (ticks < 0 && ticks >= -240);
        EXPECT_EQ(isRestValue(ticks), rest) << ticks;
    }
    // Within the range but not a multiple of 30.
    EXPECT_FALSE(isRestValue(-45));
}

TEST(Durations, DottedAndMelodyRange)
{
    for (short ticks = -480; ticks <= 480; ticks += 30)
        EXPECT_EQ(isDottedDuration(ticks), ticks == 90 || ticks == 180) << ticks;
    EXPECT_FALSE(inMelodyRange(12));
    EXPECT_TRUE(inMelodyRange(13));
    EXPECT_TRUE(inMelodyRange(34));
    EXPECT_FALSE(inMelodyRange(35));
    EXPECT_FALSE(inMelodyRange(-1));
}

TEST(RhythmLists, AppendStandardDurations)
{
    // The length is taken apart largest value first, and its sign does not matter: 1000 gives 480
    // + 480 + 30, and the remaining 10 is dropped because it is shorter than a sixteenth. For the
    // same reason 20 gives nothing.
    const struct {
        short length;
        TRhythmList expected;
    } cases[] = {
        {450, {-240, -210}}, {600, {-480, -120}}, {270, {-240, -30}}, {0, {}}, {20, {}},
        {480, {-480}}, {-90, {-90}}, {1000, {-480, -480, -30}},
    };
    for (const auto& c : cases) {
        // The 7 already in the list must stay, since the function appends.
        TRhythmList out{7};
        appendStandardDurations(out, c.length);
        TRhythmList expected{7};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << c.length;
    }
}

TEST(RhythmLists, SplitRestAtTheLastBarLine)
{
    // The rest is cut at the last bar line it reaches, and each part is then split into standard
    // values. -540 from 60 ends at 600, so the cut at 480 leaves 420 = 240 + 180 before it and 120
    // after it.
    const struct {
        short negativeLength;
        int time;
        TRhythmList expected;
    } cases[] = {
        {-180, 180, {-60, -120}},   // crosses the bar at 240
        {-60, 180, {-60}},          // ends exactly on the bar line
        {-120, 0, {-120}},
        {-540, 60, {-240, -180, -120}},  // two bar lines: cut only at 480
    };
    for (const auto& c : cases) {
        TRhythmList out;
        splitRest(c.negativeLength, c.time, 240, out);
        EXPECT_EQ(out, c.expected) << c.negativeLength << " at " << c.time;
    }
}

TEST(RhythmLists, RhythmOfNoteList)
{
    // Gaps before, between and after the notes become rests up to the end. The rest from 60 to 480
    // ends on a bar line and is not cut at 240, hence 240 + 180; the empty stretch from 180 to 420
    // is cut there, giving 60 and 180.
    const struct {
        int start;
        int end;
        std::vector<TNote> notes;
        TRhythmList expected;
    } cases[] = {
        {0, 240, {TNote(0, 20, 60), TNote(120, 22, 60)}, {60, -60, 60, -60}},
        {0, 240, {TNote(180, 20, 60)}, {-180, 60}},
        {180, 420, {}, {-60, -180}},
        {0, 480, {TNote(0, 20, 60)}, {60, -240, -180}},
        {0, 240, {}, {-240}},
        {0, 240, {TNote(0, 20, 240)}, {240}},
        // A note without length takes no time and does not stall the walk.
        {0, 240, {TNote(0, 20, 0), TNote(0, 20, 120)}, {120, -120}},
    };
    for (const auto& c : cases) {
        // The 99 must vanish: unlike appendStandardDurations, this function starts its output
        // afresh.
        TRhythmList fromVector{99};
        rhythmOfNotes(c.notes, fromVector, c.start, 240, c.end);
        EXPECT_EQ(fromVector, c.expected) << c.start << ".." << c.end;
        TRhythmList fromList;
        rhythmOfNoteList(TNoteList(c.notes.begin(), c.notes.end()), fromList, c.start, 240, c.end);
        EXPECT_EQ(fromList, c.expected);
    }
}

}  // namespace
