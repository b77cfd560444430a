#include "ProgramUnderTest.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <utility>
#include <thread>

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
    for (int i = 0; i < 400; ++i) {
        if (auto window = hand.windowOf(static_cast<std::uint32_t>(m_pid), kMainWindowTitle)) {
            m_mainWindow = *window;
            return true;
        }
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
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

// The server logs "Created input <index> "<name>" on ..." and "Freeing input <index>
// "<name>"" for each stream; the program's are named after its synthesizer, which
// only it plays through. The log is read whole each time: a run's log is small.
std::set<int> ProgramUnderTest::streams() const
{
    std::ifstream log(m_serverLog);
    const std::string name = " \"" + std::string(kStreamName) + "\"";
    std::set<int> indices;
    for (std::string line; std::getline(log, line);) {
        for (const auto& [what, open] : {std::pair{"Created input ", true}, std::pair{"Freeing input ", false}}) {
            const std::size_t at = line.find(what);
            if (at == std::string::npos)
                continue;
            const std::size_t number = at + std::string_view(what).size();
            const std::size_t end = line.find(' ', number);
            if (end == std::string::npos || line.compare(end, name.size(), name) != 0)
                continue;
            const int index = std::atoi(line.c_str() + number);
            if (open)
                indices.insert(index);
            else
                indices.erase(index);
        }
    }
    return indices;
}

bool ProgramUnderTest::waitForNoStream(std::chrono::milliseconds limit) const
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!streams().empty()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

}  // namespace bench_support
