// The simple way panels' own part: which have "more", what each keeps, the steps and
// types their computations get, the guards, and "more" (snapshot, compute, play).

#include "editor/ways/WayPanelRig.h"

#include "editor/ways/WayPanels.h"
#include "engine/EngineFixtures.h"
#include "model/Chords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace {

using namespace way_rig;

// What a way's computation was asked: result index and its parameter (the step, the
// other-way type, or 0). The result is the source's notes, the first pitch moved by
// the parameter plus the index so that the three differ.
struct Call {
    int index;
    int parameter;
    // Taken from the source the way passes to the computation, which is not the dropped motive
    // itself. It shows whether the way cleared the chords of its copy first.
    bool sourceHadChords;
    // Memberwise equality lets a whole list of calls be compared with the expected one in a single
    // check.
    bool operator==(const Call&) const = default;
};

// Kept outside the template so that a test can reach the calls from a plain TEffectMotivePanel,
// whichever way it was built from.
struct CallLog {
    virtual ~CallLog() = default;
    std::vector<Call> calls;
};

// A real way panel with only its computation replaced. What the way keeps, its guards, its
// clearing and its "more" still run as they are, and they decide when computeResult is called and
// with which source.
template <typename Way>
class Recording : public Way, public CallLog {
public:
    Recording(QWidget* owner, TBaseService* service) : Way(owner, service->getScheme(), service) {}

    // Logs the call before looking at the notes, so a computation over an empty source is counted
    // too. Only the notes of the result are written. Chords found in a result therefore come from
    // the panel and not from here.
    void computeResult(int resultIndex, const TMotive& source, TMotive& result) override
    {
        const int parameter = this->parameterOf(resultIndex);
        calls.push_back({resultIndex, parameter, !source.chords.empty()});
        result.notes = source.notes;
        // A way may compute over a source without notes, and front() on an empty list is
        // undefined.
        if (!result.notes.empty())
            result.notes.front().pitch += parameter + resultIndex + 1;
    }
    // Asks the way itself for its step or type, so the log shows the panel's own parameters and
    // not a second copy of the table.
    int parameterOf(int resultIndex) const
    {
        // The branches not taken are not instantiated for a given way, so a way without getStep
        // still compiles. The "this->" delays the lookup of getStep until the base class is known.
        if constexpr (std::is_base_of_v<TBaseRepeatMotivePanel, Way>)
            return this->getStep(resultIndex);
        else if constexpr (std::is_base_of_v<TOtherEffectsPanel, Way>)
            return TOtherEffectsPanel::getOtherType(resultIndex);
        else
            return 0;
    }

};

// Casts sideways from the panel to the other base of Recording. A panel that is not a Recording
// makes the reference cast throw std::bad_cast. The list is returned as a copy, so later calls do
// not change it.
std::vector<Call> callsOf(TEffectMotivePanel& panel)
{
    return dynamic_cast<CallLog&>(panel).calls;
}

class WayPanelsTest : public WayPanelTest {
protected:
    // The source with a chord added, for checking whether the chord reaches a computation or a
    // result.
    TMotive chordedSource()
    {
        TMotive source = sourceMotive();
        source.chords = {createTonicThreeChord()};
        return source;
    }
};

// Drops one source with a chord on each way, then checks from both sides: the results show what
// was computed, the log shows what was asked for.
TEST_F(WayPanelsTest, EachWayComputesItsThreeResultsWithItsParameters)
{
    struct Row {
        std::string way;
        std::function<std::unique_ptr<TEffectMotivePanel>()> make;
        bool withMore;
        std::vector<int> parameters;  // of results 0, 1, 2
        // Whether the dropped notes can be read back from getSourceMotive afterwards. In the rows
        // below this holds for just the ways that have "more", which need a source to draw from
        // again.
        bool keepsSource;
        bool computesWithChords;  // the shifts leave the copy's chords; their results have none
    };
    // No argument lets the way be deduced, so the rows have to name it through operator(). The
    // result is a factory and not a panel, so each row builds its own panel when its turn comes.
    auto make = [&]<typename Way>() {
        return [&]() -> std::unique_ptr<TEffectMotivePanel> { return std::make_unique<Recording<Way>>(&host, &service); };
    };
    // The steps count up from 1 or down from -1, while repeat uses 0, -7 and 7. The "other" way is
    // the mixed case: it keeps no source, yet it computes without the chords.
    const Row rows[] = {
        {"sequence up", make.operator()<TSequenceUpMotivePanel>(), false, {1, 2, 3}, false, true},
        {"sequence down", make.operator()<TSequenceDownMotivePanel>(), false, {-1, -2, -3}, false, true},
        {"repeat", make.operator()<TRepeatMotivePanel>(), false, {0, -7, 7}, false, true},
        {"variation", make.operator()<TVariationMotivePanel>(), true, {0, 0, 0}, true, false},
        {"piece", make.operator()<TPieceMotivePanel>(), true, {0, 0, 0}, true, false},
        {"rhythm", make.operator()<TNewRythmMotivePanel>(), true, {0, 0, 0}, true, false},
        {"other", make.operator()<TOtherEffectsPanel>(), false, {0, 3, 5}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        std::unique_ptr<TEffectMotivePanel> panel = row.make();
        EXPECT_EQ(panel->hasMore(), row.withMore);
        // An old result with a history, which the new source replaces.
        panel->getResult(1)->setMotive(sourceMotive());
        // Gives result 1 a history, so that the size of 0 expected below proves a clearing and not
        // just an unused canvas.
        panel->getResult(1)->getCanvas()->takeSnapshot();

        TMotive source = chordedSource();
        panel->acceptMotive(source);
        for (int i = 0; i < 3; ++i) {
            const int parameter = row.parameters[static_cast<std::size_t>(i)];
            // Only the first pitch moves. Result 1 of repeat has step -7, which gives 20 - 7 + 1 +
            // 1 = 15, and result 2 of sequence up has step 3, which gives 20 + 3 + 2 + 1 = 26.
            EXPECT_EQ(pitchesOf(panel->getResult(i)->getMotive()), (std::vector<int>{20 + parameter + i + 1, 22, 33}))
                << i;
            EXPECT_TRUE(panel->getResult(i)->getMotive().chords.empty()) << i;
            EXPECT_EQ(panel->getResult(i)->getCanvas()->getHistorySize(), 0) << i;
        }
        // Compares notes only, because the ways that keep the source drop its chords. For the
        // other ways the kept notes must differ from the dropped ones.
        EXPECT_EQ(panel->getSourceMotive().notes == source.notes, row.keepsSource);
        if (row.keepsSource) {
            EXPECT_TRUE(panel->getSourceMotive().chords.empty()) << "kept without its chords";
        }
        // Comparing the whole list also fixes the number and order of the calls: one for each
        // result, from 0 to 2.
        std::vector<Call> expected;
        for (int i = 0; i < 3; ++i)
            expected.push_back({i, row.parameters[static_cast<std::size_t>(i)], row.computesWithChords});
        EXPECT_EQ(callsOf(*panel), expected);
        EXPECT_EQ(source.chords.size(), 1u) << "the dropped motive itself is untouched";
    }
}

// Each row goes through two steps, a dropped source and then a press on "more". The guard of the
// variation stops an empty source, that of the piece a source of one note, and a stopped way must
// also leave the results alone on "more".
TEST_F(WayPanelsTest, GuardedWaysLeaveTheResultsEmptyAndMoreSnapshotsComputesAndPlays)
{
    struct Row {
        std::string way;
        std::function<std::unique_ptr<TEffectMotivePanel>()> make;
        TNoteList notes;
        bool computes;
    };
    auto make = [&]<typename Way>() {
        return [&]() -> std::unique_ptr<TEffectMotivePanel> { return std::make_unique<Recording<Way>>(&host, &service); };
    };
    const TNoteList three = sourceMotive().notes;
    const Row rows[] = {
        {"variation, no notes", make.operator()<TVariationMotivePanel>(), {}, false},
        {"variation, one note", make.operator()<TVariationMotivePanel>(), {TNote(0, 20, 60)}, true},
        {"piece, one note", make.operator()<TPieceMotivePanel>(), {TNote(0, 20, 60)}, false},
        {"piece, no notes", make.operator()<TPieceMotivePanel>(), {}, true},
        {"rhythm, no notes", make.operator()<TNewRythmMotivePanel>(), {}, true},
        {"rhythm, three notes", make.operator()<TNewRythmMotivePanel>(), three, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        std::unique_ptr<TEffectMotivePanel> panel = row.make();
        TMotive source(TKey(0, false), TMeasure(2, 120), 0);
        source.notes = row.notes;
        panel->acceptMotive(source);
        // A stopped computation leaves 0 notes. One that runs gives as many as the source has,
        // since Recording copies them.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panel->getResult(i)->getMotive().notes.size(), row.computes ? row.notes.size() : 0u) << i;

        panel->getResult(0)->getMotive().notes = {TNote(0, 30, 60)};  // an edit, which "more" keeps in the history
        // Playing shows as units added to the player, so the count is taken just before the press.
        const std::size_t before = service.motivePlayer.getAllUnits().size();
        panel->getMoreButton()->buttonDown();
        // Dropping the source left the histories empty, so exactly one snapshot comes from the
        // press. It is expected in guarded rows too: the snapshot does not depend on whether
        // anything is computed.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panel->getResult(i)->getCanvas()->getHistorySize(), 1) << i;
        ASSERT_NE(panel->getResult(0)->getCanvas()->snapshotAt(0), nullptr);
        // Pitch 30 is the edit made above. For the variation with one note the new result 0 would
        // be 20 + 0 + 0 + 1 = 21, so a snapshot taken too late would show 21 here.
        EXPECT_EQ(pitchesOf(*panel->getResult(0)->getCanvas()->snapshotAt(0)), std::vector<int>{30})
            << "the snapshot is taken before the new results";
        if (row.computes && !row.notes.empty()) {
            EXPECT_GT(service.motivePlayer.getAllUnits().size(), before) << "the new results are played";
        } else if (!row.computes) {
            // With the guard closed, "more" must not empty the results, so the edited note is
            // still there.
            EXPECT_EQ(pitchesOf(panel->getResult(0)->getMotive()), std::vector<int>{30}) << "left as it was";
        }
        // The player belongs to the fixture and outlives the panel of this row, so playing is
        // ended before the panel is destroyed.
        service.motivePlayer.detachListenersAndStop();
    }
}

// ---- the real computations, through the panels

template <typename Way>
std::unique_ptr<TEffectMotivePanel> makeWay(QWidget* host, TBaseService* service)
{
    // Builds the way itself and not a Recording, so its own computeResult runs.
    return std::make_unique<Way>(host, service->getScheme(), service);
}

// Every note a chord tone, no chords, the source's key and meter.
void expectPlainResult(const TMotive& result, const TMotive& source)
{
    EXPECT_TRUE(result.chords.empty());
    // This also holds for a result without notes, so the callers check the notes themselves.
    EXPECT_TRUE(std::all_of(result.notes.begin(), result.notes.end(), [](const TNote& n) { return n.chording; }));
    EXPECT_EQ(result.key, source.key);
    // Compares the length of the bar, here 2 beats of 120 or 240, and not the beats one by one.
    EXPECT_EQ(result.measure.getLength(), source.measure.getLength());
}

TEST_F(WayPanelsTest, ShiftWaysGiveTheSourceShiftedWithFoldBackAtTheRange)
{
    struct Row {
        std::string way;
        std::function<std::unique_ptr<TEffectMotivePanel>()> make;
        std::vector<std::vector<int>> pitches;  // of results 0, 1, 2
    };
    // A note that the step would carry out of the range takes the same step the other way. Pitch
    // 33 goes up to 34 with step 1, but with step 2 it becomes 33 - 2 = 31 instead of 35, and with
    // step 7 it becomes 26 instead of 40. The other notes of the motive keep their direction.
    const Row rows[] = {
        {"sequence up", [&] { return makeWay<TSequenceUpMotivePanel>(&host, &service); },
         {{21, 23, 34}, {22, 24, 31}, {23, 25, 30}}},
        {"sequence down", [&] { return makeWay<TSequenceDownMotivePanel>(&host, &service); },
         {{19, 21, 32}, {18, 20, 31}, {17, 19, 30}}},
        {"repeat", [&] { return makeWay<TRepeatMotivePanel>(&host, &service); },
         {{20, 22, 33}, {13, 15, 26}, {27, 29, 26}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        std::unique_ptr<TEffectMotivePanel> panel = row.make();
        TMotive source = chordedSource();
        // Cleared first, so that the chord tone marks expected in the results must be set by the
        // way and cannot be copied from the source.
        for (TNote& note : source.notes)
            note.chording = false;
        panel->acceptMotive(source);
        for (int i = 0; i < 3; ++i) {
            const TMotive& result = panel->getResult(i)->getMotive();
            const std::vector<int>& pitches = row.pitches[static_cast<std::size_t>(i)];
            EXPECT_EQ(shapeOf(result), (std::vector<Shape>{{0, 60, pitches[0]}, {60, 60, pitches[1]},
                                                           {120, 120, pitches[2]}}))
                << i;
            expectPlainResult(result, source);
        }
    }
}

TEST_F(WayPanelsTest, OtherWayInvertsReversesAndShufflesPerResult)
{
    auto panel = makeWay<TOtherEffectsPanel>(&host, &service);
    TMotive source(TKey(0, false), TMeasure(2, 120), 0);
    source.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 24, 120)};
    source.chords = {createTonicThreeChord()};
    panel->acceptMotive(source);
    // The inversion mirrors the pitches around the first note: 22 lies 2 above 20 and becomes 18,
    // 24 lies 4 above and becomes 16. The rhythm stays.
    EXPECT_EQ(shapeOf(panel->getResult(0)->getMotive()),
              (std::vector<Shape>{{0, 60, 20}, {60, 60, 18}, {120, 120, 16}}));
    // In the reversal each note takes its duration along, so the times are new: the long note now
    // fills 0 to 120, and the two short ones start at 120 and 180.
    EXPECT_EQ(shapeOf(panel->getResult(1)->getMotive()),
              (std::vector<Shape>{{0, 120, 24}, {120, 60, 22}, {180, 60, 20}}));
    // The order of the shuffle is random, so only the set of pitches is compared, after sorting.
    std::vector<int> shuffled = pitchesOf(panel->getResult(2)->getMotive());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{20, 22, 24}));
    for (int i = 0; i < 3; ++i)
        expectPlainResult(panel->getResult(i)->getMotive(), source);
}

TEST_F(WayPanelsTest, RandomWaysDrawThreeDistinctResultsOfTheirKindAndMoreDrawsAgain)
{
    struct Row {
        std::string way;
        std::function<std::unique_ptr<TEffectMotivePanel>()> make;
        // What must hold for each draw of this way, whatever the random numbers are. It is checked
        // on the first results and again after "more".
        std::function<void(const TMotive& result, const TMotive& source)> kind;
    };
    const Row rows[] = {
        {"variation", [&] { return makeWay<TVariationMotivePanel>(&host, &service); },
         [](const TMotive& result, const TMotive&) {
             for (const TNote& note : result.notes)
                 EXPECT_TRUE(inMelodyRange(note.pitch));
         }},
        {"piece", [&] { return makeWay<TPieceMotivePanel>(&host, &service); },
         [](const TMotive& result, const TMotive& source) {
             EXPECT_GE(result.notes.size(), 1u);
             // A piece is a true part of the source, so of three notes it has one or two.
             EXPECT_LT(result.notes.size(), source.notes.size());
             for (const TNote& note : result.notes)
                 EXPECT_TRUE(std::any_of(source.notes.begin(), source.notes.end(), [&](const TNote& s) {
                     // The time is compared as well: a note of a piece stays where it was in the
                     // source and is not moved to the start. The chord tone mark is left out,
                     // because the results set it and this source has it cleared.
                     return s.time == note.time && s.pitch == note.pitch && s.duration == note.duration;
                 }));
         }},
        {"rhythm", [&] { return makeWay<TNewRythmMotivePanel>(&host, &service); },
         [](const TMotive& result, const TMotive& source) {
             EXPECT_EQ(pitchesOf(result), pitchesOf(source)) << "pitches kept, in order";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        // Fixes the draws, so the check for changed results below comes out the same on each run.
        engine_test::ScopedSeed seed(11);
        std::unique_ptr<TEffectMotivePanel> panel = row.make();
        TMotive source = chordedSource();
        for (TNote& note : source.notes)
            note.chording = false;
        panel->acceptMotive(source);
        // These ways draw from a source kept without chords, so the duplicate check gets a copy
        // without them as well.
        TMotive plainSource(source);
        plainSource.chords.clear();
        std::vector<TMotive> firsts;
        for (int i = 0; i < 3; ++i) {
            const TMotive& result = panel->getResult(i)->getMotive();
            expectPlainResult(result, source);
            row.kind(result, source);
            // The list grows with the loop, so each result is compared with the source and with
            // the results before it. Together this makes the three distinct.
            EXPECT_FALSE(isDuplicateResult(result, plainSource, firsts)) << i;
            firsts.push_back(result);
        }
        panel->getMoreButton()->buttonDown();
        // One changed result is enough. A source of three notes has few pieces, so a new draw may
        // well repeat the old one at some index.
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            const TMotive& result = panel->getResult(i)->getMotive();
            row.kind(result, source);
            // The dropped source emptied the history, so snapshot 0 is the first draw, saved by
            // the press on "more".
            const TMotive* before = panel->getResult(i)->getCanvas()->snapshotAt(0);
            ASSERT_NE(before, nullptr) << i;
            changed = changed || result.notes != before->notes;
        }
        EXPECT_TRUE(changed) << "more draws new results from the kept source";
        service.motivePlayer.detachListenersAndStop();
    }
}

// A new piece in another key, meter and anacrusis: the source kept from the old
// piece is forgotten, so "more" draws nothing in the old format; a motive of the new
// piece dropped afterwards is drawn from in the new one.
TEST_F(WayPanelsTest, ANewFormatForgetsTheKeptSourceAndMoreDrawsNothingFromTheOldOne)
{
    struct Row {
        std::string way;
        std::function<std::unique_ptr<TEffectMotivePanel>()> make;
    };
    // The "other" way has no "more" of its own but is included, since its results must lose the
    // old format too.
    const Row rows[] = {
        {"variation", [&] { return makeWay<TVariationMotivePanel>(&host, &service); }},
        {"piece", [&] { return makeWay<TPieceMotivePanel>(&host, &service); }},
        {"rhythm", [&] { return makeWay<TNewRythmMotivePanel>(&host, &service); }},
        {"other", [&] { return makeWay<TOtherEffectsPanel>(&host, &service); }},
    };
    const TMeasure threeFour(3, 120);
    const TKey bMinor(2, true);
    const short anacrusis = 120;
    // Checks beats and beat value one by one, together with key and anacrusis, so a result that
    // took over only part of the new format fails.
    auto expectNewFormat = [&](const TMotive& motive) {
        EXPECT_EQ(motive.measure.getBeatsPerMeasure(), 3);
        EXPECT_EQ(motive.measure.getBeatValue(), 120);
        EXPECT_EQ(motive.key, bMinor);
        EXPECT_EQ(motive.zatakt, anacrusis);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        engine_test::ScopedSeed seed(3);
        std::unique_ptr<TEffectMotivePanel> panel = row.make();
        TMotive oldPiece = chordedSource();  // 2/4, C major, no anacrusis
        panel->acceptMotive(oldPiece);

        panel->setFormat(threeFour, bMinor, anacrusis);
        EXPECT_TRUE(panel->getSourceMotive().isEmpty());
        // The emptied source already carries the new format, not only the results.
        expectNewFormat(panel->getSourceMotive());
        const std::size_t unitsBefore = service.motivePlayer.getAllUnits().size();
        // Called directly and not through the button, so that the way without "more" goes through
        // the same step.
        panel->moreEffect();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TMotive& result = panel->getResult(i)->getMotive();
            // The old piece filled these results above, so finding them empty shows that they were
            // cleared and not drawn again.
            EXPECT_TRUE(result.notes.empty()) << "drawn from the old piece's source";
            EXPECT_TRUE(result.chords.empty());
            expectNewFormat(result);
        }
        EXPECT_EQ(service.motivePlayer.getAllUnits().size(), unitsBefore) << "nothing to play";

        // A motive of the new piece: its notes lie in the anacrusis and the measure.
        TMotive newPiece(bMinor, threeFour, anacrusis);
        // A bar is 3 * 120 = 360 long, so an anacrusis of 120 starts at 360 - 120 = 240. The other
        // two notes follow the bar line at 360, and the last one ends at 600.
        newPiece.notes = {TNote(240, 20, 120), TNote(360, 22, 120), TNote(480, 24, 120)};
        panel->acceptMotive(newPiece);
        // Where there is a "more", the results checked below are a second draw from the newly kept
        // source. For the "other" way they are those of the drop itself.
        if (panel->hasMore())
            panel->moreEffect();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TMotive& result = panel->getResult(i)->getMotive();
            EXPECT_FALSE(result.notes.empty());
            expectNewFormat(result);
        }
        service.motivePlayer.detachListenersAndStop();
    }
}

// No way can make anything of a source without notes, and a single note has no smaller piece. In
// these cases old results must go, and not stay on show as if they belonged to the new source.
TEST_F(WayPanelsTest, DegenerateSourcesGiveThreeEmptyResults)
{
    struct Row {
        std::string way;
        std::function<std::unique_ptr<TEffectMotivePanel>()> make;
        TNoteList notes;
    };
    const TNoteList none;
    const TNoteList one{TNote(0, 20, 60)};
    const Row rows[] = {
        {"sequence up", [&] { return makeWay<TSequenceUpMotivePanel>(&host, &service); }, none},
        {"sequence down", [&] { return makeWay<TSequenceDownMotivePanel>(&host, &service); }, none},
        {"repeat", [&] { return makeWay<TRepeatMotivePanel>(&host, &service); }, none},
        {"variation", [&] { return makeWay<TVariationMotivePanel>(&host, &service); }, none},
        {"piece", [&] { return makeWay<TPieceMotivePanel>(&host, &service); }, none},
        {"piece, one note", [&] { return makeWay<TPieceMotivePanel>(&host, &service); }, one},
        {"rhythm", [&] { return makeWay<TNewRythmMotivePanel>(&host, &service); }, none},
        {"other", [&] { return makeWay<TOtherEffectsPanel>(&host, &service); }, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        std::unique_ptr<TEffectMotivePanel> panel = row.make();
        // Without these notes, results that were never written to would pass the checks below.
        for (int i = 0; i < 3; ++i)
            panel->getResult(i)->setMotive(sourceMotive());  // what an earlier source left
        TMotive source(TKey(0, false), TMeasure(2, 120), 0);
        source.notes = row.notes;
        // The chord must not reach the results either. The relative panels differ here: with an
        // empty source their results still take its chords.
        source.chords = {createTonicThreeChord()};
        panel->acceptMotive(source);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(panel->getResult(i)->getMotive().notes.empty()) << i;
            EXPECT_TRUE(panel->getResult(i)->getMotive().chords.empty()) << i;
        }
    }
}

}  // namespace
