#pragma once
// The runs of the preview benchmark (PreviewLatency.cpp): the sound path's floor
// (PlaybackClicks.h), then each gesture of the motive editor in each state of the
// program's stream (PreviewActs.h), the program started afresh for each, its hand on
// the X server (EditorHand.h) and its sound on the sink's monitor (MonitorRecorder.h).
//
// The program runs in a fresh home folder with an instrument set of the bench's own
// (written before each start): every voice a woodblock, whose sound starts at once
// and ends by itself, so that each act's onset stands out of silence and the stream
// closes between acts; for the running state the preview chords are a sustained pad
// instead, played below the onset level, which keeps the stream running while the
// editor is open as the default set's pads do.
//
// MOTIVO_BENCH_SHOTS=<folder> keeps screenshots of the first gestures there.

#include "MonitorRecorder.h"
#include "PreviewActs.h"
#include "XcbHand.h"

#include <string>
#include <vector>

namespace bench_support {

class EditorHand;

// The acts of one gesture in one state.
struct Series {
    std::string act;
    StreamState state;
    std::vector<ActResult> results;
    std::string failure;  // the gesture could not be made at all
    bool floor = false;   // the path's own, not a preview of the program
    // Judged against this time from the act (median and p95) instead of the
    // previews' goal: the first note of a piece played in time.
    double limitMs = 0;
};

const char* stateName(StreamState state);

class PreviewBench {
public:
    // The program to start, the folder to start it in, the file its output goes to.
    PreviewBench(std::string program, std::string folder, std::string log, std::string streamEvents, int acts);

    // Takes the X display and starts recording the monitor; false with `reason` set.
    bool start(std::string& reason);
    std::vector<Series> run();

    static constexpr double kFragmentMs = 1;
    // How soon a piece's first note may come after Play: its notes are played in
    // time, with a steadier latency than the previews'.
    static constexpr double kFirstNoteAfterPlayMs = 100;

private:
    using Gesture = void (PreviewBench::*)(EditorHand&, PreviewActs&, StreamState, Series&);

    std::vector<Series> floor();
    Series withProgram(const char* name, Gesture gesture, StreamState state);
    void clicks(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series);
    void ctrlMoves(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series);
    void keyRows(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series);
    void passes(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series);
    void plays(EditorHand& editor, PreviewActs& acts, StreamState state, Series& series);
    // A click on the main window's toolbar at `x`: the moment of its release, when a
    // button acts.
    MonitorRecorder::Clock::time_point clickOnToolbar(const ProgramUnderTest& program, int x);
    void stopPlaying(const ProgramUnderTest& program);

    XcbHand m_hand;
    MonitorRecorder m_recorder;
    std::string m_programPath;
    std::string m_folder;
    std::string m_log;
    std::string m_streamEvents;  // where the program's streams are written down (StreamEvents.cpp)
    int m_acts;
};

}  // namespace bench_support
