// How soon the built-in synthesizer sounds a note after a long silence, measured on
// what the sound server played: device 0 is opened as the program opens it, left
// silent, then sent a note; parec records the sink's monitor all the while, and the
// note's onset in the recording is set against the moment the note was sent. Notes
// that follow at a steady pace show the distance the stream keeps while it runs.
//
// Usage: motivo_first_note_latency [silence seconds (60)] [rounds (1)] [monitor source (@DEFAULT_MONITOR@)]
// Needs a sound server: bench/idle.sh runs it against a private PulseAudio's null sink.
//
// The recording's time line: every block parec hands over is stamped as it arrives;
// a sample is never heard after the block that holds it arrived, so the earliest
// stamp less the samples before it puts sample 0 on the clock. The sink's clock drifts
// from ours (by up to 2 ms a second when a stream keeps it at a tiny latency), so each
// note is placed by the blocks of the second around it. The null sink
// mixes ahead of its clock by its latency (the recorder's 5 ms while it is alone),
// so a sound card would play what the monitor shows up to that much later: the
// figures say so.

#include "platform/MidiOut.h"
#include "platform/SystemMidiDriver.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kRecorderLatencyMs = 5;
constexpr std::int16_t kOnsetLevel = 1000;  // -30 dBFS: well above the previous note's tail
constexpr int kFollowingNotes = 12;
constexpr auto kNoteSpacing = std::chrono::milliseconds(300);
constexpr auto kSettle = std::chrono::seconds(2);  // the sink takes the recorder's latency
constexpr double kNotHeard = -1e9;

// parec writing raw mono 16-bit samples into a pipe that a thread reads and stamps.
class Recorder {
public:
    bool start(const std::string& monitor)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string latency = "--latency-msec=" + std::to_string(kRecorderLatencyMs);
        std::vector<std::string> args{"parec", "--raw", "--format=s16le", "--rate=" + std::to_string(kRate),
                                      "--channels=1", latency, "-d", monitor};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&m_pid, "parec", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return false;
        }
        m_fd = fds[0];
        m_reader = std::thread([this] { read(); });
        return true;
    }

    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

    ~Recorder() { stop(); }

    // The clock time of sample 0, from the blocks that arrived within `around` of
    // `when`: the sink's clock may drift from ours over a long recording.
    Clock::time_point origin(Clock::time_point when, Clock::duration around) const
    {
        std::lock_guard lock(m_mutex);
        auto best = Clock::time_point::max();
        for (const auto& [count, arrived] : m_blocks)
            if (arrived >= when - around && arrived <= when + around)
                best = std::min(best, arrived - samplesToDuration(count));
        return best;
    }

    // The first onset at or after `start`: a sample louder than the onset level after
    // a quiet stretch, so that the tail of an earlier sound does not count. -1: none.
    long long onsetFrom(long long start) const
    {
        constexpr long long kQuietStretch = kRate / 500;  // 2 ms
        std::lock_guard lock(m_mutex);
        long long quiet = 0;
        for (long long i = std::max(0LL, start); i < static_cast<long long>(m_samples.size()); ++i) {
            const bool loud = std::abs(m_samples[static_cast<std::size_t>(i)]) > kOnsetLevel;
            if (loud && quiet >= kQuietStretch)
                return i;
            quiet = loud ? 0 : quiet + 1;
        }
        return -1;
    }

    static Clock::duration samplesToDuration(long long count)
    {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(count) / kRate));
    }

private:
    void read()
    {
        std::int16_t buffer[512];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            const auto now = Clock::now();
            std::lock_guard lock(m_mutex);
            m_pending.insert(m_pending.end(), reinterpret_cast<char*>(buffer), reinterpret_cast<char*>(buffer) + got);
            const std::size_t whole = m_pending.size() / 2;
            for (std::size_t i = 0; i < whole; ++i)
                m_samples.push_back(static_cast<std::int16_t>(
                    std::uint16_t(std::uint8_t(m_pending[2 * i])) | std::uint16_t(std::uint8_t(m_pending[2 * i + 1])) << 8));
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(2 * whole));
            m_blocks.emplace_back(static_cast<long long>(m_samples.size()), now);
        }
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<char> m_pending;
    std::vector<std::int16_t> m_samples;
    std::vector<std::pair<long long, Clock::time_point>> m_blocks;  // samples so far, arrival
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// One round: silence, then a first note and the notes after it. The sends' times.
std::vector<Clock::time_point> playRound(platform::MidiOutPort& port, int silenceSeconds)
{
    // Claves on the drum channel: a short, sharp sound whose onset is plain to see.
    constexpr int kDrums = 0x99;
    constexpr int kClaves = 75;
    std::this_thread::sleep_for(std::chrono::seconds(silenceSeconds));
    std::vector<Clock::time_point> sent;
    for (int i = 0; i <= kFollowingNotes; ++i) {
        if (i > 0)
            std::this_thread::sleep_until(sent.front() + i * kNoteSpacing);
        sent.push_back(Clock::now());
        port.sendShort(platform::packShortMessage(kDrums, kClaves, 110));
        port.sendShort(platform::packShortMessage(kDrums & 0xEF, kClaves, 0));
    }
    return sent;
}

// From each send to its onset in the recording, in ms.
std::vector<double> latenciesOf(const Recorder& recorder, const std::vector<Clock::time_point>& sent)
{
    std::vector<double> latencies;
    for (const auto when : sent) {
        const auto origin = recorder.origin(when, std::chrono::milliseconds(500));
        // Search from a little before the send, so that an early onset would show.
        const auto from = std::chrono::duration<double>(when - origin - std::chrono::milliseconds(5)).count();
        const long long onset = origin == Clock::time_point::max() ? -1
                                                                   : recorder.onsetFrom(static_cast<long long>(from * kRate));
        latencies.push_back(onset < 0 ? kNotHeard : milliseconds(origin + Recorder::samplesToDuration(onset) - when));
    }
    return latencies;
}

}  // namespace

int main(int argc, char** argv)
{
    const int silenceSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const std::string monitor = argc > 3 ? argv[3] : "@DEFAULT_MONITOR@";

    Recorder recorder;
    if (!recorder.start(monitor)) {
        std::fprintf(stderr, "parec does not start\n");
        return 1;
    }
    std::this_thread::sleep_for(kSettle);

    // Device 0 as the program opens it: in the background, then reset.
    std::string reason;
    auto port = platform::midiOutDriver().open(0, reason);
    if (!port) {
        std::fprintf(stderr, "device 0 does not open: %s\n", reason.c_str());
        return 1;
    }
    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    port->sendLong(gmOn, sizeof gmOn);
    std::printf("device 0 open; %d round(s) of %d s of silence, then a note and %d more every %lld ms\n", rounds,
                silenceSeconds, kFollowingNotes, static_cast<long long>(kNoteSpacing.count()));
    std::fflush(stdout);

    std::vector<std::vector<Clock::time_point>> sent;
    for (int round = 0; round < rounds; ++round)
        sent.push_back(playRound(*port, silenceSeconds));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    port.reset();
    recorder.stop();

    // The worst of the tries, and how far the first note lies from the next against
    // their sends (the spacing the listener hears).
    bool met = true;
    bool allHeard = true;
    double worst = 0;
    double worstSpacing = 0;
    for (const auto& round : sent) {
        const auto latencies = latenciesOf(recorder, round);
        const bool heard = latencies.front() != kNotHeard;
        met = met && heard && latencies.front() <= 20;
        allHeard = allHeard && heard;
        if (heard)
            worst = std::max(worst, latencies.front());
        if (heard)
            std::printf("first note after %d s of silence: heard %.1f ms after it was sent; then:", silenceSeconds,
                        latencies.front());
        else
            std::printf("first note after %d s of silence: NOT heard; then:", silenceSeconds);
        for (std::size_t i = 1; i < latencies.size(); ++i)
            std::printf(latencies[i] == kNotHeard ? " -" : " %.1f", latencies[i]);
        if (heard && latencies[1] != kNotHeard) {
            const double gap = latencies[1] - latencies.front() + milliseconds(kNoteSpacing);
            worstSpacing = std::max(worstSpacing, std::abs(gap - milliseconds(kNoteSpacing)));
            std::printf("; first to second note %.1f ms for %.0f ms sent", gap, milliseconds(kNoteSpacing));
        }
        std::printf("\n");
    }
    if (!allHeard)
        std::printf("worst first note of %d tries: NOT heard\n", rounds);
    else
        std::printf("worst first note of %d tries: %.1f ms after its send; first-note spacing off by at most %.1f ms\n",
                    rounds, worst, worstSpacing);
    std::printf("first notes within 20 ms of their send in every try: %s (a sound card adds at most the sink's %d ms)\n",
                met ? "met" : "NOT met", kRecorderLatencyMs);
    return met ? 0 : 1;
}
