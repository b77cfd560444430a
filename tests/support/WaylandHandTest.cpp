// The Wayland hand on real headless compositors: under each one it drives, the
// pointer reaches a plain window where the hand steers it, the button reaches the
// widget under it, a relative move moves it by as much (no acceleration), and the
// compositor offers the pointer lock and the relative motion a held gesture needs,
// which carry the hand's moves; its keys reach the focused window.
// Each case runs itself again under its compositor.

#include "platform/wayland/WaylandPointerHold.h"
#include "support/WaylandHand.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <linux/input-event-codes.h>

namespace {

using testing_support::onWayland;
using testing_support::pump;
using testing_support::rerunUnderWayland;
using testing_support::waitFor;
using testing_support::WaylandHand;

struct TCompositorCase {
    const char* name;
    const char* compositor;
};

const TCompositorCase kCompositors[] = {
    {"Sway", "sway"},
    {"Mutter", "mutter"},
};

void PrintTo(const TCompositorCase& compositor, std::ostream* out)
{
    *out << compositor.name;
}

// A plain window that keeps the mouse events it gets, in its own coordinates.
class MouseRecorder final : public QWidget {
public:
    struct Press {
        QPoint at;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
    };

    std::optional<QPoint> lastMove;
    std::vector<Press> presses;
    std::vector<Press> releases;
    std::vector<QKeyCombination> keys;  // pressed, with the modifiers held

protected:
    void mouseMoveEvent(QMouseEvent* event) override { lastMove = event->position().toPoint(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        presses.push_back({event->position().toPoint(), event->button(), event->buttons()});
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        releases.push_back({event->position().toPoint(), event->button(), event->buttons()});
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // (A modifier's own key is left out: some platforms report it with its modifier held.)
        if (!event->isAutoRepeat() && event->key() != Qt::Key_Control)
            keys.push_back(event->keyCombination());
    }
};

class UnderCompositors : public ::testing::TestWithParam<TCompositorCase> {
protected:
    // Off Wayland the test has run in its child; whether the body goes on here.
    bool onItsCompositor()
    {
        if (!onWayland()) {
            rerunUnderWayland(GetParam().compositor);
            return false;
        }
        EXPECT_EQ(testing_support::waylandCompositor(), GetParam().compositor);
        return true;
    }

    // The window shown (tracking moves without a button) and drawn by the compositor.
    void showWindow()
    {
        window.setMouseTracking(true);
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(waitFor([this] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
            << "the compositor did not show the window";
    }

    // The hand on the window's point, as the window itself saw it.
    void bringHandTo(WaylandHand& hand, QPoint at)
    {
        ASSERT_TRUE(hand.moveTo(window.mapToGlobal(at))) << "the pointer did not come to " << at.x() << "," << at.y();
        ASSERT_TRUE(waitFor([&] { return window.lastMove == at; }))
            << "the window saw the pointer at " << window.lastMove.value_or(QPoint(-1, -1)).x() << ","
            << window.lastMove.value_or(QPoint(-1, -1)).y();
    }

    MouseRecorder window;
};

TEST_P(UnderCompositors, TheHandSteersThePointerToTheWindowsPoints)
{
    if (!onItsCompositor())
        return;
    WaylandHand hand;
    ASSERT_TRUE(hand.available()) << hand.reason();
    showWindow();

    // Two points in turn: the second is reached from the first, not by chance.
    bringHandTo(hand, QPoint(123, 77));
    bringHandTo(hand, QPoint(310, 245));
    EXPECT_EQ(hand.over(), window.windowHandle());
}

TEST_P(UnderCompositors, ThePressAndReleaseReachTheWidgetUnderThePointer)
{
    if (!onItsCompositor())
        return;
    WaylandHand hand;
    ASSERT_TRUE(hand.available()) << hand.reason();
    showWindow();
    const QPoint at(200, 150);
    bringHandTo(hand, at);

    hand.press();
    ASSERT_TRUE(waitFor([this] { return !window.presses.empty(); })) << "no press reached the window";
    EXPECT_EQ(window.presses.front().at, at);
    EXPECT_EQ(window.presses.front().button, Qt::LeftButton);
    EXPECT_TRUE(window.releases.empty()) << "the release came with the press";

    hand.release();
    ASSERT_TRUE(waitFor([this] { return !window.releases.empty(); })) << "no release reached the window";
    EXPECT_EQ(window.releases.front().at, at);
    EXPECT_EQ(window.releases.front().button, Qt::LeftButton);
    EXPECT_EQ(window.releases.front().buttons, Qt::NoButton);
    pump(50);
    EXPECT_EQ(window.presses.size(), 1u);
    EXPECT_EQ(window.releases.size(), 1u);
}

// A move by (dx, dy) moves the pointer by just that, small or large: the
// compositor adds no acceleration to the hand's device.
TEST_P(UnderCompositors, ARelativeMoveMovesThePointerByAsMuch)
{
    if (!onItsCompositor())
        return;
    WaylandHand hand;
    ASSERT_TRUE(hand.available()) << hand.reason();
    showWindow();
    const QPoint start(150, 120);
    bringHandTo(hand, start);

    struct Move {
        int dx;
        int dy;
    };
    QPoint expected = start;
    for (const Move move : {Move{5, 0}, Move{0, -3}, Move{-60, 45}, Move{120, 0}}) {
        hand.moveBy(move.dx, move.dy);
        expected += QPoint(move.dx, move.dy);
        EXPECT_TRUE(waitFor([&] { return window.lastMove == expected; }))
            << "after the move by " << move.dx << "," << move.dy << " the window saw the pointer at "
            << window.lastMove.value_or(QPoint(-1, -1)).x() << "," << window.lastMove.value_or(QPoint(-1, -1)).y()
            << ", not " << expected.x() << "," << expected.y();
        expected = window.lastMove.value_or(expected);
    }
}

// The hand's keyboard: keys reach the focused window, Control held while its key is
// down (what a shortcut such as Ctrl+S needs).
TEST_P(UnderCompositors, TheKeysReachTheFocusedWindowWithControlHeld)
{
    if (!onItsCompositor())
        return;
    WaylandHand hand;
    ASSERT_TRUE(hand.available()) << hand.reason();
    showWindow();
    ASSERT_TRUE(waitFor([this] { return window.isActiveWindow(); })) << "the window never had the focus";
    hand.key(KEY_A, true);
    hand.key(KEY_A, false);
    hand.key(KEY_LEFTCTRL, true);
    hand.key(KEY_S, true);
    hand.key(KEY_S, false);
    hand.key(KEY_LEFTCTRL, false);
    hand.key(KEY_S, true);
    hand.key(KEY_S, false);
    const std::vector<QKeyCombination> expected{QKeyCombination(Qt::Key_A),
                                                QKeyCombination(Qt::ControlModifier, Qt::Key_S),
                                                QKeyCombination(Qt::Key_S)};
    EXPECT_TRUE(waitFor([&] { return window.keys.size() >= expected.size(); }));
    pump(50);
    EXPECT_EQ(window.keys, expected) << hand.reason();
}

TEST_P(UnderCompositors, TheCompositorOffersThePointerLockAndRelativeMotion)
{
    if (!onItsCompositor())
        return;
    const std::set<std::string> globals = testing_support::waylandGlobals();
    ASSERT_TRUE(globals.count("wl_seat")) << "no seat: the hand's connection saw no compositor";
    EXPECT_TRUE(globals.count("zwp_pointer_constraints_v1"));
    EXPECT_TRUE(globals.count("zwp_relative_pointer_manager_v1"));
}

// What the program counts a held gesture's pushes from: while the program's
// hold is on, the hand's moves reach it as relative motion, by as much, and once
// the compositor has locked the pointer the pointer itself stays put.
TEST_P(UnderCompositors, TheHandsMovesComeAsRelativeMotionWhileThePointerIsHeld)
{
    if (!onItsCompositor())
        return;
    WaylandHand hand;
    ASSERT_TRUE(hand.available()) << hand.reason();
    showWindow();
    const QPoint at(200, 150);
    bringHandTo(hand, at);
    std::string reason;
    std::unique_ptr<platform::WaylandPointerHold> hold = platform::WaylandPointerHold::bind(reason);
    ASSERT_NE(hold, nullptr) << reason;
    QPointF motion;
    std::vector<platform::PointerHold::State> answers;
    ASSERT_TRUE(hold->hold(
        *window.windowHandle(), [&motion](double dx, double dy) { motion += QPointF(dx, dy); },
        [&answers](platform::PointerHold::State state) { answers.push_back(state); }));
    ASSERT_TRUE(waitFor([&] { return hold->isLocked(); })) << "the compositor did not lock the pointer";
    EXPECT_EQ(answers, std::vector<platform::PointerHold::State>{platform::PointerHold::State::Granted});

    const QPoint lockedAt = *window.lastMove;
    const int movesBefore = hand.deliveries();
    hand.moveBy(5, 0);
    hand.moveBy(-7, 3);
    EXPECT_TRUE(waitFor([&] { return motion == QPointF(-2, 3); }))
        << "relative motion " << motion.x() << "," << motion.y();
    pump(100);  // a move of the pointer, were there one, would have come with the motion
    EXPECT_EQ(hand.deliveries(), movesBefore) << "the locked pointer moved";
    EXPECT_EQ(window.lastMove, lockedAt);
    hold->letGo();
    EXPECT_FALSE(hold->isLocked());
}

INSTANTIATE_TEST_SUITE_P(Compositors, UnderCompositors, ::testing::ValuesIn(kCompositors),
                         [](const ::testing::TestParamInfo<TCompositorCase>& info) { return info.param.name; });

}  // namespace
