// The playback clock against the machine's own absolute sleep, and the cost of one player tick.

#include "model/Player.h"
#include "sound/InstrumentConf.h"
#include "sound/MotivePlayer.h"
#include "sound/Timer.h"

#include "platform/MidiOut.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// p50, p99 and the worst of a set of lateness figures, under `prefix`.
void report(benchmark::State& state, const std::string& prefix, std::vector<double> lateness)
{
    std::sort(lateness.begin(), lateness.end());
    state.counters[prefix + "_p50_us"] = lateness[lateness.size() / 2];
    state.counters[prefix + "_p99_us"] = lateness[lateness.size() * 99 / 100];
    state.counters[prefix + "_max_us"] = lateness.back();
}

// Lateness of every tick behind its deadline (start + n * period) over 5 s: the
// playback clock ("clock_") beside the machine's own absolute sleep ("sleep_", a bare
// clock_nanosleep(TIMER_ABSTIME) loop) in the same run. The two run side by side,
// half a period apart so that they never wake together, and count their deadlines
// alike, from the moment before they start.
void BM_TimerLateness(benchmark::State& state)
{
    const auto periodMs = static_cast<std::uint32_t>(state.range(0));
    const auto period = std::chrono::milliseconds(periodMs);
    const int ticks = static_cast<int>(5000 / periodMs);
    for (auto _ : state) {
        std::vector<double> clockLateness;
        std::vector<double> sleepLateness;
        clockLateness.reserve(ticks);
        sleepLateness.reserve(ticks);
        std::mutex mutex;
        Clock::time_point clockStart;
        TRealTimer timer;
        timer.setInterval(periodMs);
        timer.setHandler([&](TRealTimer*) {
            const auto now = Clock::now();
            std::lock_guard lock(mutex);
            if (static_cast<int>(clockLateness.size()) >= ticks)
                return;
            const auto deadline = clockStart + period * static_cast<int>(clockLateness.size() + 1);
            clockLateness.push_back(microseconds(now - deadline));
        });
        clockStart = Clock::now();
        timer.startTimer();

        // steady_clock counts CLOCK_MONOTONIC, so its time points are the sleep's deadlines.
        const Clock::time_point sleepStart = Clock::now() + period / 2;
        std::thread sleeper([&] {
            for (int n = 1; n <= ticks; ++n) {
                const auto deadline = sleepStart + period * n;
                const auto sinceEpoch = deadline.time_since_epoch();
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
                const timespec until{static_cast<std::time_t>(seconds.count()),
                                     static_cast<long>(std::chrono::nanoseconds(sinceEpoch - seconds).count())};
                while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
                }
                sleepLateness.push_back(microseconds(Clock::now() - deadline));
            }
        });
        sleeper.join();
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (static_cast<int>(clockLateness.size()) >= ticks)
                    break;
            }
            std::this_thread::sleep_for(period);
        }
        timer.stopTimer();
        report(state, "clock", clockLateness);
        report(state, "sleep", sleepLateness);
        state.counters["clock_last_us"] = clockLateness.back();  // grows if the clock drifts
        state.counters["ticks"] = static_cast<double>(ticks);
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
