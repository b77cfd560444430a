// The main window: building it offscreen and tearing it down (goal: building
// under 300 ms), and one sounding-note event posted the way the player's timer
// thread posts it, handled on the user-interface thread up to the repainted
// canvas (goal: under 100 us). MIDI goes to recording devices, the built-in
// synthesizer's cost being measured on its own.

#include "app/MainWindow.h"
#include "editor/PlaybackEvents.h"
#include "editor/UMotiveCanvas.h"
#include "model/Utilities.h"

#include "support/RecordingMidi.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

void writeConfig()
{
    std::ofstream(programFolder() + "config.xml") << "<CONFIG>\n    <MIDI_DEVICE VALUE=\"0\"/>\n"
                                                     "    <INSTRUMENT_SCHEME_NAME NAME=\"\"/>\n"
                                                     "    <CURSOR_DELAY VALUE=\"6\"/>\n</CONFIG>";
}

void BM_MainWindowConstruction(benchmark::State& state)
{
    const testing_support::ScopedRecordingDriver midi(2);
    writeConfig();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto window = std::make_unique<TMainWindow>();
        const auto built = std::chrono::steady_clock::now();
        window.reset();
        state.SetIterationTime(std::chrono::duration<double>(built - start).count());
    }
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_MainWindowConstruction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PostedNoteMarkHandled(benchmark::State& state)
{
    const testing_support::ScopedRecordingDriver midi(2);
    writeConfig();
    {
        TMainWindow window;
        window.show();
        TMotive motive(TKey(0, false), TMeasure(2, 120));
        auto* canvas = new TUMotiveCanvas(window.client, &motive, &window);
        canvas->move(158, 321);
        canvas->show();
        motive.setNotes({TNote(0, 20, 120), TNote(120, 22, 120)});
        canvas->setCanvasId(kCurrentCanvasId);
        window.setCurrentCanvas(canvas);
        QApplication::processEvents();
        bool on = true;
        for (auto _ : state) {
            if (on)
                canvas->onNoteOn(motive.historyId, 1);
            else
                canvas->onNoteOff(motive.historyId, 1);
            on = !on;
            QApplication::processEvents();
        }
        window.setCurrentCanvas(nullptr);
        delete canvas;
    }
    state.counters["goal_us"] = 100;
}
BENCHMARK(BM_PostedNoteMarkHandled)->Unit(benchmark::kMicrosecond);

}  // namespace
