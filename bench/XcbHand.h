#pragma once
// A hand on the X server in DISPLAY, from outside the program it acts on: pointer
// moves, the left button, Ctrl and other keys through the XTest extension, each sent at once so
// that the moment after a call is the moment of the act; and what a user sees:
// where the pointer is, the top-level windows by name, the screen's pixels.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XcbHand {
public:
    XcbHand() = default;
    ~XcbHand();
    XcbHand(const XcbHand&) = delete;
    XcbHand& operator=(const XcbHand&) = delete;

    // Connects to DISPLAY; false with `reason` set without XTest or a keyboard's Ctrl.
    bool open(std::string& reason);

    // Each act is flushed to the server before the call returns.
    void moveTo(int x, int y);
    void moveBy(int dx, int dy);
    void button(bool down);
    void control(bool down);
    // A key by its keysym (X11/keysymdef.h) pressed and released; false when the
    // keyboard has no key for it.
    bool typeKey(std::uint32_t keysym);
    // Waits until the server has handled everything sent so far.
    void sync();

    struct Point {
        int x = 0;
        int y = 0;
    };
    Point pointer();
    // The viewable top-level window of that process whose title starts with `title`.
    std::optional<ScreenRect> windowOf(std::uint32_t pid, const std::string& title);
    // The screen's pixels in the rectangle, 0xRRGGBB row by row; empty when unreadable.
    std::vector<std::uint32_t> pixels(const ScreenRect& rect);

private:
    // The keycode that gives the keysym at some level; 0 for none.
    std::uint8_t keycodeOf(std::uint32_t keysym);
    void fake(std::uint8_t type, std::uint8_t detail, int x, int y);
    std::optional<std::uint32_t> cardinal(xcb_window_t window, xcb_atom_t property);
    std::string text(xcb_window_t window, xcb_atom_t property);
    xcb_atom_t atom(const char* name);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::uint8_t m_controlKey = 0;
};

}  // namespace bench_support
