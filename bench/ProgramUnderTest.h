#pragma once
// The program a benchmark acts on, started as a user starts it (from a folder of no
// importance, with the environment it was given) and stopped at the end; and its
// playback streams as it opened and closed them, written down by the stream events
// preloaded into it (StreamEvents.cpp). Asking the server instead (a client such as
// pactl) would make its main thread, which also passes the program's audio on, set
// up a memory pool of its own for each question: often enough, that runs the
// program's small buffers dry.

#include "XcbHand.h"

#include <sys/types.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>

namespace bench_support {

class ProgramUnderTest {
public:
    // `streamEvents`: the file the program's preloaded stream events go to.
    explicit ProgramUnderTest(std::string streamEvents) : m_streamEvents(std::move(streamEvents)) {}
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // Starts the program in `folder`, its output into `log`, and waits for its main
    // window; false with `reason` set when none comes.
    bool start(const std::string& program, const std::string& folder, const std::string& log, XcbHand& hand,
               std::string& reason);
    void stop();

    pid_t pid() const { return m_pid; }
    // Where the main window stands on the screen.
    const ScreenRect& mainWindow() const { return m_mainWindow; }

    // The serials of the program's playback streams open now (the events are written
    // as they come).
    std::set<int> streams() const;
    // Waits until the program has no stream; false after `limit`.
    bool waitForNoStream(std::chrono::milliseconds limit) const;

private:
    std::string m_streamEvents;
    pid_t m_pid = -1;
    ScreenRect m_mainWindow;
};

}  // namespace bench_support
