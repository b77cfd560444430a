// How soon the built-in synthesizer sounds a note after a long silence, measured on
// what the sound server played: device 0 is opened as the program opens it, left
// silent, then sent a note; the sink's monitor is recorded all the while
// (MonitorRecorder.h), and the note's onset in the recording is set against the
// moment the note was sent. Notes that follow at a steady pace show the distance the
// stream keeps while it runs. Each try is made twice: as a candidate heard as it is
// picked (heard at once, within 20 ms), and as a piece played in time, the device told
// so as the player tells it (the first note as far from its sound as the notes after
// it are from theirs).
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

// One round: silence, then a first note and the notes after it, played in time or
// not. The sends' times.
std::vector<Clock::time_point> playRound(platform::MidiOutPort& port, int silenceSeconds, bool inTime)
{
    // Claves on the drum channel: a short, sharp sound whose onset is plain to see.
    constexpr int kDrums = 0x99;
    constexpr int kClaves = 75;
    std::this_thread::sleep_for(std::chrono::seconds(silenceSeconds));
    port.setSteady(inTime);
    std::vector<Clock::time_point> sent;
    for (int i = 0; i <= kFollowingNotes; ++i) {
        if (i > 0)
            std::this_thread::sleep_until(sent.front() + i * kNoteSpacing);
        sent.push_back(Clock::now());
        port.sendShort(platform::packShortMessage(kDrums, kClaves, 110));
        port.sendShort(platform::packShortMessage(kDrums & 0xEF, kClaves, 0));
    }
    port.setSteady(false);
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

struct Worst {
    bool allHeard = true;
    double firstNote = 0;  // ms after its send
    double spacing = 0;    // ms off the first-to-second gap sent
    double followingLeast = 1e9;  // of the notes after the first, ms after their sends
    double followingMost = -1e9;
};

std::string firstNoteText(const Worst& worst)
{
    if (!worst.allHeard)
        return "NOT heard";
    char text[48];
    std::snprintf(text, sizeof text, "%.1f ms after its send", worst.firstNote);
    return text;
}

// Each round's figures, and the worst of them.
Worst report(const MonitorRecorder& recorder, const std::vector<std::vector<Clock::time_point>>& rounds,
             int silenceSeconds)
{
    Worst worst;
    for (const auto& round : rounds) {
        const auto latencies = latenciesOf(recorder, round);
        const bool heard = latencies.front() != kNotHeard;
        worst.allHeard = worst.allHeard && heard;
        if (heard) {
            worst.firstNote = std::max(worst.firstNote, latencies.front());
            std::printf("  first note after %d s of silence: heard %.1f ms after it was sent; then:", silenceSeconds,
                        latencies.front());
        } else {
            std::printf("  first note after %d s of silence: NOT heard; then:", silenceSeconds);
        }
        for (std::size_t i = 1; i < latencies.size(); ++i) {
            std::printf(latencies[i] == kNotHeard ? " -" : " %.1f", latencies[i]);
            if (latencies[i] != kNotHeard) {
                worst.followingLeast = std::min(worst.followingLeast, latencies[i]);
                worst.followingMost = std::max(worst.followingMost, latencies[i]);
            }
        }
        if (heard && latencies[1] != kNotHeard) {
            const double gap = latencies[1] - latencies.front() + milliseconds(kNoteSpacing);
            worst.spacing = std::max(worst.spacing, std::abs(gap - milliseconds(kNoteSpacing)));
            std::printf("; first to second note %.1f ms for %.0f ms sent", gap, milliseconds(kNoteSpacing));
        }
        std::printf("\n");
    }
    return worst;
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

    std::vector<std::vector<Clock::time_point>> previews;
    std::vector<std::vector<Clock::time_point>> inTime;
    for (int round = 0; round < rounds; ++round) {
        previews.push_back(playRound(*port, silenceSeconds, false));
        inTime.push_back(playRound(*port, silenceSeconds, true));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    port.reset();
    recorder.stop();

    std::printf("as candidates heard as they are picked:\n");
    const Worst picked = report(recorder, previews, silenceSeconds);
    const bool pickedMet = picked.allHeard && picked.firstNote <= 20;
    std::printf("  worst first note of %d tries: %s; first notes within 20 ms of their send in every try: %s"
                " (a sound card adds at most the sink's %.0f ms)\n",
                rounds, firstNoteText(picked).c_str(),
                pickedMet ? "met" : "NOT met", kRecorderLatencyMs);
    std::printf("as a piece played in time:\n");
    const Worst played = report(recorder, inTime, silenceSeconds);
    std::printf("  worst first note of %d tries: %s; first-note spacing off by at most %.1f ms, the notes after"
                " it %.1f to %.1f ms from their sends\n",
                rounds, firstNoteText(played).c_str(), played.spacing, played.followingLeast, played.followingMost);
    return pickedMet ? 0 : 1;
}
