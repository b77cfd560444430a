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
#include "sound/MotivePlayer.h"

#include "app/MainWindowFixture.h"
#include "app/window/HandOnWayland.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTimer>
#include <QToolTip>

#include <string>

namespace {

using namespace app_test;
using testing_support::onWayland;
using testing_support::pump;
using testing_support::waitFor;

class EditorMannersOnWayland : public HandOnWayland {
protected:
    QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
    void clickAt(QPoint at)
    {
        ASSERT_TRUE(hand->moveTo(at));
        hand->press();
        pump(30);
        hand->release();
    }
};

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
        EXPECT_TRUE(waitFor([&] { return QToolTip::isVisible() && QToolTip::text() == QString(c.hint); }, 5000))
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

INSTANTIATE_TEST_SUITE_P(Compositors, EditorMannersOnWayland, ::testing::ValuesIn(kWaylandDesktops),
                         [](const auto& info) { return std::string(info.param.compositor->name); });

}  // namespace
