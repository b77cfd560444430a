// What opening the built-in synthesizer costs the program's start-up: the synthesizer
// with its sound font alone, and device 0 as start-up opens it (audio output
// included, then the default instruments applied), with the first note-on after it.
// Device 0 needs an audio sink: without one (a bare CI machine) that case is skipped
// and says so; bench/startup.sh shows how a private PulseAudio with a null sink
// provides one.

#include "model/Player.h"
#include "platform/GmSynth.h"
#include "platform/MidiOut.h"
#include "sound/InstrumentConf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool soundFontInstalled(benchmark::State& state)
{
    if (std::filesystem::exists(platform::kGmSoundFontPath))
        return true;
    state.SkipWithError("the GM sound font is not installed");
    return false;
}

// Settings, synthesizer and sound font, then all of it freed again.
void BM_GmSynthCreate(benchmark::State& state)
{
    if (!soundFontInstalled(state))
        return;
    std::vector<double> created;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::string reason;
        auto synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
        created.push_back(millisecondsSince(start));
        if (!synth) {
            state.SkipWithError(reason.c_str());
            return;
        }
    }
    state.counters["create_ms_median"] = median(created);
    // The process's first one pays the one-time costs, as the program's start-up does.
    state.counters["first_create_ms"] = created.front();
}
BENCHMARK(BM_GmSynthCreate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// Device 0 as start-up opens it: open, the default instruments applied (which
// selects every used program), one note-on, then closed. The note-on is timed
// apart: it must not pay for anything the open left undone. Closing, which stops
// the audio driver's stream, can take far longer than opening: it is shown, not
// part of start-up.
void BM_GmDeviceOpen(benchmark::State& state)
{
    if (!soundFontInstalled(state))
        return;
    const TInstrumentConf instruments;
    std::vector<double> opened, applied, noteOns, closes;
    for (auto _ : state) {
        TPlayer player;
        auto start = Clock::now();
        try {
            player.open(0);
        } catch (int) {
            const std::string reason = "device 0 does not open (" + player.getLastOpenError()
                + "); start a PulseAudio sink as bench/startup.sh does";
            state.SkipWithError(reason.c_str());
            return;
        }
        opened.push_back(millisecondsSince(start));
        start = Clock::now();
        instruments.applyToPlayer(player);
        applied.push_back(millisecondsSince(start));
        start = Clock::now();
        player.noteOn(0, 60, 100);
        noteOns.push_back(millisecondsSince(start) * 1000.0);
        player.noteOff(0, 60, 0);
        start = Clock::now();
        player.close();
        closes.push_back(millisecondsSince(start));
    }
    state.counters["open_ms_median"] = median(opened);
    state.counters["apply_ms_median"] = median(applied);
    state.counters["first_note_on_us_median"] = median(noteOns);
    state.counters["close_ms_median"] = median(closes);
}
BENCHMARK(BM_GmDeviceOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

}  // namespace
