#include "platform/wayland/WaylandCompositor.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

void announce(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    static_cast<std::vector<std::string>*>(data)->emplace_back(interface);
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{announce, withdraw};

}  // namespace

WaylandCompositorOffer askWaylandCompositor()
{
    WaylandCompositorOffer offer;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0')
        return offer;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return offer;
    std::vector<std::string> offered;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &offered);
    offer.reached = wl_display_roundtrip(display) >= 0;
    for (const char* protocol : kPointerHoldProtocols)
        if (std::find(offered.begin(), offered.end(), protocol) == offered.end())
            offer.missing.emplace_back(protocol);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offer;
}

}  // namespace platform
