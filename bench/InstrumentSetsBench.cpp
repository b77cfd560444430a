// The instrument sets: opening the set editor offscreen with its catalogues,
// controls and test staff with chords (goal: under 50 ms); one value changed
// through a controller's setter, with the labels and the whole set sent to a
// recording device (goal: under 1 ms); listing a folder of 500 set files (goal:
// under 1 ms).

#include "app/instruments/InstrumentForm.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"

#include "BenchHost.h"
#include "support/RecordingMidi.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

void installCatalogues()
{
    for (const char* name : {"instruments.xml", "drums.xml"}) {
        const fs::path target = fs::path(programFolder()) / name;
        if (!fs::exists(target))
            fs::copy_file(fs::path(MOTIVO_SOURCE_DIR) / "assets" / name, target);
    }
}

void BM_InstrFormOpen(benchmark::State& state)
{
    installCatalogues();
    bench_support::BenchHost host;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto form = std::make_unique<TInstrForm>(nullptr, &host, "Default", &host, false);
        const auto built = std::chrono::steady_clock::now();
        form.reset();
        state.SetIterationTime(std::chrono::duration<double>(built - start).count());
    }
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_InstrFormOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_InstrFormValueChange(benchmark::State& state)
{
    installCatalogues();
    const testing_support::ScopedRecordingDriver midi(1);
    bench_support::BenchHost host;
    host.player.open(0);
    {
        TInstrForm form(nullptr, &host, "Default", &host, false);
        form.show();
        QApplication::processEvents();
        int volume = 100;
        for (auto _ : state) {
            volume = volume == 100 ? 101 : 100;
            host.instruments.setChordVolume(volume);
        }
        state.counters["messages_per_change"] =
            static_cast<double>(midi.messages().size()) / static_cast<double>(state.iterations());
    }
    state.counters["goal_us"] = 1000;
}
BENCHMARK(BM_InstrFormValueChange)->Unit(benchmark::kMicrosecond);

void BM_ListSetFiles(benchmark::State& state)
{
    const fs::path folder = fs::path(programFolder()) / kInstrumentsFolder;
    fs::create_directories(folder);
    const TEngMessageBundle bundle;
    const TInstrumentConf set;
    for (int i = 0; i < 500; ++i)
        showFailure(set.saveToFile((folder / ("set " + std::to_string(i) + ".xml")).string(), bundle));
    for (auto _ : state) {
        const TInstrConfList list;
        benchmark::DoNotOptimize(list.names.data());
    }
    state.counters["goal_us"] = 1000;
    fs::remove_all(folder);
}
BENCHMARK(BM_ListSetFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
