#pragma once
// PipeWire as a desktop runs it, in a folder of the caller's: a session bus of its
// own, then pipewire, WirePlumber and pipewire-pulse (which serves PulseAudio's
// protocol at $XDG_RUNTIME_DIR/pulse/native), each with a home folder apart, and a
// null sink loaded through pipewire-pulse and made the default. The caller sets
// XDG_RUNTIME_DIR to the folder's runtime/ and DBUS_SESSION_BUS_ADDRESS to the bus.

#include <sys/types.h>

#include <string>

namespace testing_support {

class PrivatePipeWire {
public:
    // Why it cannot run here, or empty.
    static std::string missingTools();

    // Starts the bus; failure() says why when it did not.
    explicit PrivatePipeWire(std::string folder);
    // Stops the servers and the bus.
    ~PrivatePipeWire();
    PrivatePipeWire(const PrivatePipeWire&) = delete;
    PrivatePipeWire& operator=(const PrivatePipeWire&) = delete;

    const std::string& busAddress() const { return m_busAddress; }
    const std::string& failure() const { return m_failure; }

    // The three servers, once pipewire-pulse answers; false with failure() set.
    bool start();
    void stop();

private:
    bool fail(const std::string& what);

    std::string m_folder;
    std::string m_busAddress;
    pid_t m_bus = -1;  // forked by itself: not our child
    pid_t m_pipewire = -1;
    pid_t m_wireplumber = -1;
    pid_t m_pulse = -1;
    std::string m_failure;
};

}  // namespace testing_support
