#include "support/PrivateSoundServer.h"

#include <pulse/pulseaudio.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

extern char** environ;

namespace testing_support {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: a busy machine starts a server in well under a second.
constexpr auto kStartLimit = std::chrono::seconds(30);

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Starts `args` with its output into `outputFd` (or inherited when negative); -1 when it does not start.
pid_t spawn(const std::vector<std::string>& args, int outputFd, int closeInChild = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' complaints while the server starts are no news.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    if (closeInChild >= 0)
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Runs `args` to its end; true when it exits with 0. Its output into `output`.
bool run(const std::vector<std::string>& args, std::string* output)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = spawn(args, fds[1], fds[0]);
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    if (pid < 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (output)
        *output = std::move(text);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string PrivateSoundServer::missingTools()
{
    for (const char* tool : {"pulseaudio", "pactl", "parec"})
        if (!onPath(tool))
            return std::string(tool) + " is not installed";
    return {};
}

PrivateSoundServer::PrivateSoundServer()
{
    char folder[] = "/tmp/motivo-sound-XXXXXX";
    if (!::mkdtemp(folder)) {
        m_failure = "no temporary folder";
        return;
    }
    m_folder = folder;
    fs::create_directories(m_folder + "/runtime/pulse");
    fs::create_directories(m_folder + "/home");
    fs::permissions(m_folder + "/runtime", fs::perms::owner_all);
    fs::permissions(m_folder + "/runtime/pulse", fs::perms::owner_all);
    m_socket = m_folder + "/runtime/pulse/native";
    std::ofstream(m_folder + "/client.conf") << "autospawn = no\n";

    const std::pair<const char*, std::string> environment[] = {
        {"XDG_RUNTIME_DIR", m_folder + "/runtime"},
        {"PULSE_RUNTIME_PATH", m_folder + "/runtime/pulse"},
        {"PULSE_SERVER", "unix:" + m_socket},
        {"PULSE_CLIENTCONFIG", m_folder + "/client.conf"},
    };
    for (const auto& [name, value] : environment) {
        const char* previous = std::getenv(name);
        m_savedEnvironment.emplace_back(name, previous ? previous : "\1");
        ::setenv(name, value.c_str(), 1);
    }
    start();
}

PrivateSoundServer::~PrivateSoundServer()
{
    stop();
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value == "\1")
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    if (!m_folder.empty()) {
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
}

bool PrivateSoundServer::start()
{
    m_failure.clear();
    const std::string home = "HOME=" + m_folder + "/home";
    const std::string log = m_folder + "/pulse.log";
    m_server = spawn({"env", home, "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                      "--log-target=file:" + log, "-L", std::string("module-null-sink sink_name=") + kSink, "-L",
                      "module-native-protocol-unix auth-anonymous=1 socket=" + m_socket},
                     -1);
    if (m_server < 0) {
        m_failure = "pulseaudio does not start";
        return false;
    }
    const auto giveUp = Clock::now() + kStartLimit;
    while (!pactl({"info"})) {
        int status = 0;
        if (::waitpid(m_server, &status, WNOHANG) == m_server) {
            m_server = -1;
            m_failure = "pulseaudio ended at once: " + readText(log);
            return false;
        }
        if (Clock::now() > giveUp) {
            m_failure = "pulseaudio did not answer: " + readText(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string modules;
    pactl({"list", "short", "modules"}, &modules);
    std::istringstream lines(modules);
    for (std::string line; std::getline(lines, line);)
        if (line.find("module-null-sink") != std::string::npos)
            m_sinkModule = std::atoi(line.c_str());
    return true;
}

void PrivateSoundServer::stop()
{
    if (m_server <= 0)
        return;
    ::kill(m_server, SIGTERM);
    ::waitpid(m_server, nullptr, 0);
    m_server = -1;
}

bool PrivateSoundServer::restart()
{
    stop();
    return start();
}

bool PrivateSoundServer::allowServerStarts()
{
    const std::string starter = m_folder + "/start-server";
    std::ofstream(starter) << "#!/bin/sh\necho \"$@\" >> '" << m_folder << "/server-starts'\nexit 1\n";
    std::error_code error;
    fs::permissions(starter, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, error);
    const std::string config = m_folder + "/client-starting.conf";
    std::ofstream(config) << "autospawn = yes\ndaemon-binary = " << starter << "\n";
    // Where the named server is, libpulse starts none.
    ::unsetenv("PULSE_SERVER");
    ::setenv("PULSE_CLIENTCONFIG", config.c_str(), 1);
    return !error && fs::exists(config);
}

bool PrivateSoundServer::serverStartAsked() const
{
    return fs::exists(m_folder + "/server-starts");
}

bool PrivateSoundServer::pactl(const std::vector<std::string>& args, std::string* output) const
{
    std::vector<std::string> command{"pactl"};
    command.insert(command.end(), args.begin(), args.end());
    return run(command, output);
}

std::vector<int> PrivateSoundServer::streams() const
{
    std::string listing;
    std::vector<int> indices;
    if (!pactl({"list", "short", "sink-inputs"}, &listing))
        return indices;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            indices.push_back(std::atoi(line.c_str()));
    return indices;
}

namespace {

// One request on a connection of its own, made by `ask` once the connection is
// ready; runs until its callback set `answered` or the limit passed.
void askServer(const bool& answered, const std::function<pa_operation*(pa_context*)>& ask)
{
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Motivo test");
    const auto giveUp = Clock::now() + kStartLimit;
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        pa_operation* operation = nullptr;
        while (!answered && Clock::now() < giveUp) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state))
                break;
            if (state == PA_CONTEXT_READY && !operation)
                operation = ask(context);
            pa_mainloop_iterate(loop, 1, nullptr);
        }
        if (operation)
            pa_operation_unref(operation);
        pa_context_disconnect(context);
    }
    pa_context_unref(context);
    pa_mainloop_free(loop);
}

}  // namespace

// pactl cannot kill a stream: the server is asked through its own interface.
bool PrivateSoundServer::killStream(int index) const
{
    struct Answer {
        bool killed = false;
        bool answered = false;
    } answer;
    askServer(answer.answered, [&](pa_context* context) {
        return pa_context_kill_sink_input(
            context, static_cast<std::uint32_t>(index),
            [](pa_context*, int success, void* data) {
                auto* reply = static_cast<Answer*>(data);
                reply->killed = success != 0;
                reply->answered = true;
            },
            &answer);
    });
    return answer.killed;
}

long long PrivateSoundServer::streamLatencyUs(int index) const
{
    struct Answer {
        long long latencyUs = -1;
        bool answered = false;
    } answer;
    askServer(answer.answered, [&](pa_context* context) {
        return pa_context_get_sink_input_info(
            context, static_cast<std::uint32_t>(index),
            [](pa_context*, const pa_sink_input_info* info, int end, void* data) {
                auto* reply = static_cast<Answer*>(data);
                if (info)
                    reply->latencyUs = static_cast<long long>(info->buffer_usec + info->sink_usec);
                if (end || !info)
                    reply->answered = true;
            },
            &answer);
    });
    return answer.latencyUs;
}

bool PrivateSoundServer::unloadSink()
{
    return m_sinkModule >= 0 && pactl({"unload-module", std::to_string(m_sinkModule)});
}

bool PrivateSoundServer::loadSink()
{
    std::string index;
    if (!pactl({"load-module", "module-null-sink", std::string("sink_name=") + kSink}, &index))
        return false;
    m_sinkModule = std::atoi(index.c_str());
    return true;
}

bool MonitorRecorder::start()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    m_pid = spawn({"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=1", "--latency-msec=20", "-d",
                   std::string(PrivateSoundServer::kSink) + ".monitor"},
                  fds[1], fds[0]);
    ::close(fds[1]);
    if (m_pid < 0) {
        ::close(fds[0]);
        return false;
    }
    m_fd = fds[0];
    m_reader = std::thread([this] { read(); });
    return true;
}

MonitorRecorder::~MonitorRecorder()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void MonitorRecorder::read()
{
    std::uint8_t buffer[4096];
    for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
        std::lock_guard lock(m_mutex);
        for (ssize_t i = 0; i < got; ++i) {
            if (!m_oddByte) {
                m_pendingByte = buffer[i];
                m_oddByte = true;
                continue;
            }
            m_samples.push_back(static_cast<std::int16_t>(m_pendingByte | buffer[i] << 8));
            m_oddByte = false;
        }
    }
}

long long MonitorRecorder::samples() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<long long>(m_samples.size());
}

double MonitorRecorder::peakFrom(long long from) const
{
    std::lock_guard lock(m_mutex);
    int peak = 0;
    for (auto i = static_cast<std::size_t>(std::max(0LL, from)); i < m_samples.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(m_samples[i])));
    return peak / 32768.0;
}

std::vector<std::int16_t> MonitorRecorder::samplesFrom(long long from) const
{
    std::lock_guard lock(m_mutex);
    const auto first = std::min(static_cast<std::size_t>(std::max(0LL, from)), m_samples.size());
    return {m_samples.begin() + static_cast<std::ptrdiff_t>(first), m_samples.end()};
}

}  // namespace testing_support
