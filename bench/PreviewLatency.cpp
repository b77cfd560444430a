// How soon Motivo's candidate previews are heard, end to end: from a hand's act on
// the X server (XTest, stamped with the steady clock once sent) to the first sound
// of that act on the monitor of the sound server's sink (MonitorRecorder.h, 1 ms
// fragments), for three gestures of the motive editor, each after quiet and with the
// program's playback stream running before the act (PreviewActs.h), and the first
// note of the start-up piece after the toolbar's Play, beside the
// sound path's own floor (PlaybackClicks.h); the runs are PreviewBench.h's. Printed:
// the median and p95 of each gesture and state against the goal, which stands on the
// server's own floor for a running stream (PipeWire's is some 20 ms, PulseAudio's 1).
// bench/preview-latency.sh runs it under a private Xvfb and sound server (PulseAudio
// or PipeWire's pipewire-pulse).
//
// Usage:
//   motivo_preview_latency piece <file> <motives>
//       writes a piece of that many motives (PieceOfMotives.h) with the model's writer
//   motivo_preview_latency measure <program> <folder> <log> <stream events> [acts per state (20)]
//       starts the program in the folder (its output into the log) once per gesture
//       and state, with HOME's user folder holding the bench's instrument set; its
//       streams are read from the events StreamEvents.cpp writes, preloaded into it
//       (LD_PRELOAD and MOTIVO_STREAM_EVENTS in this program's environment)

#include "PieceOfMotives.h"
#include "PreviewBench.h"

#include "model/DocumentFile.h"
#include "model/MessageBundle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench_support;

// The goal: every preview heard this much later than a click into a running stream
// of the path itself (the floor's median), at most.
constexpr double kGoalMedianMs = 10;
constexpr double kGoalP95Ms = 20;

int writePiece(const std::string& path, int motives)
{
    TPeriodData piece = pieceOfMotives(motives);
    std::string message;
    std::string reason;
    if (!saveDocument(piece, path, TEngMessageBundle(), message, reason)) {
        std::fprintf(stderr, "%s: %s\n", message.c_str(), reason.c_str());
        return 1;
    }
    return 0;
}

// The nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double share)
{
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double median(const std::vector<double>& sorted)
{
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// The acts heard, sorted.
std::vector<double> heardMs(const Series& series)
{
    std::vector<double> ms;
    for (const ActResult& result : series.results)
        if (result.ms)
            ms.push_back(*result.ms);
    std::sort(ms.begin(), ms.end());
    return ms;
}

// The median of the running stream's floor, 0 when it was not heard.
double runningFloorMs(const std::vector<Series>& all)
{
    for (const Series& series : all) {
        if (series.floor && series.state == StreamState::Running) {
            const std::vector<double> ms = heardMs(series);
            return ms.empty() ? 0 : median(ms);
        }
    }
    return 0;
}

// The table, the flagged acts and the goal; whether every preview met it.
bool report(const std::vector<Series>& all)
{
    bool met = true;
    const double floorMs = runningFloorMs(all);
    const double goalMedian = floorMs + kGoalMedianMs;
    const double goalP95 = floorMs + kGoalP95Ms;
    char goal[96];
    std::snprintf(goal, sizeof goal, "goal: median <= %.1f ms, p95 <= %.1f ms", goalMedian, goalP95);
    std::printf("%-46s %-8s %6s %8s %8s   %s\n", "act (ms from the act to its first sound)", "stream", "heard",
                "median", "p95", goal);
    std::vector<std::string> notes;
    for (const Series& series : all) {
        const std::vector<double> ms = heardMs(series);
        int held = 0;
        for (std::size_t i = 0; i < series.results.size(); ++i) {
            const ActResult& result = series.results[i];
            held += result.ms && result.streamOpen;
            if (!result.ms)
                notes.push_back(series.act + ", " + stateName(series.state) + ", act " + std::to_string(i + 1) + ": "
                                + result.flaw);
        }
        const bool floor = series.floor;
        const char* act = series.act.c_str();
        const char* state = stateName(series.state);
        const std::string heard = std::to_string(ms.size()) + "/" + std::to_string(series.results.size());
        if (!series.failure.empty()) {
            std::printf("%-46s %-8s   GESTURE FAILED: %s\n", act, state, series.failure.c_str());
            met = met && floor;
            continue;
        }
        if (ms.empty()) {
            std::printf("%-46s %-8s %6s %8s %8s   %s\n", act, state, heard.c_str(), "-", "-",
                        floor ? "" : "NOT met (no sound)");
            met = met && floor;
            continue;
        }
        const double mid = median(ms);
        const double p95 = percentile(ms, 0.95);
        const bool ok = series.limitMs > 0 ? mid <= series.limitMs && p95 <= series.limitMs
                                           : mid <= goalMedian && p95 <= goalP95;
        if (!floor)
            met = met && ok;
        char limit[48] = "";
        if (series.limitMs > 0)
            std::snprintf(limit, sizeof limit, " (goal: both <= %.0f ms)", series.limitMs);
        std::printf("%-46s %-8s %6s %8.1f %8.1f   %s%s\n", act, state, heard.c_str(), mid, p95,
                    floor ? "(the path itself)" : ok ? "met" : "NOT met", limit);
        if (!floor && series.state == StreamState::Quiet && series.limitMs == 0)
            std::printf("%-46s %-8s %6s   of these, the stream held open before the act: %d\n", "", "", "", held);
    }
    for (const std::string& note : notes)
        std::printf("  flagged, left out: %s\n", note.c_str());
    std::printf("every preview within %.0f ms beyond the running stream's floor (%.1f ms) at the median and %.0f ms"
                " at p95, a piece's first note within %.0f ms of Play: %s\n",
                kGoalMedianMs, floorMs, kGoalP95Ms, PreviewBench::kFirstNoteAfterPlayMs, met ? "met" : "NOT met");
    return met;
}

int measure(int argc, char** argv)
{
    const int acts = argc > 6 ? std::max(1, std::atoi(argv[6])) : 20;
    PreviewBench bench(argv[2], argv[3], argv[4], argv[5], acts);
    std::string reason;
    if (!bench.start(reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    std::printf("%d acts per gesture and state. Onsets: a sample above -30 dBFS after 2 ms of quiet on the\n"
                "monitor, recorded in %.0f ms fragments and placed on the clock by their arrival. Quiet: nothing\n"
                "sounded for %.1f s before the act, longer than the program's stream stays open in silence unless\n"
                "an editor holds it (the acts that found it held are counted); running: its stream had played\n"
                "for %.1f s or more and lasted through the act, the monitor quiet before it.\n"
                "The program's instrument set is the bench's: percussive previews (a woodblock) whose onsets\n"
                "stand out of silence; for the running state the preview chords are a sustained pad below the\n"
                "onset level that keeps the stream running while the editor is open, as the default set's pads do.\n\n",
                acts, PreviewBench::kFragmentMs, std::chrono::duration<double>(PreviewActs::kQuietBefore).count(),
                std::chrono::duration<double>(PreviewActs::kSteadyAfter).count());
    std::fflush(stdout);
    return report(bench.run()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "piece" && argc > 3)
        return writePiece(argv[2], std::max(1, std::atoi(argv[3])));
    if (command == "measure" && argc > 5)
        return measure(argc, argv);
    std::fprintf(stderr,
                 "usage: %s piece <file> <motives> | "
                 "measure <program> <folder> <log> <stream events> [acts per state]\n",
                 argv[0]);
    return 2;
}
