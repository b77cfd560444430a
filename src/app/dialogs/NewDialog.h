#pragma once
// TNewDialog: the New dialog. Key, motive type (anacrusis), tempo and meter at the
// top; below, the period's structure as sentences of phrases with a letter and a
// motive count each, edited by hand or taken from a template and relettered by a
// letter scheme. After OK its owner reads the seven results and builds the piece.
// TElidingComboBox: its list of templates.

#include "app/outline/PieceOutline.h"
#include "app/outline/RawPeriodData.h"
#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Measure.h"

#include <QComboBox>
#include <QDialog>

#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TBaseActionInterface;
class TBaseService;
class TKeyPanel;
class TMessageBundle;
class TTempPanel;
class TZataktPanel;

// A drop-down list whose shown entry ends in "..." where it is wider than the box
// (the longest template is wider than the dialog); the open list and the hint
// show it whole.
class TElidingComboBox : public QComboBox {
public:
    explicit TElidingComboBox(QWidget* parent);
    // The current entry as the closed box draws it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textRoom() const;
};

class TNewDialog : public QDialog, public TRawPeriodDataListener {
public:
    static constexpr int kClientWidth = 690;
    static constexpr int kClientHeight = 608;
    // The most sentences in a period and phrases in a sentence the dialog offers.
    static constexpr int kMaxSentences = 4;
    static constexpr int kMaxPhrases = 4;

    // showManualOnShow: the manual window was open and its caller hid it; the
    // dialog brings it back once it shows.
    TNewDialog(QWidget* owner, TBaseService* service, TBaseActionInterface* actions, bool showManualOnShow);
    ~TNewDialog() override;

    // The piece the dialog is set up for: its seven results in one value, read
    // after OK.
    TPieceOutline getOutline() const;

    // Everything at random: key, tempo, meter with a motive type for it, and an
    // outline of 1..2 sentences of 1..3 phrases of 1..4 motives.
    void randomize();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // TRawPeriodDataListener
    void periodChanged() override;
    void phrasesChanged() override;
    void sentenceSelected() override;
    void phraseSelected() override;

    // The handlers of the user's choices. A list click that leaves no row selected
    // changes nothing.
    void sentenceListClick();
    void phraseListClick();
    void addSentenceButtonClick() { rawPeriod.addSentence(); }
    void deleteSentenceButtonClick() { rawPeriod.deleteSentence(); }
    void moveSentenceUpButtonClick() { rawPeriod.moveSentenceUp(); }
    void moveSentenceDownButtonClick() { rawPeriod.moveSentenceDown(); }
    void addPhraseButtonClick() { rawPeriod.addPhrase(); }
    void deletePhraseButtonClick() { rawPeriod.deletePhrase(); }
    void movePhraseUpButtonClick() { rawPeriod.movePhraseUp(); }
    void movePhraseDownButtonClick() { rawPeriod.movePhraseDown(); }
    void motiveCountListChange();
    void phraseLetterListChange();
    void letterSchemesBoxChange();
    void applyLetterSchemeButtonClick() { letterSchemesBoxChange(); }
    void templatesBoxChange();
    void measureBoxChange();
    void helpBtnClick();

    // Always one of the offered meters: the first while none is selected.
    TMeasure getMeasure() const;

    void createControls();
    void connectControls();
    void fillSentenceList();
    void fillPhraseList();
    void updatePhraseEditor();
    void updateSentenceButtons();
    void updateStructureText();
    // Selects the row in the list without the list telling anyone.
    void showRow(QListWidget* list, int row);
    // A click in the sentence or phrase list: the model selects the clicked row; a
    // click that left no row selected shows the model's row again.
    void followListClick(QListWidget* list, int modelRow, void (TRawPeriodData::*select)(int));
    // What a handler throws is reported, never passed on to the event loop.
    void guarded(void (TNewDialog::*handler)());

    std::vector<TRawPeriodData> templates;
    std::vector<TRawLetterScheme> letterSchemes;
    std::vector<TMeasure> meters;
    std::vector<std::uint8_t> letterCodes;

    // The form's controls (children), each named after its field for tests and
    // tools that find them as a user does, by what they are.
    QGroupBox* keyPanelBase = nullptr;
    QGroupBox* motiveTypeBase = nullptr;
    QGroupBox* tempBase = nullptr;
    QGroupBox* meterBase = nullptr;
    QComboBox* measureBox = nullptr;
    QGroupBox* letterSchemesBase = nullptr;
    QComboBox* letterSchemesBox = nullptr;
    QPushButton* applyLetterSchemeButton = nullptr;
    QGroupBox* templatesBase = nullptr;
    QComboBox* templatesBox = nullptr;
    QGroupBox* structureBase = nullptr;
    QLabel* sentencesLabel = nullptr;
    QListWidget* sentenceList = nullptr;
    QPushButton* addSentenceButton = nullptr;
    QPushButton* deleteSentenceButton = nullptr;
    QPushButton* moveSentenceUpButton = nullptr;
    QPushButton* moveSentenceDownButton = nullptr;
    QLabel* phrasesLabel = nullptr;
    QListWidget* phraseList = nullptr;
    QPushButton* addPhraseButton = nullptr;
    QPushButton* deletePhraseButton = nullptr;
    QPushButton* movePhraseUpButton = nullptr;
    QPushButton* movePhraseDownButton = nullptr;
    QLabel* motiveCountLabel = nullptr;
    QComboBox* motiveCountList = nullptr;
    QLabel* phraseLetterLabel = nullptr;
    QComboBox* phraseLetterList = nullptr;
    QLabel* structureLabel = nullptr;
    QLineEdit* periodStructureEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* helpBtn = nullptr;
    TKeyPanel* keyPanel = nullptr;
    TZataktPanel* zataktPanel = nullptr;
    TTempPanel* tempPanel = nullptr;

    TBaseService* service = nullptr;           // not owned
    TBaseActionInterface* actions = nullptr;   // not owned
    const TMessageBundle* bundle = nullptr;    // not owned
    TRawPeriodData rawPeriod;
    bool showManualOnShow = false;
    int filling = 0;  // while above 0 the lists are being filled, not chosen from
    [[no_unique_address]] TInstanceCounter<"TNewDialog"> m_instances;
};
