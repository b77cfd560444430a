#include "platform/qt/PointerConfinement.h"
#include "support/FakePointerDevice.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <ostream>
#include <thread>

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

}  // namespace
