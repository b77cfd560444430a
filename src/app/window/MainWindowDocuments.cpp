// TMainWindow's documents: the default piece, New, Open, Save and Save As, the
// question that comes before unsaved work would be dropped, and the export of the
// piece as a standard MIDI file.

#include "app/window/MainWindow.h"

#include "app/dialogs/NewDialog.h"
#include "app/outline/PieceOutline.h"
#include "editor/period/UMotiveSet.h"
#include "model/DocumentFile.h"
#include "model/Utilities.h"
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

}  // namespace

void TMainWindow::createDefaultDocument()
{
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
    return documentText(periodData) != savedDocument;
}

bool TMainWindow::keepChangesOrDrop()
{
    if (!isModified())
        return true;
    QMessageBox question(QMessageBox::Question, QString::fromStdString(bundle.getText("confirm")),
                         QString::fromUtf8(kUnsavedQuestion), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                         this);
    question.setDefaultButton(QMessageBox::Save);
    switch (question.exec()) {
    case QMessageBox::Save:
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
    motivePlayer.stopPlaying();
    if (!keepChangesOrDrop())
        return;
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
    motivePlayer.stopPlaying();
    if (periodData.name == kUntitled)
        doSaveAs();
    else
        saveDocument(periodData.name);
}

void TMainWindow::doSaveAs()
{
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
    motivePlayer.stopPlaying();
    if (!keepChangesOrDrop())
        return;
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
    return question.exec() == QMessageBox::Ok;
}

bool TMainWindow::saveDocument(const std::string& fileName)
{
    std::string message;
    std::string reason;
    if (!::saveDocument(periodData, fileName, bundle, message, reason)) {
        showMessage(message, bundle.getText("error"));
        return false;
    }
    markSaved();
    return true;
}

bool TMainWindow::openDocument(const std::string& fileName)
{
    TPeriodData read;
    std::string reason;
    if (!readPeriodFile(fileName, read, reason)) {
        // The piece on screen stays as it was.
        showMessage(openErrorMessage(bundle, fileName), bundle.getText("error"));
        return false;
    }
    // The cards point into the motives about to go; the read motives come in
    // whole, with no listener and no history of their own.
    motivePlayer.stopPlaying();
    deletePeriodPanel();
    replacePiece(periodData, read);
    periodData.notifyTempoChanged();
    periodData.notifyNameChanged();
    periodData.notifyChanged();
    markSaved();
    return true;
}

bool TMainWindow::saveToFile(const std::string& fileName)
{
    return saveDocument(fileName);
}

bool TMainWindow::openFromFile(const std::string& fileName)
{
    return openDocument(fileName);
}

void TMainWindow::doExportToMid()
{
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
    // The motives as the cards show them, in period order.
    std::vector<const TMotive*> motives;
    for (TUMotiveSet* card : getMotiveCards())
        motives.push_back(card->getMotive());
    return ::exportMidiFile(fileName, periodData, motives, instrumentConf, bundle);
}
