// What a window gives a user, given by the motive editor itself where it is a
// popup without a title bar of the compositor's (Wayland): its buttons' hints,
// the close box and the drag of its caption strip, and a press that a dialog
// interrupts. The real program under each headless compositor, with the
// compositor's own pointer and button; each case runs itself again under it.

#include "app/window/MainWindow.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "editor/widgets/CaptionStrip.h"
#include "platform/qt/WindowPlacement.h"
#include "sound/MotivePlayer.h"

#include "app/MainWindowFixture.h"
#include "app/window/HandOnWayland.h"
#include "support/WaylandHand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <string>

#include <linux/input-event-codes.h>

namespace {

using namespace app_test;
using testing_support::onWayland;
using testing_support::pump;
using testing_support::waitFor;

class EditorMannersOnWayland : public HandOnWayland {};

TEST_P(EditorMannersOnWayland, EveryButtonOfTheStandingEditorShowsItsHint)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    openStandingEditor();
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(editor().isActiveWindow()) << "the editor took the keyboard from the main window";

    struct Case {
        const char* name;
        QWidget* control;
        const char* hint;
    };
    const Case cases[] = {
        {"help", editor().getHelpButton(), "Help"},
        {"play", editor().getPlayButton(), "Play Motive"},
        {"mode", editor().getModeButton(), "To 'Chord Editor' mode"},
        {"close", editor().getCloseButton(), "Close Editor"},
        {"close box", editor().getCaptionStrip()->closeBox(), "Close Editor"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.name;
        ASSERT_TRUE(hand->moveTo(centreOf(*c.control))) << c.name;
        EXPECT_TRUE(hintShowsAtRest(centreOf(*c.control), c.hint))
            << c.name << ": the hint \"" << c.hint << "\" did not show (shown: \"" << QToolTip::text().toStdString()
            << "\")";
    }
}

// The close box does what the close button does; both end the standing editor
// the same way: hidden, its model gone, the main window working again.
TEST_P(EditorMannersOnWayland, TheCloseBoxClosesAsTheCloseButtonDoes)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    const auto closeWith = [this](const char* name, QWidget* control) {
        SCOPED_TRACE(name);
        openStandingEditor();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(window->isEnabled()) << "the main window works while the editor stands";
        clickAt(centreOf(*control));
        EXPECT_TRUE(waitFor([this] { return !editor().isVisible(); }));
        EXPECT_EQ(view().getModel(), nullptr);
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(window->isPlaybackFinished());
    };
    closeWith("close button", editor().getCloseButton());
    closeWith("close box", editor().getCaptionStrip()->closeBox());
}

// A popup moves only by showing anew: it goes where the drag on its strip ends.
TEST_P(EditorMannersOnWayland, ADragOnTheStripMovesTheStandingEditor)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    openStandingEditor();
    if (HasFatalFailure())
        return;
    const QPoint before = editor().pos();
    const TCaptionStrip& strip = *editor().getCaptionStrip();
    ASSERT_TRUE(hand->moveTo(strip.mapToGlobal(QPoint(100, strip.height() / 2))));
    hand->press();
    pump(30);
    for (int step = 0; step < 8; ++step) {
        const int deliveries = hand->deliveries();
        hand->moveBy(-10, 5);
        ASSERT_TRUE(waitFor([&] { return hand->deliveries() > deliveries; }));
    }
    hand->release();
    EXPECT_TRUE(waitFor([&] { return editor().isVisible() && editor().pos() == before + QPoint(-80, 40); }))
        << "the editor is at " << editor().pos().x() << "," << editor().pos().y() << ", came from " << before.x()
        << "," << before.y();
    EXPECT_NE(view().getModel(), nullptr) << "the drag closed the editor";
}

// A command that opens a dialog while the hand holds the button on a card (the
// keyboard's Save on an unnamed piece): the gesture ends first, and nothing of it
// holds the pointer: the dialog works, and the release made meanwhile is not
// waited for.
TEST_P(EditorMannersOnWayland, ADialogOpenedMidPressEndsTheGestureAndLetsThePointerGo)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    ASSERT_NE(pressOnTheFirstCard(), nullptr);
    ASSERT_TRUE(device().isHolding());

    bool answered = false;
    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_TRUE(
            waitFor([&] { return !device().isHolding() && !view().isPressing() && !canvas->isGestureRunning(); }))
            << "the dialog opened over a press that still holds the pointer";
        EXPECT_FALSE(realPointerHidden());
        EXPECT_FALSE(editor().isVisible()) << "a standing editor keeps the main window, and its dialog, disabled";
        EXPECT_TRUE(dialog.isEnabled());
        hand->release();
        pressed = false;
        pump(100);
        dialog.reject();
        answered = true;
    });
    QTimer::singleShot(0, probe(window).saveAction(), &QAction::trigger);
    ASSERT_TRUE(waitFor([&] { return answered; }, 20000));

    // The pointer goes where the hand takes it, over the main window too.
    const QPoint free = window->mapToGlobal(QPoint(60, 60));
    EXPECT_TRUE(hand->moveTo(free)) << "the pointer is held at " << hand->lastPosition().x() << ","
                                    << hand->lastPosition().y();
    EXPECT_EQ(programPointer(), free);
    EXPECT_TRUE(window->isEnabled());
}

// Ctrl+S, typed on the keyboard mid-press (the button held on a card, the editor
// open) on a piece without a name, opens the Save As dialog as on X11: the press
// ends first, before any pass or after one, no editor is left standing over the
// dialog's main window (which it would disable, and the dialog with it), the
// dialog takes the hand's click on Cancel, and the main window works afterwards:
// the next press opens the editor again. Also after a standing editor was opened,
// dragged and closed.
TEST_P(EditorMannersOnWayland, TheSaveKeyMidPressOpensSaveAsAndEndsThePress)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    auto& keys = dynamic_cast<testing_support::WaylandHand&>(*hand);
    const auto typeSave = [&keys] {
        keys.key(KEY_LEFTCTRL, true);
        keys.key(KEY_S, true);
        keys.key(KEY_S, false);
        keys.key(KEY_LEFTCTRL, false);
    };
    enum class Before { Nothing, Pass, DraggedEditor };
    for (const Before before : {Before::Nothing, Before::DraggedEditor, Before::Pass}) {
        SCOPED_TRACE(before == Before::Nothing ? "before any pass"
                     : before == Before::Pass  ? "after a pass"
                                               : "after a standing editor was dragged and closed");
        if (before == Before::DraggedEditor) {
            openStandingEditor();
            if (HasFatalFailure())
                return;
            const TCaptionStrip& strip = *editor().getCaptionStrip();
            ASSERT_TRUE(hand->moveTo(strip.mapToGlobal(QPoint(100, strip.height() / 2))));
            hand->press();
            pump(30);
            for (int step = 0; step < 4; ++step) {
                const int deliveries = hand->deliveries();
                hand->moveBy(10, 5);
                ASSERT_TRUE(waitFor([&] { return hand->deliveries() > deliveries; }));
            }
            const int placements = platform::placementsOf(editor());
            hand->release();
            ASSERT_TRUE(waitFor([&] {
                return platform::placementsOf(editor()) > placements && editor().isVisible()
                       && editor().windowHandle()->isExposed();
            })) << "the drag moved no editor";
            // The editor shown anew takes the pointer once the compositor has it: the
            // hand comes onto it from the main window below it.
            ASSERT_TRUE(hand->moveTo(window->mapToGlobal(QPoint(10, window->height() - 10))));
            ASSERT_TRUE(hand->moveTo(centreOf(*editor().getCloseButton())));
            ASSERT_TRUE(waitFor([this] { return hand->over() == editor().windowHandle(); }));
            clickAt(centreOf(*editor().getCloseButton()));
            ASSERT_TRUE(waitFor([this] { return !editor().isVisible() && window->isEnabled(); }))
                << "the close button took no click after the drag (the hand at " << hand->lastPosition().x() << ","
                << hand->lastPosition().y() << ", over the editor " << (hand->over() == editor().windowHandle())
                << ", the button at " << centreOf(*editor().getCloseButton()).x() << ","
                << centreOf(*editor().getCloseButton()).y() << ")";
        }
        ASSERT_NE(pressOnTheFirstCard(), nullptr);
        ASSERT_TRUE(waitFor([this] { return editor().windowHandle()->isExposed(); }));
        const std::size_t notesBefore = canvas->getMotive()->notes.size();
        if (before == Before::Pass) {
            const int half = view().getCurrentHalf();
            ASSERT_GT(pushUntil(half == 0 ? 8 : -8, [&] { return view().getCurrentHalf() != half; }), 0);
            ASSERT_EQ(canvas->getMotive()->notes.size(), notesBefore + 1);
        }
        const std::size_t entered = canvas->getMotive()->notes.size();

        bool opened = false;
        whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
            opened = true;
            ASSERT_TRUE(waitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
            EXPECT_TRUE(waitFor([&] { return !view().isPressing() && !canvas->isGestureRunning(); }))
                << "the press goes on under the dialog";
            EXPECT_TRUE(waitFor([this] { return !device().isHolding() && !waylandHold().isLocked(); }))
                << "the pointer is still held";
            EXPECT_TRUE(waitFor([this] { return !editor().isVisible(); })) << "an editor is left over the dialog";
            EXPECT_EQ(view().getModel(), nullptr);
            EXPECT_TRUE(dialog.isEnabled()) << "the dialog is disabled";
            // The release, swallowed by the dialog's modality; then Cancel by a hand.
            hand->release();
            pressed = false;
            // The hand goes over the main window beside the dialog (where sway gives
            // the focus to the window under the pointer), and on to Cancel.
            EXPECT_TRUE(hand->moveTo(window->mapToGlobal(QPoint(60, 60))));
            auto* box = dialog.findChild<QDialogButtonBox*>();
            ASSERT_NE(box, nullptr);
            QPushButton* cancel = box->button(QDialogButtonBox::Cancel);
            ASSERT_NE(cancel, nullptr);
            clickAt(centreOf(*cancel));
            EXPECT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 5000)) << "the dialog takes no click";
            if (dialog.isVisible())
                dialog.reject();
        });
        typeSave();
        const bool asked = waitFor([&] { return opened; });
        if (pressed) {
            hand->release();
            pressed = false;
        }
        ASSERT_TRUE(asked) << "Ctrl+S opened no dialog";
        ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(window->isEnabled()) << "the main window is left disabled";
        EXPECT_FALSE(editor().isVisible());
        EXPECT_EQ(canvas->getMotive()->notes.size(), entered);
        if (HasFailure())
            return;
    }
    // The main window works: a press opens the editor again.
    ASSERT_TRUE(hand->moveTo(staffPoint(canvas->getMotive()->getStartTime(), 4)));
    hand->press();
    pressed = true;
    ASSERT_TRUE(waitFor([this] { return view().isPressing() && editor().isVisible(); }));
    hand->release();
    pressed = false;
    EXPECT_TRUE(waitFor([this] { return !view().isPressing() && !device().isHolding(); }));
}

INSTANTIATE_TEST_SUITE_P(Compositors, EditorMannersOnWayland, ::testing::ValuesIn(kWaylandDesktops),
                         [](const auto& info) { return std::string(info.param.compositor->name); });

}  // namespace
