#pragma once
// The hand (Hand.h) on a real Wayland compositor for tests: the compositor's own
// pointer moved by relative motion and its left button; and a test that runs
// itself again in a child under a private headless compositor
// (under-wayland-compositor.sh) when the run it is in uses another platform.

#include "support/Hand.h"
#include "support/WaylandPointer.h"

#include <QGuiApplication>
#include <QPoint>

#include <memory>
#include <set>
#include <string>

namespace testing_support {

inline bool onWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

// The compositor the run is under ("sway", "sway-default": sway that grants no
// pointer lock, "mutter"), as the parent named it; empty outside such a run.
std::string waylandCompositor();

// Runs the named test of this program in a child under the compositor; the
// child's exit status is the result. The child looks for leaks only when the
// caller asked for it (the Wayland platform's libraries keep memory to the end).
int runUnderWayland(const std::string& testName, const std::string& compositor);

// The body of a test off Wayland: the current test run again under the
// compositor, its result taken as this run's; skipped where the compositor is
// not installed. A child that still is not on Wayland fails rather than starting
// another child. The caller returns after it.
void rerunUnderWayland(const std::string& compositor);

// The interfaces the compositor in WAYLAND_DISPLAY offers, as a registry of a
// connection of our own lists them; empty without a compositor.
std::set<std::string> waylandGlobals();

// The pointer of the compositor the run is under, moved by relative motion and
// its left button, steered by where Qt says the pointer is.
class WaylandHand final : public Hand {
public:
    // The compositor's own way to drive its pointer (waylandCompositor()).
    WaylandHand();
    explicit WaylandHand(std::unique_ptr<WaylandPointer> pointer);
    ~WaylandHand() override;

    bool available() const override { return m_pointer && m_pointer->available(); }
    std::string reason() const override;

    void moveBy(double dx, double dy) override;
    void press() override;
    void release() override;
    // A key of the keyboard (an evdev code) down or up.
    void key(unsigned code, bool down);

    // The compositor does not say where the pointer is: it tries points of the
    // screen from its top left corner.
    bool enter(int milliseconds = 20000) override;
    // By relative moves, from where Qt last reported the pointer.
    bool moveTo(const QPoint& target, int milliseconds = 20000) override;
    // The compositor tells only by moving it: the hand moves it one pixel right.
    QPoint realPosition(const QPoint& expected) override;

private:
    // Sends the move and waits until Qt delivers one (at most `milliseconds`).
    bool moveAndWait(double dx, double dy, int milliseconds);

    std::unique_ptr<WaylandPointer> m_pointer;
    std::string m_reason;
};

}  // namespace testing_support
