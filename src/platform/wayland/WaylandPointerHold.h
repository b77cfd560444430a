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
// A lock not granted by the time the compositor has answered everything asked
// before it is refused (sway, as shipped, grants none; mutter none over a popup);
// one the compositor takes back later (sway's `pointer_constraint escape`) is
// revoked. Without a lock the pointer comes back at its place through sway's
// command socket, where the program runs under sway.

#include "platform/qt/HeldPointerDevice.h"
#include "platform/wayland/HoldAnswers.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>

struct wl_callback;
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
    // The same on a connection of one's own (tests); it must outlive the hold.
    static std::unique_ptr<WaylandPointerHold> bind(wl_display* display, std::string& reason);
    ~WaylandPointerHold() override;

    bool hold(QWindow& window, Motion motion, Answer answer) override;
    void placeOnLettingGo(QPoint at, QPoint realAt) override;
    void letGo() override;
    bool canPutPointer() const override;
    std::string refusalAdvice() const override;

    // The compositor said the pointer is held.
    bool isLocked() const { return m_answers.isLocked(); }
    // What became of the hold asked for last (Asked also while none is on).
    State state() const { return m_answers.state(); }
    const Motion& motion() const { return m_motion; }

    // The compositor's answers, as its events bring them.
    void lockAnswered(std::size_t lock, bool locked);
    void everythingAnswered();

    // One lock asked for, on one window's surface.
    struct Lock {
        WaylandPointerHold* hold = nullptr;
        std::size_t index = 0;  // among the hold's locks
        zwp_locked_pointer_v1* lock = nullptr;
        wl_surface* surface = nullptr;
        QPointer<QWindow> window;
    };

private:
    WaylandPointerHold(wl_display* display, zwp_pointer_constraints_v1* constraints,
                       zwp_relative_pointer_manager_v1* relative);
    void lock(std::size_t index, QWindow& window, wl_pointer* pointer);
    void destroyHold();

    wl_display* m_display;
    zwp_pointer_constraints_v1* m_constraints;
    zwp_relative_pointer_manager_v1* m_relativeManager;
    Lock m_locks[HoldAnswers::kLocks];  // the pressed window's, and its owner's for a popup
    zwp_relative_pointer_v1* m_relative = nullptr;
    wl_callback* m_answered = nullptr;  // the compositor's answer to everything asked with the locks
    HoldAnswers m_answers;
    Motion m_motion;
    Answer m_answer;
    std::optional<QPoint> m_letGoAt;  // where the pointer is to come back
    QPoint m_realAt;                  // where the real one was last reported
};

// What the user is told of a refused hold, under sway (how to allow it in its
// configuration) or another compositor.
std::string pointerHoldAdvice(bool underSway);

// On the Wayland platform: puts the held pointer in place of Qt's. The reason it
// could not, or empty.
std::string installWaylandPointer(QCoreApplication& application);

}  // namespace platform
