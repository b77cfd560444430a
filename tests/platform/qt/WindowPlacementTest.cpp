#include "platform/qt/WindowPlacement.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// A window placed above its owner steps around what would move it once placed: the
// X11 manager (bypassed), Wayland's placement of windows (a popup beside the owner).
TEST(WindowPlacement, APlacedWindowsFlagsFollowTheWindowSystem)
{
    constexpr Qt::WindowFlags managed = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    struct Case {
        const char* platform;
        Qt::WindowFlags expected;
    };
    const Case cases[] = {
        {"xcb", managed | Qt::X11BypassWindowManagerHint},
        {"wayland", Qt::ToolTip | Qt::FramelessWindowHint},
        {"offscreen", managed},
        {"minimal", managed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::placedWindowFlags(managed, QString::fromLatin1(c.platform)), c.expected) << c.platform;
}

}  // namespace
