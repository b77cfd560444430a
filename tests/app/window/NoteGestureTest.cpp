// The note-entry gesture under every desktop (HandOnDesktop.h), as a hand does it:
// a press on the first card's staff opens the editor over it with the pointer
// held beside the middle line; the pushes through the middle edge enter the row
// under the pointer, the pushes outward lengthen the note; the release plays the
// motive and gives the pointer back on the card where the press put the edit
// line. Twice in a row: behind the first note the pointer starts at its row.

#include "app/window/HandOnDesktop.h"

#include "editor/widgets/CaptionStrip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace app_test;
using testing_support::pump;
using testing_support::waitFor;

class NoteGesture : public HandOnDesktop {
protected:
    // One gesture at the tick: the candidate of the waiting half that `better`
    // chooses entered and lengthened. The entered pitch, NO_PITCH when it failed.
    int enterOneNote(int tick, const std::function<bool(int pitch, int best)>& better)
    {
        TMotive& motive = *canvas->getMotive();
        const std::size_t notesBefore = motive.notes.size();
        const QPoint editLine = staffPoint(tick, 0);
        EXPECT_TRUE(hand->moveTo(staffPoint(tick, 4)));
        hand->press();
        pressed = true;
        EXPECT_TRUE(waitFor([this] { return view().isPressing() && editor().isVisible(); }))
            << "no editor opened over the press";
        EXPECT_TRUE(waitFor([this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));
        pump(100);  // what a window manager does to a new window, it has done by now
        if (!view().isPressing() || view().getModel() == nullptr)
            return NO_PITCH;

        // The editor shows above the main window, its caption strip on top.
        if (onX11()) {
            EXPECT_TRUE(x.isAbove(editor().winId(), window->winId())) << "the editor is under the main window";
        }
        EXPECT_FALSE(editor().getCaptionStrip()->text().isEmpty());

        // On Wayland the compositor holds the real pointer, hidden (where it refuses,
        // the program puts it back afterwards, and meanwhile hides it all the same).
        if (!onX11()) {
            EXPECT_TRUE(device().isHolding());
            expectHoldAnswered(grantsLocks());
            EXPECT_TRUE(realPointerHidden());
        }

        // The program's pointer starts beside the middle line, at the row of the note
        // before the position (the middle without one), on the view as the screen
        // shows it, and is drawn there where it is not the real one.
        const TNote before = view().getPreview().getNoteBeforePosition();
        const int startY = before.pitch != NO_PITCH ? rowMiddle(before.pitch) : TVariantView::kViewHeight / 2;
        const int from = view().getCurrentHalf();
        const int to = 1 - from;
        const QPoint start = onView(TVariantView::kHalfWidth + (from == 0 ? -50 : 50), startY);
        EXPECT_EQ(programPointer(), start) << "the start point is off the view on screen";
        if (!onX11()) {
            EXPECT_EQ(device().drawnPointer().window(), &editor());
            EXPECT_EQ(device().drawnPointer().tipInWindow(), editor().mapFromGlobal(start));
        }

        // The pointer is held in the column that ends at the visible middle line,
        // from the view's top to its bottom.
        const TRect clip = platform::clipCursorRect();
        const QPoint viewTop = onView(0, 0);
        EXPECT_EQ(clip.top, viewTop.y());
        EXPECT_EQ(clip.bottom, viewTop.y() + TVariantView::kViewHeight);
        const int passEdge = from == 0 ? clip.right - 1 : clip.left;
        EXPECT_EQ(passEdge, viewTop.x() + TVariantView::kMiddleX)
            << "the confinement's middle side is off the middle line on screen";

        // The hand takes the program's pointer onto the chosen row beside the edge.
        const int pitch = candidatePitch(better);
        EXPECT_NE(pitch, NO_PITCH);
        if (pitch == NO_PITCH)
            return NO_PITCH;
        EXPECT_TRUE(hand->moveTo(QPoint(passEdge + (from == 0 ? -6 : 6), onView(0, rowMiddle(pitch)).y())));
        if (!onX11()) {
            EXPECT_EQ(device().drawnPointer().tipInWindow(), editor().mapFromGlobal(programPointer()));
        }

        // Every push of the hand against the middle edge counts: once when it comes,
        // once more when the view's tick finds the pointer still at the edge. So the
        // note comes after half the pushes the edge's gauge takes, none lost.
        const int gauge = pushesToPass();
        EXPECT_GT(gauge, 0);
        const int pushes = hand->pushUntil(from == 0 ? 8 : -8, [&] { return view().getCurrentHalf() == to; });
        EXPECT_GE(pushes, (gauge + 1) / 2);
        EXPECT_LE(pushes, gauge) << "pushes were lost";
        EXPECT_EQ(motive.notes.size(), notesBefore + 1);
        EXPECT_EQ(notes(to).getEnteredNote().pitch, pitch) << "not the row under the pointer";

        // Pushing outward lengthens the note.
        const int length = notes(to).getEnteredLength();
        const short duration = motive.notes.back().duration;
        EXPECT_GT(hand->pushUntil(to == 1 ? 8 : -8, [&] { return notes(to).getEnteredLength() > length; }), 0);
        EXPECT_GT(std::abs(motive.notes.back().duration), std::abs(duration));
        testing_support::screenshot(GetParam().name() + "-entry.png");

        // The release plays the motive and gives the pointer back on the staff, at the
        // note's start where the press put the edit line.
        const std::size_t sentBefore = midi.messages().size();
        hand->release();
        pressed = false;
        EXPECT_TRUE(waitFor([this] { return !editor().isVisible(); }));
        EXPECT_TRUE(waitFor([&] { return midi.messages().size() > sentBefore; })) << "the release played nothing";
        if (!onX11()) {
            // The compositor is told once the release's handler is done.
            EXPECT_TRUE(
                waitFor([this] { return !device().isHolding() && !realPointerHidden() && !waylandHold().isLocked(); }));
            EXPECT_FALSE(device().drawnPointer().isShown());
        }
        EXPECT_TRUE(realPointerComesBackAt(editLine));
        return pitch;
    }
};

// The first press at the motive's start enters the highest candidate (the top
// row), lengthened; the second, behind that note, the lowest (the bottom row).
// A compositor that would not hold the pointer is named to the user once, with
// what to change, after the first press: not for the second.
TEST_P(NoteGesture, EntersTheRowUnderThePointerLengthensItAndGivesThePointerBackTwiceInARow)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    ASSERT_TRUE(hand && hand->available()) << (hand ? hand->reason() : "no main window");
    waitForMainWindow();
    canvas = probe(window).firstCardCanvas();
    ASSERT_NE(canvas, nullptr);
    TMotive& motive = *canvas->getMotive();
    ASSERT_TRUE(motive.notes.empty());
    ASSERT_TRUE(hand->enter()) << "the pointer never came over the window";

    const int first = enterOneNote(motive.getStartTime(), [](int pitch, int best) { return pitch > best; });
    ASSERT_NE(first, NO_PITCH);
    ASSERT_EQ(motive.notes.size(), 1u);
    EXPECT_EQ(motive.notes.front().pitch, first);
    if (grantsLocks()) {
        EXPECT_TRUE(told.messages.empty());
    } else {
        ASSERT_EQ(told.messages.size(), 1u);
        EXPECT_NE(told.messages.front().first.find("seat * pointer_constraint enable"), std::string::npos)
            << told.messages.front().first;
    }

    const int second = enterOneNote(motive.getStartTime() + motive.notes.front().duration,
                                    [](int pitch, int best) { return pitch < best; });
    ASSERT_NE(second, NO_PITCH);
    ASSERT_EQ(motive.notes.size(), 2u);
    EXPECT_EQ(motive.notes.front().pitch, first);
    EXPECT_EQ(motive.notes.back().pitch, second);
    pump(100);
    EXPECT_EQ(told.messages.size(), grantsLocks() ? 0u : 1u) << "told again";
}

INSTANTIATE_TEST_SUITE_P(Desktops, NoteGesture, ::testing::ValuesIn(allDesktops()), desktopCaseName);

}  // namespace
