// The demonstration engine's pace: one drag-script step from the worker thread
// (pointer warp plus the synchronised move of a card canvas whose candidate view
// is open; goal p99 under 5 ms, so the 15 ms tick holds), one synchronised round
// trip to the user-interface thread (goal under 0.2 ms) and loading a script of
// 1,000 points (goal under 5 ms).

#include "app/demo/DynamicHelpThread.h"
#include "app/window/MainWindow.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/VariantView.h"
#include "model/Utilities.h"
#include "platform/qt/UiThreadCalls.h"

#include "support/RecordingMidi.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Both window benchmarks call this before they build their TMainWindow. The temporary stream is
// closed at the end of the statement, so the file is complete on return; an earlier config.xml is
// overwritten.
void writeConfig()
{
    std::ofstream(programFolder() + "config.xml") << "<CONFIG>\n    <MIDI_DEVICE VALUE=\"0\"/>\n"
                                                     "    <INSTRUMENT_SCHEME_NAME NAME=\"\"/>\n"
                                                     "    <CURSOR_DELAY VALUE=\"4\"/>\n</CONFIG>";
}

// A worker whose body the benchmark gives; the user-interface thread serves its
// synchronised calls until it has finished.
class TBenchWorker : public TDynamicHelpThread {
public:
    TBenchWorker(TMainWindow* window, std::function<void(TBenchWorker&)> body)
        : TDynamicHelpThread(window, window), body(std::move(body))
    {
    }
    // Called on the user-interface thread. It returns only once the body has finished, so a body
    // may capture the caller's locals by reference and the caller may read them right afterwards.
    void runToEnd()
    {
        start();
        platform::joinServingUiCalls(*this);
    }
    // The step lists' fields the body sets.
    using TDynamicHelpThread::currentX;
    using TDynamicHelpThread::currentY;
    using TDynamicHelpThread::dragTarget;

protected:
    void Execute() override { body(*this); }

private:
    std::function<void(TBenchWorker&)> body;
};

// Takes the samples by value, so sorting leaves the caller's order alone. The rank is rounded down
// without interpolation: of 400 samples, p = 0.99 gives 0.99 * 399 = 395.01, so index 395. There
// must be at least one sample, as size() - 1 wraps around at zero.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void BM_DragScriptStep(benchmark::State& state)
{
    // Declared before the window and so destroyed after it: the recording driver outlasts
    // everything the window does with MIDI.
    const testing_support::ScopedRecordingDriver midi(2);
    writeConfig();
    TMainWindow window;
    window.show();
    window.setDemoMode(true);
    TUMotiveCanvas* canvas = window.getMotiveCards().front()->canvas;
    for (auto _ : state) {
        std::vector<double> stepsMs;
        TBenchWorker worker(&window, [&](TBenchWorker& w) {
            w.dragTarget = canvas;
            w.currentX = 0;
            w.currentY = 0;
            w.pressTarget();
            QPoint viewOrigin;
            QPoint canvasOrigin;
            // The body runs on the worker thread, while widgets belong to the user-interface
            // thread, so their positions are read there. One reading serves all 400 steps.
            w.synchronised([&] {
                viewOrigin = window.getEditorView()->mapToGlobal(QPoint(0, 0));
                canvasOrigin = canvas->mapToGlobal(QPoint(0, 0));
            });
            // Up and down the rows of the current half, never through its edge.
            for (int i = 0; i < 400; ++i) {
                // The height stays within 60 to 419 and climbs by 7 until it wraps: i = 51 gives
                // 417, i = 52 gives 64.
                const QPoint view(150, 60 + (i * 7) % 360);
                const auto begin = Clock::now();
                // The same point twice: first in screen coordinates, then relative to the canvas
                // that took the press.
                w.dragStep(viewOrigin + view, viewOrigin + view - canvasOrigin);
                stepsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            }
            w.releaseTarget();
        });
        worker.runToEnd();
        // The time reported is the median of one step, in seconds as the library expects; the
        // press, the release and the thread's start stay out of it. The counters are overwritten
        // in each iteration, so those of the last one are shown.
        state.SetIterationTime(percentile(stepsMs, 0.5) / 1000.0);
        state.counters["p50_ms"] = percentile(stepsMs, 0.5);
        state.counters["p99_ms"] = percentile(stepsMs, 0.99);
    }
    window.setDemoMode(false);
    window.getMotivePlayer()->stopPlaying();
    state.counters["goal_p99_ms"] = 5;
}
// The count is fixed because an iteration reports one step's time but runs 400; left to itself,
// the library would repeat until the reported times added up to its minimum.
BENCHMARK(BM_DragScriptStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SynchronisedRoundTrip(benchmark::State& state)
{
    const testing_support::ScopedRecordingDriver midi(2);
    writeConfig();
    TMainWindow window;
    for (auto _ : state) {
        std::vector<double> tripsMs;
        TBenchWorker worker(&window, [&](TBenchWorker& w) {
            int served = 0;
            for (int i = 0; i < 2000; ++i) {
                const auto begin = Clock::now();
                // The worker waits for each call to return, so the plain int is never touched by
                // two threads at once.
                w.synchronised([&served] { ++served; });
                tripsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            }
            benchmark::DoNotOptimize(served);
        });
        worker.runToEnd();
        state.SetIterationTime(percentile(tripsMs, 0.5) / 1000.0);
        state.counters["p50_ms"] = percentile(tripsMs, 0.5);
        state.counters["p99_ms"] = percentile(tripsMs, 0.99);
    }
    state.counters["goal_ms"] = 0.2;
}
BENCHMARK(BM_SynchronisedRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_LoadThousandPointScript(benchmark::State& state)
{
    const std::string path = programFolder() + "bench_script.xml";
    {
        std::ofstream out(path);
        out << "<DYNAMIC_HELP>\n";
        for (int i = 0; i < 1000; ++i)
            out << "    <MOVE X=\"" << (i * 13) % 480 << "\" Y=\"" << (i * 7) % 450 << "\"/>\n";
        out << "</DYNAMIC_HELP>\n";
    }
    for (auto _ : state) {
        std::vector<QPoint> points;
        std::string reason;
        if (!readDragScript(path, points, reason))
            state.SkipWithError(reason.c_str());
        // Conversion is timed together with reading, and both start from fresh objects in each
        // pass.
        TDragScriptPoints converted = convertDragScript(points, {500, 300}, {200, 320});
        benchmark::DoNotOptimize(converted);
    }
    state.counters["goal_ms"] = 5;
}
BENCHMARK(BM_LoadThousandPointScript)->Unit(benchmark::kMillisecond);

}  // namespace
