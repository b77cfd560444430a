#pragma once
// sway's command socket, for what its Wayland protocols do not offer a client:
// putting the pointer somewhere. sway tells its clients where the socket is
// (SWAYSOCK); a command goes as one message and its answer is read before the
// connection closes.

#include <chrono>
#include <optional>
#include <string>

namespace platform {

class SwayIpc {
public:
    // The socket sway named to this process; none outside sway.
    static std::optional<SwayIpc> fromEnvironment();
    explicit SwayIpc(std::string socketPath) : m_socketPath(std::move(socketPath)) {}

    // Runs one command (as `swaymsg` does); true when sway answered that it succeeded.
    bool runCommand(const std::string& command, std::chrono::milliseconds wait = std::chrono::milliseconds(500)) const;
    // Moves the pointer of the seat in use by so many pixels of the layout. (A client
    // knows where its pointer is on its own surfaces, not where they stand.)
    bool movePointerBy(int dx, int dy) const;

    const std::string& socketPath() const { return m_socketPath; }

private:
    std::string m_socketPath;
};

}  // namespace platform
