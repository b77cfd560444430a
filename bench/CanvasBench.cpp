// Painting a motive canvas: a 3/4 motive with an anacrusis (two measures) and two
// chords, with beamed notes, a tie, rests, an accidental and ledger lines, drawn
// into the shared buffer and flushed. Goal: under 1 ms per picture.

#include "editor/canvas/MotiveCanvas.h"

#include "model/Chords.h"
#include "model/Utilities.h"


#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>

namespace {

TMotive benchMotive()
{
    TMotive motive(TKey(0, true), TMeasure(3, 120), 120);  // A minor 3/4, anacrusis of a quarter
    TNote raised(300, 24, 60);                             // G sharp, the raised seventh
    raised.sign = 1;
    motive.notes = {
        TNote(240, 23, 60), raised,                // beamed eighths
        TNote(360, 25, 150),                       // a quarter tied to a sixteenth
        TNote(510, 34, 30), TNote(540, 20, 60),    // beamed, both with ledger lines
    };
    TChord first = createDominantThreeChord();
    TChord second = createTonicThreeChord();
    second.time = 360;
    motive.chords = {first, second};
    return motive;
}

void BM_CanvasPaintTwoMeasureMotive(benchmark::State& state)
{
    TMotiveCanvas::createSharedBuffer(TMeasure(3, 120));
    {
        TMotive motive = benchMotive();
        TMotiveCanvas canvas(nullptr, &motive, nullptr);
        for (auto _ : state) {
            canvas.paintToBuffer();
            benchmark::ClobberMemory();
        }
    }
    TMotiveCanvas::freeSharedBuffer();
}
BENCHMARK(BM_CanvasPaintTwoMeasureMotive)->Unit(benchmark::kMicrosecond);

}  // namespace
