// The pointer hold of the real program as a Wayland client, under headless
// compositors, with the compositor's own pointer and button: what the compositor
// offers, a press in the standing editor, a lock taken back mid-press (the gesture
// from the card is NoteGestureTest.cpp, under every desktop). Each case runs
// itself again under its compositor.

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

// The cards the editor is opened on: the first, the second (the editor beside it
// would leave the main window, and with a centred main window the screen, on the
// right) and one brought into view by scrolling the strip.
struct TCardCase {
    const char* name;
    int index;
    int scroll;  // pixels the strip is scrolled first
};
const TCardCase kCards[] = {{"first card", 0, 0}, {"second card", 1, 0}, {"scrolled card", 3, 400}};

class NoteEntryOnWayland : public HandOnWayland {};

TEST_P(NoteEntryOnWayland, TheCompositorOffersWhatTheHoldNeeds)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    const platform::WaylandCompositorOffer offer = platform::askWaylandCompositor();
    EXPECT_TRUE(offer.reached);
    EXPECT_TRUE(offer.missing.empty());
}

// The standing editor (a press and release on the staff before any pass), then
// a press on a row of its view: the pointer is held there too where the
// compositor allows, the pushes through the middle edge pass, and the release
// leaves the real pointer where the program's pointer was: put back there where
// the compositor did not hold it, or, where nothing can put it, the real pointer
// was the pointer all along. On every card: the first, the second (whose editor
// would leave the screen on the right), one of a scrolled strip.
TEST_P(NoteEntryOnWayland, APressInTheStandingEditorIsHeldAndPushesThrough)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    for (const TCardCase& card : kCards) {
        SCOPED_TRACE(card.name);
        openStandingEditor(card.index, card.scroll);
        if (HasFatalFailure())
            return;

        // A press on the top row of the waiting half, beside the middle line: the
        // note is picked there.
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
        expectHoldAnswered(GetParam().compositor->holdsOverPopup);
        // Unheld, the real pointer stays hidden only where the program can put it
        // back; elsewhere it is the pointer, shown, with no second one drawn.
        const bool hidden = GetParam().compositor->holdsOverPopup || GetParam().compositor->putsPointerBack;
        EXPECT_EQ(realPointerHidden(), hidden);
        EXPECT_EQ(device().drawnPointer().isShown(), hidden);
        EXPECT_EQ(notes(half).getEnteredNote().pitch, pitch);

        // Held or not, the hand's motion moves the program's pointer: pushing
        // through the middle edge passes to the other half.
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
        clickAt(centreOf(*editor().getCloseButton()));
        ASSERT_TRUE(waitFor([this] { return !editor().isVisible() && window->isEnabled(); }));
    }
}

// The compositor moves a popup that would leave its screen and tells the program
// nothing: the editor must stand where the program put it, or the pointer's place
// on it is reckoned wrong. The hand's relative move from the main window onto the
// standing editor is reported where the move took it, on every card; after the
// click that closes the editor, the program's pointer is where the real one is
// reported over the main window.
TEST_P(NoteEntryOnWayland, TheStandingEditorStandsWhereTheProgramPutItOnEveryCard)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    for (const TCardCase& card : kCards) {
        SCOPED_TRACE(card.name);
        openStandingEditor(card.index, card.scroll);
        if (HasFatalFailure())
            return;
        const QRect editorRect(editor().mapToGlobal(QPoint(0, 0)), editor().size());
        const QRect mainRect(window->mapToGlobal(QPoint(0, 0)), window->size());
        EXPECT_TRUE(mainRect.contains(editorRect)) << "the editor leaves the main window";
        // A point of the main window below the editor, and the editor's middle.
        const QPoint from(mainRect.left() + 10, mainRect.bottom() - 10);
        ASSERT_FALSE(editorRect.contains(from));
        ASSERT_TRUE(hand->moveTo(from));
        const QPoint to = editorRect.center();
        const int before = hand->deliveries();
        hand->moveBy(to.x() - from.x(), to.y() - from.y());
        ASSERT_TRUE(waitFor([&] { return hand->deliveries() > before && hand->over() == editor().windowHandle(); }))
            << "the move did not come over the editor (reported at " << hand->lastPosition().x() << ","
            << hand->lastPosition().y() << ")";
        EXPECT_EQ(hand->lastPosition(), to) << "the editor stands elsewhere than the program put it";
        const QPoint close = centreOf(*editor().getCloseButton());
        clickAt(close);
        ASSERT_TRUE(waitFor([this] { return !editor().isVisible() && window->isEnabled(); }));
        ASSERT_TRUE(hand->moveTo(close + QPoint(-30, 60)));
        EXPECT_EQ(hand->over(), window->windowHandle());
        EXPECT_EQ(programPointer(), hand->lastPosition());
    }
}

INSTANTIATE_TEST_SUITE_P(Compositors, NoteEntryOnWayland, ::testing::ValuesIn(kWaylandDesktops),
                         [](const auto& info) { return std::string(info.param.compositor->name); });

// A lock the compositor takes back mid-press (sway's `pointer_constraint escape`,
// bound to keys by users who want their pointer back): the real pointer shows at
// once where it is, with no drawn one beside it.
class LockTakenBackOnWayland : public NoteEntryOnWayland {};

TEST_P(LockTakenBackOnWayland, ShowsTheRealPointerAtOnce)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    ASSERT_NE(pressOnTheFirstCard(), nullptr);
    expectHoldAnswered(true);
    ASSERT_TRUE(realPointerHidden());

    const std::optional<platform::SwayIpc> sway = platform::SwayIpc::fromEnvironment();
    ASSERT_TRUE(sway.has_value()) << "no SWAYSOCK";
    ASSERT_TRUE(sway->runCommand("seat - pointer_constraint escape"));
    ASSERT_TRUE(waitFor([this] { return waylandHold().state() == platform::PointerHold::State::Revoked; }));
    // The press goes on while the program keeps the keyboard. Escaping, sway may
    // also take the keyboard from it (a leave it sends at once or a moment later,
    // by how its popup grab stands): then the press has ended as its release would,
    // as a press another program interrupts does (EditorManners' own tests).
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        EXPECT_TRUE(device().isHolding()) << "the press ended with the program still in front";
    else
        EXPECT_FALSE(view().isPressing()) << "the program lost the keyboard and the press goes on";
    EXPECT_FALSE(realPointerHidden());
    EXPECT_FALSE(device().drawnPointer().isShown());

    // (Escaping, sway also takes the pointer off the window: that the real pointer
    // is then followed is the held pointer's own test.)
}

INSTANTIATE_TEST_SUITE_P(Compositors, LockTakenBackOnWayland, ::testing::Values(kWaylandDesktops[0]),
                         [](const auto& info) { return std::string(info.param.compositor->name); });

}  // namespace
