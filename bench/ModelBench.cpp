// Costs of the model's value types that the engine creates by the thousand.

#include "model/Key.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"

#include <benchmark/benchmark.h>

namespace {

void BM_KeyConstruction(benchmark::State& state)
{
    int signature = -7;
    for (auto _ : state) {
        // The low bit sets the second argument: odd signatures, -7 among them, pass 1 and even
        // ones 0, so both kinds of key are built.
        TKey key(signature, signature & 1);
        benchmark::DoNotOptimize(key.getPitchTable()[20]);
        signature = signature == 7 ? -7 : signature + 1;
    }
}
BENCHMARK(BM_KeyConstruction);

void BM_MessageBundleConstruction(benchmark::State& state)
{
    for (auto _ : state) {
        TEngMessageBundle bundle;
        benchmark::DoNotOptimize(bundle.getText("error"));
    }
}
BENCHMARK(BM_MessageBundleConstruction);

void BM_EncodeVarLen(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeVarLen(value));
        // The mask keeps the value within 28 bits, so it stays non-negative and the next addition
        // cannot overflow.
        value = (value + 7919) & 0x0FFFFFFF;
    }
}
BENCHMARK(BM_EncodeVarLen);

}  // namespace
