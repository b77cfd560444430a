#pragma once
// The pointer of a wlroots compositor (sway) through its virtual-pointer protocol,
// on a Wayland connection of its own to the compositor in WAYLAND_DISPLAY, with
// a virtual keyboard beside it.

#include "support/WaylandPointer.h"
#include "support/WlrVirtualKeyboard.h"

#include <memory>

struct wl_display;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace testing_support {

class WlrVirtualPointer final : public WaylandPointer {
public:
    WlrVirtualPointer();
    ~WlrVirtualPointer() override;
    WlrVirtualPointer(const WlrVirtualPointer&) = delete;
    WlrVirtualPointer& operator=(const WlrVirtualPointer&) = delete;

    bool available() const override { return m_pointer != nullptr && m_keyboard && m_keyboard->available(); }
    std::string reason() const override { return m_reason.empty() && m_keyboard ? m_keyboard->reason() : m_reason; }
    void moveBy(double dx, double dy) override;
    void leftButton(bool down) override;
    void key(unsigned code, bool down) override
    {
        if (m_keyboard)
            m_keyboard->key(code, down);
    }

private:
    // Sends what was queued and waits until the compositor has taken it.
    void deliver();

    wl_display* m_display = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_virtual_pointer_manager_v1* m_manager = nullptr;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
    std::string m_reason;
    std::unique_ptr<WlrVirtualKeyboard> m_keyboard;  // on the same connection and seat
};

}  // namespace testing_support
