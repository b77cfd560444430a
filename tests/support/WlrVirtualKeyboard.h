#pragma once
// The keyboard of a wlroots compositor (sway) through its virtual-keyboard
// protocol, on the connection and seat of the virtual pointer beside it
// (WlrVirtualPointer.h). It is on the seat from its making to its end, as a real
// keyboard is: a keyboard that came only for one key would come with a focus of
// its own, and its keys could reach the client before the client had it.

#include <string>

struct wl_display;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace testing_support {

class WlrVirtualKeyboard {
public:
    // On the connection's seat, which outlive it.
    WlrVirtualKeyboard(wl_display* display, wl_seat* seat);
    ~WlrVirtualKeyboard();
    WlrVirtualKeyboard(const WlrVirtualKeyboard&) = delete;
    WlrVirtualKeyboard& operator=(const WlrVirtualKeyboard&) = delete;

    bool available() const { return m_keyboard != nullptr; }
    std::string reason() const { return m_reason; }
    // A key (an evdev code) down or up; Control's and Shift's keys hold their
    // modifier while down.
    void key(unsigned code, bool down);

private:
    wl_display* m_display;
    zwp_virtual_keyboard_manager_v1* m_manager = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    unsigned m_controlMask = 0;  // the modifiers' bits in the keymap
    unsigned m_shiftMask = 0;
    unsigned m_held = 0;         // the modifiers held now
    std::string m_reason;
};

}  // namespace testing_support
