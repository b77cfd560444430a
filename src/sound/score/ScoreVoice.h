#pragma once
// One voice of the score inside one measure as written values: its notes in the
// values the meter's beats allow (ScoreRhythm.h), tied over bar lines and beats,
// rests in the gaps, beamed by the beat groups; a measure the voice is silent in
// through and through is one measure rest.

#include "model/Key.h"
#include "sound/score/ScoreLayout.h"
#include "sound/score/ScoreRhythm.h"

#include <vector>

struct TWrittenValue {
    int start = 0;  // score ticks
    int ticks = 0;
    const TScoreEvent* event = nullptr;  // none for a rest
    bool tieStop = false;
    bool tieStart = false;
    bool measureRest = false;
    TBeams beams{};
    TAccidental accidental = ACC_NONE;  // set by the staff's accidentals

    bool rest() const { return event == nullptr; }
};

// The voice's values in `measure`; a rest is cut at each of `breaks` (score ticks)
// so that what stands there (a rehearsal mark, a chord symbol) has a value to stand
// before. `phase` is the metric place of the measure's start (0 but for a measure
// that begins inside a bar: the anacrusis).
std::vector<TWrittenValue> writtenValues(const TVoiceEvents& events, const TScoreMeasure& measure, int phase,
                                         const TScoreRhythm& rhythm, const std::vector<int>& breaks);
