#include "platform/qt/DrawnPointer.h"

#include "support/EventWaits.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using testing_support::waitFor;

namespace {

std::unique_ptr<QWidget> shownWindow(QRect geometry)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(geometry);
    window->show();
    return window;
}

int picturesIn(const QWidget& window)
{
    return static_cast<int>(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
}

// One picture at a time, in the window under the tip; none left behind in a window
// the pointer left or once the pointer is gone.
TEST(DrawnPointer, DrawsOnePictureInTheWindowUnderItsTip)
{
    const auto left = shownWindow({100, 100, 200, 200});
    const auto right = shownWindow({400, 100, 200, 200});
    ASSERT_TRUE(waitFor([&] { return left->isVisible() && right->isVisible(); }));
    {
        platform::DrawnPointer pointer;
        pointer.showAt({150, 170});
        ASSERT_EQ(pointer.window(), left.get());
        EXPECT_EQ(pointer.tipInWindow(), QPoint(50, 70));
        EXPECT_TRUE(pointer.isShown());

        pointer.showAt({450, 120});
        EXPECT_EQ(pointer.window(), right.get());
        EXPECT_EQ(picturesIn(*left), 0);
        EXPECT_EQ(picturesIn(*right), 1);

        pointer.showAt({350, 120});  // between the windows
        EXPECT_FALSE(pointer.isShown());
    }
    EXPECT_EQ(picturesIn(*right), 0);
}

// The window it is drawn in may go first: the picture goes with it, and the pointer
// draws on in another window and is destroyed without touching the one that went.
TEST(DrawnPointer, OutlivesTheWindowItIsDrawnIn)
{
    auto first = shownWindow({100, 100, 200, 200});
    const auto second = shownWindow({400, 100, 200, 200});
    ASSERT_TRUE(waitFor([&] { return first->isVisible() && second->isVisible(); }));
    platform::DrawnPointer pointer;
    pointer.showAt({150, 150});
    ASSERT_EQ(pointer.window(), first.get());

    first.reset();
    EXPECT_EQ(pointer.window(), nullptr);
    EXPECT_FALSE(pointer.isShown());
    pointer.showAt({450, 150});
    EXPECT_EQ(pointer.window(), second.get());
    EXPECT_TRUE(pointer.isShown());
}

}  // namespace
