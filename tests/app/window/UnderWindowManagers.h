#pragma once
// The real program's main window on a real X server, without a window manager and
// under decorating ones, worked with the real pointer and buttons (XTest). Where
// things are is taken from the X server itself, not from Qt: the view on screen must
// be where the program starts, confines and reads the pointer. Each case runs itself
// again under Xvfb with its window manager (testing_support::rerunUnderXvfb).

#include "app/window/MainWindow.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "platform/qt/PointerConfinement.h"

#include "app/MainWindowFixture.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace app_test {

struct TWindowManagerCase {
    const char* name;
    const char* windowManager;  // "" for none
    // Whether it puts every window that bypasses it back on top of all others, so
    // that the editor can stand under no other window (mutter).
    bool keepsBypassersOnTop;
    // Whether the focus goes only where a program or the user asks: to no window
    // shown again (icewm and fvwm focus it), to another program asking for it
    // right after the user clicked ours (kwin's prevention of focus stealing
    // refuses it), and stays where a program put it (fvwm may take it back).
    bool focusGoesWhereAsked;
};

// In their default configurations; kwin with its default decoration, whose resize
// borders around a frame it covers with an input-only window.
inline constexpr TWindowManagerCase kWindowManagers[] = {
    {"NoWindowManager", "", false, true},
    {"Openbox", "openbox", false, true},
    {"Mutter", "mutter", true, true},
    {"KWin", "kwin", false, false},
    {"IceWM", "icewm", false, false},
    {"Fvwm", "fvwm", false, false},
};

inline void PrintTo(const TWindowManagerCase& manager, std::ostream* out)
{
    *out << manager.name;
}

inline std::string windowManagerCaseName(const ::testing::TestParamInfo<TWindowManagerCase>& info)
{
    return info.param.name;
}

// The pitch of the waiting half's candidate that `better` prefers to all others.
inline int waitingCandidate(TVariantView& view, const std::function<bool(int pitch, int best)>& better)
{
    const auto& notes = dynamic_cast<TNoteVariantStrategy&>(*view.getStrategy(1 - view.getCurrentHalf()));
    int pitch = NO_PITCH;
    for (const TScVariant& candidate : notes.getCandidates())
        if (candidate.pitch != NO_PITCH && !candidate.durations.empty() && candidate.durations.front() > 0
            && (pitch == NO_PITCH || better(candidate.pitch, pitch)))
            pitch = candidate.pitch;
    return pitch;
}

// Where a widget's point is on the screen, by the X server.
inline QPoint onScreenByX(testing_support::XServerWindows& x, const QWidget* widget, QPoint at)
{
    const QWidget* top = widget->window();
    return x.screenOrigin(top->winId()) + widget->mapTo(top, at);
}

class UnderWindowManagers : public ShownMainWindowOnX11,
                            public ::testing::WithParamInterface<TWindowManagerCase> {
protected:
    // Where the window manager puts it.
    UnderWindowManagers() { atTheTopLeft = false; }

    bool underManager() const { return *GetParam().windowManager != '\0'; }
    TVariantView& view() { return *probe(window).editor()->getView(); }
    TWMotiveEditor& editor() { return *probe(window).editor(); }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }

    // The main window shown, and under a window manager framed: Qt knows its frame.
    void waitForMainWindow()
    {
        using testing_support::waitFor;
        ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        if (underManager()) {
            ASSERT_TRUE(waitFor([this] { return window->frameGeometry().top() < window->geometry().top(); }))
                << "the window manager gave the main window no frame";
        }
        testing_support::pump(50);
    }

    // Where a widget's point is on the screen, by the X server.
    QPoint onScreen(const QWidget* widget, QPoint at) { return onScreenByX(x, widget, at); }
    QPoint onView(int viewX, int viewY) { return onScreen(&view(), QPoint(viewX, viewY)); }
    static int rowMiddle(int pitch) { return noteview::pitchRowTop(pitch) + 9; }

    int candidatePitch(const std::function<bool(int pitch, int best)>& better)
    {
        return waitingCandidate(view(), better);
    }

    // With the button held and the editor open: the row of `pitch` pushed through
    // the middle edge (a pass); whether the pass was made.
    bool passThroughRow(int pitch)
    {
        const int from = view().getCurrentHalf();
        const int to = 1 - from;
        const int y = rowMiddle(pitch);
        testing_support::handTo(onView(from == 0 ? 200 : 280, y), 20);
        return testing_support::pushHandUntil([&] { return onView(from == 0 ? 300 : 180, y); },
                                              [&] { return view().getCurrentHalf() == to; });
    }

    // One gesture on the card whose canvas is given: a press where the pointer
    // stands, the candidate of the waiting half that `better` chooses entered by
    // pushing through the middle edge, the release. The entered pitch.
    int enterOneNote(TUMotiveCanvas& canvas, const std::function<bool(int pitch, int best)>& better)
    {
        using testing_support::waitFor;
        buttons.left(true);
        EXPECT_TRUE(waitFor([this] { return view().isPressing() && editor().isVisible(); }));
        EXPECT_TRUE(waitFor([this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));
        testing_support::pump(100);  // what a window manager does to a new window, it has done by now
        if (!view().isPressing() || view().getModel() == nullptr)
            return NO_PITCH;

        // The editor shows above the main window, its caption strip on top.
        EXPECT_TRUE(x.isAbove(editor().winId(), window->winId())) << "the editor is under the main window";
        EXPECT_FALSE(editor().getCaptionStrip()->text().isEmpty());

        // The pointer starts beside the middle line, at the row of the note before
        // the position (the middle without one), on the view as the screen shows it.
        const TNote before = view().getPreview().getNoteBeforePosition();
        const int startY = before.pitch != NO_PITCH ? rowMiddle(before.pitch) : TVariantView::kViewHeight / 2;
        const int from = view().getCurrentHalf();
        const int startX = TVariantView::kHalfWidth + (from == 0 ? -50 : 50);
        EXPECT_EQ(QCursor::pos(), onView(startX, startY)) << "the start point is off the view on screen";

        // The pointer is held in the column that ends at the visible middle line,
        // from the view's top to its bottom.
        const TRect clip = platform::clipCursorRect();
        const QPoint viewTop = onView(0, 0);
        EXPECT_EQ(clip.top, viewTop.y());
        EXPECT_EQ(clip.bottom, viewTop.y() + TVariantView::kViewHeight);
        EXPECT_EQ(from == 0 ? clip.right - 1 : clip.left, viewTop.x() + TVariantView::kMiddleX)
            << "the confinement's middle side is off the middle line on screen";

        // The row under the pointer, pushed through the middle edge.
        const int pitch = candidatePitch(better);
        EXPECT_NE(pitch, NO_PITCH);
        if (pitch == NO_PITCH)
            return NO_PITCH;
        EXPECT_TRUE(passThroughRow(pitch));
        testing_support::screenshot(std::string(GetParam().name) + "-entry.png");

        // The release closes the editor and gives the pointer back to the card.
        buttons.left(false);
        EXPECT_TRUE(waitFor([this] { return !editor().isVisible(); }));
        const QRect card(onScreen(&canvas, QPoint(0, 0)), canvas.size());
        EXPECT_TRUE(waitFor([&] { return card.contains(QCursor::pos()); }))
            << "the pointer at (" << QCursor::pos().x() << ", " << QCursor::pos().y() << ") is off the card";
        return pitch;
    }

    testing_support::XTestButtons buttons;
    testing_support::XServerWindows x;
};

}  // namespace app_test
