/*
 * Builds a fixed-size dialog where the user lays out a period as sentences of phrases, with key,
 * anacrusis, tempo and meter beside it, and gives the result as a TPieceOutline. rawPeriod is the
 * model: a choice passes from a widget's signal through guarded to a handler that changes
 * rawPeriod, and the refresh methods redraw the widgets from it. The filling counter marks row
 * changes made by code, so they are not taken for choices. Construction creates the group boxes
 * first, then the panels inside them, then fills the lists, and connects the signals last.
 */
#include "app/dialogs/NewDialog.h"

#include "app/outline/PeriodTemplates.h"
#include "editor/services/BaseActionInterface.h"
#include "editor/services/BaseService.h"
#include "editor/widgets/FormFont.h"
#include "editor/widgets/InputPanels.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Random.h"
#include "model/Utilities.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <exception>

namespace {

// The form's places: left, top, width, height inside the parent.
constexpr QRect kKeyPanelBase{5, 5, 134, 118};
// The four boxes of the top row stand 5 pixels apart, so a change of one width shifts the rest: 5
// + 134 + 5 = 144, 144 + 185 + 5 = 334, 334 + 183 + 5 = 522. The last ends at 522 + 163 = 685, the
// right edge of the 680 wide boxes below.
constexpr QRect kMotiveTypeBase{144, 5, 185, 118};
constexpr QRect kTempBase{334, 5, 183, 118};
constexpr QRect kMeterBase{522, 5, 163, 118};
constexpr QRect kMeasureBox{9, 18, 145, 21};
constexpr QRect kLetterSchemesBase{5, 129, 294, 48};
constexpr QRect kLetterSchemesBox{9, 18, 272, 21};
constexpr QRect kApplyButton{306, 152, 75, 25};
constexpr QRect kTemplatesBase{5, 183, 680, 48};
constexpr QRect kTemplatesBox{9, 18, 662, 21};
constexpr QRect kStructureBase{5, 237, 680, 326};
constexpr QPoint kSentencesLabel{9, 16};
constexpr QRect kSentenceList{9, 34, 240, 255};
constexpr int kSentenceButtonsLeft = 257;
constexpr QPoint kPhrasesLabel{343, 16};
constexpr QRect kPhraseList{343, 34, 241, 255};
constexpr int kPhraseButtonsLeft = 591;
// Steps of 30 leave 5 pixels between buttons 25 high. The last one ends at 124 + 25 = 149, just
// above the motive count label at 152.
constexpr int kListButtonTops[] = {34, 64, 94, 124};  // Add, Delete, Move Up, Move Down
constexpr QSize kButtonSize{75, 25};
constexpr QPoint kMotiveCountLabel{591, 152};
constexpr QRect kMotiveCountList{591, 168, 75, 21};
constexpr QPoint kPhraseLetterLabel{591, 192};
constexpr QRect kPhraseLetterList{591, 208, 75, 21};
constexpr QPoint kStructureLabel{8, 299};
constexpr QRect kPeriodStructureEdit{96, 296, 570, 21};
constexpr QRect kOkButton{266, 574, 75, 25};
constexpr QRect kCancelButton{348, 574, 75, 25};
constexpr QRect kHelpButton{610, 574, 75, 25};
// Where an input panel sits inside its group box.
constexpr QPoint kPanelPlace{9, 18};
// The least room between a label's text and the field after it.
constexpr int kLabelGap = 4;

constexpr const char* kHelpChapter = "new_dialog";

// Each control bears its field's name, by which tests find it as a user does.
template <typename Control>
Control* named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const char* title, const QRect& place)
{
    auto* box = named(new QGroupBox(QString::fromUtf8(title), parent), name);
    box->setGeometry(place);
    return box;
}

// Box lets a caller put a QComboBox subclass in the same place; the result is still handed back as
// a plain QComboBox, which is all the handlers need.
template <typename Box = QComboBox>
QComboBox* comboBox(QWidget* parent, const char* name, const QRect& place)
{
    auto* box = named(new Box(parent), name);
    box->setEditable(false);
    box->setGeometry(place);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, const QRect& place)
{
    auto* pushButton = named(new QPushButton(QString::fromUtf8(text), parent), name);
    pushButton->setGeometry(place);
    // Qt makes push buttons in a dialog auto-default, so a focused one would take Enter for
    // itself. With that off, Enter stays with okButton.
    pushButton->setAutoDefault(false);
    return pushButton;
}

// row is an index into kListButtonTops and has to be 0 to 3. Row 2 with left 257, for example,
// puts Move Up at 257, 94 inside the group box.
QPushButton* listButton(QWidget* parent, const char* name, const char* text, int left, int row)
{
    return button(parent, name, text, QRect(QPoint(left, kListButtonTops[row]), kButtonSize));
}

QLabel* label(QWidget* parent, const char* name, const char* text, QPoint place)
{
    auto* newLabel = named(new QLabel(QString::fromUtf8(text), parent), name);
    newLabel->move(place);
    // No layout sizes these labels, so the label is fitted to its text here; createControls relies
    // on that width when it places the field after structureLabel.
    newLabel->adjustSize();
    return newLabel;
}

void fill(QComboBox* box, const std::vector<std::string>& texts, int selected)
{
    box->clear();
    for (const std::string& text : texts)
        box->addItem(QString::fromStdString(text));
    // Has to come after the items are added: Qt makes the first item of an empty, non-editable box
    // current by itself, so a selected of -1 set earlier would be lost.
    box->setCurrentIndex(selected);
}

// At the usual inset, or centred in the box where that inset would push the panel
// into the box's right edge.
void placePanel(QWidget* panel, const QWidget* box, int width, int height)
{
    // In the 134 wide key box a panel 100 wide gets min(9, 17) = 9, the usual inset, while one 120
    // wide gets min(9, 7) = 7 and so has equal room on both sides. The box must already have its
    // geometry, as its width is read here.
    const int left = std::min(kPanelPlace.x(), (box->width() - width) / 2);
    panel->setGeometry(left, kPanelPlace.y(), width, height);
}

// Gives a usable bundle when the service is null or has none, so the dialog's own lookups need no
// null test. The fallback is static and outlives the dialogs that keep a pointer to it.
const TMessageBundle* bundleOf(TBaseService* service)
{
    static const TEngMessageBundle english;  // for a dialog made without a bundle
    const TMessageBundle* bundle = service ? service->getMessageBundle() : nullptr;
    return bundle ? bundle : &english;
}

// Asks for the selection, not the current row, because Qt keeps the two apart and a row can be
// current without being selected. Gives -1 when nothing is selected.
int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.front());
}

}  // namespace

TElidingComboBox::TElidingComboBox(QWidget* parent) : QComboBox(parent)
{
    // The hint keeps the whole text within reach when the painted one is cut. It follows changes
    // made by code as well, so the entry chosen during the first fill has its hint too.
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
}

int TElidingComboBox::textRoom() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the entry one pixel in from either side of its field.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
}

QString TElidingComboBox::shownText() const
{
    // Measured afresh at each call, so the cut follows the present font and width. Text that fits
    // comes back unchanged.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textRoom());
}

void TElidingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The shortened text goes into the paint option alone; currentText() still gives the whole
    // entry to other callers. It has to be set before the label is drawn, since the style takes
    // the text from the option.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// Members are initialised in the order of their declaration, so bundle has to be declared before
// rawPeriod, which is built from it. A null service still gives a valid bundle through bundleOf.
TNewDialog::TNewDialog(QWidget* owner, TBaseService* service, TBaseActionInterface* actions, bool showManualOnShow)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), service(service), actions(actions),
      bundle(bundleOf(service)), rawPeriod(bundle), showManualOnShow(showManualOnShow)
{
    setObjectName(QStringLiteral("NewDialog"));
    setWindowTitle("New Dialog");
    setFixedSize(kClientWidth, kClientHeight);
    setFont(formFont());
    createControls();

    keyPanel = named(new TKeyPanel(keyPanelBase, service), "keyPanel");
    zataktPanel = named(new TZataktPanel(motiveTypeBase, service, TMeasure(2, 120)), "zataktPanel");
    tempPanel = named(new TTempPanel(tempBase, service), "tempPanel");
    placePanel(keyPanel, keyPanelBase, TKeyPanel::getPanelWidth(), TKeyPanel::getPanelHeight());
    placePanel(zataktPanel, motiveTypeBase, TZataktPanel::getPanelWidth(), TZataktPanel::getPanelHeight());
    placePanel(tempPanel, tempBase, TTempPanel::getPanelWidth(), TTempPanel::getPanelHeight());
    keyPanel->initControls();
    zataktPanel->initControls();
    tempPanel->initControls();

    ++filling;
    // Filled with no choice made: this list and the letter list show the values of the selected
    // phrase, which updatePhraseEditor sets later.
    fill(motiveCountList, motiveCountTexts(), -1);
    // Codes and list entries are made in the same order, so a position in phraseLetterList is also
    // an index into letterCodes. The boxes for templates, meters and letter schemes are tied to
    // their vectors in the same way; sorting or filtering one side alone would pick wrong values.
    letterCodes = phraseLetterCodes();
    std::vector<std::string> letterTexts;
    for (const std::uint8_t code : letterCodes)
        letterTexts.push_back(partLabel(code));
    fill(phraseLetterList, letterTexts, -1);

    templates = periodTemplates(bundle);
    // The member has the same name as the free function and hides it, hence the leading colons.
    letterSchemes = ::letterSchemes();
    meters = newPieceMeters();
    std::vector<std::string> texts;
    for (const TRawPeriodData& periodTemplate : templates)
        texts.push_back(periodTemplate.getStructureText());
    fill(templatesBox, texts, kInitialTemplate);
    texts.clear();
    for (const TMeasure& meter : meters)
        texts.push_back(meterText(meter));
    fill(measureBox, texts, kInitialMeter);
    texts.clear();
    for (const TRawLetterScheme& scheme : letterSchemes)
        texts.push_back(scheme.getText());
    fill(letterSchemesBox, texts, kInitialLetterScheme);
    --filling;

    connectControls();
    rawPeriod.listener = this;
    // rawPeriod was set up before this dialog listened to it, so the first refresh is called by
    // hand.
    periodChanged();

    // Centred on the screen.
    if (const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TNewDialog::~TNewDialog()
{
    // The body runs before members and child widgets are destroyed, so from here on rawPeriod has
    // no pointer to a dialog that is being taken apart.
    rawPeriod.listener = nullptr;
}

void TNewDialog::createControls()
{
    keyPanelBase = groupBox(this, "keyPanelBase", "Key Signature:", kKeyPanelBase);
    motiveTypeBase = groupBox(this, "motiveTypeBase", "Motive Type:", kMotiveTypeBase);
    tempBase = groupBox(this, "tempBase", "Temp:", kTempBase);
    meterBase = groupBox(this, "meterBase", "Meter:", kMeterBase);
    // A list, not an editable box: the meter is always one of those offered.
    measureBox = comboBox(meterBase, "measureBox", kMeasureBox);
    letterSchemesBase = groupBox(this, "letterSchemesBase", "Letter Schemes:", kLetterSchemesBase);
    letterSchemesBox = comboBox(letterSchemesBase, "letterSchemesBox", kLetterSchemesBox);
    applyLetterSchemeButton = button(this, "applyLetterSchemeButton", "Apply", kApplyButton);
    templatesBase = groupBox(this, "templatesBase", "Period Structure Templates:", kTemplatesBase);
    templatesBox = comboBox<TElidingComboBox>(templatesBase, "templatesBox", kTemplatesBox);

    structureBase = groupBox(this, "structureBase", "Period Structure:", kStructureBase);
    sentencesLabel = label(structureBase, "sentencesLabel", "Sentences:", kSentencesLabel);
    sentenceList = named(new QListWidget(structureBase), "sentenceList");
    sentenceList->setGeometry(kSentenceList);
    sentenceList->setSelectionMode(QAbstractItemView::SingleSelection);
    addSentenceButton = listButton(structureBase, "addSentenceButton", "Add", kSentenceButtonsLeft, 0);
    deleteSentenceButton = listButton(structureBase, "deleteSentenceButton", "Delete", kSentenceButtonsLeft, 1);
    moveSentenceUpButton = listButton(structureBase, "moveSentenceUpButton", "Move Up", kSentenceButtonsLeft, 2);
    moveSentenceDownButton = listButton(structureBase, "moveSentenceDownButton", "Move Down", kSentenceButtonsLeft, 3);
    phrasesLabel = label(structureBase, "phrasesLabel", "Phrases:", kPhrasesLabel);
    phraseList = named(new QListWidget(structureBase), "phraseList");
    phraseList->setGeometry(kPhraseList);
    phraseList->setSelectionMode(QAbstractItemView::SingleSelection);
    addPhraseButton = listButton(structureBase, "addPhraseButton", "Add", kPhraseButtonsLeft, 0);
    deletePhraseButton = listButton(structureBase, "deletePhraseButton", "Delete", kPhraseButtonsLeft, 1);
    movePhraseUpButton = listButton(structureBase, "movePhraseUpButton", "Move Up", kPhraseButtonsLeft, 2);
    movePhraseDownButton = listButton(structureBase, "movePhraseDownButton", "Move Down", kPhraseButtonsLeft, 3);
    motiveCountLabel = label(structureBase, "motiveCountLabel", "Motive Count:", kMotiveCountLabel);
    motiveCountList = comboBox(structureBase, "motiveCountList", kMotiveCountList);
    phraseLetterLabel = label(structureBase, "phraseLetterLabel", "Phrase Letter:", kPhraseLetterLabel);
    phraseLetterList = comboBox(structureBase, "phraseLetterList", kPhraseLetterList);
    structureLabel = label(structureBase, "structureLabel", "Period Structure:", kStructureLabel);
    periodStructureEdit = named(new QLineEdit(structureBase), "periodStructureEdit");
    // The field starts after its label's text, its right edge where it was.
    QRect structureEdit = kPeriodStructureEdit;
    // QRect::right() is the last column inside, so + 1 gives the first free one. A label at 8 that
    // is 80 wide asks for 87 + 1 + 4 = 92 and the field stays at 96; one 100 wide moves it to 112.
    // setLeft keeps the right edge at 665, so the field narrows to 554.
    structureEdit.setLeft(std::max(structureEdit.left(), structureLabel->geometry().right() + 1 + kLabelGap));
    periodStructureEdit->setGeometry(structureEdit);
    // The text is derived from rawPeriod by updateStructureText and is not parsed back, so typing
    // here would have no effect on the outline.
    periodStructureEdit->setReadOnly(true);

    okButton = button(this, "okButton", "OK", kOkButton);
    okButton->setDefault(true);  // Enter
    cancelButton = button(this, "cancelButton", "Cancel", kCancelButton);
    helpBtn = button(this, "helpBtn", "Help", kHelpButton);
}

// Runs a handler so that no exception leaves it: Qt does not support one thrown from a slot back
// through the signal that called it. The user gets a message and the dialog stays open.
void TNewDialog::guarded(void (TNewDialog::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        showMessage(error.what(), bundle->getText("error"));
    } catch (...) {
        showMessage("Unexpected error.", bundle->getText("error"));
    }
}

void TNewDialog::connectControls()
{
    // Only the user's own choices reach the model: activated and clicked, never
    // the signals a fill sends.
    const auto onClick = [this](QPushButton* source, void (TNewDialog::*handler)()) {
        connect(source, &QPushButton::clicked, this, [this, handler] { guarded(handler); });
    };
    const auto onChoice = [this](QComboBox* source, void (TNewDialog::*handler)()) {
        connect(source, &QComboBox::activated, this, [this, handler] { guarded(handler); });
    };
    // One choice can raise both signals. That does no harm, because followListClick passes a row
    // on just when it differs from the model's, so the repeat finds nothing to do.
    const auto onList = [this](QListWidget* source, void (TNewDialog::*handler)()) {
        connect(source, &QListWidget::itemClicked, this, [this, handler] { guarded(handler); });
        // The arrow keys choose a row too; a fill's row changes do not count.
        connect(source, &QListWidget::currentRowChanged, this, [this, handler] {
            // Without this test, filling a list or moving its highlight would run the handler and
            // write a passing row back into rawPeriod.
            if (filling == 0)
                guarded(handler);
        });
    };
    onList(sentenceList, &TNewDialog::sentenceListClick);
    onList(phraseList, &TNewDialog::phraseListClick);
    onClick(addSentenceButton, &TNewDialog::addSentenceButtonClick);
    onClick(deleteSentenceButton, &TNewDialog::deleteSentenceButtonClick);
    onClick(moveSentenceUpButton, &TNewDialog::moveSentenceUpButtonClick);
    onClick(moveSentenceDownButton, &TNewDialog::moveSentenceDownButtonClick);
    onClick(addPhraseButton, &TNewDialog::addPhraseButtonClick);
    onClick(deletePhraseButton, &TNewDialog::deletePhraseButtonClick);
    onClick(movePhraseUpButton, &TNewDialog::movePhraseUpButtonClick);
    onClick(movePhraseDownButton, &TNewDialog::movePhraseDownButtonClick);
    onClick(applyLetterSchemeButton, &TNewDialog::applyLetterSchemeButtonClick);
    onClick(helpBtn, &TNewDialog::helpBtnClick);
    onChoice(motiveCountList, &TNewDialog::motiveCountListChange);
    onChoice(phraseLetterList, &TNewDialog::phraseLetterListChange);
    onChoice(letterSchemesBox, &TNewDialog::letterSchemesBoxChange);
    onChoice(templatesBox, &TNewDialog::templatesBoxChange);
    onChoice(measureBox, &TNewDialog::measureBoxChange);
    // accept and reject hide the dialog and set its result without copying anything out;
    // getOutline reads rawPeriod and the panels as they stand when it is called.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Results

TPieceOutline TNewDialog::getOutline() const
{
    // The period comes out as flat lists. With phraseCounts of 2 and 3, a layout of two sentences,
    // motiveCounts and letters hold five entries each, the first two belonging to the first
    // sentence.
    TPieceOutline outline;
    outline.phraseCounts = rawPeriod.getPhraseCounts();
    outline.motiveCounts = rawPeriod.getMotiveCounts();
    outline.letters = rawPeriod.getLetters();
    outline.key = keyPanel->getKey();
    outline.measure = getMeasure();
    outline.anacrusis = zataktPanel->getZatakt();
    outline.tempo = tempPanel->spinBox->value();
    return outline;
}

TMeasure TNewDialog::getMeasure() const
{
    const int index = measureBox->currentIndex();
    // A box with nothing chosen has index -1, which falls back to kInitialMeter. The test against
    // the size keeps an index from the box within meters.
    return meters.at(index >= 0 && index < static_cast<int>(meters.size()) ? index : kInitialMeter);
}

void TNewDialog::randomize()
{
    keyPanel->setRandomKey();
    tempPanel->setRandomTempo();
    // The remainder is a valid index as long as meters is not empty; with 5 meters a draw of 12
    // gives index 2.
    const int meter = drawRandom() % static_cast<int>(meters.size());
    measureBox->setCurrentIndex(meter);
    // setCurrentIndex does not raise activated, so measureBoxChange does not run and the panel
    // must be told the meter here. This precedes setRandomChoice, so that the choice is made with
    // the new meter in place.
    zataktPanel->setMeasure(meters[meter]);
    zataktPanel->setRandomChoice();

    std::vector<int> phraseCounts;
    std::vector<int> motiveCounts;
    std::vector<std::uint8_t> letters;
    // The + 1 turns a remainder into a count that cannot be zero: one or two sentences, each of
    // one to three phrases, each phrase of one to four motives. A draw of 5 here gives 5 % 2 + 1 =
    // 2 sentences.
    const int sentenceCount = drawRandom() % 2 + 1;
    for (int s = 0; s < sentenceCount; ++s) {
        phraseCounts.push_back(drawRandom() % 3 + 1);
        for (int p = 0; p < phraseCounts.back(); ++p) {
            // One motive count and one letter are pushed per phrase, across sentence borders,
            // which keeps both vectors equal in length to the sum of phraseCounts.
            motiveCounts.push_back(drawRandom() % 4 + 1);
            letters.push_back(letterCodes[drawRandom() % letterCodes.size()]);
        }
    }
    rawPeriod = TRawPeriodData(phraseCounts, motiveCounts, letters, bundle);
    // Row 0 exists in both calls, since the counts above start at one. The sentence is selected
    // first because a phrase row has meaning within the selected sentence.
    rawPeriod.selectSentence(0);
    rawPeriod.selectPhrase(0);
}

// Refreshes, as the outline tells them

void TNewDialog::periodChanged()
{
    // A full refresh, for when the sentences themselves may have changed. The narrower methods
    // below leave out the parts their change cannot touch.
    fillSentenceList();
    fillPhraseList();
    updatePhraseEditor();
    updateSentenceButtons();
    updateStructureText();
}

// Leaves the sentence list alone: its rows show a word and a number, so a change among the phrases
// does not alter them.
void TNewDialog::phrasesChanged()
{
    fillPhraseList();
    updatePhraseEditor();
    updateSentenceButtons();
    updateStructureText();
}

// Moves the highlight without refilling the sentence list, then rebuilds the phrase side, as
// another sentence brings other phrases.
void TNewDialog::sentenceSelected()
{
    showRow(sentenceList, rawPeriod.selectedSentence);
    phrasesChanged();
}

void TNewDialog::phraseSelected()
{
    showRow(phraseList, rawPeriod.selectedPhrase);
    updatePhraseEditor();
    updateStructureText();
}

void TNewDialog::showRow(QListWidget* list, int row)
{
    // Setting the row raises currentRowChanged, whose handler could select in the model and lead
    // back here; the raised counter breaks that circle. It is a count and not a flag, so one
    // guarded stretch may sit inside another.
    ++filling;
    list->setCurrentRow(row);
    // A negative row means no choice. The selection is cleared separately from the current row, so
    // that selectedRow then gives -1.
    if (row < 0)
        list->clearSelection();
    --filling;
}

void TNewDialog::fillSentenceList()
{
    ++filling;
    sentenceList->clear();
    const std::string word = bundle->getText("sentence");
    // Counts from 1 for the reader while rows count from 0: row 0 ends in -1 and row 2 in -3. The
    // text carries just the position, so sentences are renumbered whenever the list is refilled.
    for (std::size_t i = 1; i <= rawPeriod.sentences.size(); ++i)
        sentenceList->addItem(QString::fromStdString(word + "-" + std::to_string(i)));
    --filling;
    showRow(sentenceList, rawPeriod.selectedSentence);
}

void TNewDialog::fillPhraseList()
{
    ++filling;
    phraseList->clear();
    // Lowered before the early return below, which would otherwise leave the counter raised and
    // the arrow keys ignored for good. Without a current sentence the list stays empty.
    --filling;
    const TRawPeriodData::Sentence* sentence = rawPeriod.currentSentence();
    if (!sentence)
        return;
    ++filling;
    for (const TRawPhrase& phrase : *sentence)
        phraseList->addItem(QString::fromStdString(phrase.getText()));
    --filling;
    showRow(phraseList, rawPeriod.selectedPhrase);
}

void TNewDialog::updateStructureText()
{
    periodStructureEdit->setText(QString::fromStdString(rawPeriod.getStructureText()));
}

void TNewDialog::updateSentenceButtons()
{
    // The last sentence left cannot be deleted. With n = 3 and s = 0, Delete and Move Down are on
    // and Move Up is off; with n = 1 all three are off and Add depends on kMaxSentences alone.
    const int n = static_cast<int>(rawPeriod.sentences.size());
    const int s = rawPeriod.selectedSentence;
    const bool current = s >= 0 && s < n;
    deleteSentenceButton->setEnabled(current && n > 1);
    // Without a current sentence there is nothing to move.
    moveSentenceUpButton->setEnabled(current && s != 0);
    moveSentenceDownButton->setEnabled(current && s < n - 1);
    addSentenceButton->setEnabled(n < kMaxSentences);
}

void TNewDialog::updatePhraseEditor()
{
    const TRawPeriodData::Sentence* sentence = rawPeriod.currentSentence();
    const int m = sentence ? static_cast<int>(sentence->size()) : 0;
    const int p = rawPeriod.selectedPhrase;
    // Guards the index into the sentence further down: p may be -1 for no phrase, or lie past the
    // end of a shorter sentence.
    const bool shown = sentence && p >= 0 && p < m;
    // The casts give the braced list one element type, which the loop needs to deduce it from
    // labels and combo boxes together.
    for (QWidget* editor : {static_cast<QWidget*>(motiveCountLabel), static_cast<QWidget*>(motiveCountList),
                            static_cast<QWidget*>(phraseLetterLabel), static_cast<QWidget*>(phraseLetterList)})
        editor->setVisible(shown);
    if (!shown) {
        deletePhraseButton->setEnabled(false);
        movePhraseUpButton->setEnabled(false);
        movePhraseDownButton->setEnabled(false);
        return;
    }
    // With m = 3 and p = 2, Move Up and Delete are on and Move Down is off. A lone phrase can be
    // neither moved nor deleted.
    movePhraseUpButton->setEnabled(p != 0);
    deletePhraseButton->setEnabled(m > 1);
    movePhraseDownButton->setEnabled(p != m - 1);
    const TRawPhrase& phrase = (*sentence)[p];
    // Row 0 stands for one motive, so a count of 3 shows row 2, and motiveCountListChange adds the
    // 1 back. A count the list does not offer shows as blank. Setting the index does not raise
    // activated, so showing a phrase never writes to it.
    motiveCountList->setCurrentIndex(phrase.motiveCount >= 1 && phrase.motiveCount <= motiveCountList->count()
                                         ? phrase.motiveCount - 1
                                         : -1);
    phraseLetterList->setCurrentIndex(letterPosition(letterCodes, phrase.letter));
    addPhraseButton->setEnabled(m < kMaxPhrases);
}

// The user's choices

void TNewDialog::sentenceListClick()
{
    followListClick(sentenceList, rawPeriod.selectedSentence, &TRawPeriodData::selectSentence);
}

void TNewDialog::phraseListClick()
{
    followListClick(phraseList, rawPeriod.selectedPhrase, &TRawPeriodData::selectPhrase);
}

// Shared by both lists, with the model's row and its select method passed in. Nothing is redrawn
// here after a selection; that is left to the refresh methods.
void TNewDialog::followListClick(QListWidget* list, int modelRow, void (TRawPeriodData::*select)(int))
{
    const int row = selectedRow(list);
    if (row < 0) {
        // A click that left no row selected: the model keeps its row.
        showRow(list, modelRow);
        return;
    }
    // Skipping an unchanged row avoids a needless refresh when a selected row is clicked again.
    if (row != modelRow)
        (rawPeriod.*select)(row);
}

void TNewDialog::motiveCountListChange()
{
    // -1, nothing chosen, leaves the phrase as it is.
    const int position = motiveCountList->currentIndex();
    if (position >= 0)
        rawPeriod.setMotiveCount(position + 1);
}

void TNewDialog::phraseLetterListChange()
{
    const int position = phraseLetterList->currentIndex();
    if (position >= 0 && position < static_cast<int>(letterCodes.size()))
        rawPeriod.setPhraseLetter(letterCodes[position]);
}

// Also called by templatesBoxChange, so it reads the box itself and does not count on having been
// started by a choice in it.
void TNewDialog::letterSchemesBoxChange()
{
    const int position = letterSchemesBox->currentIndex();
    if (position >= 0 && position < static_cast<int>(letterSchemes.size()))
        rawPeriod.applyLetterScheme(letterSchemes[position]);
}

void TNewDialog::templatesBoxChange()
{
    const int position = templatesBox->currentIndex();
    if (position < 0 || position >= static_cast<int>(templates.size()))
        return;
    rawPeriod = templates[position];
    // The rows are chosen anew, since a selection made in the former period need not fit the
    // template.
    rawPeriod.selectSentence(0);
    rawPeriod.selectPhrase(0);
    // Comes last, so that the scheme chosen in letterSchemesBox is applied to the template just
    // loaded; with no scheme chosen, the period stays as loaded.
    letterSchemesBoxChange();
}

void TNewDialog::measureBoxChange()
{
    const int position = measureBox->currentIndex();
    // The meter is not stored in rawPeriod: getMeasure reads it from the box, and the anacrusis
    // panel is the one other place told of it.
    if (position >= 0 && position < static_cast<int>(meters.size()))
        zataktPanel->setMeasure(meters[position]);
}

void TNewDialog::helpBtnClick()
{
    if (actions)
        actions->showHelpChapter(kHelpChapter);
}

void TNewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base class handles the event first. The flag is not cleared here, so a dialog that is
    // hidden and shown again asks for the theory form again.
    if (showManualOnShow && actions)
        actions->showTheoryForm();
}
