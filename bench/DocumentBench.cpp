// Writing and reading a whole piece: 2 sentences of 4 phrases of 4 motives, every
// motive two measures of 3/4 with a chord each and a full melody; and opening
// and saving documents of 207 motives, 1,000 motives and as many as a document may
// hold.

#include "model/Composition.h"
#include "model/DocumentFile.h"
#include "model/MessageBundle.h"

#include "PieceOfMotives.h"

#include <benchmark/benchmark.h>

#include "model/Utilities.h"

#include <fstream>
#include <stdexcept>

namespace {

using bench_support::pieceOfMotives;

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
        const TDocumentResult result = readDocumentText(period, text);
        if (!result.ok)
            throw std::runtime_error(result.reason);
        benchmark::DoNotOptimize(period.sentences.data());
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

// Opening a document file through the model, as the window does. The last size is
// kMaxDocumentParts motives, the most a document may hold.
void BM_OpenDocumentFile(benchmark::State& state)
{
    const std::string path = programFolder() + "bench-open.mvo";
    const std::string text = documentText(pieceOfMotives(static_cast<int>(state.range(0))));
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        TPeriodData period;
        const TDocumentResult result = readPeriodFile(path, period);
        if (!result.ok)
            throw std::runtime_error(result.reason);
        benchmark::DoNotOptimize(period.sentences.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_OpenDocumentFile)->Arg(207)->Arg(kMaxDocumentParts)->Unit(benchmark::kMillisecond);

// Saving the same pieces: the text is read back by the readers' rules before the
// file is written.
void BM_SaveDocumentFile(benchmark::State& state)
{
    const std::string path = programFolder() + "bench-save.mvo";
    TPeriodData period = pieceOfMotives(static_cast<int>(state.range(0)));
    const TEngMessageBundle bundle;
    for (auto _ : state) {
        std::string message;
        std::string reason;
        if (!saveDocument(period, path, bundle, message, reason))
            throw std::runtime_error(reason);
    }
}
BENCHMARK(BM_SaveDocumentFile)->Arg(207)->Arg(kMaxDocumentParts)->Unit(benchmark::kMillisecond);

}  // namespace
