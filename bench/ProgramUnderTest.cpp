#include "ProgramUnderTest.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

extern char** environ;

namespace bench_support {

namespace {

constexpr const char* kMainWindowTitle = "The Motivo";

// What a command printed; empty when it did not run.
std::string outputOf(const char* command)
{
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command, "r"), &pclose);
    if (!pipe)
        return {};
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, got);
    return output;
}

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

// Each stream is a block "Sink Input #<index>" with the client's process among its
// properties.
std::set<int> ProgramUnderTest::streams() const
{
    const std::string listing = outputOf("pactl list sink-inputs 2>/dev/null");
    const std::string owner = "application.process.id = \"" + std::to_string(m_pid) + "\"";
    const std::string header = "Sink Input #";
    std::set<int> indices;
    for (std::size_t at = listing.find(header); at != std::string::npos;) {
        const std::size_t next = listing.find(header, at + header.size());
        const std::string block = listing.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (block.find(owner) != std::string::npos)
            indices.insert(std::stoi(block.substr(header.size())));
        at = next;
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
