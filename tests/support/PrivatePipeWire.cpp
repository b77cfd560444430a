/*
 * Runs a session bus and three server processes for a test, and ends them again. The constructor
 * starts the bus; start() then launches pipewire, waits for its socket, launches the other two and
 * waits until pactl gets an answer. XDG_RUNTIME_DIR must be set before start(), which looks for
 * the socket there. start() and stop() may alternate on one bus, which lasts until the destructor.
 */
#include "support/PrivatePipeWire.h"

#include "support/ServerProcesses.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace testing_support {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Until `ready` holds or `process` ended; false then, or after the limit.
template <typename Ready>
bool waitUntil(Ready ready, pid_t process)
{
    const auto giveUp = Clock::now() + kServerStartLimit;
    while (!ready()) {
        // WNOHANG makes this a poll: a process that has ended is noticed within a pass, not after
        // the whole limit.
        if (::waitpid(process, nullptr, WNOHANG) == process || Clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

std::string PrivatePipeWire::missingTools()
{
    for (const char* tool : {"pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon"})
        if (!onPath(tool))
            return std::string(tool) + " is not installed";
    return {};
}

PrivatePipeWire::PrivatePipeWire(std::string folder) : m_folder(std::move(folder))
{
    std::string said;
    // The forked daemon reports on standard output: its address on the first line, its pid on the
    // second.
    if (!run({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"}, &said)) {
        m_failure = "no session bus for PipeWire";
        return;
    }
    std::istringstream lines(said);
    std::string pid;
    std::getline(lines, m_busAddress);
    std::getline(lines, pid);
    m_bus = std::atoi(pid.c_str());
    fs::create_directories(m_folder + "/server-home");
}

PrivatePipeWire::~PrivatePipeWire()
{
    stop();
    // kill() with 0 or -1 would signal a whole group of processes, so only a real pid passes.
    if (m_bus > 0)
        ::kill(m_bus, SIGTERM);
}

bool PrivatePipeWire::fail(const std::string& what)
{
    m_failure = what + ": " + readText(m_folder + "/pipewire.log") + readText(m_folder + "/pipewire-pulse.log");
    return false;
}

bool PrivatePipeWire::start()
{
    m_failure.clear();
    const std::string home = "HOME=" + m_folder + "/server-home";
    // Each logs into a file of its own: `sh -c` sends the output there.
    auto startLogged = [&](const std::string& program) {
        // exec replaces the shell, and env replaces itself in turn, so the pid kept is the
        // server's own.
        return spawn({"sh", "-c", "exec env '" + home + "' " + program + " >'" + m_folder + "/" + program + ".log' 2>&1"},
                     -1);
    };
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    m_pipewire = startLogged("pipewire");
    // The other two are clients of this socket, so they start only once it exists.
    if (m_pipewire < 0 || !waitUntil([&] { return fs::exists(runtime + "/pipewire-0"); }, m_pipewire))
        return fail("pipewire did not start");
    m_wireplumber = startLogged("wireplumber");
    m_pulse = startLogged("pipewire-pulse");
    if (m_wireplumber < 0 || m_pulse < 0 || !waitUntil([] { return pactl({"info"}); }, m_pulse))
        return fail("pipewire-pulse did not answer");
    return true;
}

void PrivatePipeWire::stop()
{
    stopChild(m_pulse);
    stopChild(m_wireplumber);
    stopChild(m_pipewire);
}

}  // namespace testing_support
