#pragma once
// A pointer device of a Wayland compositor that a test drives as a hand would: the
// compositor takes its moves and buttons as a real mouse's. Each compositor offers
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
};

}  // namespace testing_support
