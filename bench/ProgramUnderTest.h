#pragma once
// The program a benchmark acts on, started as a user starts it (from a folder of no
// importance, with the environment it was given) and stopped at the end; and its
// playback streams as the sound server's log tells of them. Asking the server (a
// client such as pactl) would make its main thread, which also passes the program's
// audio on, set up a memory pool of its own for each question: often enough, that
// runs the program's small buffers dry.

#include "XcbHand.h"

#include <sys/types.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>

namespace bench_support {

class ProgramUnderTest {
public:
    // `serverLog`: the sound server's log, written at the info level or above.
    explicit ProgramUnderTest(std::string serverLog) : m_serverLog(std::move(serverLog)) {}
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

    // The indices of the program's playback streams on the server now (the server's
    // log is written as it goes).
    std::set<int> streams() const;
    // Waits until the program has no stream; false after `limit`.
    bool waitForNoStream(std::chrono::milliseconds limit) const;

private:
    std::string m_serverLog;
    pid_t m_pid = -1;
    ScreenRect m_mainWindow;
};

}  // namespace bench_support
