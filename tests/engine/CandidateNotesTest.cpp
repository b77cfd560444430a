/*
 * Tests the note candidates the scheme offers at one position: a set of pitches, each with the
 * durations that fit there, or a single rest. Two rules meet in getNoteVariants(). The pitch rule
 * depends on the mode, the chord, the notes before and the turn scheme with its cursor; the
 * duration rule depends on the rhythm scheme, its cursor and the room, which is the end minus the
 * position. Tables pin down each rule by itself, and a random test checks the limits that hold for
 * both together.
 */
#include "engine/Scheme.h"

#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine_test::kAMinor;
using engine_test::kCMajor;
using engine_test::note;
using engine_test::voiced;

// (pitch, chord tone, turn index), the part of a candidate the pitch rule decides.
using Pick = std::tuple<int, bool, int>;

// Sorted, because the tests compare whole lists and must not depend on the order in which the set
// yields its candidates. Durations and the rhythm index are left out; DurationRule covers them.
std::vector<Pick> picksOf(const variant_set& set)
{
    std::vector<Pick> picks;
    for (const TScVariant& v : set)
        picks.emplace_back(v.pitch, v.chordTone, v.turnIndex);
    std::sort(picks.begin(), picks.end());
    return picks;
}

// Gives each pitch from low to high, both included, with the flag the chord itself reports. A mode
// with a free range is thus expected to mark the chord tones, not to drop the other pitches.
std::vector<Pick> picksOver(int low, int high, const TChord& chord, const TKey& key, int turnIndex = -1)
{
    std::vector<Pick> picks;
    for (int p = low; p <= high; ++p)
        picks.emplace_back(p, chord.isChordTone(p, key), turnIndex);
    return picks;
}

// The tonic triad's tones in 13..34, as the fallback of mode 0 offers them.
const std::vector<Pick> kTonicTones = {{13, true, -1}, {15, true, -1}, {17, true, -1}, {20, true, -1},
                                       {22, true, -1}, {24, true, -1}, {27, true, -1}, {29, true, -1},
                                       {31, true, -1}, {34, true, -1}};

// Positions in 2/4 C major over a voiced tonic triad.
class CandidateNotes : public ::testing::Test {
protected:
    // The candidates of the note at `position` after `previous`, lasting up to `end`.
    const variant_set& candidates(const std::vector<TNote>& previous, int position, int end = 240,
                                  bool useNextTurn = false, bool useNextDuration = false)
    {
        // The list is refilled for each call and the result is the fixture's own set, so a
        // returned reference shows the latest call's candidates and an earlier result does not
        // survive.
        notes.assign(previous.begin(), previous.end());
        scheme.getNoteVariants(&notes, chord, useNextTurn, useNextDuration, measure.isBarStart(position), out,
                               &measure, &key, position, end);
        return out;
    }

    TScheme scheme;
    TMeasure measure{2, 120};
    TKey key = kCMajor;
    TChord chord = voiced(createTonicThreeChord());
    TNoteList notes;
    variant_set out{100};
};

// A negative rhythm value is a rest. When an ordered scheme comes to one, it replaces the pitches
// altogether: the set holds a single entry with pitch 24 and a negative duration, cut to the room
// if needed.
TEST_F(CandidateNotes, OrderedRestIsTheOnlyCandidate)
{
    // With the look-ahead flag the entry after the cursor is used: from cursor 0 that is -60 at
    // index 1.
    const struct {
        TRhythmList rhythm;
        int cursor;
        bool useNext;
        int room;
        short duration;
        int rhythmIndex;
    } cases[] = {
        {{120, -60, 60}, 1, false, 30, -30, -1},  // cut to the room, no longer the scheme's value
        {{120, -60, 60}, 1, false, 90, -60, 1},
        {{120, -60, 60}, 1, false, 60, -60, 1},   // fills the room exactly: still the scheme's value
        {{120, -60, 60}, 0, true, 120, -60, 1},
        {{-90, 120}, 7, false, 240, -90, 0},      // a cursor past the end starts the scheme over
    };
    for (const auto& c : cases) {
        scheme.setRhythmScheme(c.rhythm, true);
        scheme.rhythmCursor = c.cursor;
        const variant_set& set = candidates({note(0, 20, 120)}, 120, 120 + c.room, false, c.useNext);
        ASSERT_EQ(set.size(), 1u) << c.cursor << " " << c.room;
        const TScVariant& rest = *set.begin();
        EXPECT_EQ(rest.pitch, 24);
        EXPECT_EQ(rest.durations, TRhythmList{c.duration});
        EXPECT_EQ(rest.rhythmIndex, c.rhythmIndex);
        EXPECT_EQ(rest.turnIndex, -1);
        EXPECT_FALSE(rest.chordTone);
        EXPECT_FALSE(rest.raisedSeventh);
    }
}

TEST_F(CandidateNotes, UnvoicedChordOffersEveryPitchAsChordTone)
{
    // Replaces the fixture's voiced chord by one whose voices have not been set. With such a chord
    // no mode narrows the choice, and even mode 7 offers all 22 pitches from 13 to 34.
    chord = createTonicThreeChord();
    std::vector<Pick> allAsTones;
    for (int p = 13; p <= 34; ++p)
        allAsTones.emplace_back(p, true, -1);
    for (int mode : {0, 1, 2, 7}) {
        scheme.mode = mode;
        for (int position : {0, 120}) {
            EXPECT_EQ(picksOf(candidates({note(0, 21, 120, false)}, position)), allAsTones)
                << "mode " << mode << " at " << position;
        }
    }
}

TEST_F(CandidateNotes, ModesAtBarStartAndAllPitches)
{
    // At a bar start mode 0 sets the pitch scheme aside and takes chord tones only, and mode 1
    // drops its limit of seven positions around the last note. Mode 2 offers everything inside the
    // bar as well.
    const struct {
        int mode;
        int position;
        std::vector<Pick> expected;
    } cases[] = {
        {0, 0, kTonicTones},
        {1, 0, picksOver(13, 34, chord, kCMajor)},
        {2, 0, picksOver(13, 34, chord, kCMajor)},
        {2, 120, picksOver(13, 34, chord, kCMajor)},
        {5, 120, {}},  // an unknown mode adds no pitch
    };
    for (const auto& c : cases) {
        scheme.mode = c.mode;
        EXPECT_EQ(picksOf(candidates({note(0, 20, 120)}, c.position)), c.expected) << c.mode << " " << c.position;
    }
}

TEST_F(CandidateNotes, DefaultPitchSchemeFromAChordTone)
{
    // P1 = 20 (C), flagged, ending at 120 inside the measure. Kind 2 (index 0)
    // repeats it; kinds 3..5 (indexes 1..3) skip one to three chord tones; kinds
    // 6, 7, 8 and 10 step to the neighbouring non-chord tones; kind 9 hops to the
    // second non-chord tones (21 -> 22 -> 23 and 19 -> 17 -> 16).
    const std::vector<Pick> expected = {{13, true, 3},  {15, true, 2},   {16, false, -1}, {17, true, 1},
                                        {19, false, -1}, {20, true, 0},  {21, false, -1}, {22, true, 1},
                                        {23, false, -1}, {24, true, 2},  {27, true, 3}};
    EXPECT_EQ(picksOf(candidates({note(60, 20, 60)}, 120)), expected);

    // A pitch two entries produce keeps the first entry's index.
    scheme.setPitchScheme({TURN_CHORD_SKIP_1, TURN_CHORD_REPEAT, TURN_CHORD_SKIP_1}, false);
    // Entries 0 and 2 both give 17 and 22, which keep index 0.
    EXPECT_EQ(picksOf(candidates({note(60, 20, 60)}, 120)),
              (std::vector<Pick>{{17, true, 0}, {20, true, 1}, {22, true, 0}}));
}

TEST_F(CandidateNotes, EachKindOpensAndCompletesItsFigure)
{
    const std::vector<Pick> fallback = kTonicTones;
    // Each row runs a scheme of one kind. A chord tone that the figure reaches carries the entry's
    // index, 0, while the figure's non-chord tones carry -1. Where the figure can neither begin
    // nor go on, the chord tones of the whole range are offered with -1.
    const struct {
        const char* what;
        TURN_ROUND kind;
        std::vector<TNote> previous;  // in time order; the last one is P1
        std::vector<Pick> expected;
    } cases[] = {
        {"repeat a chord tone", TURN_CHORD_REPEAT, {note(0, 20, 60)}, {{20, true, 0}}},
        {"repeat tests the pitch, not the flag", TURN_CHORD_REPEAT, {note(0, 20, 60, false)}, {{20, true, 0}}},
        {"repeat a non-chord tone", TURN_CHORD_REPEAT, {note(0, 21, 60, false)}, fallback},
        {"skip needs a flagged P1", TURN_CHORD_SKIP_1, {note(0, 20, 60, false)}, fallback},
        {"neighbour opens", TURN_NEIGHBOUR, {note(0, 20, 60)}, {{19, false, -1}, {21, false, -1}}},
        {"neighbour from below returns", TURN_NEIGHBOUR, {note(0, 20, 30), note(30, 21, 30, false)}, {{20, true, 0}}},
        {"neighbour from above returns", TURN_NEIGHBOUR, {note(0, 20, 30), note(30, 19, 30, false)}, {{20, true, 0}}},
        {"neighbour after a leap", TURN_NEIGHBOUR, {note(0, 17, 30), note(30, 21, 30, false)}, fallback},
        {"passing opens", TURN_PASSING, {note(0, 20, 60)}, {{19, false, -1}, {21, false, -1}}},
        {"passing up lands", TURN_PASSING, {note(0, 20, 30), note(30, 21, 30, false)}, {{22, true, 0}}},
        {"passing down goes on", TURN_PASSING, {note(0, 20, 30), note(30, 19, 30, false)}, {{18, false, -1}}},
        {"passing down lands", TURN_PASSING, {note(0, 20, 30), note(30, 19, 30, false), note(60, 18, 30, false)},
         {{17, true, 0}}},
        {"passing on from non-chord tones", TURN_PASSING,
         {note(0, 17, 30), note(30, 18, 30, false), note(60, 19, 30, false)}, {{20, true, 0}}},
        // P1 lasts to the bar line: a passing note that does not land is dropped.
        {"passing at the bar", TURN_PASSING, {note(0, 20, 30), note(30, 19, 210, false)}, fallback},
        {"changing opens", TURN_CHANGING, {note(0, 20, 60)}, {{19, false, -1}, {21, false, -1}}},
        {"changing skips down", TURN_CHANGING, {note(0, 20, 30), note(30, 21, 30, false)}, {{19, false, -1}}},
        {"changing skips up", TURN_CHANGING, {note(0, 20, 30), note(30, 19, 30, false)}, {{21, false, -1}}},
        {"changing lands", TURN_CHANGING, {note(0, 20, 30), note(30, 21, 30, false), note(60, 19, 30, false)},
         {{20, true, 0}}},
        {"leap-resolve opens", TURN_LEAP_RESOLVE, {note(0, 20, 60)}, {{16, false, -1}, {23, false, -1}}},
        {"leap-resolve at the top", TURN_LEAP_RESOLVE, {note(0, 34, 60)}, {{30, false, -1}}},
        {"leap-resolve resolves", TURN_LEAP_RESOLVE, {note(0, 20, 30), note(30, 23, 30, false)},
         {{22, true, 0}, {24, true, 0}}},
        {"escape opens", TURN_ESCAPE, {note(0, 20, 60)}, {{19, false, -1}, {21, false, -1}}},
        {"escape leaps", TURN_ESCAPE, {note(0, 20, 30), note(30, 21, 30, false)}, {{17, true, 0}, {24, true, 0}}},
        // A repeated pitch, a chord tone and then not (D, say, under G and then under
        // C), is no step off the chord tone: only the leap's resolution applies.
        {"neighbour after a repeat", TURN_NEIGHBOUR, {note(0, 21, 30), note(30, 21, 30, false)}, fallback},
        {"passing after a repeat", TURN_PASSING, {note(0, 21, 30), note(30, 21, 30, false)}, fallback},
        {"changing after a repeat", TURN_CHANGING, {note(0, 21, 30), note(30, 21, 30, false)}, fallback},
        {"changing after a repeated non-chord tone", TURN_CHANGING,
         {note(0, 20, 30), note(30, 21, 30, false), note(60, 21, 30, false)}, fallback},
        {"leap-resolve after a repeat", TURN_LEAP_RESOLVE, {note(0, 21, 30), note(30, 21, 30, false)},
         {{20, true, 0}, {22, true, 0}}},
        {"escape after a repeat", TURN_ESCAPE, {note(0, 21, 30), note(30, 21, 30, false)}, fallback},
    };
    for (const auto& c : cases) {
        scheme.setPitchScheme({c.kind}, false);
        // The next note starts where P1 ends, but no later than 120. For the row whose P1 ends at
        // 240 there would otherwise be no room before the end at 240, and the set would be empty
        // whatever the pitch rule says.
        const int position = c.previous.back().time + c.previous.back().duration;
        EXPECT_EQ(picksOf(candidates(c.previous, std::min(position, 120))), c.expected) << c.what;
    }
}

TEST_F(CandidateNotes, LeapResolveHopsStopAtTheRangeEdge)
{
    // Over the dominant (G B D: 31 33 35) the hop up from 33 reaches 34, but the
    // chord tone beyond it lies outside the range: 34 is offered. Down it hops
    // 32 -> 31 -> 30.
    chord = voiced(createDominantThreeChord());
    scheme.setPitchScheme({TURN_LEAP_RESOLVE}, false);
    EXPECT_EQ(picksOf(candidates({note(0, 33, 60)}, 60)), (std::vector<Pick>{{30, false, -1}, {34, false, -1}}));
}

TEST_F(CandidateNotes, OrderedPitchSchemeRunsOneEntry)
{
    const std::vector<Pick> opening = {{19, false, -1}, {21, false, -1}};
    const std::vector<Pick> skip = {{17, true, 1}, {22, true, 1}};
    // In order, one entry alone gives the pitches, where an unordered scheme pools them all. The
    // look-ahead wraps round: after cursor 1, the last of two entries, comes entry 0.
    const struct {
        int cursor;
        bool useNext;
        std::vector<Pick> expected;
    } cases[] = {
        {0, false, opening},
        {1, false, skip},
        {0, true, skip},
        {1, true, opening},
        {9, false, opening},  // a cursor past the end starts the scheme over
    };
    scheme.setPitchScheme({TURN_PASSING, TURN_CHORD_SKIP_1}, true);
    for (const auto& c : cases) {
        scheme.turnCursor = c.cursor;
        EXPECT_EQ(picksOf(candidates({note(0, 20, 60)}, 60, 240, c.useNext)), c.expected) << c.cursor << c.useNext;
    }
    // With no entry to run, an ordered scheme falls back to the same chord tones as a figure that
    // cannot go on.
    scheme.setPitchScheme({}, true);
    EXPECT_EQ(picksOf(candidates({note(0, 20, 60)}, 60)), kTonicTones);
}

TEST_F(CandidateNotes, NearPitches)
{
    scheme.mode = 1;
    // Mode 1 allows seven positions each way: after 20 that is 13 to 27, after 21 it is 14 to 28.
    // A non-chord tone more than one position away from the chord tone before it is bound instead
    // to the chord tones right beside it: after 17 and 21 only 20 or 22 may come.
    const struct {
        const char* what;
        std::vector<TNote> previous;
        int position;
        std::vector<Pick> expected;
    } cases[] = {
        {"after a chord tone", {note(0, 20, 60)}, 60, picksOver(13, 27, chord, kCMajor)},
        {"after a leap to a non-chord tone", {note(0, 17, 30), note(30, 21, 30, false)}, 60,
         {{20, true, 0}, {22, true, 0}}},
        // A third down off C to A: only G, the chord tone a step away, resolves it.
        {"after a third off a chord tone", {note(0, 20, 30), note(30, 18, 30, false)}, 60, {{17, true, 0}}},
        {"after a step off a chord tone", {note(0, 20, 30), note(30, 21, 30, false)}, 60,
         picksOver(14, 28, chord, kCMajor)},
        // Not more than one position off the chord tone: the free range.
        {"after a repeat of a chord tone", {note(0, 21, 30), note(30, 21, 30, false)}, 60,
         picksOver(14, 28, chord, kCMajor)},
        {"with no note before", {}, 60, picksOver(13, 34, chord, kCMajor)},
        {"at a bar start", {note(0, 20, 240)}, 240, picksOver(13, 34, chord, kCMajor)},
    };
    // The end moves with the position, because the row at 240 would have no room under the default
    // end.
    for (const auto& c : cases)
        EXPECT_EQ(picksOf(candidates(c.previous, c.position, c.position + 120)), c.expected) << c.what;
}

TEST_F(CandidateNotes, DurationRule)
{
    // Unordered schemes offer each value that fits, ordered ones the value at the cursor. The
    // index survives only while the value is the scheme's own: 240 in a room of 120 becomes 120
    // with index -1, but a scheme value of 120 in that room keeps index 0. An empty scheme counts
    // up in thirties, so 100 gives 30, 60 and 90, and a room of 20 is used whole.
    const struct {
        const char* what;
        TRhythmList rhythm;
        bool inOrder;
        int cursor;
        bool useNext;
        int room;
        TRhythmList durations;
        int rhythmIndex;
    } cases[] = {
        {"unordered, cut to the room", {30, 60, 90, 120, 150, 180, 210, 240}, false, 3, false, 100, {30, 60, 90}, 3},
        {"unordered, look-ahead", {30, 60, 90, 120, 150, 180, 210, 240}, false, 3, true, 100, {30, 60, 90}, 0},
        {"unordered, rests are no durations", {-60, 60, 120}, false, 0, false, 240, {60, 120}, 0},
        {"unordered, nothing fits", {240, 180}, false, 0, false, 90, {90}, -1},
        {"ordered value longer than the room", {240}, true, 0, false, 120, {120}, -1},
        {"ordered value at the cursor", {120, 60}, true, 1, false, 240, {60}, 1},
        {"ordered value filling the room", {120, 60}, true, 0, false, 120, {120}, 0},
        {"ordered look-ahead", {120, 60}, true, 0, true, 240, {60}, 1},
        {"ordered cursor past the end", {120, 60}, true, 5, false, 240, {120}, 0},
        {"empty scheme", {}, false, 2, false, 100, {30, 60, 90}, -1},
        {"empty scheme, room a multiple of 30", {}, false, 0, false, 120, {30, 60, 90, 120}, -1},
        {"empty scheme, room below a sixteenth", {}, true, 0, false, 20, {20}, -1},
    };
    // Mode 2 offers all 22 pitches from 13 to 34, so the loop can check that the durations do not
    // depend on the pitch.
    scheme.mode = 2;
    for (const auto& c : cases) {
        scheme.setRhythmScheme(c.rhythm, c.inOrder);
        scheme.rhythmCursor = c.cursor;
        const variant_set& set = candidates({note(0, 20, 60)}, 60, 60 + c.room, false, c.useNext);
        ASSERT_EQ(set.size(), 22u) << c.what;
        for (const TScVariant& v : set) {
            EXPECT_EQ(v.durations, c.durations) << c.what << " pitch " << v.pitch;
            EXPECT_EQ(v.rhythmIndex, c.rhythmIndex) << c.what << " pitch " << v.pitch;
        }
    }
}

TEST_F(CandidateNotes, NoRoomMeansNoCandidate)
{
    // Zero room and an end before the position are treated alike, and an ordered rest is not
    // offered either, since a rest cut to nothing would have no length.
    const struct {
        TRhythmList rhythm;
        bool inOrder;
        int room;
    } cases[] = {
        {{30, 60}, false, 0},
        {{30, 60}, false, -30},
        {{-60, 60}, true, 0},
        {{}, false, 0},
    };
    for (int mode : {0, 1, 2}) {
        scheme.mode = mode;
        for (const auto& c : cases) {
            scheme.setRhythmScheme(c.rhythm, c.inOrder);
            out.insert(TScVariant(20, true, -1));  // emptied first
            scheme.getNoteVariants(nullptr, chord, false, false, false, out, &measure, &key, 120, 120 + c.room);
            EXPECT_TRUE(out.empty()) << mode << " " << c.room;
        }
    }
}

TEST_F(CandidateNotes, RaisedSeventhOfMinorIsMarked)
{
    scheme.mode = 2;
    // The mark goes on G in all three octaves of the range, seven positions apart; in C major no
    // pitch gets it.
    const struct {
        const TKey& key;
        std::vector<int> raised;
    } cases[] = {
        {kAMinor, {17, 24, 31}},  // the G positions
        {kCMajor, {}},
    };
    for (const auto& c : cases) {
        key = c.key;
        std::vector<int> raised;
        // The loop runs over the fixture's set, which outlives the temporary note list in the
        // call.
        for (const TScVariant& v : candidates({note(0, 20, 60)}, 60))
            if (v.raisedSeventh)
                raised.push_back(v.pitch);
        std::sort(raised.begin(), raised.end());
        EXPECT_EQ(raised, c.raised) << c.key.isMinor();
    }
}

// Whatever schemes and documents meet, a candidate is a pitch in the melody range
// with durations that fit the room, or the one rest that fits it.
TEST(CandidateNotesOfAnyDocument, AreSound)
{
    // The fixed seed repeats the same rounds with the same standard library, so the round number
    // printed on a failure is enough to find the case again.
    std::mt19937 random(11);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const TMeasure meters[] = {TMeasure(2, 120), TMeasure(3, 120), TMeasure(2, 60), TMeasure(3, 60)};
    const std::vector<std::string>& kinds = chordKindNames();
    TScheme scheme;
    // One scheme and one set serve all rounds, so each call has to clear what the round before
    // left in the set.
    variant_set out(100);
    for (int round = 0; round < 3000; ++round) {
        const TMeasure measure = meters[pick(0, 3)];
        const int length = measure.getLength();
        const TKey key(pick(-7, 7), pick(0, 1) == 1);
        TNoteList notes;
        // Notes lie on a grid of 30 with gaps between them. Their pitches run from -1 to 41, past
        // the melody range of 13 to 34 on both sides, so the rules have to limit the candidates
        // themselves.
        for (int time = 0; time < 2 * length; time += 30 * pick(1, 4)) {
            if (pick(0, 2) != 0)
                notes.push_back(note(time, pick(-1, 41), 30, pick(0, 1) == 1));
        }
        // Up to six values from -240 to 240, so rests, zeros and an empty scheme can all occur.
        TRhythmList rhythm(static_cast<std::size_t>(pick(0, 6)));
        for (short& value : rhythm)
            value = static_cast<short>(30 * pick(-8, 8));
        scheme.setRhythmScheme(rhythm, pick(0, 1) == 1);
        // The kinds are cast from 0 to 12, wider than the 2 to 10 of the default scheme, and the
        // list may be empty.
        std::vector<TURN_ROUND> turns(static_cast<std::size_t>(pick(0, 5)));
        for (TURN_ROUND& kind : turns)
            kind = static_cast<TURN_ROUND>(pick(0, 12));
        scheme.setPitchScheme(turns, pick(0, 1) == 1);
        // Both cursors may lie before the first entry or past the last one.
        scheme.turnCursor = pick(-2, 8);
        scheme.rhythmCursor = pick(-2, 8);
        scheme.mode = pick(0, 3);
        TChord chord = createChordOfKind(kinds[static_cast<std::size_t>(pick(0, 28))]);
        if (pick(0, 3) != 0)
            chord = voiced(chord);
        const int position = 30 * pick(0, 2 * length / 30 - 1);
        // The end falls between 30 after the bar line and 60 before it. With a length of 240 and
        // position 210 it runs from 270 down to 180, so the room goes from 60 to -30 and rounds
        // without room occur too.
        const int end = std::min(2 * length, measure.floorToBar(position) + length) - 30 * pick(-1, 2);
        const int room = end - position;

        scheme.getNoteVariants(&notes, chord, pick(0, 1) == 1, pick(0, 1) == 1, measure.isBarStart(position), out,
                               &measure, &key, position, end);
        if (room <= 0) {
            ASSERT_TRUE(out.empty()) << round;
            continue;
        }
        for (const TScVariant& v : out) {
            ASSERT_FALSE(v.durations.empty()) << round;
            // A negative first duration identifies the rest. It has to stand alone, and it may
            // fill the room but not exceed it: with a room of 60, -60 passes and -90 does not.
            if (v.durations[0] < 0) {
                ASSERT_EQ(out.size(), 1u) << round;
                ASSERT_EQ(v.pitch, 24) << round;
                ASSERT_EQ(v.durations.size(), 1u) << round;
                ASSERT_GE(v.durations[0], -room) << round;
                ASSERT_FALSE(v.chordTone) << round;
                continue;
            }
            ASSERT_TRUE(inMelodyRange(v.pitch)) << round << " pitch " << v.pitch;
            ASSERT_EQ(v.raisedSeventh, key.isRaisedSeventh(v.pitch)) << round;
            // Index 0 is allowed even with an empty turn scheme; with five entries the range is -1
            // to 4.
            ASSERT_TRUE(v.turnIndex >= -1 && v.turnIndex < static_cast<int>(std::max<std::size_t>(turns.size(), 1)))
                << round;
            for (short d : v.durations) {
                ASSERT_GT(d, 0) << round;
                ASSERT_LE(d, room) << round;
            }
        }
    }
}

TEST(TScVariant, CandidatesAreToldApartByPitchAlone)
{
    variant_set set(100);
    // The first insertion wins: the second candidate for pitch 20 is refused although its flag,
    // index and durations differ, and the stored one stays unchanged.
    EXPECT_TRUE(set.insert(TScVariant(20, true, 3)).second);
    TScVariant other(20, false, -1);
    other.durations = {60};
    EXPECT_FALSE(set.insert(other).second);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_TRUE(set.begin()->chordTone);
    EXPECT_EQ(set.begin()->turnIndex, 3);
    EXPECT_TRUE(set.insert(TScVariant(21, true, 3)).second);

    // An index of -1 means that no scheme entry stands behind the value, which is where a new
    // candidate starts.
    const TScVariant fresh;
    EXPECT_FALSE(fresh.raisedSeventh);
    EXPECT_TRUE(fresh.durations.empty());
    EXPECT_EQ(fresh.turnIndex, -1);
    EXPECT_EQ(fresh.rhythmIndex, -1);
}

}  // namespace
