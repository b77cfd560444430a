#pragma once
// A Wayland compositor of the test's own that offers the globals it is given and
// nothing else, at a socket in a temporary folder, served on a thread of its own.
// What a client binds is kept until the client destroys it or goes; its requests
// are otherwise taken in without an answer. It stands for a compositor that lacks
// one protocol or another, which no real one lets a test switch off.

#include <string>
#include <thread>
#include <vector>

struct wl_display;
struct wl_interface;

namespace testing_support {

class FakeWaylandCompositor {
public:
    // Offers each interface once, at its own version.
    explicit FakeWaylandCompositor(const std::vector<const wl_interface*>& globals);
    ~FakeWaylandCompositor();
    FakeWaylandCompositor(const FakeWaylandCompositor&) = delete;
    FakeWaylandCompositor& operator=(const FakeWaylandCompositor&) = delete;

    // Empty once it serves; else what went wrong.
    const std::string& failure() const { return m_failure; }
    // Its socket, as WAYLAND_DISPLAY names it (an absolute path).
    const std::string& socket() const { return m_socket; }

private:
    void serve();

    wl_display* m_display = nullptr;
    std::string m_folder;
    std::string m_socket;
    std::string m_failure;
    int m_stop = -1;  // an event file that ends the serving thread
    std::thread m_thread;
};

}  // namespace testing_support
