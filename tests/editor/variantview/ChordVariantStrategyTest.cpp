#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"
#include "model/MidiChannels.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/qt/QtColor.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using editor_fakes::kCMajor;
using editor_fakes::kTwoFour;
using editor_fakes::TViewRig;
using namespace chordview;

namespace {

constexpr int kMiddle = TVariantView::kMiddleX;

TEST(ChordGridGeometry, CellsFollowTheSerpentinePath)
{
    // Row 0 runs outward from the middle line, row 1 comes back one column further
    // out, row 2 runs like row 0; the first row is the lowest.
    struct Case {
        int index;
        int count;
        int half;
        int inner;
        int left;
        int top;
    };
    const Case cases[] = {
        {0, 5, 0, 239, 220, 0},   {4, 5, 0, 163, 144, 0},   {0, 5, 1, 0, 0, 0},       {4, 5, 1, 76, 76, 0},
        {0, 21, 0, 239, 220, 60}, {6, 21, 0, 125, 106, 60}, {7, 21, 0, 106, 87, 30},  {13, 21, 0, 220, 201, 30},
        {14, 21, 0, 239, 220, 0}, {7, 21, 1, 133, 133, 30}, {13, 21, 1, 19, 19, 30},  {20, 21, 1, 114, 114, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " of " + std::to_string(c.count) + " in half "
                     + std::to_string(c.half));
        EXPECT_EQ(innerEdge(c.index, c.half), c.inner);
        const TRectWithCheck cell = cellRect(c.index, c.count, c.half);
        EXPECT_EQ(cell.left, c.left);
        EXPECT_EQ(cell.top, c.top);
        EXPECT_EQ(cell.right - cell.left, kCellWidth);
        EXPECT_EQ(cell.bottom - cell.top, kCellHeight);
    }
}

TEST(ChordGridGeometry, EveryCellIsFoundAtItsOwnPixelsOnly)
{
    for (const int half : {0, 1}) {
        for (const int count : {1, 7, 8, 14, 15, 21}) {
            std::set<std::pair<int, int>> covered;
            for (int i = 0; i < count; ++i) {
                const TRectWithCheck cell = cellRect(i, count, half);
                for (int x = cell.left; x < cell.right; ++x)
                    for (int y = cell.top; y < cell.bottom; ++y) {
                        ASSERT_EQ(cellAt(x, y, count, half), i) << "half " << half << " count " << count;
                        covered.insert({x, y});
                    }
                // The cells stay inside the half and above the grid's bottom.
                EXPECT_GE(cell.left, 0);
                EXPECT_LE(cell.right, kHalfWidth);
                EXPECT_LE(cell.bottom, gridBottom(count));
                // Row 0 and row 2 use the columns from the middle outward; row 1 one further out.
                const int column = half == 0 ? (kInnerEdge - innerEdge(i, half)) / kCellWidth
                                             : innerEdge(i, half) / kCellWidth;
                EXPECT_LT(column, 8);
            }
            EXPECT_EQ(static_cast<int>(covered.size()), count * kCellWidth * kCellHeight);
            // The band of the half covers every cell.
            const int outermost = half == 0 ? kInnerEdge - bandWidth(count) : bandWidth(count);
            for (int i = 0; i < count; ++i) {
                const TRectWithCheck cell = cellRect(i, count, half);
                if (half == 0)
                    EXPECT_GE(cell.left, outermost);
                else
                    EXPECT_LE(cell.right, outermost);
            }
        }
    }
}

TEST(ChordGridGeometry, BrowsingBelowTheGridByColumn)
{
    struct Case {
        int viewX;
        int half;
        int row;
        int count;
        int index;  // -1: nothing there
        int rowFound;
    };
    const Case cases[] = {
        {238, 0, 0, 21, 0, 0},   // by the middle line
        {220, 0, 0, 21, 0, 0},   // column 0 ends at 220
        {219, 0, 0, 21, 1, 0},
        {106, 0, 0, 21, 6, 0},
        {100, 0, 0, 21, 7, 1},   // past row 0's end: the next row up, its first cell
        {100, 0, 1, 21, 7, 1},
        {230, 0, 1, 21, 14, 2},  // row 1 ends one column short of the middle: row 2 takes over
        {100, 0, 0, 7, -1, 0},   // nothing further up
        {240, 1, 0, 21, 0, 0},
        {258, 1, 0, 21, 0, 0},
        {259, 1, 0, 21, 1, 0},
        {380, 1, 0, 10, 7, 1},
        {360, 1, 1, 10, 8, 1},   // row 1 counts back from the far column
        {300, 1, 1, 12, 11, 1},
        {300, 1, 1, 10, -1, 1},  // candidate 11 does not exist, nor 17 in the row above
        {250, 1, 2, 15, 14, 2},
    };
    for (const Case& c : cases) {
        const auto [index, row] = candidateBelowGrid(c.viewX, c.row, c.count, c.half);
        EXPECT_EQ(index, c.index) << "x " << c.viewX << " half " << c.half << " row " << c.row;
        if (c.index >= 0) {
            EXPECT_EQ(row, c.rowFound) << "x " << c.viewX << " half " << c.half;
        }
    }
}

// A view over the fakes showing chords. The piece has a second motive, so the
// chord model may go on past the end of the first.
class ChordStrategyTest : public EditorTest {
protected:
    void SetUp() override
    {
        rig->assistant.addCard(&nextMotive, "next");
        rig->service.player.open(0);
        midi.clear();
    }

    TVariantView& view() { return *rig->view; }
    TChordVariantStrategy& strategy(int half)
    {
        auto* chord = dynamic_cast<TChordVariantStrategy*>(view().getStrategy(half));
        EXPECT_NE(chord, nullptr);
        return *chord;
    }
    void showChords() { rig->showChords(); }

    // The hand moves the pointer to a view point; the view hears of it where the
    // confinement lets it land.
    void moveTo(int x, int y)
    {
        rig->pointer->moveTo(rig->screenPoint(x, y));
        const platform::ScreenPoint landed = platform::cursorPos();
        view().trackMouse({}, landed.x, landed.y);
    }
    platform::ScreenPoint pointerInView() const
    {
        const platform::ScreenPoint screen = platform::cursorPos();
        const platform::ScreenPoint origin = rig->screenPoint(0, 0);
        return {screen.x - origin.x, screen.y - origin.y};
    }
    TRect clipInView(const TRect& screen) const
    {
        const platform::ScreenPoint origin = rig->screenPoint(0, 0);
        return {screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y};
    }
    int currentClipId() { return view().getClipMaker().currentClip.id; }

    // Into half 1 below the grid, onto candidate 0's column, and down out of the
    // gap the slide opened, so that the column offers its voicings.
    void enterFirstColumn()
    {
        moveTo(kMiddle + 6, 300);
        moveTo(kMiddle + 6, 330);
        moveTo(kMiddle + 7, 331);
    }
    // Hovers the marker from outside and moves onto it: the voicing is chosen.
    TRectWithCheck chooseMarker(std::size_t marker)
    {
        const auto& markers = strategy(1).getSelection().markers;
        EXPECT_LT(marker, markers.size());
        const TRectWithCheck rect = markers[marker].first;
        moveTo(kMiddle + rect.left + kMarkerWidth + 2, rect.top + 2);
        moveTo(kMiddle + rect.left + 2, rect.top + 2);
        return rect;
    }
    // Pushes toward the middle line until the clip engine lets the pointer through.
    int pushUntil(int x, int y, const std::function<bool()>& passed)
    {
        for (int moves = 1; moves <= 200; ++moves) {
            moveTo(x, y);
            if (passed())
                return moves;
        }
        return -1;
    }

    std::vector<std::vector<std::uint8_t>> chordNotesOn() const
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& message : midi.messages())
            if (message.bytes.size() == 3 && message.bytes[0] == 0x90 + DRAFT_CHORD_CHANNEL && message.bytes[2] > 0)
                out.push_back(message.bytes);
        return out;
    }

    // Outlive the rig: its timers and player are released into them.
    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    std::unique_ptr<TViewRig> rig = std::make_unique<TViewRig>();
    TMotive nextMotive{kCMajor, kTwoFour};
};

// What is offered is the engine's to say (its own tests); the view asks for the
// model's position in the waiting half and for nothing past the model's end.
TEST_F(ChordStrategyTest, TheWaitingHalfOffersTheSchemesChordsAtTheModelsPosition)
{
    showChords();

    EXPECT_TRUE(strategy(0).isEmpty());
    TVariantModel& model = *view().getModel();
    std::vector<TChord> expected;
    ASSERT_TRUE(rig->service.scheme.getChordVariants(model, model.getPosition(), expected));
    ASSERT_FALSE(expected.empty());
    auto names = [](const std::vector<TChord>& chords) {
        std::vector<std::string> out;
        for (const TChord& chord : chords)
            out.push_back(chord.name);
        return out;
    };
    EXPECT_EQ(names(strategy(1).getCandidates()), names(expected));

    rig->assistant.removeLastCard();  // no next motive: the chord model ends with the motive
    EXPECT_FALSE(strategy(1).computeVariants(model.getEndPosition()));
    EXPECT_TRUE(strategy(1).isEmpty());
}

TEST_F(ChordStrategyTest, EnteringAHalfConfinesThePointerToTheGridsBand)
{
    showChords();
    const int count = static_cast<int>(strategy(1).getCandidates().size());
    // At show time the current half has no candidates: the pointer is free in the view.
    EXPECT_EQ(clipInView(platform::clipCursorRect()).left, 0);
    EXPECT_EQ(clipInView(platform::clipCursorRect()).right, TVariantView::kViewWidth - 1);

    moveTo(kMiddle + 100, 300);

    EXPECT_EQ(view().getCurrentHalf(), 1);
    const TRect band = clipInView(platform::clipCursorRect());
    EXPECT_EQ(band.left, kMiddle);
    EXPECT_EQ(band.right, kMiddle + 1 + bandWidth(count));
    EXPECT_EQ(band.top, 0);
    EXPECT_EQ(band.bottom, kHalfHeight);
    EXPECT_LT(pointerInView().x, band.right);
}

TEST_F(ChordStrategyTest, SlidingSidewaysBelowTheGridBrowsesAlongTheRowThenTheNextRowUp)
{
    showChords();
    const int count = static_cast<int>(strategy(1).getCandidates().size());
    ASSERT_GE(count, 9);
    moveTo(kMiddle + 5, 300);
    std::vector<int> seen;
    // One pixel at a time at one height: the gap the slide opens keeps the pointer
    // out of the column, so every new lane selects its chord.
    for (int x = kMiddle + 5; x < kMiddle + bandWidth(count); ++x) {
        moveTo(x, 300);
        const int index = strategy(1).getSelection().index;
        if (seen.empty() || seen.back() != index)
            seen.push_back(index);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(strategy(1).getSelection().row, 1);
    EXPECT_EQ(strategy(1).getSelection().hoverHeight, 300);
    EXPECT_EQ(currentClipId(), kBandClip);
}

TEST_F(ChordStrategyTest, ChoosingAVoicingEntersTheChordAndSoundsIt)
{
    showChords();
    enterFirstColumn();
    ASSERT_EQ(strategy(1).getSelection().index, 0);
    EXPECT_EQ(strategy(1).getSelection().hoverHeight, 0);
    EXPECT_EQ(currentClipId(), kChordClip);
    const TChord offered = strategy(1).getCandidates()[0];
    ASSERT_FALSE(strategy(1).getSelection().markers.empty());
    const TChordArrangement voicing = strategy(1).getSelection().markers[0].second;
    EXPECT_TRUE(strategy(0).isEmpty());

    // The chord is heard before the motive takes it: the change redraws the cards
    // and the waiting half then works out the next measure.
    struct HeardFirst : TMotiveListener {
        void motiveChanged() override { voicesAtChange = voicesSounded(); }
        void positionChanged(int) override {}
        void beforeEdit() override {}
        std::function<std::size_t()> voicesSounded;
        std::size_t voicesAtChange = 0;
    } heardFirst;
    heardFirst.voicesSounded = [this] { return chordNotesOn().size(); };
    rig->motive.listener = &heardFirst;
    chooseMarker(0);
    rig->motive.listener = nullptr;
    EXPECT_EQ(heardFirst.voicesAtChange, 4u) << "the chord sounded only after the motive changed";

    const TSelectedChord& selection = strategy(1).getSelection();
    EXPECT_TRUE(selection.voicingChosen);
    EXPECT_TRUE(selection.chordPicked);
    EXPECT_EQ(currentClipId(), kVoicingClip);
    ASSERT_EQ(rig->motive.chords.size(), 1u);
    const TChord& entered = rig->motive.chords.front();
    EXPECT_EQ(entered.name, offered.name);
    EXPECT_EQ(entered.time, 0);
    const int bass = voicing.bass[static_cast<std::size_t>(offered.chooseBass(voicing))];
    EXPECT_EQ(entered.voices, (TChord::Voices{voicing.soprano, voicing.alto, voicing.tenor, bass}));
    // It sounds on the chord preview channel, all four voices.
    std::multiset<int> keys;
    for (const auto& bytes : chordNotesOn())
        keys.insert(bytes[1]);
    std::multiset<int> expected;
    for (const int p : entered.voices)
        expected.insert(kCMajor.getPitchTable()[static_cast<std::size_t>(p)]);
    EXPECT_EQ(keys, expected);
    // The other half already offers the next measure.
    EXPECT_FALSE(strategy(0).isEmpty());
}

TEST_F(ChordStrategyTest, TouchingTheChosenMarkerAgainDropsTheVoicing)
{
    showChords();
    enterFirstColumn();
    const TRectWithCheck marker = chooseMarker(0);
    ASSERT_TRUE(strategy(1).getSelection().voicingChosen);
    // Moving about inside the marker keeps the choice and the clip.
    moveTo(kMiddle + marker.left + 4, marker.top + 3);
    EXPECT_TRUE(strategy(1).getSelection().voicingChosen);
    EXPECT_EQ(currentClipId(), kVoicingClip);

    chooseMarker(0);

    EXPECT_FALSE(strategy(1).getSelection().voicingChosen);
    EXPECT_EQ(strategy(1).getSelection().chosenBass, -1);
    EXPECT_EQ(rig->motive.chords.size(), 1u);  // what was entered stays
}

TEST_F(ChordStrategyTest, ABassAlternativeUnderTheVoicingReplacesTheChord)
{
    showChords();
    enterFirstColumn();
    // A voicing with two enabled basses.
    const auto& markers = strategy(1).getSelection().markers;
    const auto found = std::find_if(markers.begin(), markers.end(), [](const auto& m) {
        return m.second.bassCount >= 2 && m.second.bassEnabled[0] && m.second.bassEnabled[1];
    });
    ASSERT_NE(found, markers.end());
    chooseMarker(static_cast<std::size_t>(found - markers.begin()));
    const TSelectedChord& selection = strategy(1).getSelection();
    const int other = selection.chosenBass == 0 ? 1 : 0;
    midi.clear();

    moveTo(kMiddle + selection.bassColumn.left + 3, selection.bassColumn.top + 10 * other + 4);

    EXPECT_EQ(selection.chosenBass, other);
    ASSERT_EQ(rig->motive.chords.size(), 1u);
    EXPECT_EQ(rig->motive.chords.front().voices[BASS], selection.chosenVoicing.bass[static_cast<std::size_t>(other)]);
    EXPECT_EQ(chordNotesOn().size(), 4u);
    EXPECT_EQ(currentClipId(), kVoicingClip);
}

TEST_F(ChordStrategyTest, PushingTowardTheMiddleConfirmsAndFreesThePointerForTheNextMeasure)
{
    showChords();
    enterFirstColumn();
    const TRectWithCheck marker = chooseMarker(0);
    const TClipMaker::TOneClip voicingClip = view().getClipMaker().currentClip;
    ASSERT_EQ(voicingClip.id, kVoicingClip);
    ASSERT_EQ(voicingClip.directions.size(), 1u);
    EXPECT_EQ(voicingClip.directions[0].key, TClipMaker::kLeftEdge);
    EXPECT_EQ(voicingClip.directions[0].start, kPushStart);
    EXPECT_EQ(voicingClip.directions[0].step, rig->service.cursorDelay);
    const int edge = kMiddle + marker.left - 1;
    EXPECT_EQ(clipInView(voicingClip.rect).left, edge);

    const int moves = pushUntil(edge, marker.top + 2, [&] { return strategy(1).isEmpty(); });

    ASSERT_GT(moves, 1);  // it took pushing, not one touch
    EXPECT_EQ(currentClipId(), kBandClip);
    const TRect freed = clipInView(platform::clipCursorRect());
    EXPECT_EQ(freed.left, 0);
    EXPECT_EQ(freed.right, TVariantView::kViewWidth - 1);
    EXPECT_TRUE(strategy(1).getSelection().chordPicked);
    EXPECT_TRUE(strategy(1).getCurrentChord().hasVoicing());

    // Into the other half: the model moves on to the next bar, where that half's chord
    // follows the one just entered.
    moveTo(200, 300);
    EXPECT_EQ(view().getCurrentHalf(), 0);
    EXPECT_EQ(view().getModel()->getPosition(), kTwoFour.getLength());
    EXPECT_EQ(strategy(0).getCurrentChord().voices, rig->motive.chords.front().voices);
    EXPECT_EQ(clipInView(platform::clipCursorRect()).left,
              kMiddle - bandWidth(static_cast<int>(strategy(0).getCandidates().size())));
}

TEST_F(ChordStrategyTest, ConfirmingWithAnEmptyWaitingHalfKeepsThePointerInTheBand)
{
    rig->assistant.removeLastCard();  // the model ends with the motive: nothing follows
    showChords();
    const int count = static_cast<int>(strategy(1).getCandidates().size());
    enterFirstColumn();
    const TRectWithCheck marker = chooseMarker(0);
    ASSERT_TRUE(strategy(0).isEmpty());

    ASSERT_GT(pushUntil(kMiddle + marker.left - 1, marker.top + 2, [&] { return strategy(1).isEmpty(); }), 0);

    const TRect band = clipInView(platform::clipCursorRect());
    EXPECT_EQ(band.left, kMiddle);
    EXPECT_EQ(band.right, kMiddle + 1 + bandWidth(count));
    EXPECT_EQ(rig->motive.chords.size(), 1u);
}

TEST_F(ChordStrategyTest, PushingOutOfTheChordsColumnReturnsToTheBand)
{
    showChords();
    moveTo(kMiddle + 30, 300);  // candidate 1's lane
    moveTo(kMiddle + 30, 330);
    moveTo(kMiddle + 31, 331);
    ASSERT_EQ(strategy(1).getSelection().index, 1);
    ASSERT_EQ(currentClipId(), kChordClip);
    const TRect chordClip = clipInView(view().getClipMaker().currentClip.rect);
    EXPECT_EQ(chordClip.left, kMiddle + innerEdge(1, 1));

    ASSERT_GT(pushUntil(chordClip.left, 331, [&] { return currentClipId() == kBandClip; }), 1);

    EXPECT_EQ(strategy(1).getSelection().index, 1);
    EXPECT_TRUE(rig->motive.chords.empty());
}

TEST_F(ChordStrategyTest, InDemonstrationModeReachingTheEdgeConfirmsAtOnce)
{
    view().setDemoMode(true);
    showChords();
    enterFirstColumn();
    const TRectWithCheck marker = chooseMarker(0);
    ASSERT_TRUE(strategy(1).getSelection().voicingChosen);

    moveTo(kMiddle + marker.left - 1, marker.top + 2);

    EXPECT_TRUE(strategy(1).isEmpty());
    EXPECT_EQ(currentClipId(), kBandClip);
    EXPECT_EQ(rig->motive.chords.size(), 1u);
}

TEST_F(ChordStrategyTest, TheViewTimerKeepsPushingWhileThePointerRests)
{
    showChords();
    enterFirstColumn();
    const TRectWithCheck marker = chooseMarker(0);
    moveTo(kMiddle + marker.left - 1, marker.top + 2);  // at the edge: one push, a bounce
    int ticks = 0;
    while (!strategy(1).isEmpty() && ticks < 200) {
        // The pointer rests where the bounce left it, one pixel inside; the hand leans on.
        const platform::ScreenPoint at = platform::cursorPos();
        rig->pointer->moveTo({at.x - 1, at.y});
        strategy(1).timerTick();
        ++ticks;
    }
    EXPECT_TRUE(strategy(1).isEmpty());
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(strategy(1).getTimerPeriod(), 50);
}

TEST_F(ChordStrategyTest, PressesPickACellThenAVoicingAtOnce)
{
    showChords();
    moveTo(kMiddle + 100, 300);  // half 1 becomes current
    const int count = static_cast<int>(strategy(1).getCandidates().size());
    const TRectWithCheck cell = cellRect(2, count, 1);

    EXPECT_TRUE(strategy(1).mouseDown(kMiddle + cell.left + 5, cell.top + 5, 1, false));
    EXPECT_EQ(strategy(1).getSelection().index, 2);
    EXPECT_EQ(currentClipId(), kChordClip);
    EXPECT_TRUE(rig->motive.chords.empty());

    const auto [marker, voicing] = strategy(1).getSelection().markers.front();
    EXPECT_TRUE(strategy(1).mouseDown(kMiddle + marker.left + 1, marker.top + 1, 1, false));

    EXPECT_TRUE(strategy(1).getSelection().voicingChosen);
    EXPECT_TRUE(strategy(1).getSelection().chosenMarker == marker);
    EXPECT_EQ(currentClipId(), kVoicingClip);
    ASSERT_EQ(rig->motive.chords.size(), 1u);
    EXPECT_EQ(rig->motive.chords.front().name, strategy(1).getCandidates()[2].name);
    EXPECT_EQ(rig->motive.chords.front().voices[SOPRANO], voicing.soprano);
}

TEST_F(ChordStrategyTest, TheGridIsDrawnWhereItIsHit)
{
    showChords();
    moveTo(kMiddle + 100, 300);
    for (const int half : {0, 1}) {
        strategy(half).computeVariants(0);
        strategy(half).paintHalf(half);
        const QImage& buffer = view().getBackBuffer();
        const std::vector<TChord>& candidates = strategy(half).getCandidates();
        const int count = static_cast<int>(candidates.size());
        for (int i = 0; i < count; ++i) {
            const TRectWithCheck cell = cellRect(i, count, half);
            // Left of the symbols, below the motion ticks: plain cell colour.
            const QColor seen = buffer.pixelColor(cell.left + 1, cell.top + 28);
            EXPECT_EQ(platform::toColorRef(seen), candidates[static_cast<std::size_t>(i)].color)
                << "half " << half << " cell " << i;
        }
        // The strip under the half: the current form in the current half.
        const TRect strip = half == 0 ? glyphRects.variantStripGlyphs.chordLeftWaiting
                                      : glyphRects.variantStripGlyphs.chordRight;
        const QImage& sheet = *getGlyphSheet();
        int differing = 0;
        for (int x = 0; x < strip.right - strip.left; ++x)
            differing += buffer.pixel(x, kStripTop + 10) != sheet.pixel(strip.left + x, strip.top + 10);
        EXPECT_EQ(differing, 0) << "half " << half;
    }
}

TEST_F(ChordStrategyTest, TheSelectedColumnAndTheVoiceBandsAreDrawn)
{
    showChords();
    enterFirstColumn();
    const TRectWithCheck marker = chooseMarker(0);
    strategy(1).paintHalf(1);
    const QImage& buffer = view().getBackBuffer();
    const TChord& entered = rig->motive.chords.front();
    // Each voice of the chosen voicing lies in a band across the half (above the strip).
    for (const int p : entered.voices) {
        if (positionY(p) + 5 < kStripTop) {
            EXPECT_EQ(platform::toColorRef(buffer.pixelColor(kHalfWidth - 3, positionY(p) + 5)), 0xFFD0DAu)
                << "position " << p;
        }
    }
    // The chosen marker stands in the chord's column and the bass choice below it.
    const TSelectedChord& selection = strategy(1).getSelection();
    EXPECT_GE(marker.left, selection.columnUpper.left);
    EXPECT_LE(marker.right, selection.columnUpper.right);
    // The chosen marker is still the hovered one: it stands out in the chord's colour, darkened.
    EXPECT_EQ(platform::toColorRef(buffer.pixelColor(marker.left + 2, marker.top + 2)), darkenColor(entered.color, 100));
    EXPECT_EQ(selection.bassColumn.top, marker.top + 11);
}

}  // namespace
