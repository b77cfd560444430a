// The common way panel and its result holders: layout per meter, setFormat, the
// buttons and playing, the duplicate rule, the canvas ids and the play messages.

#include "editor/ways/WayPanelRig.h"

#include "editor/drawing/Glyphs.h"
#include "editor/services/PlaybackEvents.h"
#include "editor/ways/WayPanels.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace way_rig;

// Adds a look into the play queue to the common way fixture, so that the tests can check what a
// press queued by comparing listener pointers, without waiting for anything to sound.
class EffectMotivePanelTest : public WayPanelTest {
protected:
    // Takes the units in queue order and keeps the listener of those flagged as first, so a queued
    // motive is recognised by the canvas that listens to it.
    std::vector<TMotivePlayerListener*> queuedListeners()
    {
        std::vector<TMotivePlayerListener*> queued;
        for (const TPlayUnit& unit : service.motivePlayer.getAllUnits())
            if (unit.first)
                queued.push_back(unit.listener);
        return queued;
    }
};

TEST_F(EffectMotivePanelTest, ResultHolderIsAGripBesideAChordModeStaffWithoutDrops)
{
    // Key and anacrusis are set on the service before the holder is built, because the holder
    // reads its starting format then: the signature -2 arrives in the result, the anacrusis of 60
    // does not.
    service.periodData.key = TKey(-2, true);
    service.periodData.zatakt = 60;
    TRawPanel result(&host, &service);
    // The grip is 11 wide and the canvas starts where it ends, so the panel width is 11 + 224 =
    // 235. The grip is also shorter than the canvas, 153 against 180, and the panel height follows
    // the canvas.
    EXPECT_EQ(result.getGrip()->geometry(), QRect(0, 0, 11, 153));
    EXPECT_EQ(result.getCanvas()->geometry(), QRect(11, 0, 224, 180));
    EXPECT_EQ(result.getGrip()->draggedControl, result.getCanvas());
    // Mode 3 is what a plain result holder uses; the relative ways put their results in mode 2
    // instead.
    EXPECT_EQ(result.getCanvas()->getChordMode(), 3);
    EXPECT_FALSE(result.getCanvas()->isDropEnabled());
    EXPECT_EQ(result.getCanvas()->getMotive(), &result.getMotive());
    EXPECT_EQ(result.getPanelWidth(), 235);
    EXPECT_EQ(result.getPanelHeight(), 180);
    EXPECT_EQ(result.getMotive().key.getSignature(), -2);
    EXPECT_EQ(result.getMotive().zatakt, 0) << "results start without anacrusis";
}

TEST_F(EffectMotivePanelTest, LayoutFollowsTheMeter)
{
    struct Row {
        int beats;
        int beatValue;
        bool withMore;
        int width;           // of each result
        int lefts[3];
        int more;            // -1: no "more"
        int playAll;
    };
    // A result is 51 pixels plus 92 per 120 ticks of the measure: 2/4 has 240 ticks, so 51 + 184 =
    // 235, and 3/8 has 180, so 51 + 138 = 189. Results stand 5 pixels apart: 6 + 235 + 5 = 246.
    // The first button after them starts at the right edge of the third, 486 + 235 = 721, and
    // "play all" comes 28 after "more". 3/4 is the exception: its third result ends at 670 + 327 =
    // 997, yet "play all" stays at 981 with or without "more", and "more" goes 28 to its left, at
    // 953.
    const Row rows[] = {
        {2, 120, true, 235, {6, 246, 486}, 721, 749},
        {2, 120, false, 235, {6, 246, 486}, -1, 721},
        {3, 120, true, 327, {6, 338, 670}, 953, 981},
        {3, 120, false, 327, {6, 338, 670}, -1, 981},
        {2, 60, true, 143, {6, 154, 302}, 445, 473},
        {3, 60, false, 189, {6, 200, 394}, -1, 583},
    };
    for (const Row& row : rows) {
        // Beat values are in ticks, 480 to a whole note, so 120 is traced as a quarter and 60 as
        // an eighth.
        SCOPED_TRACE(std::to_string(row.beats) + "/" + std::to_string(480 / row.beatValue)
                     + (row.withMore ? " with more" : " without more"));
        ShiftWayPanel panel(&host, &service, row.withMore);
        // The host is not shown in this test, so the format stays pending until the loop below
        // asks for a result. The geometry of "more" and "play all" is therefore read after that
        // loop.
        panel.setFormat(TMeasure(row.beats, row.beatValue), TKey(0, false), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(panel.getResult(i)->geometry(), QRect(row.lefts[i], 6, row.width, 180)) << i;
            EXPECT_EQ(panel.getResult(i)->getCanvas()->width(), row.width - 11) << i;
            // The button hangs directly under its result: 186 is the top margin of 6 plus the
            // height of 180, and the button is indented 7 from the result's left edge.
            EXPECT_EQ(panel.getPlayButton(i)->geometry(), QRect(row.lefts[i] + 7, 186, 27, 26)) << i;
            EXPECT_EQ(panel.getPlayButton(i)->id, i);
        }
        if (row.more < 0) {
            EXPECT_EQ(panel.getMoreButton(), nullptr);
        } else {
            ASSERT_NE(panel.getMoreButton(), nullptr);
            EXPECT_EQ(panel.getMoreButton()->geometry(), QRect(row.more, 186, 27, 26));
            EXPECT_EQ(panel.getMoreButton()->id, TEffectMotivePanel::kMoreId);
        }
        EXPECT_EQ(panel.getPlayAllButton()->geometry(), QRect(row.playAll, 186, 27, 26));
        EXPECT_EQ(panel.getPlayAllButton()->id, TEffectMotivePanel::kPlayAllId);
    }
}

// The result canvases as the widget tree holds them: asking the panel for its
// results would give them a pending format first.
std::vector<TUMotiveCanvas*> canvasesIn(QWidget& panel)
{
    std::vector<TUMotiveCanvas*> canvases;
    // Asks Qt for all descendant widgets and sorts out the canvases by dynamic_cast. Two ways of
    // the same class build their children in the same order, so canvases of two panels can be
    // compared index by index.
    for (QWidget* child : panel.findChildren<QWidget*>())
        if (auto* canvas = dynamic_cast<TUMotiveCanvas*>(child))
            canvases.push_back(canvas);
    return canvases;
}

// Only one way shows at a time: a hidden way lays out and draws its results for a
// new format when it is shown, and shows them as a way formatted at once does.
TEST_F(EffectMotivePanelTest, AHiddenWayFormatsItsResultsWhenShown)
{
    // Both are the result widths of the layout test without the grip: 235 - 11 = 224 for 2/4, in
    // which the way is built, and 327 - 11 = 316 for 3/4.
    constexpr int kTwoFourWidth = 224;
    constexpr int kThreeFourWidth = 316;
    ShiftWayPanel hidden(&host, &service);
    hidden.setFormat(TMeasure(3, 120), TKey(3, true), 120);
    const std::vector<TUMotiveCanvas*> canvases = canvasesIn(hidden);
    ASSERT_EQ(canvases.size(), 3u);
    EXPECT_TRUE(hidden.isFormatPending());
    for (TUMotiveCanvas* canvas : canvases) {
        EXPECT_EQ(canvas->width(), kTwoFourWidth) << "laid out only when shown";
        EXPECT_EQ(canvas->getMotive()->measure.getBeatsPerMeasure(), 3) << "the motive takes the format at once";
        EXPECT_EQ(canvas->getMotive()->zatakt, 120);
    }

    // Large enough for the 3/4 layout: "play all" ends at 981 + 27 = 1008 across and 186 + 26 =
    // 212 down.
    host.resize(1011, 215);
    // The way was never hidden explicitly, so showing its parent shows it as well, and that is
    // what brings the pending layout about.
    host.show();
    EXPECT_FALSE(hidden.isFormatPending());
    for (TUMotiveCanvas* canvas : canvases)
        EXPECT_EQ(canvas->width(), kThreeFourWidth);

    // A way that shows takes a format at once, and both show the same.
    ShiftWayPanel shown(&host, &service);
    shown.move(0, 0);
    // Qt keeps a child hidden when it is created under a parent that already shows. Without this
    // call the format would be left pending here too, and the test would compare two late layouts.
    shown.show();
    shown.setFormat(TMeasure(3, 120), TKey(3, true), 120);
    EXPECT_FALSE(shown.isFormatPending());
    const std::vector<TUMotiveCanvas*> shownCanvases = canvasesIn(shown);
    ASSERT_EQ(shownCanvases.size(), 3u);
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shownCanvases[i]->geometry(), canvases[i]->geometry());
        // Equal pictures cover what geometry can't tell: the staff as drawn with its key and
        // meter.
        EXPECT_EQ(shownCanvases[i]->grab().toImage(), canvases[i]->grab().toImage());
    }
}

TEST_F(EffectMotivePanelTest, ButtonsCarryTheirPicturesAndHints)
{
    ShiftWayPanel panel(&host, &service, true);
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;
    EXPECT_EQ(panel.getPlayButton(1)->normalImage, glyphs.editorPlay);
    EXPECT_EQ(panel.getPlayButton(1)->downImage, glyphs.wayPlayDown);
    EXPECT_EQ(panel.getMoreButton()->normalImage, glyphs.wayMore);
    EXPECT_EQ(panel.getPlayAllButton()->normalImage, glyphs.editorPlay);
    EXPECT_EQ(panel.getPlayButton(2)->toolTip().toStdString(), "Play");
    EXPECT_EQ(panel.getMoreButton()->toolTip().toStdString(), "More");
    EXPECT_EQ(panel.getPlayAllButton()->toolTip().toStdString(), "Play all");
    // The button lies outside the holder, yet the holder knows it: showPlaying() and showStopped()
    // press and release it through this link.
    EXPECT_EQ(panel.getResult(0)->getPlayButton(), panel.getPlayButton(0));
    EXPECT_EQ(panel.getPlayButton(0)->group, panel.getPlayAllButton()->group);
}

TEST_F(EffectMotivePanelTest, SetFormatEmptiesTheResultsAndTheirHistoriesInTheNewFormat)
{
    ShiftWayPanel panel(&host, &service);
    TMotive source = sourceMotive();
    panel.acceptMotive(source);
    // Gives each history an entry. Without it the size of 0 checked at the end would hold even if
    // setFormat() left the histories alone.
    for (int i = 0; i < 3; ++i)
        panel.getResult(i)->getCanvas()->takeSnapshot();
    ASSERT_EQ(panel.getResult(2)->getMotive().notes.size(), 3u);

    panel.setFormat(TMeasure(3, 120), TKey(3, true), 120);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TMotive& result = panel.getResult(i)->getMotive();
        EXPECT_TRUE(result.notes.empty());
        EXPECT_TRUE(result.chords.empty());
        EXPECT_EQ(result.measure.getBeatsPerMeasure(), 3);
        EXPECT_EQ(result.measure.getBeatValue(), 120);
        EXPECT_EQ(result.key.getSignature(), 3);
        EXPECT_TRUE(result.key.isMinor());
        // setFormat() passes the anacrusis on to the results, unlike construction, which starts
        // them at 0.
        EXPECT_EQ(result.zatakt, 120);
        EXPECT_EQ(panel.getResult(i)->getCanvas()->getHistorySize(), 0);
    }
}

TEST_F(EffectMotivePanelTest, PlayButtonsQueueTheirResultsAndPlayAllSkipsEmptyOnes)
{
    ShiftWayPanel panel(&host, &service, true);
    TMotive source = sourceMotive();
    panel.acceptMotive(source);
    // Result 1 is emptied after the way has filled it, so the single button and "play all" both
    // meet an empty result between two full ones.
    panel.getResult(1)->clearNotes();

    panel.getPlayButton(2)->buttonDown();
    EXPECT_EQ(queuedListeners(), std::vector<TMotivePlayerListener*>{panel.getResult(2)->getCanvas()});
    panel.getPlayButton(1)->buttonDown();
    EXPECT_EQ(queuedListeners().size(), 1u) << "an empty result is not played";

    // "Play all" appends to the queue instead of replacing it: result 2 is still there from its
    // own button, then come 0 and 2, with the empty result 1 left out.
    panel.getPlayAllButton()->buttonDown();
    EXPECT_EQ(queuedListeners(),
              (std::vector<TMotivePlayerListener*>{panel.getResult(2)->getCanvas(), panel.getResult(0)->getCanvas(),
                                                   panel.getResult(2)->getCanvas()}));
    EXPECT_EQ(panel.moreCount, 0);
    panel.getMoreButton()->buttonDown();
    EXPECT_EQ(panel.moreCount, 1);
    panel.buttonPressed(&host);  // not a button with an id
    EXPECT_EQ(panel.moreCount, 1);
}

// The duplicate rule on the ways that draw at random, with the draws fixed. The
// piece way removes rand() % (n - 1) + 1 of the n notes, each the note at index
// rand() % (notes left); the rhythm way draws its mode, and a rhythm of one value
// stays as it is in either mode, so each of its candidates is one draw and equals
// the source. A candidate equal to the source or to an earlier result is drawn
// again, ten candidates at most; the tenth is taken all the same.
TEST_F(EffectMotivePanelTest, RandomWaysDrawAgainWhileAResultEqualsTheSourceOrAnEarlierOne)
{
    const TNoteList three = sourceMotive().notes;  // (0,60,p20)(60,60,p22)(120,120,p33)
    const TNoteList half{TNote(0, 20, 240)};
    const std::vector<int> zeros{0};
    struct Row {
        const char* what;
        bool piece;  // otherwise rhythm
        TNoteList notes;
        std::vector<int> draws;
        std::vector<std::vector<int>> pitches;  // of results 0, 1, 2
        std::size_t drawn;
    };
    // First row: 1 % 2 + 1 = 2 notes go, index 0 twice, leaving 33; then 0, 0 removes the first
    // note, leaving 22 and 33; then 1, 1, 1 removes 22 and 33, leaving 20. That is 3 + 2 + 3 = 8
    // draws. Second row, in pairs: result 0 is 22, 33; result 1 draws that again, then takes 20,
    // 33; result 2 draws both of these before index 2 gives 20, 22. That is six candidates of two
    // draws each.
    const Row rows[] = {
        {"piece, all distinct", true, three, {1, 0, 0, 0, 0, 1, 1, 1}, {{33}, {22, 33}, {20}}, 8},
        {"piece, equal to earlier results", true, three, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2},
         {{22, 33}, {20, 33}, {20, 22}}, 12},
        {"piece, ten duplicates: the tenth taken", true, three, zeros, {{22, 33}, {22, 33}, {22, 33}}, 2 + 20 + 20},
        {"rhythm, every candidate the source", false, half, {0, 1}, {{20}, {20}, {20}}, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<TEffectMotivePanel> panel;
        if (row.piece)
            panel = std::make_unique<TPieceMotivePanel>(&host, service.getScheme(), &service);
        else
            panel = std::make_unique<TNewRythmMotivePanel>(&host, service.getScheme(), &service);
        TMotive source(TKey(0, false), TMeasure(2, 120), 0);
        source.notes = row.notes;
        // Cleared on the source, so that a flag found set on a result's note must come from the
        // way's finishing step.
        for (TNote& note : source.notes)
            note.chording = false;
        // Has to be in place before acceptMotive(), which does the drawing. It is made after the
        // panel, so the count covers the motive alone. A script may be shorter than the draws it
        // serves: in the third row a single 0 answers all 42.
        ScriptedDraws draws(row.draws);
        panel->acceptMotive(source);
        // In the third row result 0 is new at once, for 2 draws, and results 1 and 2 use up ten
        // candidates of 2 draws each. In the rhythm row result 0 already equals the source, so all
        // three results take ten candidates of one draw: 30.
        EXPECT_EQ(draws.drawn(), row.drawn);
        for (int i = 0; i < 3; ++i) {
            const TMotive& result = panel->getResult(i)->getMotive();
            EXPECT_EQ(pitchesOf(result), row.pitches[static_cast<std::size_t>(i)]) << i;
            for (const TNote& note : result.notes)
                EXPECT_TRUE(note.chording) << i << ": finished after the duplicate test";
        }
    }
}

TEST_F(EffectMotivePanelTest, DuplicatesCompareNotesAndChordsNotTheFormat)
{
    ShiftWayPanel panel(&host, &service);
    TMotive kept = sourceMotive();
    panel.setSourceMotive(kept);
    TMotive sameInAnotherKey(TKey(3, true), TMeasure(3, 120), 60);
    // Same notes, but key, meter and anacrusis all differ from the source; it must still count as
    // a duplicate.
    sameInAnotherKey.notes = kept.notes;
    TMotive other = kept;
    // The last note lasts 120 in the source, so a different length alone is enough to make a
    // motive new.
    other.notes.back().duration = 60;
    EXPECT_TRUE(panel.isDuplicate(sameInAnotherKey, {}));
    EXPECT_FALSE(panel.isDuplicate(other, {}));
    // The match is the second entry of the list and not the source, so the search has to go on
    // past an earlier result that differs.
    EXPECT_TRUE(panel.isDuplicate(other, {sameInAnotherKey, other}));
}

TEST_F(EffectMotivePanelTest, CollectResultsNumbersTheCanvasesInPanelOrder)
{
    ShiftWayPanel first(&host, &service);
    ShiftWayPanel second(&host, &service, true);
    std::vector<TRawPanel*> all;
    // The caller owns the counter and hands it from way to way, which keeps the ids unique across
    // panels: the first way takes 0 to 2, the second 3 to 5.
    int counter = 0;
    first.collectResults(all, counter);
    second.collectResults(all, counter);
    EXPECT_EQ(counter, 6);
    ASSERT_EQ(all.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        // For k = 4 this picks the second panel and its result 4 % 3 = 1, whose canvas must have
        // id 4.
        const ShiftWayPanel& panel = k < 3 ? first : second;
        EXPECT_EQ(all[static_cast<std::size_t>(k)], panel.getResult(k % 3)) << k;
        EXPECT_EQ(all[static_cast<std::size_t>(k)]->getCanvas()->getCanvasId(), k) << k;
    }
}

TEST_F(EffectMotivePanelTest, PlayStateIsPostedWithTheCanvasIdAndShownOnThePlayButton)
{
    ShiftWayPanel panel(&host, &service);
    std::vector<TRawPanel*> all;
    // Starting at 30 gives the canvases 30, 31 and 32, so the id 31 in a post can't be mistaken
    // for the result's index 1.
    int counter = 30;
    panel.collectResults(all, counter);
    TRawPanel* result = panel.getResult(1);

    // The canvas is told from another thread, as in real playing, so the messages have to cross
    // over to the UI thread through the event queue.
    std::thread timerThread([&] {
        result->getCanvas()->playStarted();  // as the player tells the canvas, which forwards
        result->getCanvas()->playFinished();
    });
    timerThread.join();
    // After the join both calls have returned, so an empty list shows that they left their
    // messages waiting and did not call the panel directly.
    EXPECT_TRUE(postPanel.posts.empty()) << "delivered before the UI thread ran";
    QCoreApplication::processEvents();
    ASSERT_EQ(postPanel.posts.size(), 2u);
    EXPECT_TRUE(postPanel.posts[0].motive && postPanel.posts[0].on);
    EXPECT_TRUE(postPanel.posts[1].motive && !postPanel.posts[1].on);
    EXPECT_EQ(postPanel.posts[0].canvasId, 31);
    EXPECT_EQ(postPanel.posts[1].canvasId, 31);

    // The look of the button is checked by direct calls, apart from the posts; just the button of
    // this result may react.
    result->showPlaying();
    EXPECT_TRUE(panel.getPlayButton(1)->down);
    EXPECT_FALSE(panel.getPlayButton(0)->down);
    result->showStopped();
    EXPECT_FALSE(panel.getPlayButton(1)->down);
}

TEST_F(EffectMotivePanelTest, FirstResultMotiveIsShownOnResultZero)
{
    ShiftWayPanel panel(&host, &service);
    TMotive shown = sourceMotive();
    shown.key = TKey(1, false);
    panel.setFirstResultMotive(shown);
    EXPECT_EQ(panel.getResult(0)->getMotive(), shown);
    EXPECT_EQ(panel.getResult(0)->getMotive().key.getSignature(), 1);
    // Taking over the contents must leave the link between the result's motive and its own canvas
    // as it was.
    EXPECT_EQ(panel.getResult(0)->getMotive().listener, panel.getResult(0)->getCanvas())
        << "the canvas keeps listening";
    EXPECT_TRUE(panel.getResult(1)->getMotive().notes.empty());
}

}  // namespace
