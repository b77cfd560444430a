#include "platform/qt/PointerConfinement.h"
#include "support/FakePointerDevice.h"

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
#include <thread>
#include <vector>

namespace platform {
inline void PrintTo(const ScreenPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}
}  // namespace platform

namespace {

using platform::MoveVerdict;
using platform::ScreenPoint;

// The confinement over a pointer held in memory: what the window system would do
// is played by hand.

constexpr platform::TRect kScreen{0, 0, 1280, 1024};
constexpr platform::TRect kClip{100, 200, 340, 650};

class PointerConfinementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<testing_support::FakePointerDevice>(kScreen);
        pointer = device.get();
        previous = platform::replacePointerDevice(std::move(device));
    }
    void TearDown() override { platform::replacePointerDevice(std::move(previous)); }

    testing_support::FakePointerDevice* pointer = nullptr;
    std::unique_ptr<platform::PointerDevice> previous;
};

TEST_F(PointerConfinementTest, ReadingThePointerBringsItIntoTheClip)
{
    struct Case {
        ScreenPoint hand, read;
    };
    const Case cases[] = {
        {{200, 300}, {200, 300}}, {{100, 200}, {100, 200}}, {{339, 649}, {339, 649}},
        {{340, 300}, {339, 300}}, {{99, 300}, {100, 300}},  {{200, 650}, {200, 649}},
        {{-50, 5}, {100, 200}},   {{900, 900}, {339, 649}},
    };
    platform::clipCursor(kClip);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.hand));
        pointer->clearWarps();
        pointer->moveTo(c.hand);
        EXPECT_EQ(platform::cursorPos(), c.read);
        EXPECT_EQ(pointer->position(), c.read);
        EXPECT_EQ(pointer->warps().size(), c.hand == c.read ? 0u : 1u);
    }
}

TEST_F(PointerConfinementTest, ClippingMovesAnOutsidePointerAtOnce)
{
    pointer->moveTo({20, 700});
    platform::clipCursor(kClip);
    EXPECT_EQ(platform::clipCursorRect(), kClip);
    EXPECT_EQ(pointer->warps(), (std::vector<ScreenPoint>{{100, 649}}));
}

TEST_F(PointerConfinementTest, SetCursorPosIsHeldInTheClip)
{
    platform::clipCursor(kClip);
    platform::setCursorPos({500, 300});
    EXPECT_EQ(pointer->position(), (ScreenPoint{339, 300}));
    pointer->clearWarps();
    platform::setCursorPos({339, 300});  // already there: nothing to warp
    EXPECT_TRUE(pointer->warps().empty());
}

TEST_F(PointerConfinementTest, EchoesOfOurWarpsAreDropped)
{
    platform::clipCursor(kClip);
    pointer->moveTo({200, 300});

    platform::setCursorPos({210, 310});
    EXPECT_EQ(platform::judgePointerMove({210, 310}).verdict, MoveVerdict::Drop);
    // The echo comes once; the hand may later move onto the same spot.
    EXPECT_EQ(platform::judgePointerMove({210, 310}).verdict, MoveVerdict::Deliver);
    EXPECT_EQ(platform::judgePointerMove({220, 320}).verdict, MoveVerdict::Deliver);

    // An echo comes after those of earlier warps: when it comes, they had none.
    platform::setCursorPos({230, 330});
    platform::setCursorPos({240, 340});
    EXPECT_EQ(platform::judgePointerMove({240, 340}).verdict, MoveVerdict::Drop);
    EXPECT_EQ(platform::judgePointerMove({230, 330}).verdict, MoveVerdict::Deliver);
}

TEST_F(PointerConfinementTest, AMoveOutsideIsDeliveredOnTheEdgeAndItsWarpIsNoMove)
{
    platform::clipCursor(kClip);
    pointer->moveTo({360, 300});
    const platform::MoveJudgement judgement = platform::judgePointerMove({360, 300});
    EXPECT_EQ(judgement.verdict, MoveVerdict::DeliverClamped);
    EXPECT_EQ(judgement.at, (ScreenPoint{339, 300}));
    EXPECT_EQ(pointer->position(), (ScreenPoint{339, 300}));
    EXPECT_EQ(platform::judgePointerMove({339, 300}).verdict, MoveVerdict::Drop);

    // The hand went on before the report arrived: the pointer is confined where it is now.
    pointer->moveTo({345, 320});
    EXPECT_EQ(platform::judgePointerMove({341, 310}).at, (ScreenPoint{339, 310}));
    EXPECT_EQ(pointer->position(), (ScreenPoint{339, 320}));
}

TEST_F(PointerConfinementTest, AWarpWithoutEchoLapses)
{
    platform::setCursorPos({500, 500});
    std::this_thread::sleep_for(platform::kWarpEchoTimeout + std::chrono::milliseconds(50));
    EXPECT_EQ(platform::judgePointerMove({500, 500}).verdict, MoveVerdict::Deliver);
}

TEST_F(PointerConfinementTest, ReleaseConfinesToTheWholeDesktop)
{
    platform::clipCursor(kClip);
    platform::releaseCursorClip();
    EXPECT_EQ(platform::clipCursorRect(), kScreen);
    pointer->moveTo({700, 100});
    EXPECT_EQ(platform::judgePointerMove({700, 100}).verdict, MoveVerdict::Deliver);
    pointer->moveTo({1400, 1100});
    EXPECT_EQ(platform::cursorPos(), (ScreenPoint{1279, 1023}));
}

TEST(PointerMoveCompression, IsTurnedOff)
{
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, true);
    platform::disablePointerMoveCompression();
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents));
}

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
    // The test program's application, on the platform QT_QPA_PLATFORM names.
    static void SetUpTestSuite()
    {
        if (QGuiApplication::platformName() == "xcb")
            platform::installPointerConfinement(*qApp);
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "warping needs a real X server, this run uses the '"
                         << QGuiApplication::platformName().toStdString()
                         << "' platform (run under xvfb-run -a with QT_QPA_PLATFORM=xcb)";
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
        window.reset();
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
