// The way panels in the main window: the tabs in their order and rows, the one way
// shown at start, the results' canvas ids and play marks, a card's motive
// dropped on a tab, a result dropped back on a card, and a new piece's format.

#include "app/window/MainWindow.h"

#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "editor/ways/RelativeWayPanels.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/ways/WayPanels.h"
#include "app/outline/PieceOutline.h"
#include "model/DocumentFile.h"

#include "app/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace app_test;

// Tabs, panels and way results share one index: position i in the chooser group is way i. The
// helpers take that index, 0 to 12, and look the widget up anew on each call, so the tests keep no
// pointers of their own to the tabs.
class MainWindowWaysTest : public OpenMainWindowTest {
protected:
    TPanelChooser* tab(int index) const { return probe(window).chooserGroup().getChooser(index); }
    // The cast yields null for a panel that is not a TEffectMotivePanel. The tests dereference the
    // result directly, so the index must be that of a way's tab.
    TEffectMotivePanel* panelOfTab(int index) const
    {
        return dynamic_cast<TEffectMotivePanel*>(probe(window).chooserGroup().getPanel(index));
    }
    // Opens a piece of one phrase in 3/4, G major, without an anacrusis.
    bool openWaltz()
    {
        // The piece goes through a real file, so the format takes the same path as a document
        // opened from disk. The result of open is returned, and callers assert it before checking
        // any format.
        TPeriodData piece;
        piece.sentences.emplace_back();
        piece.key = TKey(1, false);
        piece.measure = TMeasure(3, 120);
        // Key and measure are set before this line because the phrase takes its own from the piece
        // here. The last 0 is the missing anacrusis.
        piece.sentences.back().phrases.emplace_back(1, phraseLetterCode("A"), piece.key, piece.measure, 0);
        const std::string path = programFolder() + "waltz.mvo";
        writeFile(path, documentText(piece));
        return window->getDocuments().open(path);
    }
};

TEST_F(MainWindowWaysTest, TabsNameTheirWaysInTabOrder)
{
    // A type_info cannot be copied, so the row holds a reference; the object it refers to lives
    // until the program ends.
    struct Row {
        const char* caption;
        const std::type_info& panel;
    };
    const Row rows[] = {
        {"Sequence Up", typeid(TSequenceUpMotivePanel)},  {"Sequence Down", typeid(TSequenceDownMotivePanel)},
        {"Variation", typeid(TVariationMotivePanel)},      {"Repeat", typeid(TRepeatMotivePanel)},
        {"Parts", typeid(TPieceMotivePanel)},              {"Other", typeid(TOtherEffectsPanel)},
        {"Rhythm", typeid(TNewRythmMotivePanel)},          {"Rel. Sequence Up", typeid(THarmSequenceUpPanel)},
        {"Rel. Sequence Down", typeid(THarmSequenceDownPanel)}, {"Rel. Rhythm", typeid(THarmRhythmPanel)},
        {"Rel. Repeat", typeid(THarmRepeatPanel)},        {"Rel. Parts", typeid(THarmPiecePanel)},
        {"Rel. Other", typeid(THarmOtherPanel)},
    };
    // This has to be an assertion that stops the test, as the loop indexes rows and dereferences
    // panels up to 12.
    ASSERT_EQ(probe(window).chooserGroup().getChooserCount(), 13);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tab(i)->getCaption(), rows[i].caption);
        // typeid of the dereferenced pointer gives the panel's exact class, so a tab holding a
        // subclass of the expected panel would fail, where a dynamic_cast would let it pass.
        EXPECT_TRUE(typeid(*probe(window).chooserGroup().getPanel(i)) == rows[i].panel);
        EXPECT_EQ(window->getWayPanel(i), tab(i));
    }
    // The indexes just outside either end, -1 and 13, give null.
    EXPECT_EQ(window->getWayPanel(-1), nullptr);
    EXPECT_EQ(window->getWayPanel(13), nullptr);

    // Two rows of columns: the first of each pair on top.
    std::vector<std::string> top;
    std::vector<std::string> bottom;
    // Rhythm, index 6, stands alone in its column, so the pairing shifts after it: up to 6 the
    // even indexes are on top, from 7 on the odd ones. That makes seven captions on top and six
    // below.
    for (int i = 0; i < 13; ++i)
        (tab(i)->y() == 6 ? top : bottom).push_back(tab(i)->getCaption());
    EXPECT_EQ(top, (std::vector<std::string>{"Sequence Up", "Variation", "Parts", "Rhythm", "Rel. Sequence Up",
                                             "Rel. Rhythm", "Rel. Parts"}));
    EXPECT_EQ(bottom, (std::vector<std::string>{"Sequence Down", "Repeat", "Other", "Rel. Sequence Down",
                                                "Rel. Repeat", "Rel. Other"}));
}

TEST_F(MainWindowWaysTest, SequenceDownAloneIsShownAtStart)
{
    // Qt reports a child as invisible until its window is shown, so without this line isVisible
    // would be false even for tab 1.
    window->show();
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tab(i)->isPressed(), i == 1);
        EXPECT_EQ(panelOfTab(i)->isVisible(), i == 1);
    }
}

// The piece's format reaches a way's result canvases when the way is first shown:
// at start only the way that shows is laid out and drawn, and so after a new piece.
TEST_F(MainWindowWaysTest, EachWayIsFormattedWhenFirstShown)
{
    // Result canvases as the widget tree holds them (the panel's getters would
    // format them first).
    auto canvasWidths = [this](int tabIndex) {
        // The search goes through all descendants and keeps the canvases. A way has three results,
        // hence three widths.
        std::vector<int> widths;
        for (QWidget* child : panelOfTab(tabIndex)->findChildren<QWidget*>())
            if (auto* canvas = dynamic_cast<TUMotiveCanvas*>(child))
                widths.push_back(canvas->width());
        return widths;
    };
    auto pendingTabs = [this] {
        std::vector<int> pending;
        for (int i = 0; i < 13; ++i)
            if (panelOfTab(i)->isFormatPending())
                pending.push_back(i);
        return pending;
    };
    const std::vector<int> allButSequenceDown{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    window->show();
    EXPECT_EQ(pendingTabs(), allButSequenceDown);
    EXPECT_EQ(canvasWidths(1), (std::vector<int>{224, 224, 224}));

    tab(9)->panelMouseDown();  // rel. rhythm
    // The pending flag and the widths are read before getResult, since that getter would do the
    // formatting itself and hide a tab that failed to.
    EXPECT_FALSE(panelOfTab(9)->isFormatPending());
    EXPECT_EQ(canvasWidths(9), (std::vector<int>{224, 224, 224}));
    for (int r = 0; r < 3; ++r) {
        const TMotive& result = panelOfTab(9)->getResult(r)->getMotive();
        EXPECT_EQ(result.key, TKey(-2, true));
        EXPECT_EQ(result.zatakt, 60);
        EXPECT_TRUE(result.notes.empty());
    }

    ASSERT_TRUE(openWaltz());
    // Tab 1 was formatted at start but is pending again: a new piece makes every way stale except
    // the one showing, now tab 9.
    std::vector<int> allButRelRhythm{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
    EXPECT_EQ(pendingTabs(), allButRelRhythm) << "the way that shows takes the new piece's format at once";
    EXPECT_EQ(canvasWidths(9), (std::vector<int>{316, 316, 316}));
    // Tab 0 has not been shown yet, so its canvases keep the width they had before the waltz.
    EXPECT_EQ(canvasWidths(0), (std::vector<int>{224, 224, 224}));

    tab(0)->panelMouseDown();  // sequence up
    EXPECT_EQ(canvasWidths(0), (std::vector<int>{316, 316, 316}));
    EXPECT_EQ(panelOfTab(0)->getResult(0)->getMotive().key, TKey(1, false));

    // A new piece in 3/8 (New's OK): the same.
    TPieceOutline outline;
    // One phrase of one motive, with one entry in each list. The beat of 60 is half the waltz's
    // 120, so the bar is 180 long instead of 360 and the canvases come out narrower.
    outline.phraseCounts = {1};
    outline.motiveCounts = {1};
    outline.letters = {phraseLetterCode("A")};
    outline.key = TKey(-1, true);
    outline.measure = TMeasure(3, 60);
    window->getDocuments().build(outline);
    const std::vector<int> allButSequenceUp{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(pendingTabs(), allButSequenceUp);
    EXPECT_EQ(canvasWidths(0), (std::vector<int>{178, 178, 178}));
    tab(12)->panelMouseDown();  // rel. other
    EXPECT_EQ(canvasWidths(12), (std::vector<int>{178, 178, 178}));
    EXPECT_EQ(panelOfTab(12)->getResult(2)->getMotive().key, TKey(-1, true));
}

TEST_F(MainWindowWaysTest, ResultsAreNumberedInCreationOrderAndTheirMarksRouted)
{
    // Thirteen ways of three results give 39. Result r of way k sits at 3 * k + r, so the last,
    // way 12's result 2, is at 38, and the canvas id equals that position.
    ASSERT_EQ(probe(window).wayResults().size(), 39u);
    for (int k = 0; k < 13; ++k)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(probe(window).wayResults()[static_cast<std::size_t>(3 * k + r)],
                      probe(window).wayPanels()[k]->getResult(r));
    for (std::size_t id = 0; id < probe(window).wayResults().size(); ++id)
        EXPECT_EQ(probe(window).wayResults()[id]->getCanvas()->getCanvasId(), static_cast<int>(id));

    // A note of rel. other's last result (id 38) sounds on that result alone.
    TRawPanel* result = probe(window).wayResults()[38];
    // The notes are assigned after construction, so a lambda called on the spot builds the motive
    // in one expression.
    result->setMotive([] {
        TMotive m(TKey(-2, true), TMeasure(2, 120), 60);
        m.notes = {TNote(180, 20, 60)};
        return m;
    }());
    window->setPlayEnabled(true);
    result->getCanvas()->onNoteOn(result->getMotive().historyId, 0);
    // Pending events are delivered before the note's mark is read.
    QApplication::processEvents();
    EXPECT_TRUE(result->getMotive().notes.front().sounding);
    // The lookup goes by the address of the motive the result holds, not by its content.
    EXPECT_EQ(window->getPlayerListenerOf(&result->getMotive()), result->getCanvas());
}

TEST_F(MainWindowWaysTest, CardDroppedOnATabGivesThreeResultsAndOneComesBackToACard)
{
    TUMotiveSet* first = window->getMotiveCards().front();
    // The notes follow one another without a gap: 180 + 60 = 240, and 240 + 120 = 360.
    first->getMotive()->setNotes({TNote(180, 20, 60), TNote(240, 22, 120), TNote(360, 24, 60)});

    // Sequence Down is showing at this point, so the pressed tab afterwards proves that a drop
    // also switches to the way it lands on.
    probe(window).chooserGroup().chooserDragDrop(tab(0), first->dragGrip, 5, 5);  // sequence up
    EXPECT_TRUE(tab(0)->isPressed());
    TEffectMotivePanel* sequenceUp = panelOfTab(0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(sequenceUp->getResult(r)->getMotive().notes.size(), 3u) << r;

    TUMotiveSet* second = window->getMotiveCards()[1];
    // The way back uses the result's grip as the drag source. Here the whole motive is compared,
    // not just the number of notes, because the card must take the result unchanged.
    second->canvas->canvasDragDrop(sequenceUp->getResult(2)->getGrip(), 5, 5);
    EXPECT_EQ(*second->getMotive(), sequenceUp->getResult(2)->getMotive());
    EXPECT_TRUE(window->getDocuments().isModified());
}

TEST_F(MainWindowWaysTest, ANewPieceGivesEveryResultItsFormat)
{
    ASSERT_TRUE(openWaltz());

    for (TRawPanel* result : probe(window).wayResults()) {
        // Three beats of 120 make 360. The key and the anacrusis of 0 differ from the starting
        // piece's TKey(-2, true) and 60, so a result left with the old format fails here.
        EXPECT_EQ(result->getMotive().measure.getLength(), 360);
        EXPECT_EQ(result->getMotive().key, TKey(1, false));
        EXPECT_EQ(result->getMotive().zatakt, 0);
    }
}

}  // namespace
