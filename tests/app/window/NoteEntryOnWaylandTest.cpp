// The note-entry gesture of the real program as a Wayland client, under headless
// compositors, with the compositor's own pointer and button: a press on the first
// card's staff, the editor beside it, the pointer held in the candidate column,
// the pushes through the middle edge that enter the row under the pointer, the
// pushes outward that lengthen the note, the release that plays the motive and
// gives the pointer back on the card. Each case runs itself again under its
// compositor.

#include "app/window/MainWindow.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/ClipMaker.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "model/MidiChannels.h"
#include "platform/qt/HeldPointerDevice.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/wayland/WaylandPointerHold.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/WaylandCompositor.h"
#include "sound/MotivePlayer.h"

#include "app/window/HandOnWayland.h"
#include "support/MessageRecorder.h"
#include "support/WaylandHand.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace app_test;
using testing_support::onWayland;
using testing_support::pump;
using testing_support::waitFor;

class NoteEntryOnWayland : public HandOnWayland {};

TEST_P(NoteEntryOnWayland, TheCompositorOffersWhatTheHoldNeeds)
{
    if (!onWayland())
        return testing_support::rerunUnderWayland(GetParam().compositor);
    const platform::WaylandCompositorOffer offer = platform::askWaylandCompositor();
    EXPECT_TRUE(offer.reached);
    EXPECT_TRUE(offer.missing.empty());
}

TEST_P(NoteEntryOnWayland, EntersTheRowUnderThePointerLengthensItAndGivesThePointerBack)
{
    if (!onWayland())
        return testing_support::rerunUnderWayland(GetParam().compositor);
    // The press on the staff, at the motive's start.
    TMotive* first = pressOnTheFirstCard();
    ASSERT_NE(first, nullptr);
    TMotive& motive = *first;
    const QPoint editLine = staffPoint(motive.getStartTime(), 0);
    ASSERT_TRUE(waitFor([this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));

    // The compositor holds the real pointer, hidden (where it refuses, the program
    // puts it back afterwards, and meanwhile hides it all the same); the program's
    // starts beside the middle line at the view's middle (no note before the
    // position), drawn there.
    ASSERT_TRUE(device().isHolding());
    expectHoldAnswered(GetParam().grantsLocks);
    EXPECT_TRUE(realPointerHidden());
    const int from = view().getCurrentHalf();
    const QPoint start = onView(TVariantView::kHalfWidth + (from == 0 ? -50 : 50), TVariantView::kViewHeight / 2);
    EXPECT_EQ(programPointer(), start);
    EXPECT_EQ(device().drawnPointer().window(), &editor());
    EXPECT_EQ(device().drawnPointer().tipInWindow(), editor().mapFromGlobal(start));

    // The hand takes the program's pointer onto the top row of the waiting half.
    const int to = 1 - from;
    int pitch = NO_PITCH;
    for (const TScVariant& candidate : notes(to).getCandidates())
        if (candidate.pitch != NO_PITCH && !candidate.durations.empty() && candidate.durations.front() > 0
            && (pitch == NO_PITCH || candidate.pitch > pitch))
            pitch = candidate.pitch;
    ASSERT_NE(pitch, NO_PITCH);
    const int y = rowMiddle(pitch);
    const int passEdge = from == 0 ? platform::clipCursorRect().right - 1 : platform::clipCursorRect().left;
    ASSERT_TRUE(hand->moveTo(QPoint(passEdge + (from == 0 ? -6 : 6), onView(0, y).y())));
    EXPECT_EQ(device().drawnPointer().tipInWindow(), editor().mapFromGlobal(programPointer()));

    // Every push of the hand against the middle edge counts: once when it comes,
    // once more when the view's tick finds the pointer still at the edge. So the
    // note comes after half the pushes the edge's gauge takes, none lost.
    const TClipMaker::TDirection* pass = direction(true);
    ASSERT_NE(pass, nullptr);
    const int gauge = pushesToPass(*pass);
    const int pushes = pushUntil(from == 0 ? 8 : -8, [&] { return view().getCurrentHalf() == to; });
    EXPECT_GE(pushes, (gauge + 1) / 2);
    EXPECT_LE(pushes, gauge) << "pushes were lost";
    ASSERT_EQ(motive.notes.size(), 1u);
    EXPECT_EQ(motive.notes.front().pitch, pitch);

    // Pushing outward lengthens the note.
    const int length = notes(to).getEnteredLength();
    const short duration = motive.notes.front().duration;
    EXPECT_GT(pushUntil(to == 1 ? 8 : -8, [&] { return notes(to).getEnteredLength() > length; }), 0);
    EXPECT_GT(std::abs(motive.notes.front().duration), std::abs(duration));

    // The release plays the motive and gives the pointer back on the staff, at the
    // note's start where the press put the edit line.
    const std::size_t sentBefore = midi.messages().size();
    hand->release();
    pressed = false;
    ASSERT_TRUE(waitFor([this] { return !editor().isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return midi.messages().size() > sentBefore; })) << "the release played nothing";
    // The compositor is told once the release's handler is done.
    EXPECT_TRUE(waitFor([this] { return !device().isHolding() && !realPointerHidden() && !waylandHold().isLocked(); }));
    EXPECT_FALSE(device().drawnPointer().isShown());
    EXPECT_TRUE(realPointerComesBackAt(editLine));

    // A compositor that would not hold the pointer is named to the user once, with
    // what to change, after the press: not for the second press.
    if (!GetParam().grantsLocks) {
        ASSERT_EQ(told.messages.size(), 1u);
        EXPECT_NE(told.messages.front().first.find("seat * pointer_constraint enable"), std::string::npos)
            << told.messages.front().first;
        ASSERT_TRUE(hand->moveTo(staffPoint(motive.getStartTime(), 4)));
        hand->press();
        ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
        expectHoldAnswered(false);
        hand->release();
        ASSERT_TRUE(waitFor([this] { return !device().isHolding() && !view().isPressing(); }));
        pump(100);
        EXPECT_EQ(told.messages.size(), 1u) << "told again";
    }
    if (GetParam().grantsLocks) {
        EXPECT_TRUE(told.messages.empty());
    }
}

// The standing editor (a press and release on the staff before any pass), then
// a press on a row of its view: the pointer is held there too where the
// compositor allows, the pushes through the middle edge pass, and the release
// leaves the real pointer where the program's pointer was: put back there where
// the compositor did not hold it, or, where nothing can put it, the real pointer
// was the pointer all along.
TEST_P(NoteEntryOnWayland, APressInTheStandingEditorIsHeldAndPushesThrough)
{
    if (!onWayland())
        return testing_support::rerunUnderWayland(GetParam().compositor);
    openStandingEditor();
    if (HasFatalFailure())
        return;

    // A press on the top row of the waiting half, beside the middle line: the note
    // is picked there.
    const int half = view().otherHalf();
    int pitch = NO_PITCH;
    for (const TScVariant& candidate : notes(half).getCandidates())
        if (candidate.pitch != NO_PITCH && !candidate.durations.empty() && candidate.durations.front() > 0
            && (pitch == NO_PITCH || candidate.pitch > pitch))
            pitch = candidate.pitch;
    ASSERT_NE(pitch, NO_PITCH);
    ASSERT_TRUE(hand->moveTo(onView(half == 0 ? 199 : 279, rowMiddle(pitch))));
    hand->press();
    pressed = true;
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
    ASSERT_EQ(view().getCurrentHalf(), half);
    ASSERT_TRUE(device().isHolding());
    expectHoldAnswered(GetParam().holdsOverPopup);
    // Unheld, the real pointer stays hidden only where the program can put it back;
    // elsewhere it is the pointer, shown, with no second one drawn.
    const bool hidden = GetParam().holdsOverPopup || GetParam().putsPointerBack;
    EXPECT_EQ(realPointerHidden(), hidden);
    EXPECT_EQ(device().drawnPointer().isShown(), hidden);
    EXPECT_EQ(notes(half).getEnteredNote().pitch, pitch);

    // Held or not, the hand's motion moves the program's pointer: pushing through
    // the middle edge passes to the other half.
    EXPECT_GT(pushUntil(half == 0 ? 8 : -8, [&] { return view().getCurrentHalf() != half; }), 0);

    hand->release();
    pressed = false;
    ASSERT_TRUE(waitFor([this] { return !device().isHolding() && !waylandHold().isLocked(); }));
    const QPoint left = programPointer();
    EXPECT_FALSE(realPointerHidden());
    EXPECT_FALSE(device().drawnPointer().isShown());
    if (hidden) {
        EXPECT_TRUE(realPointerComesBackAt(left)) << "the real pointer is not where the program's was";
    } else {
        // The real pointer was the pointer all along: the program's is where it is.
        const int before = hand->deliveries();
        hand->moveBy(1, 0);
        ASSERT_TRUE(waitFor([&] { return hand->deliveries() > before; }));
        EXPECT_EQ(programPointer(), hand->lastPosition());
    }
    EXPECT_TRUE(told.messages.empty()) << "a refusal over a popup is nothing the user can change";
}

INSTANTIATE_TEST_SUITE_P(Compositors, NoteEntryOnWayland, ::testing::ValuesIn(kCompositors),
                         [](const auto& info) { return std::string(info.param.name); });

// A lock the compositor takes back mid-press (sway's `pointer_constraint escape`,
// bound to keys by users who want their pointer back): the real pointer shows at
// once where it is, with no drawn one beside it.
class LockTakenBackOnWayland : public NoteEntryOnWayland {};

TEST_P(LockTakenBackOnWayland, ShowsTheRealPointerAtOnce)
{
    if (!onWayland())
        return testing_support::rerunUnderWayland(GetParam().compositor);
    ASSERT_NE(pressOnTheFirstCard(), nullptr);
    expectHoldAnswered(true);
    ASSERT_TRUE(realPointerHidden());

    const std::optional<platform::SwayIpc> sway = platform::SwayIpc::fromEnvironment();
    ASSERT_TRUE(sway.has_value()) << "no SWAYSOCK";
    ASSERT_TRUE(sway->runCommand("seat - pointer_constraint escape"));
    ASSERT_TRUE(waitFor([this] { return waylandHold().state() == platform::PointerHold::State::Revoked; }));
    EXPECT_TRUE(device().isHolding()) << "the press goes on";
    EXPECT_FALSE(realPointerHidden());
    EXPECT_FALSE(device().drawnPointer().isShown());

    // (Escaping, sway also takes the pointer off the window: that the real pointer
    // is then followed is the held pointer's own test.)
}

INSTANTIATE_TEST_SUITE_P(Compositors, LockTakenBackOnWayland, ::testing::Values(kCompositors[0]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
