#include "PreviewBench.h"

#include "EditorHand.h"
#include "PlaybackClicks.h"
#include "ProgramUnderTest.h"

#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "sound/InstrumentConf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

namespace bench_support {

namespace {

using namespace std::chrono_literals;

constexpr auto kRecorderSettle = 2s;  // the sink takes the recorder's latency
constexpr int kWoodblock = 115;       // General MIDI programs, counted from 0
constexpr int kPad = 89;             // the default set's chord voice, a pad
constexpr int kPadBelowOnsetVolume = 10;
constexpr int kMiddlePitch = 24;
// Where the held editor's pointer rests in its strip: clear of both its edges.
constexpr int kInsideStrip = 10;
// The main window's toolbar: its green arrow (as bench/idle.sh presses it) and red
// square.
constexpr int kToolbarY = 32;
constexpr int kPlayX = 123;
constexpr int kStopX = 151;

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
    return showFailure(set.saveToFile(folder + "Default.xml", TEngMessageBundle()));
}

// A program the bench stopped (SIGTERM) kept its unsaved piece, which the next
// start would offer back in a dialog standing over the card the bench presses.
void forgetKeptPieces()
{
    const char* home = std::getenv("HOME");
    std::error_code ignored;
    std::filesystem::remove_all(userFolderIn(home ? home : ".") + kKeptPieceFolder, ignored);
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

// Puts the held editor's pointer onto the waiting half's candidate row nearest to
// it; false when that half offers none.
bool onCandidateRow(EditorHand& editor, int from, std::string& reason)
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
std::optional<int> enterNote(EditorHand& editor, int from, std::string& reason)
{
    if (!onCandidateRow(editor, from, reason))
        return std::nullopt;
    const int row = editor.pointerRow();
    if (!editor.passFrom(from, reason))
        return std::nullopt;
    std::this_thread::sleep_for(300ms);
    return row;
}

std::vector<ActResult> heardClicks(const std::vector<std::optional<double>>& onsets)
{
    std::vector<ActResult> results;
    for (const auto& ms : onsets)
        results.push_back(ms ? ActResult{ms, {}} : ActResult{std::nullopt, "not heard"});
    return results;
}

}  // namespace

const char* stateName(StreamState state)
{
    return state == StreamState::Quiet ? "quiet" : "running";
}

PreviewBench::PreviewBench(std::string program, std::string folder, std::string log, std::string streamEvents,
                           int acts)
    : m_programPath(std::move(program)),
      m_folder(std::move(folder)),
      m_log(std::move(log)),
      m_streamEvents(std::move(streamEvents)),
      m_acts(acts)
{
}

bool PreviewBench::start(std::string& reason)
{
    return m_hand.open(reason) && m_recorder.start("@DEFAULT_MONITOR@", kFragmentMs, reason);
}

// The program is started afresh for each gesture and state, with the state's set, so
// that its first show teaches the editor's place and nothing of before lingers.
std::vector<Series> PreviewBench::run()
{
    std::this_thread::sleep_for(kRecorderSettle);
    std::vector<Series> all = floor();
    for (const auto& [name, gesture] :
         {std::pair{"click on a row of the standing editor", &PreviewBench::clicks},
          std::pair{"Ctrl move onto a row of the held editor", &PreviewBench::ctrlMoves},
          std::pair{"Up/Down key onto a row of the standing editor (keys)", &PreviewBench::keyRows},
          std::pair{"pass through the middle edge (held editor)", &PreviewBench::passes}})
        for (const StreamState state : {StreamState::Quiet, StreamState::Running})
            all.push_back(withProgram(name, gesture, state));
    Series play = withProgram("Play: the piece's first note (toolbar)", &PreviewBench::plays, StreamState::Quiet);
    play.limitMs = kFirstNoteAfterPlayMs;
    all.push_back(play);
    return all;
}

std::vector<Series> PreviewBench::floor()
{
    PlaybackClicks clicks(m_recorder);
    Series running{"floor: click into a running ~1 ms stream", StreamState::Running, {}, {}, true};
    Series opened{"floor: click into a stream opened then", StreamState::Quiet, {}, {}, true};
    running.results = heardClicks(clicks.intoRunningStream(m_acts, running.failure));
    opened.results = heardClicks(clicks.intoNewStreams(m_acts, opened.failure));
    return {running, opened};
}

Series PreviewBench::withProgram(const char* name, Gesture gesture, StreamState state)
{
    Series series{name, state, {}, {}, false};
    ProgramUnderTest program(m_streamEvents);
    if (!writeSet(state)) {
        series.failure = "the bench's instrument set could not be written";
        return series;
    }
    forgetKeptPieces();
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
void PreviewBench::clicks(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series)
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
void PreviewBench::ctrlMoves(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series)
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

// One pass enters a note with the pointer, whose press gave the card's staff the
// keyboard; Return there opens the standing editor behind the note, where Up and
// Down in turn choose a row of the waiting half, each heard at once.
void PreviewBench::keyRows(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series)
{
    if (!editor.pressOnCard(series.failure))
        return;
    if (!enterNote(editor, editor.pointerHalf(), series.failure))
        return;
    if (!editor.release(false, series.failure))
        return;
    stopPlaying(editor.program());
    if (!editor.openByKey(series.failure))
        return;
    screenshot(shotName("standing-editor-by-key", state));
    for (int i = 0; i < m_acts; ++i) {
        series.results.push_back(acts.measure(
            state, [&editor, i](std::string& reason) { return editor.keyOntoRow(i % 2 == 0, reason); }));
        if (i < 2)
            screenshot(shotName("key-row-" + std::to_string(i + 1), state));
    }
}

// Each act: a press on the card, pushes through the middle edge until the pass
// enters the row and sounds it, the release (which plays the motive) and the
// toolbar's stop.
void PreviewBench::passes(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series)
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

// The toolbar's green arrow plays the start-up piece from its start after quiet, its
// stream closed, as a user's Play after a pause meets it; its red square stops it.
void PreviewBench::plays(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series)
{
    for (int i = 0; i < m_acts; ++i) {
        series.results.push_back(acts.measure(
            state, [this, &editor](std::string&) { return std::optional(clickOnToolbar(editor.program(), kPlayX)); }));
        if (i == 0)
            screenshot(shotName("play", state));
        stopPlaying(editor.program());
    }
}

MonitorRecorder::Clock::time_point PreviewBench::clickOnToolbar(const ProgramUnderTest& program, int x)
{
    m_hand.moveTo(program.mainWindow().x + x, program.mainWindow().y + kToolbarY);
    m_hand.sync();
    std::this_thread::sleep_for(30ms);
    m_hand.button(true);
    m_hand.sync();
    std::this_thread::sleep_for(30ms);
    m_hand.button(false);
    m_hand.sync();
    return MonitorRecorder::Clock::now();
}

void PreviewBench::stopPlaying(const ProgramUnderTest& program)
{
    clickOnToolbar(program, kStopX);
    std::this_thread::sleep_for(300ms);
}

}  // namespace bench_support
