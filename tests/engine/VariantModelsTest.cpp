/*
 * Checks the models that carry edits into a motive: note models insert notes, chord models put
 * chords into measures, and some variants then mark chord tones, regenerate the melody or tell a
 * harmony listener. The Piece fixture holds three motives, a fake assistant that knows them as
 * cards, and canvases that write into the assistant's log. Tests shape the motives, set contexts
 * before cards, attach the canvases, and compare notes or chords as well as the exact order of
 * notices. Times are ticks: a 2/4 measure has 240, and after an anacrusis the downbeat is at 240.
 */
#include "engine/VariantModels.h"

#include "engine/MotiveGenerator.h"
#include "engine/TurnAnalysis.h"

#include "engine/EngineFixtures.h"
#include "support/FakeAsistent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using engine_test::namesOf;
using engine_test::kCMajor;
using engine_test::note;
using engine_test::pitchesOf;
using engine_test::ScopedDraws;

using Shape = std::tuple<int, int, int>;          // time, pitch, duration
using ChordAt = std::pair<std::string, int>;      // kind name, time
using testing_support::FakeAsistent;
using Log = testing_support::AssistantLog;

const TMeasure kTwoFour(2, 120);  // measure length 240

// Leaves out the chord-tone flag, so a comparison of shapes says nothing about the marks.
std::vector<Shape> shapeOf(const TNoteList& notes)
{
    std::vector<Shape> shape;
    for (const TNote& n : notes)
        shape.emplace_back(n.time, n.pitch, n.duration);
    return shape;
}

// Voices are left out, so two voicings of one chord look alike here. A test that depends on the
// voicing has to compare voices itself.
std::vector<ChordAt> chordsOf(const TChordList& chords)
{
    std::vector<ChordAt> out;
    for (const TChord& chord : chords)
        out.emplace_back(chord.name, chord.time);
    return out;
}

// A chord at a time with a voicing told apart by its soprano.
TChord chordAt(TChord chord, int time, int soprano = 22)
{
    // The parameter is a copy, so the chord passed in keeps its own time and voices.
    chord.time = time;
    // Only the top voice varies. A test builds a repeated voicing by passing the same soprano
    // twice, as the display test does with 19 for a continued dominant.
    const int voices[4] = {soprano, 17, 15, 6};
    chord.setVoices(voices);
    return chord;
}

// Writes what a motive tells its canvas into a log shared with the assistant, so
// that the order of the two is visible.
class RecordingCanvas : public TMotiveListener {
public:
    RecordingCanvas(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    void motiveChanged() override { m_log.push_back("changed " + m_name); }
    void positionChanged(int tick) override { m_log.push_back("position " + m_name + " " + std::to_string(tick)); }
    void beforeEdit() override { m_log.push_back("beforeEdit " + m_name); }

private:
    std::string m_name;
    // Kept by reference: the log has to outlive the canvas.
    Log& m_log;
};

// Two or three motives of a 2/4 piece in C major with their canvases and a log.
class Piece : public ::testing::Test {
protected:
    // Rebuilds motive `which` (0 A, 1 B, 2 C) with an anacrusis and notes.
    TMotive& shape(int which, short zatakt, const std::vector<Shape>& notes = {})
    {
        // Assigning into the array slot keeps the motive's address, so cards, contexts and the
        // references a and b still point at it. The canvas is lost with the old value, so listen()
        // has to follow before the next notice can be logged.
        TMotive& motive = motives[static_cast<std::size_t>(which)];
        motive = TMotive(kCMajor, kTwoFour, zatakt);
        for (const auto& [time, pitch, duration] : notes)
            motive.notes.push_back(note(time, pitch, static_cast<short>(duration)));
        return motive;
    }
    // The cards of the piece, in order, with the contexts set for them.
    void cards(std::initializer_list<int> which)
    {
        // Old cards go first, so a loop can call this once per case. The contexts are read here,
        // so a test fills contexts[] before it calls cards().
        assistant.clearCards();
        for (int w : which)
            assistant.addCard(&motives[static_cast<std::size_t>(w)], names[static_cast<std::size_t>(w)],
                              contexts[static_cast<std::size_t>(w)]);
    }

    // Declared before the assistant and the canvases, because they take a reference to it while
    // they are constructed.
    Log log;
    FakeAsistent assistant{log};
    TMotive motives[3] = {TMotive(kCMajor, kTwoFour), TMotive(kCMajor, kTwoFour), TMotive(kCMajor, kTwoFour)};
    const std::string names[3] = {"A", "B", "C"};
    TMotiveAndListenerPair contexts[3];
    RecordingCanvas canvases[3] = {{"A", log}, {"B", log}, {"C", log}};
    TMotive& a = motives[0];
    TMotive& b = motives[1];

    void SetUp() override { listen(); }
    // Reattaches the canvases after a motive was rebuilt.
    void listen()
    {
        for (int i = 0; i < 3; ++i)
            motives[i].listener = &canvases[i];
    }
};

TEST(MotiveContext, EmptyPairAndArgumentOrder)
{
    const TMotiveAndListenerPair empty;
    EXPECT_EQ(empty.chordSourceMotive, nullptr);
    EXPECT_EQ(empty.listener, nullptr);
    EXPECT_EQ(empty.previousMotive, nullptr);
    EXPECT_EQ(empty.contextKind, CONTEXT_NONE);

    // Source and previous motive have the same type, so swapped arguments would still compile. Two
    // distinct objects make a swap visible.
    TMotive source;
    TMotive previous;
    const TMotiveAndListenerPair pair(&source, nullptr, CONTEXT_NEW_SENTENCE, &previous);
    EXPECT_EQ(pair.chordSourceMotive, &source);
    EXPECT_EQ(pair.previousMotive, &previous);
    EXPECT_EQ(pair.contextKind, CONTEXT_NEW_SENTENCE);
}

// The new note wins over its whole span. Notes inside the span vanish, and a note that reaches
// past its end loses its front: 90 ticks at 60 end at 150, so the old note from 120 to 240 becomes
// 90 ticks from 150. A note that began earlier is cut where the new one starts.
TEST_F(Piece, EditModelInsertOverwritesWhatTheNewNoteCovers)
{
    const std::vector<Shape> three = {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}};
    const std::vector<Shape> gap = {{0, 20, 60}, {120, 24, 60}};
    const struct {
        const char* what;
        short zatakt;
        std::vector<Shape> notes;
        // Where the added note starts decides what is left behind it. At the old onset 120 with 60
        // ticks, the old pitch goes on from 180 for 60. Inside the old note, at 150 with 30 ticks,
        // the old note keeps 120 to 150 and nothing sounds from 180 on.
        Shape added;
        std::vector<Shape> result;  // empty optional: ignored without notice
        bool changed;
    } cases[] = {
        {"at an onset, as long: replaces", 0, three, {60, 21, 60}, {{0, 20, 60}, {60, 21, 60}, {120, 24, 120}}, true},
        {"at an onset, longer: trims the one it overlaps at its end", 0, three, {60, 21, 90},
         {{0, 20, 60}, {60, 21, 90}, {150, 24, 90}}, true},
        {"longer still: removes what it covers", 0, three, {0, 18, 180}, {{0, 18, 180}, {180, 24, 60}}, true},
        {"over everything", 0, three, {0, 18, 240}, {{0, 18, 240}}, true},
        {"at an onset, shorter: the rest of the old note follows it", 0, three, {120, 23, 60},
         {{0, 20, 60}, {60, 22, 60}, {120, 23, 60}, {180, 24, 60}}, true},
        {"inside a long note: shortens it, the remainder is gone", 0, three, {150, 25, 30},
         {{0, 20, 60}, {60, 22, 60}, {120, 24, 30}, {150, 25, 30}}, true},
        {"inside a note and over the next one's start", 0, three, {30, 19, 60},
         {{0, 20, 30}, {30, 19, 60}, {90, 22, 30}, {120, 24, 120}}, true},
        {"in a gap", 0, gap, {60, 22, 60}, {{0, 20, 60}, {60, 22, 60}, {120, 24, 60}}, true},
        {"in a gap and into the next note", 0, gap, {60, 22, 90}, {{0, 20, 60}, {60, 22, 90}, {150, 24, 30}}, true},
        {"after all notes: appended", 0, {{0, 20, 60}}, {120, 22, 60}, {{0, 20, 60}, {120, 22, 60}}, true},
        {"into an empty motive", 0, {}, {60, 22, 60}, {{60, 22, 60}}, true},
        {"after the anacrusis note", 60, {{180, 20, 60}}, {240, 22, 60}, {{180, 20, 60}, {240, 22, 60}}, true},
        {"before the motive start: ignored", 60, {{180, 20, 60}}, {60, 22, 60}, {{180, 20, 60}}, false},
        {"at the motive end: ignored", 0, three, {240, 22, 60}, three, false},
    };
    for (const auto& c : cases) {
        log.clear();
        TMotive& motive = shape(0, c.zatakt, c.notes);
        listen();
        // A zatakt of 60 makes the motive start at 180, so a note at 60 lies before it. The end is
        // exclusive: in a motive of 240 ticks a note at 240 is already refused.
        TEditMotiveVariantModel model(&assistant, &motive, nullptr, motive.getStartTime(), CONTEXT_NONE, nullptr);
        const auto& [time, pitch, duration] = c.added;
        model.addNote(note(time, pitch, static_cast<short>(duration)));
        EXPECT_EQ(shapeOf(motive.notes), c.result) << c.what;
        // An accepted note gives a single notice, however many old notes it cuts or removes.
        EXPECT_EQ(log, c.changed ? Log{"changed A"} : Log{}) << c.what;
    }
}

// Unlike the edit model, this one does not keep the rest of a note it replaces: 30 ticks put over
// the note at 0 leave 30 to 120 empty. An onset between two notes is put in order, so the list
// stays sorted by time.
TEST_F(Piece, PlainNoteEntryKeepsTimeOrder)
{
    const std::vector<Shape> two = {{0, 20, 60}, {120, 24, 60}};
    const std::vector<Shape> anacrusis = {{180, 20, 60}, {300, 24, 60}};
    const struct {
        const char* what;
        short zatakt;
        std::vector<Shape> notes;
        Shape added;
        std::vector<Shape> result;
        bool changed;
    } cases[] = {
        {"at the last note's onset: replaces it", 0, two, {120, 23, 120}, {{0, 20, 60}, {120, 23, 120}}, true},
        {"after the last note: appended", 0, two, {180, 23, 60}, {{0, 20, 60}, {120, 24, 60}, {180, 23, 60}}, true},
        {"before the last note: put in its place", 0, two, {60, 22, 60},
         {{0, 20, 60}, {60, 22, 60}, {120, 24, 60}}, true},
        {"at an earlier onset: replaces that note", 0, two, {0, 19, 30}, {{0, 19, 30}, {120, 24, 60}}, true},
        {"at the motive end: ignored", 0, two, {240, 23, 60}, two, false},
        {"before the motive start: ignored", 60, anacrusis, {60, 23, 60}, anacrusis, false},
    };
    for (const auto& c : cases) {
        log.clear();
        TMotive& motive = shape(0, c.zatakt, c.notes);
        listen();
        TMotiveVariantModel model(&assistant, &motive, nullptr, 0, CONTEXT_NONE, 0, 0);
        const auto& [time, pitch, duration] = c.added;
        model.addNote(note(time, pitch, static_cast<short>(duration)));
        EXPECT_EQ(shapeOf(motive.notes), c.result) << c.what;
        EXPECT_EQ(log, c.changed ? Log{"changed A"} : Log{}) << c.what;
    }
}

// The three flags are separate answers, not one choice: TMotiveVariantModel built with 1 as its
// last argument is a note model and a chord model at once.
TEST_F(Piece, ModelKindsAndFlags)
{
    const struct {
        const char* what;
        // Factories, because the constructors take different arguments; TForHarmEffectVariantModel
        // wants its listener first.
        std::function<std::unique_ptr<TVariantModel>(TMotive*)> make;
        bool noteModel, chordModel, contrast;
    } cases[] = {
        {"edit", [&](TMotive* m) { return std::make_unique<TEditMotiveVariantModel>(&assistant, m, nullptr, 0, 3,
                                                                                      nullptr); },
         true, false, true},
        {"note with chords, no contrast",
         [&](TMotive* m) { return std::make_unique<TMotiveVariantModel>(&assistant, m, nullptr, 0, 3, 0, 1); }, true,
         true, false},
        {"raw", [&](TMotive* m) { return std::make_unique<TRawVariantModel>(&assistant, m, nullptr, 0, 3); }, false,
         true, false},
        {"raw for effect",
         [&](TMotive* m) { return std::make_unique<TRawVariantModelForEffect>(&assistant, m, nullptr, 0, 3); },
         false, true, false},
        {"with transparent",
         [&](TMotive* m) { return std::make_unique<TWithTransparentVariantModel>(&assistant, m, nullptr, 0, 3); },
         false, true, false},
        {"for harmony effect",
         [&](TMotive* m) {
             return std::make_unique<TForHarmEffectVariantModel>(nullptr, &assistant, m, nullptr, 0, 3);
         },
         false, true, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<TVariantModel> model = c.make(&a);
        EXPECT_EQ(model->isNoteModel(), c.noteModel) << c.what;
        EXPECT_EQ(model->isChordModel(), c.chordModel) << c.what;
        EXPECT_EQ(model->showsContrastMotive(), c.contrast) << c.what;
        EXPECT_EQ(model->getMotive(), &a) << c.what;
        EXPECT_EQ(model->getCurrentMotive(), &a) << c.what;
        // Compares addresses: the model hands out the motive's own list, not a copy, so what is
        // changed in the motive shows up here.
        EXPECT_EQ(&model->getNotes(), &a.notes) << c.what;
        EXPECT_EQ(model->getPrecedingNote().pitch, NO_PITCH) << c.what;
    }
    // Construction tells nobody anything.
    EXPECT_TRUE(log.empty());
}

// For a note model the end is the start plus one measure, 180 + 240 = 420 with a zatakt of 60. A
// chord model reaches a measure further when another card follows, 420 + 240 = 660, since a chord
// can also be placed on the next motive's downbeat.
TEST_F(Piece, EndPositionOfNoteAndChordModels)
{
    const struct {
        const char* what;
        bool noteModel;
        short zatakt;
        bool nextMotive;
        int end;
    } cases[] = {
        {"note model, one measure", true, 0, true, 240},
        {"note model, anacrusis", true, 60, true, 420},
        {"chord model, last motive", false, 0, false, 240},
        {"chord model before another motive", false, 0, true, 480},
        {"chord model, anacrusis, before another motive", false, 60, true, 660},
    };
    for (const auto& c : cases) {
        // A new assistant for each case, as the cards decide where a chord model ends and those of
        // the last case would count too.
        FakeAsistent piece(log);
        TMotive motive(kCMajor, kTwoFour, c.zatakt);
        TMotive next(kCMajor, kTwoFour);
        piece.addCard(&motive, "A");
        if (c.nextMotive)
            piece.addCard(&next, "B");
        std::unique_ptr<TVariantModel> model;
        if (c.noteModel)
            model = std::make_unique<TEditMotiveVariantModel>(&piece, &motive, nullptr, 0, 3, nullptr);
        else
            model = std::make_unique<TRawVariantModel>(&piece, &motive, nullptr, 0, 3);
        EXPECT_EQ(model->getEndPosition(), c.end) << c.what;
        EXPECT_EQ(model->getStartPosition(), motive.getStartTime()) << c.what;
    }
}

// Notes at 0, 60 and 120 in a one-measure 2/4 motive.
TEST_F(Piece, NoteNavigationMovesBetweenOnsetsAndReports)
{
    enum Move { NEXT, PREVIOUS };
    // Next goes to the nearest onset after the position and previous to the nearest one before it,
    // both strictly. So 30 moves on to 60, 90 falls back to 60, and 120, an onset itself, also
    // goes back to 60.
    const struct {
        const char* what;
        Move move;
        int from;
        bool moved;
        int to;
    } cases[] = {
        {"next from an onset", NEXT, 0, true, 60},
        {"next from inside a note", NEXT, 30, true, 60},
        {"next from the last note", NEXT, 120, false, 120},
        {"next after the last note", NEXT, 200, false, 200},
        {"previous from an onset", PREVIOUS, 120, true, 60},
        {"previous from inside a note", PREVIOUS, 90, true, 60},
        {"previous from the first note", PREVIOUS, 0, false, 0},
        {"previous after the last note", PREVIOUS, 200, true, 120},
    };
    cards({0});
    for (const auto& c : cases) {
        log.clear();
        TMotive& motive = shape(0, 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}});
        listen();
        TEditMotiveVariantModel model(&assistant, &motive, nullptr, c.from, CONTEXT_NONE, nullptr);
        const bool moved = c.move == NEXT ? model.toNextNote() : model.toPreviousNote();
        EXPECT_EQ(moved, c.moved) << c.what;
        EXPECT_EQ(model.getPosition(), c.to) << c.what;
        // The numbers are the new position and the motive start, 0 here. A move that finds no
        // onset leaves both the position and the log as they were.
        const Log report = {"contrast A", "rhythm A " + std::to_string(c.to) + " 0", "changed A"};
        EXPECT_EQ(log, c.moved ? report : Log{}) << c.what;
    }
    TMotive& empty = shape(0, 0);
    TEditMotiveVariantModel model(&assistant, &empty, nullptr, 0, CONTEXT_NONE, nullptr);
    EXPECT_FALSE(model.toNextNote());
    EXPECT_FALSE(model.toPreviousNote());
}

// A position on a bar line counts as the end of the measure before it: 300 goes back to 240, but
// 240 goes back to 180. It stops at 180 and not at 0, because the motive begins there with a
// zatakt of 60.
TEST_F(Piece, MeasureAndMotiveStartOfTheNoteModel)
{
    const struct {
        const char* what;
        short zatakt;
        int from;
        int measureStart;
        int motiveStart;
    } cases[] = {
        {"one measure", 0, 150, 0, 0},
        {"second measure", 60, 300, 240, 180},
        {"at the bar line: back to the anacrusis", 60, 240, 180, 180},
        {"in the anacrusis", 60, 200, 180, 180},
    };
    cards({0});
    for (const auto& c : cases) {
        TMotive& motive = shape(0, c.zatakt);
        listen();
        TEditMotiveVariantModel model(&assistant, &motive, nullptr, c.from, CONTEXT_NONE, nullptr);
        // Cleared after the construction, so that the log holds the notices of the move alone.
        log.clear();
        model.toMeasureStart();
        EXPECT_EQ(model.getPosition(), c.measureStart) << c.what;
        const std::string start = std::to_string(motive.getStartTime());
        EXPECT_EQ(log, (Log{"contrast A", "rhythm A " + std::to_string(c.measureStart) + " " + start, "changed A"}))
            << c.what;
        // The first move has left the position at the measure start, so it is put back to let the
        // second one begin from the same place.
        model.setPosition(c.from);
        model.toMotiveStart();
        EXPECT_EQ(model.getPosition(), c.motiveStart) << c.what;
    }
}

// A switch takes the motive, chord source, previous motive and context kind from the new card and
// puts the position at that motive's start, 240 - 60 = 180. The log shows position and scroll
// notices but no beforeEdit or changed, as no note is touched.
TEST_F(Piece, NoteModelSwitchesMotivesWithoutAnyEditNotice)
{
    shape(0, 0, {{0, 20, 240}});
    shape(1, 60, {{180, 22, 60}});
    // A serves B in two roles, as chord source and as previous motive. The second one is what
    // getPrecedingNote looks at.
    contexts[1] = TMotiveAndListenerPair(&a, nullptr, CONTEXT_SAME_SENTENCE, &a);
    cards({0, 1});
    listen();
    TEditMotiveVariantModel model(&assistant, &a, nullptr, 120, CONTEXT_FIRST_ONE_MEASURE, nullptr);

    EXPECT_FALSE(model.toPreviousMotive());
    EXPECT_TRUE(log.empty());

    ASSERT_TRUE(model.toNextMotive());
    EXPECT_EQ(model.getMotive(), &b);
    EXPECT_EQ(model.getChordSourceMotive(), &a);
    EXPECT_EQ(model.getPreviousMotive(), &a);
    EXPECT_EQ(model.getContextKind(), CONTEXT_SAME_SENTENCE);
    EXPECT_EQ(model.getPosition(), 180);
    EXPECT_EQ(log, (Log{"contrast B", "position B 180", "rhythm B 180 180", "scroll B beside A", "cursor B"}));
    // The first motive's whole note sounds into this one.
    EXPECT_EQ(model.getPrecedingNote(), note(0, 20, 240));

    log.clear();
    EXPECT_FALSE(model.toNextMotive());
    EXPECT_TRUE(log.empty());

    ASSERT_TRUE(model.toPreviousMotive());
    EXPECT_EQ(model.getMotive(), &a);
    // The way back reads A's card, whose context is the empty pair. The kind therefore becomes
    // CONTEXT_NONE and not the CONTEXT_FIRST_ONE_MEASURE that the constructor was given.
    EXPECT_EQ(model.getPreviousMotive(), nullptr);
    EXPECT_EQ(model.getContextKind(), CONTEXT_NONE);
}

// The last note counts when its time plus its duration reaches the motive end: 120 + 120 = 240
// does, 120 + 60 = 180 leaves a rest. The other cases give a note with NO_PITCH, so a caller has
// to test the pitch before using it.
TEST_F(Piece, PrecedingNoteIsTheLastNoteOfThePreviousMotiveWhenItReachesTheEnd)
{
    const struct {
        const char* what;
        bool previous;
        std::vector<Shape> previousNotes;
        int pitch;
    } cases[] = {
        {"no previous motive", false, {}, NO_PITCH},
        {"previous motive without notes", true, {}, NO_PITCH},
        {"last note reaches the end", true, {{0, 20, 120}, {120, 24, 120}}, 24},
        {"last note ends early", true, {{0, 20, 120}, {120, 24, 60}}, NO_PITCH},
    };
    for (const auto& c : cases) {
        TMotive& previous = shape(0, 0, c.previousNotes);
        TMotive& motive = shape(1, 0);
        TEditMotiveVariantModel model(&assistant, &motive, nullptr, 0, CONTEXT_NONE, c.previous ? &previous : nullptr);
        EXPECT_EQ(model.getPrecedingNote().pitch, c.pitch) << c.what;
    }
}

// The source's chords are moved back so that they end where the motive begins: chords at 0 and 240
// appear at -480 and -240. If the motive's anacrusis continues the source's last chord, the two
// share a measure. The shift is then only 240, and the shared chord appears once, at 0.
TEST_F(Piece, DisplayChordsPutTheSourceBeforeTheMotive)
{
    const TChord I = createTonicThreeChord();
    const TChord IV = createSubdominantThreeChord();
    const TChord V = createDominantThreeChord();
    const struct {
        const char* what;
        short sourceZatakt;
        std::vector<TChord> source;
        short zatakt;
        std::vector<TChord> own;
        std::vector<ChordAt> shown;
    } cases[] = {
        {"one chord before", 0, {chordAt(I, 0)}, 0, {chordAt(V, 0, 19)},
         {{I.name, -240}, {V.name, 0}}},
        {"two chords before", 60, {chordAt(IV, 0), chordAt(V, 240, 19)}, 0, {chordAt(I, 0)},
         {{IV.name, -480}, {V.name, -240}, {I.name, 0}}},
        {"the continued chord is shown once, as the motive's", 60, {chordAt(I, 0), chordAt(V, 240, 19)}, 60,
         {chordAt(V, 0, 19), chordAt(I, 240)}, {{I.name, -240}, {V.name, 0}, {I.name, 240}}},
        {"a motive without chords", 0, {chordAt(IV, 0)}, 0, {}, {{IV.name, -240}}},
        {"without an anacrusis a repeated voicing is a measure of its own", 60, {chordAt(IV, 0), chordAt(I, 240)}, 0,
         {chordAt(I, 0)}, {{IV.name, -480}, {I.name, -240}, {I.name, 0}}},
    };
    for (const auto& c : cases) {
        TMotive& source = shape(0, c.sourceZatakt);
        source.chords.assign(c.source.begin(), c.source.end());
        TMotive& motive = shape(1, c.zatakt);
        motive.chords.assign(c.own.begin(), c.own.end());
        TRawVariantModel model(&assistant, &motive, &source, 0, CONTEXT_SAME_SENTENCE);
        EXPECT_EQ(chordsOf(model.getDisplayChords()), c.shown) << c.what;
        // The shifted times belong to the displayed list; the source keeps its own.
        EXPECT_EQ(chordsOf(source.chords), chordsOf(TChordList(c.source.begin(), c.source.end()))) << c.what;
    }
    // Without a source, or one without chords, the motive's own list is shown.
    TMotive& motive = shape(1, 0);
    motive.chords.push_back(chordAt(I, 0));
    TRawVariantModel alone(&assistant, &motive, nullptr, 0, CONTEXT_NONE);
    // The same address, not just equal chords: with nothing to put in front, the model returns the
    // motive's list itself.
    EXPECT_EQ(&alone.getDisplayChords(), &motive.chords);
    // Rebuilding motive 0 also drops the chords that the last case left in it.
    TMotive& empty = shape(0, 0);
    TRawVariantModel emptySource(&assistant, &motive, &empty, 0, CONTEXT_NONE);
    EXPECT_EQ(&emptySource.getDisplayChords(), &motive.chords);
}

// A chord picked at the motive's end makes addChord switch the model to the next motive first and
// then store the chord there. Its time is rewritten to the new downbeat: 240 or 480 becomes 0, or
// 240 if the next motive has an anacrusis.
TEST_F(Piece, ChordAtTheMotiveEndGoesToTheNextMotivesDownbeat)
{
    const TChord I = createTonicThreeChord();
    const TChord V = createDominantThreeChord();
    const struct {
        const char* what;
        short zatakt;
        std::optional<short> nextZatakt;  // none: the motive is the last
        int time;
        std::vector<ChordAt> first;
        std::vector<ChordAt> second;
        // addChord takes the chord by reference and leaves the new time in it, so the caller can
        // see where it went. A dropped chord keeps its old time.
        int chordTime;
        const TMotive* motiveAfter;
        Log log;
    } cases[] = {
        {"inside the motive", 0, 0, 0, {{V.name, 0}}, {}, 0, &a, {"changed A"}},
        {"at the end of a one-measure motive", 0, 0, 240, {{I.name, 0}}, {{V.name, 0}}, 0, &b,
         {"position B 0", "beforeEdit B", "scroll B beside A", "changed B"}},
        {"at the end of an anacrusis motive, onto a one-measure one", 60, 0, 480, {{I.name, 0}, {I.name, 240}},
         {{V.name, 0}}, 0, &b, {"position B 0", "beforeEdit B", "scroll B beside A", "changed B"}},
        // The next motive takes its anacrusis chord from this one first.
        {"onto an anacrusis motive", 0, 60, 240, {{I.name, 0}}, {{I.name, 0}, {V.name, 240}}, 240, &b,
         {"position B 180", "beforeEdit B", "position B 240", "changed B", "scroll B beside A", "changed B"}},
        {"at the end of the last motive: dropped", 0, std::nullopt, 240, {{I.name, 0}}, {}, 240, &a, {}},
    };
    for (const auto& c : cases) {
        TMotive& first = shape(0, c.zatakt);
        first.chords.push_back(chordAt(I, 0));
        if (c.zatakt != 0)
            first.chords.push_back(chordAt(I, 240));
        // With the old chord gone, the first case shows a plain insertion into an empty list.
        if (c.time == 0)
            first.chords.clear();
        // Rebuilt even when it gets no card, since b.chords is compared in each case and must not
        // hold chords from the last one.
        shape(1, c.nextZatakt.value_or(0));
        contexts[1] = TMotiveAndListenerPair(&a, nullptr, CONTEXT_SAME_SENTENCE, &a);
        if (c.nextZatakt)
            cards({0, 1});
        else
            cards({0});
        listen();
        log.clear();
        // The model starts at the chord's time, so in the later cases it already stands at the end
        // of its motive.
        TChordMotiveVariantModel model(&assistant, &first, nullptr, c.time, CONTEXT_FIRST_ONE_MEASURE);
        TChord picked = chordAt(V, c.time);
        model.addChord(picked);
        EXPECT_EQ(chordsOf(a.chords), c.first) << c.what;
        EXPECT_EQ(chordsOf(b.chords), c.second) << c.what;
        EXPECT_EQ(picked.time, c.chordTime) << c.what;
        EXPECT_EQ(model.getMotive(), c.motiveAfter) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
    }
}

// The position decides whose kind is returned. Both motives end at 240, and from there on the
// following card's context counts instead of the model's own; without a following card the answer
// is CONTEXT_NONE.
TEST_F(Piece, ContextKindAtTheMotiveEndIsTheNextMotives)
{
    contexts[1] = TMotiveAndListenerPair(&a, nullptr, CONTEXT_SAME_SENTENCE, &a);
    cards({0, 1});
    TRawVariantModel first(&assistant, &a, nullptr, 0, CONTEXT_FIRST_ONE_MEASURE);
    TRawVariantModel last(&assistant, &b, &a, 0, CONTEXT_SAME_SENTENCE);
    const struct {
        const char* what;
        TVariantModel& model;
        int position;
        int kind;
    } cases[] = {
        {"inside: the model's own kind", first, 0, CONTEXT_FIRST_ONE_MEASURE},
        {"at the end: the next motive's kind", first, 240, CONTEXT_SAME_SENTENCE},
        {"inside the last motive", last, 120, CONTEXT_SAME_SENTENCE},
        {"at the end of the last motive: no context", last, 240, CONTEXT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.model.getContextKindAt(c.position), c.kind) << c.what;
}

// prepareChords puts the source's last chord at time 0 of the motive and moves the position on to
// the downbeat at 240, as the first measure now has its harmony. It needs an anacrusis, a source
// and a chord in that source. If one of them is missing it returns false and leaves chords,
// position and log alone.
TEST_F(Piece, AnacrusisChordContinuesTheSourcesLastHarmony)
{
    const TChord IV = createSubdominantThreeChord();
    const TChord V = createDominantThreeChord();
    enum Source { NONE, WITHOUT_CHORDS, WITH_CHORDS };
    const struct {
        const char* what;
        short zatakt;
        Source source;
        bool prepared;
        std::vector<ChordAt> chords;
        int position;
        Log log;
    } cases[] = {
        {"anacrusis after a complete motive", 60, WITH_CHORDS, true, {{V.name, 0}}, 240,
         {"position B 240", "changed B"}},
        {"no anacrusis", 0, WITH_CHORDS, false, {}, 0, {}},
        {"no chord source", 60, NONE, false, {}, 180, {}},
        {"a source without chords", 60, WITHOUT_CHORDS, false, {}, 180, {}},
    };
    for (const auto& c : cases) {
        TMotive& source = shape(0, 60);
        // Two different chords, so that taking the first instead of the last would show. The last
        // one is at 240 in the source and has to arrive at 0.
        if (c.source == WITH_CHORDS)
            source.chords = {chordAt(IV, 0, 23), chordAt(V, 240, 19)};
        TMotive& motive = shape(1, c.zatakt);
        listen();
        log.clear();
        TChordMotiveVariantModel model(&assistant, &motive, c.source == NONE ? nullptr : &source,
                                       motive.getStartTime(), CONTEXT_NEW_SENTENCE);
        EXPECT_EQ(model.prepareChords(), c.prepared) << c.what;
        EXPECT_EQ(chordsOf(motive.chords), c.chords) << c.what;
        EXPECT_EQ(model.getPosition(), c.position) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
        // Name and time would not reveal a chord built anew with another voicing, so the voices
        // are compared as well.
        if (c.prepared) {
            EXPECT_EQ(motive.chords.front().voices, source.chords.back().voices) << c.what;
        }
    }
}

// A source moves the start of an anacrusis motive from 180 to the downbeat at 240. Its presence is
// enough: the source here has no chords and prepareChords is not called.
TEST_F(Piece, ChordModelMotiveStart)
{
    const struct {
        const char* what;
        short zatakt;
        bool source;
        int start;
    } cases[] = {
        {"one measure with a source", 0, true, 0},
        {"anacrusis with a source: its chord is given, start at the downbeat", 60, true, 240},
        {"anacrusis without a source", 60, false, 180},
    };
    for (const auto& c : cases) {
        TMotive& source = shape(0, 0);
        TMotive& motive = shape(1, c.zatakt);
        listen();
        log.clear();
        // The model begins at 300, which is none of the expected starts, so a call that did
        // nothing would fail.
        TChordMotiveVariantModel model(&assistant, &motive, c.source ? &source : nullptr, 300, CONTEXT_NONE);
        model.toMotiveStart();
        EXPECT_EQ(model.getPosition(), c.start) << c.what;
        EXPECT_EQ(log, Log{"changed B"}) << c.what;
        // The chord menu offers no note moves.
        model.toMeasureStart();
        EXPECT_FALSE(model.toNextNote());
        EXPECT_FALSE(model.toPreviousNote());
        // toMeasureStart was called above as well, and the position is still the one toMotiveStart
        // set.
        EXPECT_EQ(model.getPosition(), c.start) << c.what;
    }
}

// Writes into the shared log, so that chordsChanged can be placed in order among the notices of
// the canvases and the assistant.
class HarmonyListener : public TForHarmEffectVariantModelListener {
public:
    explicit HarmonyListener(Log& log) : m_log(log) {}
    void chordsChanged() override { m_log.push_back("chordsChanged"); }

private:
    Log& m_log;
};

// From a finished motive A to B with an anacrusis, which continues A's harmony.
TEST_F(Piece, ChordModelsSwitchMotivesEachWithItsOwnNotices)
{
    HarmonyListener harmony(log);
    const struct {
        const char* what;
        // The four classes are handled through their common base, so the same toNextMotive call
        // runs for each and the differences come from the classes themselves.
        std::function<std::unique_ptr<TChordMotiveVariantModel>()> make;
        // Common to the cases are the position at B's start 180, the chord taken from A, the
        // position at 240 and the scroll at the end. In between they differ in three points:
        // beforeEdit as an undo snapshot before the first change, a second changed for the
        // chord-tone marks, and chordsChanged for the harmony listener.
        Log log;
    } cases[] = {
        {"plain", [&] { return std::make_unique<TChordMotiveVariantModel>(&assistant, &a, nullptr, 0, 1); },
         {"position B 180", "beforeEdit B", "position B 240", "changed B", "scroll B beside A"}},
        {"raw: chord-tone marks after the anacrusis chord",
         [&] { return std::make_unique<TRawVariantModel>(&assistant, &a, nullptr, 0, 1); },
         {"position B 180", "beforeEdit B", "position B 240", "changed B", "changed B", "scroll B beside A"}},
        {"raw for effect: no undo snapshot",
         [&] { return std::make_unique<TRawVariantModelForEffect>(&assistant, &a, nullptr, 0, 1); },
         {"position B 180", "position B 240", "changed B", "changed B", "scroll B beside A"}},
        {"for harmony effect: no snapshot, the listener is told",
         [&] { return std::make_unique<TForHarmEffectVariantModel>(&harmony, &assistant, &a, nullptr, 0, 1); },
         {"position B 180", "position B 240", "changed B", "chordsChanged", "scroll B beside A"}},
    };
    for (const auto& c : cases) {
        // Both motives are rebuilt for each case, because the last model has put a chord into B.
        shape(0, 0, {{0, 20, 240}}).chords = {chordAt(createDominantThreeChord(), 0, 19)};
        shape(1, 60, {{180, 19, 60}, {240, 20, 240}});
        contexts[1] = TMotiveAndListenerPair(&a, nullptr, CONTEXT_SAME_SENTENCE, &a);
        cards({0, 1});
        listen();
        const auto model = c.make();
        // Setting up the piece is not part of the test, so the log starts empty just before the
        // switch.
        log.clear();
        ASSERT_TRUE(model->toNextMotive()) << c.what;
        EXPECT_EQ(model->getMotive(), &b) << c.what;
        EXPECT_EQ(model->getChordSourceMotive(), &a) << c.what;
        EXPECT_EQ(model->getContextKind(), CONTEXT_SAME_SENTENCE) << c.what;
        EXPECT_EQ(chordsOf(b.chords), (std::vector<ChordAt>{{DOMINANT_THREE_CHORD, 0}})) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
        log.clear();
        // B is the last card. A refused switch must not log anything, so beforeEdit may not be
        // sent before the next card is known to exist.
        EXPECT_FALSE(model->toNextMotive()) << c.what;
        EXPECT_TRUE(log.empty()) << c.what;
    }
}

// C E G fits only the tonic of these three, G B D only the dominant.
TEST_F(Piece, RawModelOffersOnlyChordsTheMeasureFits)
{
    // In C E G over F A C, the E is reached and left by thirds. Over G B D the opening C leaves by
    // a third. Neither has the step to a chord tone that a non-chord tone needs, so the tonic
    // alone remains.
    const std::vector<TChord> candidates = {createTonicThreeChord(), createSubdominantThreeChord(),
                                            createDominantThreeChord()};
    const std::vector<std::string> all = namesOf(candidates);
    const struct {
        const char* what;
        short zatakt;
        std::vector<Shape> notes;
        std::vector<Shape> nextNotes;
        bool nextMotive;
        // Picks the measure whose notes are tested. At 240 in the anacrusis case these are 20 22
        // 24; the 21 at 180 belongs to the first measure and does not count.
        int position;
        std::vector<std::string> kept;
    } cases[] = {
        {"C E G", 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}}, {}, false, 0, {TONIC_THREE_CHORD}},
        {"G B D", 0, {{0, 17, 60}, {60, 19, 60}, {120, 21, 120}}, {}, false, 0, {DOMINANT_THREE_CHORD}},
        {"a measure without notes keeps every candidate", 60, {{240, 20, 240}}, {}, false, 0, all},
        {"the second measure of an anacrusis motive", 60,
         {{180, 21, 60}, {240, 20, 60}, {300, 22, 60}, {360, 24, 60}}, {}, false, 240, {TONIC_THREE_CHORD}},
        // C alone would fit all three.
        {"at the end: the next motive's first measure", 0, {{0, 20, 240}},
         {{0, 17, 60}, {60, 19, 60}, {120, 21, 120}}, true, 240, {DOMINANT_THREE_CHORD}},
        {"at the end of the last motive: unchanged", 0, {{0, 20, 240}}, {}, false, 240, all},
    };
    for (const auto& c : cases) {
        TMotive& motive = shape(0, c.zatakt, c.notes);
        shape(1, 0, c.nextNotes);
        if (c.nextMotive)
            cards({0, 1});
        else
            cards({0});
        TRawVariantModel model(&assistant, &motive, nullptr, c.position, CONTEXT_NONE);
        // filterChordVariants removes chords from the list it is given, so each case needs a fresh
        // copy of the candidates.
        std::vector<TChord> offered = candidates;
        model.filterChordVariants(offered, c.position);
        EXPECT_EQ(namesOf(offered), c.kept) << c.what;
    }
}

// The marks are worked out anew for each chord. The second case goes on with the same motive, so
// 20 and 22 must lose the marks the tonic gave them, while 24, the G that both chords contain,
// keeps its mark.
TEST_F(Piece, RawModelMarksChordTonesAfterEachChord)
{
    TMotive& motive = shape(0, 0, {{0, 20, 60}, {60, 22, 60}, {120, 24, 120}});
    // Starts without marks, so that the first chord has to set them.
    for (TNote& n : motive.notes)
        n.chording = false;
    listen();
    TRawVariantModel model(&assistant, &motive, nullptr, 0, CONTEXT_NONE);
    const struct {
        TChord chord;
        std::vector<bool> marks;
    } cases[] = {
        {chordAt(createTonicThreeChord(), 0), {true, true, true}},
        {chordAt(createDominantThreeChord(), 0), {false, false, true}},
    };
    for (const auto& c : cases) {
        log.clear();
        TChord picked = c.chord;
        model.addChord(picked);
        std::vector<bool> marks;
        for (const TNote& n : motive.notes)
            marks.push_back(n.chording);
        EXPECT_EQ(marks, c.marks) << c.chord.name;
        // The first notice is for the chord and the second for the marks, so a canvas is told
        // twice for a single chord.
        EXPECT_EQ(log, (Log{"changed A", "changed A"})) << c.chord.name;
    }
}

// The melody the generator makes from `before`'s relations over `chords`.
TNoteList regenerated(const TMotive& before, const TChordList& chords)
{
    // Repeats by hand what the transparent model is expected to do: analyse the motive as it was
    // and generate on the new chords. Rhythm, anchors and turns are read from before, while the
    // new chords go into this copy, so the analysis cannot mix old notes with new chords.
    TMotive expected = before;
    TRhythmList rhythm;
    std::vector<TLight> anchors;
    rhythmOfMotive(before, rhythm);
    motiveAnchors(before, anchors);
    const std::vector<TTurnWithDirVector> turns = turnSchemeOfMotive(before);
    expected.chords = chords;
    // The tests put the same ScopedDraws({3, 1}) around the model call. The two melodies can be
    // compared only if both runs get equal draws.
    const ScopedDraws draws({3, 1});
    TMGenerator(before.key, before.measure).generateMotive(rhythm, turns, anchors, expected);
    return expected.notes;
}

// The result is checked in two ways: against regenerated(), and against rules that hold without
// that helper, namely an unchanged rhythm and an opening on a tone of the new chord.
TEST_F(Piece, TransparentModelCarriesTheMelodyOntoEachNewChord)
{
    TMotive& motive = shape(0, 0, {{0, 20, 60}, {60, 21, 60}, {120, 22, 60}, {180, 24, 60}});
    motive.chords = {chordAt(createTonicThreeChord(), 0)};
    // The turn analysis and the anchors read the stored flags, so these have to agree with the
    // tonic before the first snapshot is taken.
    markChordTones(motive);
    listen();
    TWithTransparentVariantModel model(&assistant, &motive, nullptr, 0, CONTEXT_NONE);
    for (const TChord& chord : {createSubdominantThreeChord(), createDominantThreeChord()}) {
        // Taken in each round, as the second chord starts from the melody the first one made. It
        // also has to come before addChord, which overwrites the notes in motive.
        const TMotive before = motive;
        const TNoteList expected = regenerated(before, {chordAt(chord, 0)});
        log.clear();
        TChord picked = chordAt(chord, 0);
        {
            // The inner block limits the draws to this one call.
            const ScopedDraws draws({3, 1});
            model.addChord(picked);
        }
        EXPECT_EQ(chordsOf(motive.chords), (std::vector<ChordAt>{{chord.name, 0}}));
        EXPECT_EQ(shapeOf(motive.notes), shapeOf(expected)) << chord.name;
        // The comparison above would also hold if both runs left the notes alone; this line shows
        // that the melody did move.
        EXPECT_NE(pitchesOf(motive.notes), pitchesOf(before.notes)) << chord.name;
        // The rhythm stays; the measure opens on a tone of the new chord.
        ASSERT_EQ(motive.notes.size(), before.notes.size());
        // Walks both lists in step, which relies on the equal sizes asserted just before.
        auto o = before.notes.begin();
        for (auto n = motive.notes.begin(); n != motive.notes.end(); ++n, ++o) {
            EXPECT_EQ(n->time, o->time) << chord.name;
            EXPECT_EQ(n->duration, o->duration) << chord.name;
        }
        EXPECT_TRUE(chord.isChordTone(motive.notes.front().pitch, kCMajor)) << chord.name;
        EXPECT_EQ(log, (Log{"changed A", "changed A"})) << chord.name;
    }
}

// prepareChords puts the source's dominant in front of the motive's tonic and regenerates the
// melody after that. The order matters, as the generator then finds a chord for each of the two
// measures.
TEST_F(Piece, TransparentModelRegeneratesAfterTheAnacrusisChordAndDropsAChordPastTheLastMotive)
{
    TMotive& source = shape(0, 0, {{0, 20, 240}});
    source.chords = {chordAt(createDominantThreeChord(), 0, 19)};
    TMotive& motive = shape(1, 60, {{180, 20, 60}, {240, 22, 120}, {360, 24, 60}});
    // Only the second measure has a chord so far; the first one is left for prepareChords to fill.
    motive.chords.push_back(chordAt(createTonicThreeChord(), 240));
    markChordTones(motive);
    const TMotive before = motive;
    TChordList withAnacrusis = {chordAt(createDominantThreeChord(), 0, 19), chordAt(createTonicThreeChord(), 240)};
    const TNoteList expected = regenerated(before, withAnacrusis);
    // B is the only card. The source reaches the model through the constructor, so it needs no
    // card, and nothing follows B when a chord is put at 480.
    cards({1});
    listen();
    TWithTransparentVariantModel model(&assistant, &motive, &source, motive.getStartTime(), CONTEXT_NEW_SENTENCE);
    {
        const ScopedDraws draws({3, 1});
        EXPECT_TRUE(model.prepareChords());
    }
    EXPECT_EQ(chordsOf(motive.chords), chordsOf(withAnacrusis));
    EXPECT_EQ(shapeOf(motive.notes), shapeOf(expected));
    EXPECT_EQ(model.getPosition(), 240);

    // No motive follows: the chord at the end has nowhere to go.
    const TMotive prepared = motive;
    log.clear();
    TChord picked = chordAt(createSubdominantThreeChord(), 480);
    model.addChord(picked);
    // Compares the whole motive with the snapshot: a dropped chord must not regenerate the melody
    // either.
    EXPECT_EQ(motive, prepared);
    EXPECT_TRUE(log.empty());
}

// The listener is told after the chord is in the motive, so one that reads the chords in
// chordsChanged finds the new one there. A dropped chord changes nothing and is not reported.
TEST_F(Piece, HarmonyModelTellsItsListenerOfEveryChordPutIn)
{
    HarmonyListener harmony(log);
    cards({0});
    TMotive& motive = shape(0, 0);
    listen();
    TForHarmEffectVariantModel model(&harmony, &assistant, &motive, nullptr, 0, CONTEXT_FIRST_ONE_MEASURE);
    const struct {
        const char* what;
        int time;
        Log log;
    } cases[] = {
        {"a chord", 0, {"changed A", "chordsChanged"}},
        {"past the last motive: dropped, nobody told", 240, {}},
    };
    for (const auto& c : cases) {
        log.clear();
        TChord picked = chordAt(createTonicThreeChord(), c.time);
        model.addChord(picked);
        EXPECT_EQ(log, c.log) << c.what;
    }
    log.clear();
    // There is no source, so nothing is continued and the result is false, yet the listener is
    // told all the same. So chordsChanged after prepareChords does not prove that a chord was
    // added.
    EXPECT_FALSE(model.prepareChords());
    EXPECT_EQ(log, Log{"chordsChanged"});
    // Without a listener nothing is told and nothing breaks.
    TForHarmEffectVariantModel silent(nullptr, &assistant, &motive, nullptr, 0, CONTEXT_FIRST_ONE_MEASURE);
    log.clear();
    TChord picked = chordAt(createDominantThreeChord(), 0);
    silent.addChord(picked);
    // The canvas notice does not depend on the harmony listener, so it still arrives when that one
    // is null.
    EXPECT_EQ(log, Log{"changed A"});
}

}  // namespace
