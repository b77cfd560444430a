#include "platform/qt/DrawnPointer.h"

#include "support/EventWaits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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

// Two windows side by side with a gap between them.
class DrawnPointerInTwoWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(waitFor([&] { return left->isVisible() && right->isVisible(); })); }

    const std::unique_ptr<QWidget> left = shownWindow({100, 100, 200, 200});
    const std::unique_ptr<QWidget> right = shownWindow({400, 100, 200, 200});
};

// One picture at a time, in the window under the tip; none left behind in a window
// the pointer left or once the pointer is gone.
TEST_F(DrawnPointerInTwoWindows, DrawsOnePictureInTheWindowUnderItsTip)
{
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

// In order: the paints of the window left, and the arrow shown in the next.
class PaintOrder : public QObject {
public:
    PaintOrder(const QWidget& left, const QWidget& next) : m_left(left), m_next(next) {}
    std::vector<std::string> seen;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object == &m_left)
            seen.emplace_back("left painted");
        const auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Show && widget && widget->parentWidget() == &m_next)
            seen.emplace_back("arrow shown in the next");
        return false;
    }

private:
    const QWidget& m_left;
    const QWidget& m_next;
};

// Moving to another window, the arrow leaves the first window's picture before it
// is drawn in the next: a window waiting for its next frame would otherwise show
// it beside the new one.
TEST_F(DrawnPointerInTwoWindows, TheWindowLeftIsPaintedWithoutTheArrowBeforeTheNextShowsIt)
{
    platform::DrawnPointer pointer;
    pointer.showAt({150, 170});
    ASSERT_EQ(pointer.window(), left.get());
    testing_support::pump(50);

    PaintOrder order(*left, *right);
    QCoreApplication::instance()->installEventFilter(&order);
    pointer.showAt({450, 120});
    ASSERT_EQ(pointer.window(), right.get());
    testing_support::pump(50);
    QCoreApplication::instance()->removeEventFilter(&order);
    ASSERT_FALSE(order.seen.empty());
    EXPECT_EQ(order.seen.front(), "left painted");
    EXPECT_NE(std::find(order.seen.begin(), order.seen.end(), "arrow shown in the next"), order.seen.end());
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
