#pragma once
// The program a benchmark acts on, started as a user starts it (from a folder of no
// importance, with the environment it was given) and stopped at the end; and its
// playback streams as the sound server lists them (`pactl list sink-inputs`).

#include "XcbHand.h"

#include <sys/types.h>

#include <chrono>
#include <set>
#include <string>

namespace bench_support {

class ProgramUnderTest {
public:
    ProgramUnderTest() = default;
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

    // The indices of the program's playback streams on the server now.
    std::set<int> streams() const;
    // Waits until the program has no stream; false after `limit`.
    bool waitForNoStream(std::chrono::milliseconds limit) const;

private:
    pid_t m_pid = -1;
    ScreenRect m_mainWindow;
};

}  // namespace bench_support
