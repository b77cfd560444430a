// Starts a program and stamps, from outside it, when its first top-level window is
// mapped and when that window is first painted, with the program's resident memory
// at that paint: the figures bench/startup.sh compares Motivo with a bare Qt window by.
//
// Usage: motivo_first_paint [timeout seconds] -- program [arguments]
// Prints one line on success:
//   pid <pid> window <id> map_ms <ms> paint_ms <ms> rss_kb <kB>
// and leaves the program running (the caller ends it); the program's own output
// goes to standard error. Exit status 1, with the
// program killed, when no painted window comes in time.
//
// The X server tells: every top-level window made gets a Damage object at once
// (its CreateNotify arrives long before the client can draw), and the first Damage
// event of the program's mapped, managed window is its first paint. Qt makes its
// windows without a background (back pixmap None), so the server paints nothing of
// its own at the map: the first damage is the client's drawing.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window's _NET_WM_PID; 0 when it has none (yet).
pid_t windowPid(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    const auto cookie = xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply.get())));
}

// What is known of one top-level window of any client.
struct Window {
    bool mapped = false;
    double mappedMs = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    double timeoutS = 20;
    if (first < argc && std::strcmp(argv[first], "--") != 0)
        timeoutS = std::atof(argv[first++]);
    if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [timeout seconds] -- program [arguments]\n", argv[0]);
        return 2;
    }
    char** program = argv + first + 1;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    // The program's own output goes to standard error: standard output is the figures'.
    posix_spawn_file_actions_t outputs;
    posix_spawn_file_actions_init(&outputs);
    posix_spawn_file_actions_adddup2(&outputs, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program[0], &outputs, nullptr, program, environ);
    posix_spawn_file_actions_destroy(&outputs);
    if (spawned != 0) {
        std::fprintf(stderr, "%s does not start\n", program[0]);
        return 2;
    }

    std::map<xcb_window_t, Window> windows;
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            const int type = event->response_type & ~0x80;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                // Menus and tooltips bypass the window manager: never the main window.
                if (created->parent != root || created->override_redirect)
                    continue;
                windows[created->window] = {};
                // Fails quietly (an error event) for an input-only window.
                xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection);
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (auto known = windows.find(map->window); known != windows.end() && !known->second.mapped)
                    known->second = {true, msSince(start)};
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const double paintMs = msSince(start);
                const long rssKb = residentKb(pid);
                const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                const auto known = windows.find(damaged->drawable);
                if (known == windows.end() || !known->second.mapped
                    || windowPid(connection, damaged->drawable, pidAtom) != pid)
                    continue;
                std::printf("pid %d window 0x%x map_ms %.1f paint_ms %.1f rss_kb %ld\n", static_cast<int>(pid),
                            damaged->drawable, known->second.mappedMs, paintMs, rssKb);
                std::fflush(stdout);
                xcb_disconnect(connection);
                return 0;
            }
        }
        const double leftMs = timeoutS * 1000 - msSince(start);
        if (xcb_connection_has_error(connection) || leftMs <= 0 || waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        poll(&watched, 1, static_cast<int>(leftMs) + 1);
    }
    std::fprintf(stderr, "%s: no painted window within %.0f s\n", program[0], timeoutS);
    kill(pid, SIGKILL);
    xcb_disconnect(connection);
    return 1;
}
