/*
 * Answers stacking questions from one bottom-to-top snapshot, so "above" means later in the
 * vector; placeAbove takes its answer from helpersOf, while covers scans the windows over the
 * frame itself.
 */
#include "platform/qt/x11/X11Stack.h"

#include <algorithm>
#include <iterator>

namespace platform {

X11Stack::Windows::const_iterator X11Stack::at(WindowId id) const
{
    return std::find_if(m_windows.begin(), m_windows.end(), [id](const StackedWindow& w) { return w.id == id; });
}

std::vector<X11Stack::WindowId> X11Stack::helpersOf(WindowId frame, WindowId window) const
{
    std::vector<WindowId> helpers;
    auto above = at(frame);
    if (above == m_windows.end())
        return helpers;
    const QRect frameRect = above->rect;
    // Where the window itself stands among them does not count.
    for (++above; above != m_windows.end(); ++above) {
        if (above->id == window)
            continue;
        // Only an unbroken run counts: with frame, helper, dialog, input-only window from bottom
        // to top, the dialog ends the search and placeAbove returns the helper.
        if (!above->inputOnly || !above->rect.contains(frameRect))
            break;
        helpers.push_back(above->id);
    }
    return helpers;
}

X11Stack::WindowId X11Stack::placeAbove(WindowId frame, WindowId window) const
{
    if (at(frame) == m_windows.end())
        return 0;
    const std::vector<WindowId> helpers = helpersOf(frame, window);
    return helpers.empty() ? frame : helpers.back();
}

bool X11Stack::covers(WindowId frame, WindowId window) const
{
    const auto own = at(window);
    const auto onFrame = at(frame);
    // This must come before std::next below, which may not step past the end.
    if (own == m_windows.end() || onFrame == m_windows.end())
        return false;
    return std::any_of(std::next(onFrame), m_windows.end(), [&own](const StackedWindow& above) {
        // Overlap takes a shared pixel; windows that merely touch edge to edge do not cover each
        // other.
        return above.id != own->id && above.viewable && !above.overrideRedirect && !above.inputOnly
               && above.rect.intersects(own->rect);
    });
}

}  // namespace platform
