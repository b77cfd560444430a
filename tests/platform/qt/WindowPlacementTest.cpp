#include "platform/qt/WindowPlacement.h"

#include <QString>
#include <QWidget>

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

// Where windows are placed beside their owner, a placed window keeps inside the
// owner: the compositor would move a popup that leaves its screen, and tell
// nothing. Elsewhere the screen is the limit.
TEST(WindowPlacement, APopupKeepsInsideItsOwnerWhereTheCompositorPlacesWindows)
{
    QWidget owner;
    owner.setGeometry(100, 50, 1000, 650);
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_EQ(platform::placementArea(owner, screen, u"wayland"), QRect(100, 50, 1000, 650));
    EXPECT_EQ(platform::placementArea(owner, screen, u"xcb"), screen);
    EXPECT_EQ(platform::placementArea(owner, screen, u"offscreen"), screen);

    const QRect area(100, 50, 1000, 650);
    const QSize editor(490, 514);
    struct Case {
        const char* name;
        QPoint at;
        QPoint kept;
    };
    const Case cases[] = {
        {"inside", {300, 80}, {300, 80}},
        {"touching the right and bottom edges", {610, 186}, {610, 186}},
        {"over the right edge", {883, 80}, {610, 80}},
        {"over the left and top edges", {40, 10}, {100, 50}},
        {"over the bottom edge", {300, 600}, {300, 186}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::keptInside(c.at, editor, area), c.kept) << c.name;
    // Larger than the owner: its top left corner at the owner's.
    EXPECT_EQ(platform::keptInside({500, 300}, QSize(1200, 700), area), QPoint(100, 50));
}

}  // namespace
