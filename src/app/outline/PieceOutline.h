#pragma once
// TPieceOutline: the shape of a new piece before any music exists: key, meter,
// anacrusis and tempo, and the period's sentences of phrases with their letters
// and motive counts. The New dialog gives one; the default piece is one.

#include "model/Key.h"
#include "model/Measure.h"

#include <cstdint>
#include <vector>

class TPeriodData;

struct TPieceOutline {
    std::vector<int> phraseCounts;      // phrases per sentence, in period order
    std::vector<int> motiveCounts;      // motives per phrase, in period order
    std::vector<std::uint8_t> letters;  // the phrases' letter codes, in period order
    TKey key{0, false};
    TMeasure measure;
    short anacrusis = 0;  // ticks before the first bar line
    int tempo = 100;
};

// The period's sentences become the outline's, with empty motives; its key, meter,
// anacrusis and tempo are the outline's (the tempo through setTempo, which tells
// the listener). Nothing else of the period changes.
void buildPeriod(TPeriodData& period, const TPieceOutline& outline);
