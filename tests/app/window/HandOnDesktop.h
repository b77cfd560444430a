#pragma once
// The real program under every desktop it meets: X11 without a window manager and
// under decorating ones, and Wayland under headless compositors (with what each
// grants), worked by one hand (support/Hand.h) whatever the window system. The
// case says which desktop; the test reruns itself there (Xvfb with the window
// manager, or the compositor) and the hand drives the real pointer and button.

#include "app/window/UnderWindowManagers.h"

#include "editor/variantview/ClipMaker.h"
#include "platform/qt/HeldPointerDevice.h"
#include "platform/wayland/WaylandPointerHold.h"

#include "app/MainWindowFixture.h"
#include "app/ShownMainWindowOnWayland.h"
#include "support/Hand.h"
#include "support/MessageRecorder.h"
#include "support/WaylandHand.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QToolTip>
#include <QWindow>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace app_test {

struct TCompositorCase {
    const char* name;
    const char* compositor;
    // Whether it grants the lock of a press on the main window: sway as Debian ships
    // it grants none (its configuration has no seat block).
    bool grantsLocks;
    // Whether it holds the pointer for a press on a popup: sway grants the lock of
    // the focused window's own surface, mutter only that of the surface under the
    // pointer when its window has the focus, which a popup never has.
    bool holdsOverPopup;
    // Whether the program can put the pointer back without a lock (sway's command socket).
    bool putsPointerBack;
};

inline const TCompositorCase kCompositors[] = {{"Sway", "sway", true, true, true},
                                               {"SwayAsShipped", "sway-default", false, false, true},
                                               {"Mutter", "mutter", true, false, false}};

inline void PrintTo(const TCompositorCase& compositor, std::ostream* out)
{
    *out << compositor.name;
}

// One desktop: an X server with its window manager, or a Wayland compositor.
struct TDesktopCase {
    const TWindowManagerCase* manager = nullptr;
    const TCompositorCase* compositor = nullptr;

    std::string name() const
    {
        return manager ? std::string("X11") + manager->name : std::string("Wayland") + compositor->name;
    }
};

inline const TDesktopCase kX11Desktops[] = {
    {&kWindowManagers[0], nullptr}, {&kWindowManagers[1], nullptr}, {&kWindowManagers[2], nullptr}};
inline const TDesktopCase kWaylandDesktops[] = {
    {nullptr, &kCompositors[0]}, {nullptr, &kCompositors[1]}, {nullptr, &kCompositors[2]}};

inline std::vector<TDesktopCase> allDesktops()
{
    std::vector<TDesktopCase> all(std::begin(kX11Desktops), std::end(kX11Desktops));
    all.insert(all.end(), std::begin(kWaylandDesktops), std::end(kWaylandDesktops));
    return all;
}

inline std::string desktopCaseName(const ::testing::TestParamInfo<TDesktopCase>& info)
{
    return info.param.name();
}

inline void PrintTo(const TDesktopCase& desktop, std::ostream* out)
{
    *out << desktop.name();
}

class HandOnDesktop : public MainWindowTest, public ::testing::WithParamInterface<TDesktopCase> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!onTheDesktop())
            return;
        if (onX11()) {
            // Where the window manager puts it.
            window = showMainWindowOnX11("", false);
            hand = std::make_unique<testing_support::XTestHand>();
        } else {
            showMainWindowOnWayland(window);
            if (!window)
                return;
            hand = std::make_unique<testing_support::WaylandHand>();
            // The hand sees the moves the program sees: the held pointer's filter goes
            // before it again.
            QCoreApplication::instance()->installEventFilter(&heldPointerDevice());
        }
    }
    void TearDown() override
    {
        if (hand && pressed)
            hand->release();
        if (onX11())
            closeMainWindowOnX11(window);
        else if (window) {
            view().stopViewTimer();
            view().releaseModel();
            closeMainWindowOnWayland(window);
        }
        MainWindowTest::TearDown();
    }

    bool onX11() const { return GetParam().manager != nullptr; }
    // Whether the run is on the case's window system; otherwise the test reruns there.
    bool onTheDesktop() const { return onX11() ? testing_support::onX11() : testing_support::onWayland(); }
    void rerunOnTheDesktop() const
    {
        if (onX11())
            testing_support::rerunUnderXvfb(GetParam().manager->windowManager);
        else
            testing_support::rerunUnderWayland(GetParam().compositor->compositor);
    }
    bool underWindowManager() const { return onX11() && *GetParam().manager->windowManager != '\0'; }
    // Whether the compositor grants the lock of a press on the main window (X11
    // has no such lock: the program keeps the pointer in place itself).
    bool grantsLocks() const { return onX11() || GetParam().compositor->grantsLocks; }

    // The main window shown, and under a window manager framed: Qt knows its frame.
    void waitForMainWindow()
    {
        using testing_support::waitFor;
        ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        if (underWindowManager()) {
            ASSERT_TRUE(waitFor([this] { return window->frameGeometry().top() < window->geometry().top(); }))
                << "the window manager gave the main window no frame";
        }
        testing_support::pump(100);
    }

    // Where a widget's point is on the screen: on X11 by the X server, where Qt's own
    // idea may lag behind a window manager; on Wayland Qt's is all there is.
    QPoint onScreen(const QWidget* widget, QPoint at)
    {
        return onX11() ? onScreenByX(x, widget, at) : widget->mapToGlobal(at);
    }
    QPoint onView(int viewX, int viewY) { return onScreen(&view(), QPoint(viewX, viewY)); }
    // The point of the card's staff `right` pixels after a tick's edit line.
    QPoint staffPoint(int tick, int right) { return onScreen(canvas, QPoint(canvas->xOfTime(tick) + right, 60)); }

    static QPoint programPointer()
    {
        const platform::ScreenPoint at = platform::cursorPos();
        return {at.x, at.y};
    }
    static int rowMiddle(int pitch) { return noteview::pitchRowTop(pitch) + 9; }
    static bool realPointerHidden()
    {
        return QGuiApplication::overrideCursor() != nullptr
               && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
    }

    TVariantView& view() { return *probe(window).editor()->getView(); }
    TWMotiveEditor& editor() { return *probe(window).editor(); }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    static platform::HeldPointerDevice& device() { return heldPointerDevice(); }
    static const platform::WaylandPointerHold& waylandHold() { return waylandPointerHold(); }

    int candidatePitch(const std::function<bool(int pitch, int best)>& better)
    {
        return waitingCandidate(view(), better);
    }
    // The pushes the pass takes by its gauge's start and step.
    int pushesToPass()
    {
        for (const TClipMaker::TDirection& d : view().getClipMaker().currentClip.directions)
            if (d.sameRowOnly)
                return (TClipMaker::kPassLevel - d.start + d.step - 1) / d.step;
        return -1;
    }

    // Whether the hint shows while the hand, just brought to `at`, rests there. A
    // rest the window system interrupts (the keyboard moved between windows, a
    // window activated late: Qt then waits for the hand's next move, as it should)
    // is taken again, 1 pixel aside and back, once the program is in front.
    bool hintShowsAtRest(QPoint at, const QString& hint)
    {
        using testing_support::waitFor;
        const auto shown = [&] { return QToolTip::isVisible() && QToolTip::text() == hint; };
        for (int rest = 0; rest < 4; ++rest) {
            if (rest > 0) {
                if (!waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; })
                    || !hand->moveTo(at + QPoint(1, 0)) || !hand->moveTo(at))
                    return false;
            }
            const int before = hand->focusChanges();
            if (waitFor([&] { return shown() || hand->focusChanges() != before; }, 5000) && shown())
                return true;
            if (hand->focusChanges() == before)
                return false;  // a rest nothing interrupted, and no hint
            testing_support::pump(100);
            if (shown())
                return true;
        }
        return false;
    }

    // The compositor's answer to the hold of the press: granted, or refused.
    void expectHoldAnswered(bool granted)
    {
        using State = platform::PointerHold::State;
        ASSERT_TRUE(testing_support::waitFor([] { return waylandHold().state() != State::Asked; }))
            << "the compositor never answered";
        EXPECT_EQ(waylandHold().state(), granted ? State::Granted : State::Refused);
        EXPECT_EQ(waylandHold().isLocked(), granted);
    }

    // Whether the real pointer, let go, is at `target`.
    bool realPointerComesBackAt(QPoint target)
    {
        const QPoint at = hand->realPosition(target);
        if (at == target)
            return true;
        ADD_FAILURE() << "the real pointer came back at " << at.x() << ", " << at.y() << ", not at " << target.x()
                      << ", " << target.y();
        return false;
    }

    std::unique_ptr<TMainWindow> window;
    std::unique_ptr<testing_support::Hand> hand;
    testing_support::XServerWindows x;
    TUMotiveCanvas* canvas = nullptr;
    bool pressed = false;
    testing_support::MessageRecorder told;
};

}  // namespace app_test
