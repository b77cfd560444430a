#include "sound/score/ScoreRhythm.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

constexpr int kShortest = 15;  // a 32nd

// Every value a length is written as, longest first.
constexpr TNoteValue kNoteValues[] = {
    {480, "whole", 0, 0}, {360, "half", 1, 0},  {240, "half", 0, 0},  {180, "quarter", 1, 0},
    {120, "quarter", 0, 0}, {90, "eighth", 1, 1}, {60, "eighth", 0, 1}, {45, "16th", 1, 2},
    {30, "16th", 0, 2},   {15, "32nd", 0, 3},
};

// A meter the score writes: its measure, its beat and the span its beams group.
struct TMeter {
    int measureLength;
    int beat;
    int beamGroup;
};
constexpr TMeter kMeters[] = {{240, 120, 120}, {360, 120, 120}, {120, 60, 120}, {180, 60, 180}};

// Appends the values of [from, to), which lies inside one span of `unit` ticks or
// starts on one, to `out`. From a unit's start: one value if there is one, else the
// longest value that ends on a unit's start and the rest after it. Off a unit's start:
// one value if it ends by the next unit, split at the next unit if it crosses it.
// What has no value inside one unit follows the same rule at half the unit.
void appendValues(int from, int to, int unit, std::vector<int>& out)
{
    const int length = to - from;
    if (noteValueOf(length) && (from % unit == 0 || to <= from - from % unit + unit)) {
        out.push_back(length);
        return;
    }
    if (from % unit != 0) {
        const int nextUnit = from - from % unit + unit;
        if (to > nextUnit) {
            appendValues(from, nextUnit, unit, out);
            appendValues(nextUnit, to, unit, out);
        } else {
            appendValues(from, to, unit / 2, out);
        }
        return;
    }
    for (const TNoteValue& value : kNoteValues) {
        if (value.ticks < length && (from + value.ticks) % unit == 0) {
            out.push_back(value.ticks);
            appendValues(from + value.ticks, to, unit, out);
            return;
        }
    }
    appendValues(from, to, unit / 2, out);
}

// The beam of a value at one level from whether its neighbours in the run have it.
TBeam beamBetween(bool previous, bool next, bool first)
{
    if (previous && next)
        return TBeam::Continue;
    if (next)
        return TBeam::Begin;
    if (previous)
        return TBeam::End;
    return first ? TBeam::ForwardHook : TBeam::BackwardHook;
}

}  // namespace

const TNoteValue* noteValueOf(int ticks)
{
    for (const TNoteValue& value : kNoteValues)
        if (value.ticks == ticks)
            return &value;
    return nullptr;
}

TScoreRhythm::TScoreRhythm(int measureLength, int beat)
{
    for (const TMeter& meter : kMeters) {
        if (meter.measureLength == measureLength && meter.beat == beat) {
            m_measureLength = measureLength;
            m_beat = beat;
            m_beamGroup = meter.beamGroup;
            return;
        }
    }
    throw std::runtime_error("a meter of " + std::to_string(measureLength) + " ticks in beats of "
                             + std::to_string(beat) + " cannot be written");
}

void TScoreRhythm::checkSpan(int from, int to) const
{
    if (from < 0 || from >= to || to > m_measureLength)
        throw std::runtime_error("ticks " + std::to_string(from) + " to " + std::to_string(to)
                                 + " are not a span of a measure of " + std::to_string(m_measureLength));
    if (from % kShortest != 0 || to % kShortest != 0)
        throw std::runtime_error("ticks " + std::to_string(from) + " to " + std::to_string(to)
                                 + " cannot be written: lengths are 32nds (15 ticks)");
}

std::vector<int> TScoreRhythm::noteValues(int from, int to) const
{
    checkSpan(from, to);
    std::vector<int> values;
    appendValues(from, to, m_beat, values);
    return values;
}

std::vector<int> TScoreRhythm::restValues(int from, int to) const
{
    checkSpan(from, to);
    std::vector<int> values;
    // Beat by beat; inside a beat plain values, each on a place of its own length
    // from the beat, so that the rests show where the half beats fall.
    for (int start = from; start < to;) {
        const int beat = start - start % m_beat;
        const int end = std::min(to, beat + m_beat);
        while (start < end) {
            for (const TNoteValue& value : kNoteValues) {
                if (value.dots == 0 && value.ticks <= end - start && (start - beat) % value.ticks == 0) {
                    values.push_back(value.ticks);
                    start += value.ticks;
                    break;
                }
            }
        }
    }
    return values;
}

std::vector<TBeams> TScoreRhythm::beamsOf(const std::vector<TRhythmValue>& values) const
{
    std::vector<TBeams> beams(values.size(), TBeams{TBeam::None, TBeam::None, TBeam::None});
    // The number of beams of each value that can join a run, 0 for the others.
    std::vector<int> levels(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TRhythmValue& value = values[i];
        const TNoteValue* written = noteValueOf(value.ticks);
        if (!written)
            throw std::runtime_error("a value of " + std::to_string(value.ticks) + " ticks cannot be written");
        const bool inOneGroup = value.start / m_beamGroup == (value.start + value.ticks - 1) / m_beamGroup;
        if (!value.rest && inOneGroup)
            levels[i] = written->beams;
    }
    auto joins = [&](std::size_t i) {  // value i continues the run of value i - 1
        return levels[i - 1] > 0 && levels[i] > 0 && values[i - 1].start + values[i - 1].ticks == values[i].start
            && values[i - 1].start / m_beamGroup == values[i].start / m_beamGroup;
    };
    for (std::size_t first = 0; first < values.size();) {
        std::size_t end = first + 1;
        while (end < values.size() && joins(end))
            ++end;
        if (end - first >= 2) {
            for (std::size_t i = first; i < end; ++i) {
                for (int level = 1; level <= levels[i]; ++level) {
                    const bool previous = i > first && levels[i - 1] >= level;
                    const bool next = i + 1 < end && levels[i + 1] >= level;
                    beams[i][static_cast<std::size_t>(level - 1)] = beamBetween(previous, next, i == first);
                }
            }
        }
        first = end;
    }
    return beams;
}
