#pragma once
// What the Wayland compositor of the session offers, asked before the windowing
// toolkit starts: the note editor holds the pointer, which a Wayland client can
// do only through two protocols the compositor may lack.

#include <string>
#include <vector>

namespace platform {

// The protocols a held pointer needs: one holds the pointer still, the other
// reports the hand's motion while it is held.
inline constexpr const char* kPointerHoldProtocols[] = {"zwp_pointer_constraints_v1",
                                                        "zwp_relative_pointer_manager_v1"};

struct WaylandCompositorOffer {
    bool reached = false;              // a compositor answered (WAYLAND_DISPLAY names one)
    std::vector<std::string> missing;  // the hold's protocols it does not offer
};

// Connects to the session's compositor, if WAYLAND_DISPLAY names one, reads what
// it offers and disconnects.
WaylandCompositorOffer askWaylandCompositor();

}  // namespace platform
