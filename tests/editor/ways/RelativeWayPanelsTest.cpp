// The six relative way panels over the engine's ways: a source with one chord per
// measure fills all three results at once, a chord picked on a result goes to all
// three and regenerates them, an incomplete source is analysed against random
// standard chords, and an empty source gives empty results.

#include "editor/ways/WayPanelRig.h"

#include "editor/ways/RelativeWayPanels.h"
#include "engine/EngineFixtures.h"
#include "engine/Scheme.h"
#include "model/Chords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace {

using namespace way_rig;

std::vector<int> timesOf(const TMotive& motive)
{
    std::vector<int> times;
    for (const TNote& note : motive.notes)
        times.push_back(note.time);
    return times;
}

TChord chordAt(TChord chord, int time)
{
    chord = engine_test::voiced(chord);
    chord.time = time;
    return chord;
}

class RelativeWayPanelsTest : public WayPanelTest {
protected:
    using Maker = std::function<std::unique_ptr<THarmEffectPanel>()>;

    template <typename Way>
    Maker maker()
    {
        return [this] { return std::make_unique<Way>(&host, service.getScheme(), &service); };
    }

    // Rising by chord tones over the tonic: (0,60,p20)(60,60,p22)(120,120,p24).
    static TMotive risingSource(bool withChord)
    {
        TMotive source(TKey(0, false), TMeasure(2, 120), 0);
        source.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 24, 120)};
        if (withChord) {
            source.chords = {chordAt(createTonicThreeChord(), 0)};
            markChordTones(source);
        }
        return source;
    }
};

TEST_F(RelativeWayPanelsTest, ASourceWithCompleteChordsFillsAllThreeResultsAtOnce)
{
    struct Row {
        std::string way;
        Maker make;
        bool withMore;
        // The first pitch of each result, or -1 where the way draws at random.
        std::array<int, 3> firsts;
    };
    const Row rows[] = {
        {"rel. sequence up", maker<THarmSequenceUpPanel>(), false, {22, 24, 27}},
        {"rel. sequence down", maker<THarmSequenceDownPanel>(), false, {17, 15, 13}},
        {"rel. repeat", maker<THarmRepeatPanel>(), false, {20, 27, 13}},
        {"rel. piece", maker<THarmPiecePanel>(), true, {-1, -1, -1}},
        {"rel. rhythm", maker<THarmRhythmPanel>(), true, {-1, -1, -1}},
        {"rel. other", maker<THarmOtherPanel>(), false, {20, 24, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        engine_test::ScopedSeed seed(5);
        std::unique_ptr<THarmEffectPanel> panel = row.make();
        EXPECT_EQ(panel->hasMore(), row.withMore);
        TMotive source = risingSource(true);
        const std::size_t unitsBefore = service.motivePlayer.getAllUnits().size();
        panel->acceptMotive(source);
        EXPECT_EQ(service.motivePlayer.getAllUnits().size(), unitsBefore) << "nothing played";
        for (int i = 0; i < 3; ++i) {
            const TMotive& result = panel->getResult(i)->getMotive();
            ASSERT_FALSE(result.notes.empty()) << i;
            EXPECT_EQ(result.chords, source.chords) << i;
            const int first = row.firsts[static_cast<std::size_t>(i)];
            if (first >= 0) {
                EXPECT_EQ(result.notes.front().pitch, first) << i;
            }
        }
        if (row.way == "rel. other") {
            EXPECT_EQ(shapeOf(panel->getResult(0)->getMotive()),
                      (std::vector<Shape>{{0, 60, 20}, {60, 60, 17}, {120, 120, 15}}));
            EXPECT_EQ(shapeOf(panel->getResult(1)->getMotive()),
                      (std::vector<Shape>{{0, 120, 24}, {120, 60, 22}, {180, 60, 20}}));
        }
        if (row.withMore) {
            // Three distinct results, each no copy of the source.
            for (int i = 0; i < 3; ++i) {
                EXPECT_NE(panel->getResult(i)->getMotive(), source) << i;
                for (int j = 0; j < i; ++j)
                    EXPECT_NE(panel->getResult(i)->getMotive(), panel->getResult(j)->getMotive()) << i << j;
            }
        }
    }
}

// The user's way: a press on a result (chord mode 2) opens the chord popup over a
// model of that result, and every chord picked through the model, as the view's
// chord strategy picks it (on the bar of the model's position, then on to the next
// bar), reaches all three results; once each measure has its chord the melodies
// are regenerated over them. The source has an anacrusis, so there are two bars.
TEST_F(RelativeWayPanelsTest, ChordsPickedThroughAResultsPopupReachAllThreeAndTheirMelodiesFollow)
{
    struct Row {
        std::string way;
        Maker make;
        bool keepsRhythm;
    };
    const Row rows[] = {
        {"rel. sequence up", maker<THarmSequenceUpPanel>(), true},
        {"rel. repeat", maker<THarmRepeatPanel>(), true},
        {"rel. rhythm", maker<THarmRhythmPanel>(), false},
    };
    const TMeasure twoFour(2, 120);
    const TKey cMajor(0, false);
    const short anacrusis = 60;  // content from 180 to 420, bars at 0 and 240
    editor_fakes::TKeepingPopup popup;
    service.editorListener = &popup;
    const TShiftState left{Qt::LeftButton};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        engine_test::ScopedSeed seed(7);
        std::unique_ptr<THarmEffectPanel> panel = row.make();
        panel->setFormat(twoFour, cMajor, anacrusis);
        TMotive source(cMajor, twoFour, anacrusis);
        source.notes = {TNote(180, 20, 60), TNote(240, 22, 60), TNote(300, 24, 60), TNote(360, 22, 60)};
        panel->acceptMotive(source);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(panel->getResult(i)->getMotive(), source) << "shown unchanged until chords are picked";

        TUMotiveCanvas* pressed = panel->getResult(1)->getCanvas();
        ASSERT_EQ(pressed->getChordMode(), 2);
        pressed->canvasMouseDown(Qt::LeftButton, left, 60, 60);
        ASSERT_NE(popup.model, nullptr) << "the press opens the chord popup";
        TVariantModel& model = *popup.model;
        EXPECT_EQ(model.getMotive(), &panel->getResult(1)->getMotive());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(panel->getResult(i)->getMotive().isEmpty()) << i << ": the press empties the results";

        const TChord picks[] = {createTonicThreeChord(), createDominantThreeChord()};
        for (const TChord& pick : picks) {
            TChord chord = engine_test::voiced(pick);
            chord.time = twoFour.floorToBar(model.getPosition());
            chord.duration = static_cast<short>(twoFour.getLength());
            model.addChord(chord);
            model.setPosition(chord.time + twoFour.getLength());
        }
        pressed->canvasMouseUp(Qt::LeftButton, left, 60, 60);
        EXPECT_EQ(popup.model, nullptr) << "the release closes the popup";

        const TChordList& picked = panel->getResult(1)->getMotive().chords;
        ASSERT_EQ(picked.size(), 2u);
        EXPECT_EQ(picked.front().time, 0);
        EXPECT_EQ(picked.back().time, 240);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TMotive& result = panel->getResult(i)->getMotive();
            EXPECT_EQ(result.chords, picked);
            ASSERT_FALSE(result.notes.empty()) << "regenerated over the picked chords";
            for (const TNote& note : result.notes) {
                EXPECT_GE(note.time, result.getStartTime());
                EXPECT_LE(note.time + note.duration, result.getEndTime());
            }
            // Each bar's first note (its anchor, moved or not) is a tone of the bar's chord.
            for (const TChord& chord : result.chords) {
                const auto first = std::find_if(result.notes.begin(), result.notes.end(), [&](const TNote& note) {
                    return note.time >= std::max(chord.time, result.getStartTime());
                });
                ASSERT_NE(first, result.notes.end()) << "a note in the bar at " << chord.time;
                EXPECT_LT(first->time, chord.time + twoFour.getLength());
                EXPECT_TRUE(chord.isChordTone(first->pitch, result.key)) << "bar at " << chord.time;
            }
            if (row.keepsRhythm) {
                EXPECT_EQ(timesOf(result), timesOf(source)) << "the source's rhythm";
            }
        }
    }
    service.editorListener = nullptr;
}

TEST_F(RelativeWayPanelsTest, AnIncompleteSourceIsAnalysedAgainstARandomStandardChord)
{
    // (p21, p20, p22): with the tonic drawn only p20 is a chord tone, so the anchor
    // is the second note; with the dominant it is the first.
    const std::vector<TChord>& standard = service.getScheme()->standardChords;
    auto indexOf = [&](const TChord& chord) {
        const auto found = std::find_if(standard.begin(), standard.end(),
                                        [&](const TChord& c) { return c.name == chord.name; });
        return static_cast<int>(found - standard.begin());
    };
    const int tonic = indexOf(createTonicThreeChord());
    const int dominant = indexOf(createDominantThreeChord());
    ASSERT_LT(tonic, static_cast<int>(standard.size()));
    ASSERT_LT(dominant, static_cast<int>(standard.size()));
    for (const auto& [draw, anchor] : {std::pair{tonic, 20}, std::pair{dominant, 21}}) {
        SCOPED_TRACE(anchor);
        THarmSequenceUpPanel panel(&host, service.getScheme(), &service);
        TMotive source(TKey(0, false), TMeasure(2, 120), 0);
        source.notes = {TNote(0, 21, 60), TNote(60, 20, 60), TNote(120, 22, 120)};
        ScriptedDraws draws({draw});
        panel.acceptMotive(source);
        EXPECT_EQ(draws.drawn(), 1u) << "one chord drawn for the one measure";
        ASSERT_EQ(panel.getAnchors().size(), 1u);
        EXPECT_EQ(panel.getAnchors().front().pitch, anchor);
        EXPECT_EQ(panel.getSourceMotive(), source) << "the kept source is not changed";
    }
}

TEST_F(RelativeWayPanelsTest, AnEmptySourceGivesThreeEmptyResults)
{
    const Maker makers[] = {maker<THarmSequenceUpPanel>(), maker<THarmSequenceDownPanel>(),
                            maker<THarmRepeatPanel>(),     maker<THarmPiecePanel>(),
                            maker<THarmRhythmPanel>(),     maker<THarmOtherPanel>()};
    for (const Maker& make : makers) {
        std::unique_ptr<THarmEffectPanel> panel = make();
        for (int i = 0; i < 3; ++i)
            panel->getResult(i)->setMotive(risingSource(true));  // what an earlier source left
        TMotive source = risingSource(true);
        source.notes.clear();
        panel->acceptMotive(source);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(panel->getResult(i)->getMotive().notes.empty()) << i;
            EXPECT_EQ(panel->getResult(i)->getMotive().chords, source.chords) << i;
        }
    }
}

}  // namespace
