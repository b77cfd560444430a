/*
 * Listens on a Unix socket in a fresh temporary folder and serves its clients one after another on
 * a background thread, one command to a connection. The constructor either starts that thread or
 * leaves a message in m_failure. For each client takeCommand() reads the request and replies, then
 * serve() stores the text under the mutex that commands() also takes. The destructor wakes the
 * thread through m_stop and joins it before removing the folder.
 */
#include "support/FakeSwayIpc.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testing_support {

namespace {

// The header of every message: the magic, then the payload's length and the
// message type in the machine's own byte order.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 2 * sizeof(std::uint32_t);
constexpr char kSucceeded[] = "[ { \"success\": true } ]";

// A stream socket may hand over a message in pieces, so this reads on until size bytes are in; an
// error or an early hang-up gives false.
bool readAll(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // With MSG_NOSIGNAL a client that has hung up makes send fail here instead of raising
        // SIGPIPE, which would end the test process.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// One client's command, answered; empty when it sent none.
std::string takeCommand(int client)
{
    char header[kHeaderSize];
    if (!readAll(client, header, sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return {};
    std::uint32_t length = 0;
    std::memcpy(&length, header + sizeof kMagic, sizeof length);
    std::string command(length, '\0');
    if (!readAll(client, command.data(), command.size()))
        return {};
    // The terminating null is left out, giving 23 bytes. Only the length in the header is
    // overwritten, so the reply carries the request's own message type.
    const auto answerLength = static_cast<std::uint32_t>(sizeof kSucceeded - 1);
    std::memcpy(header + sizeof kMagic, &answerLength, sizeof answerLength);
    writeAll(client, header, sizeof header);
    writeAll(client, kSucceeded, answerLength);
    return command;
}

}  // namespace

FakeSwayIpc::FakeSwayIpc()
{
    char folder[] = "/tmp/motivo-sway-XXXXXX";
    if (!::mkdtemp(folder)) {
        m_failure = "no temporary folder";
        return;
    }
    m_folder = folder;
    m_socket = m_folder + "/sway-ipc.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_socket.c_str(), m_socket.size() + 1);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (listening < 0 || m_stop < 0 || ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listening, 8) != 0) {
        if (listening >= 0)
            ::close(listening);
        m_failure = "cannot listen at " + m_socket;
        return;
    }
    m_thread = std::thread([this, listening] { serve(listening); });
}

FakeSwayIpc::~FakeSwayIpc()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        // The thread polls m_stop, so it must have ended before that descriptor is closed.
        m_thread.join();
    }
    if (m_stop >= 0)
        ::close(m_stop);
    if (!m_folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
}

std::vector<std::string> FakeSwayIpc::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

void FakeSwayIpc::serve(int listening)
{
    for (;;) {
        pollfd ready[2] = {{listening, POLLIN, 0}, {m_stop, POLLIN, 0}};
        // No timeout: only a client or the stop event wakes it. Stop is checked first, so clients
        // still queued then go unanswered.
        if (::poll(ready, 2, -1) < 0 || (ready[1].revents & POLLIN) != 0)
            break;
        const int client = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::string command = takeCommand(client);
        ::close(client);
        // The client has its reply before its command is stored, so commands() can trail the reply
        // by a moment.
        if (!command.empty()) {
            const std::lock_guard lock(m_mutex);
            m_commands.push_back(std::move(command));
        }
    }
    ::close(listening);
}

}  // namespace testing_support
