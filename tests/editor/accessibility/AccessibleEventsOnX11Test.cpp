// What a screen reader's bridge is told as the music changes, where Qt's bridge to
// the AT-SPI bus is on (under another platform each test runs itself again under
// Xvfb on a private session bus): a card's staff renames itself when its motive
// changes, the edit position when it moves, the motive editor selects the chosen
// note row or chord, and an entered note shows as a notification.

#include "editor/accessibility/AccessibleFixture.h"
#include "editor/period/PeriodPanelRig.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "support/ScreenReaderBus.h"

#include <gtest/gtest.h>

namespace {

using namespace accessible_fixture;
using testing_support::onX11;
using testing_support::rerunUnderXvfbForScreenReader;
using testing_support::waitFor;

// The bridge turns itself on once it has found the AT-SPI bus.
bool bridgeActive()
{
    return waitFor([] { return QAccessible::isActive(); });
}

class AccessibleCardEventsOnX11 : public AccessibleTest {
protected:
    period_rig::PanelRig rig;  // G minor, 2/4, an eighth's anacrusis
};

TEST_F(AccessibleCardEventsOnX11, TheStaffIsRenamedWhenItsMotiveChangesAndTheEditPositionWhenItMoves)
{
    if (!onX11())
        return rerunUnderXvfbForScreenReader();
    ASSERT_TRUE(bridgeActive()) << "Qt's bridge to the AT-SPI bus did not come up";
    rig.build();
    TUMotiveCanvas* canvas = rig.card(2)->canvas;
    TMotive& motive = *canvas->getMotive();
    motive.notes = {TNote(180, 26, 60)};
    motive.notifyChanged();
    EXPECT_TRUE(wasHeard(QAccessible::NameChanged, QAccessible::Canvas,
                         "Sentence 1, phrase B, motive 1: B flat 4 eighth"));

    heard().clear();
    canvas->setEditTime(180);
    EXPECT_TRUE(wasHeard(QAccessible::NameChanged, QAccessible::StaticText,
                         "Anacrusis, beat 2 plus eighth: B flat 4 eighth"));
    heard().clear();
    canvas->clearEditTime();
    EXPECT_TRUE(wasHeard(QAccessible::NameChanged, QAccessible::StaticText, "No edit position"));
}

using AccessibleEditorEventsOnX11 = AccessibleEditorTest;

TEST_F(AccessibleEditorEventsOnX11, TheChosenRowIsSelectedAndAnEnteredNoteShowsAsANotification)
{
    if (!onX11())
        return rerunUnderXvfbForScreenReader();
    ASSERT_TRUE(bridgeActive()) << "Qt's bridge to the AT-SPI bus did not come up";
    standOpen();
    const int pitch = 22;
    ASSERT_EQ(view().otherHalfRowAt(rowMiddle(pitch)), pitch);
    const int chosen = selectedRow();
    ASSERT_GT(chosen, 0);
    EXPECT_TRUE(wasHeard(QAccessible::Selection, QAccessible::ListItem, name(of(&view())->child(chosen))));

    heard().clear();
    clickRow(28);
    ASSERT_EQ(rig.motive.notes.size(), 1u);
    const QString entered = QString::fromStdString("Entered " + cMajorPitch(28) + " eighth");
    EXPECT_TRUE(wasHeard(QAccessible::ObjectShow, QAccessible::Notification, entered));
    EXPECT_TRUE(wasHeard(QAccessible::NameChanged, QAccessible::Notification, entered));
}

TEST_F(AccessibleEditorEventsOnX11, AChordSelectedIsTold)
{
    if (!onX11())
        return rerunUnderXvfbForScreenReader();
    ASSERT_TRUE(bridgeActive()) << "Qt's bridge to the AT-SPI bus did not come up";
    rig.showChords();
    ASSERT_FALSE(view().hidePopup());
    const int half = view().otherHalf();
    const auto& chords = dynamic_cast<const TChordVariantStrategy&>(*view().getStrategy(half)).getCandidates();
    ASSERT_GT(chords.size(), 2u);
    const TRectWithCheck cell = chordview::cellRect(2, static_cast<int>(chords.size()), half);
    const int left = half == 0 ? 0 : TVariantView::kMiddleX;
    view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, left + (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    view().viewMouseUp();
    ASSERT_EQ(selectedRow(), 1 + 2);
    EXPECT_TRUE(wasHeard(QAccessible::Selection, QAccessible::ListItem, name(of(&view())->child(1 + 2))));
}

}  // namespace
