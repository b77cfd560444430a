// The composition engine on the pointer's path: the candidate notes the note
// strategy asks for on every reload and commit, and the analysis and regeneration
// of a melody when a chord under it changes.

#include "engine/MotiveGenerator.h"
#include "engine/Scheme.h"
#include "engine/TurnAnalysis.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

TNote melodyNote(int time, int pitch, short duration)
{
    return TNote(time, pitch, duration);
}

TChord chordAt(TChord chord, int time)
{
    chord.time = time;
    const int voices[4] = {22, 17, 13, 6};
    chord.setVoices(voices);
    return chord;
}

// A 3/4 measure of eighths over the tonic, the fourth one being chosen again.
void BM_CandidateNotesOfOnePosition(benchmark::State& state)
{
    TScheme scheme;
    scheme.mode = static_cast<int>(state.range(0));
    TMotive motive(TKey(0, false), TMeasure(3, 120));
    const int pitches[6] = {20, 21, 22, 24, 23, 22};
    for (int i = 0; i < 6; ++i)
        motive.notes.push_back(melodyNote(i * 60, pitches[i], 60));
    motive.chords.push_back(chordAt(createTonicThreeChord(), 0));
    markChordTones(motive);
    variant_set candidates(100);
    for (auto _ : state) {
        scheme.getNoteVariants(&motive.notes, motive.chords.front(), false, false, false, candidates,
                               &motive.measure, &motive.key, 180, 360);
        benchmark::DoNotOptimize(candidates.size());
    }
}
BENCHMARK(BM_CandidateNotesOfOnePosition)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 3/4 with an anacrusis of a quarter: two measures, six notes, two chords.
TMotive twoMeasureMotive()
{
    TMotive motive(TKey(0, false), TMeasure(3, 120), 120);
    const int pitches[6] = {20, 21, 22, 21, 20, 24};
    for (int i = 0; i < 6; ++i)
        motive.notes.push_back(melodyNote(240 + i * 60, pitches[i], 60));
    motive.chords.push_back(chordAt(createTonicThreeChord(), 0));
    motive.chords.push_back(chordAt(createDominantThreeChord(), 360));
    markChordTones(motive);
    return motive;
}

// The three descriptions the generator rebuilds a melody from.
void BM_TurnAnalysisTwoMeasures(benchmark::State& state)
{
    const TMotive motive = twoMeasureMotive();
    TRhythmList rhythm;
    std::vector<TLight> anchors;
    for (auto _ : state) {
        rhythmOfMotive(motive, rhythm);
        const std::vector<TTurnWithDirVector> scheme = turnSchemeOfMotive(motive);
        motiveAnchors(motive, anchors);
        benchmark::DoNotOptimize(scheme.data());
        benchmark::DoNotOptimize(rhythm.data());
        benchmark::DoNotOptimize(anchors.data());
    }
}
BENCHMARK(BM_TurnAnalysisTwoMeasures)->Unit(benchmark::kMicrosecond);

// The melody moved onto new chords, generator made per regeneration as its users do.
void BM_GenerateTwoMeasureMelody(benchmark::State& state)
{
    TMotive motive = twoMeasureMotive();
    TRhythmList rhythm;
    std::vector<TLight> anchors;
    rhythmOfMotive(motive, rhythm);
    const std::vector<TTurnWithDirVector> scheme = turnSchemeOfMotive(motive);
    motiveAnchors(motive, anchors);
    motive.chords.front() = chordAt(createSubdominantThreeChord(), 0);
    for (auto _ : state) {
        TMGenerator generator(motive.key, motive.measure);
        generator.generateMotive(rhythm, scheme, anchors, motive);
        benchmark::DoNotOptimize(motive.notes.size());
    }
}
BENCHMARK(BM_GenerateTwoMeasureMelody)->Unit(benchmark::kMicrosecond);

}  // namespace
