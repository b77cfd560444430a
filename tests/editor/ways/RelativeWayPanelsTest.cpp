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

TEST_F(RelativeWayPanelsTest, AChordPickedOnAResultGoesToAllThreeAndRegeneratesThem)
{
    struct Row {
        std::string way;
        Maker make;
    };
    const Row rows[] = {
        {"rel. sequence up", maker<THarmSequenceUpPanel>()},
        {"rel. repeat", maker<THarmRepeatPanel>()},
        {"rel. rhythm", maker<THarmRhythmPanel>()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        engine_test::ScopedSeed seed(7);
        std::unique_ptr<THarmEffectPanel> panel = row.make();
        TMotive source = risingSource(false);
        panel->acceptMotive(source);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panel->getResult(i)->getMotive(), source) << "shown unchanged until chords are picked";

        TUMotiveCanvas* picked = panel->getResult(1)->getCanvas();
        picked->notifyCanvasSelected();
        panel->getResult(1)->getMotive().chords = {chordAt(createDominantThreeChord(), 0)};
        picked->notifyChordsChanged();
        for (int i = 0; i < 3; ++i) {
            const TMotive& result = panel->getResult(i)->getMotive();
            EXPECT_EQ(result.chords, panel->getResult(1)->getMotive().chords) << i;
            ASSERT_FALSE(result.notes.empty()) << i << " regenerated over the picked chord";
            // Regenerated over the dominant: the first note (the anchor, moved or
            // not) is one of its tones.
            EXPECT_TRUE(result.chords.front().isChordTone(result.notes.front().pitch, result.key)) << i;
        }
        if (row.way != "rel. rhythm") {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(timesOf(panel->getResult(i)->getMotive()), timesOf(source)) << "the source's rhythm";
        }
    }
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
