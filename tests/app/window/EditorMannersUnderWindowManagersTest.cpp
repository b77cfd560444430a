// The motive editor's manners on a real X server, without a window manager and
// under decorating ones: the editor bypasses the manager there, so it must do
// itself what a manager does for a tool window. Its buttons show their hints, its
// caption strip closes and moves it, it moves with the main window, it stands
// above the main window but under the windows put above that (the program's
// question box, its manual, another program's window), and a gesture that another
// program or a dialog interrupts ends as its release would. Everything is done
// with the real pointer, buttons and keys; places and the stack are read from the
// X server. Each case runs itself again under Xvfb with its window manager.

#include "app/window/EditorManners.h"

#include "app/dialogs/TheoryForm.h"
#include "editor/widgets/Buttons.h"
#include "editor/widgets/CaptionStrip.h"
#include "sound/MotivePlayer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::handTo;
using testing_support::onX11;
using testing_support::pump;
using testing_support::screenshot;
using testing_support::waitFor;

// The editor is never the active window: its hints must show all the same.
TEST_P(EditorManners, HintsShowOverTheEditorsButtonsAndItsCloseBox)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());
    ASSERT_TRUE(openStandingEditor());

    auto* closeBox = editor().getCaptionStrip()->findChild<QAbstractButton*>();
    struct Hinted {
        const char* what;
        QWidget* widget;
        const char* hint;
    };
    // A note motive's mode button leads to the chord editor.
    const std::vector<Hinted> cases = {
        {"help button", editor().getHelpButton(), "Help"},
        {"play button", editor().getPlayButton(), "Play Motive"},
        {"mode button", editor().getModeButton(), "To 'Chord Editor' mode"},
        {"close button", editor().getCloseButton(), "Close Editor"},
        {"strip's close box", closeBox, "Close Editor"},
    };
    const QPoint away = onView(TVariantView::kHalfWidth, 20);
    for (const Hinted& hinted : cases) {
        SCOPED_TRACE(hinted.what);
        if (hinted.widget == nullptr) {
            ADD_FAILURE() << "the editor has no " << hinted.what;
            continue;
        }
        // From a place without a hint, so that each hint is seen coming.
        handTo(away, 30);
        ASSERT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
        handTo(centreOf(hinted.widget) + QPoint(-3, 0), 10);
        handTo(centreOf(hinted.widget), 10);
        EXPECT_TRUE(waitFor([&] { return QToolTip::isVisible() && QToolTip::text() == hinted.hint; }))
            << "no hint over the " << hinted.what << " (shown: " << QToolTip::isVisible() << ", \""
            << QToolTip::text().toStdString() << "\")";
        // On the screen, over the editor.
        const WId tip = shownTip();
        EXPECT_TRUE(tip != 0 && waitFor([&] { return x.isViewable(tip); }));
        EXPECT_TRUE(tip != 0 && x.isAbove(tip, editor().winId())) << "the hint is under the editor";
        if (hinted.widget == editor().getPlayButton()) {
            pump(300);  // a compositing manager shows a new window with its next frame
            screenshot(caseName("editor-hint.png"));
        }
    }
    // Still standing: hints came without a click.
    EXPECT_TRUE(editor().isVisible());
    EXPECT_NE(view().getModel(), nullptr);
}

// What a close leaves: the state that the close button's and the close box's
// closes are compared by.
struct AfterClose {
    bool editorShown;
    bool modelKept;
    bool mainWindowEnabled;
    bool playing;
    bool pointerConfined;
    friend bool operator==(const AfterClose&, const AfterClose&) = default;
};

void PrintTo(const AfterClose& state, std::ostream* out)
{
    *out << "{editor shown " << state.editorShown << ", model kept " << state.modelKept
         << ", main window enabled " << state.mainWindowEnabled << ", playing " << state.playing
         << ", pointer confined " << state.pointerConfined << "}";
}

TEST_P(EditorManners, TheStripsCloseBoxClosesTheStandingEditorAsTheCloseButtonDoes)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());
    // Something to play, slowly enough to be still playing when the editor closes.
    handToStaffEnd();
    ASSERT_NE(enterOneNote(*canvas, higher), NO_PITCH);
    window->getMotivePlayer()->setTempo(0);

    struct Way {
        const char* what;
        std::function<QWidget*()> widget;
    };
    const Way ways[] = {
        {"close button", [this] { return static_cast<QWidget*>(editor().getCloseButton()); }},
        {"strip's close box", [this] { return editor().getCaptionStrip()->findChild<QAbstractButton*>(); }},
    };
    std::vector<AfterClose> results;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(openStandingEditor());
        ASSERT_FALSE(window->isEnabled()) << "a standing editor leaves the main window enabled";
        QWidget* closer = way.widget();
        ASSERT_NE(closer, nullptr) << "the editor has no " << way.what;
        clickAt(centreOf(editor().getPlayButton()));
        ASSERT_TRUE(waitFor([this] { return window->getMotivePlayer()->isPlaying(); })) << "the motive does not play";

        clickAt(centreOf(closer));
        waitFor([this] { return !editor().isVisible(); });
        results.push_back({editor().isVisible(), view().getModel() != nullptr, window->isEnabled(),
                           window->getMotivePlayer()->isPlaying(), !(platform::clipCursorRect() ==
                                                                     platform::pointerDevice().screenRect())});
        EXPECT_EQ(results.back(), (AfterClose{false, false, true, false, false}));
        EXPECT_TRUE(waitFor([this] { return !x.isViewable(editor().winId()); })) << "the editor is still on screen";
        EXPECT_TRUE(pointerIsFree(inMainWindowBesideEditor()));
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], results[0]) << "the close box does not close as the close button does";

    // The editor works as before for the next note, behind the first.
    const std::size_t before = motive().notes.size();
    handToStaffEnd();
    const int next = enterOneNote(*canvas, lower);
    ASSERT_EQ(motive().notes.size(), before + 1);
    EXPECT_EQ(motive().notes.back().pitch, next);
}

// The strip stays within reach: whole inside what panels and taskbars leave of the
// screen (icewm's taskbar would take its clicks), and a drag into the screen's edge
// flips no page of the desktop (fvwm's), which would leave the editor behind.
TEST_P(EditorManners, ADragOnTheStripMovesTheStandingEditorAndKeepsTheStripInTheFreeArea)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());
    ASSERT_TRUE(openStandingEditor());

    const QRect screens = window->screen()->virtualGeometry();
    const QRect free = x.workArea(screens);
    const TCaptionStrip& strip = *editor().getCaptionStrip();
    const int width = editor().width();
    // Where the hand takes hold of the strip: on the title, left of the close box.
    const QPoint hold(30, strip.height() / 2);
    struct Drag {
        const char* what;
        // Where the pointer goes, from where it took hold.
        std::function<QPoint(QPoint from)> to;
        // Where the editor's top-left must be, from where it stood.
        std::function<QPoint(QPoint stood)> expected;
    };
    const Drag drags[] = {
        {"down right", [](QPoint from) { return from + QPoint(70, 45); },
         [](QPoint stood) { return stood + QPoint(70, 45); }},
        {"up left", [](QPoint from) { return from + QPoint(-40, -25); },
         [](QPoint stood) { return stood + QPoint(-40, -25); }},
        // Into the screen's edges: the strip stays whole in the free area.
        {"far up", [&](QPoint from) { return QPoint(from.x(), screens.top()); },
         [&](QPoint stood) { return QPoint(stood.x(), free.top()); }},
        {"far right", [&](QPoint from) { return QPoint(screens.right(), from.y()); },
         [&](QPoint stood) { return QPoint(free.right() + 1 - width, stood.y()); }},
        {"far down", [&](QPoint from) { return QPoint(from.x(), screens.bottom()); },
         [&](QPoint stood) { return QPoint(stood.x(), free.bottom() + 1 - strip.height()); }},
    };
    const QPoint mainStood = mainOrigin();
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.what);
        const QPoint stood = editorOrigin();
        const QPoint from = stood + hold;
        dragFromTo(from, drag.to(from));
        const QPoint expected = drag.expected(stood);
        EXPECT_TRUE(waitFor([&] { return editorOrigin() == expected; }))
            << "the editor stands at (" << editorOrigin().x() << ", " << editorOrigin().y() << "), not at ("
            << expected.x() << ", " << expected.y() << ")";
        EXPECT_EQ(mainOrigin(), mainStood) << "the desktop flipped to another page";
        EXPECT_TRUE(editor().isVisible());
        EXPECT_NE(view().getModel(), nullptr) << "the drag closed the editor";
    }
    pump(300);  // a compositing manager shows the last move with its next frame
    screenshot(caseName("strip-dragged-down.png"));
    // Dragged, it still stands above the main window, and its strip takes a click.
    EXPECT_TRUE(x.isAbove(editor().winId(), window->winId()));
    EXPECT_EQ(mainOrigin(), mainStood) << "the desktop flipped to another page";
    clickAt(centreOf(editor().getCaptionStrip()->closeBox()));
    EXPECT_TRUE(waitFor([this] { return !editor().isVisible(); })) << "the strip's close box takes no click";
}

TEST_P(EditorManners, TheStandingEditorKeepsItsPlaceBesideAMovedMainWindow)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());
    ASSERT_TRUE(openStandingEditor());
    const QPoint beside = editorOrigin() - mainOrigin();
    const auto keepsItsPlace = [&] {
        return editor().isVisible() && x.isViewable(editor().winId()) && editorOrigin() - mainOrigin() == beside;
    };
    const auto where = [&] {
        const QPoint now = editorOrigin() - mainOrigin();
        return "the editor stands at (" + std::to_string(now.x()) + ", " + std::to_string(now.y())
               + ") from the main window, not at (" + std::to_string(beside.x()) + ", "
               + std::to_string(beside.y()) + ")";
    };

    // Moved as a user moves it: without a manager, the window itself; under one, by
    // a drag of its title bar (during which the manager may take the focus).
    const QPoint stood = mainOrigin();
    if (underManager()) {
        const QPoint frame = x.screenOrigin(x.topLevelOf(window->winId()));
        const QPoint title(stood.x() + window->width() / 2, (frame.y() + stood.y()) / 2);
        ASSERT_LT(frame.y(), stood.y()) << "the main window has no title bar";
        dragFromTo(title, title + QPoint(60, 40));
    } else {
        x.moveTo(window->winId(), stood + QPoint(60, 40));
    }
    ASSERT_TRUE(waitFor([&] { return mainOrigin() != stood; })) << "the main window did not move";
    EXPECT_TRUE(waitFor(keepsItsPlace)) << where();

    // Moved while the program was away (another program had the focus, the editor
    // stepped aside): the editor comes back beside it.
    {
        testing_support::XOtherProgramWindow other(QRect(700, 600, 300, 200), true);
        ASSERT_TRUE(other.available());
        ASSERT_TRUE(waitFor([&] { return x.isViewable(other.id()); }));
        other.takeFocus();
        ASSERT_TRUE(waitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }))
            << "the program kept the focus";
        ASSERT_TRUE(waitFor([&] { return !editor().isVisible(); })) << "the editor stayed while the program was away";
        const QPoint before = mainOrigin();
        x.moveTo(window->winId(), x.screenOrigin(x.topLevelOf(window->winId())) + QPoint(-50, 30));
        ASSERT_TRUE(waitFor([&] { return mainOrigin() != before; })) << "the main window did not move";
    }
    x.focus(window->winId());
    ASSERT_TRUE(waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    EXPECT_TRUE(waitFor(keepsItsPlace)) << where();
    // (Once the manager has raised the main window it was asked to focus.)
    EXPECT_TRUE(waitFor([&] { return x.isAbove(editor().winId(), window->winId()); }));
    EXPECT_NE(view().getModel(), nullptr);

    // The editor still goes with the main window (minimised under a manager, hidden
    // without one) and comes back beside it.
    if (underManager())
        window->showMinimized();
    else
        window->hide();
    EXPECT_TRUE(waitFor([&] { return !editor().isVisible() && !x.isViewable(editor().winId()); }))
        << "the editor stayed without the main window";
    if (underManager())
        window->showNormal();
    else
        window->show();
    EXPECT_TRUE(waitFor(keepsItsPlace)) << where();
    EXPECT_TRUE(waitFor([&] { return x.isAbove(editor().winId(), window->winId()); }));
}

// The main window, closed with a standing editor over a changed piece, asks
// whether to keep the changes: the question stands above the editor.
TEST_P(EditorManners, TheMainWindowsQuestionStandsAboveTheEditor)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());
    handToStaffEnd();
    ASSERT_NE(enterOneNote(*canvas, higher), NO_PITCH);
    ASSERT_TRUE(window->getDocuments().isModified());
    ASSERT_TRUE(openStandingEditor());

    bool asked = false;
    whenDialogOpens<QMessageBox>([&](QMessageBox& box) {
        asked = true;
        EXPECT_TRUE(waitFor([&] { return box.windowHandle() && box.windowHandle()->isExposed(); }));
        EXPECT_TRUE(staysAboveEditor(box.winId(), "the question"));
        pump(300);  // a compositing manager shows a new window with its next frame
        screenshot(caseName("question-above-editor.png"));
        // Answered by a hand: Cancel keeps the window open.
        if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
            clickAt(centreOf(cancel));
        if (!waitFor([&] { return !box.isVisible(); }, 3000)) {
            ADD_FAILURE() << "the question takes no click";
            box.done(QMessageBox::Cancel);
        }
    });
    x.askToClose(window->winId());
    ASSERT_TRUE(waitFor([&] { return asked; })) << "closing the main window asked nothing";
    pump(50);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(editorAboveTheMainWindow()) << "the cancelled close took the editor";
}

TEST_P(EditorManners, TheManualOpenedByTheEditorsHelpButtonStandsAboveTheEditor)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());
    ASSERT_TRUE(openStandingEditor());

    clickAt(centreOf(editor().getHelpButton()));
    ASSERT_TRUE(waitFor([this] {
        const QWidget* manual = probe(window).theoryForm();
        return manual && manual->isVisible() && manual->windowHandle() && manual->windowHandle()->isExposed();
    })) << "the help button opened no manual";
    EXPECT_TRUE(staysAboveEditor(probe(window).theoryForm()->winId(), "the manual"));
    if (!GetParam().keepsBypassersOnTop) {
        EXPECT_TRUE(x.isAbove(editor().winId(), window->winId()));
    }
    probe(window).theoryForm()->close();
    EXPECT_TRUE(editorAboveTheMainWindow());
}

// Another program's window put above the main window (which keeps the focus)
// stands above the editor too, as over a tool window of the main window.
TEST_P(EditorManners, AnotherProgramsWindowRaisedAboveTheMainWindowStandsAboveTheEditor)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());
    ASSERT_TRUE(openStandingEditor());

    const QRect over(editorOrigin() + QPoint(40, 40), QSize(300, 200));
    testing_support::XOtherProgramWindow other(over, false);
    ASSERT_TRUE(other.available());
    ASSERT_TRUE(waitFor([&] { return x.isViewable(other.id()); }));
    // A window manager puts a new window on top of the windows it manages; without
    // one the other program does it.
    if (!underManager())
        other.stackDirectlyAbove(x.topLevelOf(window->winId()));
    ASSERT_TRUE(waitFor([&] { return x.isAbove(other.id(), window->winId()); }));
    EXPECT_TRUE(staysAboveEditor(other.id(), "the other program's window"));
    if (!GetParam().keepsBypassersOnTop) {
        EXPECT_TRUE(x.isAbove(editor().winId(), window->winId()));
    }
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    other.close();
    EXPECT_TRUE(editorAboveTheMainWindow());
}

// Another program takes the focus while the button is held on a card: the gesture
// ends as its release would, and the real release, when it comes, enters nothing.
TEST_P(EditorManners, AGestureThatAnotherProgramInterruptsEndsAsItsReleaseWould)
{
    // The test hands the focus back itself while the button is held; fvwm takes it
    // away again at the release.
    if (!GetParam().focusGoesWhereAsked)
        GTEST_SKIP() << "the manager moves the focus by rules of its own, which this test cannot drive";
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(readyToWork());

    for (const bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "after a pass" : "before any pass");
        const auto notesBefore = motive().notes;
        handToStaffEnd();
        buttons.left(true);
        ASSERT_TRUE(waitFor([this] { return view().isPressing() && editor().isVisible(); }));
        ASSERT_TRUE(waitFor([this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));
        pump(100);
        int entered = NO_PITCH;
        if (pass) {
            entered = candidatePitch(higher);
            ASSERT_NE(entered, NO_PITCH);
            ASSERT_TRUE(passThroughRow(entered));
            ASSERT_EQ(motive().notes.size(), notesBefore.size() + 1);
        }
        const auto entry = motive().notes;

        {
            testing_support::XOtherProgramWindow other(QRect(700, 600, 300, 200), true);
            ASSERT_TRUE(other.available());
            ASSERT_TRUE(waitFor([&] { return x.isViewable(other.id()); }));
            other.takeFocus();
            ASSERT_TRUE(waitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }))
                << "the program kept the focus";
            EXPECT_TRUE(waitFor([this] { return !view().isPressing(); })) << "the gesture goes on";
            EXPECT_TRUE(waitFor([this] { return !editor().isVisible(); }));
            // The hand, still holding the button, moves freely over the main window,
            // and its moves wake no timer of the hidden editor.
            EXPECT_TRUE(pointerIsFree(inMainWindowBesideEditor()));
            EXPECT_FALSE(view().isViewTimerRunning());
            EXPECT_EQ(motive().notes, entry);
        }
        x.focus(window->winId());
        ASSERT_TRUE(waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        if (pass) {
            // The pass closed the editor; it stays closed.
            pump(200);
            EXPECT_FALSE(editor().isVisible());
            EXPECT_EQ(view().getModel(), nullptr);
        } else {
            EXPECT_TRUE(waitFor([this] { return editor().isVisible(); })) << "the standing editor did not come back";
            EXPECT_NE(view().getModel(), nullptr);
            EXPECT_FALSE(window->isEnabled()) << "the standing editor leaves the main window enabled";
        }
        EXPECT_FALSE(view().isPressing());

        buttons.left(false);
        pump(200);
        EXPECT_EQ(motive().notes, entry) << "the release entered a note";
        if (pass) {
            ASSERT_EQ(motive().notes.size(), notesBefore.size() + 1);
            EXPECT_EQ(motive().notes.back().pitch, entered);
        } else {
            EXPECT_EQ(motive().notes, notesBefore);
            ASSERT_TRUE(editor().isVisible());
            clickAt(centreOf(editor().getCloseButton()));
            ASSERT_TRUE(waitFor([this] { return !editor().isVisible() && window->isEnabled(); }));
        }
        EXPECT_TRUE(pointerIsFree(inMainWindowBesideEditor()));
    }

    // The next gesture enters the next note, behind the one entered before.
    const std::size_t before = motive().notes.size();
    handToStaffEnd();
    const int next = enterOneNote(*canvas, lower);
    ASSERT_NE(next, NO_PITCH);
    ASSERT_EQ(motive().notes.size(), before + 1);
    EXPECT_EQ(motive().notes.back().pitch, next);
}

// Ctrl+S mid-press on a piece without a name opens the Save As dialog: the gesture
// ends first, no editor is left standing over the dialog's main window (which it
// would disable), and the pointer is free for the dialog and afterwards.
TEST_P(EditorManners, SaveAsOpenedMidPressEndsTheGestureAndLeavesThePointerFree)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    testing_support::XTestKeys keys;
    ASSERT_TRUE(keys.available()) << "no XTest keys";
    ASSERT_TRUE(readyToWork());

    for (const bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "after a pass" : "before any pass");
        const std::size_t notesBefore = motive().notes.size();
        handToStaffEnd();
        buttons.left(true);
        ASSERT_TRUE(waitFor([this] { return view().isPressing() && editor().isVisible(); }));
        ASSERT_TRUE(waitFor([this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));
        pump(100);
        if (pass) {
            const int pitch = candidatePitch(higher);
            ASSERT_NE(pitch, NO_PITCH);
            ASSERT_TRUE(passThroughRow(pitch));
        }
        const std::size_t entered = motive().notes.size();
        ASSERT_EQ(entered, notesBefore + (pass ? 1 : 0));

        bool opened = false;
        bool released = false;
        whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
            opened = true;
            const auto checks = [&] {
                ASSERT_TRUE(waitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
                EXPECT_TRUE(waitFor([this] { return !view().isPressing(); })) << "the gesture goes on";
                EXPECT_TRUE(waitFor([this] { return !editor().isVisible(); })) << "an editor is left over the dialog";
                EXPECT_EQ(view().getModel(), nullptr);
                if (editor().isVisible()) {
                    EXPECT_TRUE(staysAboveEditor(dialog.winId(), "the dialog"));
                }
                EXPECT_TRUE(dialog.isEnabled()) << "the dialog is disabled";
                // The release, swallowed by the dialog's modality, and the hand free.
                buttons.left(false);
                released = true;
                pump(100);
                EXPECT_TRUE(pointerIsFree(inMainWindowBesideEditor()));
                // Cancelled by a hand.
                auto* box = dialog.findChild<QDialogButtonBox*>();
                ASSERT_NE(box, nullptr);
                QPushButton* cancel = box->button(QDialogButtonBox::Cancel);
                ASSERT_NE(cancel, nullptr);
                clickAt(centreOf(cancel));
                EXPECT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 5000)) << "the dialog takes no click";
            };
            checks();
            if (!released)
                buttons.left(false);
            if (dialog.isVisible())
                dialog.reject();
        });
        keys.key(testing_support::XTestKeys::kControl, true);
        keys.key(testing_support::XTestKeys::kLetterS, true);
        keys.key(testing_support::XTestKeys::kLetterS, false);
        keys.key(testing_support::XTestKeys::kControl, false);
        const bool asked = waitFor([&] { return opened; });
        if (!released)
            buttons.left(false);
        ASSERT_TRUE(asked) << "Ctrl+S opened no dialog";
        ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));

        EXPECT_TRUE(pointerIsFree(inMainWindowBesideEditor()));
        EXPECT_FALSE(editor().isVisible());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(motive().notes.size(), entered);
    }

    // The next gesture enters the next note, behind those entered before.
    const std::size_t before = motive().notes.size();
    handToStaffEnd();
    const int next = enterOneNote(*canvas, lower);
    ASSERT_NE(next, NO_PITCH);
    ASSERT_EQ(motive().notes.size(), before + 1);
    EXPECT_EQ(motive().notes.back().pitch, next);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, EditorManners, ::testing::ValuesIn(kWindowManagers), windowManagerCaseName);

}  // namespace
