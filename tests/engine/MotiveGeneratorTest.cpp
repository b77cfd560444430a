/*
 * Checks the melody generator from its smallest steps up to whole motives: laying out a rhythm as
 * empty notes, choosing a first pitch, writing one figure, walking a list of turns through a
 * measure, then generateMotive together with the analysis helpers and with random input. Most
 * tests are tables whose rows carry a label that is printed on failure. Expected pitches are
 * exact, so ScopedDraws replaces the random source where the number or effect of draws matters. A
 * generator is bound to a key and a meter, and tests build their own where the fixture's does not
 * fit.
 */
#include "engine/MotiveGenerator.h"

#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine_test::CountingListener;
using engine_test::kAMinor;
using engine_test::kCMajor;
using engine_test::note;
using engine_test::pitchesOf;
using engine_test::ScopedDraws;

using engine_test::turn;

// The chord comes in by value, so the fixture's tonic keeps its own time. The time is that of the
// bar line: the motive starting at 240 in the anacrusis row below has its first chord at 0.
TChord chordAt(TChord chord, int time)
{
    chord.time = time;
    return chord;
}

std::vector<bool> flagsOf(const std::vector<TNote>& notes)
{
    std::vector<bool> flags;
    for (const TNote& n : notes)
        flags.push_back(n.chording);
    return flags;
}

// The figure generator of each kind the generator builds.
TMGenerator::TGenerator figureOf(TURN_ROUND kind)
{
    // The caller uses the returned member pointer without a check, so a table row may only name a
    // kind that has a case here; calling through the nullptr of the default is undefined
    // behaviour.
    switch (kind) {
    case TURN_ONE_NOTE: return &TMGenerator::genRepeat;
    case TURN_CHORD_INTERVAL: return &TMGenerator::genChordInterval;
    case TURN_NEIGHBOUR: return &TMGenerator::genNeighbour;
    case TURN_PASSING: return &TMGenerator::genPassing;
    case TURN_CHANGING: return &TMGenerator::genChanging;
    case TURN_LEAP_RESOLVE: return &TMGenerator::genLeapResolve;
    case TURN_ESCAPE: return &TMGenerator::genEscape;
    case TURN_STEP_INTO: return &TMGenerator::genStepInto;
    default: return nullptr;
    }
}

class MotiveGenerator : public ::testing::Test {
protected:
    TMGenerator generator{kCMajor, TMeasure(2, 120)};
    TChord tonic = createTonicThreeChord();
};

TEST_F(MotiveGenerator, FillRhythmUsesTheRhythmCyclically)
{
    // A positive value is a note, a negative one a rest, and after the last value the list starts
    // again. {120, -60, 60} fits 240 exactly, so the cursor wraps to 0. A value cut at the end is
    // not used up: {90, 60} from cursor 1 up to 120 writes 60, then 60 of the 90, and the cursor
    // stays on 0, where the 90 stands.
    const struct {
        const char* what;
        TRhythmList rhythm;
        int to;
        std::size_t cursor;
        std::vector<std::pair<int, short>> notes;  // time, duration
        // Where the next segment goes on. A zero behind the last note is not skipped ahead of
        // time, so {0, 60, 0} ends on 2; a rhythm of zeros could never fill the segment and leaves
        // the cursor alone.
        std::size_t cursorAfter;
    } cases[] = {
        {"rest leaves a gap", {120, -60, 60}, 240, 0, {{0, 120}, {180, 60}}, 0},
        {"segment ends after the rest", {120, -60, 60}, 180, 0, {{0, 120}}, 2},
        {"last value cut at the end", {90}, 240, 0, {{0, 90}, {90, 90}, {180, 60}}, 0},
        {"starts at the cursor", {90, 60}, 120, 1, {{0, 60}, {60, 60}}, 0},
        {"zeros are passed over", {0, 60, 0}, 120, 0, {{0, 60}, {60, 60}}, 2},
        {"empty rhythm", {}, 240, 0, {}, 0},
        {"rhythm without length", {0, 0}, 240, 1, {}, 1},
        {"rests only", {-240}, 240, 0, {}, 0},
    };
    for (const auto& c : cases) {
        std::size_t cursor = c.cursor;
        TTurnVector notes;
        generator.fillRhythm(0, c.to, c.rhythm, cursor, notes);
        std::vector<std::pair<int, short>> made;
        for (const TNote& n : notes) {
            made.emplace_back(n.time, n.duration);
            EXPECT_EQ(n.pitch, 0) << c.what;
            EXPECT_TRUE(n.chording) << c.what;
        }
        EXPECT_EQ(made, c.notes) << c.what;
        EXPECT_EQ(cursor, c.cursorAfter) << c.what;
    }
}

TEST_F(MotiveGenerator, FirstPitchIsAChordToneNearTheAnchor)
{
    const TChord supertonic = createLowIntroThreeChord();  // D F A: 14 16 18 21 23 25 ...
    const struct {
        const char* what;
        // The last two rows bind a temporary here. Brace initialization of an aggregate extends
        // its life to that of the table; with a constructor in the struct the reference would
        // dangle.
        const TChord& chord;
        // The anchor need not be a chord tone: over D F A the 20 moves up to 21. When the chord
        // has no tones, the anchor is only brought into 13..34, so 40 gives 34 and 20 stays.
        int anchor;
        int pitch;
    } cases[] = {
        {"on a chord tone", tonic, 20, 20},
        {"the tone above", supertonic, 20, 21},
        {"above the range: the tone before", tonic, 35, 34},
        {"no tone above: the middle one", tonic, 50, 22},
        {"far above the range", tonic, 41, 34},
        {"below the range: the tone after", tonic, 12, 13},
        {"far below the range", tonic, 0, 13},
        {"no pitch", tonic, -1, 13},
        {"chord without tones", TChord(), 40, 34},
        {"chord without tones, in range", TChord(), 20, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generator.firstPitch(c.chord, c.anchor), c.pitch) << c.what;
}

TEST_F(MotiveGenerator, FiguresSetTheirNotes)
{
    // C major over the tonic triad; note 0 holds `from`, the figure starts at note 1.
    const struct {
        const char* what;
        // The interval class counts tones of the sort the leap lands on. From 20 the chord tones
        // upward are 22 and 24, so a chord interval of class 2 gives 24; the non-chord tones are
        // 21 and 23, so the leap to be resolved goes to 23 and then steps down to 22.
        TTurnRoundWithDir figure;
        // Step into is the one figure here that also changes note 0: it moves the 20 to 19, clears
        // that note's chord-tone flag and puts the 20 on note 1, yet reports one note set.
        int from;
        int count;
        // The figure's return value. It falls short when the notes run out, and is 0 when nothing
        // fits, as for a passing run up from 34; untouched notes keep pitch 0.
        int set;
        std::vector<int> pitches;
        std::vector<bool> flags;
        // Counted because an extra draw would shift the random choices after it. In these rows
        // only a leap that would leave the melody range draws.
        std::size_t draws;
    } cases[] = {
        {"one note repeats", turn(TURN_ONE_NOTE), 20, 2, 1, {20, 20}, {true, true}, 0},
        {"chord interval up", turn(TURN_CHORD_INTERVAL, true, true, true, 2), 20, 2, 1, {20, 24}, {true, true}, 0},
        {"chord interval down", turn(TURN_CHORD_INTERVAL, false, true, true, 1), 20, 2, 1, {20, 17}, {true, true}, 0},
        {"chord interval of class 0", turn(TURN_CHORD_INTERVAL, false), 20, 2, 1, {20, 20}, {true, true}, 0},
        {"neighbour above", turn(TURN_NEIGHBOUR, true), 20, 3, 2, {20, 21, 20}, {true, false, true}, 0},
        {"neighbour below", turn(TURN_NEIGHBOUR, false), 20, 3, 2, {20, 19, 20}, {true, false, true}, 0},
        {"neighbour cut by the bar", turn(TURN_NEIGHBOUR, true), 20, 2, 1, {20, 21}, {true, false}, 0},
        {"passing down", turn(TURN_PASSING, false), 20, 4, 3, {20, 19, 18, 17}, {true, false, false, true}, 0},
        {"passing up stops on the chord tone", turn(TURN_PASSING, true), 20, 5, 2, {20, 21, 22, 0, 0},
         {true, false, true, true, true}, 0},
        {"passing up from the top", turn(TURN_PASSING, true), 34, 3, 0, {34, 0, 0}, {true, true, true}, 0},
        {"changing", turn(TURN_CHANGING, true, false, true, 1), 20, 4, 3, {20, 21, 19, 20},
         {true, false, false, true}, 0},
        {"changing cut after two", turn(TURN_CHANGING, true, false, true, 1), 20, 3, 2, {20, 21, 19},
         {true, false, false}, 0},
        {"leap and resolve", turn(TURN_LEAP_RESOLVE, true, false, true, 2), 20, 3, 2, {20, 23, 22},
         {true, false, true}, 0},
        {"escape", turn(TURN_ESCAPE, true, false, true, 2), 20, 3, 2, {20, 21, 17}, {true, false, true}, 0},
        {"step into", turn(TURN_STEP_INTO, true), 20, 2, 1, {19, 20}, {false, true}, 0},
        // Fallbacks: no neighbour one position away, so the step becomes a leap of one.
        {"step from a non-chord tone", turn(TURN_NEIGHBOUR, true), 16, 2, 1, {16, 18}, {true, false}, 0},
        // Above A (25) the next chord tone is C (27), a third away: the resolution
        // steps down to G (24) instead.
        {"resolution turns round to a step", turn(TURN_LEAP_RESOLVE, true, true, true, 3), 20, 3, 2, {20, 25, 24},
         {true, false, true}, 0},
        // Leaps out of the range are shortened, then turned round; each draws once.
        {"leap shortened at the top", turn(TURN_CHORD_INTERVAL, true, true, true, 2), 31, 2, 1, {31, 34},
         {true, true}, 1},
        {"leap turned round at the top", turn(TURN_CHORD_INTERVAL, true, true, true, 1), 34, 2, 1, {34, 31},
         {true, true}, 1},
        {"leap shortened at the bottom", turn(TURN_LEAP_RESOLVE, false, true, true, 2), 15, 3, 2, {15, 14, 15},
         {true, false, true}, 1},
    };
    for (int draw : {0, 1}) {  // which way a leap is changed first never changes where it lands here
        for (const auto& c : cases) {
            const ScopedDraws draws({draw});
            TTurnVector notes(static_cast<std::size_t>(c.count), TNote(0, 0, 60));
            notes[0].pitch = c.from;
            EXPECT_EQ((generator.*figureOf(c.figure.kind))(notes, tonic, 1, c.figure), c.set) << c.what;
            EXPECT_EQ(pitchesOf(notes), c.pitches) << c.what;
            EXPECT_EQ(flagsOf(notes), c.flags) << c.what;
            EXPECT_EQ(draws.taken(), c.draws) << c.what;
        }
    }
}

TEST_F(MotiveGenerator, WalkMeasureRunsTheTurnsInOrder)
{
    const struct {
        const char* what;
        // Each turn starts from the last pitch written. From 20, neighbour up gives 21 20 and the
        // chord interval of class 1 gives 22; then the list begins again and the neighbour gives
        // 23 22.
        TTurnWithDirVector turns;
        int anchor;
        int count;
        std::vector<int> pitches;
        std::size_t draws;
    } cases[] = {
        {"class-0 intervals repeat the first pitch", {turn(TURN_CHORD_INTERVAL)}, 20, 4, {20, 20, 20, 20}, 0},
        {"passing off the top repeats", {turn(TURN_PASSING, true)}, 34, 3, {34, 34, 34}, 0},
        {"a kind without a figure repeats", {TTurnRoundWithDir(TURN_CHORD_SKIP_1)}, 20, 3, {20, 20, 20}, 0},
        {"an empty turn list repeats", {}, 20, 3, {20, 20, 20}, 0},
        {"the turn list wraps",
         {turn(TURN_NEIGHBOUR, true), turn(TURN_CHORD_INTERVAL, true, true, true, 1)}, 20, 6,
         {20, 21, 20, 22, 23, 22}, 0},
        // The escape's leap of 20 chord tones fails both ways: the step it took is
        // overwritten by a repetition, and the next escape only gets its step in.
        {"a failed figure is overwritten", {turn(TURN_ESCAPE, true, false, true, 20)}, 20, 3, {20, 20, 21}, 2},
        {"one note", {turn(TURN_PASSING)}, 22, 1, {22}, 0},
    };
    for (const auto& c : cases) {
        const ScopedDraws draws({0});
        TTurnVector notes(static_cast<std::size_t>(c.count), TNote(0, 0, 60));
        generator.walkMeasure(notes, c.anchor, tonic, c.turns);
        EXPECT_EQ(pitchesOf(notes), c.pitches) << c.what;
        EXPECT_EQ(draws.taken(), c.draws) << c.what;
    }
}

TEST_F(MotiveGenerator, WrongTurnListCountChangesNothing)
{
    // The motive fills one measure and needs exactly one turn list, so 0 are too few and 2 too
    // many. A refused call must not notify the listener either.
    for (std::size_t lists : {0u, 2u}) {
        TMotive motive(kCMajor, TMeasure(2, 120));
        motive.notes = {note(0, 24, 120), note(120, 22, 120)};
        motive.chords = {chordAt(tonic, 0)};
        const TMotive before = motive;
        CountingListener listener;
        motive.listener = &listener;
        generator.generateMotive({60}, std::vector<TTurnWithDirVector>(lists), {TLight(0, 20)}, motive);
        EXPECT_EQ(motive, before) << lists;
        EXPECT_EQ(listener.changes, 0) << lists;
    }
}

TEST_F(MotiveGenerator, GenerateMotiveWritesEachMeasure)
{
    // An interval of class 0 repeats the first pitch through the measure, so the expected pitches
    // show directly where each measure started.
    const TTurnWithDirVector repeat = {turn(TURN_CHORD_INTERVAL)};
    const struct {
        const char* what;
        // With 120 in a measure of 240 the motive runs from 120 to 360 and touches two measures,
        // 120..240 and 240..360; with 0 it is the single measure 0..240.
        short zatakt;
        std::vector<TChord> chords;
        // One cursor serves the whole motive. {90, 60} fills 120..240 with 90 and 30 of the 60;
        // the cut 60 is still due, so the next measure begins with it in full and then takes 60 of
        // the 90.
        TRhythmList rhythm;
        std::vector<TLight> anchors;
        std::vector<TNote> notes;
    } cases[] = {
        {"a measure without a chord keeps its notes and the rhythm's place", 120, {chordAt(tonic, 240)}, {90, 30},
         {TLight(0, 20), TLight(0, 20)},
         {note(120, 24, 60), note(180, 22, 60, false), note(240, 20, 90), note(330, 20, 30)}},
        {"the rhythm runs on across the bar line", 120, {chordAt(tonic, 0), chordAt(tonic, 240)}, {90, 60},
         {TLight(0, 24), TLight(0, 17)},
         {note(120, 24, 90), note(210, 24, 30), note(240, 17, 60), note(300, 17, 60)}},
        {"a missing anchor goes on from the pitch before", 120, {chordAt(tonic, 0), chordAt(tonic, 240)}, {120},
         {TLight(0, 29)}, {note(120, 29, 120), note(240, 29, 120)}},
        {"no anchor and no pitch before: 20", 0, {chordAt(tonic, 0)}, {120}, {},
         {note(0, 20, 120), note(120, 20, 120)}},
        {"an empty rhythm leaves the measures empty", 0, {chordAt(tonic, 0)}, {}, {TLight(0, 24)}, {}},
    };
    for (const auto& c : cases) {
        TMotive motive(kCMajor, TMeasure(2, 120), c.zatakt);
        // With a zatakt of 0 the third note begins at the motive's end, tick 240. The expected
        // lists of those rows show it gone, even where the empty rhythm writes nothing.
        motive.notes = {note(120, 24, 60), note(180, 22, 60, false), note(240, 29, 120)};
        motive.chords.assign(c.chords.begin(), c.chords.end());
        CountingListener listener;
        motive.listener = &listener;
        generator.generateMotive(c.rhythm, std::vector<TTurnWithDirVector>(motive.getMeasureCount(), repeat),
                                 c.anchors, motive);
        const std::vector<TNote> made(motive.notes.begin(), motive.notes.end());
        EXPECT_EQ(made, c.notes) << c.what;
        EXPECT_EQ(flagsOf(made), flagsOf(c.notes)) << c.what;
        EXPECT_EQ(listener.changes, 1) << c.what;
    }
}

TEST_F(MotiveGenerator, RegeneratingOverTheSameChordsKeepsTheMelody)
{
    const TChord dominantSeventh = createDominantFourChord();
    const struct {
        const char* what;
        int beats;
        short zatakt;
        // The step-into row begins on 18, which is no tone of the dominant seventh. It can come
        // back only because the figure starts from the chord tone 17 and moves note 0 one step
        // away.
        std::vector<TChord> chords;
        std::vector<TNote> notes;
    } cases[] = {
        {"chord interval and passing", 2, 0, {chordAt(tonic, 0)},
         {note(0, 20, 60), note(60, 22, 60), note(120, 21, 60), note(180, 20, 60)}},
        {"neighbour and leap", 2, 0, {chordAt(tonic, 0)},
         {note(0, 20, 60), note(60, 21, 60), note(120, 20, 60), note(180, 24, 60)}},
        {"leap and resolve", 2, 0, {chordAt(tonic, 0)},
         {note(0, 20, 60), note(60, 23, 60), note(120, 22, 60), note(180, 20, 60)}},
        {"step into", 2, 0, {chordAt(dominantSeventh, 0)},
         {note(0, 18, 60), note(60, 17, 60), note(120, 19, 120)}},
        {"anacrusis and a rest", 3, 120, {chordAt(tonic, 0), chordAt(tonic, 360)},
         {note(240, 17, 120), note(360, 20, 60), note(420, 21, 60), note(480, 22, 60)}},
    };
    for (const auto& c : cases) {
        TMotive motive(kCMajor, TMeasure(c.beats, 120), c.zatakt);
        motive.notes.assign(c.notes.begin(), c.notes.end());
        motive.chords.assign(c.chords.begin(), c.chords.end());
        // note() has flagged all of these as chord tones; this corrects them from the chords, such
        // as 21 over the tonic. It must come before the copy that the result is compared with.
        markChordTones(motive);
        const TNoteList original = motive.notes;

        TRhythmList rhythm;
        std::vector<TLight> anchors;
        rhythmOfMotive(motive, rhythm);
        const std::vector<TTurnWithDirVector> scheme = turnSchemeOfMotive(motive);
        motiveAnchors(motive, anchors);
        // Emptied after the three readings above have used the notes, and so that a call which
        // changed nothing would fail the comparison.
        motive.notes.clear();
        TMGenerator(motive.key, motive.measure).generateMotive(rhythm, scheme, anchors, motive);

        EXPECT_EQ(motive.notes, original) << c.what;
        std::vector<bool> flags;
        for (const TNote& n : original)
            flags.push_back(n.chording);
        EXPECT_EQ(flagsOf({motive.notes.begin(), motive.notes.end()}), flags) << c.what;
    }
}

TEST_F(MotiveGenerator, NewChordsKeepRhythmAndShape)
{
    // 20 22 21 20 over the tonic: a chord interval up, then passing down. Over the
    // dominant (G B D: 17 19 21 24 ...) the anchor 20 moves to 21, the interval
    // leads to 24 and the passing notes run down from there until the rhythm ends.
    TMotive motive(kCMajor, TMeasure(2, 120));
    motive.notes = {note(0, 20, 60), note(60, 22, 60), note(120, 21, 60, false), note(180, 20, 60)};
    motive.chords = {chordAt(tonic, 0)};
    TRhythmList rhythm;
    std::vector<TLight> anchors;
    rhythmOfMotive(motive, rhythm);
    const std::vector<TTurnWithDirVector> scheme = turnSchemeOfMotive(motive);
    motiveAnchors(motive, anchors);

    // Exchanged only after the analysis, so that the turns describe the melody over its own chord.
    // The old notes can stay, as generateMotive replaces those of a measure that has a chord.
    motive.chords = {chordAt(createDominantThreeChord(), 0)};
    generator.generateMotive(rhythm, scheme, anchors, motive);
    // The passing run would reach the chord tone 21 on a fifth note. There are only four, so 23
    // and 22 both stay non-chord tones.
    const std::vector<TNote> expected = {note(0, 21, 60), note(60, 24, 60), note(120, 23, 60, false),
                                         note(180, 22, 60, false)};
    const std::vector<TNote> made(motive.notes.begin(), motive.notes.end());
    EXPECT_EQ(made, expected);
    EXPECT_EQ(flagsOf(made), flagsOf(expected));
}

TEST_F(MotiveGenerator, RaisedSeventhOfMinorGetsTheSharp)
{
    // A minor over its dominant E G# B: from G# (24) up by chord steps to B, E and G#.
    TMotive motive(kAMinor, TMeasure(2, 120));
    motive.chords = {chordAt(createDominantThreeChord(), 0)};
    TMGenerator(kAMinor, TMeasure(2, 120))
        .generateMotive({60}, {{turn(TURN_CHORD_INTERVAL, true, true, true, 1)}}, {TLight(0, 24)}, motive);
    std::vector<int> signs;
    for (const TNote& n : motive.notes)
        signs.push_back(n.sign);
    EXPECT_EQ(pitchesOf(motive.notes), (std::vector<int>{24, 26, 29, 31}));
    // 24 and 31 are seven positions apart, the same degree an octave higher, so both carry the
    // sign, while B and E do not.
    EXPECT_EQ(signs, (std::vector<int>{1, 0, 0, 1}));
}

// Whatever a document and the analysis hand over, the result is a valid melody:
// ascending, not overlapping, inside the motive and the melody range.
TEST_F(MotiveGenerator, AnyInputGivesAValidMotive)
{
    std::mt19937 random(7);
    // The fixed seed makes a failing round repeatable with the same standard library. The standard
    // does not prescribe how uniform_int_distribution maps its input, so another library may
    // produce other rounds.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const TMeasure meters[] = {TMeasure(2, 120), TMeasure(3, 120), TMeasure(2, 60), TMeasure(3, 60)};
    const std::vector<std::string>& kinds = chordKindNames();
    const ScopedDraws draws({0, 1, 1, 0, 1});
    for (int round = 0; round < 3000; ++round) {
        const TMeasure meter = meters[pick(0, 3)];
        const int length = meter.getLength();
        const short zatakt = static_cast<short>(pick(0, 1) == 0 ? 0 : 30 * pick(1, length / 30 - 1));
        const TKey key(pick(-7, 7), pick(0, 1) == 1);
        TMotive motive(key, meter, zatakt);
        for (int m = 0; m < motive.getMeasureCount(); ++m) {
            if (pick(0, 4) != 0)
                motive.chords.push_back(chordAt(createChordOfKind(kinds[pick(0, 28)]), m * length));
        }
        // Notes of 30 ticks at distances of 30 to 120 cannot overlap, so the input is in order and
        // a violation found below comes from the generator.
        for (int time = motive.getStartTime(); time < motive.getEndTime(); time += 30 * pick(1, 4)) {
            if (pick(0, 2) != 0)
                motive.notes.push_back(note(time, pick(13, 34), 30));
        }
        TRhythmList rhythm(static_cast<std::size_t>(pick(0, 5)));
        for (short& value : rhythm)
            value = static_cast<short>(30 * pick(-4, 8));
        // Exactly one list for each measure: with another count generateMotive would change
        // nothing and the checks would merely read the input back.
        std::vector<TTurnWithDirVector> turnLists(static_cast<std::size_t>(motive.getMeasureCount()));
        for (TTurnWithDirVector& list : turnLists) {
            list.resize(static_cast<std::size_t>(pick(0, 4)));
            for (TTurnRoundWithDir& t : list) {
                // Classes reach below zero and, with 12, beyond the ten tones that the tonic triad
                // has in the melody range, so some leaps cannot be made as asked.
                t = turn(static_cast<TURN_ROUND>(pick(0, 13)), pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 1) == 1,
                         pick(-2, 12));
            }
        }
        std::vector<TLight> anchors;
        for (int m = pick(0, motive.getMeasureCount()); m > 0; --m)
            anchors.emplace_back(0, pick(-1, 41));

        TMGenerator(key, meter).generateMotive(rhythm, turnLists, anchors, motive);
        // Holds the end of the note before, at first the motive's start, so that one comparison
        // covers order, overlap and notes that begin too early.
        int end = motive.getStartTime();
        for (const TNote& n : motive.notes) {
            ASSERT_GE(n.time, end) << round;
            ASSERT_GT(n.duration, 0) << round;
            ASSERT_TRUE(inMelodyRange(n.pitch)) << round << " pitch " << n.pitch;
            ASSERT_EQ(n.sign, key.isRaisedSeventh(n.pitch) ? 1 : 0) << round;
            end = n.time + n.duration;
        }
        ASSERT_LE(end, motive.getEndTime()) << round;
    }
}

TEST(Random, DrawsAreReducedToTheClassicRange)
{
    // A draw is the source value modulo 32768: 32773 gives 5, and 0x7fffffff, whose low fifteen
    // bits are all set, gives 32767.
    const struct {
        int source;
        int draw;
    } cases[] = {{0, 0}, {1, 1}, {32767, 32767}, {32768, 0}, {32768 + 5, 5}, {0x7fffffff, 32767}};
    for (const auto& c : cases) {
        const ScopedDraws draws({c.source});
        EXPECT_EQ(drawRandom(), c.draw) << c.source;
    }
    // Without a source of its own the engine draws from std::rand, in range.
    for (int i = 0; i < 100; ++i) {
        // The last ScopedDraws ended with the loop above, and its destructor has put the former
        // source back.
        const int draw = drawRandom();
        EXPECT_GE(draw, 0);
        EXPECT_LE(draw, 32767);
    }
}

}  // namespace
