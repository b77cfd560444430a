// Writing and reading a whole piece: 2 sentences of 4 phrases of 4 motives, every
// motive two measures of 3/4 with a chord each and a full melody.

#include "model/Composition.h"
#include "model/DocumentFile.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

TPeriodData largePeriod()
{
    TPeriodData period;
    period.key = TKey(-3, true);
    period.measure = TMeasure(3, 120);
    period.zatakt = 120;
    for (int s = 0; s < 2; ++s) {
        period.sentences.emplace_back();
        for (int p = 0; p < 4; ++p) {
            period.sentences[s].phrases.emplace_back(4, static_cast<std::uint8_t>(5 + p), period.key,
                                                     period.measure, period.zatakt);
            for (TMotive& motive : period.sentences[s].phrases[p].motives) {
                TChord first = createDominantFourChord();
                TChord second = createTonicThreeChord();
                second.time = 360;
                const int voices[4] = {27, 22, 18, 11};
                first.setVoices(voices);
                second.setVoices(voices);
                motive.chords = {first, second};
                for (int time = 240; time < 600; time += 30)
                    motive.notes.emplace_back(time, 20 + time / 30 % 7, 30);
            }
        }
    }
    return period;
}

void BM_WriteDocument(benchmark::State& state)
{
    const TPeriodData period = largePeriod();
    for (auto _ : state)
        benchmark::DoNotOptimize(documentText(period));
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State& state)
{
    const std::string text = documentText(largePeriod());
    for (auto _ : state) {
        TPeriodData period;
        std::string reason;
        if (!readDocumentText(period, text, reason))
            throw std::runtime_error(reason);
        benchmark::DoNotOptimize(period.sentences.data());
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

}  // namespace
