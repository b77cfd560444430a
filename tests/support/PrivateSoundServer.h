#pragma once
// A sound server of the test's own, with one null sink, in a temporary folder: while
// it lives the process's sound clients (and the pactl and parec it runs) reach this
// server and no other, never a user's, and never start one of their own. PulseAudio,
// or PipeWire as desktops run it (support/PrivatePipeWire.h), both spoken to in
// PulseAudio's protocol.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class PrivatePipeWire;

enum class SoundServerKind { PulseAudio, PipeWire };

class PrivateSoundServer {
public:
    // Why no such server can run here (its programs, pactl or parec not installed), or empty.
    static std::string missingTools(SoundServerKind kind = SoundServerKind::PulseAudio);

    explicit PrivateSoundServer(SoundServerKind kind = SoundServerKind::PulseAudio);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Empty once the server answers; else what went wrong, with its log.
    const std::string& failure() const { return m_failure; }

    static constexpr const char* kSink = "motivo_test_sink";

    // The playback streams on the server, by index.
    std::vector<int> streams() const;
    // True once the server dropped the stream. pipewire-pulse acknowledges a kill it
    // does not always carry out (one in six on a busy machine, 0.3.65): it is asked
    // again until the stream is gone.
    bool killStream(int index) const;
    // What the server holds of a stream before it is heard: its own buffer and the
    // sink's, in microseconds; -1 when there is no such stream. pipewire-pulse
    // reports neither (0): on PipeWire it tells nothing.
    long long streamLatencyUs(int index) const;
    // The null sink goes, and comes back (the default again). PipeWire as shipped
    // then holds a sink of its own (auto_null) while none other is there, so that
    // its streams move there instead of being dropped.
    bool unloadSink();
    bool loadSink();
    // Stops the server and starts it again at the same address (PipeWire: its three
    // processes, on the same bus).
    bool restart();
    // Stops the server for good, as when the session's sound server goes away.
    void stop();

    // From now on the process's sound clients find the server as a desktop's do, by
    // its runtime folder, and when none answers there they may start one of their
    // own, as libpulse does for a user (never for root): such a start is recorded,
    // not made.
    bool allowServerStarts();
    // Whether a client tried to start a server since.
    bool serverStartAsked() const;

private:
    bool start();
    bool startPulseAudio();
    bool startPipeWire();
    bool askKill(int index) const;

    SoundServerKind m_kind;
    std::unique_ptr<PrivatePipeWire> m_pipeWire;
    std::string m_folder;
    std::string m_socket;
    pid_t m_server = -1;
    int m_sinkModule = -1;
    std::string m_failure;
    std::vector<std::pair<std::string, std::string>> m_savedEnvironment;  // name, value ("\1": unset)
};

// parec recording the sink's monitor, 16 bits at 44.1 kHz, on a thread of its own:
// its left channel, which no mixing down to mono scales (PipeWire's does).
class MonitorRecorder {
public:
    bool start();
    ~MonitorRecorder();

    long long samples() const;
    // The loudest sample from `from` on, as a share of full scale.
    double peakFrom(long long from) const;
    std::vector<std::int16_t> samplesFrom(long long from) const;

private:
    void read();

    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_samples;
    std::uint8_t m_partialFrame[4] = {};  // left and right, 16 bits each
    int m_partialBytes = 0;
};

}  // namespace testing_support
