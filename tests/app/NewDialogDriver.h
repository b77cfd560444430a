#pragma once
// Drives the New dialog as a user does: its controls found by their names, and
// the dialog that the main window's New opens answered by a poller that hands it
// over, so a test can choose in it and press OK or Cancel.

#include "app/dialogs/NewDialog.h"
#include "editor/widgets/InputPanels.h"

#include "support/ChildNamed.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace app_test {

// The dialog's controls, each by the name the dialog gives it.
struct NewDialogControls : testing_support::NamedControls {
    explicit NewDialogControls(const TNewDialog& dialog) : NamedControls(dialog) {}

    QGroupBox* keyPanelBase = named<QGroupBox>("keyPanelBase");
    QGroupBox* motiveTypeBase = named<QGroupBox>("motiveTypeBase");
    QGroupBox* tempBase = named<QGroupBox>("tempBase");
    QGroupBox* meterBase = named<QGroupBox>("meterBase");
    QComboBox* measureBox = named<QComboBox>("measureBox");
    QGroupBox* letterSchemesBase = named<QGroupBox>("letterSchemesBase");
    QComboBox* letterSchemesBox = named<QComboBox>("letterSchemesBox");
    QPushButton* applyLetterSchemeButton = named<QPushButton>("applyLetterSchemeButton");
    QGroupBox* templatesBase = named<QGroupBox>("templatesBase");
    QComboBox* templatesBox = named<QComboBox>("templatesBox");
    QGroupBox* structureBase = named<QGroupBox>("structureBase");
    QLabel* sentencesLabel = named<QLabel>("sentencesLabel");
    QListWidget* sentenceList = named<QListWidget>("sentenceList");
    QPushButton* addSentenceButton = named<QPushButton>("addSentenceButton");
    QPushButton* deleteSentenceButton = named<QPushButton>("deleteSentenceButton");
    QPushButton* moveSentenceUpButton = named<QPushButton>("moveSentenceUpButton");
    QPushButton* moveSentenceDownButton = named<QPushButton>("moveSentenceDownButton");
    QLabel* phrasesLabel = named<QLabel>("phrasesLabel");
    QListWidget* phraseList = named<QListWidget>("phraseList");
    QPushButton* addPhraseButton = named<QPushButton>("addPhraseButton");
    QPushButton* deletePhraseButton = named<QPushButton>("deletePhraseButton");
    QPushButton* movePhraseUpButton = named<QPushButton>("movePhraseUpButton");
    QPushButton* movePhraseDownButton = named<QPushButton>("movePhraseDownButton");
    QLabel* motiveCountLabel = named<QLabel>("motiveCountLabel");
    QComboBox* motiveCountList = named<QComboBox>("motiveCountList");
    QLabel* phraseLetterLabel = named<QLabel>("phraseLetterLabel");
    QComboBox* phraseLetterList = named<QComboBox>("phraseLetterList");
    QLabel* structureLabel = named<QLabel>("structureLabel");
    QLineEdit* periodStructureEdit = named<QLineEdit>("periodStructureEdit");
    QPushButton* okButton = named<QPushButton>("okButton");
    QPushButton* cancelButton = named<QPushButton>("cancelButton");
    QPushButton* helpBtn = named<QPushButton>("helpBtn");
    TKeyPanel* keyPanel = named<TKeyPanel>("keyPanel");
    TZataktPanel* zataktPanel = named<TZataktPanel>("zataktPanel");
    TTempPanel* tempPanel = named<TTempPanel>("tempPanel");
};

// Several pollers may wait at once; this one takes only a New dialog (the dialog
// has no meta object of its own, so it is told by its type).
inline void whenNewDialogOpens(std::function<void(TNewDialog&)> answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* dialog = dynamic_cast<TNewDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(5);
}

// OK on the dialog as it opens.
inline void acceptNewDialog()
{
    whenNewDialogOpens([](TNewDialog& dialog) { NewDialogControls(dialog).okButton->click(); });
}

}  // namespace app_test
