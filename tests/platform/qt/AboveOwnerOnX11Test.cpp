// The stand above the owner on a real X server without a window manager, where the
// test plays the part of a manager that keeps every window bypassing it on top of
// all (mutter): it takes the window from its owner's frame to the top, then shows
// windows over it. The stack is read from the X server. Runs itself again under
// Xvfb.

#include "platform/qt/AboveOwner.h"
#include "platform/qt/WindowPlacement.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

using testing_support::onX11;
using testing_support::pump;
using testing_support::waitFor;
using testing_support::XOtherProgramWindow;

TEST(AboveOwnerOnX11, AWindowKeptOnTopStepsAsideOnlyWhileAManagedWindowCoversIt)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    testing_support::XServerWindows x;
    ASSERT_TRUE(x.available()) << "no X server";

    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    ASSERT_TRUE(waitFor([&] { return owner.windowHandle() && owner.windowHandle()->isExposed(); }));
    // Above the owner, beside where the window will stand.
    XOtherProgramWindow beside(QRect(550, 120, 120, 60), false);
    ASSERT_TRUE(beside.available());

    QWidget window(nullptr, platform::placedWindowFlags(Qt::Tool));
    window.setGeometry(200, 200, 200, 150);
    std::vector<bool> news;
    platform::AboveOwner above(window, owner, [&](bool covered) {
        news.push_back(covered);
        // As the editor does: aside while covered, back once uncovered.
        window.setVisible(!covered);
    });
    window.show();
    ASSERT_TRUE(waitFor([&] { return x.isViewable(window.winId()) && x.isAbove(window.winId(), owner.winId()); }));
    ASSERT_TRUE(waitFor([&] { return x.isAbove(beside.id(), window.winId()); }))
        << "the window stands above what stands above its owner";
    pump(100);

    // The manager takes it to the top; what stands beside it there covers nothing.
    x.raiseToTop(window.winId());
    ASSERT_TRUE(waitFor([&] { return x.isAbove(window.winId(), beside.id()); }));
    pump(200);
    EXPECT_TRUE(news.empty()) << "a window beside it covered it";

    // What bypasses the manager (a hint, a menu) over it covers nothing either.
    QWidget hint(nullptr, Qt::ToolTip);
    hint.setGeometry(250, 250, 120, 40);
    hint.show();
    ASSERT_TRUE(waitFor([&] { return hint.windowHandle() && x.isViewable(hint.windowHandle()->winId()); }));
    pump(200);
    EXPECT_TRUE(news.empty()) << "a hint covered it";
    EXPECT_TRUE(window.isVisible());
    hint.hide();

    {
        XOtherProgramWindow cover(QRect(300, 300, 300, 200), false);
        ASSERT_TRUE(cover.available());
        EXPECT_TRUE(waitFor([&] { return !window.isVisible(); })) << "the window stays over its cover";
        EXPECT_EQ(news, std::vector<bool>{true});
    }
    // Stepped aside, it is still watched for the cover to go.
    EXPECT_TRUE(waitFor([&] { return window.isVisible() && x.isViewable(window.winId()); }))
        << "the window did not come back when the cover went";
    EXPECT_EQ(news, (std::vector<bool>{true, false}));
}

}  // namespace
