// How soon the built-in synthesizer sounds a note after a long silence, measured on
// what the sound server played: device 0 is opened as the program opens it, left
// silent, then sent a note; the sink's monitor is recorded all the while
// (MonitorRecorder.h), and the note's onset in the recording is set against the
// moment the note was sent. Notes that follow at a steady pace show the distance the
// stream keeps while it runs.
//
// Usage: motivo_first_note_latency [silence seconds (60)] [rounds (1)] [monitor source (@DEFAULT_MONITOR@)]
// Needs a sound server: bench/idle.sh runs it against a private PulseAudio's null sink.
//
// The null sink mixes ahead of its clock by its latency (the recorder's 5 ms while
// it is alone), so a sound card would play what the monitor shows up to that much
// later: the figures say so.

#include "platform/MidiOut.h"
#include "platform/SystemMidiDriver.h"

#include "MonitorRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench_support::MonitorRecorder;
using Clock = MonitorRecorder::Clock;
constexpr double kRecorderLatencyMs = 5;
constexpr int kFollowingNotes = 12;
constexpr auto kNoteSpacing = std::chrono::milliseconds(300);
constexpr auto kSettle = std::chrono::seconds(2);  // the sink takes the recorder's latency
constexpr double kNotHeard = -1e9;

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
std::vector<double> latenciesOf(const MonitorRecorder& recorder, const std::vector<Clock::time_point>& sent)
{
    std::vector<double> latencies;
    for (const auto when : sent)
        latencies.push_back(recorder.onsetAfterMs(when).value_or(kNotHeard));
    return latencies;
}

}  // namespace

int main(int argc, char** argv)
{
    const int silenceSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const std::string monitor = argc > 3 ? argv[3] : "@DEFAULT_MONITOR@";

    MonitorRecorder recorder;
    std::string reason;
    if (!recorder.start(monitor, kRecorderLatencyMs, reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    std::this_thread::sleep_for(kSettle);

    // Device 0 as the program opens it: in the background, then reset.
    platform::replaceMidiOutDriver(std::make_unique<platform::SystemMidiDriver>());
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
    std::printf("first notes within 20 ms of their send in every try: %s"
                " (a sound card adds at most the sink's %.0f ms)\n",
                met ? "met" : "NOT met", kRecorderLatencyMs);
    return met ? 0 : 1;
}
