// The development ways as a way panel runs them when a motive is dropped on it:
// three results of each of the thirteen ways from a two-measure motive with
// chords, duplicates drawn again; and a chord pick in the model that carries the
// melody over onto the new chord.

#include "BenchHost.h"

#include "engine/DevelopmentWays.h"
#include "engine/MotiveGenerator.h"
#include "model/Random.h"
#include "engine/Scheme.h"
#include "engine/TurnAnalysis.h"
#include "engine/VariantModels.h"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <vector>

namespace {

constexpr int kResults = 3;
constexpr int kTries = 10;
using TResults = std::array<TMotive, kResults>;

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

void markAll(TMotive& motive)
{
    for (TNote& note : motive.notes)
        note.chording = true;
}

bool isDuplicate(const TMotive& candidate, const TMotive& source, const TResults& results, int taken)
{
    if (candidate == source)
        return true;
    for (int i = 0; i < taken; ++i) {
        if (candidate == results[static_cast<std::size_t>(i)])
            return true;
    }
    return false;
}

// Draws each result until it differs from the source and the earlier ones, at
// most ten times, keeping the last try.
void distinctResults(const TMotive& source, TResults& results, const std::function<void(TMotive&)>& draw)
{
    for (int r = 0; r < kResults; ++r) {
        TMotive& result = results[static_cast<std::size_t>(r)];
        for (int attempt = 0; attempt < kTries; ++attempt) {
            result = source;
            draw(result);
            if (!isDuplicate(result, source, results, r))
                break;
        }
    }
}

void shiftResults(const TMotive& source, const std::array<int, kResults>& steps, TResults& results)
{
    for (int r = 0; r < kResults; ++r) {
        TMotive& result = results[static_cast<std::size_t>(r)];
        result = source;
        result.chords.clear();
        const int step = steps[static_cast<std::size_t>(r)];
        for (TNote& note : result.notes) {
            if (inMelodyRange(note.pitch + step))
                note.pitch += step;
            else if (inMelodyRange(note.pitch - step))
                note.pitch -= step;
        }
        markAll(result);
        updateNoteSigns(result.notes, result.key);
    }
}

// What a relative way keeps of its source.
struct TRelations {
    explicit TRelations(const TMotive& source) : turnScheme(turnSchemeOfMotive(source))
    {
        rhythmOfMotive(source, rhythm);
        motiveAnchors(source, anchors);
    }
    void regenerate(TMotive& result, const std::vector<TLight>& lights) const
    {
        result.notes.clear();
        TMGenerator(result.key, result.measure).generateMotive(rhythm, turnScheme, lights, result);
    }

    TRhythmList rhythm;
    std::vector<TTurnWithDirVector> turnScheme;
    std::vector<TLight> anchors;
};

void relativeSequence(const TMotive& source, int direction, TResults& results)
{
    const TRelations relations(source);
    for (int r = 0; r < kResults; ++r) {
        TMotive& result = results[static_cast<std::size_t>(r)];
        result = source;
        std::vector<TLight> moved = relations.anchors;
        auto chord = result.chords.begin();
        for (TLight& light : moved) {
            if (chord == result.chords.end())
                break;
            for (int k = r + 1; k > 0; --k) {
                const int tone = direction > 0 ? chord->nextChordTone(light.pitch, result.key, k)
                                               : chord->prevChordTone(light.pitch, result.key, k);
                if (inMelodyRange(tone)) {
                    light.pitch = tone;
                    break;
                }
            }
            ++chord;
        }
        relations.regenerate(result, moved);
    }
}

void relativeRepeat(const TMotive& source, TResults& results)
{
    const TRelations relations(source);
    const int steps[kResults] = {0, 7, -7};
    for (int r = 0; r < kResults; ++r) {
        TMotive& result = results[static_cast<std::size_t>(r)];
        result = source;
        std::vector<TLight> moved = relations.anchors;
        bool inRange = true;
        for (TLight& light : moved) {
            light.pitch += steps[r];
            inRange = inRange && inMelodyRange(light.pitch);
        }
        if (inRange)
            relations.regenerate(result, moved);
    }
}

void relativeOther(const TMotive& source, TResults& results)
{
    const TRelations relations(source);
    TRelations inverted = relations;
    invertTurnDirections(inverted.turnScheme);
    results[0] = source;
    inverted.regenerate(results[0], inverted.anchors);
    const std::uint8_t types[2] = {3, 5};
    for (int r = 1; r < kResults; ++r) {
        TMotive& result = results[static_cast<std::size_t>(r)];
        result = source;
        relations.regenerate(result, relations.anchors);
        otherWay(types[r - 1], result);
        updateNoteSigns(result.notes, result.key);
        markChordTones(result);
    }
}

// The ways in the order of their panels.
void runWay(int way, const TMotive& source, const TScheme& scheme, TResults& results)
{
    TMotive plain = source;
    plain.chords.clear();
    switch (way) {
    case 0: shiftResults(source, {1, 2, 3}, results); break;
    case 1: shiftResults(source, {-1, -2, -3}, results); break;
    case 2:
        distinctResults(plain, results,
                        [&](TMotive& result) { result.notes = variationWay(plain, scheme.standardChords); });
        for (TMotive& result : results) {
            markAll(result);
            updateNoteSigns(result.notes, result.key);
        }
        break;
    case 3: shiftResults(source, {0, -7, 7}, results); break;
    case 4:
        distinctResults(plain, results, [](TMotive& result) { pieceWay(result.notes); });
        for (TMotive& result : results)
            markAll(result);
        break;
    case 5:
        distinctResults(plain, results, [](TMotive& result) {
            rhythmWay(static_cast<std::uint8_t>(drawRandom() % 2), result);
        });
        for (TMotive& result : results)
            markAll(result);
        break;
    case 6: {
        const std::uint8_t types[kResults] = {0, 3, 5};
        for (int r = 0; r < kResults; ++r) {
            results[static_cast<std::size_t>(r)] = plain;
            otherWay(types[r], results[static_cast<std::size_t>(r)]);
            markAll(results[static_cast<std::size_t>(r)]);
            updateNoteSigns(results[static_cast<std::size_t>(r)].notes, source.key);
        }
        break;
    }
    case 7: relativeSequence(source, 1, results); break;
    case 8: relativeSequence(source, -1, results); break;
    case 9: relativeRepeat(source, results); break;
    case 10: {
        const TRelations relations(source);
        distinctResults(source, results, [&](TMotive& result) {
            relations.regenerate(result, relations.anchors);
            TNoteList notes = result.notes;
            pieceWay(notes);
            result.setNotes(notes);
        });
        break;
    }
    case 11: {
        const TRelations relations(source);
        distinctResults(source, results, [&](TMotive& result) {
            relations.regenerate(result, relations.anchors);
            rhythmWay(static_cast<std::uint8_t>(drawRandom() % 2), result);
        });
        break;
    }
    case 12: relativeOther(source, results); break;
    default: break;
    }
}

const char* const kWayNames[13] = {
    "sequence up",      "sequence down",      "variation",   "repeat",     "piece",       "rhythm",     "other",
    "rel. sequence up", "rel. sequence down", "rel. repeat", "rel. piece", "rel. rhythm", "rel. other",
};

void BM_WaysThreeResults(benchmark::State& state)
{
    const int way = static_cast<int>(state.range(0));
    const TScheme scheme;
    const TMotive source = sourceMotive();
    TResults results;
    for (auto _ : state) {
        runWay(way, source, scheme, results);
        benchmark::DoNotOptimize(results.data());
    }
    state.SetLabel(kWayNames[way]);
}
BENCHMARK(BM_WaysThreeResults)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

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
