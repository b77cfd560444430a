#pragma once
// The globals a Wayland compositor announces, read with one round trip on a
// registry of the display, and bound from there. On a connection someone else
// dispatches (the toolkit's), the registry lives on an event queue of its own, so
// that the round trip dispatches nothing of theirs, and what it binds is handed
// over to the connection's default queue.

#include <cstdint>
#include <string>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_interface;
struct wl_registry;

namespace platform {

class WaylandRegistry {
public:
    WaylandRegistry(wl_display* display, bool ownQueue);
    ~WaylandRegistry();
    WaylandRegistry(const WaylandRegistry&) = delete;
    WaylandRegistry& operator=(const WaylandRegistry&) = delete;

    // Whether the compositor answered the round trip.
    bool answered() const { return m_answered; }
    bool offers(const std::string& interface) const;
    std::vector<std::string> interfaces() const;
    // The global of the interface (the first announced) bound at its version, at
    // most `version`; null where none is offered.
    void* bind(const wl_interface& interface, std::uint32_t version) const;

private:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    static void announce(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version);
    static void withdraw(void*, wl_registry*, std::uint32_t) {}

    wl_event_queue* m_queue = nullptr;  // own, where asked for
    wl_display* m_wrapper = nullptr;    // the display on that queue
    wl_registry* m_registry = nullptr;
    std::vector<Global> m_globals;
    bool m_answered = false;
};

}  // namespace platform
