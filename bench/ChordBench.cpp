// Chord work of one editing position: the candidates the chord editor offers after
// a previous chord, and the chord-tone queries of the melody engine.

#include "model/Chords.h"
#include "model/Key.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The chords the engine offers as candidates, in its order.
std::vector<TChord> standardChords()
{
    std::vector<TChord> chords;
    for (TChord (*factory)() :
         {createTonicThreeChord, createTonicSixthChord, createTonicFourChord, createTopMThreeChord,
          createLowMThreeChord, createTopMFourChord, createSubdominantThreeChord, createSubdominantSixthChord,
          createSubdominantFourChord, createLowIntroThreeChord, createLowIntroSixthChord, createLowIntroFourChord,
          createKSixthFourthChord, createLowMFourChord, createDominantThreeChord, createLowMSixthChord,
          createDominantSixthChord, createDominantFourChord, createDominantSixthFifthChord,
          createTopIntroSixthChord, createTopIntroFourChord})
        chords.push_back(factory());
    return chords;
}

// For each standard chord: its voicings near the previous soprano, checked against
// the previous voicing, and the one nearest the soprano chosen.
void BM_ChordCandidatesOfOnePosition(benchmark::State& state)
{
    const TKey key(-1, false);
    const std::vector<TChord> chords = standardChords();
    const int previous[4] = {24, 20, 15, 6};
    const int low = std::max(13, previous[SOPRANO] - 7);
    const int high = std::min(34, previous[SOPRANO] + 7);
    std::vector<TChord> candidates = chords;
    for (auto _ : state) {
        for (TChord& chord : candidates) {
            chord.buildArrangements(key, low, high);
            chord.checkProgression(previous, key, low, high);
            chord.setPreviousBass(previous[BASS], false);
            chord.arrangeNear(previous[SOPRANO]);
        }
        benchmark::DoNotOptimize(candidates.data());
    }
}
BENCHMARK(BM_ChordCandidatesOfOnePosition)->Unit(benchmark::kMicrosecond);

// The full voicing lists over the whole melody range, as the chord editor shows them.
void BM_BuildArrangementsFullRange(benchmark::State& state)
{
    const TKey key(0, false);
    std::vector<TChord> chords = standardChords();
    for (auto _ : state) {
        for (TChord& chord : chords)
            chord.buildArrangements(key, 13, 34);
        benchmark::DoNotOptimize(chords.data());
    }
}
BENCHMARK(BM_BuildArrangementsFullRange)->Unit(benchmark::kMicrosecond);

void BM_NextChordTone(benchmark::State& state)
{
    const TKey key(2, true);
    const TChord chord = createDominantFourChord();
    int position = 13;
    for (auto _ : state) {
        position = chord.nextChordTone(position, key, 1);
        if (position > 34)
            position = 13;
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_NextChordTone);

void BM_ChordStepsBetween(benchmark::State& state)
{
    const TKey key(0, false);
    const TChord chord = createTonicThreeChord();
    int from = 13;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chord.chordStepsBetween(from, 34 - (from - 13), key));
        from = from == 34 ? 13 : from + 1;
    }
}
BENCHMARK(BM_ChordStepsBetween);

void BM_CopyChordWithVoicings(benchmark::State& state)
{
    TChord chord = createTonicThreeChord();
    chord.buildArrangements(TKey(0, false), 13, 34);
    for (auto _ : state) {
        TChord copy(chord);
        benchmark::DoNotOptimize(copy.voices);
    }
}
BENCHMARK(BM_CopyChordWithVoicings);

void BM_CopyKindChord(benchmark::State& state)
{
    const TChord chord = createDominantFourChord();
    for (auto _ : state) {
        TChord copy(chord);
        benchmark::DoNotOptimize(copy.voices);
    }
}
BENCHMARK(BM_CopyKindChord);

void BM_CopyKey(benchmark::State& state)
{
    const TKey key(-3, true);
    for (auto _ : state) {
        TKey copy(key);
        benchmark::DoNotOptimize(copy.getPitchTable()[20]);
    }
}
BENCHMARK(BM_CopyKey);

}  // namespace
