// The window system the program starts on, from what the desktop offers.

#include "app/window/WindowSystemChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::WaylandCompositorOffer;

// Feeds made-up compositor offers to chooseWindowSystem and checks what it answers. Both tests
// share these offers: the table compares the chosen platform, the desktop flag and whether there
// is a message, and the second test searches the message's text.
const WaylandCompositorOffer kNoCompositor{};
// The list names the protocols the compositor lacks, so an empty one means that nothing is
// missing.
const WaylandCompositorOffer kHoldingCompositor{true, {}};
const WaylandCompositorOffer kCompositorWithoutLock{true, {"zwp_pointer_constraints_v1"}};
const WaylandCompositorOffer kCompositorWithoutMotion{true, {"zwp_relative_pointer_manager_v1"}};

struct Case {
    const char* name;
    std::string explicitPlatform;
    WaylandCompositorOffer wayland;
    bool x11;
    bool desktop;
    // Empty in two cases that only `desktop` tells apart: false when nothing is on offer, true
    // when explicitPlatform already names a platform.
    std::string platform;
    bool told;  // the user is told what will not work
};

// One missing protocol is enough to turn from "wayland" to "xcb", but only where x11 is true;
// without it the choice stays "wayland" and the user is still told.
const Case kCases[] = {
    {"a compositor that holds the pointer, XWayland too", "", kHoldingCompositor, true, true, "wayland", false},
    {"a compositor that holds the pointer alone", "", kHoldingCompositor, false, true, "wayland", false},
    {"a compositor that cannot, with XWayland", "", kCompositorWithoutLock, true, true, "xcb", true},
    {"a compositor that cannot, without XWayland", "", kCompositorWithoutLock, false, true, "wayland", true},
    {"a compositor without the hand's motion, with XWayland", "", kCompositorWithoutMotion, true, true, "xcb", true},
    {"an X desktop", "", kNoCompositor, true, true, "xcb", false},
    {"no desktop at all", "", kNoCompositor, false, false, "", false},
    {"a platform chosen outside", "offscreen", kNoCompositor, false, true, "", false},
};

TEST(WindowSystemChoice, FollowsWhatTheDesktopOffers)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const TWindowSystemChoice choice = chooseWindowSystem(c.explicitPlatform, c.wayland, c.x11);
        EXPECT_EQ(choice.desktop, c.desktop);
        EXPECT_EQ(choice.platform, c.platform);
        // Only the presence of a message is compared here.
        EXPECT_EQ(!choice.message.empty(), c.told);
    }
}

TEST(WindowSystemChoice, TheMessageSaysWhatIsLostAndWhatTheCompositorLacks)
{
    const std::string throughX = chooseWindowSystem("", kCompositorWithoutLock, true).message;
    EXPECT_NE(throughX.find("XWayland"), std::string::npos) << throughX;
    EXPECT_NE(throughX.find("no note"), std::string::npos) << throughX;
    // The leading newline requires the details to begin a line of their own.
    EXPECT_NE(throughX.find("\nDetails: the compositor lacks zwp_pointer_constraints_v1"), std::string::npos)
        << throughX;
    const std::string noMotion = chooseWindowSystem("", kCompositorWithoutMotion, true).message;
    EXPECT_NE(noMotion.find("\nDetails: the compositor lacks zwp_relative_pointer_manager_v1"), std::string::npos)
        << noMotion;
    // With x11 false the program stays on Wayland, so the message must not mention XWayland,
    // though the loss is the same.
    const std::string native = chooseWindowSystem("", kCompositorWithoutLock, false).message;
    EXPECT_EQ(native.find("XWayland"), std::string::npos) << native;
    EXPECT_NE(native.find("no note"), std::string::npos) << native;
}

}  // namespace
