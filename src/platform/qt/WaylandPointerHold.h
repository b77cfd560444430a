#pragma once
// Holding the pointer on Wayland: a lock on the pressed window's surface keeps
// the real pointer still, and the relative-pointer protocol reports the hand's
// motion meanwhile (also when the pointer stands at a screen edge). The objects
// live on the toolkit's own event queue, so their events come in order with the
// presses and releases the toolkit reports.
//
// Compositors grant a lock only to a surface of the focused window: some ask for
// the surface under the pointer, others for the window's own surface. A press on
// a popup (the editor) is locked on both the popup and the window it belongs to;
// the compositor grants one of them, or neither (the hand's motion still comes).

#include "platform/qt/HeldPointerDevice.h"

#include <QPointer>

#include <memory>
#include <string>

struct wl_display;
struct wl_pointer;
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
    void placeOnLettingGo(QPoint at) override;
    void letGo() override;

    // The compositor said the pointer is held.
    bool isLocked() const;
    const Motion& motion() const { return m_motion; }

    // One lock asked for, on one window's surface.
    struct Lock {
        zwp_locked_pointer_v1* lock = nullptr;
        wl_surface* surface = nullptr;
        QPointer<QWindow> window;
        bool locked = false;
    };

private:
    WaylandPointerHold(wl_display* display, zwp_pointer_constraints_v1* constraints,
                       zwp_relative_pointer_manager_v1* relative);
    void lock(Lock& lock, QWindow& window, wl_pointer* pointer);
    void destroyHold();

    wl_display* m_display;
    zwp_pointer_constraints_v1* m_constraints;
    zwp_relative_pointer_manager_v1* m_relativeManager;
    Lock m_locks[2];  // the pressed window's, and its owner's for a popup
    zwp_relative_pointer_v1* m_relative = nullptr;
    Motion m_motion;
};

// On the Wayland platform: puts the held pointer in place of Qt's. The reason it
// could not, or empty.
std::string installWaylandPointer(QCoreApplication& application);

}  // namespace platform
