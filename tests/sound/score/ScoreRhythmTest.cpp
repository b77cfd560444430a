// How the score writes lengths, rests and beams in each meter the New dialog offers.
// Expected values are written by hand from a copyist's rules: one value wherever the
// meter's beats allow it, ties only where the beat must show, rests split by the
// beats, beams by the meter's beat groups (a quarter in 2/4 and 3/4, the measure in
// 2/8 and 3/8). 120 ticks to the quarter.

#include "sound/score/ScoreRhythm.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Meter {
    int measureLength;
    int beat;
    const char* name;
};
constexpr Meter k24{240, 120, "2/4"};
constexpr Meter k34{360, 120, "3/4"};
constexpr Meter k28{120, 60, "2/8"};
constexpr Meter k38{180, 60, "3/8"};

struct SpanCase {
    Meter meter;
    int from;
    int to;
    std::vector<int> values;
};

using ValuesOf = std::vector<int> (TScoreRhythm::*)(int, int) const;

// Each case's span as noteValues or restValues writes it.
void expectValues(ValuesOf valuesOf, const std::vector<SpanCase>& cases)
{
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(std::string(c.meter.name) + " " + std::to_string(c.from) + ".." + std::to_string(c.to));
        const TScoreRhythm rhythm(c.meter.measureLength, c.meter.beat);
        EXPECT_EQ((rhythm.*valuesOf)(c.from, c.to), c.values);
    }
}

const char* beamName(TBeam beam)
{
    switch (beam) {
    case TBeam::None:
        return "-";
    case TBeam::Begin:
        return "begin";
    case TBeam::Continue:
        return "continue";
    case TBeam::End:
        return "end";
    case TBeam::ForwardHook:
        return "forward hook";
    case TBeam::BackwardHook:
        return "backward hook";
    }
    return "?";
}

// A value's beams from the eighths' down, "" for none: "continue/end/backward hook".
std::string beamsText(const TBeams& beams)
{
    std::string text;
    std::string pending;
    for (const TBeam beam : beams) {
        pending += beamName(beam);
        if (beam != TBeam::None) {
            text += pending;
            pending.clear();
        }
        pending += "/";
    }
    return text;
}

struct BeamCase {
    const char* what;
    Meter meter;
    std::vector<TRhythmValue> values;  // {start, ticks, rest}
    std::vector<std::string> beams;    // each value's, as beamsText writes them
};

void expectBeams(const std::vector<BeamCase>& cases)
{
    for (const BeamCase& c : cases) {
        SCOPED_TRACE(std::string(c.meter.name) + ": " + c.what);
        const std::vector<TBeams> beams = TScoreRhythm(c.meter.measureLength, c.meter.beat).beamsOf(c.values);
        ASSERT_EQ(beams.size(), c.values.size());
        std::vector<std::string> texts;
        for (const TBeams& value : beams)
            texts.push_back(beamsText(value));
        EXPECT_EQ(texts, c.beams);
    }
}

// The note types, dots and beams of every length a single note value has; the others
// have none.
TEST(ScoreRhythm, NamesTheOneNoteValueOfEachWritableLength)
{
    struct Case {
        int ticks;
        const char* type;
        int dots;
        int beams;
    };
    const Case cases[] = {
        {480, "whole", 0, 0}, {360, "half", 1, 0},  {240, "half", 0, 0},  {180, "quarter", 1, 0},
        {120, "quarter", 0, 0}, {90, "eighth", 1, 1}, {60, "eighth", 0, 1}, {45, "16th", 1, 2},
        {30, "16th", 0, 2},   {15, "32nd", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        const TNoteValue* value = noteValueOf(c.ticks);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->ticks, c.ticks);
        EXPECT_STREQ(value->type, c.type);
        EXPECT_EQ(value->dots, c.dots);
        EXPECT_EQ(value->beams, c.beams);
    }
    for (const int ticks : {0, 75, 105, 150, 210, 600, -60}) {
        SCOPED_TRACE(ticks);
        EXPECT_EQ(noteValueOf(ticks), nullptr);
    }
}

// A note from a beat whose length is one value, and a note off the beat that ends by
// the next beat and is one value, are written as that one value.
TEST(ScoreRhythm, WritesANoteAsOneValueWhereTheBeatsAllowIt)
{
    expectValues(&TScoreRhythm::noteValues, {
        {k24, 0, 240, {240}},     // half
        {k24, 0, 180, {180}},     // dotted quarter from the first beat
        {k24, 120, 240, {120}},
        {k24, 0, 90, {90}},       // dotted eighth - 16th
        {k24, 90, 120, {30}},
        {k24, 30, 90, {60}},      // 16th - eighth - 16th
        {k24, 30, 120, {90}},     // 16th - dotted eighth
        {k24, 180, 240, {60}},    // a one-eighth pickup
        {k34, 0, 360, {360}},     // dotted half
        {k34, 0, 240, {240}},     // half - quarter
        {k34, 120, 360, {240}},   // quarter - half
        {k34, 0, 180, {180}},
        {k34, 120, 300, {180}},   // dotted quarter from the second beat
        {k34, 240, 330, {90}},
        {k38, 0, 180, {180}},     // dotted quarter
        {k38, 0, 120, {120}},     // quarter - eighth
        {k38, 60, 180, {120}},    // eighth - quarter
        {k38, 0, 90, {90}},       // dotted eighth - 16th - eighth
        {k38, 15, 45, {30}},      // inside the first beat
        {k38, 15, 60, {45}},
        {k38, 0, 45, {45}},
        {k28, 0, 120, {120}},     // quarter
        {k28, 60, 120, {60}},
        {k28, 0, 90, {90}},
        {k28, 75, 120, {45}},
    });
}

// A note off the beat that reaches over the next beat is split at that beat, each part
// written by the same rules: the beat shows.
TEST(ScoreRhythm, SplitsANoteOffTheBeatAtTheBeatItCrosses)
{
    expectValues(&TScoreRhythm::noteValues, {
        {k24, 60, 180, {60, 60}},    // an eighth-long offbeat note
        {k24, 60, 240, {60, 120}},
        {k24, 90, 150, {30, 30}},
        {k24, 30, 180, {90, 60}},
        {k34, 60, 360, {60, 240}},
        {k34, 180, 360, {60, 120}},  // split at the third beat, not the second
        {k34, 90, 300, {30, 180}},
        {k38, 30, 180, {30, 120}},   // 16th tied to quarter
        {k38, 90, 180, {30, 60}},
        {k38, 45, 75, {15, 15}},
        {k38, 30, 90, {30, 30}},
        {k28, 30, 120, {30, 60}},
        {k28, 15, 75, {45, 15}},
    });
}

// A length no single value has: the longest value from its start that ends on a beat,
// then the rest; inside a beat the same one level finer (half beat, quarter beat...).
TEST(ScoreRhythm, WritesALengthWithoutOneValueAsTheLongestValueToABeatAndTheRest)
{
    expectValues(&TScoreRhythm::noteValues, {
        {k24, 0, 210, {120, 90}},
        {k24, 0, 150, {120, 30}},
        {k24, 120, 225, {60, 45}},     // inside the second beat, by half beats
        {k24, 0, 225, {120, 60, 45}},
        {k24, 0, 75, {60, 15}},        // eighth tied to 32nd
        {k24, 30, 105, {30, 45}},      // 16th tied to dotted 16th: split at the half beat
        {k24, 15, 120, {45, 60}},
        {k34, 0, 330, {240, 90}},      // half tied to dotted eighth
        {k34, 0, 210, {120, 90}},      // quarter tied to dotted eighth
        {k34, 0, 150, {120, 30}},      // quarter tied to 16th
        {k34, 0, 300, {240, 60}},
        {k34, 120, 330, {120, 90}},
        {k38, 0, 150, {120, 30}},
        {k38, 0, 165, {120, 45}},
        {k38, 0, 105, {60, 45}},
        {k38, 0, 75, {60, 15}},
        {k38, 60, 135, {60, 15}},
        {k28, 0, 105, {60, 45}},
        {k28, 0, 75, {60, 15}},
    });
}

// A rest never spans a beat: split at every beat, a beat-long rest from beat to beat.
TEST(ScoreRhythm, SplitsARestAtEveryBeat)
{
    expectValues(&TScoreRhythm::restValues, {
        {k24, 0, 180, {120, 60}},        // never a dotted quarter
        {k24, 0, 240, {120, 120}},
        {k24, 60, 240, {60, 120}},
        {k24, 180, 240, {60}},           // a one-eighth pickup's rest
        {k24, 90, 180, {30, 60}},
        {k34, 0, 360, {120, 120, 120}},
        {k34, 120, 360, {120, 120}},     // never a half
        {k34, 60, 300, {60, 120, 60}},
        {k34, 0, 150, {120, 30}},
        {k38, 0, 180, {60, 60, 60}},
        {k38, 30, 180, {30, 60, 60}},
        {k38, 0, 120, {60, 60}},         // never a quarter
        {k38, 0, 90, {60, 30}},          // never a dotted eighth
        {k28, 0, 120, {60, 60}},
        {k28, 90, 120, {30}},
    });
}

// Inside one beat a rest is written in plain values, each where a value of its
// length falls from the beat: never dotted, so that the half beats show.
TEST(ScoreRhythm, WritesARestInsideABeatInPlainValuesOnTheirPlaces)
{
    expectValues(&TScoreRhythm::restValues, {
        {k24, 0, 90, {60, 30}},
        {k24, 30, 120, {30, 60}},
        {k24, 0, 75, {60, 15}},
        {k24, 30, 105, {30, 30, 15}},
        {k24, 15, 120, {15, 30, 60}},
        {k34, 240, 285, {30, 15}},
        {k38, 0, 45, {30, 15}},
        {k38, 15, 60, {15, 30}},
        {k28, 60, 105, {30, 15}},
    });
}

// Notes with beams that follow each other inside one beam group are beamed when there
// are two or more; a rest, a value without beams, a gap and a group's end break a run,
// and a lone note keeps its flag.
TEST(ScoreRhythm, BeamsRunsOfNotesInsideEachBeatGroup)
{
    expectBeams({
        {"eighths, two to a beat", k24, {{0, 60}, {60, 60}, {120, 60}, {180, 60}}, {"begin", "end", "begin", "end"}},
        {"a quarter between eighths",
         k34,
         {{0, 60}, {60, 60}, {120, 120}, {240, 60}, {300, 60}},
         {"begin", "end", "", "begin", "end"}},
        {"a rest inside a beat",
         k24,
         {{0, 30}, {30, 30, true}, {60, 60}, {120, 30}, {150, 30}, {180, 60}},
         {"", "", "", "begin/begin", "continue/end", "end"}},
        {"eighths on each side of the beat", k24, {{0, 60, true}, {60, 60}, {120, 60}, {180, 60, true}}, {"", "", "", ""}},
        {"three eighths in one group", k38, {{0, 60}, {60, 60}, {120, 60}}, {"begin", "continue", "end"}},
        {"an eighth before a quarter", k38, {{0, 60}, {60, 120}}, {"", ""}},
        {"an eighth rest between eighths", k38, {{0, 60}, {60, 60, true}, {120, 60}}, {"", "", ""}},
        {"16ths and an eighth", k28, {{0, 30}, {30, 30}, {60, 60}}, {"begin/begin", "continue/end", "end"}},
        {"a pickup counted from the full measure's start", k24, {{60, 60}, {120, 60}, {180, 60}}, {"", "begin", "end"}},
        {"a value reaching over the beat",
         k24,
         {{0, 60}, {60, 90}, {150, 30}, {180, 60}},
         {"", "", "begin/forward hook", "end"}},
        {"a gap between two notes", k24, {{0, 60}, {90, 30}}, {"", ""}},
    });
}

// A note of two or three beams joins its neighbours at each level they share it; alone
// at a level it takes a hook, backward when a note comes before it in the run.
TEST(ScoreRhythm, JoinsOrHooksTheShorterValuesBeams)
{
    expectBeams({
        {"dotted eighth, 16th", k24, {{0, 90}, {90, 30}}, {"begin", "end/backward hook"}},
        {"16th, dotted eighth", k24, {{0, 30}, {30, 90}}, {"begin/forward hook", "end"}},
        {"16th, eighth, 16th", k24, {{0, 30}, {30, 60}, {90, 30}}, {"begin/forward hook", "continue", "end/backward hook"}},
        {"four 16ths",
         k24,
         {{0, 30}, {30, 30}, {60, 30}, {90, 30}},
         {"begin/begin", "continue/continue", "continue/continue", "end/end"}},
        {"eighth, two 16ths", k34, {{120, 60}, {180, 30}, {210, 30}}, {"begin", "continue/begin", "end/end"}},
        {"two 32nds, 16th, eighth",
         k24,
         {{0, 15}, {15, 15}, {30, 30}, {60, 60}},
         {"begin/begin/begin", "continue/continue/end", "continue/end", "end"}},
        {"dotted 16th, 32nd, eighth",
         k24,
         {{0, 45}, {45, 15}, {60, 60}},
         {"begin/begin", "continue/end/backward hook", "end"}},
        {"dotted eighth, 16th, eighth", k38, {{0, 90}, {90, 30}, {120, 60}}, {"begin", "continue/backward hook", "end"}},
    });
}

// What cannot be written is refused with a reason, never written wrong.
TEST(ScoreRhythm, RefusesWhatItCannotWrite)
{
    for (const auto& [measureLength, beat] : {std::pair{480, 120}, {240, 60}, {360, 180}, {0, 120}, {240, 0}}) {
        SCOPED_TRACE(std::to_string(measureLength) + "/" + std::to_string(beat));
        EXPECT_THROW(TScoreRhythm(measureLength, beat), std::runtime_error);
    }
    const TScoreRhythm rhythm(k24.measureLength, k24.beat);
    for (const auto& [from, to] : {std::pair{0, 100}, {10, 70}, {120, 120}, {180, 120}, {0, 300}, {-15, 60}, {0, 255}}) {
        SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
        EXPECT_THROW(rhythm.noteValues(from, to), std::runtime_error);
        EXPECT_THROW(rhythm.restValues(from, to), std::runtime_error);
    }
    EXPECT_THROW(rhythm.beamsOf({{0, 60}, {60, 75}}), std::runtime_error);
    EXPECT_THROW(rhythm.beamsOf({{0, 105, true}}), std::runtime_error);
}

}  // namespace
