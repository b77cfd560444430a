// The universal motive canvas: one picture in note entry with the edit line, both
// history buttons and the drop marker (goal: under 50 us), and an undo snapshot
// taken with the history full, so the oldest goes (goal: under 20 us).

#include "editor/canvas/UMotiveCanvas.h"

#include "model/Chords.h"
#include "support/NullBaseService.h"

#include <benchmark/benchmark.h>

namespace {

// A 2/4 motive with an anacrusis of an eighth: two measures, two chords.
TMotive benchMotive()
{
    TMotive motive(TKey(-2, true), TMeasure(2, 120), 60);
    motive.notes = {
        TNote(180, 20, 60), TNote(240, 22, 120), TNote(360, 24, 30), TNote(390, 23, 30),
    };
    TChord first = createDominantThreeChord();
    TChord second = createTonicThreeChord();
    second.time = 240;
    motive.chords = {first, second};
    return motive;
}

void BM_UMotiveCanvasPaintNoteEntry(benchmark::State& state)
{
    TMotiveCanvas::createSharedBuffer(TMeasure(3, 120));
    {
        testing_support::NullBaseService service;
        TMotive motive = benchMotive();
        TUMotiveCanvas canvas(nullptr, &motive, &service);
        // Browsing the middle of three versions: both buttons enabled.
        canvas.takeSnapshot();
        motive.notes.back().pitch = 25;
        canvas.takeSnapshot();
        motive.notes.back().pitch = 23;
        canvas.buttonPressed(&canvas.getBackButton());
        canvas.setEditTime(270);
        if (!canvas.isBackEnabled() || !canvas.isForwardEnabled() || !canvas.isDropEnabled())
            state.SkipWithError("the canvas does not show both buttons and the drop marker");
        for (auto _ : state) {
            canvas.paintToBuffer();
            benchmark::ClobberMemory();
        }
    }
    TMotiveCanvas::freeSharedBuffer();
}
BENCHMARK(BM_UMotiveCanvasPaintNoteEntry)->Unit(benchmark::kMicrosecond);

void BM_UMotiveCanvasSnapshotFullHistory(benchmark::State& state)
{
    testing_support::NullBaseService service;
    TMotive motive = benchMotive();
    TUMotiveCanvas canvas(nullptr, &motive, &service);
    int pitch = 13;
    for (int i = 0; i < TUMotiveCanvas::kHistoryLimit; ++i) {
        motive.notes.back().pitch = pitch = pitch == 13 ? 14 : 13;
        canvas.takeSnapshot();
    }
    for (auto _ : state) {
        // Every time a new version, so the newest is stored and the oldest goes.
        motive.notes.back().pitch = pitch = pitch == 13 ? 14 : 13;
        benchmark::DoNotOptimize(canvas.takeSnapshot());
    }
    if (canvas.getHistorySize() != TUMotiveCanvas::kHistoryLimit)
        state.SkipWithError("the history is not full");
}
BENCHMARK(BM_UMotiveCanvasSnapshotFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
