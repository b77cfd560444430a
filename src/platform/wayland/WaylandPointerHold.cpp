/*
 * Holds the pointer through Wayland locks and passes on the hand's motion and the compositor's
 * answers. hold() asks for the locks, a relative pointer and a sync callback; their events come
 * back through the C listeners, which find their object in the data pointer, feed HoldAnswers and
 * call the caller's Answer when the state changes. To end a hold, placeOnLettingGo() must come
 * before letGo(), because it needs the locks that letGo() destroys. Where no lock was on, letGo()
 * moves the pointer through sway's socket. At start-up, installWaylandPointer() binds the
 * protocols and hands the hold to a HeldPointerDevice.
 */
#include "platform/wayland/WaylandPointerHold.h"

#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/WaylandCompositor.h"
#include "platform/wayland/WaylandRegistry.h"

#include "pointer-constraints-unstable-v1-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>


namespace platform {

namespace {

void locked(void* data, zwp_locked_pointer_v1*)
{
    // The data is the slot in m_locks that lock() registered, which carries both the hold and the
    // index of the lock that is meant.
    auto* lock = static_cast<WaylandPointerHold::Lock*>(data);
    lock->hold->lockAnswered(lock->index, true);
}

void unlocked(void* data, zwp_locked_pointer_v1*)
{
    auto* lock = static_cast<WaylandPointerHold::Lock*>(data);
    lock->hold->lockAnswered(lock->index, false);
}

const zwp_locked_pointer_v1_listener kLockListener{locked, unlocked};

void answered(void* data, wl_callback*, uint32_t)
{
    static_cast<WaylandPointerHold*>(data)->everythingAnswered();
}

const wl_callback_listener kAnsweredListener{answered};

// Of the two pairs of motion the protocol sends, the first, with pointer acceleration applied, is
// used, and the last two arguments are ignored. wl_fixed_t counts in 1/256, so 384 becomes 1.5.
void relativeMotion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy, wl_fixed_t,
                    wl_fixed_t)
{
    const auto& motion = static_cast<WaylandPointerHold*>(data)->motion();
    if (motion)
        motion(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
}

const zwp_relative_pointer_v1_listener kRelativeListener{relativeMotion};

QPlatformNativeInterface* nativeInterface()
{
    return QGuiApplication::platformNativeInterface();
}

wl_surface* surfaceOf(QWindow& window)
{
    return static_cast<wl_surface*>(nativeInterface()->nativeResourceForWindow("surface", &window));
}

}  // namespace

std::unique_ptr<WaylandPointerHold> WaylandPointerHold::bind(std::string& reason)
{
    auto* display = static_cast<wl_display*>(nativeInterface()->nativeResourceForIntegration("wl_display"));
    if (display == nullptr) {
        reason = "no Wayland display";
        return nullptr;
    }
    return bind(display, reason);
}

// Both protocols are needed. When one is missing, the other, if it was bound, is destroyed again,
// and the reason names each one that is absent.
std::unique_ptr<WaylandPointerHold> WaylandPointerHold::bind(wl_display* display, std::string& reason)
{
    // Qt dispatches its connection: the globals are read on a queue of our own.
    const WaylandRegistry registry(display, true);
    auto* constraints = static_cast<zwp_pointer_constraints_v1*>(registry.bind(zwp_pointer_constraints_v1_interface, 1));
    auto* relative =
        static_cast<zwp_relative_pointer_manager_v1*>(registry.bind(zwp_relative_pointer_manager_v1_interface, 1));
    if (constraints && relative)
        return std::unique_ptr<WaylandPointerHold>(new WaylandPointerHold(display, constraints, relative));
    reason = "the compositor lacks";
    if (constraints)
        zwp_pointer_constraints_v1_destroy(constraints);
    else
        reason += std::string(" ") + kPointerHoldProtocols[0];
    if (relative)
        zwp_relative_pointer_manager_v1_destroy(relative);
    else
        reason += std::string(" ") + kPointerHoldProtocols[1];
    return nullptr;
}

WaylandPointerHold::WaylandPointerHold(wl_display* display, zwp_pointer_constraints_v1* constraints,
                                       zwp_relative_pointer_manager_v1* relative)
    : m_display(display), m_constraints(constraints), m_relativeManager(relative)
{
}

WaylandPointerHold::~WaylandPointerHold()
{
    // After the application, the connection is gone and with it these objects.
    if (QCoreApplication::instance() == nullptr)
        return;
    // The locks and the relative pointer go before the managers that made them, and the flush
    // sends these requests out without waiting for Qt to do so.
    destroyHold();
    zwp_relative_pointer_manager_v1_destroy(m_relativeManager);
    zwp_pointer_constraints_v1_destroy(m_constraints);
    wl_display_flush(m_display);
}

// Asks for a new hold in place of any earlier one. True means only that the requests were sent:
// whether the pointer is held comes later through the answer. On false nothing is on, and the
// callbacks passed in are not kept.
bool WaylandPointerHold::hold(QWindow& window, Motion motion, Answer answer)
{
    destroyHold();
    auto* pointer = static_cast<wl_pointer*>(nativeInterface()->nativeResourceForIntegration("wl_pointer"));
    if (surfaceOf(window) == nullptr || pointer == nullptr)
        return false;
    // destroyHold() keeps the last state, so the answers are started afresh at Asked. Left at
    // Granted, the next grant would be no change and would never be reported.
    m_answers = HoldAnswers();
    m_letGoAt.reset();
    m_motion = std::move(motion);
    m_answer = std::move(answer);
    lock(0, window, pointer);
    // A window without a transient parent leaves the second slot empty, and then lock 0 alone
    // decides.
    if (QWindow* owner = window.transientParent())
        lock(1, *owner, pointer);
    m_relative = zwp_relative_pointer_manager_v1_get_relative_pointer(m_relativeManager, pointer);
    zwp_relative_pointer_v1_add_listener(m_relative, &kRelativeListener, this);
    // A compositor that grants a lock at once has done so before it answers this.
    m_answered = wl_display_sync(m_display);
    wl_callback_add_listener(m_answered, &kAnsweredListener, this);
    wl_display_flush(m_display);
    return true;
}

void WaylandPointerHold::lockAnswered(std::size_t lock, bool locked)
{
    if (m_answers.lockAnswered(lock, locked) && m_answer)
        m_answer(m_answers.state());
}

void WaylandPointerHold::everythingAnswered()
{
    // A sync callback fires once. It is destroyed here and set to null so that destroyHold() does
    // not destroy it a second time.
    wl_callback_destroy(m_answered);
    m_answered = nullptr;
    if (m_answers.everythingAnswered() && m_answer)
        m_answer(m_answers.state());
}

// Fills one slot and asks for its lock. A window that has no surface leaves the slot without lock
// or window, which the other methods pass over.
void WaylandPointerHold::lock(std::size_t index, QWindow& window, wl_pointer* pointer)
{
    Lock& lock = m_locks[index];
    lock.surface = surfaceOf(window);
    if (lock.surface == nullptr)
        return;
    lock.hold = this;
    lock.index = index;
    lock.window = &window;
    // The null region stands for the whole surface. A oneshot lock is not taken up again by the
    // compositor once it has ended, so a further hold needs a new lock.
    lock.lock = zwp_pointer_constraints_v1_lock_pointer(m_constraints, lock.surface, pointer, nullptr,
                                                        ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_ONESHOT);
    // The listener keeps the slot's address. That stays valid because the slots are members of the
    // hold and destroyHold() destroys the lock before it clears the slot.
    zwp_locked_pointer_v1_add_listener(lock.lock, &kLockListener, &lock);
}

// Notes both places for letGo() and gives the compositor a hint for each granted lock whose window
// contains the place. Without a granted lock just the note remains, and letGo() works from that.
void WaylandPointerHold::placeOnLettingGo(QPoint at, QPoint realAt)
{
    m_letGoAt = at;
    m_realAt = realAt;
    for (Lock& lock : m_locks) {
        // A window hidden or shown anew since has another surface, or none.
        QWindow* window = lock.window;
        // An unfilled slot still has index 0, so isLocked() answers for the first lock there; it
        // is the null window that rules the slot out. The QPointer is also null once the window
        // has been deleted.
        if (!m_answers.isLocked(lock.index) || !window || !window->isVisible() || surfaceOf(*window) != lock.surface)
            continue;
        const QPoint local = window->mapFromGlobal(at);
        if (!QRect(QPoint(0, 0), window->size()).contains(local))
            continue;
        // Some compositors take the place at once, others with the surface's next commit.
        const QMargins frame = window->frameMargins();
        // The hint counts from the surface's corner, which takes in the frame drawn around the
        // window. A local place of 10, 20 in a frame 4 wide at the left and 30 high at the top
        // becomes 14, 50.
        zwp_locked_pointer_v1_set_cursor_position_hint(lock.lock, wl_fixed_from_int(local.x() + frame.left()),
                                                       wl_fixed_from_int(local.y() + frame.top()));
        wl_surface_commit(lock.surface);
    }
    wl_display_flush(m_display);
}

void WaylandPointerHold::letGo()
{
    if (QCoreApplication::instance() == nullptr)
        return;
    // All three are read before destroyHold(), which clears the locks and the place to come back
    // to.
    const bool held = isLocked();
    const std::optional<QPoint> at = m_letGoAt;
    const QPoint realAt = m_realAt;
    destroyHold();
    // The end of the hold is sent out before sway is spoken to, since that goes over a connection
    // of its own.
    wl_display_flush(m_display);
    // A held pointer comes back where the hint put it; one that was not, through sway.
    if (!held && at && *at != realAt)
        if (const std::optional<SwayIpc> sway = SwayIpc::fromEnvironment())
            sway->movePointerBy(at->x() - realAt.x(), at->y() - realAt.y());
}

bool WaylandPointerHold::canPutPointer() const
{
    return SwayIpc::fromEnvironment().has_value();
}

std::string WaylandPointerHold::refusalAdvice() const
{
    return pointerHoldAdvice(SwayIpc::fromEnvironment().has_value());
}

std::string pointerHoldAdvice(bool underSway)
{
    const std::string said =
        "The Wayland compositor did not let Motivo hold the pointer while you pressed in the motive editor.";
    const std::string details = "\nDetails: the compositor refused the pointer lock (zwp_pointer_constraints_v1).";
    // sway reads the first configuration it finds, the user's before the system's:
    // a new file of the user's with only this line would drop all the system's.
    if (underSway)
        return said
               + " sway holds a pointer only where its configuration allows it. Pushes still count, the pointer "
                 "moves freely meanwhile and Motivo puts it back when you let go. To let sway hold it, add the "
                 "line\n    seat * pointer_constraint enable\nto your ~/.config/sway/config (where you have none, "
                 "copy /etc/sway/config there first: sway reads only the first configuration it finds), or, as "
                 "root, put it in a file of its own in /etc/sway/config.d/, which Debian's /etc/sway/config "
                 "includes. Then reload sway (swaymsg reload)."
               + details;
    return said
           + " Pushes still count, but the pointer moves freely meanwhile and stays where your hand left it. Look "
             "in the compositor's settings for pointer locks (pointer constraints) and allow them."
           + details;
}

// Ends whatever is on and can be called when nothing is, as each object is checked first. Once the
// proxies are destroyed, no event of theirs can reach this object or the old callbacks.
void WaylandPointerHold::destroyHold()
{
    for (Lock& lock : m_locks) {
        if (lock.lock)
            zwp_locked_pointer_v1_destroy(lock.lock);
        lock = Lock{};
    }
    // The state outlives the locks so that state() can still tell how the last hold went, while
    // isLocked() turns false.
    m_answers = HoldAnswers(m_answers.state());
    if (m_relative)
        zwp_relative_pointer_v1_destroy(m_relative);
    m_relative = nullptr;
    if (m_answered)
        wl_callback_destroy(m_answered);
    m_answered = nullptr;
    m_motion = nullptr;
    m_answer = nullptr;
    m_letGoAt.reset();
}

std::string installWaylandPointer(QCoreApplication& application)
{
    std::string reason;
    std::unique_ptr<WaylandPointerHold> hold = WaylandPointerHold::bind(reason);
    if (!hold)
        return reason;
    // The filter is installed through the plain pointer while the device is still owned here,
    // since the move below gives it away.
    auto device = std::make_unique<HeldPointerDevice>(std::move(hold));
    // Installed after the confinement's own filter, it sees each report first.
    application.installEventFilter(device.get());
    replacePointerDevice(std::move(device));
    // While the connection still stands.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { replacePointerDevice(nullptr); });
    return {};
}

}  // namespace platform
