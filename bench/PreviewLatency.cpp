// How soon Motivo's candidate previews are heard, end to end: from a hand's act on
// the X server (XTest, stamped with the steady clock once sent) to the first sound
// of that act on the monitor of the sound server's sink (MonitorRecorder.h, 1 ms
// fragments), for three gestures of the motive editor, each with the program's
// playback stream closed and running before the act (PreviewActs.h), beside the
// sound path's own floor (PlaybackClicks.h). bench/preview-latency.sh runs it under
// a private Xvfb and PulseAudio.
//
// The program runs in a fresh home folder with an instrument set of the bench's own
// (written before each start): every voice a woodblock, whose sound starts at once
// and ends by itself, so that each act's onset stands out of silence and the stream
// closes between acts; for the running state the preview chords are a sustained pad
// instead, played below the onset level, which keeps the stream running while the
// editor is open as the default set's pads do.
//
// Usage:
//   motivo_preview_latency piece <file> <motives>
//       writes a piece of that many motives (PieceOfMotives.h) with the model's writer
//   motivo_preview_latency measure <program> <folder> <log> [acts per state (20)]
//       starts the program in the folder (its output into the log) once per gesture
//       and state, with HOME's user folder holding the bench's set

#include "EditorHand.h"
#include "MonitorRecorder.h"
#include "PieceOfMotives.h"
#include "PlaybackClicks.h"
#include "PreviewActs.h"
#include "ProgramUnderTest.h"
#include "XcbHand.h"

#include "model/DocumentFile.h"
#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "sound/InstrumentConf.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench_support;
using namespace std::chrono_literals;
using Clock = MonitorRecorder::Clock;

constexpr double kFragmentMs = 1;
constexpr auto kRecorderSettle = 2s;  // the sink takes the recorder's latency
constexpr int kWoodblock = 115;       // General MIDI programs, counted from 0
constexpr int kPad = 89;
constexpr int kPadBelowOnsetVolume = 10;
constexpr int kMiddlePitch = 24;
// The goal: every preview heard this soon after its act.
constexpr double kGoalMedianMs = 10;
constexpr double kGoalP95Ms = 20;

struct Series {
    std::string act;
    StreamState state;
    std::vector<ActResult> results;
    std::string failure;  // the gesture could not be made at all
};

// The bench's set, in place of the shipped one of the same name.
bool writeSet(StreamState state)
{
    TInstrumentConf set;
    for (int voice = MELODY_VOICE; voice <= DRAFT_CHORD_VOICE; ++voice)
        set.voice[voice] = kWoodblock;
    if (state == StreamState::Running) {
        set.voice[DRAFT_CHORD_VOICE] = kPad;
        set.volume[DRAFT_CHORD_VOLUME] = kPadBelowOnsetVolume;
    }
    const char* home = std::getenv("HOME");
    const std::string folder = userFolderIn(home ? home : ".") + kInstrumentsFolder;
    std::filesystem::create_directories(folder);
    return set.saveToFile(folder + "Default.xml", TEngMessageBundle());
}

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

// The two candidate rows nearest to a pitch, leaving out one row.
std::vector<int> rowsNear(std::vector<int> rows, int pitch, int except)
{
    std::erase(rows, except);
    std::sort(rows.begin(), rows.end(),
              [pitch](int a, int b) { return std::abs(a - pitch) < std::abs(b - pitch); });
    if (rows.size() > 2)
        rows.erase(rows.begin() + 2, rows.end());
    return rows;
}

const char* stateName(StreamState state)
{
    return state == StreamState::Closed ? "closed" : "running";
}

std::string shotName(const std::string& step, StreamState state)
{
    return step + "-" + stateName(state);
}

// The whole screen into the folder MOTIVO_BENCH_SHOTS names, when it does: what the
// gestures did, to look at.
void screenshot(const std::string& name)
{
    const char* folder = std::getenv("MOTIVO_BENCH_SHOTS");
    if (folder == nullptr)
        return;
    const std::string command = std::string("import -window root '") + folder + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "no screenshot %s\n", name.c_str());
}

// The program started afresh for each gesture and state, with the state's set, so
// that its first show teaches the editor's place and nothing of before lingers.
class Bench {
public:
    Bench(std::string program, std::string folder, std::string log, int acts)
        : m_programPath(std::move(program)), m_folder(std::move(folder)), m_log(std::move(log)), m_acts(acts)
    {
    }

    bool start(std::string& reason)
    {
        return m_hand.open(reason) && m_recorder.start("@DEFAULT_MONITOR@", kFragmentMs, reason);
    }

    std::vector<Series> run()
    {
        std::this_thread::sleep_for(kRecorderSettle);
        std::vector<Series> all = floor();
        for (const auto& [name, gesture] : {std::pair{"click on a row of the standing editor", &Bench::clicks},
                                            std::pair{"Ctrl move onto a row of the held editor", &Bench::ctrlMoves},
                                            std::pair{"pass through the middle edge (held editor)", &Bench::passes}})
            for (const StreamState state : {StreamState::Closed, StreamState::Running})
                all.push_back(withProgram(name, gesture, state));
        return all;
    }

private:
    using Gesture = void (Bench::*)(EditorHand&, PreviewActs&, StreamState, Series&);

    std::vector<Series> floor()
    {
        PlaybackClicks clicks(m_recorder);
        Series running{"floor: click into a running ~1 ms stream", StreamState::Running, {}, {}};
        Series opened{"floor: click into a stream opened then", StreamState::Closed, {}, {}};
        running.results = heardClicks(clicks.intoRunningStream(m_acts, running.failure));
        opened.results = heardClicks(clicks.intoNewStreams(m_acts, opened.failure));
        return {running, opened};
    }

    static std::vector<ActResult> heardClicks(const std::vector<std::optional<double>>& onsets)
    {
        std::vector<ActResult> results;
        for (const auto& ms : onsets)
            results.push_back(ms ? ActResult{ms, {}} : ActResult{std::nullopt, "not heard"});
        return results;
    }

    Series withProgram(const char* name, Gesture gesture, StreamState state)
    {
        Series series{name, state, {}, {}};
        ProgramUnderTest program;
        if (!writeSet(state)) {
            series.failure = "the bench's instrument set could not be written";
            return series;
        }
        if (!program.start(m_programPath, m_folder, m_log, m_hand, series.failure))
            return series;
        // Start-up's own sounds are over and its stream closed.
        std::this_thread::sleep_for(2s);
        program.waitForNoStream(10s);
        EditorHand editor(m_hand, program);
        PreviewActs acts(m_recorder, program);
        (this->*gesture)(editor, acts, state, series);
        m_hand.control(false);
        m_hand.button(false);
        program.stop();
        return series;
    }

    // Clicks on two rows in turn of the standing editor's half with candidates.
    void clicks(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series)
    {
        if (!editor.pressOnCard(series.failure) || !editor.release(true, series.failure))
            return;
        screenshot(shotName("standing-editor", state));
        const int half = editor.candidateRows(1).empty() ? 0 : 1;
        const std::vector<int> rows = rowsNear(editor.candidateRows(half), kMiddlePitch, -1);
        if (rows.size() < 2) {
            series.failure = "the standing editor shows fewer than two candidate rows";
            return;
        }
        for (int i = 0; i < m_acts; ++i) {
            const int row = rows[static_cast<std::size_t>(i % 2)];
            series.results.push_back(acts.measure(state, [&editor, half, row](std::string&) {
                return std::optional(editor.clickOnRow(half, row));
            }));
            if (i < 2)
                screenshot(shotName("click-" + std::to_string(i + 1), state));
        }
    }

    // One pass enters a note in the held editor; then Ctrl moves between two other
    // rows of that half pick them directly, each sounding at once.
    void ctrlMoves(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series)
    {
        if (!editor.pressOnCard(series.failure))
            return;
        const int from = editor.pointerHalf();
        const std::optional<int> entered = enterNote(editor, from, series.failure);
        if (!entered)
            return;
        editor.moveOnRow(1 - from, *entered, kInsideStrip);
        screenshot(shotName("held-editor-after-pass", state));
        const std::vector<int> rows = rowsNear(editor.candidateRows(1 - from), *entered, *entered);
        if (rows.size() < 2) {
            series.failure = "the held editor offers fewer than two other rows after the pass";
            return;
        }
        for (int i = 0; i < m_acts; ++i) {
            const int row = rows[static_cast<std::size_t>(i % 2)];
            series.results.push_back(acts.measure(
                state, [&editor, row](std::string&) { return std::optional(editor.ctrlMoveOntoRow(row)); }));
            if (i < 2)
                screenshot(shotName("ctrl-move-" + std::to_string(i + 1), state));
        }
    }

    // Each act: a press on the card, pushes through the middle edge until the pass
    // enters the row and sounds it, the release (which plays the motive) and the
    // toolbar's stop.
    void passes(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series)
    {
        for (int i = 0; i < m_acts; ++i) {
            if (!editor.pressOnCard(series.failure))
                return;
            const int from = editor.pointerHalf();
            if (i < 2)
                screenshot(shotName("press-" + std::to_string(i + 1), state));
            series.results.push_back(acts.measure(state, [&editor, from](std::string& reason) {
                return onCandidateRow(editor, from, reason) ? editor.passFrom(from, reason) : std::nullopt;
            }));
            if (i < 2)
                screenshot(shotName("pass-" + std::to_string(i + 1), state));
            std::string ignored;
            editor.release(false, ignored);
            stopPlaying(editor.program());
        }
    }

    // Puts the held editor's pointer onto the waiting half's candidate row nearest
    // to it; false when that half offers none.
    static bool onCandidateRow(EditorHand& editor, int from, std::string& reason)
    {
        const int here = editor.pointerRow();
        const std::vector<int> rows = rowsNear(editor.candidateRows(1 - from), here, -1);
        if (rows.empty()) {
            reason = "the waiting half offers no candidate to pass into";
            return false;
        }
        if (rows.front() != here)
            editor.moveOnRow(from, rows.front(), kInsideStrip);
        return true;
    }

    // A pass from the half that enters a note in the other; the entered row.
    static std::optional<int> enterNote(EditorHand& editor, int from, std::string& reason)
    {
        if (!onCandidateRow(editor, from, reason))
            return std::nullopt;
        const int row = editor.pointerRow();
        if (!editor.passFrom(from, reason))
            return std::nullopt;
        std::this_thread::sleep_for(300ms);
        return row;
    }

    // The toolbar's red square, beside the green arrow bench/idle.sh presses.
    void stopPlaying(const ProgramUnderTest& program)
    {
        m_hand.moveTo(program.mainWindow().x + 151, program.mainWindow().y + 32);
        m_hand.button(true);
        m_hand.button(false);
        m_hand.sync();
        std::this_thread::sleep_for(300ms);
    }

    // Where the held editor's pointer rests in its strip: clear of both its edges.
    static constexpr int kInsideStrip = 10;

    XcbHand m_hand;
    MonitorRecorder m_recorder;
    std::string m_programPath;
    std::string m_folder;
    std::string m_log;
    int m_acts;
};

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

// The table, the flagged acts and the goal; whether every preview met it.
bool report(const std::vector<Series>& all)
{
    bool met = true;
    std::printf("%-46s %-8s %6s %8s %8s   %s\n", "act (ms from the act to its first sound)", "stream", "heard",
                "median", "p95", "goal: median <= 10 ms, p95 <= 20 ms");
    std::vector<std::string> notes;
    for (const Series& series : all) {
        std::vector<double> ms;
        for (std::size_t i = 0; i < series.results.size(); ++i) {
            const ActResult& result = series.results[i];
            if (result.ms)
                ms.push_back(*result.ms);
            else
                notes.push_back(series.act + ", " + stateName(series.state) + ", act " + std::to_string(i + 1) + ": "
                                + result.flaw);
        }
        std::sort(ms.begin(), ms.end());
        const bool floor = series.act.starts_with("floor");
        const std::string heard = std::to_string(ms.size()) + "/" + std::to_string(series.results.size());
        if (!series.failure.empty()) {
            std::printf("%-46s %-8s   GESTURE FAILED: %s\n", series.act.c_str(), stateName(series.state),
                        series.failure.c_str());
            met = met && floor;
            continue;
        }
        if (ms.empty()) {
            std::printf("%-46s %-8s %6s %8s %8s   %s\n", series.act.c_str(), stateName(series.state), heard.c_str(), "-",
                        "-", floor ? "" : "NOT met (no sound)");
            met = met && floor;
            continue;
        }
        const double mid = median(ms);
        const double p95 = percentile(ms, 0.95);
        const bool ok = mid <= kGoalMedianMs && p95 <= kGoalP95Ms;
        if (!floor)
            met = met && ok;
        std::printf("%-46s %-8s %6s %8.1f %8.1f   %s\n", series.act.c_str(), stateName(series.state), heard.c_str(), mid,
                    p95, floor ? "(the path itself)" : ok ? "met" : "NOT met");
    }
    for (const std::string& note : notes)
        std::printf("  flagged, left out: %s\n", note.c_str());
    std::printf("every preview within %.0f ms of its act at the median and %.0f ms at p95: %s\n", kGoalMedianMs,
                kGoalP95Ms, met ? "met" : "NOT met");
    return met;
}

int measure(int argc, char** argv)
{
    const int acts = argc > 5 ? std::max(1, std::atoi(argv[5])) : 20;
    Bench bench(argv[2], argv[3], argv[4], acts);
    std::string reason;
    if (!bench.start(reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    std::printf("%d acts per gesture and state. Onsets: a sample above -30 dBFS after 2 ms of quiet on the\n"
                "monitor, recorded in %.0f ms fragments and placed on the clock by their arrival. Stream closed:\n"
                "the program had no playback stream and the monitor was quiet before the act; running: its\n"
                "stream had played for %.1f s or more and lasted through the act, the monitor quiet before it.\n"
                "The program's instrument set is the bench's: percussive previews (a woodblock) whose onsets\n"
                "stand out of silence; for the running state the preview chords are a sustained pad below the\n"
                "onset level that keeps the stream running while the editor is open, as the default set's pads do.\n\n",
                acts, kFragmentMs, std::chrono::duration<double>(PreviewActs::kSteadyAfter).count());
    std::fflush(stdout);
    return report(bench.run()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "piece" && argc > 3)
        return writePiece(argv[2], std::max(1, std::atoi(argv[3])));
    if (command == "measure" && argc > 4)
        return measure(argc, argv);
    std::fprintf(stderr,
                 "usage: %s piece <file> <motives> | "
                 "measure <program> <folder> <log> [acts per state]\n",
                 argv[0]);
    return 2;
}
