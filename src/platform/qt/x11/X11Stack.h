#pragma once
// The root window's children as the X server stacks them, with what the stack
// watch (X11StackWatch.h) decides from them: where a window that bypasses the
// manager stands to be directly above its owner's frame, and whether a window the
// manager keeps above the owner covers it.

#include <QRect>

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

struct StackedWindow {
    std::uint32_t id = 0;
    QRect rect;                     // its border included, in root coordinates (device pixels)
    bool viewable = false;          // mapped, and so are its ancestors
    bool overrideRedirect = false;  // bypasses the manager: menus, hints, the drawn pointer, a manager's helpers
    bool inputOnly = false;         // takes the pointer's input where it lies, shows nothing
};

class X11Stack {
public:
    using WindowId = std::uint32_t;

    // From bottom to top.
    explicit X11Stack(std::vector<StackedWindow> windows) : m_windows(std::move(windows)) {}

    // The window that `window` is put directly above to stand directly above
    // `frame`: the frame itself, or the topmost of the input-only windows lying
    // directly on it over the whole frame. A manager keeps such a window of its own
    // on a frame (kwin: the frame and the borders around it that resize it), and a
    // window put under it gets no click. Input-only windows elsewhere are other
    // windows' (directly on their own frames) or lie along the screen's edges
    // (fvwm's page flips, kept on top of all): they stay above. 0 without the frame.
    WindowId placeAbove(WindowId frame, WindowId window) const;
    // The helpers of the frame as placeAbove finds them, bottom to top.
    std::vector<WindowId> helpersOf(WindowId frame, WindowId window) const;

    // Whether a window above `frame` covers `window`: one that shows (viewable, not
    // input-only) and that the manager keeps (what bypasses it, the program's menus
    // and hints and the drawn pointer, stands on top of everything and covers
    // nothing).
    bool covers(WindowId frame, WindowId window) const;

private:
    using Windows = std::vector<StackedWindow>;
    Windows::const_iterator at(WindowId id) const;

    Windows m_windows;
};

}  // namespace platform
