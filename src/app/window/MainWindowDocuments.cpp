// TMainWindow's documents: the default piece, New, Open, Save and Save As, the
// question that comes before unsaved work would be dropped, and the export of the
// piece as a standard MIDI file.

#include "app/window/MainWindow.h"

#include "app/dialogs/NewDialog.h"
#include "app/outline/PieceOutline.h"
#include "editor/period/UMotiveSet.h"
#include "model/DocumentFile.h"
#include "model/FileResult.h"
#include "model/Utilities.h"
#include "platform/XmlDocument.h"
#include "sound/MidiFileExport.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <utility>

namespace {

constexpr const char* kUntitled = "Untitled";
constexpr const char* kDocumentExtension = "mvo";
constexpr const char* kMidiExtension = "mid";
// The document filter in the file dialogs' notation.
constexpr const char* kDocumentNameFilters = "(*.mvo);;Any file (*)";
constexpr const char* kMidiNameFilters = "(*.mid);;Any file (*)";
constexpr const char* kUnsavedQuestion = "The piece has changes that are not saved. Save them?";
constexpr const char* kIncompleteFileReport =
    "The piece was opened, but the file holds parts this program does not know. They are left out of the piece "
    "or read as listed; saving over the file asks first:";
constexpr const char* kIncompleteFileQuestion =
    "holds parts of the piece this program does not know. Saving over it leaves them out or writes them as they "
    "were read. Save anyway?";
constexpr const char* kChangedCopyReport =
    "held the copy of your piece while the demonstration ran, and something else changed or removed it meanwhile. "
    "It was not used: your piece is back as it was when the demonstration began, and that file is left as it is.";

// The two names stand for the same file (a file that does not exist yet is
// compared by its name).
bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    return error ? std::filesystem::absolute(a, error) == std::filesystem::absolute(b, error) : same;
}

}  // namespace

void TMainWindow::createDefaultDocument()
{
    platform::assertUiThread();
    // Sentences A B | A1 B1 of two motives each, in G minor, 2/4 with an eighth's upbeat.
    TPieceOutline outline;
    outline.phraseCounts = {2, 2};
    outline.motiveCounts = {2, 2, 2, 2};
    outline.letters = {phraseLetterCode("A"), phraseLetterCode("B"), phraseLetterCode("A1"), phraseLetterCode("B1")};
    outline.key = TKey(-2, true);
    outline.measure = TMeasure(2, 120);
    outline.anacrusis = 60;
    outline.tempo = 100;
    buildPeriod(outline);
}

void TMainWindow::buildPeriod(const TPieceOutline& outline)
{
    platform::assertUiThread();
    // The cards point into the motives about to go.
    motivePlayer.stopPlaying();
    deletePeriodPanel();
    ::buildPeriod(periodData, outline);
    periodData.setName(kUntitled);
    periodData.notifyChanged();
    markSaved();
}

void TMainWindow::buildNewPiece(const TNewDialog& dialog)
{
    platform::assertUiThread();
    buildPeriod(dialog.getOutline());
    generateFirstChords();
    // The first chords are part of the new piece, not a change to it.
    markSaved();
}

void TMainWindow::markSaved()
{
    savedDocument = documentText(periodData);
}

bool TMainWindow::isModified() const
{
    // While a demonstration runs, its own piece is on screen: the user's piece,
    // put aside, is as changed as it was then.
    if (pieceAside)
        return pieceAside->modified;
    return documentText(periodData) != savedDocument;
}

int TMainWindow::ask(QMessageBox& question)
{
    const TDemonstrationHold held(*this);
    return question.exec();
}

bool TMainWindow::keepChangesOrDrop()
{
    platform::assertUiThread();
    // Asked before anything stops: Cancel leaves playback, a demonstration or a
    // self-test going.
    if (!isModified())
        return true;
    QMessageBox question(QMessageBox::Question, QString::fromStdString(bundle.getText("confirm")),
                         QString::fromUtf8(kUnsavedQuestion), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                         this);
    question.setDefaultButton(QMessageBox::Save);
    // Held until the answer has done what it does to the demonstration.
    const TDemonstrationHold held(*this);
    switch (ask(question)) {
    case QMessageBox::Save:
        // The piece a demonstration put aside comes back before it is saved.
        if (isDemonstrationRunning())
            stopBackgroundRun();
        doSave();
        return !isModified();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TMainWindow::doNew()
{
    platform::assertUiThread();
    if (!keepChangesOrDrop())
        return;
    motivePlayer.stopPlaying();
    // The manual window comes back when the dialog shows, above the main window.
    const bool manualWasVisible = isTheoryFormVisible();
    if (manualWasVisible)
        closeTheoryForm();
    TNewDialog dialog(this, this, this, manualWasVisible);
    // Window-modal: the manual window stays usable beside the dialog.
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return;
    buildNewPiece(dialog);
}

void TMainWindow::doSave()
{
    platform::assertUiThread();
    motivePlayer.stopPlaying();
    if (periodData.name == kUntitled)
        doSaveAs();
    else
        saveDocument(periodData.name);
}

void TMainWindow::doSaveAs()
{
    platform::assertUiThread();
    motivePlayer.stopPlaying();
    QFileDialog dialog(this);
    setUpDocumentDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string fileName = dialog.selectedFiles().front().toStdString();
    if (confirmOverwrite(fileName))
        saveDocument(fileName);
}

void TMainWindow::doOpen()
{
    platform::assertUiThread();
    if (!keepChangesOrDrop())
        return;
    motivePlayer.stopPlaying();
    show();
    QFileDialog dialog(this);
    setUpDocumentDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        openDocument(dialog.selectedFiles().front().toStdString());
}

void TMainWindow::setUpDocumentDialog(QFileDialog& dialog)
{
    setUpFileDialog(dialog, kDocumentFolder, kDocumentNameFilters, kDocumentExtension);
}

void TMainWindow::setUpFileDialog(QFileDialog& dialog, const char* folderName, const char* nameFilters,
                                  const char* extension)
{
    const std::string folder = programFolder() + folderName;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Our own dialog and our own overwrite question, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDirectory(QString::fromStdString(folder));
    dialog.setNameFilter(QString::fromUtf8(nameFilters));
    dialog.setDefaultSuffix(QString::fromUtf8(extension));
}

bool TMainWindow::confirmOverwrite(const std::string& fileName)
{
    std::error_code ignored;
    if (!std::filesystem::exists(fileName, ignored))
        return true;
    const std::string text = bundle.getText("the file") + "\n" + fileName + "\n" + bundle.getText("already exists");
    QMessageBox question(QMessageBox::Warning, QString::fromStdString(bundle.getText("warning")),
                         QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel, this);
    return ask(question) == QMessageBox::Ok;
}

bool TMainWindow::saveDocument(const std::string& fileName)
{
    platform::assertUiThread();
    const bool overIncompleteFile = !incompleteFile.empty() && sameFile(fileName, incompleteFile);
    if (overIncompleteFile && !confirmSavingOverIncompleteFile(fileName))
        return false;
    std::string message;
    std::string reason;
    if (!::saveDocument(periodData, fileName, bundle, message, reason)) {
        // The old file stays as it was.
        showMessage(message + "\n" + reason, bundle.getText("error"));
        return false;
    }
    if (overIncompleteFile)
        incompleteFile.clear();
    markSaved();
    return true;
}

bool TMainWindow::confirmSavingOverIncompleteFile(const std::string& fileName)
{
    const std::string text = bundle.getText("the file") + "\n" + fileName + "\n" + kIncompleteFileQuestion;
    QMessageBox question(QMessageBox::Warning, QString::fromStdString(bundle.getText("warning")),
                         QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::Cancel);
    return ask(question) == QMessageBox::Ok;
}

bool TMainWindow::openDocument(const std::string& fileName)
{
    platform::assertUiThread();
    // The cards point into the motives about to go, and the player plays them; the
    // read motives come in whole, with no listener and no history of their own.
    const TDocumentResult result = ::openDocument(periodData, fileName, [this] {
        motivePlayer.stopPlaying();
        deletePeriodPanel();
    });
    if (!result.ok) {
        // The piece on screen stays as it was.
        showMessage(openErrorMessage(bundle, fileName) + "\n" + result.reason, bundle.getText("error"));
        return false;
    }
    markSaved();
    incompleteFile.clear();
    if (!result.skipped.empty()) {
        // What was left out or read otherwise is lost once the piece is saved over
        // its file: the piece counts as changed, and saving over that file asks first.
        incompleteFile = fileName;
        savedDocument.clear();
        showMessage(std::string(kIncompleteFileReport) + "\n" + result.skipped.text(), bundle.getText("warning"));
    }
    return true;
}

bool TMainWindow::putPieceAside(const std::string& copy)
{
    platform::assertUiThread();
    // The save writes this very text: nothing changes the piece in between.
    TPieceAside aside{periodData.name, savedDocument, incompleteFile, isModified(), documentText(periodData)};
    if (!saveDocument(copy))
        return false;
    pieceAside = std::move(aside);
    return true;
}

bool TMainWindow::bringPieceBack(const std::string& copy)
{
    platform::assertUiThread();
    const std::optional<TPieceAside> aside = std::exchange(pieceAside, std::nullopt);
    // Only the piece this window put aside comes back, and from what it remembers:
    // the copy is there for a program that ends meanwhile, and another copy of the
    // program or anyone else may have changed it.
    if (!aside)
        return false;
    // The file with parts left out holds them still, whatever comes back.
    incompleteFile = aside->incompleteFile;
    const TDocumentResult result = ::openDocumentText(periodData, aside->text, aside->name, [this] {
        motivePlayer.stopPlaying();
        deletePeriodPanel();
    });
    if (!result.ok)
        return false;
    savedDocument = aside->savedDocument;
    std::string held;
    std::string error;
    if (platform::readXmlFile(copy, held, error) && held == aside->text) {
        std::error_code ignored;
        std::filesystem::remove(copy, ignored);
    } else {
        showMessage(bundle.getText("the file") + "\n" + copy + "\n" + kChangedCopyReport, bundle.getText("warning"));
    }
    return true;
}

bool TMainWindow::saveToFile(const std::string& fileName)
{
    platform::assertUiThread();
    return saveDocument(fileName);
}

bool TMainWindow::openFromFile(const std::string& fileName)
{
    platform::assertUiThread();
    return openDocument(fileName);
}

void TMainWindow::doExportToMid()
{
    platform::assertUiThread();
    motivePlayer.stopPlaying();
    QFileDialog dialog(this);
    setUpFileDialog(dialog, kMidiFolder, kMidiNameFilters, kMidiExtension);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string fileName = dialog.selectedFiles().front().toStdString();
    if (confirmOverwrite(fileName))
        exportMidiFile(fileName);
}

bool TMainWindow::exportMidiFile(const std::string& fileName)
{
    platform::assertUiThread();
    // The motives as the cards show them, in period order.
    std::vector<const TMotive*> motives;
    for (TUMotiveSet* card : getMotiveCards())
        motives.push_back(card->getMotive());
    return showFailure(::exportMidiFile(fileName, periodData, motives, instrumentConf, bundle));
}
