/*
 * Runs a minimal Wayland server on its own thread. The constructor makes the folder, socket and
 * stop event, registers the globals and only then starts serve(), which alternates flushing and
 * dispatching. Binds and requests go through bindGlobal and takeIn on that thread. The destructor
 * signals the stop event and joins before it frees anything the thread uses.
 */
#include "support/FakeWaylandCompositor.h"

#include <wayland-server.h>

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

// Every request is taken in; a destructor request ends its object.
int takeIn(const void*, void* target, std::uint32_t, const wl_message* message, wl_argument*)
{
    if (std::strcmp(message->name, "destroy") == 0)
        wl_resource_destroy(static_cast<wl_resource*>(target));
    return 0;
}

void bindGlobal(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    const auto* interface = static_cast<const wl_interface*>(data);
    wl_resource* resource = wl_resource_create(client, interface, static_cast<int>(version), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    // A dispatcher handles the requests of any interface with one function, so no table of
    // handlers per protocol is needed.
    wl_resource_set_dispatcher(resource, takeIn, nullptr, nullptr, nullptr);
}

int stopServing(int, std::uint32_t, void* data)
{
    *static_cast<bool*>(data) = false;
    return 0;
}

// A listening socket at `path`, or -1.
int listenAt(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: with Linux's 108 bytes, 107 characters are the longest
    // path taken.
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FakeWaylandCompositor::FakeWaylandCompositor(const std::vector<const wl_interface*>& globals)
{
    char folder[] = "/tmp/motivo-wayland-XXXXXX";
    if (!::mkdtemp(folder)) {
        m_failure = "no temporary folder";
        return;
    }
    m_folder = folder;
    m_socket = m_folder + "/wayland-0";
    m_display = wl_display_create();
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    const int listening = listenAt(m_socket);
    // Once added, the listening socket belongs to the display, so it is closed here only on
    // failure; the destructor frees the rest.
    if (!m_display || m_stop < 0 || listening < 0 || wl_display_add_socket_fd(m_display, listening) != 0) {
        if (listening >= 0)
            ::close(listening);
        m_failure = "the compositor cannot listen at " + m_socket;
        return;
    }
    // The interface doubles as the global's user data, which bindGlobal reads back to create the
    // matching resource.
    for (const wl_interface* interface : globals)
        wl_global_create(m_display, interface, interface->version, const_cast<wl_interface*>(interface), bindGlobal);
    m_thread = std::thread([this] { serve(); });
}

FakeWaylandCompositor::~FakeWaylandCompositor()
{
    // Joinable only if the constructor got to its end; after a failure there is no thread to stop.
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // Makes the event file readable, which wakes a dispatch that waits without a timeout.
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    if (m_display)
        wl_display_destroy(m_display);
    if (m_stop >= 0)
        ::close(m_stop);
    if (!m_folder.empty()) {
        std::error_code error;
        // The overload with an error code reports failure without throwing, as a destructor must
        // not.
        std::filesystem::remove_all(m_folder, error);
    }
}

// The display's own loop, until the stop: the thread alone touches the display meanwhile.
void FakeWaylandCompositor::serve()
{
    wl_event_loop* loop = wl_display_get_event_loop(m_display);
    bool serving = true;
    wl_event_source* stop = wl_event_loop_add_fd(loop, m_stop, WL_EVENT_READABLE, stopServing, &serving);
    while (serving) {
        // Queued events must go out before the wait, or a client could wait for them while the
        // loop sleeps.
        wl_display_flush_clients(m_display);
        wl_event_loop_dispatch(loop, -1);
    }
    wl_event_source_remove(stop);
}

}  // namespace testing_support
