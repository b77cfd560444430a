// A chord pick in the model that carries the melody over onto the new chord, on a
// two-measure motive with chords. (The ways' own results: WayResultsBench.)

#include "BenchHost.h"

#include "engine/VariantModels.h"
#include "model/Chords.h"

#include <benchmark/benchmark.h>

namespace {

TChord chordAt(TChord chord, int time, int soprano)
{
    chord.time = time;
    const int voices[4] = {soprano, 17, 13, 6};
    chord.setVoices(voices);
    return chord;
}

// 3/4 with an anacrusis of a quarter: eight notes over the tonic and the dominant.
TMotive sourceMotive()
{
    TMotive motive(TKey(0, false), TMeasure(3, 120), 120);
    const int pitches[8] = {17, 20, 21, 22, 24, 23, 21, 19};
    const short durations[8] = {120, 60, 60, 120, 60, 30, 30, 120};
    int time = motive.getStartTime();
    for (int i = 0; i < 8; ++i) {
        motive.notes.emplace_back(time, pitches[i], durations[i]);
        time += durations[i];
    }
    motive.chords.push_back(chordAt(createDominantThreeChord(), 0, 19));
    motive.chords.push_back(chordAt(createTonicThreeChord(), 360, 20));
    markChordTones(motive);
    return motive;
}

// Picks alternate between two chords on the downbeat, so every pick changes the
// harmony and the melody is rebuilt over it.
void BM_TransparentChordPick(benchmark::State& state)
{
    bench_support::BenchHost piece;  // a piece of one motive
    TMotive motive = sourceMotive();
    TWithTransparentVariantModel model(&piece, &motive, nullptr, 360, CONTEXT_NONE);
    const TChord picks[2] = {chordAt(createSubdominantThreeChord(), 360, 20),
                             chordAt(createTonicThreeChord(), 360, 22)};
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
