// The period panel over the default piece: its strip and scroll bar, the motive
// context of every card, playing cards and groups on the real motive player, the
// selection walk, activation, the edit modes, scrolling, deletion before the piece
// is cleared, and a piece of 300 motives.

#include "editor/period/PeriodPanel.h"

#include "editor/period/ColoredBoxes.h"
#include "editor/services/PeriodPanelScrollerListener.h"
#include "model/Chords.h"

#include "editor/period/PeriodPanelRig.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <functional>
#include <set>

namespace {

using period_rig::PanelRig;

// Counts notifications only, so tests can tell a real scroll from a request that left the strip
// where it was.
struct CountingScroller : TPeriodPanelScrollerListener {
    void periodPanelScrolled() override { ++count; }
    int count = 0;
};

// A chord on every measure of the motive.
void complete(TMotive& motive)
{
    // Cleared first, so the result doesn't depend on chords the motive already had. Chord i then
    // stands at the start of measure i, the first at time 0.
    motive.chords.clear();
    for (int i = 0; i < motive.getMeasureCount(); ++i) {
        TChord chord;
        chord.time = i * motive.measure.getLength();
        motive.chords.push_back(chord);
    }
}

// Gives each test its own rig with the default piece but no panel yet. A test may still change the
// piece, and must call build() before it asks for a card, because cards belong to the panel.
class PeriodPanelTest : public EditorTest {
protected:
    PanelRig rig;

    std::vector<TMotivePlayerListener*> canvasesOf(std::initializer_list<int> cards) const
    {
        std::vector<TMotivePlayerListener*> canvases;
        for (int index : cards)
            canvases.push_back(rig.card(index)->canvas);
        return canvases;
    }
    // What the action appended to the player's queue.
    std::vector<TMotivePlayerListener*> queuedBy(const std::function<void()>& action)
    {
        // The queue is taken to grow only at its end, so everything past the old size came from
        // the action. With one card queued before and a phrase of two played, entries 1 and 2 are
        // returned. This holds because the timers are manual and nothing plays between the two
        // readings; an action that shortens the queue must not be passed here.
        const std::size_t before = rig.queuedListeners().size();
        action();
        const std::vector<TMotivePlayerListener*> after = rig.queuedListeners();
        return {after.begin() + static_cast<std::ptrdiff_t>(before), after.end()};
    }
};

TEST_F(PeriodPanelTest, StripAndScrollBarGeometry)
{
    TPeriodPanel& panel = rig.build();
    EXPECT_EQ(TPeriodPanel::getPanelHeight(), 255);
    // The strip takes the upper 229 pixels and the bar starts at 239, leaving a gap of 10; 239 +
    // 16 gives the panel height of 255.
    EXPECT_EQ(panel.getStrip()->geometry(), QRect(0, 0, panel.getStripWidth(), 229));
    const QScrollBar& bar = *panel.getScrollBar();
    EXPECT_EQ(bar.orientation(), Qt::Horizontal);
    EXPECT_EQ(bar.geometry(), QRect(0, 239, period_rig::kPanelWidth, 16));
    EXPECT_EQ(bar.minimum(), 0);
    // The range is the part of the strip that doesn't fit, not the whole strip width, so the last
    // position still fills the panel.
    EXPECT_EQ(bar.maximum(), panel.getStripWidth() - period_rig::kPanelWidth);
    EXPECT_EQ(bar.singleStep(), 5);
    EXPECT_EQ(bar.pageStep(), 50);
    for (TUMotiveSet* card : panel.getView().getMotiveSets())
        EXPECT_EQ(card->size(), QSize(235, 229));
}

TEST_F(PeriodPanelTest, MotiveContextOfEveryCard)
{
    struct Row {
        const char* situation;
        short zatakt;
        std::vector<int> complete;  // cards whose motives have every chord
        int card;                   // -1: a motive on no card
        int selected;               // -1: none
        std::uint8_t kind;
        int source;    // card of the chord source, -1 none
        int previous;  // card of the previous motive, -1 none
    };
    // Cards 0 to 3 form the first sentence and 4 to 7 the second, so the step from 3 to 4 crosses
    // a sentence boundary. A neighbour serves as chord source only when it is complete: with only
    // card 0 complete, card 2 gets no source, yet card 1 is still named as its previous motive.
    // For a motive on no card the selected card takes the neighbour's place, and no previous
    // motive is given. Card 7 also ends a sentence but counts as the same sentence, unlike card 3,
    // because no sentence follows it.
    const Row rows[] = {
        {"first, anacrusis", 60, {}, 0, -1, CONTEXT_FIRST_WITH_ANACRUSIS, -1, -1},
        {"after a complete motive", 60, {0}, 1, -1, CONTEXT_SAME_SENTENCE, 0, 0},
        {"after an incomplete motive", 60, {0}, 1 + 1, -1, CONTEXT_NONE, -1, 1},
        {"new sentence after an incomplete motive", 60, {0}, 4, -1, CONTEXT_NONE, -1, 3},
        {"new sentence after a complete motive", 60, {3}, 4, -1, CONTEXT_NEW_SENTENCE, 3, 3},
        {"first, one measure", 0, {}, 0, -1, CONTEXT_FIRST_ONE_MEASURE, -1, -1},
        {"one measure after a complete motive", 0, {0}, 1, -1, CONTEXT_SAME_SENTENCE, 0, 0},
        {"one-measure new sentence", 0, {3}, 4, -1, CONTEXT_NONE, -1, 3},
        {"outside, nothing selected", 60, {7}, -1, -1, CONTEXT_NONE, -1, -1},
        {"outside, incomplete selected", 60, {}, -1, 7, CONTEXT_NONE, -1, -1},
        {"outside, last card selected", 60, {7}, -1, 7, CONTEXT_SAME_SENTENCE, 7, -1},
        {"outside, sentence end selected", 60, {3}, -1, 3, CONTEXT_NEW_SENTENCE, 3, -1},
        {"outside, inner card selected", 60, {2}, -1, 2, CONTEXT_SAME_SENTENCE, 2, -1},
        {"outside, one-measure sentence end", 0, {3}, -1, 3, CONTEXT_NONE, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        rig.panel.reset();  // its cards point into the motives about to go
        period_rig::buildDefaultPiece(rig.period, row.zatakt);
        // A new panel for each row, so neither a selection nor chords carry over from the row
        // before.
        TPeriodPanel& panel = rig.build();
        // Chords are added after the panel is built, which shows that completeness is judged when
        // the context is asked for and not stored at construction.
        for (int index : row.complete)
            complete(*rig.motive(index));
        if (row.selected >= 0)
            rig.card(row.selected)->selectionPanel->panelMouseDown();
        // Belongs to no sentence of the piece, so the panel can't find a card for it and has to
        // fall back on the selection.
        TMotive outside(rig.period.key, rig.period.measure, row.zatakt);
        const TMotive* motive = row.card >= 0 ? rig.motive(row.card) : &outside;

        const TMotiveAndListenerPair context = panel.getMotiveContext(motive);
        EXPECT_EQ(context.contextKind, row.kind);
        // The source motive and the listener come as a pair from one card: either both are set or
        // both are null. The previous motive is independent of them.
        EXPECT_EQ(context.chordSourceMotive, row.source >= 0 ? rig.motive(row.source) : nullptr);
        EXPECT_EQ(context.listener, row.source >= 0 ? rig.card(row.source)->canvas : nullptr);
        EXPECT_EQ(context.previousMotive, row.previous >= 0 ? rig.motive(row.previous) : nullptr);
    }
}

TEST_F(PeriodPanelTest, CardsPhrasesSentencesAndThePeriodQueueTheirCardsInOrder)
{
    period_rig::giveEveryMotiveANote(rig.period);
    TPeriodPanel& panel = rig.build();
    const TPeriodView& view = panel.getView();

    struct Row {
        const char* what;
        std::function<void()> play;
        std::vector<int> cards;
    };
    // Phrases are numbered through the whole period, not within a sentence, so phrase 2 is the
    // first of the second sentence and plays cards 4 and 5. Indexes just past the end, and -1,
    // queue nothing. The last three rows go through the mouse handlers of the play panels and must
    // queue the same cards as the direct calls.
    const Row rows[] = {
        {"card 5", [&] { panel.playMotiveSet(5); }, {5}},
        {"card 8 of 8", [&] { panel.playMotiveSet(8); }, {}},
        {"phrase 1", [&] { panel.playPhrase(1); }, {2, 3}},
        {"phrase 2", [&] { panel.playPhrase(2); }, {4, 5}},
        {"phrase 4", [&] { panel.playPhrase(4); }, {}},
        {"phrase -1", [&] { panel.playPhrase(-1); }, {}},
        {"sentence 1", [&] { panel.playSentence(1); }, {4, 5, 6, 7}},
        {"sentence 2", [&] { panel.playSentence(2); }, {}},
        {"period", [&] { panel.playPeriod(); }, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"period header pressed", [&] { view.header->playPanel->panelMouseDown(); }, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"phrase B1 header pressed", [&] { view.sentences[1].phrases[1].header->playPanel->panelMouseDown(); },
         {6, 7}},
        {"card 3's play panel", [&] { rig.card(3)->playPanel->panelMouseDown(); }, {3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<TMotivePlayerListener*> expected;
        for (int index : row.cards)
            expected.push_back(rig.card(index)->canvas);
        // Nothing ticks the player between rows, so the queue keeps growing, and queuedBy cuts out
        // each row's share. Comparing vectors checks the order as well as the set of cards.
        EXPECT_EQ(queuedBy(row.play), expected);
    }
}

TEST_F(PeriodPanelTest, APlayedPhrasePostsItsCardsStartsFinishesAndNotesByCanvasId)
{
    period_rig::giveEveryMotiveANote(rig.period);
    TPeriodPanel& panel = rig.build();
    panel.playPhrase(0);
    // The posts are read only after this call: it runs the player dry and then processes the
    // events that carry the posts to the recording panel.
    rig.playToEnd();

    std::vector<std::pair<int, bool>> motivePosts;
    std::vector<int> noteOnIds;
    for (const auto& post : rig.postPanel.posts) {
        // Starts and finishes are kept apart from the notes, so each order is checked by itself
        // and not how the two interleave. Note-offs are left out.
        if (post.motive)
            motivePosts.emplace_back(post.canvasId, post.on);
        else if (post.on)
            noteOnIds.push_back(post.canvasId);
    }
    // Card 0's canvas has id 48 and card 1's has 49. The first motive must finish before the
    // second starts.
    EXPECT_EQ(motivePosts, (std::vector<std::pair<int, bool>>{{48, true}, {48, false}, {49, true}, {49, false}}));
    EXPECT_EQ(noteOnIds, (std::vector<int>{48, 49}));
}

TEST_F(PeriodPanelTest, ModeRowsReachEveryCanvas)
{
    TPeriodPanel& panel = rig.build();
    struct Row {
        const char* what;
        std::function<void()> change;
        std::function<int(const TUMotiveCanvas&)> read;
        int expected;
    };
    // Note mode 5 comes before 0 on purpose: once every canvas has shown 5, reading 0 proves that
    // the second change arrived and is not just a starting value.
    const Row rows[] = {
        {"note 5", [&] { panel.noteModeChanged(5); },
         [](const TUMotiveCanvas& c) { return static_cast<int>(c.getNoteMode()); }, 5},
        {"note 0", [&] { panel.noteModeChanged(0); },
         [](const TUMotiveCanvas& c) { return static_cast<int>(c.getNoteMode()); }, 0},
        {"rhythm 2", [&] { panel.rhythmModeChanged(2); }, [](const TUMotiveCanvas& c) { return c.getRhythmMode(); },
         2},
        {"chord 1", [&] { panel.chordModeChanged(1); }, [](const TUMotiveCanvas& c) { return c.getChordMode(); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        // Reads every card, so a change that reached only the first or the selected canvas would
        // fail; the id in the message tells which one missed it.
        for (TUMotiveSet* card : panel.getView().getMotiveSets())
            EXPECT_EQ(row.read(*card->canvas), row.expected) << card->canvas->getCanvasId();
    }
}

TEST_F(PeriodPanelTest, SelectionWalkKeepsOneCardSelected)
{
    TPeriodPanel& panel = rig.build();
    // Asks each card for its own state instead of relying on getSelectedCard, so a card left
    // marked after the selection moved on would be seen.
    auto selectedCards = [&] {
        std::vector<int> selected;
        for (int i = 0; i < 8; ++i)
            if (rig.card(i)->isSelected())
                selected.push_back(i);
        return selected;
    };
    rig.card(2)->selectionPanel->panelMouseDown();
    EXPECT_EQ(panel.getSelectedCard(), rig.card(2));
    EXPECT_EQ(selectedCards(), std::vector<int>{2});

    // Selecting through the canvas must have the same effect as pressing the selection panel,
    // including the release of card 2.
    rig.card(6)->canvas->notifyCanvasSelected();
    EXPECT_EQ(panel.getSelectedCard(), rig.card(6));
    EXPECT_EQ(selectedCards(), std::vector<int>{6});

    // A second press on the selected card's panel takes the selection away instead of renewing it.
    rig.card(6)->selectionPanel->panelMouseDown();
    EXPECT_EQ(panel.getSelectedCard(), nullptr);
    EXPECT_TRUE(selectedCards().empty());

    panel.buttonPressed(rig.card(1)->playPanel);  // a sender of another class
    EXPECT_EQ(panel.getSelectedCard(), nullptr);
}

TEST_F(PeriodPanelTest, ActivatedCardKeepsTheOnlyEditPosition)
{
    rig.build();
    // Every canvas gets a position first; otherwise the -1 expected of the other seven could
    // simply be their initial state.
    for (int i = 0; i < 8; ++i)
        rig.card(i)->canvas->setEditTime(60);
    rig.card(3)->canvas->notifyCanvasActivated();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rig.card(i)->canvas->getEditTime(), i == 3 ? 60 : -1) << i;
}

TEST_F(PeriodPanelTest, ScrollingMovesTheStripAndTellsTheListener)
{
    TPeriodPanel& panel = rig.build();
    CountingScroller scroller;
    panel.setScrollerListener(&scroller);
    const TPeriodView& view = panel.getView();

    // The strip already stands at 0, so nothing moves: the call returns false and the listener
    // isn't told.
    EXPECT_FALSE(panel.treeItemSelected(0));
    EXPECT_EQ(scroller.count, 0);

    // Item 8 is the second sentence, after the period, the first sentence, its two phrases and
    // their four motives.
    panel.scrollToItem(8);
    EXPECT_EQ(panel.getStrip()->x(), -view.getItemLeft(8));
    EXPECT_EQ(scroller.count, 1);
    EXPECT_FALSE(panel.treeItemSelected(view.getItemLeft(8)));

    // The piece has items 0 to 14, so 15 is the first number without one. The strip really moves
    // back from item 8, so this counts as a second scroll.
    panel.scrollToItem(15);  // no such item: back to the start
    EXPECT_EQ(panel.getStrip()->x(), 0);
    EXPECT_EQ(scroller.count, 2);

    // showCard: a wholly visible card stays; one cut at the right edge comes to the left edge.
    panel.showCard(rig.card(0));
    EXPECT_EQ(panel.getScrollPosition(), 0);
    TUMotiveSet* cut = rig.card(2);
    // Makes sure the card is cut at position 0; if it fitted, showCard would rightly do nothing
    // and the next check would mean little.
    ASSERT_GT(cut->x() + cut->width(), period_rig::kPanelWidth);
    panel.showCard(cut);
    EXPECT_EQ(panel.getStrip()->x(), -cut->x());
    panel.showCard(rig.card(0));  // now left of the view
    EXPECT_EQ(panel.getStrip()->x(), -rig.card(0)->x());

    // The card's canvas comes to the given screen x.
    const int panelScreenX = panel.mapToGlobal(QPoint(0, 0)).x();
    // What is aligned is the canvas inside the card, not the card's own edge, so the canvas's
    // screen position is compared.
    panel.alignMotiveSet(rig.card(5), panelScreenX + 100);
    EXPECT_EQ(rig.card(5)->canvas->mapToGlobal(QPoint(0, 0)).x(), panelScreenX + 100);
    // As far as the range allows.
    panel.alignMotiveSet(rig.card(0), panelScreenX + 5000);
    // Moving card 0 that far right would need a negative scroll position, so the strip stops at
    // its start.
    EXPECT_EQ(panel.getStrip()->x(), 0);
}

// The range's ends: at its start the key box stands at the left edge, at its end the
// last card ends at the right edge, and no position shows less of the strip.
TEST_F(PeriodPanelTest, TheScrollRangeEndsWhereTheLastCardMeetsTheRightEdge)
{
    TPeriodPanel& panel = rig.build();
    const int stripWidth = panel.getStripWidth();
    ASSERT_GT(stripWidth, period_rig::kPanelWidth);
    const int end = stripWidth - period_rig::kPanelWidth;
    const TUMotiveSet* last = rig.card(7);
    // The range tests below rest on this: with no margin after the last card, the strip's end and
    // the card's right edge are the same x.
    ASSERT_EQ(last->x() + last->width(), stripWidth) << "the last card ends the strip";

    struct Row {
        const char* what;
        int requested;
        int position;
    };
    const Row rows[] = {
        {"the start", 0, 0},
        {"before the start", -40, 0},
        {"the end", end, end},
        {"past the end", end + 1, end},
        {"the old end, the strip's width", stripWidth, end},
        {"one short of the end", end - 1, end - 1},
        {"one after the start", 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts each row away from its expected result, so the request has to cause a real move.
        // Rows that should end at 0 start from 1, the others from 0.
        panel.setScrollPosition(row.position == 0 ? 1 : 0);  // from elsewhere
        panel.setScrollPosition(row.requested);
        EXPECT_EQ(panel.getScrollPosition(), row.position);
        EXPECT_EQ(panel.getStrip()->x(), -row.position);
    }
    panel.setScrollPosition(0);
    EXPECT_EQ(panel.getView().keyBox->mapTo(&panel, QPoint(0, 0)).x(), 0);
    panel.setScrollPosition(end);
    // The point at x = width() lies just past the card's last pixel, so at the end of the range it
    // maps to 800, the first x outside the panel.
    EXPECT_EQ(last->mapTo(&panel, QPoint(last->width(), 0)).x(), period_rig::kPanelWidth)
        << "the last card's right edge at the panel's";

    // The navigation tree asks for an item past the end: the strip goes to the end,
    // and asking again finds it there.
    CountingScroller scroller;
    panel.setScrollerListener(&scroller);
    panel.setScrollPosition(0);
    // Going back to 0 from the end is itself a scroll and may have been counted, so the count is
    // reset after it.
    scroller.count = 0;
    const int lastCardItem = 14;  // the period, two sentences of two phrases, eight cards
    // Without this the item could be reached exactly, and the test would no longer show a request
    // being held at the end.
    ASSERT_GT(panel.getView().getItemLeft(lastCardItem), end);
    panel.scrollToItem(lastCardItem);
    EXPECT_EQ(panel.getScrollPosition(), end);
    EXPECT_EQ(scroller.count, 1);
    // The requested x lies beyond the range and is limited to the end, where the strip already is.
    // The comparison has to use the limited position: comparing the raw one would look like a move
    // every time.
    EXPECT_FALSE(panel.treeItemSelected(panel.getView().getItemLeft(lastCardItem)));
    EXPECT_EQ(scroller.count, 1);
}

TEST_F(PeriodPanelTest, AStripNarrowerThanThePanelDoesNotScroll)
{
    // One sentence of two motives makes a single phrase with two cards, narrower than the 800
    // pixels of the panel.
    period_rig::buildPiece(rig.period, 1, 2);
    TPeriodPanel& panel = rig.build();
    ASSERT_LT(panel.getStripWidth(), period_rig::kPanelWidth);
    // The difference between strip and panel width is negative here and must give an empty range,
    // so each request below ends at 0.
    EXPECT_EQ(panel.getScrollBar()->maximum(), 0);
    for (int requested : {1, 100, panel.getStripWidth()}) {
        panel.setScrollPosition(requested);
        EXPECT_EQ(panel.getStrip()->x(), 0) << requested;
    }
    panel.showCard(rig.card(1));
    EXPECT_EQ(panel.getStrip()->x(), 0);
}

// showCard at the edges: a card that just fits stays where it is; one cut by a
// single pixel on either side is scrolled to.
TEST_F(PeriodPanelTest, ShowCardScrollsOnlyToACardThatDoesNotFit)
{
    TPeriodPanel& panel = rig.build();
    const TUMotiveSet* card = rig.card(2);
    // At this position the card ends exactly at the panel's right edge. A card at x = 700, for
    // example, with its width of 235, gives 700 + 235 - 800 = 135: at 135 it fits, at 134 its last
    // column is cut.
    const int fitsRight = card->x() + card->width() - period_rig::kPanelWidth;  // right edges meet
    const int fitsLeft = card->x();                                               // left edges meet
    ASSERT_GT(fitsRight, 0);
    // The position that puts the card at the left edge has to lie within the range, or the
    // expected results would be limited to the range's end.
    ASSERT_LE(fitsLeft, panel.getScrollBar()->maximum());
    struct Row {
        const char* what;
        int from;
        int to;
    };
    // Where the card fits, the position stays as it was. Where it is cut, on either side, its left
    // edge goes to the panel's left edge, so both of those rows end at card->x().
    const Row rows[] = {
        {"right edges meet", fitsRight, fitsRight},
        {"one pixel cut at the right", fitsRight - 1, card->x()},
        {"left edges meet", fitsLeft, fitsLeft},
        {"one pixel cut at the left", fitsLeft + 1, card->x()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        panel.setScrollPosition(row.from);
        // Confirms that the starting position was taken as given and not limited, since a shift of
        // one pixel would change the case being tested.
        ASSERT_EQ(panel.getScrollPosition(), row.from);
        panel.showCard(rig.card(2));
        EXPECT_EQ(panel.getScrollPosition(), row.to);
    }
}

TEST_F(PeriodPanelTest, PanelDeletedMidPlaybackThenPieceClearedIsClean)
{
    period_rig::giveEveryMotiveANote(rig.period);
    TPeriodPanel& panel = rig.build();
    panel.playPeriod();
    // Enough ticks to get playback going but not to finish the piece; the assertion below confirms
    // that the panel is deleted while the player is still busy.
    for (int i = 0; i < 20; ++i)
        rig.timers.service().fire();
    ASSERT_TRUE(rig.service.motivePlayer.isPlaying());

    // The owner's order: stop and detach, delete the panel, then clear the piece.
    rig.service.motivePlayer.detachListenersAndStop();
    // The cards hold pointers to the piece's motives and the motives hold their canvas as
    // listener, so the panel goes while the motives still exist and must clear those links on its
    // way out.
    rig.panel.reset();
    for (TSentenceData& sentence : rig.period.sentences)
        for (TPhraseData& phrase : sentence.phrases)
            for (TMotive& motive : phrase.motives)
                EXPECT_EQ(motive.listener, nullptr) << "a freed canvas stays the motive's listener";
    rig.period.clearSentences();
    // Ticks after everything is gone: a player that still held a unit or a listener would now
    // touch freed motives or canvases. Events already posted are delivered right after.
    for (int i = 0; i < 20; ++i)
        rig.timers.service().fire();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.service.motivePlayer.isPlaying());

    // A new panel over a new piece works as before.
    period_rig::buildDefaultPiece(rig.period);
    // Two sentences of two phrases with two motives each give 8 cards.
    EXPECT_EQ(rig.build().getView().getMotiveSets().size(), 8u);
}

TEST_F(PeriodPanelTest, ThreeHundredMotivesBuildAndTheirNotesRouteToTheirCards)
{
    // 75 sentences of 4 motives make 300 cards.
    period_rig::buildPiece(rig.period, 75, 4);
    period_rig::giveEveryMotiveANote(rig.period);
    TPeriodPanel& panel = rig.build();
    const TPeriodView& view = panel.getView();
    ASSERT_EQ(view.getMotiveSetCount(), 300);
    std::set<int> ids;
    for (int i = 0; i < 300; ++i) {
        ids.insert(rig.card(i)->canvas->getCanvasId());
        // Four cards share a group number, one per sentence, and the numbers run from 1 to 4 and
        // start over. Card 150 is in sentence 150 / 4 = 37, and 1 + 37 % 4 = 2.
        EXPECT_EQ(rig.card(i)->getGroupNumber(), 1 + (i / 4) % 4);
    }
    // 300 different ids with 48 as the smallest and 347 as the largest leave no gap, so the ids
    // run in one unbroken range.
    EXPECT_EQ(ids.size(), 300u);
    EXPECT_EQ(*ids.begin(), 48);
    EXPECT_EQ(*ids.rbegin(), 347);
    // Both neighbours of the range, and the id kept for the current canvas, must find no card
    // instead of the nearest one.
    EXPECT_EQ(view.findMotiveSetByCanvasId(47), nullptr);
    EXPECT_EQ(view.findMotiveSetByCanvasId(348), nullptr);
    EXPECT_EQ(view.findMotiveSetByCanvasId(kCurrentCanvasId), nullptr);

    // The first, a middle and the last card, so an error in the id lookup that grows with the
    // index would show.
    const int played[] = {0, 150, 299};
    for (int index : played)
        panel.playMotiveSet(static_cast<unsigned>(index));
    rig.playToEnd();
    std::vector<const TMotive*> sounded;
    for (const auto& post : rig.postPanel.posts)
        if (!post.motive && post.on) {
            // Goes from the posted id back to a card, the way a receiver of these events has to,
            // since a post carries an id and no pointer.
            const TUMotiveSet* card = view.findMotiveSetByCanvasId(post.canvasId);
            ASSERT_NE(card, nullptr);
            sounded.push_back(card->getMotive());
        }
    // Each motive has exactly one note, so three played cards give three note-ons, in the order
    // they were queued.
    EXPECT_EQ(sounded, (std::vector<const TMotive*>{rig.motive(0), rig.motive(150), rig.motive(299)}));
}

}  // namespace
