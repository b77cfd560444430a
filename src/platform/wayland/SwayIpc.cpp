/*
 * Speaks sway's message protocol over a Unix socket, one connection for each command. The socket's
 * path is taken from the environment, and runCommand then connects, sends a header with the
 * command behind it, and reads back a header and as many bytes as that header announces. Any step
 * that fails ends in false, and the Socket object closes the descriptor on every way out. Moving
 * the pointer is one such command, built as text.
 */
#include "platform/wayland/SwayIpc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The header of every message either way: the magic, the payload's length and the
// message type, both in the machine's own byte order.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kRunCommand = 0;
// Six bytes of magic and two numbers of four make 14. The fields are copied one by one at offsets
// 0, 6 and 10, since a struct of them would be padded to 16.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 2 * sizeof(std::uint32_t);

// Owns the descriptor, and cannot be copied because two owners would close it twice. A negative
// descriptor, from a failed socket call, is left alone.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The kernel may take only part of the data, so the loop goes on from where the last send stopped
// until nothing is left.
bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // With MSG_NOSIGNAL a peer that has closed the connection makes send fail; otherwise
        // SIGPIPE would by default end the whole program.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads exactly `size` bytes unless `wait` passes first. (The access attribute
// tells the fortified recv that `data` holds `size` bytes: it checks every read
// against what is left of them.)
[[gnu::access(write_only, 2, 3)]] bool receiveAll(int fd, char* data, std::size_t size,
                                                   std::chrono::milliseconds wait)
{
    while (size > 0) {
        pollfd ready{fd, POLLIN, 0};
        // The wait starts anew for each piece that arrives, so it bounds the silence between
        // pieces and not the whole read.
        if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0)
            return false;
        // Zero means that sway closed the connection before the full size came, which counts as a
        // failure just as an error does.
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::optional<SwayIpc> SwayIpc::fromEnvironment()
{
    const char* path = std::getenv("SWAYSOCK");
    if (path == nullptr || *path == '\0')
        return std::nullopt;
    // Only the variable is looked at here; whether anything listens on the socket shows when a
    // command is run.
    return SwayIpc(path);
}

bool SwayIpc::runCommand(const std::string& command, std::chrono::milliseconds wait) const
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero, which the copy below includes: with a sun_path of
    // 108 bytes, 107 characters fit and 108 are refused.
    if (m_socketPath.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0 || ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return false;

    std::vector<char> message(kHeaderSize + command.size());
    const auto length = static_cast<std::uint32_t>(command.size());
    std::memcpy(message.data(), kMagic, sizeof(kMagic));
    std::memcpy(message.data() + sizeof(kMagic), &length, sizeof(length));
    std::memcpy(message.data() + sizeof(kMagic) + sizeof(length), &kRunCommand, sizeof(kRunCommand));
    std::memcpy(message.data() + kHeaderSize, command.data(), command.size());
    if (!sendAll(socket.fd(), message.data(), message.size()))
        return false;

    // The answer: a list of results, one per command, each with "success".
    std::array<char, kHeaderSize> header{};
    if (!receiveAll(socket.fd(), header.data(), header.size(), wait)
        || std::memcmp(header.data(), kMagic, sizeof(kMagic)) != 0)
        return false;
    std::uint32_t answerLength = 0;
    std::memcpy(&answerLength, header.data() + sizeof(kMagic), sizeof(answerLength));
    std::string answer(answerLength, '\0');
    if (!receiveAll(socket.fd(), answer.data(), answer.size(), wait))
        return false;
    // The answer is searched as text and not parsed, so both ways of spacing the JSON are
    // accepted.
    return answer.find("\"success\": true") != std::string::npos
           || answer.find("\"success\":true") != std::string::npos;
}

bool SwayIpc::movePointerBy(int dx, int dy) const
{
    // The shift is relative: 10 and -5 give "seat - cursor move 10 -5", which goes right and up.
    return runCommand("seat - cursor move " + std::to_string(dx) + " " + std::to_string(dy));
}

}  // namespace platform
