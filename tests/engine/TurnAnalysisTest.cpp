/*
 * Checks how a melody is cut into turns, the short figures around chord tones, and how a motive is
 * reduced to its rhythm, its anchors and its turn lists. Pitches are scale steps in C major, seven
 * to the octave: 20, 22 and 24 are C, E and G. The tests walk tables of cases, build the notes
 * with flagged() or note() and compare the results with literal values. splitIntoTurns marks the
 * chord tones itself, while classifyTurns, turnSchemeOfMotive and motiveAnchors go by the flags
 * already stored in the notes.
 */
#include "engine/TurnAnalysis.h"

#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable failures for turn lists.
void PrintTo(const TTurnRoundWithDir& turn, std::ostream* out)
{
    *out << "{kind " << int(turn.kind) << (turn.firstUp ? " up" : " down") << (turn.secondUp ? " up" : " down")
         << (turn.thirdUp ? " up" : " down") << " class " << turn.intervalClass << "}";
}

namespace {

using engine_test::kCMajor;
using engine_test::note;
using engine_test::pitchesOf;

using engine_test::turn;

// Notes of 60 ticks with the given chord-tone flags.
std::vector<TNote> flagged(std::initializer_list<std::pair<int, bool>> pitches, int start = 0)
{
    std::vector<TNote> notes;
    // The notes follow each other without a gap: with start 180, three notes begin at 180, 240 and
    // 300.
    int time = start;
    for (const auto& [pitch, chordTone] : pitches) {
        notes.push_back(note(time, pitch, 60, chordTone));
        time += 60;
    }
    return notes;
}

// A chord tone that closes a group also opens the next one, so 20 22 21 20 gives {20, 22} and {22,
// 21, 20} with 22 in both.
TEST(TurnAnalysis, SplitIntoTurnsCutsAtChordTonesAndClassifies)
{
    const TChord tonic = createTonicThreeChord();
    // Here 16 and 17 are neighbouring chord tones, which the escape case uses: from 18 down to 16
    // there are two chord steps, 17 and 16, hence class 2.
    const TChord dominantSeventh = createDominantFourChord();  // G B D F: 16 17 19 21 23 24 ...
    const struct {
        const char* what;
        // Held by reference, so the two chords above must outlive the table.
        const TChord& chord;
        std::vector<int> pitches;
        std::vector<std::vector<int>> turns;
        // Can be longer than the list of groups: one that fits no figure gives an entry for each
        // pair of neighbouring notes. 20 23 17 stays one group but yields two entries, up with
        // class 2 and down with class 3.
        TTurnWithDirVector kinds;
    } cases[] = {
        {"degrees 1 3 2 1", tonic, {20, 22, 21, 20}, {{20, 22}, {22, 21, 20}},
         {turn(TURN_CHORD_INTERVAL, true, true, true, 1), turn(TURN_PASSING, false)}},
        {"one note", tonic, {20}, {{20}}, {turn(TURN_ONE_NOTE)}},
        {"chord tones only", tonic, {20, 22, 24}, {{20, 22}, {22, 24}},
         {turn(TURN_CHORD_INTERVAL, true, true, true, 1), turn(TURN_CHORD_INTERVAL, true, true, true, 1)}},
        {"neighbour", tonic, {20, 21, 20}, {{20, 21, 20}}, {turn(TURN_NEIGHBOUR)}},
        {"changing", tonic, {20, 21, 19, 20}, {{20, 21, 19, 20}},
         {turn(TURN_CHANGING, true, false, true, 1)}},
        {"leap, measure ends on it", tonic, {20, 23}, {{20, 23}}, {turn(TURN_LEAP_RESOLVE, true, false, true, 2)}},
        {"leap and resolve", tonic, {20, 23, 22}, {{20, 23, 22}}, {turn(TURN_LEAP_RESOLVE, true, false, true, 2)}},
        {"escape a third down", dominantSeventh, {17, 18, 16}, {{17, 18, 16}},
         {turn(TURN_ESCAPE, true, false, true, 2)}},
        {"step into", tonic, {21, 20}, {{21, 20}}, {turn(TURN_STEP_INTO, false)}},
        {"non-chord tones only", tonic, {21, 23}, {{21, 23}}, {turn(TURN_CHORD_INTERVAL, true, true, true, 1)}},
        {"no figure fits", tonic, {20, 23, 17}, {{20, 23, 17}},
         {turn(TURN_CHORD_INTERVAL, true, true, true, 2), turn(TURN_CHORD_INTERVAL, false, true, true, 3)}},
    };
    for (const auto& c : cases) {
        std::vector<TNote> notes;
        // The flag passed in is the opposite of what the chord says, so a call that trusted it
        // would cut the melody in the wrong places.
        for (int pitch : c.pitches)
            notes.push_back(note(static_cast<int>(notes.size()) * 60, pitch, 60, !c.chord.isChordTone(pitch, kCMajor)));
        std::vector<TTurnVector> turns;
        TTurnWithDirVector kinds = {turn(TURN_PASSING)};  // replaced
        splitIntoTurns(notes, c.chord, kCMajor, turns, kinds);
        std::vector<std::vector<int>> turnPitches;
        for (const TTurnVector& t : turns)
            turnPitches.push_back(pitchesOf(t));
        EXPECT_EQ(turnPitches, c.turns) << c.what;
        EXPECT_EQ(kinds, c.kinds) << c.what;
        // The chord-tone flags are a further result, written back into the caller's notes.
        for (const TNote& n : notes)
            EXPECT_EQ(n.chording, c.chord.isChordTone(n.pitch, kCMajor)) << c.what << " marks " << n.pitch;
    }
}

// With a chord, the class counts the tones of the target's own sort on the way to it: chord tones
// for a chord tone, non-chord tones otherwise. From 20 to 25 as a chord tone these are 22, 24, 27,
// so 3; a target between two such tones counts up to the one past it.
TEST(TurnAnalysis, LeapsAreMeasuredInStepsOrDistanceClasses)
{
    const TChord tonic = createTonicThreeChord();
    const struct {
        std::vector<TNote> notes;
        // The kind decides which pair is measured. A leap is measured from the first note to the
        // second, but changing and escape from the second to the third: 20 21 27 is judged by 21
        // to 27.
        TURN_ROUND kind;
        int withChord;     // chord or non-chord steps over the tonic triad
        // The plain distance is sorted into classes that end at 3, so 13 to 34, 21 steps, is still
        // 3. Three steps are a special case: 20 to 23 is class 1 between chord tones, but 2 when
        // 23 is a non-chord tone.
        int withoutChord;  // distance class
    } cases[] = {
        {flagged({{20, true}, {20, true}}), TURN_CHORD_INTERVAL, 0, 0},
        {flagged({{20, true}, {21, true}}), TURN_CHORD_INTERVAL, 1, 1},
        {flagged({{20, true}, {23, true}}), TURN_CHORD_INTERVAL, 2, 1},
        {flagged({{20, true}, {24, true}}), TURN_CHORD_INTERVAL, 2, 2},
        {flagged({{20, true}, {25, true}}), TURN_CHORD_INTERVAL, 3, 2},
        {flagged({{20, true}, {26, true}}), TURN_CHORD_INTERVAL, 3, 3},
        {flagged({{13, true}, {34, true}}), TURN_CHORD_INTERVAL, 9, 3},
        {flagged({{20, true}, {22, false}}), TURN_LEAP_RESOLVE, 2, 1},  // 21, then 23 passes 22
        {flagged({{20, true}, {23, false}}), TURN_LEAP_RESOLVE, 2, 2},
        {flagged({{20, true}, {25, false}}), TURN_LEAP_RESOLVE, 3, 2},
        {flagged({{20, true}, {26, false}}), TURN_LEAP_RESOLVE, 4, 3},
        {flagged({{20, true}, {21, false}, {17, false}}), TURN_CHANGING, 3, 2},  // 19 18 16
        {flagged({{20, true}, {21, false}, {14, false}}), TURN_CHANGING, 4, 3},
        {flagged({{20, true}, {21, false}, {27, true}}), TURN_ESCAPE, 3, 3},
        {flagged({{20, true}, {21, false}, {24, true}}), TURN_ESCAPE, 2, 2},
    };
    for (const auto& c : cases) {
        const TTurnWithDirVector withChord = classifyTurns({c.notes}, &tonic, &kCMajor);
        const TTurnWithDirVector withoutChord = classifyTurns({c.notes}, nullptr, &kCMajor);
        // Stops on a wrong size, since the checks below index entry 0.
        ASSERT_EQ(withChord.size(), 1u);
        ASSERT_EQ(withoutChord.size(), 1u);
        EXPECT_EQ(withChord[0].kind, c.kind) << pitchesOf(c.notes).back();
        EXPECT_EQ(withChord[0].intervalClass, c.withChord) << pitchesOf(c.notes).back();
        EXPECT_EQ(withoutChord[0].kind, c.kind) << pitchesOf(c.notes).back();
        EXPECT_EQ(withoutChord[0].intervalClass, c.withoutChord) << pitchesOf(c.notes).back();
    }
}

// Without a chord, the distance alone gives the class in both directions: 0 steps give 0, 2 give
// 1, 3 and 5 give 2, 6 give 3. A repeated pitch counts as up.
TEST(TurnAnalysis, UnexplainedTurnsBecomeTheirIntervals)
{
    // Two non-chord tones fit no figure: one kind-1 entry for the pair.
    const struct {
        int from;
        int to;
        bool up;
        int cls;
    } cases[] = {
        {20, 20, true, 0}, {20, 22, true, 1}, {20, 18, false, 1}, {20, 23, true, 2},
        {20, 15, false, 2}, {20, 26, true, 3}, {20, 14, false, 3},
    };
    for (const auto& c : cases) {
        const TTurnWithDirVector kinds =
            classifyTurns({flagged({{c.from, false}, {c.to, false}})}, nullptr, &kCMajor);
        // The first direction follows the interval; the other two stay up even when the melody
        // falls.
        EXPECT_EQ(kinds, (TTurnWithDirVector{turn(TURN_CHORD_INTERVAL, c.up, true, true, c.cls)}))
            << c.from << " " << c.to;
    }
    // Entries keep the turns' order around the unexplained one.
    const TTurnWithDirVector kinds = classifyTurns(
        {flagged({{20, true}}), flagged({{21, false}, {23, false}, {17, false}}), flagged({{22, true}, {22, true}})},
        nullptr, &kCMajor);
    // The middle turn gives two entries, 21 to 23 and 23 to 17, so three turns become four
    // entries. The index of an entry is therefore not the index of its turn.
    EXPECT_EQ(kinds, (TTurnWithDirVector{turn(TURN_ONE_NOTE), turn(TURN_CHORD_INTERVAL, true, true, true, 1),
                                         turn(TURN_CHORD_INTERVAL, false, true, true, 3),
                                         turn(TURN_CHORD_INTERVAL, true, true, true, 0)}));
    // A turn without notes adds no entry, not even a one-note one.
    EXPECT_TRUE(classifyTurns({TTurnVector{}}, nullptr, &kCMajor).empty());
}

TEST(TurnAnalysis, TurnConstructionAndInversion)
{
    const struct {
        TURN_ROUND kind;
        int cls;
    } defaults[] = {
        {TURN_ONE_NOTE, 0}, {TURN_CHORD_INTERVAL, 0}, {TURN_NEIGHBOUR, 0}, {TURN_PASSING, 0},
        {TURN_CHANGING, 1}, {TURN_LEAP_RESOLVE, 2},   {TURN_ESCAPE, 2},    {TURN_STEP_INTO, 0},
    };
    for (const auto& c : defaults) {
        const TTurnRoundWithDir made(c.kind);
        EXPECT_EQ(made, turn(c.kind, true, true, true, c.cls)) << int(c.kind);
    }
    // Giving a direction switches off the default class: this escape has class 0, where the
    // constructor with the kind alone gives 2.
    EXPECT_EQ(TTurnRoundWithDir(TURN_ESCAPE, false), turn(TURN_ESCAPE, false, true, true, 0));

    // Inversion flips the three directions and leaves kind and class alone. The mixed start of up,
    // down, up shows that each is flipped by itself.
    TTurnRoundWithDir changing = turn(TURN_CHANGING, true, false, true, 3);
    changing.invert();
    EXPECT_EQ(changing, turn(TURN_CHANGING, false, true, false, 3));
}

// The outer list has an entry for a measure even when no note falls into it, so its index is the
// measure's index. A zatakt of 120 makes the motive start at 120 and its second measure at 240.
TEST(TurnAnalysis, TurnSchemeOfAMotiveHasOneListPerMeasure)
{
    const TChord tonic = [] {
        TChord chord = createTonicThreeChord();
        chord.time = 0;
        return chord;
    }();
    const TChord dominant = [] {
        TChord chord = createDominantThreeChord();
        chord.time = 240;
        return chord;
    }();
    const struct {
        const char* what;
        short zatakt;
        std::vector<TNote> notes;
        std::vector<TChord> chords;
        // The leap from 20 to 29 tells which chord was used: over the dominant it passes 21, 24,
        // 26, 28 and 31, class 5, while a measure without a chord goes by the nine steps, class 3.
        std::vector<TTurnWithDirVector> scheme;
    } cases[] = {
        {"one measure, stored flags", 0, flagged({{20, true}, {22, true}, {21, false}, {20, true}}), {tonic},
         {{turn(TURN_CHORD_INTERVAL, true, true, true, 1), turn(TURN_PASSING, false)}}},
        {"flags as stored, not as the chord says", 0, flagged({{20, false}, {21, true}}), {tonic},
         {{turn(TURN_STEP_INTO, true)}}},
        {"empty anacrusis", 120, flagged({{20, true}, {29, true}}, 240), {tonic, dominant},
         {{}, {turn(TURN_CHORD_INTERVAL, true, true, true, 5)}}},
        {"second measure without its chord", 120, flagged({{20, true}, {29, true}}, 240), {tonic},
         {{}, {turn(TURN_CHORD_INTERVAL, true, true, true, 3)}}},
        {"the bar line closes a turn", 120, flagged({{20, true}, {21, false}, {20, true}, {29, true}}, 120),
         {tonic, dominant}, {{turn(TURN_PASSING, true)}, {turn(TURN_CHORD_INTERVAL, true, true, true, 5)}}},
        {"one-note anacrusis", 60, flagged({{24, true}, {20, true}, {22, true}}, 180), {tonic, dominant},
         {{turn(TURN_ONE_NOTE)}, {turn(TURN_CHORD_INTERVAL, true, true, true, 2)}}},
        {"no notes", 0, {}, {}, {{}}},
    };
    for (const auto& c : cases) {
        TMotive motive(kCMajor, TMeasure(2, 120), c.zatakt);
        motive.notes.assign(c.notes.begin(), c.notes.end());
        motive.chords.assign(c.chords.begin(), c.chords.end());
        EXPECT_EQ(turnSchemeOfMotive(motive), c.scheme) << c.what;
    }
}

// Rests are negative durations. With a zatakt of 60 the motive runs from 180 to 420, so notes of
// 60 and 120 leave a rest of 60. The absolute values add up to the measure length; an empty 3/4
// motive splits its 360 ticks into rests of 240 and 120.
TEST(TurnAnalysis, RhythmOfAMotiveReplacesTheList)
{
    const struct {
        int beats;
        short zatakt;
        std::vector<TNote> notes;
        TRhythmList rhythm;
    } cases[] = {
        {2, 60, {note(180, 20, 60), note(240, 22, 120)}, {60, 120, -60}},
        {2, 0, {note(60, 20, 60), note(120, 22, 120)}, {-60, 60, 120}},
        {3, 0, {}, {-240, -120}},
    };
    for (const auto& c : cases) {
        TMotive motive(kCMajor, TMeasure(c.beats, 120), c.zatakt);
        motive.notes.assign(c.notes.begin(), c.notes.end());
        TRhythmList rhythm = {999, 999};
        rhythmOfMotive(motive, rhythm);
        EXPECT_EQ(rhythm, c.rhythm);
    }
}

// The anchor is the first note, except when that is a non-chord tone moving by step into a chord
// tone: 21 20 gives 20, but 23 20 gives 23. A measure without notes gets 20.
TEST(TurnAnalysis, AnchorsStartEachMeasureOnItsFirstChordTone)
{
    const struct {
        const char* what;
        std::vector<TNote> notes;
        int anchor;
    } oneMeasure[] = {
        {"empty measure", {}, 20},
        {"chord tone first", flagged({{24, true}, {25, false}}), 24},
        {"the only note", flagged({{21, false}}), 21},
        {"stepping into a chord tone", flagged({{21, false}, {20, true}}), 20},
        {"leaping into a chord tone", flagged({{23, false}, {20, true}}), 23},
        {"two non-chord tones", flagged({{21, false}, {22, false}}), 21},
    };
    for (const auto& c : oneMeasure) {
        TMotive motive(kCMajor, TMeasure(2, 120));
        motive.notes.assign(c.notes.begin(), c.notes.end());
        // Three old entries, so that a call which keeps or extends the list fails on the size.
        std::vector<TLight> anchors = {TLight(0, 1), TLight(0, 2), TLight(0, 3)};
        motiveAnchors(motive, anchors);
        ASSERT_EQ(anchors.size(), 1u) << c.what;
        EXPECT_EQ(anchors[0].pitch, c.anchor) << c.what;
        EXPECT_EQ(anchors[0].mark, 0) << c.what;
    }

    // The motive starts at 240 and its second measure at 360. The notes sit at 300, 360 and 420,
    // so the first measure holds 24 alone and the second holds 19 stepping up to 20.
    TMotive motive(kCMajor, TMeasure(3, 120), 120);
    const std::vector<TNote> notes = flagged({{24, true}, {19, false}, {20, true}}, 300);
    motive.notes.assign(notes.begin(), notes.end());
    std::vector<TLight> anchors;
    motiveAnchors(motive, anchors);
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0].pitch, 24);
    EXPECT_EQ(anchors[1].pitch, 20);

    // Without notes the number of anchors still follows from the measures.
    motive.notes.clear();
    motiveAnchors(motive, anchors);
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0].pitch, 20);
    EXPECT_EQ(anchors[1].pitch, 20);
}

// One good side is enough for a non-chord tone: a step into a chord tone after it or a step from a
// chord tone before it. In 20 21 23 24 the 20 covers 21 and the 24 covers 23, although 21 to 23 is
// a leap.
TEST(TurnAnalysis, MelodyFitsChordWhenNonChordTonesMoveByStep)
{
    const struct {
        std::vector<int> pitches;
        bool fits;
    } cases[] = {
        {{}, true},
        {{21}, true},                 // a dangling last note passes
        {{20, 24, 27}, true},
        {{20, 21, 22}, true},         // left by step into a chord tone
        {{23, 22}, true},
        {{20, 21, 23, 24}, true},     // approached by step from a chord tone
        {{17, 21, 25}, false},        // approached and left by leaps
        {{21, 23}, false},            // the first note leaps on
        {{19, 21, 20}, false},
        {{20, 21, 23, 25}, false},    // approached from a non-chord tone
        {{20, 23, 25, 24}, false},    // approached by a leap
        {{19, 17}, false},            // the first note leaves by a third into a chord tone
        {{27, 25, 27}, false},        // approached and left by thirds
    };
    const TChord tonic = createTonicThreeChord();
    for (const auto& c : cases) {
        // The flags start false even for chord tones, so 20 24 27 passes only if the chord itself
        // is asked.
        std::vector<TNote> notes;
        for (int pitch : c.pitches)
            notes.push_back(note(static_cast<int>(notes.size()) * 60, pitch, 60, false));
        EXPECT_EQ(melodyFitsChord(notes, tonic, kCMajor), c.fits) << ::testing::PrintToString(c.pitches);
        for (const TNote& n : notes)
            EXPECT_FALSE(n.chording) << "the caller's flags stay";
    }
}

}  // namespace
