// The pointer of a window system that holds the pointer and reports raw motion
// (Wayland), over a hold played by hand: the window system's presses, releases
// and moves are sent to a real window as it would report them.

#include "platform/qt/HeldPointerDevice.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using platform::ScreenPoint;

struct FakeHold final : platform::PointerHold {
    bool cannotAsk = false;
    bool canPut = false;
    std::vector<QWindow*> holds;
    std::vector<QPoint> places;      // where the pointer is to reappear, as told
    std::vector<QPoint> realPlaces;  // where the real one was then
    int letGos = 0;
    Motion motion;
    Answer answer;

    bool hold(QWindow& window, Motion report, Answer answered) override
    {
        if (cannotAsk)
            return false;
        holds.push_back(&window);
        motion = std::move(report);
        answer = std::move(answered);
        return true;
    }
    void placeOnLettingGo(QPoint at, QPoint realAt) override
    {
        places.push_back(at);
        realPlaces.push_back(realAt);
    }
    void letGo() override
    {
        ++letGos;
        motion = nullptr;
        answer = nullptr;
    }
    bool canPutPointer() const override { return canPut; }
    std::string refusalAdvice() const override { return "how to let it hold"; }
};

struct SeenMouse {
    QEvent::Type type;
    QPoint global;
    Qt::MouseButtons buttons;
};

// A window that records the mouse as its widgets see it; its release handler can
// do what the note editor's does.
class MouseWindow final : public QWidget {
public:
    MouseWindow()
    {
        setGeometry(100, 100, 400, 300);
        setMouseTracking(true);
    }
    std::vector<SeenMouse> seen;
    std::function<void()> onRelease;

protected:
    void record(QMouseEvent* event)
    {
        seen.push_back({event->type(), event->globalPosition().toPoint(), event->buttons()});
    }
    void mousePressEvent(QMouseEvent* event) override { record(event); }
    void mouseMoveEvent(QMouseEvent* event) override { record(event); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        record(event);
        if (onRelease)
            onRelease();
    }
};

constexpr platform::TRect kClip{200, 150, 300, 350};  // inside the window's 100..500 x 100..400

class HeldPointerDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::installPointerConfinement(*QCoreApplication::instance());
        auto fake = std::make_unique<FakeHold>();
        hold = fake.get();
        auto held = std::make_unique<platform::HeldPointerDevice>(std::move(fake));
        device = held.get();
        QCoreApplication::instance()->installEventFilter(device);
        previous = platform::replacePointerDevice(std::move(held));
        window.show();
        ASSERT_NE(window.windowHandle(), nullptr);
    }
    void TearDown() override
    {
        platform::releaseCursorClip();
        QCoreApplication::processEvents();
        platform::replacePointerDevice(std::move(previous));
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }

    // What the window system reports, as it reports it: to the window.
    void report(QEvent::Type type, QPoint global, Qt::MouseButtons buttons,
                Qt::MouseButton button = Qt::NoButton)
    {
        QWindow* handle = window.windowHandle();
        QMouseEvent event(type, handle->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    }
    void press(QPoint at) { report(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void release(QPoint at) { report(QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton); }
    void realMove(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) { report(QEvent::MouseMove, at, buttons); }
    void hand(double dx, double dy) { hold->motion(dx, dy); }
    // What was posted, and what that posted in turn.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    std::vector<QPoint> movesSeen() const
    {
        std::vector<QPoint> moves;
        for (const SeenMouse& mouse : window.seen)
            if (mouse.type == QEvent::MouseMove)
                moves.push_back(mouse.global);
        return moves;
    }
    static QPoint programPointer()
    {
        const ScreenPoint at = platform::cursorPos();
        return {at.x, at.y};
    }
    bool cursorHidden() const
    {
        return QGuiApplication::overrideCursor() != nullptr
               && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
    }

    // The editor's start: a press on the window, the pointer put at a start point
    // and confined there.
    void startGesture(QPoint pressAt, QPoint start)
    {
        press(pressAt);
        platform::setCursorPos({start.x(), start.y()});
        platform::clipCursor(kClip);
        window.seen.clear();
    }

    MouseWindow window;
    FakeHold* hold = nullptr;
    platform::HeldPointerDevice* device = nullptr;
    std::unique_ptr<platform::PointerDevice> previous;
};

TEST_F(HeldPointerDeviceTest, AConfinedPressIsHeldAndTheHandMovesTheProgramsPointer)
{
    startGesture({150, 120}, {250, 200});
    ASSERT_EQ(hold->holds.size(), 1u);
    EXPECT_EQ(hold->holds.front(), window.windowHandle());
    EXPECT_TRUE(device->isHolding());
    EXPECT_TRUE(cursorHidden()) << "the real pointer stays visible where it is held";
    ASSERT_TRUE(device->drawnPointer().isShown());
    EXPECT_EQ(device->drawnPointer().window(), &window);
    EXPECT_EQ(device->drawnPointer().tipInWindow(), QPoint(150, 100));

    // Whole pixels move it; the parts of a pixel add up.
    hand(3, -2);
    hand(0.5, 0);
    hand(0.6, 0.25);
    settle();
    EXPECT_EQ(movesSeen(), (std::vector<QPoint>{{253, 198}, {254, 198}}));
    for (const SeenMouse& mouse : window.seen)
        EXPECT_EQ(mouse.buttons, Qt::LeftButton) << "a move of the held press lost its button";
    EXPECT_EQ(programPointer(), QPoint(254, 198));
    EXPECT_EQ(device->drawnPointer().tipInWindow(), QPoint(154, 98));
}

// A pen's or a finger's press (Qt's mouse events made of them carry their device)
// asks for no hold: the real pointer stays shown and its moves arrive where the
// window system puts them, not clamped into the editor's rectangle.
TEST_F(HeldPointerDeviceTest, APensOrATouchsPressIsNotHeld)
{
    const QPointingDevice pen(QStringLiteral("pen"), 4200, QInputDevice::DeviceType::Stylus,
                              QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 2);
    const QPointingDevice touch(QStringLiteral("touch"), 4201, QInputDevice::DeviceType::TouchScreen,
                                QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    for (const QPointingDevice* source : {&pen, &touch}) {
        SCOPED_TRACE(source->name().toStdString());
        QWindow* handle = window.windowHandle();
        const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, handle->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton, buttons,
                              Qt::NoModifier, source);
            QCoreApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, {150, 120}, Qt::LeftButton);
        platform::setCursorPos({250, 200});
        platform::clipCursor(kClip);
        window.seen.clear();
        EXPECT_TRUE(hold->holds.empty());
        EXPECT_FALSE(device->isHolding());
        EXPECT_FALSE(cursorHidden());
        send(QEvent::MouseMove, {450, 380}, Qt::LeftButton);
        EXPECT_EQ(movesSeen(), (std::vector<QPoint>{{450, 380}}));
        send(QEvent::MouseButtonRelease, {450, 380}, Qt::NoButton);
        platform::releaseCursorClip();
        settle();
        EXPECT_EQ(hold->letGos, 0);
    }
}

TEST_F(HeldPointerDeviceTest, EveryPushPastTheEdgeArrivesOnTheEdge)
{
    // The edge counts pushes by moves: each step of the hand beyond it is one.
    startGesture({150, 120}, {298, 200});
    for (int push = 0; push < 4; ++push)
        hand(5, 0);
    settle();
    EXPECT_EQ(movesSeen(), (std::vector<QPoint>(4, QPoint(kClip.right - 1, 200))));
    EXPECT_EQ(programPointer(), QPoint(kClip.right - 1, 200));
}

TEST_F(HeldPointerDeviceTest, TheWindowSystemsOwnMovesDoNotReachAHeldPress)
{
    startGesture({150, 120}, {250, 200});
    realMove({150, 121}, Qt::LeftButton);
    EXPECT_TRUE(window.seen.empty());
    EXPECT_EQ(programPointer(), QPoint(250, 200));
}

TEST_F(HeldPointerDeviceTest, MotionReportedBeforeTheReleaseReachesTheWindowBeforeIt)
{
    startGesture({150, 120}, {250, 200});
    hand(4, 0);
    release({150, 120});  // the window system's release overtakes the posted moves
    ASSERT_EQ(window.seen.size(), 2u);
    EXPECT_EQ(window.seen[0].type, QEvent::MouseMove);
    EXPECT_EQ(window.seen[0].global, QPoint(254, 200));
    EXPECT_EQ(window.seen[1].type, QEvent::MouseButtonRelease);
    settle();
    EXPECT_EQ(movesSeen().size(), 1u) << "a move was delivered twice";
}

TEST_F(HeldPointerDeviceTest, LettingGoShowsTheRealPointerWhereTheReleaseLeftTheProgramsPointer)
{
    // The editor's release puts the pointer back on the card it came from.
    startGesture({150, 120}, {250, 200});
    window.onRelease = [] {
        platform::releaseCursorClip();
        platform::setCursorPos({140, 120});
    };
    release({150, 120});
    EXPECT_FALSE(device->isHolding());
    EXPECT_FALSE(cursorHidden());
    EXPECT_EQ(hold->letGos, 0) << "let go before the handler was done";
    // The place is told at once: a window system may end the hold before it is let go.
    ASSERT_FALSE(hold->places.empty());
    EXPECT_EQ(hold->places.back(), QPoint(140, 120));
    // The pointer, still held, enters the window the editor left: no move of the hand.
    realMove({150, 120});
    settle();
    EXPECT_EQ(hold->letGos, 1);
    EXPECT_EQ(hold->places.back(), QPoint(140, 120));
    EXPECT_FALSE(device->drawnPointer().isShown());
}

// Between the hold's end and the window system being told to let go, the pointer is
// still held where it was: a move it reports then (the pointer entering the window
// the editor left) is no move of the hand and leaves the program's pointer where
// the release put it. Once let go, the real pointer's moves are followed again.
TEST_F(HeldPointerDeviceTest, AMoveReportedBeforeTheLetGoDoesNotMoveTheProgramsPointerBack)
{
    startGesture({150, 120}, {250, 200});
    window.onRelease = [] {
        platform::releaseCursorClip();
        platform::setCursorPos({140, 120});
    };
    release({150, 120});
    ASSERT_EQ(hold->letGos, 0);
    window.seen.clear();
    realMove({260, 210});
    EXPECT_EQ(programPointer(), QPoint(140, 120));
    EXPECT_TRUE(movesSeen().empty()) << "the held pointer's move reached the window";
    settle();
    ASSERT_EQ(hold->letGos, 1);
    EXPECT_EQ(programPointer(), QPoint(140, 120));

    realMove({145, 122});
    EXPECT_EQ(programPointer(), QPoint(145, 122));
    EXPECT_EQ(movesSeen(), (std::vector<QPoint>{{145, 122}}));
}

// The pointer coming into a window (one that went from under it sends no move) is
// where the real pointer is: the program's follows it, unless it is held.
TEST_F(HeldPointerDeviceTest, ThePointerEnteringAWindowIsFollowedUnlessHeld)
{
    const auto enter = [this](QPoint global) {
        QWindow* handle = window.windowHandle();
        QEnterEvent event(handle->mapFromGlobal(QPointF(global)), handle->mapFromGlobal(QPointF(global)),
                          QPointF(global));
        QCoreApplication::sendEvent(handle, &event);
    };
    realMove({120, 130});
    enter({300, 250});
    EXPECT_EQ(programPointer(), QPoint(300, 250));

    startGesture({150, 120}, {250, 200});
    enter({160, 125});
    EXPECT_EQ(programPointer(), QPoint(250, 200)) << "the held pointer's entry moved the program's";
    release({150, 120});
    settle();
}

TEST_F(HeldPointerDeviceTest, TheLastReleaseEndsAHoldTheProgramKept)
{
    startGesture({150, 120}, {250, 200});
    const platform::PointerHold::Motion lateMotion = hold->motion;
    release({150, 120});
    settle();
    EXPECT_FALSE(device->isHolding());
    EXPECT_EQ(hold->letGos, 1);
    // Motion the window system had reported before it was told.
    lateMotion(5, 0);
    settle();
    EXPECT_TRUE(movesSeen().empty()) << "motion after the hold moved the pointer";
}

TEST_F(HeldPointerDeviceTest, WithoutTheUsersPressThePointerIsTheProgramsAlone)
{
    // A demonstration confines and moves the pointer with no button down: nothing
    // is held, the program draws its pointer, and the user's hand takes it back.
    realMove({120, 130});
    platform::clipCursor(kClip);
    EXPECT_TRUE(hold->holds.empty());
    EXPECT_EQ(programPointer(), QPoint(200, 150));
    platform::setCursorPos({260, 220});
    EXPECT_EQ(programPointer(), QPoint(260, 220));
    EXPECT_TRUE(device->drawnPointer().isShown());
    EXPECT_FALSE(cursorHidden());

    // No warp awaits an echo: a move of the hand onto a warped point is the hand's.
    window.seen.clear();
    realMove({260, 220});
    EXPECT_EQ(movesSeen(), (std::vector<QPoint>{{260, 220}}));
    EXPECT_FALSE(device->drawnPointer().isShown());
}

// A hold the window system will not take (it answers later, or takes it back)
// must never leave the user without a visible pointer that goes where the hand
// goes, unless the pointer can be put back when the press is over.
TEST_F(HeldPointerDeviceTest, ARefusedHoldGoesOnHiddenOnlyWhereThePointerCanBePutBack)
{
    using State = platform::PointerHold::State;
    struct Case {
        const char* name;
        bool canPut;
        std::vector<State> answers;
        bool driven;  // the hand's motion still moves the program's pointer, the real one hidden
    };
    const Case cases[] = {
        {"granted", false, {State::Granted}, true},
        {"refused, put back afterwards", true, {State::Refused}, true},
        {"refused, nothing puts it back", false, {State::Refused}, false},
        {"revoked mid-press", true, {State::Granted, State::Revoked}, false},
        {"granted after all", false, {State::Refused, State::Granted}, true},
    };
    testing_support::MessageRecorder told;
    for (const Case& c : cases) {
        hold->canPut = c.canPut;
        startGesture({150, 120}, {250, 200});
        for (State answer : c.answers)
            hold->answer(answer);
        EXPECT_EQ(device->isDrivenByMotion(), c.driven) << c.name;
        EXPECT_EQ(cursorHidden(), c.driven) << c.name;
        EXPECT_EQ(device->drawnPointer().isShown(), c.driven) << c.name << ": two pointers, or none";

        hand(4, 0);
        realMove({450, 210}, Qt::LeftButton);
        settle();
        // Driven, the hand's motion moves it; otherwise the real pointer does, judged
        // against the confinement as where nothing holds.
        const std::vector<QPoint> expected =
            c.driven ? std::vector<QPoint>{{254, 200}} : std::vector<QPoint>{{kClip.right - 1, 210}};
        EXPECT_EQ(movesSeen(), expected) << c.name;

        release({150, 120});
        settle();
        EXPECT_FALSE(cursorHidden()) << c.name;
        EXPECT_FALSE(device->drawnPointer().isShown()) << c.name;
        told.messages.clear();
    }
}

TEST_F(HeldPointerDeviceTest, TheFirstRefusalOnAWindowOfItsOwnIsToldOnceWhenThePressIsOver)
{
    using State = platform::PointerHold::State;
    testing_support::MessageRecorder told;
    hold->canPut = true;
    startGesture({150, 120}, {250, 200});
    hold->answer(State::Refused);
    settle();
    EXPECT_TRUE(told.messages.empty()) << "told in the middle of the press";
    release({150, 120});
    settle();
    ASSERT_EQ(told.messages.size(), 1u);
    EXPECT_EQ(told.messages.front().first, "how to let it hold");

    startGesture({150, 120}, {250, 200});
    hold->answer(State::Refused);
    release({150, 120});
    settle();
    EXPECT_EQ(told.messages.size(), 1u) << "told again";
}

TEST_F(HeldPointerDeviceTest, ARefusalOverAPopupIsNotTold)
{
    // Some window systems hold the pointer over no popup at all: nothing the user
    // could change.
    using State = platform::PointerHold::State;
    testing_support::MessageRecorder told;
    QWidget popup(nullptr, Qt::ToolTip);
    popup.setGeometry(150, 130, 200, 200);
    popup.show();
    popup.windowHandle()->setTransientParent(window.windowHandle());
    QWindow* handle = popup.windowHandle();
    const QPoint at(160, 140);
    QMouseEvent press(QEvent::MouseButtonPress, handle->mapFromGlobal(QPointF(at)), QPointF(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    platform::clipCursor(kClip);
    ASSERT_EQ(hold->holds.back(), handle);
    hold->answer(State::Refused);
    QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(QPointF(at)), QPointF(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
    platform::releaseCursorClip();
    settle();
    EXPECT_TRUE(told.messages.empty());
}

TEST_F(HeldPointerDeviceTest, HandedBackThePointerDrawnByTheProgramGoes)
{
    // A demonstration moved the program's pointer and ended; the hand has not moved.
    realMove({120, 130});
    platform::setCursorPos({260, 220});
    ASSERT_TRUE(device->drawnPointer().isShown());
    platform::handPointerBack();
    EXPECT_FALSE(device->drawnPointer().isShown());
    EXPECT_EQ(programPointer(), QCursor::pos());

    // A press of the hand holds as ever afterwards.
    startGesture({150, 120}, {250, 200});
    EXPECT_TRUE(device->drawnPointer().isShown());
    platform::handPointerBack();
    EXPECT_TRUE(device->drawnPointer().isShown()) << "a held press lost its pointer";
    release({150, 120});
}

TEST_F(HeldPointerDeviceTest, AHoldTheWindowSystemRefusesLeavesItsMovesToTheConfinement)
{
    hold->cannotAsk = true;
    startGesture({150, 120}, {250, 200});
    EXPECT_FALSE(device->isHolding());
    EXPECT_FALSE(cursorHidden());
    realMove({450, 200}, Qt::LeftButton);
    EXPECT_EQ(movesSeen(), (std::vector<QPoint>{{kClip.right - 1, 200}}));
}

}  // namespace
