// The note-entry gesture of the real program on a real X server, without a window
// manager and under decorating ones, with the real pointer and button: a press on
// the first card's staff, a push through the editor's middle edge, the release;
// twice in a row. Where things are is taken from the X server itself, not from Qt:
// the view on screen must be where the program starts, confines and reads the
// pointer. Each case runs itself again under Xvfb with its window manager.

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
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::pump;
using testing_support::handTo;
using testing_support::screenshot;
using testing_support::waitFor;

struct TWindowManagerCase {
    const char* name;
    const char* windowManager;  // "" for none
};

const TWindowManagerCase kWindowManagers[] = {
    {"NoWindowManager", ""},
    {"Openbox", "openbox"},
    {"Mutter", "mutter"},
};

void PrintTo(const TWindowManagerCase& manager, std::ostream* out)
{
    *out << manager.name;
}

class UnderWindowManagers : public MainWindowTest, public ::testing::WithParamInterface<TWindowManagerCase> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!onX11())
            return;
        writeFile(configPath(), configText(0, "", 6));
        // As the program's start does.
        platform::installPointerConfinement(*QCoreApplication::instance());
        window = std::make_unique<TMainWindow>();
        window->show();
    }
    void TearDown() override
    {
        if (window) {
            view().stopViewTimer();
            view().releaseModel();
        }
        closeWindow(window);
        platform::releaseCursorClip();
        MainWindowTest::TearDown();
    }

    bool underManager() const { return *GetParam().windowManager != '\0'; }
    TVariantView& view() { return *probe(window).editor()->getView(); }
    TWMotiveEditor& editor() { return *probe(window).editor(); }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }

    // The main window shown, and under a window manager framed: Qt knows its frame.
    void waitForMainWindow()
    {
        ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        if (underManager()) {
            ASSERT_TRUE(waitFor([this] { return window->frameGeometry().top() < window->geometry().top(); }))
                << "the window manager gave the main window no frame";
        }
        pump(50);
    }

    // Where a widget's point is on the screen, by the X server.
    QPoint onScreen(const QWidget* widget, QPoint at)
    {
        const QWidget* top = widget->window();
        return x.screenOrigin(top->winId()) + widget->mapTo(top, at);
    }
    QPoint onView(int viewX, int viewY) { return onScreen(&view(), QPoint(viewX, viewY)); }
    static int rowMiddle(int pitch) { return noteview::pitchRowTop(pitch) + 9; }

    // One gesture on the card whose canvas is given: a press where the pointer
    // stands, the candidate of the waiting half that `pick` chooses entered by
    // pushing through the middle edge, the release. The entered pitch.
    int enterOneNote(TUMotiveCanvas& canvas, const std::function<bool(int pitch, int best)>& better)
    {
        buttons.left(true);
        EXPECT_TRUE(waitFor([this] { return view().isPressing() && editor().isVisible(); }));
        EXPECT_TRUE(waitFor([this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));
        pump(100);  // what a window manager does to a new window, it has done by now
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
        const int to = 1 - from;
        int pitch = NO_PITCH;
        for (const TScVariant& candidate : notes(to).getCandidates())
            if (candidate.pitch != NO_PITCH && !candidate.durations.empty() && candidate.durations.front() > 0
                && (pitch == NO_PITCH || better(candidate.pitch, pitch)))
                pitch = candidate.pitch;
        EXPECT_NE(pitch, NO_PITCH);
        if (pitch == NO_PITCH)
            return NO_PITCH;
        const int y = rowMiddle(pitch);
        handTo(onView(from == 0 ? 200 : 280, y), 20);
        EXPECT_TRUE(testing_support::pushHandUntil([&] { return onView(from == 0 ? 300 : 180, y); },
                                                   [&] { return view().getCurrentHalf() == to; }));
        screenshot(std::string(GetParam().name) + "-entry.png");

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
    std::unique_ptr<TMainWindow> window;
};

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

TEST_P(UnderWindowManagers, EntersTheRowUnderThePointerTwiceInARow)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb(GetParam().windowManager);
    ASSERT_TRUE(buttons.available()) << "no XTest";
    ASSERT_TRUE(x.available()) << "no X server";
    waitForMainWindow();
    TUMotiveCanvas* canvas = probe(window).firstCardCanvas();
    ASSERT_NE(canvas, nullptr);
    TMotive& motive = *canvas->getMotive();
    ASSERT_TRUE(motive.notes.empty());

    // The first press at the motive's start enters the highest candidate (the top
    // row); the second, behind that note, the lowest (the bottom row).
    handTo(onScreen(canvas, QPoint(canvas->xOfTime(motive.getStartTime()), 60)), 30);
    const int first = enterOneNote(*canvas, [](int pitch, int best) { return pitch > best; });
    ASSERT_NE(first, NO_PITCH);
    ASSERT_EQ(motive.notes.size(), 1u);
    EXPECT_EQ(motive.notes.front().pitch, first) << "not the row under the pointer";

    handTo(onScreen(canvas, QPoint(canvas->xOfTime(motive.getStartTime() + motive.notes.front().duration), 60)), 30);
    const int second = enterOneNote(*canvas, [](int pitch, int best) { return pitch < best; });
    ASSERT_NE(second, NO_PITCH);
    ASSERT_EQ(motive.notes.size(), 2u);
    EXPECT_EQ(motive.notes.front().pitch, first);
    EXPECT_EQ(motive.notes.back().pitch, second) << "not the row under the pointer";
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
                         [](const ::testing::TestParamInfo<TWindowManagerCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
