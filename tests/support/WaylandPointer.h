#pragma once
// A pointer device of a Wayland compositor, and a keyboard beside it, that a test
// drives as a hand would: the compositor takes its moves, buttons and keys as a
// real mouse's and keyboard's. Each compositor offers
// its own way in (WlrVirtualPointer.h, RemoteDesktopPointer.h).

#include <string>

namespace testing_support {

class WaylandPointer {
public:
    virtual ~WaylandPointer() = default;

    // Whether the compositor took the device; if not, why.
    virtual bool available() const = 0;
    virtual std::string reason() const = 0;

    // Relative motion in the compositor's pixels, as a mouse reports it.
    virtual void moveBy(double dx, double dy) = 0;
    // The left button down or up.
    virtual void leftButton(bool down) = 0;
    // A key of the keyboard (an evdev code) down or up.
    virtual void key(unsigned code, bool down) = 0;
};

}  // namespace testing_support
