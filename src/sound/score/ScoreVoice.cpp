/*
 * Walks one measure from left to right with a running time: each event is clipped to the measure,
 * the gap before it is filled with rests, and beams are added once the values are complete. The
 * events must come in time order without overlaps, because the time never steps back.
 */
#include "sound/score/ScoreVoice.h"

#include <algorithm>

std::vector<TWrittenValue> writtenValues(const TVoiceEvents& events, const TScoreMeasure& measure, int phase,
                                         const TScoreRhythm& rhythm, const std::vector<int>& breaks)
{
    // With a phase of 240, a pickup's first tick counts as 240, the third beat of a 3/4 bar.
    const auto metric = [&](int tick) { return tick - measure.start + phase; };
    std::vector<TWrittenValue> values;
    int time = measure.start;
    const auto restUntil = [&](int until) {
        while (time < until) {
            int next = until;
            // Picks the nearest break ahead, so the breaks may come in any order.
            for (const int tick : breaks)
                if (tick > time && tick < next)
                    next = tick;
            for (const int ticks : rhythm.restValues(metric(time), metric(next))) {
                TWrittenValue rest;
                rest.start = time;
                rest.ticks = ticks;
                values.push_back(rest);
                time += ticks;
            }
        }
    };
    bool sounds = false;
    for (const TScoreEvent& event : events) {
        if (event.end() <= measure.start || event.start >= measure.end)
            continue;
        const int from = std::max(event.start, measure.start);
        const int to = std::min(event.end(), measure.end);
        restUntil(from);
        for (const int ticks : rhythm.noteValues(metric(from), metric(to))) {
            TWrittenValue value;
            value.start = time;
            value.ticks = ticks;
            // Points into the caller's events, which must outlive the result and stay unmoved.
            value.event = &event;
            // A note from 300 to 420 over a bar line at 360 gets a tie start before it and a tie
            // stop after it.
            value.tieStop = time > event.start || event.tiedFromPrevious;
            value.tieStart = time + ticks < event.end() || event.tiedToNext;
            values.push_back(value);
            time += ticks;
        }
        sounds = true;
    }
    const bool full = measure.end - measure.start == rhythm.measureLength() && phase == 0;
    const bool breaksInside =
        std::any_of(breaks.begin(), breaks.end(), [&](int tick) { return tick > measure.start && tick < measure.end; });
    if (!sounds && full && !breaksInside) {
        TWrittenValue rest;
        rest.start = measure.start;
        rest.ticks = measure.end - measure.start;
        rest.measureRest = true;
        return {rest};
    }
    restUntil(measure.end);

    // Rests go in too: they interrupt a beam's run and keep both lists' indexes equal.
    std::vector<TRhythmValue> rhythmValues;
    for (const TWrittenValue& value : values)
        rhythmValues.push_back({metric(value.start), value.ticks, value.rest()});
    const std::vector<TBeams> beams = rhythm.beamsOf(rhythmValues);
    for (std::size_t i = 0; i < values.size() && i < beams.size(); ++i)
        values[i].beams = beams[i];
    return values;
}
