/*
 * Plays a pointer device to a wlroots compositor. The constructor connects, binds the seat and the
 * manager, creates the pointer and then the keyboard on the same connection, and stops with a
 * reason when there is no compositor, no manager or a refusal. Movement and button calls return at
 * once unless available() holds; otherwise they queue an event and its frame, then wait in
 * deliver().
 */
#include "support/WlrVirtualPointer.h"

#include "platform/wayland/WaylandRegistry.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <chrono>

namespace testing_support {

namespace {

// The event time the compositor passes on: milliseconds of the monotonic clock.
unsigned now()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

WlrVirtualPointer::WlrVirtualPointer()
{
    m_display = wl_display_connect(nullptr);
    if (m_display == nullptr) {
        m_reason = "no Wayland compositor to connect to (WAYLAND_DISPLAY)";
        return;
    }
    {
        const platform::WaylandRegistry registry(m_display, false);
        m_seat = static_cast<wl_seat*>(registry.bind(wl_seat_interface, 1));
        m_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            registry.bind(zwlr_virtual_pointer_manager_v1_interface, 2));
    }
    if (m_manager == nullptr) {
        m_reason = "the compositor has no zwlr_virtual_pointer_manager_v1";
        return;
    }
    m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_manager, m_seat);
    deliver();
    // A refusal comes back as a protocol error, so it shows only after the round trip in
    // deliver().
    if (wl_display_get_error(m_display) != 0) {
        m_reason = "the compositor refused the virtual pointer";
        // A null pointer makes available() false, which turns later moves and clicks into no-ops.
        m_pointer = nullptr;
        return;
    }
    m_keyboard = std::make_unique<WlrVirtualKeyboard>(m_display, m_seat);
}

WlrVirtualPointer::~WlrVirtualPointer()
{
    if (m_display == nullptr)
        return;
    // The keyboard lives on this display and seat, so it goes before either of them.
    m_keyboard.reset();
    // After a fatal error the connection carries no more requests; only the disconnect remains.
    if (wl_display_get_error(m_display) == 0) {
        if (m_pointer)
            zwlr_virtual_pointer_v1_destroy(m_pointer);
        if (m_manager)
            zwlr_virtual_pointer_manager_v1_destroy(m_manager);
        if (m_seat)
            wl_seat_destroy(m_seat);
        wl_display_roundtrip(m_display);
    }
    wl_display_disconnect(m_display);
}

void WlrVirtualPointer::moveBy(double dx, double dy)
{
    if (!available())
        return;
    zwlr_virtual_pointer_v1_motion(m_pointer, now(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
    // The frame closes the group of events that belong together.
    zwlr_virtual_pointer_v1_frame(m_pointer);
    deliver();
}

void WlrVirtualPointer::leftButton(bool down)
{
    if (!available())
        return;
    zwlr_virtual_pointer_v1_button(m_pointer, now(), BTN_LEFT,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(m_pointer);
    deliver();
}

void WlrVirtualPointer::deliver()
{
    wl_display_flush(m_display);
    wl_display_roundtrip(m_display);
}

}  // namespace testing_support
