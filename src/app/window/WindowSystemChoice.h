#pragma once
// Which window system the program starts on. On a Wayland desktop it runs as a
// Wayland program when the compositor can hold the pointer for the note editor;
// where it cannot, through XWayland if there is one, and the user is told what
// will not work. Without any desktop the program cannot start.

#include "platform/wayland/WaylandCompositor.h"

#include <string>

struct TWindowSystemChoice {
    bool desktop = true;   // false: neither a compositor nor an X display answered
    std::string platform;  // the Qt platform to start on; empty keeps the one chosen outside
    std::string message;   // shown once the main window is up; empty when all is well
};

// explicitPlatform: the platform someone chose outside (tests: offscreen);
// x11Display: an X display is named (DISPLAY).
TWindowSystemChoice chooseWindowSystem(const std::string& explicitPlatform,
                                       const platform::WaylandCompositorOffer& wayland, bool x11Display);

// The message for a compositor that cannot hold the pointer; `details` says what it lacks.
std::string noPointerHoldMessage(bool throughXWayland, const std::string& details);
