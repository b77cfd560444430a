/*
 * Checks where the navigation menus of the note and chord editors stand, what a click or hover on
 * their items does, and which captions they show. The first tests call the note menu's placement
 * formula directly; the rest drive a view over fake services, with manual timers, a recorded MIDI
 * driver and a pointer held in memory. Input goes in as view coordinates through the fixture's
 * helpers, and results are read back from the model, the strategies, the drawn image and the
 * recorded captions. A menu has item rectangles only once its half has been drawn, so the helpers
 * open and draw the editor before a test asks for an item's point.
 */
#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/variantview/ChordMenuController.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/MenuControllers.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <QImage>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using editor_fakes::kCMajor;
using editor_fakes::kTwoFour;
using editor_fakes::TViewRig;

namespace {

constexpr int kMiddle = TVariantView::kMiddleX;

// Where the note menu stands, computed without a view.

TEST(NoteMenuOrigin, BesideTheNoteAndInsideItsHalf)
{
    struct Case {
        // The menu's top row is six above the note's, clamped to 25..34: 20 gives 26, 15 gives 21
        // and so 25, 30 gives 36 and so 34.
        int position;
        int duration;
        int half;
        TMenuPoint origin;
    };
    // A column is 29 pixels for 30 units of duration. In half 1 a short note puts the menu two
    // columns past its length, so 120 gives 4 + 2 = 6; a long one puts it three columns back, so
    // 240 gives 8 - 3 = 5. Half 0 counts inward from 239 and adds two columns for the menu's own
    // width: 120 gives 239 - 29 x 8 = 7. At 300 the results would be 203 and -22, which are held
    // at 181 and 0.
    const Case cases[] = {
        {30, 120, 0, {7, 31}},                           // 239 - 29 x 8, the row clamped to 34
        {20, 60, 1, {29 * 4, noteview::pitchRowTop(26)}},  // short: two columns further out
        {20, 60, 0, {239 - 29 * 6, noteview::pitchRowTop(26)}},
        {30, 240, 1, {29 * 5, 31}},                      // long: a column back from its end
        {15, 120, 1, {29 * 6, noteview::pitchRowTop(25)}},  // low notes keep the menu at row 25
        {19, 120, 1, {29 * 6, noteview::pitchRowTop(25)}},
        {24, 270, 1, {29 * 6, noteview::pitchRowTop(30)}},  // nine sixteenths still fit
        {24, 270, 0, {239 - 29 * 8, noteview::pitchRowTop(30)}},
        // From ten sixteenths on the formula leaves the half: the menu keeps to its edge.
        {24, 300, 1, {181, noteview::pitchRowTop(30)}},
        {24, 300, 0, {0, noteview::pitchRowTop(30)}},
        {24, 360, 1, {181, noteview::pitchRowTop(30)}},  // a 3/4 whole measure
        {24, 360, 0, {0, noteview::pitchRowTop(30)}},
        {24, 960, 0, {0, noteview::pitchRowTop(30)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TNoteMenuController::getOriginNearNote(c.position, c.duration, c.half), c.origin)
            << c.position << " " << c.duration << " half " << c.half;
    EXPECT_EQ(TNoteMenuController::getDefaultOrigin(), (TMenuPoint{90, 110}));
}

TEST(NoteMenuOrigin, AllSixItemsLieInTheHalfForEveryLength)
{
    // The positions are the lowest row, one in the middle and the highest, so both ends of the row
    // clamp are covered. Duration 0 and lengths far beyond a measure must stay inside as well.
    for (int half : {0, 1})
        for (int position : {13, 24, 34})
            for (int duration = 0; duration <= 32 * 30; duration += 30) {
                const TMenuPoint at = TNoteMenuController::getOriginNearNote(position, duration, half);
                // Pictures are copied 59 x 39; the last item starts 5 x 38 below the first.
                EXPECT_GE(at.x, 0) << duration << " half " << half;
                // The tightest case is half 1 at its limit, where 181 + 59 = 240.
                EXPECT_LE(at.x + 59, TVariantView::kHalfWidth) << duration << " half " << half;
                EXPECT_GE(at.y, 0);
                // The lowest menu starts at row 25, whose top is 202, so its last picture ends at
                // 202 + 190 + 39 = 431.
                EXPECT_LE(at.y + 5 * 38 + 39, TVariantView::kViewHeight) << position;
            }
}

// The menus in a view over the fake main window.

class MenuTest : public EditorTest {
protected:
    // Only a following motive is added, so the item for the next motive has a target while the one
    // for the previous motive has none.
    void SetUp() override { rig->assistant.addCard(&nextMotive, "next"); }

    TVariantView& view() { return *rig->view; }
    TVariantModel& model() { return *view().getModel(); }
    TNoteVariantStrategy& noteStrategy(int half)
    {
        // The cast is to a reference, so asking for the wrong kind of editor throws std::bad_cast
        // instead of handing back a null pointer.
        return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half));
    }
    TChordVariantStrategy& chordStrategy(int half)
    {
        return dynamic_cast<TChordVariantStrategy&>(*view().getStrategy(half));
    }

    void press(int x, int y)
    {
        // The fake pointer is moved first, so that its screen position agrees with the view
        // coordinates of the event that follows.
        rig->pointer->moveTo(rig->screenPoint(x, y));
        view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
    }
    void release() { view().viewMouseUp(); }
    void clickAt(int x, int y)
    {
        press(x, y);
        release();
    }
    void hoverAt(int x, int y)
    {
        rig->pointer->moveTo(rig->screenPoint(x, y));
        view().viewMouseMove(Qt::NoModifier, x, y);
    }
    // The view point a little inside an item of the current half's menu.
    QPoint itemPoint(const TMenuController& menu, int item)
    {
        // The menu must already be drawn: at() throws when it has no items.
        const TRectWithCheck& r = menu.getItems().at(static_cast<std::size_t>(item));
        // Item rectangles are relative to their half, hence the shift for the right one; the menu
        // passed in has to belong to the current half. Items are 40 high but only 38 apart, and
        // five pixels down is clear of the two rows shared with the item above.
        return {r.left + 5 + (view().getCurrentHalf() == 1 ? kMiddle : 0), r.top + 5};
    }
    // The popup is shown and released at once, so the editor stands open.
    void standOpenWithNotes()
    {
        // A failed ASSERT in this helper leaves the helper alone; the calling test runs on.
        rig->showNotes();
        ASSERT_FALSE(view().hidePopup());
    }
    // A standing chord editor whose given half is current and offers chords.
    void chordsCurrentIn(int half)
    {
        rig->showChords();
        ASSERT_FALSE(view().hidePopup());
        // The waiting half already has its chords when the editor opens, so switching is enough
        // for half 1. Half 0 starts out current and empty, and has to compute its own at the
        // model's position.
        if (half == 1)
            view().switchHalf();
        else
            ASSERT_TRUE(chordStrategy(0).computeVariants(model().getPosition()));
        ASSERT_EQ(view().getCurrentHalf(), half);
        ASSERT_FALSE(view().isHalfEmpty(half));
        // Drawing fills in the menu's item rectangles and the screen image, which the tests read
        // next.
        view().drawHalves();
    }

    // Members are built in the order of declaration and destroyed in reverse, so the manual timers
    // and the recording driver are in place before the rig's view exists and outlast it.
    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    std::unique_ptr<TViewRig> rig = std::make_unique<TViewRig>();
    TMotive nextMotive{kCMajor, kTwoFour};
};

TEST_F(MenuTest, ChordMenuStandsByTheOuterEdgeOfWhicheverHalfIsCurrent)
{
    const TMenuItemGlyphs& g = glyphRects.menuItemGlyphs;
    // Listed in the order of the menu's items, since the loop below pairs them by index.
    const TRect glyphs[] = {g.previousMotive, g.motiveStart, g.nextMotive};
    struct Case {
        int half;
        int x;
    };
    for (const Case c : {Case{0, 0}, Case{1, 181}}) {
        SCOPED_TRACE(c.half);
        chordsCurrentIn(c.half);
        const std::vector<TRectWithCheck>& items = chordStrategy(c.half).getMenuController().getItems();
        ASSERT_EQ(items.size(), 3u);
        const int tops[] = {316, 354, 392};
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i], (TRectWithCheck{c.x, tops[i], c.x + 60, tops[i] + 40})) << "item " << i;
            // On screen: the item's picture from the glyph sheet, above the next one's overlap.
            const int viewX = (c.half == 1 ? kMiddle : 0) + c.x;
            // Only 38 of the 40 rows are compared, because the next item is drawn over the last
            // two. Both images are converted to one format, as QImage's comparison also takes the
            // format into account.
            const QImage shown = view().getScreenImage().copy(viewX, tops[i], 59, 38).convertToFormat(QImage::Format_RGB32);
            const QImage picture =
                getGlyphSheet()->copy(glyphs[i].left, glyphs[i].top, 59, 38).convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(shown == picture) << "item " << i;
        }
        // The waiting half shows no menu.
        EXPECT_TRUE(chordStrategy(1 - c.half).getMenuController().getItems().empty());
    }
}

TEST_F(MenuTest, ChordMenuWorksInTheRightHalfWhileChordsAreOffered)
{
    chordsCurrentIn(1);
    TChordMenuController& menu = chordStrategy(1).getMenuController();

    // The middle of the third item, which spans 60 x 40 from (181, 392).
    hoverAt(kMiddle + 181 + 30, 392 + 20);
    EXPECT_EQ(rig->service.captions.back(), "to the next motive");

    const QPoint next = itemPoint(menu, TChordMenuController::kNextMotive);
    press(next.x(), next.y());
    EXPECT_FALSE(view().isPressing());  // a menu click starts no press
    EXPECT_EQ(model().getMotive(), &nextMotive);
    EXPECT_EQ(chordStrategy(1).getMenuController().getHighlightedItem(), TChordMenuController::kNextMotive);
    release();
    EXPECT_EQ(chordStrategy(1).getMenuController().getHighlightedItem(), -1);
    // Both halves started afresh in the next motive: the current one empty, the other offering.
    EXPECT_TRUE(view().isHalfEmpty(1));
    EXPECT_FALSE(view().isHalfEmpty(0));
}

TEST_F(MenuTest, ChordMenuIsHitBeforeTheChordColumnDrawnOverIt)
{
    chordsCurrentIn(1);
    // The number of chords is needed to find a cell, because the layout of the grid depends on it.
    const int count = static_cast<int>(chordStrategy(1).getCandidates().size());
    // Select chords until one's column runs over the menu.
    std::optional<QPoint> overlap;
    int overlappedItem = -1;
    for (int i = 0; i < count && !overlap; ++i) {
        const TRectWithCheck cell = chordview::cellRect(i, count, 1);
        clickAt(kMiddle + cell.left + 5, cell.top + 5);
        const TSelectedChord& selection = chordStrategy(1).getSelection();
        ASSERT_EQ(selection.index, i);
        const auto& items = chordStrategy(1).getMenuController().getItems();
        for (std::size_t item = 0; item < items.size() && !overlap; ++item) {
            const TRectWithCheck& column = selection.columnUpper;
            const TRectWithCheck& r = items[item];
            const int left = std::max(column.left, r.left);
            const int right = std::min(column.right, r.right);
            const int top = std::max(column.top, r.top);
            // Only the upper 30 rows of an item count, which keeps the point above the strip
            // shared with the next item, starting at row 38. The rectangles are half-open, so they
            // meet only if both differences are positive; the point taken is the top left corner
            // of the common area.
            const int bottom = std::min(column.bottom, r.top + 30);
            if (left < right && top < bottom) {
                overlap = QPoint(kMiddle + left, top);
                overlappedItem = static_cast<int>(item);
            }
        }
    }
    ASSERT_TRUE(overlap.has_value()) << "no chord's column reaches the menu";
    // The search stops at the first hit, so the chord selected last is still the one whose column
    // covers the point. Without that the press would not put the two in competition.
    ASSERT_TRUE(chordStrategy(1).getSelection().columnUpper.contains(overlap->x() - kMiddle, overlap->y()));

    press(overlap->x(), overlap->y());
    EXPECT_FALSE(view().isPressing());
    EXPECT_EQ(chordStrategy(1).getMenuController().getHighlightedItem(), overlappedItem);
    // Selecting chords by clicks has entered none in the motive, and neither may this press.
    EXPECT_TRUE(rig->motive.chords.empty());
    release();
}

TEST_F(MenuTest, HoverSetsTheCaptionOnlyWhenItChanges)
{
    standOpenWithNotes();
    const TNoteMenuController& menu = noteStrategy(0).getMenuController();
    ASSERT_EQ(menu.getOrigin(), TNoteMenuController::getDefaultOrigin());
    // Opening the editor may set captions too; from here on the list holds only what the hovers
    // cause.
    rig->service.captions.clear();

    const QPoint first = itemPoint(menu, TNoteMenuController::kPreviousMotive);
    const QPoint second = itemPoint(menu, TNoteMenuController::kMotiveStart);
    hoverAt(first.x(), first.y());
    // The first item spans (90, 110) to (150, 150), so moving from (95, 115) to (115, 125) stays
    // within it.
    hoverAt(first.x() + 20, first.y() + 10);  // the same item
    hoverAt(second.x(), second.y());
    hoverAt(5, 5);  // outside every item
    hoverAt(6, 6);
    const std::vector<std::string> expected{"to the previous motive", "to the start of motive", "motive editor"};
    EXPECT_EQ(rig->service.captions, expected);

    // The memory is the view's: a menu of the other half does not repeat what shows.
    view().switchHalf();
    ASSERT_EQ(view().getCurrentHalf(), 1);
    view().viewMouseMove(Qt::NoModifier, kMiddle + 5, 5);
    EXPECT_EQ(rig->service.captions, expected);
}

TEST_F(MenuTest, NoteMenuClicksMoveThePositionAsTheItemSays)
{
    // A motive with an anacrusis: content from 180 to 420, the bar at 240.
    rig->motive.setZatakt(60);
    // Each note is given as time, pitch and duration; the last ends at 300 + 120 = 420. An
    // anacrusis of 60 before the bar at 240 makes the motive start at 180.
    rig->motive.notes = {TNote(180, 20, 60), TNote(240, 22, 60), TNote(300, 24, 120)};
    struct Case {
        int from;
        int item;
        int to;
        // Kept apart from the target position, since an item may refresh the halves without
        // moving, or do neither.
        bool refreshed;
        bool nextMotive = false;
    };
    const Case cases[] = {
        {300, TNoteMenuController::kPreviousNote, 240, true},
        {180, TNoteMenuController::kPreviousNote, 180, false},  // at the first note
        {240, TNoteMenuController::kNextNote, 300, true},
        {300, TNoteMenuController::kNextNote, 300, false},      // at the last note
        {330, TNoteMenuController::kMeasureStart, 240, true},
        {240, TNoteMenuController::kMeasureStart, 180, true},   // at the bar: the motive's start
        {300, TNoteMenuController::kMotiveStart, 180, true},
        {180, TNoteMenuController::kMotiveStart, 180, true},    // refreshed even without a move
        {300, TNoteMenuController::kPreviousMotive, 300, false},
        {300, TNoteMenuController::kNextMotive, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.from);
        standOpenWithNotes();
        model().setPosition(c.from);
        view().refreshHalves();
        // The flag serves as a marker: if it is still set after the click, no refresh took place.
        view().setLookAheadFlags(TVariantView::kLookAheadTurn);  // a refresh clears them
        const QPoint at = itemPoint(noteStrategy(0).getMenuController(), c.item);
        press(at.x(), at.y());
        // Moved or not, the item shows highlighted until the release.
        EXPECT_EQ(noteStrategy(0).getMenuController().getHighlightedItem(), c.item);
        release();
        EXPECT_EQ(noteStrategy(0).getMenuController().getHighlightedItem(), -1);
        EXPECT_EQ(model().getPosition(), c.to);
        EXPECT_EQ(model().getMotive(), c.nextMotive ? &nextMotive : &rig->motive);
        EXPECT_EQ(view().getLookAheadFlags() == 0, c.refreshed);
        if (c.refreshed) {
            // The waiting half must offer notes for the new position, not for the one the click
            // left.
            EXPECT_EQ(noteStrategy(1).getCandidatesPosition(), c.to);
        }
        view().closeEditor();
    }
}

TEST_F(MenuTest, HintsOfEveryItemAndTheDefaults)
{
    standOpenWithNotes();
    TNoteMenuController& notes = noteStrategy(0).getMenuController();
    // The order follows the item numbers, which index this array.
    const char* noteHints[] = {"to the previous motive", "to the start of motive", "to the start of takt/motive",
                               "to the previous note",   "to the next note",       "to the next motive"};
    for (int item = 0; item < TNoteMenuController::kItemCount; ++item) {
        notes.showHint(item);
        EXPECT_EQ(rig->service.captions.back(), noteHints[item]);
    }
    notes.showHint(-1);
    EXPECT_EQ(rig->service.captions.back(), "motive editor");
    // An index past the last item gives an empty caption, unlike -1, which stands for no item and
    // gives the editor's default.
    notes.showHint(TNoteMenuController::kItemCount);
    EXPECT_EQ(rig->service.captions.back(), "");

    // After clearItems nothing is under any point and a hover shows the default.
    view().drawHalves();
    ASSERT_FALSE(notes.getItems().empty());
    // The point has to be taken before the items are cleared, because it is worked out from their
    // rectangles.
    const QPoint first = itemPoint(notes, 0);
    notes.clearItems();
    EXPECT_TRUE(notes.getItems().empty());
    EXPECT_EQ(notes.getOrigin(), (TMenuPoint{0, 0}));
    hoverAt(first.x(), first.y());
    EXPECT_EQ(rig->service.captions.back(), "motive editor");

    // Opening the chord editor announces its own default caption without any hover.
    rig->showChords();
    EXPECT_EQ(rig->service.captions.back(), "chord editor");
    TChordMenuController& chords = chordStrategy(0).getMenuController();
    const char* chordHints[] = {"to the previous motive", "to the start of motive", "to the next motive"};
    for (int item = 0; item < TChordMenuController::kItemCount; ++item) {
        chords.showHint(item);
        EXPECT_EQ(rig->service.captions.back(), chordHints[item]);
    }
}

}  // namespace
