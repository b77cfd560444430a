// A chord pick in the model that carries the melody over onto the new chord, on a
// two-measure motive with chords. (The ways' own results: WayResultsBench.)

#include "BenchHost.h"
#include "WayBenchMotive.h"

#include "engine/VariantModels.h"
#include "model/Chords.h"

#include <benchmark/benchmark.h>

namespace {

// Picks alternate between two chords on the downbeat, so every pick changes the
// harmony and the melody is rebuilt over it.
void BM_TransparentChordPick(benchmark::State& state)
{
    bench_support::BenchHost piece;  // a piece of one motive
    TMotive motive = bench_support::wayBenchMotive();
    TWithTransparentVariantModel model(&piece, &motive, nullptr, 360, CONTEXT_NONE);
    const TChord picks[2] = {bench_support::chordAt(createSubdominantThreeChord(), 360, 20),
                             bench_support::chordAt(createTonicThreeChord(), 360, 22)};
    int next = 0;
    for (auto _ : state) {
        TChord picked = picks[next];
        next = 1 - next;
        model.addChord(picked);
        benchmark::DoNotOptimize(motive.notes.size());
    }
}
BENCHMARK(BM_TransparentChordPick)->Unit(benchmark::kMicrosecond);

}  // namespace
