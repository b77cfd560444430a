// Asking the session's compositor before the windowing toolkit starts: no
// compositor named, or none answering, is no Wayland session. A compositor that
// answers is asked under one (tests/app/window/NoteEntryOnWaylandTest.cpp).

#include "platform/wayland/WaylandCompositor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// WAYLAND_DISPLAY for the scope, as it was afterwards.
class ScopedWaylandDisplay {
public:
    explicit ScopedWaylandDisplay(const char* value)
    {
        if (const char* old = std::getenv("WAYLAND_DISPLAY"))
            m_old = old;
        if (value)
            ::setenv("WAYLAND_DISPLAY", value, 1);
        else
            ::unsetenv("WAYLAND_DISPLAY");
    }
    ~ScopedWaylandDisplay()
    {
        if (m_old)
            ::setenv("WAYLAND_DISPLAY", m_old->c_str(), 1);
        else
            ::unsetenv("WAYLAND_DISPLAY");
    }

private:
    std::optional<std::string> m_old;
};

TEST(WaylandCompositor, WithoutOneAnsweringThereIsNoWaylandSession)
{
    for (const char* display : {static_cast<const char*>(nullptr), "", "/nonexistent/motivo-wayland-0"}) {
        SCOPED_TRACE(display ? display : "(unset)");
        const ScopedWaylandDisplay scoped(display);
        const platform::WaylandCompositorOffer offer = platform::askWaylandCompositor();
        EXPECT_FALSE(offer.reached);
    }
}

}  // namespace
