// The piece in the main window: the default piece's cards, tree, contexts and
// modes, what counts as unsaved work, an opened piece's fresh motives, and a large
// piece played and closed.

#include "app/window/MainWindow.h"

#include "editor/widgets/ButtonGroupPanels.h"
#include "editor/period/NavigationTree.h"
#include "editor/period/PeriodPanel.h"
#include "editor/period/PeriodView.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/VariantView.h"
#include "model/DocumentFile.h"
#include "model/Utilities.h"

#include "app/MainWindowFixture.h"
#include "app/NewDialogDriver.h"
#include "support/ManualTimer.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app_test;

// Runs each test on an open window with hand-driven timers. The cards are asked from the window
// anew at each call, because opening or building a piece puts new cards in place of the old ones,
// and a kept pointer would outlive its card.
class MainWindowPieceTest : public OpenMainWindowTest {
protected:
    std::vector<TUMotiveSet*> cards() const { return window->getMotiveCards(); }
    // at() throws for an index past the end; a negative index turns into a huge unsigned number
    // and throws too.
    TMotive* motive(int index) const { return cards().at(static_cast<std::size_t>(index))->getMotive(); }
    bool isSoundingAnywhere() const
    {
        // Looks at the first note of each card, which is enough for motives of one note; empty
        // motives are passed over before front() is called on them.
        for (TUMotiveSet* card : cards()) {
            const TMotive* shown = card->getMotive();
            if (!shown->notes.empty() && shown->notes.front().sounding)
                return true;
        }
        return false;
    }

    // The player's clock ticks when the test says; made before the window.
    testing_support::ScopedManualTimers timers;
};

TEST_F(MainWindowPieceTest, DefaultPieceStandsOnCardsWithItsTreeChordsAndContexts)
{
    const std::vector<TUMotiveSet*> shown = cards();
    // Must hold before the rest runs, since the checks below reach up to card 7.
    ASSERT_EQ(shown.size(), 8u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->canvas->getCanvasId(), kFirstCardCanvasId + static_cast<int>(i));
        EXPECT_EQ(shown[i]->getMotive()->listener, shown[i]->canvas) << i;
    }
    EXPECT_EQ(probe(window).navigationTree()->getHolders().size(), 15u);
    // The first motive's two measures have their chords; the others none yet.
    EXPECT_EQ(motive(0)->chords.size(), 2u);
    EXPECT_TRUE(motive(1)->chords.empty());

    struct Case {
        int card;
        int kind;
        int source;    // card of the chord source, -1 none
        int previous;  // card of the previous motive, -1 none
    };
    // Chord source and previous motive are separate answers: card 1 gets card 0 for both, while
    // card 2 still has card 1 before it but takes no chords from it.
    const Case cases[] = {{0, CONTEXT_FIRST_WITH_ANACRUSIS, -1, -1},
                          {1, CONTEXT_SAME_SENTENCE, 0, 0},
                          {2, CONTEXT_NONE, -1, 1},
                          {4, CONTEXT_NONE, -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        const TMotiveAndListenerPair context = window->getMotiveAndListenerPair(motive(c.card));
        EXPECT_EQ(context.contextKind, c.kind);
        // The -1 is turned into null here and does not reach motive(), which would throw on it.
        EXPECT_EQ(context.chordSourceMotive, c.source < 0 ? nullptr : motive(c.source));
        EXPECT_EQ(context.previousMotive, c.previous < 0 ? nullptr : motive(c.previous));
    }
    // The neighbours run on from card to card and end in null on both sides: nothing before card
    // 0, nothing after card 7.
    EXPECT_EQ(window->getNextMotive(motive(3)), motive(4));
    EXPECT_EQ(window->getPreviousMotive(motive(0)), nullptr);
    EXPECT_EQ(window->getNextMotive(motive(7)), nullptr);
    EXPECT_EQ(window->getPlayerListenerOf(motive(5)), cards()[5]->canvas);
    // Building the default piece and asking for contexts must not count as an edit.
    EXPECT_FALSE(window->getDocuments().isModified());
}

// Moves each row away from its starting button, so that the return to 3, 0 and 0 with the new
// piece can be told from never having moved.
TEST_F(MainWindowPieceTest, ModeRowsReachEveryCardAndANewPieceStartsOver)
{
    probe(window).noteModeRow()->pressButton(5);
    probe(window).rhythmModeRow()->pressButton(2);
    probe(window).chordModeRow()->pressButton(1);
    for (TUMotiveSet* card : cards()) {
        EXPECT_EQ(card->canvas->getNoteMode(), TNoteMode::Delete);
        EXPECT_EQ(card->canvas->getRhythmMode(), 2);
        EXPECT_EQ(card->canvas->getChordMode(), 1);
    }

    // doNew waits for its dialog, so the answer has to be arranged before the call.
    acceptNewDialog();
    window->doNew();
    EXPECT_EQ(probe(window).noteModeRow()->getDownIndex(), 3);
    EXPECT_EQ(probe(window).rhythmModeRow()->getDownIndex(), 0);
    EXPECT_EQ(probe(window).chordModeRow()->getDownIndex(), 0);
    // The loop asks for the cards again, so it reads the modes of the new piece's cards.
    for (TUMotiveSet* card : cards()) {
        EXPECT_EQ(card->canvas->getNoteMode(), TNoteMode::NewWay);
        EXPECT_EQ(card->canvas->getRhythmMode(), 0);
        EXPECT_EQ(card->canvas->getChordMode(), 0);
    }
}

// Saving between the two changes clears the flag, so the tempo change has to raise it by itself.
TEST_F(MainWindowPieceTest, EditsDropsAndTempoChangesAreUnsavedWork)
{
    // A drop of the first card's motive onto the second.
    cards()[1]->canvas->canvasDragDrop(cards()[0]->dragGrip, 10, 10);
    // The second motive starts without chords, so two of them here show that the first motive's
    // chords came along with the drop.
    EXPECT_EQ(motive(1)->chords.size(), 2u);
    EXPECT_TRUE(window->getDocuments().isModified());

    ASSERT_TRUE(window->getDocuments().save(programFolder() + "dropped.mvo"));
    EXPECT_FALSE(window->getDocuments().isModified());
    window->tempoChosen(120);
    EXPECT_TRUE(window->getDocuments().isModified());
}

TEST_F(MainWindowPieceTest, OpenedPieceComesWithFreshMotivesOnNewCards)
{
    const std::string path = programFolder() + "again.mvo";
    ASSERT_TRUE(window->getDocuments().save(path));
    // Kept for its count alone: the cards behind these pointers are replaced by the open and must
    // not be used after it.
    const std::vector<TUMotiveSet*> before = cards();
    ASSERT_TRUE(window->getDocuments().open(path));

    const std::vector<TUMotiveSet*> after = cards();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i]->getMotive()->listener, after[i]->canvas);
        EXPECT_EQ(after[i]->getMotive()->historyId, 0);
    }
    EXPECT_EQ(motive(0)->chords.size(), 2u);
    // Writing the opened piece out again must give the file's text exactly, so nothing was lost or
    // changed on the way in.
    EXPECT_EQ(documentText(*window->getPeriodData()), readFile(path));
}

// A piece that goes while the motive editor stands on one of its cards (a
// demonstration's piece as it ends, a piece opened or built in its place) takes
// the editor with it: the editor closes and the main window is usable again.
TEST_F(MainWindowPieceTest, APieceThatGoesClosesTheEditorStandingOnItsCard)
{
    const std::string path = programFolder() + "other.mvo";
    ASSERT_TRUE(window->getDocuments().save(path));
    struct Case {
        const char* name;
        std::function<void()> replace;
    };
    // An ASSERT inside a lambda leaves the lambda, not the test, so the checks after the
    // replacement run even when the open failed.
    const Case cases[] = {
        {"opened", [&] { ASSERT_TRUE(window->getDocuments().open(path)); }},
        {"the default piece built", [&] { window->getDocuments().createDefault(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fetched in each round, since the round before replaced the cards.
        TUMotiveCanvas* staff = cards().at(1)->canvas;
        // A press and release on the staff brings up the editor, which disables the main window
        // for as long as it is open.
        staff->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 60, 50);
        staff->canvasMouseUp(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 60, 50);
        TVariantView* view = window->getEditorView();
        ASSERT_NE(view->getModel(), nullptr) << "the editor stands on the second card";
        ASSERT_FALSE(window->isEnabled());

        c.replace();

        EXPECT_EQ(view->getModel(), nullptr);
        EXPECT_FALSE(window->isEditorVisible());
        EXPECT_TRUE(window->isEnabled());
        // The closed editor still exists, so a late mouse press can reach its view; it must do
        // nothing there and must not bring a model back.
        view->viewMouseDown(Qt::LeftButton, {}, 100, 200);
        view->viewMouseUp();
        EXPECT_EQ(view->getModel(), nullptr);
    }
}

// 300 motives of one note each: 15 sentences of 5 phrases of 4 motives.
TPeriodData largePiece()
{
    TPeriodData piece;
    piece.key = TKey(0, false);
    piece.measure = TMeasure(2, 120);
    for (int s = 0; s < 15; ++s) {
        TSentenceData sentence;
        for (int p = 0; p < 5; ++p) {
            sentence.phrases.emplace_back(4, phraseLetterCode("A"), piece.key, piece.measure, 0);
            // The pitch climbs with sentence and phrase, from 13 up to 13 + (14 + 4) % 20 = 31;
            // the four motives of a phrase share one pitch.
            for (TMotive& m : sentence.phrases.back().motives)
                m.notes = {TNote(0, 13 + (s + p) % 20, 240)};
        }
        piece.sentences.push_back(std::move(sentence));
    }
    return piece;
}

TEST_F(MainWindowPieceTest, LargePiecePlaysItsNotesOnTheRightCardsAndClosesClean)
{
    const std::string path = programFolder() + "large.mvo";
    // The piece goes through a file, so its 300 motives pass the document reader and get their
    // cards in the same way as a user's piece.
    writeFile(path, documentText(largePiece()));
    ASSERT_TRUE(window->getDocuments().open(path));
    ASSERT_EQ(cards().size(), 300u);
    EXPECT_EQ(cards().back()->canvas->getCanvasId(), kFirstCardCanvasId + 299);

    window->playMotiveCard(299);
    // Each round fires one tick and then delivers the queued marks. It stops at the first sounding
    // note, which leaves the window in the middle of that note for the close below; the limit of
    // 100 keeps a silent player from hanging the test.
    for (int i = 0; i < 100 && !isSoundingAnywhere(); ++i) {
        timers.service().fire();
        QApplication::processEvents();
    }
    // Exactly one card may show the note, so a mark sent to the wrong canvas id is caught on
    // either card.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(motive(i)->notes.front().sounding, i == 299) << i;

    // Closing in the middle of the note.
    window.reset();
    EXPECT_EQ(midi.openCount(), 0);
}

}  // namespace
