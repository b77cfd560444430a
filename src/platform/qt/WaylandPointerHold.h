#pragma once
// Holding the pointer on Wayland: a lock on the pressed window's surface keeps
// the real pointer still, and the relative-pointer protocol reports the hand's
// motion meanwhile (also when the pointer stands at a screen edge). The objects
// live on the toolkit's own event queue, so their events come in order with the
// presses and releases the toolkit reports.

#include "platform/qt/HeldPointerDevice.h"

#include <memory>
#include <string>

struct wl_display;
struct wl_surface;
struct zwp_locked_pointer_v1;
struct zwp_pointer_constraints_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;

class QCoreApplication;

namespace platform {

class WaylandPointerHold final : public PointerHold {
public:
    // The hold for the running Wayland application; none, with the reason, when
    // the compositor lacks a protocol it needs.
    static std::unique_ptr<WaylandPointerHold> bind(std::string& reason);
    ~WaylandPointerHold() override;

    bool hold(QWindow& window, Motion motion) override;
    void letGo(QWindow* window, std::optional<QPoint> at) override;

    // The compositor said the pointer is held (it may hold only once the pointer is
    // over the surface and its window has the focus).
    bool isLocked() const { return m_locked; }
    const Motion& motion() const { return m_motion; }
    void setLocked(bool locked) { m_locked = locked; }

private:
    WaylandPointerHold(wl_display* display, zwp_pointer_constraints_v1* constraints,
                       zwp_relative_pointer_manager_v1* relative);
    void destroyHold();

    wl_display* m_display;
    zwp_pointer_constraints_v1* m_constraints;
    zwp_relative_pointer_manager_v1* m_relativeManager;
    zwp_locked_pointer_v1* m_lock = nullptr;
    zwp_relative_pointer_v1* m_relative = nullptr;
    wl_surface* m_surface = nullptr;
    bool m_locked = false;
    Motion m_motion;
};

// On the Wayland platform: puts the held pointer in place of Qt's. The reason it
// could not, or empty.
std::string installWaylandPointer(QCoreApplication& application);

}  // namespace platform
