// The main window from the keyboard: the cards' moves and their bounds, the
// window's Tab stops in order, a way applied and a result put back by Ctrl+C and
// Ctrl+V and by the card's menu as the drags do, the mode rows and the tempo by
// keys, Quit and the menus' mnemonics.

#include "app/window/MainWindow.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "model/DocumentFile.h"

#include "app/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace app_test;

// Sends keys to whichever widget has the focus and checks where the focus goes and what the piece,
// the cards and the way results become. Keyboard routes are compared with the mouse route: a drop
// or a click is done first or afterwards, and both must give equal results. The window has to be
// shown and active for this, because without an active window there is no focus widget, so the
// fixture activates it at the start and again after a popup or modal box. Cards, tabs and results
// are addressed by index through small helpers that fetch them anew at each call.
class MainWindowKeyboardTest : public OpenMainWindowTest {
protected:
    void SetUp() override
    {
        OpenMainWindowTest::SetUp();
        window->show();
        activate();
    }
    // The window active again after a popup or a modal box (without a window
    // manager nothing gives the activation back).
    void activate()
    {
        // Activation is only requested here and arrives through the event loop, hence the wait. A
        // failed ASSERT leaves just this function, so the caller carries on, and later key presses
        // then fail for want of a focus widget.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    static QWidget* focus() { return QApplication::focusWidget(); }
    // Looks the focus up anew at each call, so a row of presses follows the focus as the keys move
    // it, as it would for a user.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(focus(), nullptr);
        QTest::keyClick(focus(), key, modifiers);
    }
    std::vector<TUMotiveSet*> cards() const { return window->getMotiveCards(); }
    // A card counts as focused only when its canvas has the focus. With the focus on its play
    // button, or anywhere outside the cards, the result is -1.
    int focusedCard() const
    {
        const std::vector<TUMotiveSet*> all = cards();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i]->canvas == focus())
                return static_cast<int>(i);
        return -1;
    }
    void focusCard(int index) { window->getPeriodPanel()->focusCard(cards()[static_cast<std::size_t>(index)]); }
    TPanelChooser* tab(int index) const { return probe(window).chooserGroup().getChooser(index); }
    // The cast gives null for a panel of another kind, and the callers use the result unchecked,
    // so the index must belong to a tab whose panel develops motives.
    TEffectMotivePanel* panelOfTab(int index) const
    {
        return dynamic_cast<TEffectMotivePanel*>(probe(window).chooserGroup().getPanel(index));
    }
    // Collects copies of the three results, so they keep their notes when the panels are cleared
    // or filled again later.
    std::vector<TMotive> resultsOfTab(int index) const
    {
        std::vector<TMotive> results;
        for (int r = 0; r < 3; ++r)
            results.push_back(panelOfTab(index)->getResult(r)->getMotive());
        return results;
    }
    // The first card holds three notes a way can develop.
    TUMotiveSet* firstCardWithNotes()
    {
        TUMotiveSet* first = cards().front();
        // Sets the notes directly in the motive, without going through the editor, so that the
        // ways have something to develop.
        first->getMotive()->setNotes({TNote(180, 20, 60), TNote(240, 22, 120), TNote(360, 24, 60)});
        return first;
    }
    // The card's menu opened by the key; `choose` picks the action to trigger in it.
    void useCardMenu(Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<QAction*(QMenu&)> choose)
    {
        bool opened = false;
        // Queued before the key is pressed, because the menu holds the press call in its own event
        // loop until it is closed. The timer fires inside that loop, finds the open popup,
        // triggers the chosen action and closes the menu, which lets press return.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no menu open, `opened` stays false and the expectation after the key press
            // fails.
            if (menu == nullptr)
                return;
            opened = true;
            // A null choice is allowed: the menu is then only closed, which suits a caller that
            // just wants to inspect it.
            if (QAction* action = choose(*menu))
                action->trigger();
            menu->close();
        });
        // Remembered before the menu opens, so the focus can be put back on the same staff
        // afterwards and the test can go on with keys.
        QWidget* const staff = focus();
        press(key, modifiers);
        EXPECT_TRUE(opened);
        activate();
        staff->setFocus(Qt::OtherFocusReason);
    }
    // Compares captions without their mnemonic signs, so "&Put back" is found as "Put back".
    // Submenus are not searched; a caller passes the submenu itself.
    static QAction* actionNamed(QMenu& menu, const QString& caption)
    {
        for (QAction* action : menu.actions())
            if (QString(action->text()).remove(QLatin1Char('&')) == caption)
                return action;
        return nullptr;
    }
};

TEST_F(MainWindowKeyboardTest, CardKeysMoveInTheFormsOrderAndStopAtTheEnds)
{
    const int last = static_cast<int>(cards().size()) - 1;
    // The rows below use cards 0 to 2 as well as the last one, which must be a different card for
    // the moves to the end to mean anything.
    ASSERT_GE(last, 3);
    struct Row {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    };
    // The first six rows are moves with room to go, such as 0 to 1 by Down. The last four start at
    // an end and must stay there: no key wraps round from the first card to the last or back.
    const Row rows[] = {
        {0, Qt::Key_Down, Qt::NoModifier, 1},        {2, Qt::Key_Up, Qt::NoModifier, 1},
        {0, Qt::Key_Right, Qt::ControlModifier, 1},  {2, Qt::Key_Left, Qt::ControlModifier, 1},
        {2, Qt::Key_Home, Qt::NoModifier, 0},        {1, Qt::Key_End, Qt::NoModifier, last},
        {0, Qt::Key_Up, Qt::NoModifier, 0},          {0, Qt::Key_Left, Qt::ControlModifier, 0},
        {last, Qt::Key_Down, Qt::NoModifier, last},  {last, Qt::Key_Right, Qt::ControlModifier, last},
    };
    TPeriodPanel* panel = window->getPeriodPanel();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " " + QKeySequence(row.key | row.modifiers).toString().toStdString());
        focusCard(row.from);
        ASSERT_EQ(focusedCard(), row.from);
        press(row.key, row.modifiers);
        EXPECT_EQ(focusedCard(), row.to);
        // The card reached is in view.
        const TUMotiveSet* card = cards()[static_cast<std::size_t>(row.to)];
        // The card's left edge in the panel's coordinates, which changes as the strip scrolls.
        // From 0 up to the panel's width less the card's own, the card is wholly visible.
        const int left = card->mapTo(panel, QPoint(0, 0)).x();
        EXPECT_GE(left, 0);
        EXPECT_LE(left + card->width(), panel->width());
    }
    // A far card scrolls the strip.
    focusCard(0);
    press(Qt::Key_End);
    // The position is above 0 only if the strip has moved, so this shows that the last card lay
    // outside the view and was scrolled to.
    EXPECT_GT(panel->getScrollPosition(), 0);
}

TEST_F(MainWindowKeyboardTest, TabVisitsTheWindowsStopsInOrderAndRound)
{
    using Holds = std::function<bool(const QWidget*)>;
    // A stop is described by a test on the focused widget and not by one fixed widget, since
    // several stops, such as the cards or the play buttons, let one of many take the focus.
    struct Stop {
        std::string name;
        Holds holds;
    };
    // Accepts the area itself or anything inside it, because a row or a compound control may pass
    // the focus to a child.
    auto inside = [](const QWidget* area) {
        return Holds([area](const QWidget* f) { return f != nullptr && (f == area || area->isAncestorOf(f)); });
    };
    std::vector<Stop> stops = {
        {"a card's staff", [this](const QWidget* f) { return focusedCard() >= 0 && f == focus(); }},
        {"a play button", [](const QWidget* f) { return dynamic_cast<const TPlayPanel*>(f) != nullptr; }},
        {"the note modes", inside(probe(window).noteModeRow())},
        {"the rhythm steps", inside(probe(window).rhythmModeRow())},
        {"the chord modes", inside(probe(window).chordModeRow())},
        {"the tempo's name", inside(probe(window).tempoPanel()->nameCombo)},
        {"the tempo's value", inside(probe(window).tempoPanel()->spinBox)},
        {"the instrument set", inside(probe(window).instrList())},
    };
    std::vector<QWidget*> setButtons{probe(window).modifySetButton(), probe(window).deleteSetButton(),
                                     probe(window).newSetButton()};
    // The buttons are expected in the order they stand on screen, so they are sorted by their x
    // position and not by the order written above.
    std::sort(setButtons.begin(), setButtons.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    // A disabled button takes no focus by Tab, so it is left out of the expected stops.
    for (QWidget* button : setButtons)
        if (button->isEnabled())
            stops.push_back({"a set button", inside(button)});
    stops.push_back({"a way tab", [](const QWidget* f) { return dynamic_cast<const TPanelChooser*>(f) != nullptr; }});
    stops.push_back({"a way result", [](const QWidget* f) {
                         return f != nullptr && dynamic_cast<const TRawPanel*>(f->parentWidget()) != nullptr;
                     }});

    // Starts from card 2 and not the first, so that coming back to it shows the group remembers
    // its card.
    focusCard(2);
    for (std::size_t i = 1; i <= stops.size(); ++i) {
        press(Qt::Key_Tab);
        // The list starts with the cards, where the focus already is, so Tab number i should reach
        // stop i. After as many presses as there are stops the remainder is 0, back at the cards.
        const Stop& expected = stops[i % stops.size()];
        EXPECT_TRUE(expected.holds(focus())) << "Tab " << i << " should reach " << expected.name;
    }
    EXPECT_EQ(focusedCard(), 2) << "the cards' stop gives the focus back to the card it had";
    for (std::size_t i = 1; i <= stops.size(); ++i) {
        // Qt delivers Shift+Tab as the key Backtab with Shift held, so both are sent.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        // The same walk backwards: press 1 expects the last stop, the way results, and the final
        // press index 0 again. The outer remainder guards the case where the difference is a whole
        // round.
        const Stop& expected = stops[(stops.size() - i) % stops.size()];
        EXPECT_TRUE(expected.holds(focus())) << "Shift+Tab " << i << " should reach " << expected.name;
    }
    EXPECT_EQ(focusedCard(), 2);
}

TEST_F(MainWindowKeyboardTest, PlayButtonsAreWalkedByArrowsAndPlayOnSpace)
{
    // The strip's play buttons from the left: the header columns' and the cards'.
    std::vector<TPlayPanel*> buttons;
    for (QWidget* child : window->getPeriodPanel()->getStrip()->findChildren<QWidget*>())
        if (auto* button = dynamic_cast<TPlayPanel*>(child))
            buttons.push_back(button);
    // The period's, each sentence's and phrase's, and each card's.
    ASSERT_GT(buttons.size(), cards().size() + 2);
    // The buttons sit in different parent widgets, so their own x values cannot be compared; they
    // are mapped to the strip first.
    std::sort(buttons.begin(), buttons.end(), [this](const TPlayPanel* a, const TPlayPanel* b) {
        const QWidget* strip = window->getPeriodPanel()->getStrip();
        return a->mapTo(strip, QPoint(0, 0)).x() < b->mapTo(strip, QPoint(0, 0)).x();
    });
    // A widget that is no play button gives the size of the list, one past the last index, so it
    // cannot be mistaken for a neighbour.
    auto indexOf = [&buttons](const QWidget* w) {
        return static_cast<int>(std::find(buttons.begin(), buttons.end(), w) - buttons.begin());
    };
    focusCard(1);
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), cards()[1]->playPanel) << "the focused card's play button";
    const int at = indexOf(focus());
    press(Qt::Key_Right);
    EXPECT_EQ(indexOf(focus()), at + 1);
    // Two steps left after one right end one before the start: from index n to n+1, then n, then
    // n-1.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(indexOf(focus()), at - 1);
    buttons.front()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), buttons.front()) << "the first holds";
    press(Qt::Key_End);
    EXPECT_EQ(focus(), buttons.front()) << "End is the cards' key";

    // Gives the first card notes before Space is pressed on its play button, so there is something
    // to play.
    firstCardWithNotes();
    cards().front()->playPanel->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_TRUE(window->getMotivePlayer()->isPlaying());
    // Playing is stopped here so that it does not run on into the end of the test.
    window->getMotivePlayer()->stopPlaying();
}

TEST_F(MainWindowKeyboardTest, AWayAppliedByKeysGivesWhatTheDragGives)
{
    TUMotiveSet* first = firstCardWithNotes();
    probe(window).chooserGroup().chooserDragDrop(tab(0), first->dragGrip, 5, 5);  // sequence up, as dragged
    // Copied before the results are cleared; this is what the keys must reproduce.
    const std::vector<TMotive> dragged = resultsOfTab(0);
    // Guards the comparison at the end, which two empty results would pass as well.
    ASSERT_EQ(dragged.front().notes.size(), 3u);
    // Tab 0 must not be the one showing when the paste comes, or the checks that the paste brings
    // up its tab and panel would hold without it.
    tab(3)->panelMouseDown();  // another way shows

    focusCard(0);
    press(Qt::Key_C, Qt::ControlModifier);
    tab(0)->setFocus(Qt::TabFocusReason);
    // The first two results are emptied, so their notes at the end can only come from the paste.
    for (TRawPanel* result : std::vector{panelOfTab(0)->getResult(0), panelOfTab(0)->getResult(1)})
        result->clearNotes();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(tab(0)->isPressed());
    EXPECT_TRUE(panelOfTab(0)->isVisible());
    EXPECT_EQ(resultsOfTab(0), dragged);
}

TEST_F(MainWindowKeyboardTest, TabKeysChooseWaysAndAPasteWithNothingTakenChangesNothing)
{
    tab(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), tab(2));
    EXPECT_TRUE(tab(2)->isPressed());
    EXPECT_FALSE(tab(1)->isPressed());
    // Three presses from tab 2 go to 1, then 0, and the last one stays at 0.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), tab(0)) << "the first tab holds";
    const std::vector<TMotive> before = resultsOfTab(0);
    // No copy has been made in this test, so the paste has no motive to develop and must leave the
    // results as they were.
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(resultsOfTab(0), before);
}

TEST_F(MainWindowKeyboardTest, AResultTakenByKeysIsPutBackOnACardAsTheDropPutsIt)
{
    TUMotiveSet* first = firstCardWithNotes();
    probe(window).chooserGroup().chooserDragDrop(tab(0), first->dragGrip, 5, 5);
    TRawPanel* result = panelOfTab(0)->getResult(2);
    TUMotiveSet* second = cards()[1];
    // A copy, since the pointer's motive is the very one a paste would change.
    const TMotive untouched = *second->getMotive();

    focusCard(1);
    // Pasted before anything is copied: the earlier drop on the way tab must not count as having
    // taken a motive.
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(*second->getMotive(), untouched) << "nothing was taken";

    // The results' stop starts at the first; Down walks on and the last holds.
    focusCard(0);
    // Backwards from the cards comes the last stop of the window, the way results.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), panelOfTab(0)->getResult(0)->getCanvas());
    // Three presses over three results: from 0 to 1, then 2, where the last press changes nothing.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), result->getCanvas());
    press(Qt::Key_Up);
    EXPECT_EQ(focus(), panelOfTab(0)->getResult(1)->getCanvas());
    // Back on the last result, index 2, so that the copy takes the one `result` points to.
    press(Qt::Key_Down);
    press(Qt::Key_C, Qt::ControlModifier);
    focusCard(1);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(*second->getMotive(), result->getMotive());
    EXPECT_TRUE(window->getDocuments().isModified());
}

TEST_F(MainWindowKeyboardTest, TheCardsMenuDevelopsAndPutsBackAsTheDragsDo)
{
    TUMotiveSet* first = firstCardWithNotes();
    probe(window).chooserGroup().chooserDragDrop(tab(0), first->dragGrip, 5, 5);
    const std::vector<TMotive> dragged = resultsOfTab(0);
    // Another way is shown and the results are emptied, so both the pressed tab and the notes
    // checked later must come from the menu.
    tab(3)->panelMouseDown();
    for (int r = 0; r < 3; ++r)
        panelOfTab(0)->getResult(r)->clearNotes();

    focusCard(0);
    // Shift+F10 opens the menu here and the Menu key opens it further down, so both keys are
    // covered.
    useCardMenu(Qt::Key_F10, Qt::ShiftModifier, [](QMenu& menu) -> QAction* {
        QAction* develop = actionNamed(menu, "Develop by");
        EXPECT_NE(develop, nullptr);
        EXPECT_FALSE(actionNamed(menu, "Put back")->isEnabled()) << "nothing was taken";
        // If the submenu is missing, null is returned: the menu closes without an action, and the
        // checks after it fail instead of the test crashing here.
        return develop != nullptr && develop->menu() != nullptr ? actionNamed(*develop->menu(), "Sequence Up") : nullptr;
    });
    EXPECT_TRUE(tab(0)->isPressed());
    EXPECT_EQ(resultsOfTab(0), dragged);

    TRawPanel* result = panelOfTab(0)->getResult(1);
    result->getCanvas()->setFocus(Qt::TabFocusReason);
    // Takes the second result. Only after this copy is "Put back" of use, having been disabled in
    // the first menu.
    press(Qt::Key_C, Qt::ControlModifier);
    focusCard(1);
    useCardMenu(Qt::Key_Menu, Qt::NoModifier, [](QMenu& menu) { return actionNamed(menu, "Put back"); });
    EXPECT_EQ(*cards()[1]->getMotive(), result->getMotive());
}

TEST_F(MainWindowKeyboardTest, ModeRowsByKeysChooseAsClicksDo)
{
    struct Row {
        const char* name;
        TButtonGroupPanel* row;
        // Reads the mode from a card's canvas, so a row is judged by what reached the cards and
        // not just by which button is down. The value need not equal the button's index.
        std::function<int(const TUMotiveCanvas&)> mode;  // what the cards took
        std::vector<Qt::Key> keys;
        int chosen;
    };
    // The expected index follows from where a new piece starts. The note modes start at button 3,
    // so Right gives 4 and Left twice gives 1. The rhythm steps start at 0, so Left stays there.
    // The chord modes end at 1, and a further Right changes nothing.
    const Row rows[] = {
        {"note modes, right", probe(window).noteModeRow(), [](const TUMotiveCanvas& c) { return int(c.getNoteMode()); },
         {Qt::Key_Right}, 4},
        {"note modes, left twice", probe(window).noteModeRow(),
         [](const TUMotiveCanvas& c) { return int(c.getNoteMode()); }, {Qt::Key_Left, Qt::Key_Left}, 1},
        {"rhythm steps, down", probe(window).rhythmModeRow(), [](const TUMotiveCanvas& c) { return c.getRhythmMode(); },
         {Qt::Key_Down}, 1},
        {"rhythm steps, left at the start", probe(window).rhythmModeRow(),
         [](const TUMotiveCanvas& c) { return c.getRhythmMode(); }, {Qt::Key_Left}, 0},
        {"chord modes, right beyond the end", probe(window).chordModeRow(),
         [](const TUMotiveCanvas& c) { return c.getChordMode(); }, {Qt::Key_Right, Qt::Key_Right}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new piece, as the choice made by the row before would shift the
        // starting button.
        window->getDocuments().createDefault();  // the modes a new piece starts in
        row.row->focusDownButton();
        for (const Qt::Key key : row.keys)
            press(key);
        EXPECT_EQ(row.row->getDownIndex(), row.chosen);
        EXPECT_EQ(focus(), row.row->getButtons()[static_cast<std::size_t>(row.chosen)]);
        // The last card is read, and the list of cards is fetched again, since creating a new
        // piece comes just before.
        const int byKeys = row.mode(*cards().back()->canvas);

        // The same button clicked in a new piece.
        window->getDocuments().createDefault();
        // The reference for the keys: a click on the same button, again from a new piece, so that
        // the click has to set the mode itself.
        QTest::mouseClick(row.row->getButtons()[static_cast<std::size_t>(row.chosen)], Qt::LeftButton);
        EXPECT_EQ(row.mode(*cards().back()->canvas), byKeys);
    }
    // Space presses the focused button.
    probe(window).rhythmModeRow()->getButtons()[2]->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(probe(window).rhythmModeRow()->getDownIndex(), 2);
    EXPECT_EQ(cards().front()->canvas->getRhythmMode(), 2);
}

TEST_F(MainWindowKeyboardTest, TheTempoByKeysChangesThePiecesTempo)
{
    TTempPanel* tempo = probe(window).tempoPanel();
    tempo->spinBox->setFocus(Qt::TabFocusReason);
    const int before = tempo->spinBox->value();
    press(Qt::Key_Up);
    EXPECT_EQ(window->getPeriodData()->getTempo(), before + 1);

    tempo->nameCombo->setFocus(Qt::TabFocusReason);
    const int name = tempo->nameCombo->currentIndex();
    // Leaves room for one step down; at the last name Down would change nothing.
    ASSERT_LT(name, 6);
    press(Qt::Key_Down);
    EXPECT_EQ(tempo->nameCombo->currentIndex(), name + 1);
    // The names stand for tempos 15 apart, beginning at 55 for index 0: a step from index 3 to 4
    // should give 55 + 15 * 4 = 115.
    EXPECT_EQ(window->getPeriodData()->getTempo(), 55 + 15 * (name + 1));
}

TEST_F(MainWindowKeyboardTest, QuitAsksAboutUnsavedWorkAsClosingDoes)
{
    window->getPeriodData()->setTempo(130);
    ASSERT_TRUE(window->getDocuments().isModified());
    {
        QuestionAnswers answers({QuestionAnswers::choose(QMessageBox::Cancel)});
        // The key goes to the window and not to a focused widget, since Quit is a shortcut of the
        // whole window.
        QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(answers.answered(), 1u);
        EXPECT_TRUE(window->isVisible()) << "Cancel keeps the program";
        EXPECT_TRUE(window->getDocuments().isModified());
    }
    // The question box took the activation away, and the second Ctrl+Q needs the window active
    // again.
    activate();
    {
        QuestionAnswers answers({QuestionAnswers::choose(QMessageBox::Discard)});
        QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(answers.answered(), 1u);
        EXPECT_EQ(answers.unexpected, 0);
        EXPECT_FALSE(window->isVisible()) << "Discard ends it";
    }
}

TEST_F(MainWindowKeyboardTest, QuitSavesWhenAskedThenEnds)
{
    const std::string path = programFolder() + "quit.mvo";
    // The piece is written out and opened from that file first, so Save already has a path and
    // asks for nothing more than the one question.
    writeFile(path, documentText(*window->getPeriodData()));
    ASSERT_TRUE(window->getDocuments().open(path));
    window->getPeriodData()->setTempo(131);
    QuestionAnswers answers({QuestionAnswers::choose(QMessageBox::Save)});
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_FALSE(window->isVisible());
    // The piece was written before its tempo became 131, so finding that number in the file shows
    // that Save wrote it again before the window closed.
    EXPECT_NE(readFile(path).find("131"), std::string::npos);
}

TEST_F(MainWindowKeyboardTest, EveryMenuItemHasAMnemonicOfItsOwn)
{
    auto check = [](const QList<QAction*>& actions, const std::string& menu) {
        // A new set for each call, because a letter must be unique only within its own menu; two
        // menus may use the same one.
        std::set<QChar> letters;
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            const QString text = action->text();
            // In Qt a doubled ampersand stands for a literal one and marks no mnemonic, so such
            // pairs are removed before the sign is looked for.
            const QString plain = QString(text).replace(QStringLiteral("&&"), QString());
            const qsizetype at = plain.indexOf(QLatin1Char('&'));
            SCOPED_TRACE(menu + ": " + text.toStdString());
            // A missing sign gives -1. ASSERT leaves only this lambda, so the rest of this menu
            // goes unchecked while the other menus are still tested.
            ASSERT_GE(at, 0);
            ASSERT_LT(at + 1, plain.size());
            EXPECT_EQ(plain.indexOf(QLatin1Char('&'), at + 1), -1) << "one mnemonic";
            EXPECT_TRUE(plain[at + 1].isLetter());
            // Stored in lower case, as a mnemonic works regardless of case. insert reports false
            // when an earlier item of the same menu already has the letter.
            EXPECT_TRUE(letters.insert(plain[at + 1].toLower()).second) << "another item has it";
        }
    };
    QList<QAction*> shown;
    // Hidden menus are left out, both from the menu bar's own check and from the check of their
    // items.
    for (QAction* menu : window->menuBar()->actions())
        if (menu->isVisible())
            shown.push_back(menu);
    check(shown, "menu bar");
    for (QAction* menu : shown)
        check(menu->menu()->actions(), menu->text().toStdString());

    // The card's menu and its ways too.
    focusCard(0);
    // The card's menu exists only while it is open, so it is checked from within the handler.
    // Returning null closes it without triggering anything.
    useCardMenu(Qt::Key_Menu, Qt::NoModifier, [&check](QMenu& menu) -> QAction* {
        check(menu.actions(), "card menu");
        if (QAction* develop = actionNamed(menu, "Develop by"))
            check(develop->menu()->actions(), "Develop by");
        return nullptr;
    });
}

}  // namespace
