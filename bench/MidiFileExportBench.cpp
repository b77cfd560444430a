// Building the standard MIDI file of a 64-motive piece in memory (goal: under 2 ms),
// the offline playback that collects its notes included.

#include "model/Chords.h"
#include "model/Composition.h"
#include "sound/InstrumentConf.h"
#include "sound/MidiFileExport.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Four sentences of four phrases of four motives in G minor, 2/4 with an eighth's
// anacrusis: every motive a melody of five notes and two chords.
TPeriodData sixtyFourMotives()
{
    const TKey key(-2, true);
    const TMeasure measure(2, 120);
    const short zatakt = 60;
    TPeriodData piece;
    for (int s = 0; s < 4; ++s) {
        TSentenceData sentence;
        for (int p = 0; p < 4; ++p)
            sentence.phrases.emplace_back(4, static_cast<std::uint8_t>(LETTER_A + p), key, measure, zatakt);
        piece.sentences.push_back(sentence);
    }
    piece.key = key;
    piece.measure = measure;
    piece.zatakt = zatakt;
    int n = 0;
    for (TSentenceData& sentence : piece.sentences)
        for (TPhraseData& phrase : sentence.phrases)
            for (TMotive& motive : phrase.motives) {
                const int pitch = 16 + n++ % 7;
                motive.notes = {TNote(180, pitch, 60), TNote(240, pitch + 2, 60), TNote(300, pitch + 1, 60),
                                TNote(360, pitch + 3, 30), TNote(390, pitch, 30)};
                TChord tonic = createTonicThreeChord();
                const std::array<int, 4> tonicVoices{27, 24, 22, 13};
                tonic.setVoices(tonicVoices.data());
                TChord dominant = createDominantThreeChord();
                const std::array<int, 4> dominantVoices{26, 23, 21, 11};
                dominant.setVoices(dominantVoices.data());
                motive.chords = {tonic, dominant};
            }
    return piece;
}

void BM_MidiFileExport64Motives(benchmark::State& state)
{
    const TPeriodData piece = sixtyFourMotives();
    const TInstrumentConf instruments;
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string file = buildMidiFile(piece, instruments);
        size = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    state.counters["goal_ms"] = 2.0;
}
BENCHMARK(BM_MidiFileExport64Motives)->Unit(benchmark::kMillisecond);

}  // namespace
