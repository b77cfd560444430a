/*
 * Listens to the pointer's relative motion and asks for its lock over Qt's own Wayland connection.
 * The constructor takes the display and the surface from Qt, binds the compositor's globals
 * through global() and starts the motion listener; when a piece is missing it returns early, and
 * the pointers left null tell the other methods so. Once it is built, the totals and the lock
 * state change only while dispatch() runs the listeners, so a test dispatches before it looks at
 * them.
 */
#include "support/RelativeMotionProbe.h"

#include "pointer-constraints-unstable-v1-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include <poll.h>

namespace testing_support {

namespace {

template <typename T>
T* bound(wl_registry* registry, unsigned name, const wl_interface& interface, unsigned version, unsigned wanted)
{
    // Binding above the offered version is a protocol error, so the smaller one is taken: an
    // offered 7 with a wanted 1 binds 1.
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(version, wanted)));
}

}  // namespace

RelativeMotionProbe::RelativeMotionProbe(QWindow& window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr)
        return;
    m_display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    m_surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
    if (m_display == nullptr || m_surface == nullptr) {
        // A null display stands for a probe without any objects: dispatch() and the destructor
        // return at once on it.
        m_display = nullptr;
        return;
    }
    m_queue = wl_display_create_queue(m_display);
    // The registry is requested through a wrapper set to m_queue, so that it and the objects made
    // from it start out on that queue. Changing the queue of the display itself would also affect
    // what Qt makes from it.
    m_wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(m_display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_wrapper), m_queue);
    static const wl_registry_listener registryListener = {&RelativeMotionProbe::global,
                                                         [](void*, wl_registry*, uint32_t) {}};
    m_registry = wl_display_get_registry(m_wrapper);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // When this returns, the globals present now have been announced and global() has run for
    // them, so the null checks below are conclusive.
    wl_display_roundtrip_queue(m_display, m_queue);
    if (m_seat == nullptr || m_relativeManager == nullptr)
        return;

    m_pointer = wl_seat_get_pointer(m_seat);
    m_relative = zwp_relative_pointer_manager_v1_get_relative_pointer(m_relativeManager, m_pointer);
    static const zwp_relative_pointer_v1_listener relativeListener = {
        [](void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
           wl_fixed_t dxUnaccelerated, wl_fixed_t dyUnaccelerated) {
            auto* self = static_cast<RelativeMotionProbe*>(data);
            // The deltas are fixed-point numbers in steps of 1/256: a raw 384 adds 1.5.
            self->m_motion += QPointF(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
            self->m_unaccelerated +=
                QPointF(wl_fixed_to_double(dxUnaccelerated), wl_fixed_to_double(dyUnaccelerated));
            ++self->m_events;
        },
    };
    zwp_relative_pointer_v1_add_listener(m_relative, &relativeListener, this);
    // Waits until the compositor has handled the requests above, so that motion made after the
    // construction is reported.
    wl_display_roundtrip_queue(m_display, m_queue);
}

RelativeMotionProbe::~RelativeMotionProbe()
{
    if (m_display == nullptr)
        return;
    if (m_lock)
        zwp_locked_pointer_v1_destroy(m_lock);
    if (m_relative)
        zwp_relative_pointer_v1_destroy(m_relative);
    if (m_pointer)
        wl_pointer_destroy(m_pointer);
    if (m_constraints)
        zwp_pointer_constraints_v1_destroy(m_constraints);
    if (m_relativeManager)
        zwp_relative_pointer_manager_v1_destroy(m_relativeManager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    wl_registry_destroy(m_registry);
    wl_proxy_wrapper_destroy(m_wrapper);
    wl_display_flush(m_display);
    // The queue goes last, since the proxies on it and the wrapper must be destroyed before it.
    wl_event_queue_destroy(m_queue);
}

void RelativeMotionProbe::global(void* data, wl_registry* registry, unsigned name, const char* interface,
                                 unsigned version)
{
    auto* self = static_cast<RelativeMotionProbe*>(data);
    // The first seat announced is kept; a further one matches no branch and is ignored.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->m_seat == nullptr)
        self->m_seat = bound<wl_seat>(registry, name, wl_seat_interface, version, 1);
    else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0)
        self->m_relativeManager = bound<zwp_relative_pointer_manager_v1>(
            registry, name, zwp_relative_pointer_manager_v1_interface, version, 1);
    else if (std::strcmp(interface, zwp_pointer_constraints_v1_interface.name) == 0)
        self->m_constraints =
            bound<zwp_pointer_constraints_v1>(registry, name, zwp_pointer_constraints_v1_interface, version, 1);
}

void RelativeMotionProbe::dispatch()
{
    if (m_display == nullptr)
        return;
    // Qt's own thread reads the connection too: reading takes turns through
    // libwayland's prepare/read protocol, never blocking here.
    while (wl_display_prepare_read_queue(m_display, m_queue) != 0)
        wl_display_dispatch_queue_pending(m_display, m_queue);
    wl_display_flush(m_display);
    pollfd connection{wl_display_get_fd(m_display), POLLIN, 0};
    // A prepared read has to end in a read or a cancel, or other threads reading the connection
    // would wait for this one. The zero timeout only looks whether bytes are there.
    if (poll(&connection, 1, 0) > 0)
        wl_display_read_events(m_display);
    else
        wl_display_cancel_read(m_display);
    wl_display_dispatch_queue_pending(m_display, m_queue);
}

void RelativeMotionProbe::lock()
{
    // A second lock request for the same surface and seat would be a protocol error while the
    // first lock exists.
    if (!available() || m_lock != nullptr)
        return;
    // The null region means the whole surface. A persistent lock may be activated again after the
    // compositor ends it, so m_locked can change more than once.
    m_lock = zwp_pointer_constraints_v1_lock_pointer(m_constraints, m_surface, m_pointer, nullptr,
                                                     ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT);
    static const zwp_locked_pointer_v1_listener lockListener = {
        [](void* data, zwp_locked_pointer_v1*) { static_cast<RelativeMotionProbe*>(data)->m_locked = true; },
        [](void* data, zwp_locked_pointer_v1*) { static_cast<RelativeMotionProbe*>(data)->m_locked = false; },
    };
    zwp_locked_pointer_v1_add_listener(m_lock, &lockListener, this);
    wl_display_flush(m_display);
}

}  // namespace testing_support
