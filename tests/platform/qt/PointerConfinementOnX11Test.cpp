#include "platform/qt/PointerConfinement.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <ostream>
#include <vector>

namespace platform {
inline void PrintTo(const ScreenPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}
}  // namespace platform

namespace {

using platform::ScreenPoint;

// The Qt pointer on a real X server. Every warp here goes to the server, which
// reports moves for it just as for a hand's move; a raw QCursor::setPos plays the hand.

class MoveRecorder : public QWidget {
public:
    MoveRecorder()
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setMouseTracking(true);
    }
    std::vector<ScreenPoint> moves;

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint global = event->globalPosition().toPoint();
        moves.push_back({global.x(), global.y()});
    }
};

// Lets the server's reports of the latest pointer moves arrive and be handled.
void settle()
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

ScreenPoint serverPointer()
{
    const QPoint at = QCursor::pos();
    return {at.x(), at.y()};
}

void handMovesTo(ScreenPoint point)
{
    QCursor::setPos(point.x, point.y);
    settle();
}

class PointerConfinementOnX11 : public ::testing::Test {
protected:
    // The test program's application: on X11 in the child each test runs itself
    // again in (testing_support::rerunUnderXvfb), which alone warps the pointer.
    static void SetUpTestSuite()
    {
        if (testing_support::onX11())
            platform::installPointerConfinement(*qApp);
    }

    void SetUp() override
    {
        if (!testing_support::onX11())
            return;
        previous = platform::replacePointerDevice(std::make_unique<platform::QtPointerDevice>());
        window = std::make_unique<MoveRecorder>();
        window->setGeometry(kWindow.left, kWindow.top, kWindow.right - kWindow.left, kWindow.bottom - kWindow.top);
        window->show();
        QElapsedTimer elapsed;
        elapsed.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && elapsed.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(window->windowHandle()->isExposed());
        const QPoint origin = window->mapToGlobal(QPoint(0, 0));
        ASSERT_EQ(origin, QPoint(kWindow.left, kWindow.top)) << "the server placed the window elsewhere";
        handMovesTo(kStart);
        window->moves.clear();
    }
    void TearDown() override
    {
        window.reset();  // none off X11
        if (previous)
            platform::replacePointerDevice(std::move(previous));
    }

    // The window covers the clip and a margin around it, so the server reports the
    // hand's moves outside the clip to it.
    static constexpr platform::TRect kWindow{100, 100, 500, 400};
    static constexpr platform::TRect kXClip{200, 150, 400, 350};
    static constexpr ScreenPoint kStart{300, 250};

    std::unique_ptr<MoveRecorder> window;  // made once the application is known to be there
    std::unique_ptr<platform::PointerDevice> previous;
};

TEST_F(PointerConfinementOnX11, ClampAndWarpKeepThePointerInside)
{
    if (!testing_support::onX11())
        return testing_support::rerunUnderXvfb();
    platform::clipCursor(kXClip);
    struct Case {
        ScreenPoint hand, held;
    };
    const Case cases[] = {
        {{450, 250}, {399, 250}},
        {{150, 200}, {200, 200}},
        {{480, 120}, {399, 150}},
        {{120, 380}, {200, 349}},
        {{350, 300}, {350, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.hand));
        window->moves.clear();
        handMovesTo(c.hand);
        EXPECT_EQ(serverPointer(), c.held);
        // The window saw the move where the pointer was held, and nothing of the warp.
        EXPECT_EQ(window->moves, std::vector<ScreenPoint>{c.held});
    }
    platform::releaseCursorClip();
}

TEST_F(PointerConfinementOnX11, WarpsAreNotSeenAsMoves)
{
    if (!testing_support::onX11())
        return testing_support::rerunUnderXvfb();
    platform::clipCursor(kXClip);
    platform::setCursorPos({250, 200});
    settle();
    EXPECT_EQ(serverPointer(), (ScreenPoint{250, 200}));
    platform::setCursorPos({500, 200});  // held on the clip's edge
    settle();
    EXPECT_EQ(serverPointer(), (ScreenPoint{399, 200}));
    EXPECT_TRUE(window->moves.empty());

    // The server reports a warp like a hand's move: only ours are kept back.
    handMovesTo({260, 210});
    EXPECT_EQ(window->moves, (std::vector<ScreenPoint>{{260, 210}}));
    platform::releaseCursorClip();
}

TEST_F(PointerConfinementOnX11, ReleaseConfinesToTheWholeDesktop)
{
    if (!testing_support::onX11())
        return testing_support::rerunUnderXvfb();
    platform::clipCursor(kXClip);
    platform::releaseCursorClip();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(platform::clipCursorRect(), (platform::TRect{desktop.left(), desktop.top(),
                                                           desktop.left() + desktop.width(),
                                                           desktop.top() + desktop.height()}));
    handMovesTo({450, 380});
    EXPECT_EQ(serverPointer(), (ScreenPoint{450, 380}));
    EXPECT_EQ(window->moves, (std::vector<ScreenPoint>{{450, 380}}));
}

}  // namespace
