/*
 * Collects the compositor's globals during construction and binds them on request. The constructor
 * creates the registry and blocks for one round trip, in which announce() fills the list that
 * offers(), interfaces() and bind() then read. Later withdrawals are ignored, so the list shows
 * what was announced.
 */
#include "platform/wayland/WaylandRegistry.h"

#include <wayland-client.h>

#include <algorithm>

namespace platform {

WaylandRegistry::WaylandRegistry(wl_display* display, bool ownQueue)
{
    wl_display* on = display;
    if (ownQueue) {
        m_queue = wl_display_create_queue(display);
        // A new proxy takes over the queue of the one it is made from. Through the wrapper the
        // registry starts out on the own queue, while the display itself keeps its queue for
        // everyone else.
        m_wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_wrapper), m_queue);
        on = m_wrapper;
    }
    static const wl_registry_listener listener{&WaylandRegistry::announce, &WaylandRegistry::withdraw};
    m_registry = wl_display_get_registry(on);
    wl_registry_add_listener(m_registry, &listener, this);
    // A round trip returns -1 on failure; the globals that came before it stay in the list.
    m_answered = (m_queue ? wl_display_roundtrip_queue(display, m_queue) : wl_display_roundtrip(display)) >= 0;
}

WaylandRegistry::~WaylandRegistry()
{
    // The queue goes last, after the registry and the wrapper that are attached to it.
    wl_registry_destroy(m_registry);
    if (m_wrapper)
        wl_proxy_wrapper_destroy(m_wrapper);
    if (m_queue)
        wl_event_queue_destroy(m_queue);
}

void WaylandRegistry::announce(void* data, wl_registry*, std::uint32_t name, const char* interface,
                               std::uint32_t version)
{
    static_cast<WaylandRegistry*>(data)->m_globals.push_back({name, interface, version});
}

bool WaylandRegistry::offers(const std::string& interface) const
{
    return std::any_of(m_globals.begin(), m_globals.end(),
                       [&](const Global& global) { return global.interface == interface; });
}

std::vector<std::string> WaylandRegistry::interfaces() const
{
    std::vector<std::string> names;
    for (const Global& global : m_globals)
        names.push_back(global.interface);
    return names;
}

void* WaylandRegistry::bind(const wl_interface& interface, std::uint32_t version) const
{
    const auto found = std::find_if(m_globals.begin(), m_globals.end(),
                                    [&](const Global& global) { return global.interface == interface.name; });
    if (found == m_globals.end())
        return nullptr;
    // Binding above the announced version is a protocol error, so the lower one is taken: asked
    // for 1 where 3 is offered, it binds 1.
    void* bound = wl_registry_bind(m_registry, found->name, &interface, std::min(version, found->version));
    // The registry's queue goes with it; what it bound goes on with the connection.
    if (m_queue)
        wl_proxy_set_queue(static_cast<wl_proxy*>(bound), nullptr);
    return bound;
}

}  // namespace platform
