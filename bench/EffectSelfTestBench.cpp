// The generation and way self-test, whole: 100 cycles of a generated motive put
// through the main window's way panels (goal: under 10 s, as it blocks the window
// while it runs).

#include "app/selftest/WayGenerationRun.h"
#include "app/window/MainWindow.h"
#include "model/Utilities.h"

#include "support/MainWindowProbe.h"
#include "support/RecordingMidi.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace {

void BM_EffectSelfTest(benchmark::State& state)
{
    const testing_support::ScopedRecordingDriver midi(2);
    std::ofstream(programFolder() + "config.xml") << "<CONFIG>\n    <MIDI_DEVICE VALUE=\"0\"/>\n"
                                                     "    <INSTRUMENT_SCHEME_NAME NAME=\"\"/>\n"
                                                     "    <CURSOR_DELAY VALUE=\"6\"/>\n</CONFIG>";
    TMainWindow window;
    std::srand(20261212);
    bool passed = true;
    for (auto _ : state) {
        TRunVerdict verdict("test effect");
        passed = testEffect(probe(window).wayPanels(), programFolder() + "effects.txt", verdict) && passed;
        window.getMotivePlayer()->stopPlaying();
    }
    state.counters["goal_s"] = 10;
    state.counters["passed"] = passed ? 1 : 0;
}
BENCHMARK(BM_EffectSelfTest)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
