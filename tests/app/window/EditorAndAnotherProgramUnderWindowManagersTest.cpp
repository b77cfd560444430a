// The motive editor while the user works in another program, on a real X server
// without a window manager and under decorating ones: the editor is away while the
// other program has the focus, whatever happens to the main window meanwhile, and
// stands above the main window again when the user comes back, also when the main
// window never lost the activation and the user only clicks on one of its cards.
// The stack is read from the X server. Each case runs itself again under Xvfb with
// its window manager.

#include "app/window/EditorManners.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <functional>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::waitFor;
using testing_support::XOtherProgramWindow;

class EditorAndAnotherProgram : public EditorManners {
protected:
    bool programActive() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

    // The editor is away from the screen: hidden, unmapped.
    bool editorAway() { return !editor().isVisible() && !x.isViewable(editor().winId()); }

    // Whether the editor stays away a while (it would come back at once).
    ::testing::AssertionResult staysAway(const char* after)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 500) {
            if (!editorAway())
                return ::testing::AssertionFailure() << "the editor came back over the other program after " << after;
            testing_support::pump(10);
        }
        return ::testing::AssertionSuccess();
    }
};

// What the main window goes through while another program has the focus: a change
// of its state, or it goes and is shown again, the program never taking the focus
// back (a window manager gives the focus to no window shown without activation).
TEST_P(EditorAndAnotherProgram, TheMainWindowsChangesWhileAnotherProgramHasTheFocusLeaveTheEditorAway)
{
    if (!GetParam().focusGoesWhereAsked)
        GTEST_SKIP() << "the manager moves the focus by rules of its own, which this test cannot drive";
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());
    ASSERT_TRUE(openStandingEditor());
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->windowHandle()->setProperty("_q_showWithoutActivating", true);

    struct Change {
        const char* what;
        std::function<void()> away;  // the change, while the other program has the focus
        std::function<void()> back;  // undone, as it was
    };
    const Change changes[] = {
        {"maximised", [&] { window->showMaximized(); }, [&] { window->showNormal(); }},
        {"hidden", [&] { window->hide(); }, [&] { window->show(); }},
    };
    // Over the editor, where it would show if it came back.
    XOtherProgramWindow other(QRect(editorOrigin() + QPoint(60, 60), QSize(300, 200)), true);
    ASSERT_TRUE(other.available());
    ASSERT_TRUE(waitFor([&] { return x.isViewable(other.id()); }));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        other.takeFocus();
        ASSERT_TRUE(waitFor([&] { return !programActive(); })) << "the program kept the focus";
        ASSERT_TRUE(waitFor([&] { return editorAway(); })) << "the editor stayed while the program was away";

        change.away();
        EXPECT_TRUE(staysAway("the change"));
        change.back();
        EXPECT_TRUE(waitFor([&] { return x.isViewable(window->winId()); }));
        EXPECT_TRUE(staysAway("the change undone"));
        ASSERT_FALSE(programActive()) << "the main window took the focus from the other program";

        // The user comes back with a click on the main window, beside the editor and
        // the other program's window; a window manager raises it and gives it the
        // focus, without one the focus is given by hand.
        const QPoint beside = inMainWindowBesideEditor();
        ASSERT_FALSE(QRect(x.screenOrigin(other.id()), QSize(300, 200)).contains(beside));
        clickAt(beside);
        if (!underManager())
            x.focus(window->winId());
        ASSERT_TRUE(waitFor([&] { return programActive(); }));
        EXPECT_TRUE(editorAboveTheMainWindow());
        EXPECT_NE(view().getModel(), nullptr);
    }
}

// Another program's window put above the main window takes no focus: the main
// window stays active. A click on a card raises the main window, as a window
// manager raises a clicked window (mutter raises none that has the focus), and the
// editor stands above it: the standing editor, and one the press opens.
TEST_P(EditorAndAnotherProgram, AfterAClickOnACardOfTheActiveMainWindowTheEditorStandsAboveIt)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());

    enum class Editor { Standing, OpenedByThePress };
    for (const Editor kind : {Editor::Standing, Editor::OpenedByThePress}) {
        SCOPED_TRACE(kind == Editor::Standing ? "standing editor" : "editor opened by the press");
        ASSERT_TRUE(openStandingEditor());
        // Over the editor and the main window, clear of the staff's end.
        const QRect over(editorOrigin() + QPoint(40, 40), QSize(300, 200));
        if (kind == Editor::OpenedByThePress) {
            clickAt(centreOf(editor().getCloseButton()));
            ASSERT_TRUE(waitFor([&] { return !editor().isVisible() && window->isEnabled(); }));
        }
        XOtherProgramWindow other(over, false);
        ASSERT_TRUE(other.available());
        ASSERT_TRUE(waitFor([&] { return x.isViewable(other.id()); }));
        if (!underManager())
            other.stackDirectlyAbove(x.topLevelOf(window->winId()));
        ASSERT_TRUE(waitFor([&] { return x.isAbove(other.id(), window->winId()); }));
        if (kind == Editor::Standing) {
            ASSERT_TRUE(staysAboveEditor(other.id(), "the other program's window"));
        }
        ASSERT_TRUE(programActive());

        // The click on the card, away from the other program's window and the editor.
        handToStaffEnd();
        ASSERT_FALSE(over.contains(QCursor::pos()));
        ASSERT_FALSE(QRect(editorOrigin(), editor().size()).contains(QCursor::pos()) && editor().isVisible());
        buttons.left(true);
        if (kind == Editor::OpenedByThePress) {
            EXPECT_TRUE(waitFor([this] { return view().isPressing() && editor().isVisible(); }));
        }
        buttons.left(false);
        EXPECT_TRUE(waitFor([this] { return !view().isPressing(); }));

        // The clicked main window rises above the other program's, as a clicked window
        // does, and the editor with it.
        EXPECT_TRUE(waitFor([&] { return x.isAbove(window->winId(), other.id()); }))
            << "the clicked main window stays under the other program's";
        EXPECT_TRUE(editorAboveTheMainWindow());
        EXPECT_TRUE(x.isAbove(editor().winId(), other.id())) << "the editor stays under the other program's window";
        testing_support::pump(300);  // a compositing manager shows a restacked window with its next frame
        testing_support::screenshot(caseName(kind == Editor::Standing ? "standing-click.png" : "opening-click.png"));
        EXPECT_TRUE(programActive());
        EXPECT_NE(view().getModel(), nullptr);
        clickAt(centreOf(editor().getCloseButton()));
        ASSERT_TRUE(waitFor([&] { return !editor().isVisible() && window->isEnabled(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, EditorAndAnotherProgram, ::testing::ValuesIn(kWindowManagers),
                         windowManagerCaseName);

}  // namespace
