// The computation of three results, as a way panel asks for it on a drop: the
// fixed ways (shifts, other), the random ways in their worst case (every
// candidate a duplicate, so ten draws per later result), and the relative ways
// (analysis of the source, then three regenerations over the results' chords).

#include "WayBenchMotive.h"
#include "engine/Scheme.h"
#include "engine/WayResults.h"
#include "model/Random.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace {

// Every draw 0: a piece always removes the first note, a rhythm always draws the
// same order, so results 1 and 2 each take all ten candidates.
class ConstantDraws {
public:
    ConstantDraws() : m_previous(replaceRandomSource([] { return 0; })) {}
    ~ConstantDraws() { replaceRandomSource(std::move(m_previous)); }
    ConstantDraws(const ConstantDraws&) = delete;
    ConstantDraws& operator=(const ConstantDraws&) = delete;

private:
    TRandomSource m_previous;
};

constexpr std::array<TSimpleWay, 7> kSimpleWays{TSimpleWay::SequenceUp, TSimpleWay::SequenceDown,
                                                TSimpleWay::Repeat,     TSimpleWay::Variation,
                                                TSimpleWay::Piece,      TSimpleWay::Rhythm,
                                                TSimpleWay::Other};
const char* const kSimpleNames[7] = {"sequence up", "sequence down", "repeat", "variation",
                                     "piece",       "rhythm",        "other"};
constexpr std::array<TRelativeWay, 6> kRelativeWays{TRelativeWay::SequenceUp, TRelativeWay::SequenceDown,
                                                    TRelativeWay::Repeat,     TRelativeWay::Piece,
                                                    TRelativeWay::Rhythm,     TRelativeWay::Other};
const char* const kRelativeNames[6] = {"rel. sequence up", "rel. sequence down", "rel. repeat",
                                       "rel. piece",       "rel. rhythm",        "rel. other"};

// Fixed ways (0-2, 6) and random ways (3-5) with drawn candidates; argument 1
// forces the duplicate worst case.
void BM_SimpleWayResults(benchmark::State& state)
{
    const auto way = static_cast<std::size_t>(state.range(0));
    const bool worstCase = state.range(1) != 0;
    const TScheme scheme;
    TMotive source = bench_support::wayBenchMotive();
    source.clearChords();
    std::unique_ptr<ConstantDraws> constant = worstCase ? std::make_unique<ConstantDraws>() : nullptr;
    TWayMotives results;
    for (auto _ : state) {
        results = simpleWayResults(kSimpleWays[way], source, scheme.standardChords);
        benchmark::DoNotOptimize(results.data());
    }
    // 1 when results 1 and 2 repeat result 0: each was taken after ten duplicates.
    state.counters["repeats"] = results.size() == 3 && results[1] == results[0] && results[2] == results[0];
    state.SetLabel(std::string(kSimpleNames[way]) + (worstCase ? ", all duplicates" : ""));
}
BENCHMARK(BM_SimpleWayResults)
    ->ArgsProduct({{0, 1, 2, 6}, {0}})
    ->ArgsProduct({{3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A drop on a relative way: the analysis of the source, the results set to it and
// three regenerations over its chords.
void BM_RelativeWayResults(benchmark::State& state)
{
    const auto way = static_cast<std::size_t>(state.range(0));
    const bool worstCase = state.range(1) != 0;
    const TScheme scheme;
    const TMotive source = bench_support::wayBenchMotive();
    std::array<TMotive, kResultsPerWay> results;
    std::unique_ptr<ConstantDraws> constant = worstCase ? std::make_unique<ConstantDraws>() : nullptr;
    for (auto _ : state) {
        const TWayRelations relations = analyseSource(source, scheme.standardChords);
        for (TMotive& result : results) {
            result = source;
            result.clearNotes();
        }
        fillRelativeResults(kRelativeWays[way], {&results[0], &results[1], &results[2]}, relations, source);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["repeats"] = results[1] == results[0] && results[2] == results[0];
    state.SetLabel(std::string(kRelativeNames[way]) + (worstCase ? ", all duplicates" : ""));
}
BENCHMARK(BM_RelativeWayResults)
    ->ArgsProduct({{0, 1, 2, 5}, {0}})
    ->ArgsProduct({{3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A source without chords: the analysis draws a random chord per measure.
void BM_AnalyseIncompleteSource(benchmark::State& state)
{
    const TScheme scheme;
    TMotive source = bench_support::wayBenchMotive();
    source.clearChords();
    for (auto _ : state) {
        TWayRelations relations = analyseSource(source, scheme.standardChords);
        benchmark::DoNotOptimize(relations.anchors.data());
    }
}
BENCHMARK(BM_AnalyseIncompleteSource)->Unit(benchmark::kMicrosecond);

}  // namespace
