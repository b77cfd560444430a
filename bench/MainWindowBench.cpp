// The main window: building it offscreen and tearing it down (goal: building
// under 300 ms); one sounding-note event posted the way the player's timer thread
// posts it, handled on the user-interface thread up to the repainted canvas (goal:
// under 100 us); a new piece's panel, tree and rows; a document opened to a
// painted panel. MIDI goes to recording devices, the built-in
// synthesizer's cost being measured on its own.

#include "app/window/MainWindow.h"
#include "editor/services/PlaybackEvents.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "model/DocumentFile.h"
#include "model/Utilities.h"

#include "support/MainWindowProbe.h"
#include "support/RecordingMidi.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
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
        auto* canvas = new TUMotiveCanvas(probe(window).client(), &motive, &window);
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

// A piece of `motives` motives of two notes each, in phrases of four and sentences
// of four phrases.
TPeriodData benchPiece(int motives)
{
    TPeriodData piece;
    while (motives > 0) {
        TSentenceData sentence;
        for (int p = 0; p < 4 && motives > 0; ++p) {
            const int count = std::min(4, motives);
            motives -= count;
            sentence.phrases.emplace_back(count, phraseLetterCode("A"), piece.key, piece.measure, 0);
            for (TMotive& m : sentence.phrases.back().motives)
                m.notes = {TNote(0, 20, 120), TNote(120, 22, 120)};
        }
        piece.sentences.push_back(std::move(sentence));
    }
    return piece;
}

// What a new piece costs the window: the period panel, the navigation tree and the
// mode rows rebuilt over it and painted. Goals: 64 cards under 50 ms, 207 under 150 ms.
void BM_PeriodRebuild(benchmark::State& state)
{
    const testing_support::ScopedRecordingDriver midi(2);
    writeConfig();
    TMainWindow window;
    window.show();
    TPeriodData piece = benchPiece(static_cast<int>(state.range(0)));
    probe(window).deletePeriodPanel();
    replacePiece(*window.getPeriodData(), piece);
    for (auto _ : state) {
        probe(window).rebuildPeriodPanel();
        window.repaint();
    }
    state.counters["goal_ms"] = state.range(0) <= 64 ? 50 : 150;
}
BENCHMARK(BM_PeriodRebuild)->Arg(64)->Arg(207)->Unit(benchmark::kMillisecond);

// Opening a document to a painted panel: the time the window gives no answer.
// Goals: 64 and 207 motives under 150 ms; the largest piece the reader takes
// under 1 s.
void BM_OpenDocumentToPaintedPanel(benchmark::State& state)
{
    const testing_support::ScopedRecordingDriver midi(2);
    writeConfig();
    const std::string path = programFolder() + "bench.mvo";
    std::ofstream(path) << documentText(benchPiece(static_cast<int>(state.range(0))));
    TMainWindow window;
    window.show();
    for (auto _ : state) {
        window.getDocuments().open(path);
        // What the new controls posted is handled before the window answers again.
        QCoreApplication::processEvents();
        window.repaint();
    }
    state.counters["goal_ms"] = state.range(0) <= 207 ? 150 : 1000;
}
BENCHMARK(BM_OpenDocumentToPaintedPanel)->Arg(64)->Arg(207)->Arg(kMaxDocumentParts)->Unit(benchmark::kMillisecond);

}  // namespace
