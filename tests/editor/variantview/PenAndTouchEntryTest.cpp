// Note entry with a pen or a finger (Qt's tablet and touch events, offscreen): a
// press on the staff opens the editor without holding, confining or warping the
// pointer; letting go on a row of the editor enters it, and a tap on a row of
// the standing editor enters the next. The notes are those the held gesture of a
// mouse enters for the same choices, which still holds and confines the pointer.

#include "editor/FakeServices.h"
#include "editor/NoteCandidates.h"
#include "editor/canvas/CanvasFixture.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "platform/qt/PointerConfinement.h"
#include "support/AbsolutePointer.h"
#include "support/ManualTimer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using editor_fakes::TViewRig;
using testing_support::AbsolutePointer;

int rowMiddle(int pitch)
{
    return noteview::pitchRowTop(pitch) + 9;
}

// The choices of both hands: the first note on its row lengthened by one rhythm
// step (two steps long), the second on its row one step long.
constexpr int kFirstPitch = 25;
constexpr int kSecondNear = 22;

// The editor over the fakes and a staff of its motive in a window of its own.
struct TStaffAndEditor {
    TStaffAndEditor()
    {
        staff.setGeometry(40, 620, 400, 140);
        canvas = new TUMotiveCanvas(&staff, &rig.motive, &rig.service);
        canvas->setGeometry(0, 0, 400, 140);
        staff.show();
        rig.window->show();
    }
    ~TStaffAndEditor() { rig.service.motivePlayer.stopPlaying(); }

    TViewRig rig;
    QWidget staff;  // goes first, with the canvas
    TUMotiveCanvas* canvas = nullptr;
};

class PenAndTouchEntry : public CanvasTest {
protected:
    void SetUp() override { platform::installPointerConfinement(*QCoreApplication::instance()); }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        platform::releaseCursorClip();
    }
    // A new staff and editor over a new empty motive.
    void startAfresh()
    {
        QCoreApplication::processEvents();
        setUp.reset();
        setUp = std::make_unique<TStaffAndEditor>();
        rig = &setUp->rig;
        canvas = setUp->canvas;
    }

    TVariantView& view() { return *rig->view; }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    QPoint onView(int x, int y) { return view().mapToGlobal(QPoint(x, y)); }
    QPoint onStaff() { return canvas->mapToGlobal(QPoint(canvas->xOfTime(rig->motive.getStartTime()) + 4, 60)); }
    QWindow& staffWindow() { return *setUp->staff.windowHandle(); }
    QWindow& editorWindow() { return *rig->window->windowHandle(); }
    // The waiting half's note of positive length nearest to a pitch.
    int nearestCandidate(int pitch) { return nearestNoteCandidate(notes(view().otherHalf()), pitch); }

    // The mouse's held gesture, its events handed to the canvas as a window system's
    // would be after the confinement judged them: a press on the staff, pushes
    // through the middle edge onto the first row, outward once, through the middle
    // onto the second row, the release.
    void mouseSend(QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
    {
        rig->pointer->moveTo({global.x(), global.y()});
        QMouseEvent event(type, canvas->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }
    // Pushes at the view point until the view switched halves or the clip grew;
    // false when it held for every push.
    bool pushAt(int x, int y)
    {
        const int half = view().getCurrentHalf();
        const platform::TRect before = view().getClipMaker().getCurrentRect();
        for (int push = 0; push < 200; ++push) {
            // On from wherever a bounce left the pointer.
            const int row = push == 0 ? y : rig->pointer->position().y - onView(0, 0).y();
            mouseSend(QEvent::MouseMove, onView(x, row), Qt::LeftButton);
            const platform::TRect now = view().getClipMaker().getCurrentRect();
            if (view().getCurrentHalf() != half || now.right != before.right || now.left != before.left)
                return true;
        }
        return false;
    }
    void enterByTheGesture()
    {
        mouseSend(QEvent::MouseButtonPress, onStaff(), Qt::LeftButton);
        ASSERT_TRUE(view().isPressing());
        ASSERT_FALSE(rig->pointer->warps().empty()) << "the gesture puts the pointer at its start";
        ASSERT_TRUE(rig->pointer->isConfined());
        mouseSend(QEvent::MouseMove, onView(200, rowMiddle(kFirstPitch)), Qt::LeftButton);
        ASSERT_TRUE(pushAt(TVariantView::kMiddleX, rowMiddle(kFirstPitch)));
        ASSERT_EQ(view().getCurrentHalf(), 1);
        const int outerEdge = TVariantView::kMiddleX + noteview::kPixelsPerColumn;
        ASSERT_TRUE(pushAt(outerEdge, rowMiddle(kFirstPitch)));
        const int second = nearestCandidate(kSecondNear);
        ASSERT_NE(second, NO_PITCH);
        mouseSend(QEvent::MouseMove, onView(280, rowMiddle(second)), Qt::LeftButton);
        ASSERT_TRUE(pushAt(TVariantView::kMiddleX, rowMiddle(second)));
        ASSERT_EQ(view().getCurrentHalf(), 0);
        mouseSend(QEvent::MouseButtonRelease, onView(200, rowMiddle(second)), Qt::NoButton);
    }

    testing_support::ScopedManualTimers timers;
    std::unique_ptr<TStaffAndEditor> setUp;
    TViewRig* rig = nullptr;
    TUMotiveCanvas* canvas = nullptr;
};

TEST_F(PenAndTouchEntry, APenOrAFingerEntersTheGesturesNotesAndNeverHoldsThePointer)
{
    startAfresh();
    enterByTheGesture();
    const TNoteList byTheGesture = rig->motive.notes;
    ASSERT_EQ(byTheGesture.size(), 2u);
    const TNote& first = byTheGesture.front();
    const TNote& second = byTheGesture.back();
    EXPECT_EQ(first.pitch, kFirstPitch);
    EXPECT_EQ(first.duration, 2 * 30) << "one outward push: two rhythm steps";
    EXPECT_EQ(second.time, first.duration);
    EXPECT_EQ(second.duration, 30);
    QCoreApplication::processEvents();

    for (const AbsolutePointer::Kind kind : {AbsolutePointer::Kind::Pen, AbsolutePointer::Kind::Finger}) {
        AbsolutePointer hand(kind);
        SCOPED_TRACE(hand.device().name().toStdString());
        startAfresh();
        ASSERT_TRUE(rig->motive.notes.empty());

        // The press opens the editor over the card, the pointer left where it is.
        hand.press(staffWindow(), onStaff());
        EXPECT_TRUE(platform::pressIsAbsolute());
        ASSERT_TRUE(rig->window->isVisible());
        ASSERT_NE(view().getModel(), nullptr);
        ASSERT_EQ(view().getCurrentHalf(), 0);
        // The drag over the rows follows nothing; let go on the first row, two
        // columns out from the middle, the note is entered two steps long.
        hand.move(staffWindow(), onView(200, rowMiddle(kFirstPitch)));
        hand.move(staffWindow(), onView(TVariantView::kMiddleX + 40, rowMiddle(kFirstPitch + 3)));
        EXPECT_TRUE(rig->motive.notes.empty()) << "the drag entered a note";
        hand.move(staffWindow(), onView(TVariantView::kMiddleX + 40, rowMiddle(kFirstPitch)));
        hand.release(staffWindow(), onView(TVariantView::kMiddleX + 40, rowMiddle(kFirstPitch)));
        QCoreApplication::processEvents();
        EXPECT_FALSE(platform::pressIsAbsolute());
        ASSERT_EQ(rig->motive.notes.size(), 1u);
        EXPECT_TRUE(rig->window->isVisible()) << "the editor stands for the next tap";

        // A tap on the second row beside the middle of the other half.
        ASSERT_EQ(nearestCandidate(kSecondNear), second.pitch);
        hand.tap(editorWindow(), onView(TVariantView::kMiddleX - 10, rowMiddle(second.pitch)));
        QCoreApplication::processEvents();

        EXPECT_EQ(rig->motive.notes, byTheGesture);
        EXPECT_TRUE(rig->pointer->warps().empty()) << "the pointer was warped";
        EXPECT_EQ(rig->pointer->confinementsAsked(), 0) << "the pointer was confined";
        EXPECT_EQ(timers.service().runningCount(), 0) << "the editor's timer pushes nothing for a pen";
        EXPECT_FALSE(view().isPressing());
    }
}

// A mouse's press and a touchpad's, reported as the window system does, hold the
// pointer as before: put at the start beside the middle, confined, the timer on.
TEST_F(PenAndTouchEntry, AMouseOrTouchpadPressStillHoldsThePointer)
{
    const QPointingDevice touchpad(QStringLiteral("test touchpad"), 7003, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 2);
    for (const QPointingDevice* device : {QPointingDevice::primaryPointingDevice(), &touchpad}) {
        SCOPED_TRACE(device->name().toStdString());
        startAfresh();
        const QPoint at = onStaff();
        rig->pointer->moveTo({at.x(), at.y()});
        const QPointF local = staffWindow().mapFromGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier, device);
        QCoreApplication::sendEvent(&staffWindow(), &press);
        EXPECT_FALSE(platform::pressIsAbsolute());
        ASSERT_TRUE(view().isPressing());
        const QPoint start = onView(TVariantView::kHalfWidth - 50, TVariantView::kViewHeight / 2);
        EXPECT_EQ(rig->pointer->position(), (platform::ScreenPoint{start.x(), start.y()}));
        EXPECT_TRUE(rig->pointer->isConfined());
        EXPECT_EQ(timers.service().runningCount(), 1);
        QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier, device);
        QCoreApplication::sendEvent(&staffWindow(), &release);
        QCoreApplication::processEvents();
        EXPECT_FALSE(rig->pointer->isConfined());
        EXPECT_TRUE(rig->motive.notes.empty());
    }
}

// On the chord row a pen taps what the hand touches: a tap on a candidate's cell
// selects it, a tap on one of its voicing markers enters the chord so voiced, as
// the first voicing chosen by the keys (the gesture's, by the keys' own test) is.
TEST_F(PenAndTouchEntry, APensTapsOnTheChordRowEnterTheChordOfTheTappedVoicing)
{
    const auto openChordRow = [&](AbsolutePointer& hand) {
        startAfresh();
        const QPoint chordRow = canvas->mapToGlobal(QPoint(100, 136));
        hand.press(staffWindow(), chordRow);
        hand.release(staffWindow(), chordRow);
        QCoreApplication::processEvents();
        ASSERT_TRUE(view().getModel() && view().getModel()->isChordModel());
        ASSERT_TRUE(rig->motive.chords.empty());
    };
    AbsolutePointer pen(AbsolutePointer::Kind::Pen);
    openChordRow(pen);
    ASSERT_TRUE(view().keyAct(Qt::Key_Up, Qt::NoModifier));
    ASSERT_FALSE(rig->motive.chords.empty());
    const TChordList byTheKeys = rig->motive.chords;

    openChordRow(pen);
    const int half = view().isHalfEmpty(view().getCurrentHalf()) ? view().otherHalf() : view().getCurrentHalf();
    auto& chords = dynamic_cast<TChordVariantStrategy&>(*view().getStrategy(half));
    const int count = static_cast<int>(chords.getCandidates().size());
    ASSERT_GT(count, 0);
    const int halfX = half == 1 ? TVariantView::kMiddleX : 0;
    const TRectWithCheck cell = chordview::cellRect(0, count, half);
    pen.tap(editorWindow(), onView(halfX + (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    QCoreApplication::processEvents();
    auto& tapped = dynamic_cast<TChordVariantStrategy&>(*view().getCurrentStrategy());
    ASSERT_FALSE(tapped.getSelection().markers.empty()) << "the tap selected no chord";
    EXPECT_TRUE(rig->motive.chords.empty()) << "a cell's tap entered a chord before a voicing was chosen";
    const TRectWithCheck marker = tapped.getSelection().markers.front().first;
    pen.tap(editorWindow(), onView(halfX + (marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2));
    QCoreApplication::processEvents();

    EXPECT_EQ(rig->motive.chords, byTheKeys);
    EXPECT_TRUE(rig->pointer->warps().empty()) << "the pointer was warped";
    EXPECT_EQ(rig->pointer->confinementsAsked(), 0) << "the pointer was confined";
    EXPECT_FALSE(view().isPressing());
}

}  // namespace
