/*
 * Runs a throwaway sound server with a null sink and records what that sink plays. The constructor
 * makes a temporary folder, points the process's environment at it and starts pulseaudio or the
 * PipeWire processes; the destructor stops them, restores the environment and removes the folder.
 * Simple questions go through pactl, while kills and latencies use a short libpulse connection.
 * MonitorRecorder reads parec's output on a second thread into samples guarded by a mutex. The
 * environment has to be set before the server starts, since clients find the server through it.
 */
#include "support/PrivateSoundServer.h"

#include "support/PrivatePipeWire.h"
#include "support/ServerProcesses.h"

#include <pulse/pulseaudio.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace testing_support {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

}  // namespace

std::string PrivateSoundServer::missingTools(SoundServerKind kind)
{
    if (kind == SoundServerKind::PipeWire) {
        if (std::string missing = PrivatePipeWire::missingTools(); !missing.empty())
            return missing;
    } else if (!onPath("pulseaudio")) {
        return "pulseaudio is not installed";
    }
    // Both kinds of server are spoken to with these two, so they are checked in either case.
    for (const char* tool : {"pactl", "parec"})
        if (!onPath(tool))
            return std::string(tool) + " is not installed";
    return {};
}

PrivateSoundServer::PrivateSoundServer(SoundServerKind kind) : m_kind(kind)
{
    // mkdtemp writes the real name over the six X, so this is a writable array and not a pointer
    // to a literal. When it fails, m_folder stays empty and the destructor removes nothing.
    char folder[] = "/tmp/motivo-sound-XXXXXX";
    if (!::mkdtemp(folder)) {
        m_failure = "no temporary folder";
        return;
    }
    m_folder = folder;
    fs::create_directories(m_folder + "/runtime/pulse");
    fs::create_directories(m_folder + "/home");
    // A runtime folder is meant for its owner alone; this replaces whatever rights the umask left.
    fs::permissions(m_folder + "/runtime", fs::perms::owner_all);
    fs::permissions(m_folder + "/runtime/pulse", fs::perms::owner_all);
    m_socket = m_folder + "/runtime/pulse/native";
    // Keeps libpulse from launching a server when none answers, for instance between stop() and
    // start().
    std::ofstream(m_folder + "/client.conf") << "autospawn = no\n";

    const std::pair<const char*, std::string> environment[] = {
        {"XDG_RUNTIME_DIR", m_folder + "/runtime"},
        {"PULSE_RUNTIME_PATH", m_folder + "/runtime/pulse"},
        {"PULSE_SERVER", "unix:" + m_socket},
        {"PULSE_CLIENTCONFIG", m_folder + "/client.conf"},
    };
    auto set = [&](const char* name, const std::string& value) {
        const char* previous = std::getenv(name);
        // The old value is copied before setenv, which may invalidate the text getenv returned.
        // The marker keeps an unset variable apart from one set to an empty text.
        m_savedEnvironment.emplace_back(name, previous ? previous : "\1");
        ::setenv(name, value.c_str(), 1);
    };
    for (const auto& [name, value] : environment)
        set(name, value);
    if (m_kind == SoundServerKind::PipeWire) {
        // The bus address is known only once this object exists, so its variable is set after the
        // four above, and still before start().
        m_pipeWire = std::make_unique<PrivatePipeWire>(m_folder);
        if (!m_pipeWire->failure().empty()) {
            m_failure = m_pipeWire->failure();
            return;
        }
        set("DBUS_SESSION_BUS_ADDRESS", m_pipeWire->busAddress());
    }
    // The result is not needed here: a failed start leaves its reason in m_failure.
    start();
}

PrivateSoundServer::~PrivateSoundServer()
{
    // The order matters: the servers end first, then the bus, then the environment goes back, and
    // the folder with their socket and logs goes last.
    stop();
    m_pipeWire.reset();
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value == "\1")
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    if (!m_folder.empty()) {
        // With an error code remove_all reports a failure instead of throwing out of the
        // destructor.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
}

bool PrivateSoundServer::start()
{
    // After a restart failure() thus speaks of the latest start, not an earlier one.
    m_failure.clear();
    return m_kind == SoundServerKind::PipeWire ? startPipeWire() : startPulseAudio();
}

bool PrivateSoundServer::startPipeWire()
{
    if (!m_pipeWire->start()) {
        m_failure = m_pipeWire->failure();
        return false;
    }
    if (!loadSink()) {
        std::string said;
        pactl({"list", "short", "sinks"}, &said);
        m_failure = "the null sink did not become PipeWire's default; its sinks: " + said;
        return false;
    }
    return true;
}

bool PrivateSoundServer::startPulseAudio()
{
    const std::string home = "HOME=" + m_folder + "/home";
    const std::string log = m_folder + "/pulse.log";
    // -n skips the default script, so the modules loaded at the start are those given with -L: the
    // null sink and a socket at m_socket. --daemonize=no keeps the server our child, which waitpid
    // below relies on, and the idle time of -1 keeps it running without clients.
    m_server = spawn({"env", home, "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                      "--log-target=file:" + log, "-L", std::string("module-null-sink sink_name=") + kSink, "-L",
                      "module-native-protocol-unix auth-anonymous=1 socket=" + m_socket},
                     -1);
    if (m_server < 0) {
        m_failure = "pulseaudio does not start";
        return false;
    }
    const auto giveUp = Clock::now() + kServerStartLimit;
    while (!pactl({"info"})) {
        int status = 0;
        if (::waitpid(m_server, &status, WNOHANG) == m_server) {
            // waitpid has reaped the child, so the system may give its pid to another process: it
            // is forgotten.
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
    // Each line begins with the module's index and a tab, where atoi stops: "1", tab,
    // "module-null-sink" gives 1. unloadSink() needs that number.
    for (std::string line; std::getline(lines, line);)
        if (line.find("module-null-sink") != std::string::npos)
            m_sinkModule = std::atoi(line.c_str());
    return true;
}

void PrivateSoundServer::stop()
{
    // One of the two has nothing to stop: m_server stays -1 with PipeWire, and m_pipeWire is null
    // with PulseAudio.
    if (m_pipeWire)
        m_pipeWire->stop();
    stopChild(m_server);
}

bool PrivateSoundServer::restart()
{
    // Folder, environment and bus stay as they are, so clients find the new server where the old
    // one was.
    stop();
    return start();
}

// The two variables changed here are among those the constructor saved, so the destructor still
// restores them.
bool PrivateSoundServer::allowServerStarts()
{
    const std::string starter = m_folder + "/start-server";
    // The script adds its arguments to server-starts and exits with 1, so the client sees a failed
    // start. That the file exists is all serverStartAsked() looks for.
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

std::vector<int> PrivateSoundServer::streams() const
{
    std::string listing;
    std::vector<int> indices;
    // An empty list means no streams or no answer from pactl.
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
    const auto giveUp = Clock::now() + kServerStartLimit;
    // The null name lets libpulse take the server from the environment or its configuration.
    // NOAUTOSPAWN keeps this request from starting a server, even after allowServerStarts().
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        pa_operation* operation = nullptr;
        while (!answered && Clock::now() < giveUp) {
            const pa_context_state_t state = pa_context_get_state(context);
            // A failed or closed connection brings no answer any more, so the wait ends early.
            if (!PA_CONTEXT_IS_GOOD(state))
                break;
            // A request is possible only in the ready state; once `operation` is set, later passes
            // do not send it again.
            if (state == PA_CONTEXT_READY && !operation)
                operation = ask(context);
            // Callbacks run inside this call, on this thread, so `answered` needs no lock and the
            // answer can live on the caller's stack.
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
bool PrivateSoundServer::askKill(int index) const
{
    struct Answer {
        bool killed = false;
        bool answered = false;
    } answer;
    // libpulse takes a plain function, which only a lambda without captures can become, so the
    // answer travels through the data pointer.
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

bool PrivateSoundServer::killStream(int index) const
{
    const auto listed = [&] {
        const auto now = streams();
        return std::find(now.begin(), now.end(), index) != now.end();
    };
    const auto giveUp = Clock::now() + kServerStartLimit;
    // Each request gets a second to take effect, with the list read about every 20 ms, before the
    // next is sent; the outer limit bounds the repeats. A request the server refuses ends it with
    // false.
    while (Clock::now() < giveUp) {
        if (!askKill(index))
            return false;
        const auto askAgain = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < askAgain) {
            if (!listed())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return false;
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
                // For one stream this is called with its entry, then once more with `end` set and
                // no entry. A buffer of 20000 and a sink of 5000 give 25000; without an entry the
                // -1 stays.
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
    // -1 means that no sink's module is known yet, so there is nothing to unload.
    return m_sinkModule >= 0 && pactl({"unload-module", std::to_string(m_sinkModule)});
}

bool PrivateSoundServer::loadSink()
{
    std::string index;
    if (!pactl({"load-module", "module-null-sink", std::string("sink_name=") + kSink}, &index))
        return false;
    // pactl prints the new module's index, which may differ from the one before.
    m_sinkModule = std::atoi(index.c_str());
    if (m_kind == SoundServerKind::PulseAudio)
        return true;  // its only sink: the default
    // WirePlumber settles the default in its own time, beside its auto_null, and
    // pipewire-pulse may refuse one while it starts: it is asked until it holds.
    const auto giveUp = Clock::now() + kServerStartLimit;
    for (std::string sink; Clock::now() < giveUp; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        // pactl ends the name with a newline, hence the one added here. Success is reported only
        // when a reading shows our sink, not when the request below was accepted.
        if (pactl({"get-default-sink"}, &sink) && sink == std::string(kSink) + "\n")
            return true;
        pactl({"set-default-sink", kSink});
    }
    return false;
}

bool MonitorRecorder::start()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    // Our copy of the write end is closed right after this: while it stayed open, read() would
    // never see the end of the data once parec is gone.
    m_pid = spawn({"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=20", "-d",
                   std::string(PrivateSoundServer::kSink) + ".monitor"},
                  fds[1], fds[0]);
    ::close(fds[1]);
    if (m_pid < 0) {
        ::close(fds[0]);
        return false;
    }
    // Set before the thread starts, since read() uses it without a lock.
    m_fd = fds[0];
    m_reader = std::thread([this] { read(); });
    return true;
}

MonitorRecorder::~MonitorRecorder()
{
    // Ending parec closes the pipe's last write end, so read() gets 0 and leaves its loop. Joining
    // first would wait for ever, and closing m_fd before the join would take it from the reader.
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
            // A read may stop inside a frame, so bytes gather across reads until there are four.
            // 4094 bytes give 1023 frames, and the 2 left over begin the next one.
            m_partialFrame[m_partialBytes++] = buffer[i];
            if (m_partialBytes < 4)
                continue;
            // Low byte first: 0x34 and 0x12 give 0x1234, or 4660. Bytes 2 and 3, the right
            // channel, are dropped.
            m_samples.push_back(static_cast<std::int16_t>(m_partialFrame[0] | m_partialFrame[1] << 8));
            m_partialBytes = 0;
        }
    }
}

long long MonitorRecorder::samples() const
{
    std::lock_guard lock(m_mutex);
    // One sample is kept per frame, so 44100 of them are one second.
    return static_cast<long long>(m_samples.size());
}

double MonitorRecorder::peakFrom(long long from) const
{
    std::lock_guard lock(m_mutex);
    int peak = 0;
    // Widened to int before abs, as 32768 does not fit in 16 bits. A negative `from` counts as 0.
    for (auto i = static_cast<std::size_t>(std::max(0LL, from)); i < m_samples.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(m_samples[i])));
    // A peak of 16384 gives 0.5 and one of -32768 gives 1.0; with no samples it is 0.
    return peak / 32768.0;
}

std::vector<std::int16_t> MonitorRecorder::samplesFrom(long long from) const
{
    std::lock_guard lock(m_mutex);
    // Held within the recording at both ends: -5 gives all samples, and a place past the end gives
    // none.
    const auto first = std::min(static_cast<std::size_t>(std::max(0LL, from)), m_samples.size());
    return {m_samples.begin() + static_cast<std::ptrdiff_t>(first), m_samples.end()};
}

}  // namespace testing_support
