#include "engine/WayResults.h"

#include "engine/EngineFixtures.h"
#include "engine/DevelopmentWays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine_test::CountingListener;
using engine_test::kAMinor;
using engine_test::kCMajor;
using engine_test::note;
using engine_test::pitchesOf;
using engine_test::ScopedDraws;
using engine_test::ScopedSeed;
using engine_test::voiced;

using Shape = std::tuple<int, int, int>;  // time, duration, pitch

std::vector<Shape> shapeOf(const TNoteList& notes)
{
    std::vector<Shape> shape;
    for (const TNote& n : notes)
        shape.emplace_back(n.time, n.duration, n.pitch);
    return shape;
}

TChord chordAt(TChord chord, int time)
{
    chord = voiced(chord);
    chord.time = time;
    return chord;
}

// 2/4 in the key; notes given as (time, duration, pitch), chord-tone flags off so
// that a way that forgets to mark them shows it.
TMotive motiveOf(const std::vector<Shape>& shape, const TKey& key = kCMajor, short zatakt = 0)
{
    TMotive motive(key, TMeasure(2, 120), zatakt);
    for (const auto& [time, duration, pitch] : shape)
        motive.notes.push_back(note(time, pitch, static_cast<short>(duration), false));
    return motive;
}

const std::vector<Shape> kSource{{0, 60, 20}, {60, 60, 22}, {120, 120, 33}};

// The source with a chord and a wrong sign, which no result may carry on.
TMotive simpleSource(const std::vector<Shape>& shape = kSource)
{
    TMotive source = motiveOf(shape);
    source.chords.push_back(chordAt(createTonicThreeChord(), 0));
    if (!source.notes.empty())
        source.notes.front().sign = 1;
    return source;
}

bool allChordTones(const TMotive& m)
{
    return std::all_of(m.notes.begin(), m.notes.end(), [](const TNote& n) { return n.chording; });
}

std::vector<int> timesOf(const TNoteList& notes)
{
    std::vector<int> times;
    for (const TNote& n : notes)
        times.push_back(n.time);
    return times;
}

std::vector<int> signsOf(const TNoteList& notes)
{
    std::vector<int> signs;
    for (const TNote& n : notes)
        signs.push_back(n.sign);
    return signs;
}

// ---- simple ways

struct ShiftCase {
    std::string name;
    TSimpleWay way;
    std::vector<int> sourcePitches;
    std::array<std::vector<int>, 3> expected;
};

TEST(WayResults, ShiftWaysMoveEachNoteAloneKeepTimesAndDropChords)
{
    const std::vector<ShiftCase> cases = {
        {"sequence up", TSimpleWay::SequenceUp, {20, 22, 33}, {{{21, 23, 34}, {22, 24, 31}, {23, 25, 30}}}},
        {"sequence down", TSimpleWay::SequenceDown, {20, 22, 33}, {{{19, 21, 32}, {18, 20, 31}, {17, 19, 30}}}},
        {"repeat", TSimpleWay::Repeat, {20, 22, 33}, {{{20, 22, 33}, {13, 15, 26}, {27, 29, 26}}}},
        {"repeat folds each note alone", TSimpleWay::Repeat, {25, 16, 34},
         {{{25, 16, 34}, {18, 23, 27}, {32, 23, 27}}}},
        {"sequence down at the bottom", TSimpleWay::SequenceDown, {13, 14, 15},
         {{{14, 13, 14}, {15, 16, 13}, {16, 17, 18}}}},
    };
    for (const ShiftCase& c : cases) {
        std::vector<Shape> shape;
        for (std::size_t i = 0; i < c.sourcePitches.size(); ++i)
            shape.emplace_back(std::get<0>(kSource[i]), std::get<1>(kSource[i]), c.sourcePitches[i]);
        const TMotive source = simpleSource(shape);
        const TWayMotives results = simpleWayResults(c.way, source, {});
        ASSERT_EQ(results.size(), 3u) << c.name;
        for (std::size_t r = 0; r < 3; ++r) {
            SCOPED_TRACE(c.name + " result " + std::to_string(r));
            EXPECT_EQ(pitchesOf(results[r].notes), c.expected[r]);
            EXPECT_EQ(timesOf(results[r].notes), (std::vector<int>{0, 60, 120}));
            EXPECT_TRUE(allChordTones(results[r]));
            EXPECT_TRUE(results[r].chords.empty());
            EXPECT_EQ(signsOf(results[r].notes), (std::vector<int>{0, 0, 0}));
            EXPECT_EQ(results[r].zatakt, source.zatakt);
        }
    }
}

TEST(WayResults, ShiftRecomputesSignsFromTheKeyAndLeavesRestsAlone)
{
    // In A minor the raised seventh takes a sharp wherever a shift lands on it.
    int seventh = -1;
    for (int p = 13; p <= 33 && seventh < 0; ++p)
        if (kAMinor.isRaisedSeventh(p))
            seventh = p;
    ASSERT_GE(seventh, 13);
    TMotive source = motiveOf({{0, 60, seventh - 1}, {60, 60, NO_PITCH}}, kAMinor);
    const TMotive up = shiftedResult(source, 1);
    EXPECT_EQ(pitchesOf(up.notes), (std::vector<int>{seventh, NO_PITCH}));
    EXPECT_EQ(up.notes.front().sign, 1);
    const TMotive back = shiftedResult(up, -1);
    EXPECT_EQ(back.notes.front().sign, 0);
}

TEST(WayResults, OtherWayResultsInvertRetrogradeAndShuffle)
{
    const TMotive source = simpleSource({{0, 60, 20}, {60, 60, 22}, {120, 120, 24}});
    const TWayMotives results = simpleWayResults(TSimpleWay::Other, source, {});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(shapeOf(results[0].notes), (std::vector<Shape>{{0, 60, 20}, {60, 60, 18}, {120, 120, 16}}));
    EXPECT_EQ(shapeOf(results[1].notes), (std::vector<Shape>{{0, 120, 24}, {120, 60, 22}, {180, 60, 20}}));
    // The shuffle keeps the measure's pitches and durations, whatever it draws.
    std::vector<int> pitches = pitchesOf(results[2].notes);
    std::sort(pitches.begin(), pitches.end());
    EXPECT_EQ(pitches, (std::vector<int>{20, 22, 24}));
    for (const TMotive& result : results) {
        EXPECT_TRUE(allChordTones(result));
        EXPECT_TRUE(result.chords.empty());
        EXPECT_EQ(signsOf(result.notes), (std::vector<int>{0, 0, 0}));
    }
}

TEST(WayResults, DegenerateSourcesGiveEmptyResultsOrNoneAtAll)
{
    const TMotive empty = simpleSource({});
    const TMotive oneNote = simpleSource({{0, 60, 20}});
    const std::vector<TChord> chords{createTonicThreeChord(), createDominantThreeChord()};
    ScopedSeed seed(7);
    for (TSimpleWay way : {TSimpleWay::SequenceUp, TSimpleWay::SequenceDown, TSimpleWay::Repeat, TSimpleWay::Piece,
                           TSimpleWay::Rhythm, TSimpleWay::Other}) {
        const TWayMotives results = simpleWayResults(way, empty, chords);
        ASSERT_EQ(results.size(), 3u) << static_cast<int>(way);
        for (const TMotive& result : results)
            EXPECT_TRUE(result.isEmpty()) << static_cast<int>(way);
    }
    EXPECT_TRUE(simpleWayResults(TSimpleWay::Variation, empty, chords).empty());
    EXPECT_TRUE(simpleWayResults(TSimpleWay::Piece, oneNote, chords).empty());
}

TEST(WayResults, DuplicateRuleDrawsAgainAtMostTenTimesThenTakesTheLast)
{
    const TMotive source = simpleSource({{0, 60, 20}, {60, 60, 22}});
    // A two-note piece takes two draws: how many to remove (always one), which one.
    struct Case {
        std::string name;
        std::vector<int> draws;
        std::array<std::vector<int>, 3> expected;
        std::size_t drawsTaken;
    };
    const std::vector<Case> cases = {
        {"alternating removals", {0, 0, 0, 1}, {{{22}, {20}, {20}}}, 2 + 2 + 20},
        {"always the first note", {0, 0}, {{{22}, {22}, {22}}}, 2 + 20 + 20},
    };
    for (const Case& c : cases) {
        ScopedDraws draws(c.draws);
        const TWayMotives results = simpleWayResults(TSimpleWay::Piece, source, {});
        ASSERT_EQ(results.size(), 3u) << c.name;
        for (std::size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(pitchesOf(results[r].notes), c.expected[r]) << c.name << " result " << r;
            EXPECT_TRUE(allChordTones(results[r])) << c.name;
        }
        EXPECT_EQ(draws.taken(), c.drawsTaken) << c.name;
    }
}

TEST(WayResults, ACandidateEqualToTheSourceIsADuplicateToo)
{
    // Two equal halves: a shuffled rhythm (mode draw 0, one swap draw) is the
    // source again every time, so all three results take ten candidates each.
    const TMotive source = simpleSource({{0, 120, 20}, {120, 120, 22}});
    ScopedDraws draws({0});
    const TWayMotives results = simpleWayResults(TSimpleWay::Rhythm, source, {});
    ASSERT_EQ(results.size(), 3u);
    for (const TMotive& result : results)
        EXPECT_EQ(shapeOf(result.notes), shapeOf(source.notes));
    EXPECT_EQ(draws.taken(), 3u * kWayTries * 2u);
}

TEST(WayResults, RandomWaysKeepTheirInvariantsOverManyDraws)
{
    const TMotive source = simpleSource({{0, 60, 20}, {60, 30, 21}, {90, 30, 22}, {120, 120, 24}});
    TMotive plain(source);
    plain.chords.clear();
    const std::vector<TChord> chords{createTonicThreeChord(), createDominantThreeChord(),
                                     createSubdominantThreeChord()};
    for (unsigned s = 1; s <= 20; ++s) {
        ScopedSeed seed(s);
        const TWayMotives piece = simpleWayResults(TSimpleWay::Piece, source, chords);
        const TWayMotives rhythm = simpleWayResults(TSimpleWay::Rhythm, source, chords);
        const TWayMotives variation = simpleWayResults(TSimpleWay::Variation, source, chords);
        ASSERT_EQ(piece.size(), 3u);
        ASSERT_EQ(rhythm.size(), 3u);
        ASSERT_EQ(variation.size(), 3u);
        for (std::size_t r = 0; r < 3; ++r) {
            SCOPED_TRACE("seed " + std::to_string(s) + " result " + std::to_string(r));
            // Piece leaves some notes out, each with its time, pitch and (kept) sign.
            EXPECT_LT(piece[r].notes.size(), plain.notes.size());
            EXPECT_FALSE(piece[r].notes.empty());
            for (const TNote& kept : piece[r].notes)
                EXPECT_NE(std::find(plain.notes.begin(), plain.notes.end(), kept), plain.notes.end());
            // Rhythm keeps the pitches in their order.
            EXPECT_EQ(pitchesOf(rhythm[r].notes), pitchesOf(plain.notes));
            for (const TWayMotives* results : {&piece, &rhythm, &variation}) {
                EXPECT_TRUE((*results)[r].chords.empty());
                EXPECT_TRUE(allChordTones((*results)[r]));
            }
            EXPECT_TRUE(std::all_of(variation[r].notes.begin(), variation[r].notes.end(),
                                    [](const TNote& n) { return n.sign == 0; }));
        }
    }
}

// ---- relative ways

TMotive tonicSource(const std::vector<Shape>& shape)
{
    TMotive source = motiveOf(shape);
    source.chords.push_back(chordAt(createTonicThreeChord(), 0));
    markChordTones(source);
    return source;
}

TEST(WayResults, AnchorsMoveByChordTonesAndFallBackInsideTheRange)
{
    const TMotive over = tonicSource({});
    struct Case {
        int anchor;
        int step;
        int expected;
    };
    const std::vector<Case> cases = {
        {20, 1, 22}, {20, 2, 24}, {20, 3, 27}, {33, 1, 34}, {33, 2, 34},  {33, 3, 34},
        {15, -1, 13}, {15, -2, 13}, {15, -3, 13}, {14, -3, 13}, {20, -2, 15}, {20, -3, 13}, {34, 1, 34},
    };
    for (const Case& c : cases) {
        const std::vector<TLight> moved = anchorsShiftedByChordTones({TLight(0, c.anchor)}, over, c.step);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].pitch, c.expected) << c.anchor << " by " << c.step;
    }
}

TEST(WayResults, RelativeSequencesStartEachResultFromItsMovedAnchor)
{
    const TMotive source = tonicSource({{0, 60, 20}, {60, 60, 22}, {120, 120, 24}});
    const TWayRelations relations = analyseSource(source, {});
    ASSERT_TRUE(canRegenerate(relations, source));
    const std::vector<std::pair<TRelativeWay, std::array<int, 3>>> cases = {
        {TRelativeWay::SequenceUp, {22, 24, 27}},
        {TRelativeWay::SequenceDown, {17, 15, 13}},
        {TRelativeWay::Repeat, {20, 27, 13}},
    };
    for (const auto& [way, firsts] : cases) {
        std::array<TMotive, 3> results{source, source, source};
        CountingListener listener;
        results[1].listener = &listener;
        for (TMotive& result : results)
            result.notes.clear();
        fillRelativeResults(way, {&results[0], &results[1], &results[2]}, relations, source);
        for (std::size_t r = 0; r < 3; ++r) {
            ASSERT_FALSE(results[r].notes.empty()) << static_cast<int>(way) << " result " << r;
            EXPECT_EQ(results[r].notes.front().pitch, firsts[r]) << static_cast<int>(way) << " result " << r;
            // The source's rhythm over the result's own chord.
            EXPECT_EQ(timesOf(results[r].notes), timesOf(source.notes));
            EXPECT_EQ(results[r].chords, source.chords);
        }
        EXPECT_GT(listener.changes, 0);
    }
}

TEST(WayResults, RelativeOtherInvertsTheTurnsThenReversesTheRegeneratedMelody)
{
    // Rising by chord tones over the tonic: the relations rebuild the source itself,
    // the inverted turns fall by chord tones from the same anchor, and type 3
    // reverses the rebuilt melody's rhythm and pitches.
    const TMotive source = tonicSource({{0, 60, 20}, {60, 60, 22}, {120, 120, 24}});
    const TWayRelations relations = analyseSource(source, {});
    TMotive rebuilt(source);
    rebuilt.notes.clear();
    regenerate(rebuilt, relations);
    EXPECT_EQ(shapeOf(rebuilt.notes), shapeOf(source.notes));

    std::array<TMotive, 3> results{source, source, source};
    for (TMotive& result : results)
        result.notes.clear();
    fillRelativeResults(TRelativeWay::Other, {&results[0], &results[1], &results[2]}, relations, source);
    EXPECT_EQ(shapeOf(results[0].notes), (std::vector<Shape>{{0, 60, 20}, {60, 60, 17}, {120, 120, 15}}));
    EXPECT_EQ(shapeOf(results[1].notes), (std::vector<Shape>{{0, 120, 24}, {120, 60, 22}, {180, 60, 20}}));
    std::vector<int> shuffled = pitchesOf(results[2].notes);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{20, 22, 24}));
}

TEST(WayResults, RelativeRepeatLeavesAResultWhoseAnchorWouldLeaveTheRange)
{
    const TMotive source = tonicSource({{0, 120, 29}, {120, 120, 27}});
    const TWayRelations relations = analyseSource(source, {});
    std::array<TMotive, 3> results{source, source, source};
    for (TMotive& result : results)
        result.notes.clear();
    results[1].notes.push_back(note(0, 13, 240));  // marks that the result stays
    EXPECT_TRUE(relRepeatResult(results[0], relations, 0));
    EXPECT_FALSE(relRepeatResult(results[1], relations, 1));
    EXPECT_TRUE(relRepeatResult(results[2], relations, 2));
    EXPECT_EQ(shapeOf(results[1].notes), (std::vector<Shape>{{0, 240, 13}}));
    EXPECT_EQ(results[0].notes.front().pitch, 29);
    EXPECT_EQ(results[2].notes.front().pitch, 22);
}

TEST(WayResults, IncompleteChordsAreAnalysedAgainstOneRandomStandardChordPerMeasure)
{
    // 21 (D) is no tone of the tonic but one of the dominant; 20 (C) the reverse.
    // The anchor is the first note, or the second when only that one is a chord tone.
    const std::vector<TChord> standard{createTonicThreeChord(), createDominantThreeChord()};
    struct Case {
        std::string name;
        std::vector<int> draws;
        bool withChord;
        int anchor;
        std::size_t drawsTaken;
    };
    const std::vector<Case> cases = {
        {"random tonic", {0}, false, 20, 1},
        {"random dominant", {1}, false, 21, 1},
        {"complete chords keep their flags", {1}, true, 20, 0},
    };
    for (const Case& c : cases) {
        TMotive source = motiveOf({{0, 60, 21}, {60, 60, 20}, {120, 120, 22}});
        if (c.withChord) {
            source.chords.push_back(chordAt(createTonicThreeChord(), 0));
            markChordTones(source);
        }
        const TMotive before(source);
        ScopedDraws draws(c.draws);
        const TWayRelations relations = analyseSource(source, standard);
        ASSERT_EQ(relations.anchors.size(), 1u) << c.name;
        EXPECT_EQ(relations.anchors[0].pitch, c.anchor) << c.name;
        EXPECT_EQ(draws.taken(), c.drawsTaken) << c.name;
        EXPECT_EQ(relations.turnScheme.size(), 1u) << c.name;
        EXPECT_FALSE(relations.rhythm.empty()) << c.name;
        EXPECT_EQ(source.notes.front().chording, before.notes.front().chording) << c.name;
    }
    // With an anacrusis each measure is marked against its own drawn chord.
    TMotive twoMeasures = motiveOf({{180, 60, 21}, {240, 60, 21}, {300, 60, 20}}, kCMajor, 60);
    ScopedDraws draws({1, 0});
    const TWayRelations relations = analyseSource(twoMeasures, standard);
    ASSERT_EQ(relations.anchors.size(), 2u);
    EXPECT_EQ(relations.anchors[0].pitch, 21);
    EXPECT_EQ(relations.anchors[1].pitch, 20);
    EXPECT_EQ(draws.taken(), 2u);
}

TEST(WayResults, RegenerationNeedsRelationsAndOneChordPerMeasure)
{
    const TMotive source = tonicSource({{0, 60, 20}, {60, 60, 22}, {120, 120, 24}});
    TMotive noChord(source);
    noChord.chords.clear();
    TMotive twoMeasures(source);
    twoMeasures.setZatakt(60);
    const TWayRelations relations = analyseSource(source, {});
    TWayRelations cleared = relations;
    cleared.clear();
    EXPECT_TRUE(canRegenerate(relations, source));
    EXPECT_FALSE(canRegenerate(relations, noChord));
    EXPECT_FALSE(canRegenerate(relations, twoMeasures));
    EXPECT_FALSE(canRegenerate(cleared, source));
}

TEST(WayResults, EveryRelativeWayGivesThreeEmptyResultsFromAnEmptySource)
{
    const TMotive source = tonicSource({});
    const TWayRelations relations = analyseSource(source, {});
    ScopedSeed seed(3);
    for (TRelativeWay way : {TRelativeWay::SequenceUp, TRelativeWay::SequenceDown, TRelativeWay::Repeat,
                             TRelativeWay::Piece, TRelativeWay::Rhythm, TRelativeWay::Other}) {
        std::array<TMotive, 3> results{source, source, source};
        fillRelativeResults(way, {&results[0], &results[1], &results[2]}, relations, source);
        for (const TMotive& result : results) {
            EXPECT_TRUE(result.notes.empty()) << static_cast<int>(way);
            EXPECT_EQ(result.chords, source.chords) << static_cast<int>(way);
        }
    }
}

TEST(WayResults, RandomRelativeWaysStayOnTheRegeneratedMelody)
{
    const TMotive source = tonicSource({{0, 60, 20}, {60, 30, 21}, {90, 30, 22}, {120, 120, 24}});
    const TWayRelations relations = analyseSource(source, {});
    for (unsigned s = 1; s <= 10; ++s) {
        ScopedSeed seed(s);
        std::array<TMotive, 3> piece{source, source, source};
        fillRelativeResults(TRelativeWay::Piece, {&piece[0], &piece[1], &piece[2]}, relations, source);
        std::array<TMotive, 3> rhythm{source, source, source};
        fillRelativeResults(TRelativeWay::Rhythm, {&rhythm[0], &rhythm[1], &rhythm[2]}, relations, source);
        std::array<TMotive, 3> other{source, source, source};
        fillRelativeResults(TRelativeWay::Other, {&other[0], &other[1], &other[2]}, relations, source);
        for (std::size_t r = 0; r < 3; ++r) {
            SCOPED_TRACE("seed " + std::to_string(s) + " result " + std::to_string(r));
            EXPECT_LT(piece[r].notes.size(), source.notes.size());
            EXPECT_FALSE(piece[r].notes.empty());
            EXPECT_EQ(rhythm[r].notes.size(), source.notes.size());
            for (const TNote& n : other[r].notes)
                EXPECT_EQ(n.chording, source.chords.front().isChordTone(n.pitch, source.key));
            EXPECT_EQ(piece[r].chords, source.chords);
        }
    }
}

}  // namespace
