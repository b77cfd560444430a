// Automatic chords on a canvas: generateChords for a two-measure motive (2/4 with
// an anacrusis, two chords chosen), repaint and notice included (goal: under
// 0.5 ms). As the first motive of the piece (the tonic and dominant picks) and
// without context (a random pick in both measures).

#include "editor/canvas/UMotiveCanvas.h"

#include "engine/Scheme.h"
#include "engine/VariantModelAssistant.h"
#include "model/Random.h"
#include "support/NullBaseService.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// The window's services as far as automatic chords reach: a scheme and a context.
class ContextService : public testing_support::NullBaseService {
public:
    explicit ContextService(std::uint8_t kind) : kind(kind) {}
    TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive*) override
    {
        return TMotiveAndListenerPair(nullptr, nullptr, kind, nullptr);
    }
    TScheme* getScheme() override { return &scheme; }

    std::uint8_t kind;
    TScheme scheme;
};

void BM_GenerateChordsTwoMeasures(benchmark::State& state)
{
    TMotiveCanvas::createSharedBuffer(TMeasure(3, 120));
    {
        ContextService service(static_cast<std::uint8_t>(state.range(0)));
        TMotive motive(TKey(-2, true), TMeasure(2, 120), 60);
        motive.notes = {TNote(180, 20, 60), TNote(240, 22, 120), TNote(360, 24, 120)};
        TUMotiveCanvas canvas(nullptr, &motive, &service);
        const TRandomSource previous = replaceRandomSource([n = 0u]() mutable {
            n += 7919u;
            return static_cast<int>(n & 0x7fffu);
        });
        for (auto _ : state) {
            canvas.generateChords();
            benchmark::ClobberMemory();
        }
        replaceRandomSource(previous);
        if (motive.chords.size() != 2)
            state.SkipWithError("the motive did not get two chords");
    }
    TMotiveCanvas::freeSharedBuffer();
}
BENCHMARK(BM_GenerateChordsTwoMeasures)
    ->ArgName("kind")
    ->Arg(CONTEXT_FIRST_WITH_ANACRUSIS)
    ->Arg(CONTEXT_NONE)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
