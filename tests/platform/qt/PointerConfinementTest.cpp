/*
 * Exercises the pointer confinement against a fake device held in memory. A test plays the hand
 * with moveTo() and the window system's reports with judgePointerMove(), then compares the
 * verdict, the pointer's position and the warps the fake recorded. The clip, the echoes still
 * awaited and the current press sit behind free functions, outside the fixtures, so the order of
 * calls within a test matters. The last tests leave the fake aside: they classify real
 * QPointingDevice objects and send mouse events through the application's filter.
 */
#include "platform/qt/PointerConfinement.h"
#include "support/FakePointerDevice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWindow>

#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace platform {
// Lives in the namespace of ScreenPoint because GoogleTest finds PrintTo by argument-dependent
// lookup; PrintToString() in the traces below uses it too.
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
// Right and bottom are exclusive: the last point inside is (339, 649).
constexpr platform::TRect kClip{100, 200, 340, 650};

class PointerConfinementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<testing_support::FakePointerDevice>(kScreen);
        // Taken before the move below, which leaves the local pointer null; the confinement then
        // owns the fake.
        pointer = device.get();
        previous = platform::replacePointerDevice(std::move(device));
    }
    // Hands the earlier device back, after which the fake must no longer be reached through
    // `pointer`.
    void TearDown() override { platform::replacePointerDevice(std::move(previous)); }

    testing_support::FakePointerDevice* pointer = nullptr;
    std::unique_ptr<platform::PointerDevice> previous;
};

TEST_F(PointerConfinementTest, ReadingThePointerBringsItIntoTheClip)
{
    struct Case {
        ScreenPoint hand, read;
    };
    // The first three points are inside, corners included, and stay put. (340, 300) is one past
    // the right edge and reads 339; (-50, 5) is clamped on both axes to (100, 200).
    const Case cases[] = {
        {{200, 300}, {200, 300}}, {{100, 200}, {100, 200}}, {{339, 649}, {339, 649}},
        {{340, 300}, {339, 300}}, {{99, 300}, {100, 300}},  {{200, 650}, {200, 649}},
        {{-50, 5}, {100, 200}},   {{900, 900}, {339, 649}},
    };
    platform::clipCursor(kClip);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.hand));
        // Clearing first leaves only the warp made by this case's read: none for a point inside,
        // one for a point outside.
        pointer->clearWarps();
        pointer->moveTo(c.hand);
        EXPECT_EQ(platform::cursorPos(), c.read);
        EXPECT_EQ(pointer->position(), c.read);
        EXPECT_EQ(pointer->warps().size(), c.hand == c.read ? 0u : 1u);
    }
}

TEST_F(PointerConfinementTest, ClippingMovesAnOutsidePointerAtOnce)
{
    // The hand is outside before the clip exists, so clipCursor() itself has to warp, with no read
    // or report in between: x rises from 20 to 100, y falls from 700 to 649.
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
    // Starts away from the target, since setting the position the pointer already has makes no
    // warp and so no echo to drop.
    pointer->moveTo({200, 300});

    platform::setCursorPos({210, 310});
    EXPECT_EQ(platform::judgePointerMove({210, 310}).verdict, MoveVerdict::Drop);
    // The echo comes once; the hand may later move onto the same spot.
    EXPECT_EQ(platform::judgePointerMove({210, 310}).verdict, MoveVerdict::Deliver);
    EXPECT_EQ(platform::judgePointerMove({220, 320}).verdict, MoveVerdict::Deliver);

    // An echo comes after those of earlier warps: when it comes, they had none.
    platform::setCursorPos({230, 330});
    // Two warps are now awaited. The echo of the second also retires the first, so a later report
    // at (230, 330) counts as the hand's.
    platform::setCursorPos({240, 340});
    EXPECT_EQ(platform::judgePointerMove({240, 340}).verdict, MoveVerdict::Drop);
    EXPECT_EQ(platform::judgePointerMove({230, 330}).verdict, MoveVerdict::Deliver);
}

TEST_F(PointerConfinementTest, AMoveOutsideIsDeliveredOnTheEdgeAndItsWarpIsNoMove)
{
    platform::clipCursor(kClip);
    pointer->moveTo({360, 300});
    // Judging an outside report does two things: it answers with the clamped point to deliver, and
    // it warps the pointer there. That warp has an echo of its own, dropped below.
    const platform::MoveJudgement judgement = platform::judgePointerMove({360, 300});
    EXPECT_EQ(judgement.verdict, MoveVerdict::DeliverClamped);
    EXPECT_EQ(judgement.at, (ScreenPoint{339, 300}));
    EXPECT_EQ(pointer->position(), (ScreenPoint{339, 300}));
    EXPECT_EQ(platform::judgePointerMove({339, 300}).verdict, MoveVerdict::Drop);

    // The hand went on before the report arrived: the pointer is confined where it is now.
    pointer->moveTo({345, 320});
    // The two results come from different points: the report's (341, 310) gives the delivered
    // (339, 310), while the pointer's present (345, 320) gives the warp to (339, 320).
    EXPECT_EQ(platform::judgePointerMove({341, 310}).at, (ScreenPoint{339, 310}));
    EXPECT_EQ(pointer->position(), (ScreenPoint{339, 320}));
}

TEST_F(PointerConfinementTest, AWarpWithoutEchoLapses)
{
    platform::setCursorPos({500, 500});
    // Outwaits the timeout with no report in between. An echo awaited forever would swallow a
    // genuine move onto that spot.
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
    // The desktop's edges are exclusive as well, so (1400, 1100) is held at (1279, 1023).
    pointer->moveTo({1400, 1100});
    EXPECT_EQ(platform::cursorPos(), (ScreenPoint{1279, 1023}));
}

TEST(PointerMoveCompression, IsTurnedOff)
{
    // Both are switched on first, so that finding them off shows the call cleared them.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, true);
    platform::disablePointerMoveCompression();
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents));
}


// Presses from a device whose position is absolute (a pen, a touch screen).

class AbsolutePressTest : public PointerConfinementTest {
protected:
    // The press outlives the fixture's device, so it is ended here, or the next test would start
    // inside it. The base version has to be called by hand to restore the device.
    void TearDown() override
    {
        platform::pressEnded();
        PointerConfinementTest::TearDown();
    }
};

TEST_F(AbsolutePressTest, APensPressIsNeitherConfinedNorWarpedAndTheNextMousePressIs)
{
    pointer->moveTo({700, 900});
    platform::pressStarted(true);
    EXPECT_TRUE(platform::pressIsAbsolute());
    platform::clipCursor(kClip);
    // A clip asked for during an absolute press does not take hold: the rectangle stays the whole
    // desktop and the device is not asked to confine.
    EXPECT_EQ(platform::clipCursorRect(), kScreen);
    EXPECT_EQ(pointer->confinementsAsked(), 0);
    // Read where the pen is, moved nowhere, every report delivered as it came.
    EXPECT_EQ(platform::cursorPos(), (ScreenPoint{700, 900}));
    platform::setCursorPos({190, 425});
    EXPECT_TRUE(pointer->warps().empty());
    EXPECT_EQ(pointer->position(), (ScreenPoint{700, 900}));
    const platform::MoveJudgement judgement = platform::judgePointerMove({710, 905});
    EXPECT_EQ(judgement.verdict, MoveVerdict::Deliver);
    EXPECT_EQ(judgement.at, (ScreenPoint{710, 905}));
    platform::releaseCursorClip();
    EXPECT_TRUE(pointer->warps().empty());

    platform::pressEnded();
    EXPECT_FALSE(platform::pressIsAbsolute());
    platform::pressStarted(false);
    EXPECT_FALSE(platform::pressIsAbsolute());
    platform::clipCursor(kClip);
    EXPECT_EQ(platform::clipCursorRect(), kClip);
    // Counted since the test began, so the pen's press added nothing and this one belongs to the
    // mouse's clip.
    EXPECT_EQ(pointer->confinementsAsked(), 1);
    EXPECT_EQ(pointer->warps(), (std::vector<ScreenPoint>{{339, 649}}));
}

// During a press that looked like a mouse's: the move after the echo of a warp
// tells a pointer that followed the warp (a mouse) from one that reports where the
// hand holds it (a pen the window system names no pen).
TEST_F(AbsolutePressTest, APointerThatIgnoresAWarpMakesThePressAbsolute)
{
    struct Case {
        const char* name;
        bool pressing;
        ScreenPoint from;
        ScreenPoint to;
        std::vector<ScreenPoint> reports;  // after the warp, its echo among them
        bool absolute;
    };
    // The move after the echo must land back near the old place. (702, 898) is 2 off on each axis
    // from (700, 900), so the press turns absolute. (600, 850) is nearer the old place than the
    // warp's target, yet about 112 away, so it does not. In the bounce the warp covers only 3,
    // from 342 to 339, too little to tell the two places apart.
    const Case cases[] = {
        {"a pen back where it was", true, {700, 900}, {190, 425}, {{190, 425}, {702, 898}}, true},
        {"a mouse on from the warp", true, {700, 900}, {190, 425}, {{190, 425}, {196, 421}}, false},
        {"a mouse's long step, still nearer the warp", true, {700, 900}, {190, 425}, {{190, 425}, {420, 640}}, false},
        {"a jump nearer where it was, but not back there", true, {700, 900}, {190, 425}, {{190, 425}, {600, 850}},
         false},
        {"a report older than the echo", true, {700, 900}, {190, 425}, {{701, 900}, {190, 425}, {193, 425}}, false},
        {"a report older than the echo, then the pen's", true, {700, 900}, {190, 425},
         {{701, 900}, {190, 425}, {703, 901}}, true},
        {"only the move right after the echo", true, {700, 900}, {190, 425}, {{190, 425}, {192, 425}, {700, 900}},
         false},
        {"a bounce too short to tell", true, {342, 300}, {339, 300}, {{339, 300}, {343, 300}}, false},
        {"no press", false, {700, 900}, {190, 425}, {{190, 425}, {702, 898}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ending the press and the clip keeps one case's finding from reaching the next, and lets
        // both `from` and `to` stand unclamped.
        platform::pressEnded();
        platform::releaseCursorClip();
        if (c.pressing)
            platform::pressStarted(false);
        pointer->moveTo(c.from);
        platform::setCursorPos(c.to);
        // Without a warp that really happened the reports would prove nothing, so the case stops
        // here.
        ASSERT_EQ(pointer->position(), c.to);
        for (const ScreenPoint& report : c.reports)
            platform::judgePointerMove(report);
        EXPECT_EQ(platform::pressIsAbsolute(), c.absolute);
    }
}

TEST_F(AbsolutePressTest, FoundAbsoluteMidPressThePointerIsLetGo)
{
    pointer->moveTo({200, 300});
    platform::pressStarted(false);
    platform::clipCursor(kClip);
    ASSERT_TRUE(pointer->isConfined());
    // Plays a pen that carries the pointer out although the device confines it. The warp that
    // follows starts from here, which makes (700, 900) the old place.
    pointer->moveTo({700, 900});
    platform::setCursorPos({120, 220});
    EXPECT_EQ(platform::judgePointerMove({120, 220}).verdict, MoveVerdict::Drop);
    pointer->moveTo({705, 902});
    // Only 5 and 2 from the old place, right after the echo: this report makes the press absolute,
    // and the same call already delivers it unclamped and lifts the confinement.
    const platform::MoveJudgement judgement = platform::judgePointerMove({705, 902});
    ASSERT_TRUE(platform::pressIsAbsolute());
    // Delivered where the pen is, and nothing holds or moves the pointer any more.
    EXPECT_EQ(judgement.verdict, MoveVerdict::Deliver);
    EXPECT_EQ(judgement.at, (ScreenPoint{705, 902}));
    EXPECT_FALSE(pointer->isConfined());
    EXPECT_EQ(platform::clipCursorRect(), kScreen);
    pointer->clearWarps();
    // For the rest of the press, clipping, setting and reading leave the pointer alone.
    platform::clipCursor(kClip);
    platform::setCursorPos({150, 250});
    EXPECT_EQ(platform::cursorPos(), (ScreenPoint{705, 902}));
    EXPECT_TRUE(pointer->warps().empty());
    EXPECT_FALSE(pointer->isConfined());
}

TEST(AbsoluteDevice, PensAndTouchScreensAreAbsoluteMiceAndTouchpadsAreNot)
{
    using Type = QInputDevice::DeviceType;
    struct Case {
        Type type;
        bool absolute;
    };
    const Case cases[] = {{Type::Stylus, true},   {Type::Airbrush, true}, {Type::Puck, true},
                          {Type::TouchScreen, true}, {Type::Mouse, false},  {Type::TouchPad, false}};
    for (const Case& c : cases) {
        // The type is added to the id so that each device gets its own.
        const QPointingDevice device("device", 4000 + static_cast<int>(c.type), c.type, QPointingDevice::PointerType::Generic,
                                     QInputDevice::Capability::Position, 1, 1);
        EXPECT_EQ(platform::isAbsoluteDevice(&device), c.absolute) << static_cast<int>(c.type);
    }
    // An event may carry no device; that counts as not absolute.
    EXPECT_FALSE(platform::isAbsoluteDevice(nullptr));
}

// The filter marks a press by the device of its first button's event, and ends it
// once the release's handlers ran.
TEST(AbsolutePressFilter, APressIsAbsoluteByItsDeviceUntilItsReleaseWasHandled)
{
    platform::installPointerConfinement(*QCoreApplication::instance());
    const QPointingDevice pen("pen", 4100, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                              QInputDevice::Capability::Position, 1, 2);
    const QPointingDevice touch("touch", 4101, QInputDevice::DeviceType::TouchScreen,
                                QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    struct Case {
        const QPointingDevice* device;
        bool absolute;
    };
    const Case cases[] = {{&pen, true}, {&touch, true}, {QPointingDevice::primaryPointingDevice(), false}};
    QWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device->name().toStdString());
        const QPointF at(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, c.device);
        // sendEvent() passes the application's filters before it returns, so the press is already
        // marked on the next line.
        QCoreApplication::sendEvent(&window, &press);
        EXPECT_EQ(platform::pressIsAbsolute(), c.absolute);
        // A second button is no new press.
        QMouseEvent second(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::LeftButton | Qt::RightButton,
                           Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        // Sent from the primary device, not the case's: if it were taken for a new press, the
        // pen's and the touch screen's would stop being absolute here.
        QCoreApplication::sendEvent(&window, &second);
        EXPECT_EQ(platform::pressIsAbsolute(), c.absolute);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier,
                            c.device);
        // No button is left down in this event, which is what ends the press, though the end
        // itself waits for the event loop.
        QCoreApplication::sendEvent(&window, &release);
        EXPECT_EQ(platform::pressIsAbsolute(), c.absolute) << "ended before the release's handlers ran";
        // Runs the deferred end. Until then the release's handlers can still ask what kind of
        // press it was.
        QCoreApplication::processEvents();
        EXPECT_FALSE(platform::pressIsAbsolute());
    }
}

}  // namespace
