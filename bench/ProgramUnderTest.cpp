/*
 * Spawns the measured program as a child process and keeps its pid, which every later step depends
 * on: the window search, the signal that ends it and the filter on the stream events. A start
 * returns once the main window is found, and its place is kept for the caller. The open streams
 * are worked out afresh from the events file at each question, so the wait for silence simply
 * polls that answer.
 */
#include "ProgramUnderTest.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace bench_support {

namespace {

constexpr const char* kMainWindowTitle = "The Motivo";
constexpr const char* kStreamName = "Motivo GM Synth";  // the built-in synthesizer's stream

}  // namespace

ProgramUnderTest::~ProgramUnderTest()
{
    stop();
}

bool ProgramUnderTest::start(const std::string& program, const std::string& folder, const std::string& log,
                             XcbHand& hand, std::string& reason)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The actions run in this order in the child, so a relative log path is resolved before the
    // change of folder, a relative program path after it.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    const int spawned = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_pid = -1;
        reason = "the program does not start: " + program;
        return false;
    }
    // 400 tries 50 ms apart make the 20 s; on running out the pid is kept, so that stop() still
    // ends the child.
    for (int i = 0; i < 400; ++i) {
        if (auto window = hand.windowOf(static_cast<std::uint32_t>(m_pid), kMainWindowTitle)) {
            m_mainWindow = *window;
            return true;
        }
        // This call also reaps an ended child, so the pid is dropped and stop() cannot signal a
        // process that has since been given the same number.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            reason = "the program ended before its main window showed (see " + log + ")";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    reason = "no main window within 20 s (see " + log + ")";
    return false;
}

void ProgramUnderTest::stop()
{
    // kill() takes 0 or -1 as a whole group of processes, so neither may reach it.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

// Lines "<time> <pid> open|close <serial> <name>"; the program's streams are those of
// its process named after its synthesizer. The file is read whole each time: a run's
// is small.
std::set<int> ProgramUnderTest::streams() const
{
    std::ifstream events(m_streamEvents);
    std::set<int> serials;
    for (std::string line; std::getline(events, line);) {
        std::istringstream fields(line);
        double time = 0;
        pid_t pid = 0;
        std::string event;
        int serial = 0;
        std::string name;
        fields >> time >> pid >> event >> serial >> std::ws;
        std::getline(fields, name);
        // The pid leaves out lines of earlier starts in the same file. "12.5 77 open 3 Motivo GM
        // Synth" adds 3 when the child is 77, and a later close with 3 removes it.
        if (!fields.fail() && pid == m_pid && name == kStreamName) {
            if (event == "open")
                serials.insert(serial);
            else if (event == "close")
                serials.erase(serial);
        }
    }
    return serials;
}

bool ProgramUnderTest::waitForNoStream(std::chrono::milliseconds limit) const
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!streams().empty()) {
        // Checked after the streams, so even a zero limit looks once.
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

}  // namespace bench_support
