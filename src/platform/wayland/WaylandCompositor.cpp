/*
 * Makes a short connection of its own to list which of the protocols for holding the pointer are
 * absent. When the connection is made but the round trip brings no globals, all of them are listed
 * as missing.
 */
#include "platform/wayland/WaylandCompositor.h"

#include "platform/wayland/WaylandRegistry.h"

#include <wayland-client.h>

#include <cstdlib>

namespace platform {

WaylandCompositorOffer askWaylandCompositor()
{
    WaylandCompositorOffer offer;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // Given no name, wl_display_connect would fall back to a default socket, so an unset variable
    // has to end the matter here.
    if (name == nullptr || *name == '\0')
        return offer;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return offer;
    {
        // The inner block destroys the registry before the display it belongs to is disconnected.
        const WaylandRegistry registry(display, false);
        offer.reached = registry.answered();
        for (const char* protocol : kPointerHoldProtocols)
            if (!registry.offers(protocol))
                offer.missing.emplace_back(protocol);
    }
    wl_display_disconnect(display);
    return offer;
}

}  // namespace platform
