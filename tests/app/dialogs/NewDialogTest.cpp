// The New dialog: its form, the outline shown on opening, templates and letter
// schemes, the limits and button states, list clicks that select nothing, the
// meter, the help page and manual window, the random fill, and New through the
// main window with OK and Cancel.

#include "app/dialogs/NewDialog.h"

#include "app/outline/PeriodTemplates.h"
#include "app/dialogs/TheoryForm.h"
#include "editor/widgets/InputPanels.h"
#include "model/Composition.h"
#include "model/DocumentFile.h"
#include "model/MessageBundle.h"
#include "model/Random.h"

#include "app/MainWindowFixture.h"
#include "app/NewDialogDriver.h"
#include "support/NullActions.h"
#include "support/NullBaseService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace app_test {
namespace {

// The dialog's neighbours: the English bundle, and the actions it asks for.
class DialogHost : public testing_support::NullBaseService, public testing_support::NullActions {
public:
    // The dialog gets a pointer to this member, so the host has to live at least as long as any
    // dialog built on it.
    const TMessageBundle* getMessageBundle() override { return &bundle; }
    // Nothing opens here: the chapter key is only recorded, in call order, for a test to compare.
    void showHelpChapter(std::string chapterKey) override { chapters.push_back(chapterKey); }
    void showTheoryForm() override { ++manualShown; }

    TEngMessageBundle bundle;
    std::vector<std::string> chapters;
    int manualShown = 0;
};

// A press and release on a row, as the mouse does it.
void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt puts off laying out a list after its rows change, and until then a row's rectangle may be
    // stale or empty. Laying out first makes the click land on the row meant, even right after a
    // refill.
    list->doItemsLayout();
    const QPointF at = list->visualItemRect(list->item(row)).center();
    // Item views take mouse input through their viewport, and visualItemRect is in viewport
    // coordinates, so the event is built for and sent to the viewport. The second button argument
    // is the state after the event: left held on the press, none on the release.
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    // sendEvent delivers at once, without the event queue, so the list's handlers have finished
    // when clickRow returns and a test can check the result on its next line.
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(list->viewport(), &release);
}

// The user picks an entry: the box shows it and says it was activated.
void choose(QComboBox* box, int index)
{
    // Setting the index in code does not make Qt emit activated, which is kept for a user's
    // choice. Without the emit below, a handler on that signal would not run and the box would
    // differ from the dialog's data.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

std::vector<std::string> rows(const QListWidget* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

// The letters of each sentence, "A B | B1 A1".
std::string lettering(const std::vector<int>& phraseCounts, const std::vector<std::uint8_t>& letters)
{
    // The letters are one flat run over all sentences, and the counts cut it up: counts {2, 2}
    // with letters {5, 6, 11, 10} give "A B | B1 A1". The index next is not reset between
    // sentences. Too few letters make at() throw; surplus letters are ignored.
    std::string text;
    std::size_t next = 0;
    for (std::size_t s = 0; s < phraseCounts.size(); ++s) {
        // The bar carries no space after it, because each phrase but the very first puts a space
        // before its own letter.
        text += s == 0 ? "" : " |";
        for (int p = 0; p < phraseCounts[s]; ++p)
            text += (text.empty() ? "" : " ") + partLabel(letters.at(next++));
    }
    return text;
}

std::string lettering(const TNewDialog& dialog)
{
    // Counts and letters are taken from one outline, so they belong to the same state of the
    // dialog.
    const TPieceOutline outline = dialog.getOutline();
    return lettering(outline.phraseCounts, outline.letters);
}

// The row a list shows selected; -1 for none.
int selectedRow(const QListWidget* list)
{
    // Several selected rows also give -1, so a check against a row number proves that this row
    // alone is selected. The selection is not the same as the current row, which can remain when
    // nothing is selected.
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.size() == 1 ? list->row(items.front()) : -1;
}

// Each test starts with a newly built dialog, and ui reaches into that dialog's controls. The
// tests drive the controls as a user would and then compare what the lists show with what
// getOutline returns.
class NewDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installGlyphAssets();
        reopen();
    }

    // A fresh dialog, shown so that its lists are laid out for clicks and keys.
    void reopen()
    {
        // The new dialog is built before the old one is destroyed. Control pointers taken from ui
        // before this call belong to the old dialog and must not be used afterwards. The last
        // argument, false, says that no manual window was open before.
        dialog = std::make_unique<TNewDialog>(nullptr, &host, &host, false);
        dialog->show();
        // The controls are looked up again for the new dialog; until this line ui still refers to
        // the one just destroyed.
        ui.emplace(*dialog);
    }

    std::string structureText() const { return ui->periodStructureEdit->text().toStdString(); }
    // The structure text of the dialog's results, as the outline spells it.
    std::string resultStructure() const
    {
        // The text is spelled afresh from the results instead of being read from the field, so
        // comparing it with structureText() shows whether the field has kept up with the data.
        const TPieceOutline outline = dialog->getOutline();
        return TRawPeriodData(outline.phraseCounts, outline.motiveCounts, outline.letters, &host.bundle)
            .getStructureText();
    }
    // The sentence and the phrase the lists show chosen.
    std::pair<int, int> shownSelection() const
    {
        return {selectedRow(ui->sentenceList), selectedRow(ui->phraseList)};
    }

    // Declared before the dialog so that it is destroyed after it: members go in reverse order,
    // and the dialog was given pointers to the host.
    DialogHost host;
    std::unique_ptr<TNewDialog> dialog;
    // Optional because the controls can only be gathered from an existing dialog, and there is
    // none until reopen has run.
    std::optional<NewDialogControls> ui;  // the shown dialog's
};

TEST_F(NewDialogTest, FormPlacesEveryControl)
{
    EXPECT_EQ(dialog->windowTitle().toStdString(), "New Dialog");
    EXPECT_EQ(dialog->size(), QSize(690, 608));
    // One expected control. A width of 0 leaves the width unchecked just as a height of 0 does,
    // which suits labels and boxes whose size depends on font or style; the top left corner is
    // always compared.
    struct Place {
        QWidget* control;
        QWidget* parent;
        const char* text;
        QRect geometry;  // height 0: the control's own
    };
    TNewDialog& d = *dialog;
    const NewDialogControls& c = *ui;
    // Positions are relative to the parent named in the row. The sentence list at (9, 34) inside
    // the structure box at (5, 237) therefore stands at (14, 271) in the dialog, and moving a box
    // does not change the rows of its children.
    const std::vector<Place> places{
        {c.keyPanelBase, &d, "Key Signature:", {5, 5, 134, 118}},
        {c.motiveTypeBase, &d, "Motive Type:", {144, 5, 185, 118}},
        {c.tempBase, &d, "Temp:", {334, 5, 183, 118}},
        {c.meterBase, &d, "Meter:", {522, 5, 163, 118}},
        {c.measureBox, c.meterBase, "", {9, 18, 145, 0}},
        {c.letterSchemesBase, &d, "Letter Schemes:", {5, 129, 294, 48}},
        {c.letterSchemesBox, c.letterSchemesBase, "", {9, 18, 272, 0}},
        {c.applyLetterSchemeButton, &d, "Apply", {306, 152, 75, 25}},
        {c.templatesBase, &d, "Period Structure Templates:", {5, 183, 680, 48}},
        {c.templatesBox, c.templatesBase, "", {9, 18, 662, 0}},
        {c.structureBase, &d, "Period Structure:", {5, 237, 680, 326}},
        {c.sentencesLabel, c.structureBase, "Sentences:", {9, 16, 0, 0}},
        {c.sentenceList, c.structureBase, "", {9, 34, 240, 255}},
        {c.addSentenceButton, c.structureBase, "Add", {257, 34, 75, 25}},
        {c.deleteSentenceButton, c.structureBase, "Delete", {257, 64, 75, 25}},
        {c.moveSentenceUpButton, c.structureBase, "Move Up", {257, 94, 75, 25}},
        {c.moveSentenceDownButton, c.structureBase, "Move Down", {257, 124, 75, 25}},
        {c.phrasesLabel, c.structureBase, "Phrases:", {343, 16, 0, 0}},
        {c.phraseList, c.structureBase, "", {343, 34, 241, 255}},
        {c.addPhraseButton, c.structureBase, "Add", {591, 34, 75, 25}},
        {c.deletePhraseButton, c.structureBase, "Delete", {591, 64, 75, 25}},
        {c.movePhraseUpButton, c.structureBase, "Move Up", {591, 94, 75, 25}},
        {c.movePhraseDownButton, c.structureBase, "Move Down", {591, 124, 75, 25}},
        {c.motiveCountLabel, c.structureBase, "Motive Count:", {591, 152, 0, 0}},
        {c.motiveCountList, c.structureBase, "", {591, 168, 75, 0}},
        {c.phraseLetterLabel, c.structureBase, "Phrase Letter:", {591, 192, 0, 0}},
        {c.phraseLetterList, c.structureBase, "", {591, 208, 75, 0}},
        {c.structureLabel, c.structureBase, "Period Structure:", {8, 299, 0, 0}},
        {c.okButton, &d, "OK", {266, 574, 75, 25}},
        {c.cancelButton, &d, "Cancel", {348, 574, 75, 25}},
        {c.helpBtn, &d, "Help", {610, 574, 75, 25}},
        {c.tempPanel, c.tempBase, "", {9, 18, TTempPanel::getPanelWidth(), TTempPanel::getPanelHeight()}},
    };
    for (const Place& place : places) {
        // An assertion, not an expectation, because the lines below use the pointer.
        ASSERT_NE(place.control, nullptr) << place.text;
        // Gives a failing row a number to find it by: (257, 64) becomes 257064. It is not unique,
        // as several boxes have a child at (9, 18).
        SCOPED_TRACE(place.geometry.x() * 1000 + place.geometry.y());
        EXPECT_EQ(place.control->parentWidget(), place.parent);
        const QRect at = place.control->geometry();
        EXPECT_EQ(at.topLeft(), place.geometry.topLeft());
        if (place.geometry.width() > 0) {
            EXPECT_EQ(at.width(), place.geometry.width());
        }
        if (place.geometry.height() > 0) {
            EXPECT_EQ(at.height(), place.geometry.height());
        }
        // Stays empty for combo boxes, lists and panels, which is why their rows in the table have
        // "" as text.
        std::string text;
        if (auto* box = dynamic_cast<QGroupBox*>(place.control))
            text = box->title().toStdString();
        else if (auto* button = dynamic_cast<QPushButton*>(place.control))
            text = button->text().toStdString();
        else if (auto* label = dynamic_cast<QLabel*>(place.control))
            text = label->text().toStdString();
        EXPECT_EQ(text, place.text);
    }
    // Panels too wide for the usual inset of 9 stand in the middle of their boxes.
    for (const auto& [panel, box, size] : {std::tuple{static_cast<QWidget*>(c.keyPanel), c.keyPanelBase,
                                                       QSize(TKeyPanel::getPanelWidth(), TKeyPanel::getPanelHeight())},
                                           std::tuple{static_cast<QWidget*>(c.zataktPanel), c.motiveTypeBase,
                                                      QSize(TZataktPanel::getPanelWidth(), TZataktPanel::getPanelHeight())}}) {
        EXPECT_EQ(panel->parentWidget(), box);
        EXPECT_EQ(panel->size(), size);
        EXPECT_EQ(panel->y(), 18);
        // With a box 134 wide, a panel of 120 would stand at (134 - 120) / 2 = 7, while one of 100
        // would have 17 to spare on each side and so keep the inset of 9.
        EXPECT_EQ(panel->x(), std::min(9, (box->width() - size.width()) / 2));
    }
    // The structure field starts after its label's text and ends where the form puts it.
    const QRect field = c.periodStructureEdit->geometry();
    EXPECT_EQ(c.periodStructureEdit->parentWidget(), c.structureBase);
    EXPECT_EQ(field.top(), 296);
    EXPECT_EQ(field.height(), 21);
    // The right end is fixed at 666 while the left end gives way to the label, so the width itself
    // is not checked. The sum is used because QRect::right() is one less than left plus width.
    EXPECT_EQ(field.left() + field.width(), 96 + 570);
    EXPECT_GE(field.left(), 96);
    // The label's width depends on the font, so the limit is measured from the label's own font
    // metrics instead of being a fixed number.
    EXPECT_GT(field.left(), c.structureLabel->x() + c.structureLabel->fontMetrics().horizontalAdvance(c.structureLabel->text()));
    EXPECT_TRUE(c.okButton->isDefault());
    EXPECT_TRUE(c.periodStructureEdit->isReadOnly());
    for (QComboBox* box : {c.measureBox, c.letterSchemesBox, c.templatesBox, c.motiveCountList, c.phraseLetterList})
        EXPECT_FALSE(box->isEditable());
}

TEST_F(NewDialogTest, OpensOnTheDefaultOutline)
{
    // The lists show one level each: all sentences on the left, and on the right only the phrases
    // of the chosen sentence, with the motive count in brackets.
    EXPECT_EQ(rows(ui->sentenceList), (std::vector<std::string>{"Sentence-1", "Sentence-2"}));
    EXPECT_EQ(rows(ui->phraseList), (std::vector<std::string>{"Phrase-A (2)", "Phrase-B (2)"}));
    EXPECT_EQ(ui->sentenceList->currentRow(), 0);
    EXPECT_EQ(ui->phraseList->currentRow(), 0);
    EXPECT_EQ(ui->motiveCountList->currentText().toStdString(), "2");
    EXPECT_EQ(ui->phraseLetterList->currentText().toStdString(), "A");
    EXPECT_EQ(structureText(),
              "(Sentence-1 (PHRASE-A (2) + PHRASE-B (2))) + (Sentence-2 (PHRASE-B1 (2) + PHRASE-A1 (2)))");
    // The other tests pick entries by row number, so these counts and the order of the entries
    // matter to them too.
    EXPECT_EQ(ui->templatesBox->count(), 7);
    EXPECT_EQ(ui->templatesBox->currentIndex(), 0);
    EXPECT_EQ(ui->letterSchemesBox->count(), 5);
    EXPECT_EQ(ui->letterSchemesBox->currentText().toStdString(), "A + B + B1 + A1");
    EXPECT_EQ(ui->measureBox->count(), 4);
    EXPECT_EQ(ui->measureBox->currentText().toStdString(), "2/4");
    EXPECT_EQ(ui->motiveCountList->count(), 4);
    EXPECT_EQ(ui->phraseLetterList->count(), 11);

    // The results, untouched: the default outline, one sharp in minor, 2/4, an
    // eighth's upbeat, tempo 100.
    EXPECT_EQ(dialog->getOutline().phraseCounts, (std::vector<int>{2, 2}));
    EXPECT_EQ(dialog->getOutline().motiveCounts, (std::vector<int>{2, 2, 2, 2}));
    // The codes of A, B, B1 and A1, in the order in which the structure text above names them,
    // running on across both sentences.
    EXPECT_EQ(dialog->getOutline().letters, (std::vector<std::uint8_t>{5, 6, 11, 10}));
    EXPECT_EQ(dialog->getOutline().key, TKey(1, true));
    EXPECT_EQ(dialog->getOutline().measure.getBeatsPerMeasure(), 2);
    // Note lengths are counted with a quarter as 120, so the upbeat of 60 below is half a beat.
    EXPECT_EQ(dialog->getOutline().measure.getBeatValue(), 120);
    EXPECT_EQ(dialog->getOutline().anacrusis, 60);
    EXPECT_EQ(dialog->getOutline().tempo, 100);
}

TEST_F(NewDialogTest, TemplatesWithLetterSchemes)
{
    // Rows count from 0 in both boxes. The letters are written as lettering() spells them, and the
    // motive counts are one flat list over all phrases.
    struct Case {
        int templateRow;
        int schemeRow;
        std::string letters;
        std::vector<int> phraseCounts;
        std::vector<int> motiveCounts;
    };
    // The scheme is dealt over the phrases without regard to sentence ends. Six phrases in the
    // first case get A A1 A2 B and then A A1 again, while the three phrases of template row 6 take
    // only the first three letters of A B B1 A1.
    const std::vector<Case> cases{
        {3, 0, "A A1 A2 | B A A1", {3, 3}, {3, 2, 3, 3, 2, 3}},
        {3, 1, "A B A | B A B", {3, 3}, {3, 2, 3, 3, 2, 3}},
        {4, 2, "A B", {2}, {2, 2}},
        {1, 3, "A B | B1 A1", {2, 2}, {4, 4, 4, 4}},
        {6, 3, "A B B1", {3}, {3, 2, 3}},
        {2, 4, "A B | B1 C", {2, 2}, {3, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        // Scheme first, then template (the template takes the selected scheme);
        // and template first, then scheme (the scheme reletters at once).
        for (const bool schemeFirst : {true, false}) {
            // Both orders start from a fresh dialog, so that nothing left by the first can make
            // the second pass.
            reopen();
            if (schemeFirst) {
                choose(ui->letterSchemesBox, c.schemeRow);
                choose(ui->templatesBox, c.templateRow);
            } else {
                // Moves the choice off the first sentence, so the selection check below proves
                // that a template brings it back to the start. Template rows 4 and 6 have a single
                // sentence, where row 1 no longer exists.
                clickRow(ui->sentenceList, 1);
                choose(ui->templatesBox, c.templateRow);
                choose(ui->letterSchemesBox, c.schemeRow);
            }
            EXPECT_EQ(lettering(*dialog), c.letters);
            EXPECT_EQ(dialog->getOutline().phraseCounts, c.phraseCounts);
            EXPECT_EQ(dialog->getOutline().motiveCounts, c.motiveCounts);
            // The first phrase of the first sentence is chosen: its editor shows it.
            EXPECT_EQ(shownSelection(), std::pair(0, 0));
            EXPECT_EQ(ui->motiveCountList->currentText().toStdString(), std::to_string(c.motiveCounts[0]));
            EXPECT_EQ(ui->sentenceList->count(), static_cast<int>(c.phraseCounts.size()));
            // The phrase list holds the first sentence's phrases alone, 3 of the 6 in template row
            // 3.
            EXPECT_EQ(ui->phraseList->count(), c.phraseCounts[0]);
            EXPECT_EQ(structureText(), resultStructure());
        }
    }
    // Template 5 with scheme 3: the three results exactly.
    EXPECT_EQ(dialog->getOutline().letters, (std::vector<std::uint8_t>{5, 6, 11, 7}));
    reopen();
    // The index counts from 0: 4 is the fifth template and 2 the third scheme.
    choose(ui->templatesBox, 4);
    choose(ui->letterSchemesBox, 2);
    EXPECT_EQ(dialog->getOutline().phraseCounts, (std::vector<int>{2}));
    EXPECT_EQ(dialog->getOutline().motiveCounts, (std::vector<int>{2, 2}));
    EXPECT_EQ(dialog->getOutline().letters, (std::vector<std::uint8_t>{5, 6}));

    // Apply deals the selected scheme again over hand-made letters.
    choose(ui->phraseLetterList, 10);
    // Row 10 is the last of the eleven letters, A2. It goes to the chosen phrase alone, here the
    // first, and B keeps its place.
    EXPECT_EQ(lettering(*dialog), "A2 B");
    ui->applyLetterSchemeButton->click();
    EXPECT_EQ(lettering(*dialog), "A B");
}

TEST_F(NewDialogTest, AtMostFourSentencesAndPhrasesAndNeverNone)
{
    int added = 0;
    // The cap of 10 ends the loop if the button never turns grey, so that a broken limit fails the
    // checks below and does not hang the run. Starting from two sentences, two clicks are
    // expected.
    while (ui->addSentenceButton->isEnabled() && added < 10) {
        ui->addSentenceButton->click();
        ++added;
    }
    EXPECT_EQ(dialog->getOutline().phraseCounts.size(), 4u);
    // An added sentence goes to the end and becomes the chosen one, so the phrases added next go
    // into it.
    EXPECT_EQ(ui->sentenceList->currentRow(), 3);
    added = 0;
    while (ui->addPhraseButton->isEnabled() && added < 10) {
        ui->addPhraseButton->click();
        ++added;
    }
    // Each added sentence came with one phrase. The third keeps its single one, and the fourth was
    // filled from 1 to 4 by three clicks.
    EXPECT_EQ(dialog->getOutline().phraseCounts, (std::vector<int>{2, 2, 1, 4}));
    EXPECT_EQ(rows(ui->phraseList).back(), "Phrase-A (2)");

    int deleted = 0;
    while (ui->deletePhraseButton->isEnabled() && deleted < 10) {
        ui->deletePhraseButton->click();
        ++deleted;
    }
    // Deleting stops at one phrase, and only the chosen sentence is touched.
    EXPECT_EQ(dialog->getOutline().phraseCounts, (std::vector<int>{2, 2, 1, 1}));
    EXPECT_TRUE(ui->addPhraseButton->isEnabled());
    deleted = 0;
    while (ui->deleteSentenceButton->isEnabled() && deleted < 10) {
        ui->deleteSentenceButton->click();
        ++deleted;
    }
    EXPECT_EQ(dialog->getOutline().phraseCounts.size(), 1u);
    EXPECT_TRUE(ui->addSentenceButton->isEnabled());
    // One phrase is always left, so its editor has something to show and stays. isHidden asks
    // about the control's own state, whatever its parents do.
    EXPECT_FALSE(ui->motiveCountList->isHidden());
}

TEST_F(NewDialogTest, ButtonStatesFollowTheSelection)
{
    struct Case {
        int templateRow;
        int sentence;
        int phrase;
        int addedPhrases;
        // Sentence buttons Delete, Up, Down, Add; phrase buttons Delete, Up, Down, Add.
        std::array<bool, 8> enabled;
    };
    // A button is on only where its action is possible. In template row 3 the second sentence is
    // the last, so its Down is off, while its middle phrase can go both ways. Template row 4 has
    // one sentence of two phrases: the sentence can be neither deleted nor moved, and two added
    // phrases reach the limit of four and turn Add off.
    const std::vector<Case> cases{
        {0, 0, 0, 0, {true, false, true, true, true, false, true, true}},
        {0, 1, 1, 0, {true, true, false, true, true, true, false, true}},
        {3, 1, 1, 0, {true, true, false, true, true, true, true, true}},
        {4, 0, 1, 0, {false, false, false, true, true, true, false, true}},
        {4, 0, 0, 2, {false, false, false, true, true, true, false, false}},  // the added phrase is current
    };
    for (const Case& c : cases) {
        // The three choices as digits: template 3, sentence 1, phrase 1 is traced as 311.
        SCOPED_TRACE(c.templateRow * 100 + c.sentence * 10 + c.phrase);
        reopen();
        choose(ui->templatesBox, c.templateRow);
        // The sentence comes first, since choosing it decides which phrases the other list holds.
        clickRow(ui->sentenceList, c.sentence);
        clickRow(ui->phraseList, c.phrase);
        for (int i = 0; i < c.addedPhrases; ++i)
            ui->addPhraseButton->click();
        const std::array<bool, 8> seen{ui->deleteSentenceButton->isEnabled(),
                                       ui->moveSentenceUpButton->isEnabled(),
                                       ui->moveSentenceDownButton->isEnabled(),
                                       ui->addSentenceButton->isEnabled(),
                                       ui->deletePhraseButton->isEnabled(),
                                       ui->movePhraseUpButton->isEnabled(),
                                       ui->movePhraseDownButton->isEnabled(),
                                       ui->addPhraseButton->isEnabled()};
        EXPECT_EQ(seen, c.enabled);
    }
}

TEST_F(NewDialogTest, ClickThatSelectsNoRowLeavesTheOutlineAlone)
{
    // The second sentence's phrases show, its second phrase in the editor.
    const auto secondOfSecond = [this] {
        EXPECT_EQ(shownSelection(), std::pair(1, 1));
        EXPECT_EQ(rows(ui->phraseList), (std::vector<std::string>{"Phrase-B1 (2)", "Phrase-A1 (2)"}));
        EXPECT_FALSE(ui->phraseLetterList->isHidden());
        EXPECT_EQ(ui->phraseLetterList->currentText().toStdString(), "A1");
    };
    clickRow(ui->sentenceList, 1);
    clickRow(ui->phraseList, 1);
    // Stops the test if the plain clicks did not bring the starting state, as the Ctrl clicks
    // below would then show nothing.
    ASSERT_EQ(shownSelection(), std::pair(1, 1));
    secondOfSecond();

    // Ctrl and a click on the selected row takes its selection away.
    clickRow(ui->sentenceList, 1, Qt::ControlModifier);
    clickRow(ui->phraseList, 1, Qt::ControlModifier);
    // In a Qt list such a click leaves the row current but unselected. The dialog is expected to
    // select it again, so the same checks must pass unchanged.
    secondOfSecond();
    EXPECT_EQ(ui->sentenceList->selectedItems().size(), 1);
    EXPECT_EQ(ui->sentenceList->currentRow(), 1);
    EXPECT_EQ(ui->phraseList->currentRow(), 1);
    // The second sentence is the last, so Down has to be off; a button state worked out without a
    // selection could differ.
    EXPECT_FALSE(ui->moveSentenceDownButton->isEnabled());

    // The buttons act on the sentence and phrase shown.
    ui->movePhraseUpButton->click();
    // From A B | B1 A1 the phrase move gives A B | A1 B1, and moving the sentence then gives A1 B1
    // | A B.
    ui->moveSentenceUpButton->click();
    EXPECT_EQ(lettering(*dialog), "A1 B1 | A B");

    // However the list came to select nothing, the handler lets it be.
    ui->sentenceList->clearSelection();
    // clearSelection keeps the current item but sends no click, so the signal is emitted by hand.
    // The row restored is 0, where Move Up has just put the sentence.
    emit ui->sentenceList->itemClicked(ui->sentenceList->currentItem());
    EXPECT_EQ(selectedRow(ui->sentenceList), 0);
    EXPECT_EQ(rows(ui->phraseList), (std::vector<std::string>{"Phrase-A1 (2)", "Phrase-B1 (2)"}));
    EXPECT_EQ(lettering(*dialog), "A1 B1 | A B");
}

TEST_F(NewDialogTest, ArrowKeysChooseARowToo)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Keys go to the list itself, unlike mouse events, which go to its viewport. The step starts
    // from the current row 0, so one press reaches row 1.
    QApplication::sendEvent(ui->sentenceList, &down);
    EXPECT_EQ(selectedRow(ui->sentenceList), 1);
    EXPECT_EQ(rows(ui->phraseList), (std::vector<std::string>{"Phrase-B1 (2)", "Phrase-A1 (2)"}));
    QApplication::sendEvent(ui->phraseList, &down);
    EXPECT_EQ(shownSelection(), std::pair(1, 1));
    EXPECT_EQ(ui->phraseLetterList->currentText().toStdString(), "A1");
}

TEST_F(NewDialogTest, PhraseEditorSetsCountAndLetter)
{
    clickRow(ui->phraseList, 1);
    choose(ui->motiveCountList, 3);
    choose(ui->phraseLetterList, 2);
    // Row 3 of the count box means 4 motives, since the offers begin at 1, and row 2 of the letter
    // box is C. Both changes go to the phrase that was clicked, and its row text follows.
    EXPECT_EQ(rows(ui->phraseList), (std::vector<std::string>{"Phrase-A (2)", "Phrase-C (4)"}));
    EXPECT_EQ(ui->phraseList->currentRow(), 1);
    EXPECT_EQ(structureText(),
              "(Sentence-1 (PHRASE-A (2) + PHRASE-C (4))) + (Sentence-2 (PHRASE-B1 (2) + PHRASE-A1 (2)))");
    // The changed phrase is the second of the flat list over both sentences.
    EXPECT_EQ(dialog->getOutline().motiveCounts, (std::vector<int>{2, 4, 2, 2}));

    // The editor follows the selected phrase.
    clickRow(ui->sentenceList, 1);
    EXPECT_EQ(ui->motiveCountList->currentText().toStdString(), "2");
    // A1 is the second phrase of the second sentence, so the phrase row stays at 1 when another
    // sentence is chosen; a return to row 0 would show B1.
    EXPECT_EQ(ui->phraseLetterList->currentText().toStdString(), "A1");
}

TEST_F(NewDialogTest, MeterGoesToTheMotiveTypeAtOnceAndIsAlwaysOneOffered)
{
    choose(ui->measureBox, 3);
    // Row 3 is 3/8: three beats of 60 make a length of 180. The panel is read directly, as it has
    // to know the meter before OK is pressed.
    EXPECT_EQ(ui->zataktPanel->measure.getLength(), 180);
    EXPECT_EQ(dialog->getOutline().measure.getBeatsPerMeasure(), 3);
    EXPECT_EQ(dialog->getOutline().measure.getBeatValue(), 60);

    // Even with no entry selected the result is one of the four.
    ui->measureBox->setCurrentIndex(-1);
    emit ui->measureBox->activated(-1);
    // With no entry the panel keeps the last meter it was given, still 180 long, while the outline
    // falls back to 2/4, the entry the dialog opens with.
    EXPECT_EQ(ui->zataktPanel->measure.getLength(), 180);
    EXPECT_EQ(meterText(dialog->getOutline().measure), "2/4");
}

TEST_F(NewDialogTest, HelpOpensItsPageAndShowingBringsTheManualBack)
{
    ui->helpBtn->click();
    EXPECT_EQ(host.chapters, (std::vector<std::string>{"new_dialog"}));
    for (const bool manualWasOpen : {false, true}) {
        host.manualShown = 0;
        // This replaces the fixture's dialog without refreshing ui, whose pointers are dead from
        // here on; the rest of the test uses only dialog and host.
        dialog = std::make_unique<TNewDialog>(nullptr, &host, &host, manualWasOpen);
        // Building the dialog must not bring the manual up; that is left to show().
        EXPECT_EQ(host.manualShown, 0);
        dialog->show();
        EXPECT_EQ(host.manualShown, manualWasOpen ? 1 : 0);
    }
}

TEST_F(NewDialogTest, RandomFillStaysInsideTheOffers)
{
    // A fixed sequence instead of chance, so a failure repeats on every run: 7919, 15838, 23757,
    // 31676, then 39595 % 32768 = 6827. The lambda refers to this local, so the source is usable
    // only while this test runs.
    int draw = 0;
    const TRandomSource previous = replaceRandomSource([&draw] { return (draw += 7919) % 32768; });
    for (int round = 0; round < 20; ++round) {
        dialog->randomize();
        const std::vector<int> phrases = dialog->getOutline().phraseCounts;
        const std::vector<int> motives = dialog->getOutline().motiveCounts;
        ASSERT_GE(phrases.size(), 1u);
        // The random fill keeps to tighter limits than the buttons do: at most 2 sentences of 3
        // phrases, where by hand 4 of 4 are possible.
        ASSERT_LE(phrases.size(), 2u);
        int total = 0;
        for (const int count : phrases) {
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 3);
            total += count;
        }
        // One motive count for each phrase: phrase counts {2, 3} need five entries.
        ASSERT_EQ(motives.size(), static_cast<std::size_t>(total));
        for (const int count : motives) {
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 4);
        }
        for (const std::uint8_t letter : dialog->getOutline().letters)
            EXPECT_NE(letterPosition(phraseLetterCodes(), letter), -1);
        // The fill may change the meter, and the motive type panel has to follow it just as it
        // does after a choice in the box.
        EXPECT_EQ(ui->zataktPanel->measure.getLength(), dialog->getOutline().measure.getLength());
        EXPECT_EQ(shownSelection(), std::pair(0, 0));
        EXPECT_EQ(ui->motiveCountList->currentText().toStdString(), std::to_string(motives[0]));
        EXPECT_EQ(ui->sentenceList->count(), static_cast<int>(phrases.size()));
        EXPECT_EQ(structureText(), resultStructure());
    }
    replaceRandomSource(previous);
}

// New through the main window.
using NewPieceTest = OpenMainWindowTest;

TEST_F(NewPieceTest, OkUntouchedBuildsTheDefaultOutlineWithFirstChords)
{
    // The answer is arranged before doNew, because doNew does not return until the dialog has
    // closed.
    acceptNewDialog();
    window->doNew();
    const TPeriodData& piece = *window->getPeriodData();
    // The built piece is flattened into the same three lists an outline has, so it can be compared
    // with the defaults the dialog opens with.
    std::vector<int> phraseCounts;
    std::vector<int> motiveCounts;
    std::vector<std::uint8_t> letters;
    for (const TSentenceData& sentence : piece.sentences) {
        phraseCounts.push_back(static_cast<int>(sentence.phrases.size()));
        for (const TPhraseData& phrase : sentence.phrases) {
            motiveCounts.push_back(static_cast<int>(phrase.motives.size()));
            letters.push_back(phrase.letter);
        }
    }
    EXPECT_EQ(lettering(phraseCounts, letters), "A B | B1 A1");
    EXPECT_EQ(motiveCounts, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(piece.key, TKey(1, true));
    EXPECT_EQ(piece.measure.getBeatsPerMeasure(), 2);
    EXPECT_EQ(piece.measure.getBeatValue(), 120);
    EXPECT_EQ(piece.zatakt, 60);
    EXPECT_EQ(piece.getTempo(), 100);
    EXPECT_EQ(probe(window).tempoPanel()->spinBox->value(), 100);
    // Four phrases of two motives each make eight cards.
    EXPECT_EQ(window->getMotiveCardCount(), 8);
    // The opening motive already has chords, while the next one in the same phrase is still empty.
    EXPECT_FALSE(piece.sentences[0].phrases[0].motives[0].chords.empty());
    EXPECT_TRUE(piece.sentences[0].phrases[0].motives[1].chords.empty());
    // A piece just made by New counts as unchanged, although building it filled in data.
    EXPECT_FALSE(window->getDocuments().isModified());
}

TEST_F(NewPieceTest, ThreeEightsGivesThreeBeatsOfAnEighth)
{
    whenNewDialogOpens([](TNewDialog& dialog) {
        const NewDialogControls ui(dialog);
        choose(ui.measureBox, 3);
        choose(ui.templatesBox, 4);
        // OK comes last, since it closes the dialog and the choices have to be made before.
        ui.okButton->click();
    });
    window->doNew();
    const TPeriodData& piece = *window->getPeriodData();
    EXPECT_EQ(piece.measure.getBeatsPerMeasure(), 3);
    EXPECT_EQ(piece.measure.getBeatValue(), 60);
    // The motive carries a measure of its own, which must agree with the piece's. at() makes an
    // empty piece throw here.
    const TMotive& first = piece.sentences.at(0).phrases.at(0).motives.at(0);
    EXPECT_EQ(first.measure.getBeatsPerMeasure(), 3);
    EXPECT_EQ(first.measure.getBeatValue(), 60);
    // Template row 4 is one sentence of two phrases with two motives each, hence 4 cards.
    EXPECT_EQ(window->getMotiveCardCount(), 4);
}

TEST_F(NewPieceTest, CancelLeavesThePieceAsItWas)
{
    const std::string before = documentText(*window->getPeriodData());
    // Kept only to compare addresses: the same panel afterwards shows that Cancel did not rebuild
    // the view, which equal text alone would not prove.
    const TPeriodPanel* panel = window->getPeriodPanel();
    for (const bool byEscape : {false, true}) {
        whenNewDialogOpens([byEscape](TNewDialog& dialog) {
            const NewDialogControls ui(dialog);
            // Template and meter are changed before leaving, so that a dialog which let its
            // choices through would alter the document text.
            choose(ui.templatesBox, 1);
            choose(ui.measureBox, 1);
            if (byEscape)
                dialog.reject();  // what Escape and the title bar's close do
            else
                ui.cancelButton->click();
        });
        window->doNew();
        EXPECT_EQ(documentText(*window->getPeriodData()), before);
        EXPECT_EQ(window->getPeriodPanel(), panel);
    }
}

TEST_F(NewPieceTest, ManualWindowOpenBeforeComesBackWithTheDialog)
{
    window->showHelpChapter("chapter_1");
    // Without a visible manual at the start, the check during the dialog would prove nothing.
    ASSERT_TRUE(window->isTheoryFormVisible());
    bool visibleWithDialog = false;
    std::string page;
    // The lambda runs inside doNew, while the locals it refers to are still alive. It only notes
    // what it sees; the checks follow once the dialog is gone.
    whenNewDialogOpens([&](TNewDialog& dialog) {
        const NewDialogControls ui(dialog);
        visibleWithDialog = window->isTheoryFormVisible();
        ui.helpBtn->click();
        // Read after the Help click and before Cancel, so it is the page shown while the dialog is
        // up. It also shows that Help left the chapter opened earlier.
        page = probe(window).theoryForm()->currentPage().fileName().toStdString();
        ui.cancelButton->click();
    });
    window->doNew();
    EXPECT_TRUE(visibleWithDialog);
    EXPECT_EQ(page, "new_dialog.html");
}

}  // namespace
}  // namespace app_test
