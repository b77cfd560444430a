// The main window's documents through its own dialogs: Save, Save As with the
// overwrite question, Open, a failed open, and the question before unsaved work
// would be dropped by New, Open or closing the window.

#include "app/window/MainWindow.h"

#include "model/DocumentFile.h"
#include "sound/MidiFileExport.h"
#include "model/Utilities.h"

#include "app/MainWindowFixture.h"
#include "app/NewDialogDriver.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::MessageRecorder;

// Types the name into the file dialog and confirms it.
void chooseFile(const std::string& path)
{
    whenDialogOpens<QFileDialog>([path](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
}

// Answers the next message box with that button; its text goes to `text`.
void answerQuestion(QMessageBox::StandardButton answer, std::string* text = nullptr)
{
    whenDialogOpens<QMessageBox>([answer, text](QMessageBox& box) {
        if (text)
            *text = box.text().toStdString();
        box.button(answer)->click();
    });
}

class MainWindowDocumentsTest : public OpenMainWindowTest {
protected:

    std::string caption() const { return window->windowTitle().toStdString(); }
    std::string title(const std::string& name) const { return window->bundle.getText("program name") + name; }

};

TEST_F(MainWindowDocumentsTest, StartsWithTheDefaultPieceUnmodified)
{
    const TPeriodData& piece = window->periodData;
    ASSERT_EQ(piece.sentences.size(), 2u);
    std::vector<std::string> letters;
    for (const TSentenceData& sentence : piece.sentences)
        for (const TPhraseData& phrase : sentence.phrases) {
            letters.push_back(phraseLetterName(phrase.letter));
            EXPECT_EQ(phrase.motives.size(), 2u);
        }
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "A1", "B1"}));
    EXPECT_EQ(piece.key, TKey(-2, true));
    EXPECT_EQ(piece.measure.getLength(), 240);
    EXPECT_EQ(piece.zatakt, 60);
    EXPECT_EQ(piece.getTempo(), 100);
    EXPECT_EQ(caption(), title("Untitled"));
    EXPECT_FALSE(window->isModified());
}

TEST_F(MainWindowDocumentsTest, SaveOfAFreshPieceAsksForANameThenSavesWithoutAsking)
{
    const std::string path = programFolder() + "mvos/first.mvo";
    chooseFile(programFolder() + "mvos/first");  // the extension comes by itself
    window->doSave();

    EXPECT_EQ(readFile(path), documentText(window->periodData));
    EXPECT_EQ(caption(), title(path));
    EXPECT_FALSE(window->isModified());

    // A second save writes over the file with no dialog and no question.
    window->periodData.setTempo(120);
    EXPECT_TRUE(window->isModified());
    window->doSave();
    EXPECT_EQ(readFile(path), documentText(window->periodData));
    EXPECT_FALSE(window->isModified());
}

TEST_F(MainWindowDocumentsTest, SaveAsOverAnExistingFileAsksAndCancelKeepsIt)
{
    const std::string path = programFolder() + "mvos/kept.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    writeFile(path, "precious");

    chooseFile(path);
    answerQuestion(QMessageBox::Cancel);
    window->doSaveAs();
    EXPECT_EQ(readFile(path), "precious");
    EXPECT_EQ(caption(), title("Untitled"));

    chooseFile(path);
    answerQuestion(QMessageBox::Ok);
    window->doSaveAs();
    EXPECT_EQ(readFile(path), documentText(window->periodData));
    EXPECT_EQ(caption(), title(path));
}

TEST_F(MainWindowDocumentsTest, OverwriteQuestionNamesTheFileOnThreeLines)
{
    const std::string path = programFolder() + "existing.mvo";
    writeFile(path, "precious");
    std::string text;
    answerQuestion(QMessageBox::Cancel, &text);
    EXPECT_FALSE(window->confirmOverwrite(path));
    EXPECT_EQ(text, "The file\n" + path + "\n already exists. Replace?");

    answerQuestion(QMessageBox::Ok);
    EXPECT_TRUE(window->confirmOverwrite(path));
    EXPECT_TRUE(window->confirmOverwrite(programFolder() + "absent.mvo"));
}

TEST_F(MainWindowDocumentsTest, OpenReadsThePieceAndItsName)
{
    TPeriodData saved;
    saved.sentences.emplace_back();
    saved.sentences.back().phrases.emplace_back(3, phraseLetterCode("C"), TKey(1, false), TMeasure(3, 120), 0);
    saved.key = TKey(1, false);
    saved.measure = TMeasure(3, 120);
    saved.tempo = 80;
    const std::string path = programFolder() + "three.mvo";
    writeFile(path, documentText(saved));

    chooseFile(path);
    window->doOpen();

    ASSERT_EQ(window->periodData.sentences.size(), 1u);
    EXPECT_EQ(window->periodData.sentences[0].phrases[0].motives.size(), 3u);
    EXPECT_EQ(window->periodData.getTempo(), 80);
    EXPECT_EQ(window->tempoPanel->spinBox->value(), 80);
    EXPECT_EQ(caption(), title(path));
    EXPECT_FALSE(window->isModified());
}

TEST_F(MainWindowDocumentsTest, FailedOpenKeepsThePieceAndSaysWhy)
{
    window->periodData.setTempo(130);
    const std::string before = documentText(window->periodData);
    const std::string path = programFolder() + "broken.mvo";
    writeFile(path, "not a document");

    MessageRecorder messages;
    EXPECT_FALSE(window->openDocument(path));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first.rfind("Unable to open file\n" + path, 0), 0u);
    EXPECT_EQ(messages.messages[0].second, "Error");
    EXPECT_EQ(documentText(window->periodData), before);
    EXPECT_EQ(caption(), title("Untitled"));
    EXPECT_TRUE(window->isModified());
}

TEST_F(MainWindowDocumentsTest, UnsavedWorkIsAskedForBeforeItGoes)
{
    struct Case {
        QMessageBox::StandardButton answer;
        bool pieceReplaced;
    };
    for (const Case c : {Case{QMessageBox::Cancel, false}, Case{QMessageBox::Discard, true}}) {
        window->createDefaultDocument();
        window->periodData.setTempo(130);
        answerQuestion(c.answer);
        if (c.pieceReplaced)
            acceptNewDialog();
        window->doNew();
        EXPECT_EQ(window->periodData.getTempo() == 100, c.pieceReplaced) << c.answer;
        EXPECT_EQ(window->isModified(), !c.pieceReplaced) << c.answer;
    }

    // Save on an untitled piece goes through Save As; then New goes on.
    window->periodData.setTempo(130);
    const std::string path = programFolder() + "mvos/kept.mvo";
    answerQuestion(QMessageBox::Save);
    chooseFile(path);
    acceptNewDialog();
    window->doNew();
    EXPECT_NE(readFile(path).find("130"), std::string::npos);
    EXPECT_EQ(window->periodData.getTempo(), 100);

    // Nothing to lose: no question.
    acceptNewDialog();
    window->doNew();
    EXPECT_EQ(window->periodData.getTempo(), 100);

    // Open asks too; Cancel comes before any file dialog and keeps the piece.
    window->periodData.setTempo(140);
    answerQuestion(QMessageBox::Cancel);
    window->doOpen();
    EXPECT_EQ(window->periodData.getTempo(), 140);
    EXPECT_TRUE(window->isModified());
}

TEST_F(MainWindowDocumentsTest, ExportWritesThePieceAsTheCardsShowItIntoMids)
{
    const std::string path = programFolder() + "mids/piece.mid";
    chooseFile(programFolder() + "mids/piece");  // the extension comes by itself
    window->doExportToMid();

    EXPECT_EQ(readFile(path), buildMidiFile(window->periodData, window->instrumentConf));
    EXPECT_EQ(readFile(path).substr(0, 4), "MThd");
    // Exporting saves nothing: the piece keeps its name.
    EXPECT_EQ(caption(), title("Untitled"));
}

TEST_F(MainWindowDocumentsTest, ClosingWithUnsavedWorkCanBeCancelled)
{
    window->periodData.setTempo(130);
    answerQuestion(QMessageBox::Cancel);
    QCloseEvent cancelled;
    QCoreApplication::sendEvent(window.get(), &cancelled);
    EXPECT_FALSE(cancelled.isAccepted());

    answerQuestion(QMessageBox::Discard);
    QCloseEvent discarded;
    QCoreApplication::sendEvent(window.get(), &discarded);
    EXPECT_TRUE(discarded.isAccepted());
}

}  // namespace
