// Asking the session's compositor before the windowing toolkit starts: no
// compositor named, or none answering, is no Wayland session; one that answers
// is asked for the pointer hold's protocols, which a compositor of the test's own
// offers or not. Real compositors are asked under sway and mutter
// (tests/app/window/NoteEntryOnWaylandTest.cpp).

#include "platform/wayland/WaylandCompositor.h"

#include "support/FakeWaylandCompositor.h"

#include <gtest/gtest.h>
#include <wayland-util.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// Interfaces known by their names: the check only reads what is offered.
const wl_interface kConstraints{"zwp_pointer_constraints_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface kRelative{"zwp_relative_pointer_manager_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface kCompositor{"wl_compositor", 4, 0, nullptr, 0, nullptr};
const wl_interface kSeat{"wl_seat", 7, 0, nullptr, 0, nullptr};

TEST(WaylandCompositor, NamesEachProtocolOfTheHoldTheCompositorLacks)
{
    const struct {
        const char* what;
        std::vector<const wl_interface*> offered;
        std::vector<std::string> missing;
    } rows[] = {
        {"both", {&kCompositor, &kSeat, &kConstraints, &kRelative}, {}},
        {"both, in the other order", {&kRelative, &kCompositor, &kConstraints}, {}},
        {"no relative pointer", {&kCompositor, &kSeat, &kConstraints}, {"zwp_relative_pointer_manager_v1"}},
        {"no pointer constraints", {&kCompositor, &kRelative, &kSeat}, {"zwp_pointer_constraints_v1"}},
        {"neither", {&kCompositor, &kSeat}, {"zwp_pointer_constraints_v1", "zwp_relative_pointer_manager_v1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const testing_support::FakeWaylandCompositor compositor(row.offered);
        ASSERT_EQ(compositor.failure(), "");
        const ScopedWaylandDisplay scoped(compositor.socket().c_str());
        const platform::WaylandCompositorOffer offer = platform::askWaylandCompositor();
        EXPECT_TRUE(offer.reached);
        EXPECT_EQ(offer.missing, row.missing);
    }
}

}  // namespace
