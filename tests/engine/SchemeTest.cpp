/*
 * Checks TScheme, which keeps a list of durations and a list of turn kinds, each with a flag for a
 * fixed order and a cursor, along with a chord catalogue and a contrast motive. The flag decides
 * much of the behaviour: only ordered lists move their cursors on, and only an ordered rhythm can
 * be searched for a position or taken over from a motive. Setters and resetScheme leave the
 * cursors where they are, so resetCursors is a separate call. chordsForKey splits the catalogue
 * into a following and a returning list.
 */
#include "engine/Scheme.h"

#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine_test::namesOf;
using engine_test::kAMinor;
using engine_test::kCMajor;
using engine_test::note;

TEST(TScheme, NewSchemeHoldsTheDefaults)
{
    const TScheme scheme;
    EXPECT_EQ(scheme.getRhythmScheme(), (TRhythmList{30, 60, 90, 120, 150, 180, 210, 240}));
    EXPECT_FALSE(scheme.isRhythmInOrder());
    EXPECT_EQ(scheme.getPitchScheme(),
              (std::vector<TURN_ROUND>{TURN_CHORD_REPEAT, TURN_CHORD_SKIP_1, TURN_CHORD_SKIP_2, TURN_CHORD_SKIP_3,
                                       TURN_NEIGHBOUR, TURN_PASSING, TURN_CHANGING, TURN_LEAP_RESOLVE, TURN_ESCAPE}));
    EXPECT_FALSE(scheme.isPitchInOrder());
    EXPECT_EQ(scheme.turnCursor, 0);
    EXPECT_EQ(scheme.rhythmCursor, 0);
    EXPECT_EQ(scheme.mode, 0);
    EXPECT_TRUE(scheme.contrastMotive.isEmpty());
    // The sequence matters as well as the set, because chordsForKey is expected to list its chords
    // in this sequence.
    const std::vector<std::string> standard = {
        TONIC_THREE_CHORD,       TONIC_SIXTH_CHORD,          TONIC_FOUR_CHORD,       TOPM_THREE_CHORD,
        LOWM_THREE_CHORD,        TOPM_FOUR_CHORD,            SUBDOMINANT_THREE_CHORD, SUBDOMINANT_SIXTH_CHORD,
        SUBDOMINANT_FOUR_CHORD,  LOWINTRO_THREE_CHORD,       LOWINTRO_SIXTH_CHORD,   LOWINTRO_FOUR_CHORD,
        K_SIXTH_FOURTH_CHORD,    LOWM_FOUR_CHORD,            DOMINANT_THREE_CHORD,   LOWM_SIXTH_CHORD,
        DOMINANT_SIXTH_CHORD,    DOMINANT_FOUR_CHORD,        DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD,
        TOPINTRO_FOUR_CHORD,
    };
    EXPECT_EQ(namesOf(scheme.standardChords), standard);
    // The chords are the catalogue's own, not bare names.
    for (const TChord& chord : scheme.standardChords)
        EXPECT_EQ(chord.order, createChordOfKind(chord.name).order) << chord.name;
}

TEST(TScheme, SettersSortOnlyAnUnorderedRhythm)
{
    const struct {
        // Unordered values are sorted upward with duplicates kept, so rests, being negative, come
        // first. In an ordered list the sequence is itself the rhythm and must survive.
        TRhythmList given;
        bool inOrder;
        TRhythmList stored;
    } rhythms[] = {
        {{240, 60, -120}, false, {-120, 60, 240}},
        {{240, 60, -120}, true, {240, 60, -120}},
        {{60, 30, 60}, false, {30, 60, 60}},
        {{}, true, {}},
    };
    for (const auto& c : rhythms) {
        TScheme scheme;
        // In the last row this lies past the end of an empty list and is still kept, so a caller
        // that sets a shorter list cannot rely on the cursor being inside it.
        scheme.rhythmCursor = 2;
        scheme.setRhythmScheme(c.given, c.inOrder);
        EXPECT_EQ(scheme.getRhythmScheme(), c.stored);
        EXPECT_EQ(scheme.isRhythmInOrder(), c.inOrder);
        EXPECT_EQ(scheme.rhythmCursor, 2) << "the setter leaves the cursor alone";
    }

    TScheme scheme;
    scheme.turnCursor = 1;
    scheme.setPitchScheme({TURN_PASSING, TURN_CHORD_SKIP_1}, false);
    EXPECT_EQ(scheme.getPitchScheme(), (std::vector<TURN_ROUND>{TURN_PASSING, TURN_CHORD_SKIP_1}));
    EXPECT_FALSE(scheme.isPitchInOrder());
    scheme.setPitchScheme({TURN_ESCAPE}, true);
    EXPECT_TRUE(scheme.isPitchInOrder());
    EXPECT_EQ(scheme.turnCursor, 1);
}

TEST(TScheme, CursorsAdvanceThroughOrderedSchemesOnly)
{
    const struct {
        std::size_t length;
        bool inOrder;
        // The next index is cursor + 1 while that lies inside an ordered list, otherwise 0. It is
        // not a remainder: cursor 7 with length 3 gives 0, where (7 + 1) % 3 would be 2. An
        // unordered or empty list gives 0 from any cursor tried here.
        int cursor;
        int next;
    } cases[] = {
        {3, true, 0, 1}, {3, true, 2, 0}, {3, false, 2, 0}, {3, false, 0, 0},
        {1, true, 0, 0}, {0, true, 0, 0}, {0, false, 4, 0}, {3, true, 7, 0},
    };
    for (const auto& c : cases) {
        TScheme scheme;
        scheme.setPitchScheme(std::vector<TURN_ROUND>(c.length, TURN_PASSING), c.inOrder);
        scheme.setRhythmScheme(TRhythmList(c.length, 120), c.inOrder);
        scheme.turnCursor = c.cursor;
        scheme.rhythmCursor = c.cursor;
        EXPECT_EQ(scheme.peekNextTurn(), c.next) << c.length << " " << c.inOrder << " " << c.cursor;
        EXPECT_EQ(scheme.peekNextDuration(), c.next) << c.length << " " << c.inOrder << " " << c.cursor;
        EXPECT_EQ(scheme.turnCursor, c.cursor) << "peeking moves nothing";
        scheme.nextTurn();
        scheme.nextDuration();
        EXPECT_EQ(scheme.turnCursor, c.next);
        EXPECT_EQ(scheme.rhythmCursor, c.next);
    }
    TScheme scheme;
    scheme.turnCursor = 2;
    scheme.rhythmCursor = 3;
    scheme.resetCursors();
    EXPECT_EQ(scheme.turnCursor, 0);
    EXPECT_EQ(scheme.rhythmCursor, 0);
}

TEST(TScheme, RhythmCursorFindsTheValueStartingAtAPosition)
{
    const struct {
        int start;
        // Counted from start, the values of {120, -60, 60} begin at 0, 120 and 180. With start 60,
        // position 180 is 120 ticks in and finds index 1. After 240 ticks the rhythm begins again
        // at index 0. At 90 no value begins, and the cursor goes to 0.
        int position;
        int cursor;
    } cases[] = {
        {0, 0, 0}, {0, 120, 1}, {0, 180, 2}, {0, 240, 0}, {0, 90, 0}, {60, 180, 1}, {60, 240, 2},
    };
    for (const auto& c : cases) {
        TScheme scheme;
        scheme.setRhythmScheme({120, -60, 60}, true);
        // Outside the list, so that a result of 0 must have been written by the call.
        scheme.rhythmCursor = 5;
        scheme.setRhythmCursorAt(c.position, c.start);
        EXPECT_EQ(scheme.rhythmCursor, c.cursor) << c.start << " " << c.position;
    }
    TScheme unordered;
    unordered.rhythmCursor = 5;
    // A new scheme is unordered and its durations have no fixed places in time, so the cursor
    // stays.
    unordered.setRhythmCursorAt(0, 0);
    EXPECT_EQ(unordered.rhythmCursor, 5);
}

TEST(TScheme, RhythmFromMotiveFollowsAnOrderedSchemeOnly)
{
    TMotive motive(kCMajor, TMeasure(2, 120));
    // The gap from 120 to 180 becomes the rest -60, so the motive reads as 120, -60, 60. Position
    // 180 is where the third value begins, hence cursor 2 below.
    motive.notes = {note(0, 20, 120), note(180, 22, 60)};

    TScheme unordered;
    unordered.rhythmCursor = 1;
    unordered.rhythmSchemeFromMotive(motive, 180, 0);
    EXPECT_EQ(unordered.getRhythmScheme(), (TRhythmList{30, 60, 90, 120, 150, 180, 210, 240}));
    EXPECT_EQ(unordered.rhythmCursor, 1);

    TScheme ordered;
    ordered.setRhythmScheme({240}, true);
    ordered.rhythmSchemeFromMotive(motive, 180, 0);
    EXPECT_EQ(ordered.getRhythmScheme(), (TRhythmList{120, -60, 60}));
    EXPECT_TRUE(ordered.isRhythmInOrder());
    EXPECT_EQ(ordered.rhythmCursor, 2);
}

TEST(TScheme, ChordsForKeyOffersFollowingAndReturningChords)
{
    const TScheme scheme;
    const struct {
        const char* what;
        const TKey& key;
        // A higher number shortens the following list, from seven chords at 15 to one at 19. The
        // returning chords come from the first five of the catalogue, as far as they are not
        // following: at 3, TONIC_FOUR_CHORD and TOPM_THREE_CHORD have changed sides.
        int minimumOrder;
        std::vector<std::string> following;
        std::vector<std::string> returning;
    } cases[] = {
        {"minor from 15", kAMinor, 15,
         {DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD, DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD,
          DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD},
         {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD}},
        {"major from 15", kCMajor, 15,
         {DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD, DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD,
          DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD},
         {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD, LOWM_THREE_CHORD}},
        {"major from 19", kCMajor, 19, {TOPINTRO_FOUR_CHORD},
         {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD, TONIC_FOUR_CHORD, TOPM_THREE_CHORD, LOWM_THREE_CHORD}},
        {"minor from 3", kAMinor, 3,
         {TONIC_FOUR_CHORD, TOPM_THREE_CHORD, TOPM_FOUR_CHORD, SUBDOMINANT_THREE_CHORD, SUBDOMINANT_SIXTH_CHORD,
          SUBDOMINANT_FOUR_CHORD, LOWINTRO_SIXTH_CHORD, LOWINTRO_FOUR_CHORD, K_SIXTH_FOURTH_CHORD, LOWM_FOUR_CHORD,
          DOMINANT_THREE_CHORD, LOWM_SIXTH_CHORD, DOMINANT_SIXTH_CHORD, DOMINANT_FOUR_CHORD,
          DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD},
         {TONIC_THREE_CHORD, TONIC_SIXTH_CHORD}},
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that this list, unlike returning, is emptied by the call.
        std::vector<TChord> following = {createTonicThreeChord()};
        std::vector<TChord> returning = {createKSixthFourthChord()};
        scheme.chordsForKey(following, returning, c.minimumOrder, c.key);
        EXPECT_EQ(namesOf(following), c.following) << c.what;
        std::vector<std::string> expectedReturning = {K_SIXTH_FOURTH_CHORD};  // kept: returning is not emptied
        expectedReturning.insert(expectedReturning.end(), c.returning.begin(), c.returning.end());
        EXPECT_EQ(namesOf(returning), expectedReturning) << c.what;
    }
}

TEST(TScheme, MinorKeysNeverOfferTheMajorOnlyChords)
{
    const TScheme scheme;
    // Tries many thresholds because a chord can change from one list to the other with the
    // threshold, and neither list may let these two in.
    for (int minimumOrder = 0; minimumOrder <= 20; ++minimumOrder) {
        std::vector<TChord> following;
        std::vector<TChord> returning;
        scheme.chordsForKey(following, returning, minimumOrder, kAMinor);
        following.insert(following.end(), returning.begin(), returning.end());
        for (const TChord& chord : following) {
            EXPECT_NE(chord.name, LOWINTRO_THREE_CHORD) << minimumOrder;
            EXPECT_NE(chord.name, LOWM_THREE_CHORD) << minimumOrder;
        }
    }
}

TEST(TScheme, ResetRestoresTheSchemesButKeepsModeAndCursors)
{
    TScheme scheme;
    // Three beats make 360 ticks, unlike the 240 of the other motives here, so the length check
    // shows that the meter is stored with the notes.
    TMotive motive(kCMajor, TMeasure(3, 120));
    motive.notes = {note(0, 20, 120)};
    scheme.setContrastMotive(motive);
    EXPECT_EQ(scheme.contrastMotive, motive);
    EXPECT_EQ(scheme.contrastMotive.measure.getLength(), 360);
    EXPECT_EQ(scheme.contrastMotive.listener, nullptr);

    // Both lists are moved off their defaults first; otherwise a reset that skipped one of them
    // would go unnoticed.
    scheme.setRhythmScheme({60, -60}, true);
    scheme.setPitchScheme({TURN_PASSING}, true);
    scheme.mode = 2;
    scheme.turnCursor = 1;
    scheme.rhythmCursor = 1;
    scheme.resetScheme();
    EXPECT_TRUE(scheme.contrastMotive.isEmpty());
    EXPECT_EQ(scheme.getRhythmScheme(), (TRhythmList{30, 60, 90, 120, 150, 180, 210, 240}));
    EXPECT_FALSE(scheme.isRhythmInOrder());
    EXPECT_EQ(scheme.getPitchScheme().size(), 9u);
    EXPECT_FALSE(scheme.isPitchInOrder());
    EXPECT_EQ(scheme.mode, 2);
    // The kept cursors now point into the restored default lists; starting at the front again
    // takes resetCursors.
    EXPECT_EQ(scheme.turnCursor, 1);
    EXPECT_EQ(scheme.rhythmCursor, 1);
}

}  // namespace
