#pragma once
// The real program as a Wayland client under each headless compositor the tests
// run under, with the compositor's own pointer and button driven by a hand: the
// compositors and what each grants, the main window shown, the hand seeing what
// the program sees, and the waits and answers the gesture tests share.

#include "app/window/MainWindow.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/ClipMaker.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "platform/qt/HeldPointerDevice.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/wayland/WaylandPointerHold.h"

#include "app/ShownMainWindowOnWayland.h"
#include "support/MessageRecorder.h"
#include "support/WaylandHand.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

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

class HandOnWayland : public ShownMainWindowOnWayland, public ::testing::WithParamInterface<TCompositorCase> {
protected:
    void SetUp() override
    {
        ShownMainWindowOnWayland::SetUp();
        if (window) {
            hand = std::make_unique<testing_support::WaylandHand>();
            // The hand sees the moves the program sees: the held pointer's filter goes
            // before it again (a compositor that does not hold the pointer still
            // reports where the real one wanders, which the program sets aside).
            QCoreApplication::instance()->installEventFilter(&device());
        }
    }
    void TearDown() override
    {
        if (hand && pressed)
            hand->release();
        if (window) {
            view().stopViewTimer();
            view().releaseModel();
        }
        ShownMainWindowOnWayland::TearDown();
    }

    // The hand over the first card's empty motive, which is returned.
    TMotive* startOnTheFirstCard()
    {
        EXPECT_TRUE(hand->available()) << hand->reason();
        testing_support::pump(100);
        canvas = probe(window).firstCardCanvas();
        EXPECT_NE(canvas, nullptr);
        if (!hand->available() || canvas == nullptr)
            return nullptr;
        EXPECT_TRUE(canvas->getMotive()->notes.empty());
        EXPECT_TRUE(hand->enter()) << "the pointer never came over the window";
        return canvas->getMotive();
    }

    // The hand presses on the first card's staff, at the motive's start: the editor
    // opens over the press. The card's motive, or null when that did not come.
    TMotive* pressOnTheFirstCard()
    {
        TMotive* motive = startOnTheFirstCard();
        if (motive == nullptr)
            return nullptr;
        EXPECT_TRUE(hand->moveTo(staffPoint(motive->getStartTime(), 4)));
        hand->press();
        pressed = true;
        const bool opened =
            testing_support::waitFor([this] { return view().isPressing() && editor().isVisible(); });
        EXPECT_TRUE(opened) << "no editor opened over the press";
        return opened ? motive : nullptr;
    }
    // The point of the first card's staff `right` pixels after a tick's edit line.
    QPoint staffPoint(int tick, int right) const
    {
        return canvas->mapToGlobal(QPoint(canvas->xOfTime(tick) + right, 60));
    }

    // A press on the first card's staff at the motive's start, released at once: the
    // editor stands open. Where the compositor would not hold that press, that has
    // been told (the first time), and the message is set aside.
    void openStandingEditor()
    {
        ASSERT_NE(pressOnTheFirstCard(), nullptr);
        hand->release();
        pressed = false;
        ASSERT_TRUE(testing_support::waitFor([this] { return !view().isPressing() && !device().isHolding(); }));
        ASSERT_TRUE(editor().isVisible()) << "no standing editor";
        ASSERT_TRUE(testing_support::waitFor([this] { return !waylandHold().isLocked(); }));
        if (!GetParam().grantsLocks && !refusalTold) {
            ASSERT_TRUE(testing_support::waitFor([this] { return told.messages.size() == 1; }));
            refusalTold = true;
        }
        EXPECT_LE(told.messages.size(), 1u);
        told.messages.clear();
        ASSERT_TRUE(testing_support::waitFor(
            [this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));
    }

    TVariantView& view() { return *probe(window).editor()->getView(); }
    TWMotiveEditor& editor() { return *probe(window).editor(); }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    QPoint onView(int x, int y) { return view().mapToGlobal(QPoint(x, y)); }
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

    // The pushes the direction takes to pass, by its start and step.
    static int pushesToPass(const TClipMaker::TDirection& direction)
    {
        return (TClipMaker::kPassLevel - direction.start + direction.step - 1) / direction.step;
    }
    const TClipMaker::TDirection* direction(bool sameRowOnly)
    {
        for (const TClipMaker::TDirection& d : view().getClipMaker().currentClip.directions)
            if (d.sameRowOnly == sameRowOnly)
                return &d;
        return nullptr;
    }

    // Whether the real pointer, let go, is at `target`: the compositor tells only
    // by moving it, so the hand moves it one pixel right. The hand's moves come by
    // another way than the program's letting go, so one may reach the compositor
    // first: spent on the pointer still held (it stays put), or on the pointer
    // before the compositor puts it back (then it lands on the target itself).
    bool realPointerComesBackAt(QPoint target)
    {
        bool moved = false;
        for (int tries = 0; tries < 20 && !moved; ++tries) {
            const int before = hand->deliveries();
            hand->moveBy(1, 0);
            moved = testing_support::waitFor([&] { return hand->deliveries() > before; }, 500);
        }
        const auto there = [&] {
            return hand->lastPosition() == target + QPoint(1, 0) || hand->lastPosition() == target;
        };
        if (moved)
            testing_support::waitFor(there, 1000);
        if (moved && there())
            return true;
        ADD_FAILURE() << "the real pointer came back at " << hand->lastPosition().x() << ", "
                      << hand->lastPosition().y() << ", not at " << target.x() << ", " << target.y();
        return false;
    }

    // Pushes of the hand of `step` pixels each until `done` holds; how many it took.
    int pushUntil(int step, const std::function<bool()>& done, int most = 80)
    {
        int pushes = 0;
        while (!done() && pushes < most) {
            const int before = hand->deliveries();
            hand->moveBy(step, 0);
            ++pushes;
            testing_support::waitFor([&] { return hand->deliveries() > before || done(); });
        }
        return done() ? pushes : -1;
    }

    // The compositor's answer to the hold of the press: granted, or refused.
    void expectHoldAnswered(bool granted)
    {
        using State = platform::PointerHold::State;
        ASSERT_TRUE(testing_support::waitFor([this] { return waylandHold().state() != State::Asked; }))
            << "the compositor never answered";
        EXPECT_EQ(waylandHold().state(), granted ? State::Granted : State::Refused);
        EXPECT_EQ(waylandHold().isLocked(), granted);
    }

    std::unique_ptr<testing_support::WaylandHand> hand;
    TUMotiveCanvas* canvas = nullptr;
    bool pressed = false;
    testing_support::MessageRecorder told;
    bool refusalTold = false;
};

}  // namespace app_test
