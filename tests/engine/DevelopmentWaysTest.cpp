/*
 * Checks the melody-varying functions in two ways: tables give exact input, scripted draws and
 * expected notes, while long seeded loops check rules that must hold whatever comes out. The
 * helpers turn compact (time, pitch, duration) tuples into notes or motives and back, so that
 * results compare as plain vectors. A scoped draws or seed object is set up before the tested
 * call, because the functions take their choices from it. Where melodies are random they come from
 * a separate generator with a fixed start, so a failing seed shows up again when its loop is rerun
 * from the beginning.
 */
#include "engine/DevelopmentWays.h"

#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine_test::CountingListener;
using engine_test::kCMajor;
using engine_test::melody;
using engine_test::note;
using engine_test::pitchesOf;
using engine_test::ScopedDraws;
using engine_test::ScopedSeed;

// (time, pitch, duration) of a note, for tables that read like a score.
using Shape = std::tuple<int, int, int>;

// Chording and sign are left out, so two equal shapes say nothing about those marks. The split
// test compares them separately.
std::vector<Shape> shapeOf(const std::vector<TNote>& notes)
{
    std::vector<Shape> shape;
    for (const TNote& n : notes)
        shape.emplace_back(n.time, n.pitch, n.duration);
    return shape;
}

std::vector<Shape> shapeOf(const TNoteList& notes)
{
    return shapeOf(std::vector<TNote>(notes.begin(), notes.end()));
}

// Notes keep the order of the table and are not sorted, so a table is written in playing order.
// Durations are narrowed to short and have to fit one.
std::vector<TNote> notesOf(const std::vector<Shape>& shape)
{
    std::vector<TNote> notes;
    for (const auto& [time, pitch, duration] : shape)
        notes.push_back(note(time, pitch, static_cast<short>(duration)));
    return notes;
}

// Times count from the start of measure 0, not from the first note. With a measure of 360 and an
// anacrusis of 120 the content runs from 240 to 600: the last measure is shortened by the
// anacrusis. No listener is attached here, so a test can attach one afterwards and count only the
// changes made by the call it checks.
TMotive motiveOf(TMeasure measure, short zatakt, const std::vector<Shape>& shape)
{
    TMotive motive(kCMajor, measure, zatakt);
    for (const TNote& n : notesOf(shape))
        motive.notes.push_back(n);
    return motive;
}

// The one-argument constructor does not leave intervalClass at 0, as the expected 1 of the
// changing turn in the direction test shows. It is therefore overwritten here even when the caller
// gives no class.
TTurnRoundWithDir classified(TURN_ROUND kind, int intervalClass = 0)
{
    TTurnRoundWithDir turn(kind);
    turn.intervalClass = intervalClass;
    return turn;
}

// A melody that keeps inside its measures: random durations and rests, pitches
// walking by small steps so that chords fit it often enough to be varied.
TMotive randomMotive(std::mt19937& random)
{
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const TMeasure meters[] = {TMeasure(2, 120), TMeasure(3, 120), TMeasure(4, 120), TMeasure(3, 60),
                               TMeasure(6, 60)};
    const TMeasure meter = meters[pick(0, 4)];
    const int length = meter.getLength();
    // Half of the melodies start on the bar line. The others get an anacrusis in whole sixteenths
    // that is shorter than a measure: 30 to 210 when the measure is 240 long.
    const short zatakt = static_cast<short>(pick(0, 1) == 0 ? 0 : 30 * pick(1, length / 30 - 1));
    TMotive motive(TKey(pick(-7, 7), pick(0, 1) == 1), meter, zatakt);
    int pitch = pick(16, 31);
    int time = motive.getStartTime();
    while (time < motive.getEndTime()) {
        const int barEnd = meter.floorToBar(time) + length;
        // Three limits apply: the drawn value, the bar line and the end of the content. The last
        // one matters with an anacrusis, where the content ends before a bar line. While time is
        // before the end all three are positive, so the loop moves on each time and stops exactly
        // at the end.
        const int duration = std::min({30 * pick(1, 4), barEnd - time, motive.getEndTime() - time});
        // One draw in six leaves a rest: time moves on but no note is added. A melody can
        // therefore have gaps, or an empty measure.
        if (pick(0, 5) != 0) {
            motive.notes.push_back(note(time, pitch, static_cast<short>(duration)));
            // The walk is held to 13 to 34, the range that the inversion and mirror tests treat as
            // playable. A source note outside it would make the range check fail even for a
            // function that changed nothing.
            pitch = std::clamp(pitch + pick(-3, 3), 13, 34);
        }
        time += duration;
    }
    return motive;
}

// Every note lies in the motive's content, inside one measure, after the one
// before it, in whole sixteenths and in the melody range.
void expectFitsMeter(const TMotive& shape, const TNoteList& notes, const std::string& what)
{
    // Starting from the content start rather than 0 also catches a first note placed before the
    // anacrusis. The ASSERT checks leave only this helper, so after a failure the calling loop
    // still goes on to its next step.
    int previousEnd = shape.getStartTime();
    for (const TNote& n : notes) {
        ASSERT_GE(n.time, previousEnd) << what;
        ASSERT_GT(n.duration, 0) << what;
        ASSERT_EQ(n.duration % 30, 0) << what;
        ASSERT_LE(n.time + n.duration, shape.getEndTime()) << what;
        // The last tick of the note is tested, not its end. With a measure of 360, a note from 300
        // lasting 60 ends at 360, which already belongs to the next bar, while tick 359 is still
        // in its own.
        ASSERT_EQ(shape.measure.floorToBar(n.time), shape.measure.floorToBar(n.time + n.duration - 1)) << what;
        ASSERT_TRUE(inMelodyRange(n.pitch)) << what << " pitch " << n.pitch;
        previousEnd = n.time + n.duration;
    }
}

std::vector<std::vector<TNote>> measuresOf(const TMotive& motive, const TNoteList& notes)
{
    // There are exactly two slots, indexed by bar number, so each note must start at 0 or later
    // and before the end of the second measure. A measure without notes gives an empty vector,
    // which keeps the indexes of two results comparable.
    std::vector<std::vector<TNote>> measures(2);
    for (const TNote& n : notes)
        measures[static_cast<std::size_t>(motive.measure.floorToBar(n.time) / motive.measure.getLength())].push_back(n);
    return measures;
}

std::vector<int> sorted(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

std::vector<int> sortedDurations(const std::vector<TNote>& notes)
{
    std::vector<int> durations;
    for (const TNote& n : notes)
        durations.push_back(n.duration);
    return sorted(durations);
}

// Intervals are read from the source but applied to the last written pitch, in the opposite
// direction. For 15 17 16 20 the rise of 2 gives 13 and the fall of 1 gives 14. The rise of 4
// would then give 10, below the range, so the last note keeps its 20.
TEST(DevelopmentWays, InvertMelodyMirrorsEachIntervalWithinTheRange)
{
    const struct {
        const char* what;
        std::vector<int> pitches;
        std::vector<int> inverted;
    } cases[] = {
        {"each interval turned round", {20, 22, 21, 24}, {20, 18, 19, 16}},
        {"repeated notes stay repeated", {20, 20, 23}, {20, 20, 17}},
        {"below 13 the note keeps its pitch and goes on from it", {15, 17, 16, 20}, {15, 13, 14, 20}},
        {"above 34 likewise", {33, 30, 31}, {33, 30, 29}},
        {"every step refused", {14, 16, 20}, {14, 16, 20}},
        {"one note", {25}, {25}},
        {"no notes", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<TNote> notes;
        for (int pitch : c.pitches)
            notes.push_back(note(static_cast<int>(notes.size()) * 60, pitch, 60));
        invertMelody(notes);
        EXPECT_EQ(pitchesOf(notes), c.inverted) << c.what;
    }
}

// A mirrored pitch is twice the axis minus the old pitch. In the changing turn 20 21 23 22, note 1
// becomes 40 - 21 = 19 and note 2 becomes 44 - 23 = 21, with the outer notes fixed. The leap 34 30
// 33 would need 66 - 30 = 36, above 34, so it stays.
TEST(DevelopmentWays, MirrorTurnByKind)
{
    const struct {
        const char* what;
        TURN_ROUND kind;
        std::vector<int> pitches;
        std::vector<int> mirrored;
    } cases[] = {
        {"neighbour: note 1 around note 0", TURN_NEIGHBOUR, {20, 21, 20}, {20, 19, 20}},
        {"escape: note 1 around note 0", TURN_ESCAPE, {20, 21, 24}, {20, 19, 24}},
        {"changing: 1 around 0 and 2 around 3", TURN_CHANGING, {20, 21, 23, 22}, {20, 19, 21, 22}},
        {"changing of three notes: no note 3 to mirror around", TURN_CHANGING, {20, 21, 23}, {20, 19, 23}},
        {"leap resolve: note 1 around note 2", TURN_LEAP_RESOLVE, {20, 24, 23}, {20, 22, 23}},
        {"leap resolve out of range stays", TURN_LEAP_RESOLVE, {34, 30, 33}, {34, 30, 33}},
        {"neighbour below 13 stays", TURN_NEIGHBOUR, {14, 16, 14}, {14, 16, 14}},
        {"neighbour of one note: nothing to mirror", TURN_NEIGHBOUR, {20}, {20}},
        {"passing is never mirrored", TURN_PASSING, {20, 21, 22}, {20, 21, 22}},
    };
    for (const auto& c : cases) {
        std::vector<TNote> notes;
        for (int pitch : c.pitches)
            notes.push_back(note(static_cast<int>(notes.size()) * 60, pitch, 60));
        mirrorTurn(notes, c.kind);
        EXPECT_EQ(pitchesOf(notes), c.mirrored) << c.what;
    }
}

// 3/4 with an anacrusis of a quarter: measure 0 holds two notes from 240, measure 1
// three notes with a rest between the last two. Each measure is worked alone.
TEST(DevelopmentWays, OtherWayTypesWorkOnEachMeasure)
{
    // Rests take part in the rhythm as values of their own. Measure 1 reads 60, 30, rest 30, 120;
    // reversed it is 120, rest 30, 30, 60, which puts the notes at 360, 510 and 540. The inversion
    // starts afresh in each measure, so 24 stays fixed at the start of measure 1 instead of
    // following the mirrored line of measure 0.
    const std::vector<Shape> source = {{240, 20, 60}, {300, 22, 60}, {360, 24, 60}, {420, 23, 30}, {480, 21, 120}};
    const struct {
        std::uint8_t type;
        std::vector<Shape> result;
    } cases[] = {
        {0, {{240, 20, 60}, {300, 18, 60}, {360, 24, 60}, {420, 25, 30}, {480, 27, 120}}},
        {1, {{240, 20, 60}, {300, 22, 60}, {360, 24, 120}, {510, 23, 30}, {540, 21, 60}}},
        {2, {{240, 22, 60}, {300, 20, 60}, {360, 21, 60}, {420, 23, 30}, {480, 24, 120}}},
        {3, {{240, 22, 60}, {300, 20, 60}, {360, 21, 120}, {510, 23, 30}, {540, 24, 60}}},
        // The shuffles with every draw 0: element i changes place with element 0.
        {4, {{240, 22, 60}, {300, 20, 60}, {360, 21, 60}, {420, 24, 30}, {480, 23, 120}}},
        {5, {{240, 22, 60}, {300, 20, 60}, {360, 21, 120}, {480, 24, 60}, {540, 23, 30}}},
        {6, source},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws({0});
        TMotive motive = motiveOf(TMeasure(3, 120), 120, source);
        CountingListener listener;
        motive.listener = &listener;
        otherWay(c.type, motive);
        EXPECT_EQ(shapeOf(motive.notes), c.result) << "type " << int(c.type);
        // One change is reported per call, however many notes or measures were rewritten. Type 6
        // leaves the notes alone and still reports one.
        EXPECT_EQ(listener.changes, 1) << "type " << int(c.type);
    }
}

// The standard shuffle: for i from 1 on, element i changes place with element
// draw % (i + 1), itself included, so an element may stay where it was.
TEST(DevelopmentWays, ShuffleSwapsEachElementWithOneUpToItself)
{
    const struct {
        const char* what;
        std::vector<int> draws;
        std::vector<int> pitches;
    } cases[] = {
        {"every draw keeps its element", {1, 2, 3}, {20, 22, 24, 26}},
        {"draws past the range keep theirs too", {3, 5, 7}, {20, 22, 24, 26}},
        {"every draw 0", {0}, {26, 20, 22, 24}},
        // 1: 22 stays; 0: 24 and 20 change; 2: 26 and 20 change.
        {"mixed", {1, 0, 2}, {24, 22, 26, 20}},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws(c.draws);
        std::vector<TNote> notes = melody({20, 22, 24, 26});
        shufflePitches(notes);
        EXPECT_EQ(pitchesOf(notes), c.pitches) << c.what;
        // Four notes take three draws, as the first element needs none. A draw more or less would
        // shift the choices of whatever draws next.
        EXPECT_EQ(draws.taken(), 3u) << c.what;
    }
}

TEST(DevelopmentWays, SplitNoteCutsOneNoteAndMovesTheMiddlePart)
{
    // A cut falls on a whole sixteenth, so a note of 120 has three possible cuts and a draw of 2
    // puts it at 90. The part lying between the two outer notes gets the new pitch: the second
    // part when the first note is cut, the first part when the second is. That pitch is one step
    // from the drawn source note, as in 22 + 1 = 23 or 20 - 1 = 19.
    const struct {
        const char* what;
        std::vector<Shape> turn;
        std::vector<int> draws;  // note, cut, pitch source, direction
        std::vector<Shape> result;
        int firstPart;  // index of the cut note's first part, -1 when nothing is cut
    } cases[] = {
        {"first note cut, the second part steps up from the second note", {{0, 20, 120}, {120, 22, 60}},
         {0, 2, 1, 0}, {{0, 20, 90}, {90, 23, 30}, {120, 22, 60}}, 0},
        {"second note cut, the first part steps down from the first note", {{0, 20, 120}, {120, 22, 60}},
         {1, 0, 0, 1}, {{0, 20, 120}, {120, 19, 30}, {150, 22, 30}}, 1},
        {"a sixteenth is never cut: the other note is", {{0, 20, 30}, {30, 22, 90}}, {0, 1, 0, 1},
         {{0, 20, 30}, {30, 19, 60}, {90, 22, 30}}, 1},
        {"a step above 34 goes down instead", {{0, 34, 60}, {60, 33, 60}}, {0, 0, 0, 0},
         {{0, 34, 30}, {30, 33, 30}, {60, 33, 60}}, 0},
        {"two sixteenths: nothing to cut", {{0, 20, 30}, {30, 22, 30}}, {0, 0, 0, 0},
         {{0, 20, 30}, {30, 22, 30}}, -1},
        {"a note shorter than two sixteenths stays", {{0, 20, 45}, {45, 22, 30}}, {0, 0, 0, 0},
         {{0, 20, 45}, {45, 22, 30}}, -1},
        {"three notes: not a split turn", {{0, 20, 60}, {60, 21, 60}, {120, 22, 60}}, {0, 0, 0, 0},
         {{0, 20, 60}, {60, 21, 60}, {120, 22, 60}}, -1},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws(c.draws);
        std::vector<TNote> notes = notesOf(c.turn);
        // The marks are set to the opposite of what a new part carries, so that a part which
        // merely copied the old note would be noticed.
        for (TNote& n : notes) {
            n.chording = false;
            n.sign = 1;
        }
        splitNote(notes);
        EXPECT_EQ(shapeOf(notes), c.result) << c.what;
        // The two parts of the cut note are new: chord tones without accidental; the
        // other note keeps its marks.
        for (int i = 0; i < static_cast<int>(notes.size()); ++i) {
            const bool part = c.firstPart >= 0 && (i == c.firstPart || i == c.firstPart + 1);
            EXPECT_EQ(notes[static_cast<std::size_t>(i)].chording, part) << c.what << " note " << i;
            EXPECT_EQ(notes[static_cast<std::size_t>(i)].sign, part ? 0 : 1) << c.what << " note " << i;
        }
    }
}

// The merged length runs from the start of the first note to the end of the second, not over the
// sum of their durations. Notes at 0 for 60 and at 90 for 30 therefore give 120, not 90.
TEST(DevelopmentWays, MergeNotesJoinsTheFirstTwoAndKeepsTheRest)
{
    const struct {
        const char* what;
        std::vector<Shape> turn;
        int draw;
        std::vector<Shape> result;
    } cases[] = {
        {"pitch of the first", {{0, 20, 60}, {60, 22, 60}}, 0, {{0, 20, 120}}},
        {"pitch of the second", {{0, 20, 60}, {60, 22, 60}}, 1, {{0, 22, 120}}},
        {"the gap between them is taken in", {{0, 20, 60}, {90, 22, 30}}, 0, {{0, 20, 120}}},
        {"three notes: the third stays", {{0, 20, 60}, {60, 22, 30}, {90, 24, 90}}, 1, {{0, 22, 90}, {90, 24, 90}}},
        {"one note: nothing to merge", {{0, 20, 60}}, 0, {{0, 20, 60}}},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws({c.draw});
        std::vector<TNote> notes = notesOf(c.turn);
        mergeNotes(notes);
        EXPECT_EQ(shapeOf(notes), c.result) << c.what;
    }
}

// The order of the offers matters as much as their content, because the variation picks a step by
// its index in this list. Equal durations drop the rhythm reversal, two-note turns get no
// shuffles, and a leap resolve of two has no note 2 to mirror around.
TEST(DevelopmentWays, OfferedStepsFollowTheTurnKind)
{
    using E = TEffect;
    const struct {
        const char* what;
        TTurnRoundWithDir kind;
        std::vector<short> durations;
        std::vector<TEffect::VARY_TYPE> steps;
    } cases[] = {
        {"chord interval with a leap", classified(TURN_CHORD_INTERVAL, 1), {60, 60},
         {E::PITCH_RETROGRADE, E::SPLIT_NOTE, E::MERGE_NOTES}},
        {"chord repetition of sixteenths", classified(TURN_CHORD_INTERVAL, 0), {30, 30}, {E::MERGE_NOTES}},
        {"chord interval, unequal", classified(TURN_CHORD_INTERVAL, 2), {60, 30},
         {E::PITCH_RETROGRADE, E::RHYTHM_RETROGRADE, E::SPLIT_NOTE, E::MERGE_NOTES}},
        {"neighbour, equal", classified(TURN_NEIGHBOUR), {60, 60, 60},
         {E::PITCH_RETROGRADE, E::SHUFFLE_DURATIONS, E::SHUFFLE_PITCHES, E::MIRROR_TURN}},
        {"neighbour, unequal", classified(TURN_NEIGHBOUR), {60, 30, 30},
         {E::RHYTHM_RETROGRADE, E::PITCH_RETROGRADE, E::SHUFFLE_DURATIONS, E::SHUFFLE_PITCHES, E::MIRROR_TURN}},
        {"passing of two", classified(TURN_PASSING), {60, 60}, {E::PITCH_RETROGRADE}},
        {"passing of three", classified(TURN_PASSING), {30, 30, 60},
         {E::RHYTHM_RETROGRADE, E::PITCH_RETROGRADE, E::SHUFFLE_DURATIONS, E::SHUFFLE_PITCHES}},
        {"changing", classified(TURN_CHANGING), {30, 30, 30, 30},
         {E::PITCH_RETROGRADE, E::SHUFFLE_DURATIONS, E::SHUFFLE_PITCHES, E::MIRROR_TURN}},
        {"leap resolve of two", classified(TURN_LEAP_RESOLVE), {60, 30}, {E::RHYTHM_RETROGRADE, E::PITCH_RETROGRADE}},
        {"leap resolve of three", classified(TURN_LEAP_RESOLVE), {60, 60, 60},
         {E::PITCH_RETROGRADE, E::SHUFFLE_DURATIONS, E::SHUFFLE_PITCHES, E::MIRROR_TURN}},
        {"escape of two", classified(TURN_ESCAPE), {60, 60}, {E::PITCH_RETROGRADE, E::MIRROR_TURN}},
        {"escape of three", classified(TURN_ESCAPE), {60, 60, 60},
         {E::PITCH_RETROGRADE, E::SHUFFLE_DURATIONS, E::SHUFFLE_PITCHES, E::MIRROR_TURN}},
        {"one note", classified(TURN_ONE_NOTE), {60}, {}},
        {"step into", classified(TURN_STEP_INTO), {60, 30}, {}},
    };
    for (const auto& c : cases) {
        std::vector<TNote> turn;
        int time = 0;
        for (short duration : c.durations) {
            // The pitches are all 20 on purpose: whether a chord interval can be reversed is
            // decided by its interval class, not by comparing the notes.
            turn.push_back(note(time, 20, duration));
            time += duration;
        }
        EXPECT_EQ(TEffect::offeredSteps(c.kind, turn), c.steps) << c.what;
    }
}

// Over the tonic, 20 22 24 are chord tones and 21 23 pass between them.
TEST(DevelopmentWays, VariationWritesTheVariedTurnBackInPlace)
{
    const std::vector<TChord> tonicOnly = {createTonicThreeChord()};
    const struct {
        const char* what;
        std::vector<int> pitches;
        // In the first case turn 1 is 22 23 24, and step 0 of a passing turn with equal durations
        // reverses the pitches to 24 23 22. For a chord interval of equal notes with a leap the
        // list is reverse, split, merge, so step 2 merges and step 1 splits. The draws after that
        // belong to the chosen step.
        std::vector<int> draws;  // passes, chord, turn, step, then the step's own
        std::vector<Shape> result;
    } cases[] = {
        {"second passing turn reversed", {20, 21, 22, 23, 24}, {0, 0, 1, 0},
         {{0, 20, 60}, {60, 21, 60}, {120, 24, 60}, {180, 23, 60}, {240, 22, 60}}},
        {"first passing turn reversed", {20, 21, 22, 23, 24}, {0, 0, 0, 0},
         {{0, 22, 60}, {60, 21, 60}, {120, 20, 60}, {180, 23, 60}, {240, 24, 60}}},
        {"second interval merged: one note fewer", {20, 22, 24}, {0, 0, 1, 2, 0},
         {{0, 20, 60}, {60, 22, 120}}},
        {"first interval split: one note more", {20, 22, 24}, {0, 0, 0, 1, 0, 0, 0, 0},
         {{0, 20, 30}, {30, 21, 30}, {60, 22, 60}, {120, 24, 60}}},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws(c.draws);
        // One measure of 300 holds all five notes, so no bar line separates the turns.
        TMotive motive(kCMajor, TMeasure(5, 60));
        int time = 0;
        for (int pitch : c.pitches) {
            motive.notes.push_back(note(time, pitch, 60));
            time += 60;
        }
        // The variation returns a new list and must leave its argument alone. The copy is taken
        // before the call so that a change to the motive itself shows up.
        const TMotive before = motive;
        EXPECT_EQ(shapeOf(variationWay(motive, tonicOnly)), c.result) << c.what;
        EXPECT_EQ(motive, before) << c.what;
    }
}

TEST(DevelopmentWays, VariationWithoutAFittingChordChangesNothing)
{
    const ScopedDraws draws({0, 1, 2});
    // Over the tonic 20 22 24 would offer turns, as in the test before, so an unchanged result
    // here comes from the chords and not from a melody with nothing to vary.
    const TMotive motive = motiveOf(TMeasure(2, 120), 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}});
    EXPECT_EQ(shapeOf(variationWay(motive, {})), shapeOf(motive.notes));
    // C and E lie off the dominant: the opening C neither steps into a chord tone
    // nor comes from one.
    EXPECT_EQ(shapeOf(variationWay(motive, {createDominantThreeChord()})), shapeOf(motive.notes));
}

// At least one note goes and at least one stays. With five notes a first draw of 2 removes three,
// and each index then counts in what is left: 4 takes 24, 0 takes 20, and 1 takes 22 out of 21 22
// 23. With two notes only one can go, so a count draw of 7 still removes one.
TEST(DevelopmentWays, PieceWayRemovesNotesByDrawnIndex)
{
    const struct {
        const char* what;
        std::vector<int> pitches;
        std::vector<int> draws;  // how many, then each index
        std::vector<int> kept;
    } cases[] = {
        {"three of five", {20, 21, 22, 23, 24}, {2, 4, 0, 1}, {21, 23}},
        {"one of two", {20, 21}, {7, 1}, {20}},
        {"one note stays", {20}, {0}, {20}},
        {"no notes", {}, {0}, {}},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws(c.draws);
        std::vector<TNote> made;
        for (int pitch : c.pitches)
            made.push_back(note(static_cast<int>(made.size()) * 60, pitch, 60));
        TNoteList notes(made.begin(), made.end());
        pieceWay(notes);
        EXPECT_EQ(pitchesOf(notes), c.kept) << c.what;
    }
}

// Only the rhythm moves; the pitches keep their order. In the anacrusis case measure 0 is walked
// from 180 as 30, rest 30, and the swap puts the note at 210. Measure 1 is 60, 60, rest 60 up to
// 420, and the rest moves to the front, giving 300 and 360.
TEST(DevelopmentWays, RhythmWayWritesEachMeasureFromItsWalkTime)
{
    const struct {
        const char* what;
        std::uint8_t mode;
        short zatakt;
        std::vector<Shape> source;
        std::vector<int> draws;
        std::vector<Shape> result;
    } cases[] = {
        {"shuffle", 0, 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}}, {0},
         {{0, 20, 120}, {120, 22, 60}, {180, 24, 60}}},
        {"shuffle moves the closing rest", 0, 0, {{0, 20, 60}, {60, 22, 60}}, {0}, {{120, 20, 60}, {180, 22, 60}}},
        {"re-division of the first and last value", 1, 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}},
         {0, 0, 1, 2}, {{0, 20, 90}, {90, 22, 60}, {150, 24, 90}}},
        {"anacrusis from the content start, last measure up to the content end", 0, 60,
         {{180, 20, 30}, {240, 22, 60}, {300, 24, 60}}, {0}, {{210, 20, 30}, {300, 22, 60}, {360, 24, 60}}},
        {"another mode writes the rhythm back unchanged", 2, 0, {{0, 20, 60}, {90, 22, 30}}, {0},
         {{0, 20, 60}, {90, 22, 30}}},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws(c.draws);
        TMotive motive = motiveOf(TMeasure(2, 120), c.zatakt, c.source);
        CountingListener listener;
        motive.listener = &listener;
        rhythmWay(c.mode, motive);
        EXPECT_EQ(shapeOf(motive.notes), c.result) << c.what;
        EXPECT_EQ(listener.changes, 1) << c.what;
    }
}

// Negative values are rests, and the two lengths are shared out anew without their signs. For -120
// and 60 the total is 180: the first gets 30 and stays negative, the second gets the remaining
// 150. Giving the second value the remainder also keeps 60 and 75 at a total of 135, as 30 and
// 105.
TEST(DevelopmentWays, RedivisionSkipsPairsTooShortToDivide)
{
    const struct {
        const char* what;
        TRhythmList rhythm;
        std::vector<int> draws;
        TRhythmList result;
    } cases[] = {
        {"a rest stays a rest", {-120, 60}, {0, 0, 0, 0}, {-30, 150}},
        {"the smallest pair has one division", {30, -30}, {4, 1, 0, 9}, {30, -30}},
        {"shorter than two sixteenths together: left alone", {20, 5}, {0, 0, 0, 0}, {20, 5}},
        {"an odd total is kept to the tick", {60, 75}, {0, 0, 0, 0}, {30, 105}},
        {"one value", {120}, {0}, {120}},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws(c.draws);
        TRhythmList rhythm = c.rhythm;
        redivideRhythm(rhythm);
        EXPECT_EQ(rhythm, c.result) << c.what;
    }
}

TEST(DevelopmentWays, InvertTurnDirectionsFlipsEveryFlagOnly)
{
    TTurnRoundWithDir passing(TURN_PASSING, false);
    TTurnRoundWithDir changing(TURN_CHANGING);
    // Mixed flags tell a flip apart from setting all of them to one value. The empty measure in
    // the scheme checks that it is passed over and kept.
    changing.secondUp = false;
    std::vector<TTurnWithDirVector> scheme = {{passing, changing}, {}, {classified(TURN_CHORD_INTERVAL, 2)}};
    invertTurnDirections(scheme);
    ASSERT_EQ(scheme.size(), 3u);
    ASSERT_EQ(scheme[0].size(), 2u);
    // The table holds references into the scheme, so it is built after the call and after the size
    // checks, and the scheme must not be resized while it is in use.
    const struct {
        const TTurnRoundWithDir& turn;
        TURN_ROUND kind;
        bool first, second, third;
        int intervalClass;
    } cases[] = {
        {scheme[0][0], TURN_PASSING, true, false, false, 0},
        {scheme[0][1], TURN_CHANGING, false, true, false, 1},
        {scheme[2][0], TURN_CHORD_INTERVAL, false, false, false, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.turn.kind, c.kind);
        EXPECT_EQ(c.turn.firstUp, c.first) << int(c.kind);
        EXPECT_EQ(c.turn.secondUp, c.second) << int(c.kind);
        EXPECT_EQ(c.turn.thirdUp, c.third) << int(c.kind);
        EXPECT_EQ(c.turn.intervalClass, c.intervalClass) << int(c.kind);
    }
    EXPECT_TRUE(scheme[1].empty());
}

// Random melodies include those with no note or a single one, which have to come back unchanged;
// the bounds of one to n - 1 remaining notes apply only from two notes on.
TEST(DevelopmentWaysOverManySeeds, PieceWayRemovesSomeNotesAndKeepsTheOthersTimes)
{
    std::mt19937 random(11);
    for (unsigned seed = 0; seed < 2000; ++seed) {
        const TMotive source = randomMotive(random);
        const ScopedSeed draws(seed);
        TNoteList notes = source.notes;
        pieceWay(notes);
        const std::size_t n = source.notes.size();
        if (n < 2) {
            EXPECT_EQ(shapeOf(notes), shapeOf(source.notes)) << seed;
            continue;
        }
        ASSERT_GE(notes.size(), 1u) << seed;
        ASSERT_LE(notes.size(), n - 1) << seed;
        // What is left is the source with gaps: each kept note unchanged, in order.
        auto kept = notes.begin();
        // One pass is enough to prove that the result is a subsequence: kept moves on only when
        // its note is met in the source. A changed or reordered note stops it short of the end.
        for (const TNote& original : source.notes) {
            if (kept != notes.end() && *kept == original)
                ++kept;
        }
        EXPECT_EQ(kept, notes.end()) << seed;
    }
}

TEST(DevelopmentWaysOverManySeeds, RedivisionKeepsCountSignsAndLength)
{
    std::mt19937 random(5);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (unsigned seed = 0; seed < 3000; ++seed) {
        // Lengths from 0 to 9 include the lists with no pair to divide. About a quarter of the
        // values are rests.
        TRhythmList rhythm(static_cast<std::size_t>(pick(0, 9)));
        for (short& value : rhythm)
            value = static_cast<short>(30 * pick(1, 16) * (pick(0, 3) == 0 ? -1 : 1));
        const TRhythmList before = rhythm;
        const ScopedSeed draws(seed);
        redivideRhythm(rhythm);
        ASSERT_EQ(rhythm.size(), before.size()) << seed;
        int total = 0;
        int totalBefore = 0;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            EXPECT_EQ(rhythm[i] < 0, before[i] < 0) << seed << " value " << i;
            EXPECT_NE(rhythm[i], 0) << seed << " value " << i;
            // The remainder of a negative multiple of 30 is 0 as well, so this one test serves
            // notes and rests alike.
            EXPECT_EQ(rhythm[i] % 30, 0) << seed << " value " << i;
            total += std::abs(rhythm[i]);
            totalBefore += std::abs(before[i]);
        }
        EXPECT_EQ(total, totalBefore) << seed;
    }
}

TEST(DevelopmentWaysOverManySeeds, EveryResultFitsItsMeterAndTheRange)
{
    const std::vector<TChord> standard = [] {
        std::vector<TChord> chords;
        for (const std::string& name : chordKindNames())
            chords.push_back(createChordOfKind(name));
        return chords;
    }();
    std::mt19937 random(3);
    int varied = 0;
    for (unsigned seed = 0; seed < 1500; ++seed) {
        const TMotive source = randomMotive(random);
        // The seed is set once per melody and the calls below go on drawing from it in turn.
        // Adding, removing or reordering a call changes the draws that the later ones get.
        const ScopedSeed draws(seed);
        const std::string at = "seed " + std::to_string(seed);

        const TNoteList variation = variationWay(source, standard);
        expectFitsMeter(source, variation, at + " variation");
        varied += shapeOf(variation) != shapeOf(source.notes) ? 1 : 0;

        TNoteList piece = source.notes;
        pieceWay(piece);
        expectFitsMeter(source, piece, at + " piece");

        for (std::uint8_t mode : {0, 1}) {
            // Each mode and type works on its own copy, so no result builds on the one before and
            // the source stays available for comparison.
            TMotive rhythm = source;
            rhythmWay(mode, rhythm);
            expectFitsMeter(source, rhythm.notes, at + " rhythm " + std::to_string(mode));
            EXPECT_EQ(pitchesOf(rhythm.notes), pitchesOf(source.notes)) << at << " rhythm " << int(mode);
        }
        for (std::uint8_t type = 0; type <= 5; ++type) {
            TMotive other = source;
            otherWay(type, other);
            expectFitsMeter(source, other.notes, at + " other " + std::to_string(type));
            // Both lists are divided by the bars of the source. A note that slipped across a bar
            // line would change the count of two measures even if the whole melody kept its size.
            const auto before = measuresOf(source, source.notes);
            const auto after = measuresOf(source, other.notes);
            for (std::size_t m = 0; m < 2; ++m) {
                // Per measure the notes stay; the pitches are only rearranged (the
                // inversion aside), and so are the durations of the rhythm types.
                EXPECT_EQ(after[m].size(), before[m].size()) << at << " type " << int(type);
                if (type != 0) {
                    EXPECT_EQ(sorted(pitchesOf(after[m])), sorted(pitchesOf(before[m]))) << at << " type " << int(type);
                }
                if (type == 1 || type == 3 || type == 5) {
                    EXPECT_EQ(sortedDurations(after[m]), sortedDurations(before[m])) << at << " type " << int(type);
                }
            }
        }
    }
    // The walk really varies: most random melodies fit some chord.
    EXPECT_GT(varied, 1000);
}

// A turn does not reach across the bar line. At seed 7 the notes are 20 and 22, a chord interval
// over the tonic if they shared a measure, but each is alone in its own and stays as it is.
TEST(DevelopmentWaysOverManySeeds, AOneNoteMeasureIsNeverVaried)
{
    const std::vector<TChord> chords = {createTonicThreeChord(), createDominantThreeChord(),
                                        createSubdominantThreeChord()};
    for (unsigned seed = 0; seed < 300; ++seed) {
        const ScopedSeed draws(seed);
        // The first pitch runs through the whole range from 13 to 34 as the seed grows. The two
        // notes fill the content from 240 to 600 without a rest.
        const TMotive motive =
            motiveOf(TMeasure(3, 120), 120, {{240, 13 + static_cast<int>(seed % 22), 120}, {360, 22, 240}});
        EXPECT_EQ(shapeOf(variationWay(motive, chords)), shapeOf(motive.notes)) << seed;
    }
}

}  // namespace
