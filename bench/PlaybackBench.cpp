// The playback clock against the wall clock, and the cost of one player tick.

#include "model/Player.h"
#include "sound/InstrumentConf.h"
#include "sound/MotivePlayer.h"
#include "sound/Timer.h"

#include "platform/MidiOut.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Lateness of every tick behind its deadline (start + n * period) over 5 s.
void BM_TimerLateness(benchmark::State& state)
{
    const auto periodMs = static_cast<std::uint32_t>(state.range(0));
    const auto period = std::chrono::milliseconds(periodMs);
    const int ticks = static_cast<int>(5000 / periodMs);
    for (auto _ : state) {
        std::vector<double> lateness;
        lateness.reserve(ticks);
        std::mutex mutex;
        Clock::time_point start;
        TRealTimer timer;
        timer.setInterval(periodMs);
        timer.setHandler([&](TRealTimer*) {
            const auto now = Clock::now();
            std::lock_guard lock(mutex);
            if (static_cast<int>(lateness.size()) >= ticks)
                return;
            const auto deadline = start + period * static_cast<int>(lateness.size() + 1);
            lateness.push_back(std::chrono::duration<double, std::micro>(now - deadline).count());
        });
        start = Clock::now();
        timer.startTimer();
        for (;;) {
            std::this_thread::sleep_for(period);
            std::lock_guard lock(mutex);
            if (static_cast<int>(lateness.size()) >= ticks)
                break;
        }
        timer.stopTimer();
        std::vector<double> sorted = lateness;
        std::sort(sorted.begin(), sorted.end());
        state.counters["p50_us"] = sorted[sorted.size() / 2];
        state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
        state.counters["max_us"] = sorted.back();
        state.counters["last_tick_drift_us"] = lateness.back();
        state.counters["ticks"] = static_cast<double>(lateness.size());
    }
}
BENCHMARK(BM_TimerLateness)->Arg(100)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A device that takes messages and drops them.
class NullDriver : public platform::MidiOutDriver {
    class Port : public platform::MidiOutPort {
        void sendShort(std::uint32_t) override {}
        bool sendLong(const std::uint8_t*, std::size_t) override { return true; }
    };

public:
    std::vector<std::string> deviceNames() override { return {"null"}; }
    std::unique_ptr<platform::MidiOutPort> open(int, std::string&) override { return std::make_unique<Port>(); }
};

// The busiest tick of a motive: chord, bass, melody note and click start together.
void BM_PlayerTickWithChordAndMelody(benchmark::State& state)
{
    auto previous = platform::replaceMidiOutDriver(std::make_unique<NullDriver>());
    {
        TPlayer output;
        output.open(0);
        TInstrumentConf instruments;
        instruments.setMuteDrum(false);
        TMotive motive(TKey(0, false), TMeasure(2, 120));
        for (int t = 0; t < 240; t += 30)
            motive.notes.emplace_back(t, 20 + t / 30, 30);
        TChord tonic = createTonicThreeChord();
        const int voices[4] = {27, 24, 22, 13};
        tonic.setVoices(voices);
        motive.chords = {tonic};
        TMotivePlayer player(&output, &instruments);
        player.setTempo(50);  // a long period: the ticks below are all ours
        for (auto _ : state) {
            state.PauseTiming();
            player.stopPlaying();
            player.playMotive(motive);
            state.ResumeTiming();
            player.playerTick(nullptr);  // the sender is not read
        }
        player.stopPlaying();
    }
    platform::replaceMidiOutDriver(std::move(previous));
}
BENCHMARK(BM_PlayerTickWithChordAndMelody)->Unit(benchmark::kMicrosecond);

}  // namespace
