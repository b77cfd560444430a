#pragma once
// The piece the document and playback benchmarks share: `motives` motives in phrases
// of four and sentences of four phrases, in 2/4 with an eighth's anacrusis, every
// motive two measures with a chord each and two notes, some 580 bytes of document.

#include "model/Chords.h"
#include "model/Composition.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace bench_support {

inline TPeriodData pieceOfMotives(int motives)
{
    TPeriodData period;
    period.key = TKey(-2, true);
    period.zatakt = 60;
    TChord first = createDominantFourChord();
    TChord second = createTonicThreeChord();
    second.time = 240;
    const int voices[4] = {27, 22, 18, 11};
    first.setVoices(voices);
    second.setVoices(voices);
    while (motives > 0) {
        TSentenceData sentence;
        for (int p = 0; p < 4 && motives > 0; ++p) {
            const int count = std::min(4, motives);
            motives -= count;
            sentence.phrases.emplace_back(count, static_cast<std::uint8_t>(5 + p), period.key, period.measure,
                                          period.zatakt);
            for (TMotive& motive : sentence.phrases.back().motives) {
                motive.chords = {first, second};
                motive.notes = {TNote(180, 20, 120), TNote(300, 22, 120)};
            }
        }
        period.sentences.push_back(std::move(sentence));
    }
    return period;
}

}  // namespace bench_support
