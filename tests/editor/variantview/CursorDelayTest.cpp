// The push step of note entry follows the cursor-delay level: how many pushes
// against the candidate column's edges pass to the other half or lengthen the
// note, counted on this platform's note strategy in a view.

#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/variantview/ClipMaker.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "model/Utilities.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using editor_fakes::TViewRig;

class CursorDelayTest : public EditorTest {
protected:
    TVariantView& view() { return *rig->view; }

    void dragTo(int x, int y) { rig->dragTo(x, y); }
    int pushUntilTheClipChanges(int x, int y) { return rig->pushUntilTheClipChanges(x, y); }

    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    std::unique_ptr<TViewRig> rig;
};

TEST_F(CursorDelayTest, TheLevelSetsThePushesToPassAndToLengthen)
{
    struct Case {
        int level;
        int step;
        int toPass;
        int toLengthen;
    };
    const Case cases[] = {{6, 9, 20, 19}, {1, 14, 13, 11}};
    for (const Case& c : cases) {
        // One rig at a time: each puts its pointer in place and restores the one before.
        rig.reset();
        rig = std::make_unique<TViewRig>();
        rig->service.player.open(0);
        rig->service.cursorDelay = cursorDelayFromLevel(c.level);
        ASSERT_EQ(rig->service.cursorDelay, c.step);
        rig->showNotes();
        ASSERT_NE(dynamic_cast<TXPNoteVariantStrategy*>(view().getStrategy(0)), nullptr)
            << "the platform's note strategy";
        const int row = noteview::pitchRowTop(25) + 9;
        dragTo(200, row);

        EXPECT_EQ(pushUntilTheClipChanges(TVariantView::kMiddleX, row), c.toPass) << "level " << c.level;
        ASSERT_EQ(view().getCurrentHalf(), 1);
        ASSERT_EQ(rig->motive.notes.size(), 1u);
        ASSERT_EQ(rig->motive.notes.front().duration, 30);
        // The outer edge of the one-column note, on the right in this half,
        // lengthens it by a sixteenth.
        const int outerEdge = TVariantView::kMiddleX + TVariantView::kColumnWidth - 1;
        ASSERT_EQ(view().getClipMaker().getCurrentRect().right - 1, rig->screenPoint(outerEdge, 0).x);
        EXPECT_EQ(pushUntilTheClipChanges(outerEdge, row), c.toLengthen) << "level " << c.level;
        EXPECT_EQ(rig->motive.notes.front().duration, 60) << "level " << c.level;
    }
}

}  // namespace
