/*
 * Decides the Qt platform to start on and words the warning about what will not work there.
 * chooseWindowSystem tries its cases in order of preference and returns at the first that fits: an
 * outside choice, a complete Wayland compositor, an X display, an incomplete compositor, and last
 * no desktop at all. The order matters, since later cases rely on the earlier ones having been
 * ruled out.
 */
#include "app/window/WindowSystemChoice.h"

namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

std::string noPointerHoldMessage(bool throughXWayland, const std::string& details)
{
    return std::string("This desktop does not let a program hold the pointer, so ")
           + (throughXWayland ? "Motivo runs through XWayland. There the pointer is not held in the motive editor's "
                                "candidate column, pushing against its edges may enter no note, and the "
                                "demonstrations' pointer may not move on screen."
                              : "the pointer is not held in the motive editor's candidate column, and pushing "
                                "against its edges may enter no note.")
           + "\nDetails: " + details;
}

TWindowSystemChoice chooseWindowSystem(const std::string& explicitPlatform,
                                       const platform::WaylandCompositorOffer& wayland, bool x11Display)
{
    TWindowSystemChoice choice;
    // An outside choice skips the desktop checks: desktop stays true and both strings stay empty.
    if (!explicitPlatform.empty())
        return choice;
    if (wayland.reached && wayland.missing.empty()) {
        choice.platform = "wayland";
        return choice;
    }
    if (x11Display) {
        choice.platform = "xcb";
        // On a plain X desktop no compositor was reached, so there is nothing to warn about.
        if (wayland.reached)
            choice.message = noPointerHoldMessage(true, "the compositor lacks " + joined(wayland.missing));
        return choice;
    }
    if (wayland.reached) {
        // No XWayland to fall back on: the program works but for the push.
        choice.platform = "wayland";
        // The missing list has at least one name here, because an empty one returned above.
        choice.message = noPointerHoldMessage(false, "the compositor lacks " + joined(wayland.missing));
        return choice;
    }
    choice.desktop = false;
    return choice;
}
