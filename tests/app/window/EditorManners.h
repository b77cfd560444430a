#pragma once
// The motive editor's manners on a real X server, without a window manager and
// under decorating ones: the real program worked with the real pointer and
// buttons, the stack and places read from the X server (UnderWindowManagers.h),
// with what the editor's tests share: the standing editor opened by a hand, clicks
// and drags, the free pointer, and windows that stand above the editor.

#include "app/window/UnderWindowManagers.h"

#include "editor/widgets/CaptionStrip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QToolTip>
#include <QWindow>

#include <string>

namespace app_test {

inline bool higher(int pitch, int best)
{
    return pitch > best;
}

inline bool lower(int pitch, int best)
{
    return pitch < best;
}

class EditorManners : public UnderWindowManagers {
protected:
    // The test's own preconditions; false (with the failure reported) where the run
    // cannot work the program as a hand does.
    bool readyToWork()
    {
        EXPECT_TRUE(buttons.available()) << "no XTest";
        EXPECT_TRUE(x.available()) << "no X server";
        if (!buttons.available() || !x.available())
            return false;
        waitForMainWindow();
        canvas = probe(window).firstCardCanvas();
        EXPECT_NE(canvas, nullptr);
        return canvas != nullptr && !::testing::Test::HasFatalFailure();
    }

    TMotive& motive() { return *canvas->getMotive(); }
    std::string caseName(const std::string& what) const { return std::string(GetParam().name) + "-" + what; }

    // The real pointer on the card's staff at the end of what the motive holds.
    void handToStaffEnd()
    {
        int time = motive().getStartTime();
        for (const TNote& note : motive().notes)
            time += note.duration;
        testing_support::handTo(onScreen(canvas, QPoint(canvas->xOfTime(time), 60)), 30);
    }

    // A press on the staff released at once: the editor stands open.
    bool openStandingEditor()
    {
        handToStaffEnd();
        buttons.left(true);
        const bool pressed = testing_support::waitFor([this] { return view().isPressing() && editor().isVisible(); });
        buttons.left(false);
        EXPECT_TRUE(pressed) << "the press on the staff opened no editor";
        EXPECT_TRUE(testing_support::waitFor([this] { return !view().isPressing(); }));
        EXPECT_TRUE(testing_support::waitFor(
            [this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));
        EXPECT_TRUE(testing_support::waitFor([this] { return x.isAbove(editor().winId(), window->winId()); }))
            << "the standing editor is under the main window";
        testing_support::pump(100);  // what a window manager does to a new window, it has done by now
        return pressed && editor().isVisible() && view().getModel() != nullptr;
    }

    QPoint editorOrigin() { return x.screenOrigin(editor().winId()); }
    QPoint mainOrigin() { return x.screenOrigin(window->winId()); }
    QPoint centreOf(const QWidget* widget) { return onScreen(widget, widget->rect().center()); }

    // A point of the main window well away from the editor: the navigation tree's middle.
    QPoint inMainWindowBesideEditor()
    {
        const QPoint at = centreOf(probe(window).navigationTree());
        EXPECT_FALSE(editor().isVisible() && QRect(editorOrigin(), editor().size()).contains(at));
        return at;
    }

    // A click of the real left button there.
    void clickAt(QPoint at)
    {
        testing_support::handTo(at, 30);
        buttons.left(true);
        testing_support::pump(30);
        buttons.left(false);
        testing_support::pump(30);
    }

    // A drag of the real left button from one point to another, in steps as a hand
    // moves.
    void dragFromTo(QPoint from, QPoint to)
    {
        testing_support::handTo(from, 30);
        buttons.left(true);
        testing_support::pump(50);
        constexpr int kSteps = 12;
        for (int step = 1; step <= kSteps; ++step)
            testing_support::handTo(from + (to - from) * step / kSteps, 15);
        testing_support::pump(50);
        buttons.left(false);
        testing_support::pump(50);
    }

    // The real pointer, brought there by a hand, stays there: nothing confines it.
    ::testing::AssertionResult pointerIsFree(QPoint at)
    {
        testing_support::handTo(at + QPoint(-12, -8), 10);
        testing_support::handTo(at, 10);
        QCursor::pos();  // a round trip: the moves' reports are on their way to the program
        testing_support::pump(150);
        const QPoint now = QCursor::pos();
        const platform::TRect clip = platform::clipCursorRect();
        const platform::TRect desktop = platform::pointerDevice().screenRect();
        if (now != at)
            return ::testing::AssertionFailure() << "the pointer moved to (" << at.x() << ", " << at.y()
                                                 << ") went to (" << now.x() << ", " << now.y() << ")";
        if (!(clip == desktop))
            return ::testing::AssertionFailure() << "the pointer is confined to " << clip;
        return ::testing::AssertionSuccess();
    }

    // Whether `upper` stands above the editor and keeps standing there a while (a
    // restack of the editor's own would come at once).
    // The window stands above the editor as the user sees it: above it in the stack,
    // the editor still shown; or, where the manager keeps the editor on top of all,
    // the editor steps aside while the window covers it.
    ::testing::AssertionResult staysAboveEditor(WId upper, const char* what)
    {
        const auto above = [&] {
            if (GetParam().keepsBypassersOnTop)
                return !editor().isVisible() && !x.isViewable(editor().winId());
            return x.isAbove(upper, editor().winId()) && editor().isVisible();
        };
        if (!testing_support::waitFor(above))
            return ::testing::AssertionFailure() << what << " stands under the editor";
        testing_support::pump(400);
        if (!above())
            return ::testing::AssertionFailure() << "the editor rose above " << what;
        return ::testing::AssertionSuccess();
    }
    // The editor stands shown above the main window, and rests there: after each
    // raise of the main window by a manager it follows a moment later.
    ::testing::AssertionResult editorAboveTheMainWindow()
    {
        if (!testing_support::waitForSteady([&] {
                return editor().isVisible() && x.isViewable(editor().winId())
                       && x.isAbove(editor().winId(), window->winId());
            }))
            return ::testing::AssertionFailure() << "the editor does not stand above the main window (shown "
                                                 << editor().isVisible() << ")";
        return ::testing::AssertionSuccess();
    }

    // The window the toolkit shows hints in, while it shows one (its own window's
    // id: the toolkit makes the hint's window anew before it shows it, and the
    // widget's id may still name the first).
    static WId shownTip()
    {
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible() && widget->windowHandle())
                return widget->windowHandle()->winId();
        return 0;
    }

    TUMotiveCanvas* canvas = nullptr;
};

}  // namespace app_test
