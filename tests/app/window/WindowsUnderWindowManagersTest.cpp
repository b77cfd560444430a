// The main window and the standing editor of the real program on a real X server,
// without a window manager and under decorating ones, with the real pointer and
// button (the note-entry gesture itself is NoteGestureTest.cpp, under every
// desktop). Where things are is taken from the X server itself, not from Qt. Each
// case runs itself again under Xvfb with its window manager.

#include "app/window/UnderWindowManagers.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <string>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::pump;
using testing_support::handTo;
using testing_support::screenshot;
using testing_support::waitFor;

TEST_P(UnderWindowManagers, TheMainWindowsFrameIsOnTheScreen)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(x.available()) << "no X server";
    waitForMainWindow();
    const QRect available = window->screen()->availableGeometry();
    // By the X server: the client area's top less the frame's top margin.
    const int clientTop = x.screenOrigin(window->winId()).y();
    const int frameTop = clientTop - (window->geometry().top() - window->frameGeometry().top());
    EXPECT_GE(frameTop, available.top());
    EXPECT_GE(window->frameGeometry().top(), available.top());
    EXPECT_GE(window->frameGeometry().left(), available.left());
    screenshot(std::string(GetParam().name) + "-main-window.png");
}

// Sees the mouse buttons a window gets.
class ButtonWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            released = true;
        return false;
    }
    bool released = false;
};

TEST_P(UnderWindowManagers, AStandingEditorStaysAboveTheMainWindowWhenItIsClicked)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(buttons.available()) << "no XTest";
    ASSERT_TRUE(x.available()) << "no X server";
    waitForMainWindow();
    TUMotiveCanvas* canvas = probe(window).firstCardCanvas();
    ASSERT_NE(canvas, nullptr);

    // A press on the staff released at once: the editor stands open.
    handTo(onScreen(canvas, QPoint(canvas->xOfTime(canvas->getMotive()->getStartTime()), 60)), 30);
    buttons.left(true);
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
    buttons.left(false);
    ASSERT_TRUE(waitFor([this] { return !view().isPressing(); }));
    ASSERT_TRUE(editor().isVisible());
    ASSERT_TRUE(waitFor([this] { return x.isAbove(editor().winId(), window->winId()); }));
    screenshot(std::string(GetParam().name) + "-standing-editor.png");

    // A click on the main window beside the editor, which a window manager may raise
    // to the top of the whole stack (as some do; the test does it where there is
    // none): the editor rises again.
    const QWidget* tree = probe(window).navigationTree();
    const QPoint at = onScreen(tree, tree->rect().center());
    ASSERT_FALSE(QRect(onScreen(&editor(), QPoint(0, 0)), editor().size()).contains(at));
    ButtonWatch watch;
    window->windowHandle()->installEventFilter(&watch);
    handTo(at, 30);
    if (!underManager())
        x.raiseToTop(window->winId());
    buttons.left(true);
    pump(30);
    buttons.left(false);
    ASSERT_TRUE(waitFor([&] { return watch.released; }));
    EXPECT_TRUE(waitFor([this] { return x.isAbove(editor().winId(), window->winId()); }, 3000))
        << "the main window covers the editor";
    EXPECT_TRUE(editor().isVisible());
    window->windowHandle()->removeEventFilter(&watch);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, UnderWindowManagers, ::testing::ValuesIn(kWindowManagers),
                         windowManagerCaseName);

}  // namespace
