#pragma once
// What a client of the compositor gets of the pointer besides Qt's mouse events:
// the relative motion (zwp_relative_pointer_v1) and the lock of the pointer on a
// window (zwp_pointer_constraints_v1), on Qt's own Wayland connection, as the
// program asks for them. Its objects live on an event queue of their own, which
// the probe reads and dispatches only when asked (dispatch()).

#include <QPointF>

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_seat;
struct wl_pointer;
struct wl_surface;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;
struct zwp_pointer_constraints_v1;
struct zwp_locked_pointer_v1;

class QWindow;

namespace testing_support {

class RelativeMotionProbe {
public:
    // On the window's surface; Qt's platform must be wayland.
    explicit RelativeMotionProbe(QWindow& window);
    ~RelativeMotionProbe();
    RelativeMotionProbe(const RelativeMotionProbe&) = delete;
    RelativeMotionProbe& operator=(const RelativeMotionProbe&) = delete;

    // Whether the compositor offered both protocols and a pointer.
    bool available() const { return m_relative != nullptr && m_constraints != nullptr; }

    // Reads and handles what the compositor sent the probe's objects.
    void dispatch();

    // The relative motion so far (with and without the compositor's
    // acceleration) and the number of its events.
    QPointF motion() const { return m_motion; }
    QPointF unacceleratedMotion() const { return m_unaccelerated; }
    int motionEvents() const { return m_events; }

    // Asks for the pointer to be locked where it is on the window, as long as the
    // probe lives; whether the compositor locked it says locked().
    void lock();
    bool locked() const { return m_locked; }

private:
    static void global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version);

    wl_display* m_display = nullptr;
    wl_surface* m_surface = nullptr;
    wl_event_queue* m_queue = nullptr;
    wl_display* m_wrapper = nullptr;  // the display's proxy on m_queue
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    wl_pointer* m_pointer = nullptr;
    zwp_relative_pointer_manager_v1* m_relativeManager = nullptr;
    zwp_relative_pointer_v1* m_relative = nullptr;
    zwp_pointer_constraints_v1* m_constraints = nullptr;
    zwp_locked_pointer_v1* m_lock = nullptr;
    QPointF m_motion;
    QPointF m_unaccelerated;
    int m_events = 0;
    bool m_locked = false;
};

}  // namespace testing_support
