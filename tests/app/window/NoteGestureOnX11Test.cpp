// The note-entry gesture in the main window on a real X server, as a hand does
// it: a press on the first card's staff, the drag into the editor, a rest, pushes
// through the middle edge, Ctrl previews; hover over the standing editor; the
// editor closed while the button is still held. Under another platform each test
// runs itself again in a child process under Xvfb.

#include "app/selftest/CanvasEditingRuns.h"
#include "app/window/MainWindow.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/PreviewStepper.h"
#include "editor/variantview/VariantView.h"
#include "model/MidiChannels.h"
#include "platform/qt/PointerConfinement.h"

#include "app/MainWindowFixture.h"
#include "editor/NoteCandidates.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::handTo;
using testing_support::onX11;
using testing_support::pump;
using testing_support::screenshot;
using testing_support::waitFor;
using testing_support::XTestButtons;
using testing_support::XTestKeys;

// Counts the mouse moves a widget is handed.
class TMoveCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return QObject::eventFilter(watched, event);
    }

    int moves = 0;
};

class NoteGestureOnX11 : public ShownMainWindowOnX11 {
protected:
    void TearDown() override
    {
        if (keys.available())
            keys.key(XTestKeys::kControl, false);
        if (buttons.available())
            buttons.left(false);
        ShownMainWindowOnX11::TearDown();
    }

    // The window is up and the first card's staff waits under the hand.
    void startOnTheFirstCard()
    {
        ASSERT_TRUE(buttons.available() && keys.available()) << "no XTest";
        ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        pump(100);
        TUMotiveSet* card = window->getMotiveCards().front();
        canvas = card->canvas;
        motive = card->getMotive();
    }
    TVariantView& view() { return *window->getEditorView(); }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    QPoint onView(int x, int y) { return view().mapToGlobal(QPoint(x, y)); }
    // A point on the staff of the first card, at the start of its motive.
    QPoint onStaff() const { return canvas->mapToGlobal(QPoint(canvas->xOfTime(motive->getStartTime()) + 4, 60)); }
    static int rowMiddle(int pitch) { return noteview::pitchRowTop(pitch) + 9; }

    // The press on the staff that opens the editor under the hand.
    void pressOnTheStaff()
    {
        handTo(onStaff(), 30);
        buttons.left(true);
        ASSERT_TRUE(waitFor([this] { return view().isPressing() && probe(window).editor()->isVisible(); }));
    }
    void releaseTheButton()
    {
        buttons.left(false);
        ASSERT_TRUE(waitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }));
        pump(30);
    }

    // The waiting half's note nearest to a pitch.
    int nearestCandidate(int pitch) { return nearestNoteCandidate(notes(view().otherHalf()), pitch); }
    // The hand goes onto the row in the current half and pushes toward the other
    // half until the note is entered there; the moves that took, -1 when none did.
    int passOnRow(int pitch)
    {
        const int from = view().getCurrentHalf();
        const int y = rowMiddle(pitch);
        handTo(onView(from == 0 ? 229 : 249, y), 20);
        const int beyond = from == 0 ? 300 : 180;
        int moves = 0;
        QElapsedTimer clock;
        clock.start();
        while (view().getCurrentHalf() == from && clock.elapsed() < 20000) {
            handTo(onView(beyond, y), 3);
            ++moves;
        }
        return view().getCurrentHalf() != from ? moves : -1;
    }
    std::vector<int> melodyPreviews() const
    {
        std::vector<int> sounded;
        for (const auto& message : midi.messages())
            if (message.bytes.size() == 3 && message.bytes[0] == 0x90 + DRAFT_MELODY_CHANNEL && message.bytes[2] != 0)
                sounded.push_back(message.bytes[1]);
        return sounded;
    }
    bool previewed(int pitch) const
    {
        const int key = motive->key.getPitchTable()[static_cast<std::size_t>(pitch)];
        for (int sounded : melodyPreviews())
            if (sounded == key)
                return true;
        return false;
    }

    XTestButtons buttons;
    XTestKeys keys;
    TUMotiveCanvas* canvas = nullptr;
    TMotive* motive = nullptr;
};

// A drag from the card with a rest in the middle: the pushes after the rest pass
// in as few moves as before it, and Ctrl held after a rest steps through the
// previews. Then a Ctrl press in the standing editor and its release: a hover over
// the view enters and sounds nothing, and the view's timer stays off.
TEST_F(NoteGestureOnX11, ARestMidDragKeepsThePushAndTheCtrlPreviewsAndHoverEntersNothing)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    startOnTheFirstCard();
    pressOnTheStaff();

    const int first = nearestCandidate(22);
    ASSERT_NE(first, NO_PITCH);
    const int before = passOnRow(first);
    ASSERT_GT(before, 0);
    ASSERT_EQ(notes(view().getCurrentHalf()).getEnteredNote().pitch, first);

    // The hand rests: the view's timer goes quiet.
    ASSERT_TRUE(waitFor([this] { return !view().isViewTimerRunning(); }));
    const int second = nearestCandidate(first + 2);
    ASSERT_NE(second, NO_PITCH);
    const int after = passOnRow(second);
    std::cout << "moves to pass: " << before << " before the rest, " << after << " after it\n";
    ASSERT_GT(after, 0);
    EXPECT_LE(after, before + 3) << before << " moves before the rest, " << after << " after it";
    const int current = view().getCurrentHalf();
    ASSERT_EQ(notes(current).getEnteredNote().pitch, second);

    // At rest again, then one move with Ctrl held: the note before the position
    // sounds, then the entered note.
    ASSERT_TRUE(waitFor([this] { return !view().isViewTimerRunning(); }));
    midi.clear();
    keys.key(XTestKeys::kControl, true);
    pump(30);
    const QPoint at = QCursor::pos();
    handTo(at + QPoint(current == 0 ? -1 : 1, 0), 10);
    ASSERT_TRUE(waitFor([&] { return notes(current).getPreviewStepper().isActive(); }));
    EXPECT_TRUE(waitFor([&] { return previewed(first); })) << "the note before the position";
    EXPECT_TRUE(waitFor([&] { return previewed(second); })) << "the entered note";
    keys.key(XTestKeys::kControl, false);
    screenshot("gesture-ctrl-previews.png");
    releaseTheButton();
    ASSERT_TRUE(waitFor([this] { return !probe(window).editor()->isVisible(); }));
    window->getMotivePlayer()->stopPlaying();

    // The standing editor: a press and release on the staff.
    pressOnTheStaff();
    releaseTheButton();
    ASSERT_TRUE(probe(window).editor()->isVisible());
    ASSERT_FALSE(view().isPressing());

    // A press in the view with Ctrl held on its move, and its release.
    const int pressHalf = view().otherHalf();
    const int pressX = pressHalf == 0 ? 199 : 279;
    const int row = nearestCandidate(24);
    ASSERT_NE(row, NO_PITCH);
    handTo(onView(pressX, rowMiddle(row)), 20);
    buttons.left(true);
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
    keys.key(XTestKeys::kControl, true);
    pump(30);
    handTo(onView(pressX - 1, rowMiddle(row)), 10);
    ASSERT_TRUE(waitFor([&] { return notes(view().getCurrentHalf()).getPreviewStepper().isActive(); }));
    releaseTheButton();
    keys.key(XTestKeys::kControl, false);
    ASSERT_TRUE(waitFor([this] { return !view().isPressing(); }));
    EXPECT_FALSE(notes(view().getCurrentHalf()).getPreviewStepper().isActive());

    // Hover over the rows: the menu hints only.
    TMoveCounter counter;
    view().installEventFilter(&counter);
    const TNoteList entered = motive->notes;
    midi.clear();
    for (const int y : {rowMiddle(row + 3), rowMiddle(row - 2), rowMiddle(row + 1), 200, 300}) {
        const int seen = counter.moves;
        handTo(onView(pressHalf == 0 ? 120 : 360, y), 10);
        ASSERT_TRUE(waitFor([&] { return counter.moves > seen; }));
        EXPECT_FALSE(view().isViewTimerRunning()) << "hover at y " << y;
    }
    // Long enough for a running 1 ms timer to pick rows many times over.
    pump(300);
    EXPECT_FALSE(view().isViewTimerRunning());
    EXPECT_EQ(motive->notes, entered);
    EXPECT_TRUE(melodyPreviews().empty());
    view().removeEventFilter(&counter);
    screenshot("gesture-hover.png");
}

// A pen the X server names no pen: its pointer goes where the pen is, whatever
// the program warps. The press on the staff opens the editor and puts the pointer
// at its start; the pen's next move reports the pen still on the staff. From then
// on the press is the pen's: nothing holds, confines or warps the pointer, the
// drag over the rows enters nothing, and letting go on a row enters that row. The
// editor stands; no grab or confinement is left.
TEST_F(NoteGestureOnX11, APointerThatIgnoresTheWarpsEntersTheRowUnderThePenAndIsNotHeld)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    startOnTheFirstCard();
    pressOnTheStaff();
    const QPoint start = onView(TVariantView::kHalfWidth - 50, TVariantView::kViewHeight / 2);
    ASSERT_TRUE(waitFor([&] { return QCursor::pos() == start; })) << "the press put the pointer nowhere";
    ASSERT_FALSE(platform::pressIsAbsolute());

    // The pen never left the staff.
    handTo(onStaff() + QPoint(2, 1), 20);
    ASSERT_TRUE(waitFor([] { return platform::pressIsAbsolute(); })) << "the pen was taken for a mouse";
    const platform::TRect desktop = platform::pointerDevice().screenRect();
    EXPECT_EQ(platform::clipCursorRect(), desktop);

    // Over the rows of the waiting half, the pointer stays where the pen puts it.
    const int row = nearestCandidate(22);
    ASSERT_NE(row, NO_PITCH);
    const int waiting = view().otherHalf();
    const int x = waiting == 1 ? TVariantView::kMiddleX + 10 : TVariantView::kMiddleX - 10;
    for (const QPoint& at : {onView(x, rowMiddle(row + 4)), onView(x + 150, rowMiddle(row - 3)),
                             onView(waiting == 1 ? 5 : 475, rowMiddle(row)), onView(x, rowMiddle(row))}) {
        handTo(at, 20);
        EXPECT_EQ(QCursor::pos(), at) << "the pointer was moved off the pen";
    }
    EXPECT_TRUE(motive->notes.empty()) << "the drag entered a note";
    EXPECT_TRUE(waitFor([this] { return !view().isViewTimerRunning(); }));

    // Let go there: the row under the pen, at the edit position, the shortest.
    releaseTheButton();
    ASSERT_TRUE(waitFor([this] { return motive->notes.size() == 1; })) << "letting go entered nothing";
    EXPECT_EQ(motive->notes.front().pitch, row);
    EXPECT_EQ(motive->notes.front().time, motive->getStartTime());
    EXPECT_TRUE(probe(window).editor()->isVisible()) << "the editor went: no tap can follow";
    EXPECT_FALSE(view().isPressing());
    EXPECT_FALSE(platform::pressIsAbsolute());
    EXPECT_EQ(platform::clipCursorRect(), desktop);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Nothing brings the pointer back anywhere.
    for (const QPoint& at : {onStaff() + QPoint(0, 200), onView(-40, -30)}) {
        handTo(at, 30);
        EXPECT_EQ(QCursor::pos(), at);
    }
    screenshot("pen-entry.png");
}

// The editor closed while the button is still held on the card (its own close,
// the universal self-test's close step), then the release: the main window stays
// enabled and its Ctrl+S saves.
TEST_F(NoteGestureOnX11, ClosingTheEditorWhileTheButtonIsHeldLeavesTheMainWindowUsable)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    startOnTheFirstCard();
    const std::string path = programFolder() + "mvos/gesture.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    window->getPeriodData()->name = path;

    struct Closer {
        const char* name;
        std::function<void()> close;
    };
    const Closer closers[] = {
        {"the window's own close", [this] { probe(window).editor()->close(); }},
        {"the self-test's close step", [this] { closeMotiveEditor(*window); }},
    };
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.name);
        pressOnTheStaff();
        closer.close();
        ASSERT_FALSE(probe(window).editor()->isVisible());
        // The hand drags on and lets go.
        handTo(onStaff() + QPoint(30, 5), 20);
        releaseTheButton();
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(probe(window).editor()->isVisible());
        EXPECT_FALSE(view().isViewTimerRunning());

        std::filesystem::remove(path);
        window->activateWindow();
        handTo(window->mapToGlobal(QPoint(500, 10)), 10);
        ASSERT_TRUE(waitFor([this] { return window->isActiveWindow(); }));
        keys.key(XTestKeys::kControl, true);
        keys.key(XTestKeys::kLetterS, true);
        keys.key(XTestKeys::kLetterS, false);
        keys.key(XTestKeys::kControl, false);
        EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(path); })) << "Ctrl+S saved nothing";
    }
}

}  // namespace
