// TDocuments: New, Open, Save and Save As, the questions that come before work
// would be lost, the piece a demonstration puts aside, and a kept piece restored.

#include "app/documents/Documents.h"

#include "model/DocumentFile.h"
#include "model/MessageBundle.h"
#include "model/Composition.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/XmlDocument.h"
#include "platform/qt/UiThreadCalls.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

#include <filesystem>
#include <utility>

namespace {

constexpr const char* kUntitled = "Untitled";
constexpr const char* kDocumentExtension = "mvo";
// The document filter in the file dialogs' notation.
constexpr const char* kDocumentNameFilters = "(*.mvo);;Any file (*)";
constexpr const char* kUnsavedQuestion = "The piece has changes that are not saved. Save them?";
constexpr const char* kIncompleteFileReport =
    "The piece was opened, but the file holds parts this program does not know. They are left out of the piece "
    "or read as listed; saving over the file asks first:";
constexpr const char* kIncompleteFileQuestion =
    "holds parts of the piece this program does not know. Saving over it leaves them out or writes them as they "
    "were read. Save anyway?";
constexpr const char* kChangedFileQuestion =
    "was changed since this piece was opened or last saved here, by another copy of Motivo or another program. "
    "Saving over it replaces those changes with this piece.";
constexpr const char* kOverwriteButton = "Overwrite";
constexpr const char* kSaveAsButton = "Save As...";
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

TDocuments::TDocuments(TPeriodData& periodData, const TMessageBundle& bundle, TDocumentsHost& host)
    : periodData(periodData), bundle(bundle), host(host)
{
}

void TDocuments::createDefault()
{
    platform::assertUiThread();
    TPieceOutline outline;
    outline.phraseCounts = {2, 2};
    outline.motiveCounts = {2, 2, 2, 2};
    outline.letters = {phraseLetterCode("A"), phraseLetterCode("B"), phraseLetterCode("A1"), phraseLetterCode("B1")};
    outline.key = TKey(-2, true);
    outline.measure = TMeasure(2, 120);
    outline.anacrusis = 60;
    outline.tempo = 100;
    build(outline);
}

void TDocuments::build(const TPieceOutline& outline)
{
    platform::assertUiThread();
    host.pieceGoes();
    ::buildPeriod(periodData, outline);
    periodData.setName(kUntitled);
    periodData.notifyChanged();
    fileSeen.clear();
    markSaved();
}

void TDocuments::buildNew(const TPieceOutline& outline)
{
    platform::assertUiThread();
    build(outline);
    host.newPieceBuilt();
    // The first chords are part of the new piece, not a change to it.
    markSaved();
}

void TDocuments::markSaved()
{
    savedDocument = documentText(periodData);
    tellListener();
}

void TDocuments::tellListener()
{
    if (listener)
        listener->pieceSavedOrReplaced();
}

bool TDocuments::isModified() const
{
    // While a demonstration runs, its own piece is on screen: the user's piece,
    // put aside, is as changed as it was then.
    if (pieceAside)
        return pieceAside->modified;
    return documentText(periodData) != savedDocument;
}

bool TDocuments::keepChangesOrDrop()
{
    platform::assertUiThread();
    // Asked before anything stops: Cancel leaves playback, a demonstration or a
    // self-test going.
    if (!isModified())
        return true;
    QMessageBox question(QMessageBox::Question, QString::fromStdString(bundle.getText("confirm")),
                         QString::fromUtf8(kUnsavedQuestion), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                         host.dialogOwner());
    question.setDefaultButton(QMessageBox::Save);
    // Held until the answer has done what it does to the demonstration.
    const std::unique_ptr<TDocumentsHost::THold> held = host.holdDemonstration();
    switch (host.ask(question)) {
    case QMessageBox::Save:
        // The piece a demonstration put aside comes back before it is saved.
        host.stopDemonstration();
        doSave();
        return !isModified();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TDocuments::doNew()
{
    platform::assertUiThread();
    if (!keepChangesOrDrop())
        return;
    host.stopPlaying();
    if (const std::optional<TPieceOutline> outline = host.chooseNewPiece())
        buildNew(*outline);
}

void TDocuments::doSave()
{
    platform::assertUiThread();
    host.stopPlaying();
    if (periodData.name == kUntitled)
        doSaveAs();
    else
        save(periodData.name);
}

void TDocuments::doSaveAs()
{
    platform::assertUiThread();
    host.stopPlaying();
    saveAs();
}

bool TDocuments::saveAs()
{
    const std::optional<std::string> fileName =
        chooseFileToWrite(kDocumentFolder, kDocumentNameFilters, kDocumentExtension);
    // An existing file was agreed to be replaced in the dialog's own question.
    return fileName && saveTo(*fileName, true);
}

std::optional<std::string> TDocuments::chooseFileToWrite(const char* folderName, const char* nameFilters,
                                                         const char* extension)
{
    platform::assertUiThread();
    QFileDialog dialog(host.dialogOwner());
    setUpFileDialog(dialog, folderName, nameFilters, extension);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::string fileName = dialog.selectedFiles().front().toStdString();
    if (!confirmOverwrite(fileName))
        return std::nullopt;
    return fileName;
}

void TDocuments::doOpen()
{
    platform::assertUiThread();
    if (!keepChangesOrDrop())
        return;
    host.stopPlaying();
    host.showOwner();
    QFileDialog dialog(host.dialogOwner());
    setUpFileDialog(dialog, kDocumentFolder, kDocumentNameFilters, kDocumentExtension);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        open(dialog.selectedFiles().front().toStdString());
}

void TDocuments::setUpFileDialog(QFileDialog& dialog, const char* folderName, const char* nameFilters,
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

bool TDocuments::confirmOverwrite(const std::string& fileName)
{
    platform::assertUiThread();
    std::error_code ignored;
    if (!std::filesystem::exists(fileName, ignored))
        return true;
    const std::string text = bundle.getText("the file") + "\n" + fileName + "\n" + bundle.getText("already exists");
    QMessageBox question(QMessageBox::Warning, QString::fromStdString(bundle.getText("warning")),
                         QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel, host.dialogOwner());
    return host.ask(question) == QMessageBox::Ok;
}

bool TDocuments::save(const std::string& fileName)
{
    platform::assertUiThread();
    return saveTo(fileName, false);
}

bool TDocuments::saveTo(const std::string& fileName, bool overwriteAsked)
{
    bool replaceAgreed = false;
    if (!overwriteAsked && changedOnDisk(fileName)) {
        switch (askAboutChangedFile(fileName)) {
        case QMessageBox::Ok:
            // Whatever the file holds now, parts left out of the piece included.
            replaceAgreed = true;
            break;
        case QMessageBox::Save:
            return saveAs();
        default:
            return false;
        }
    }
    const bool overIncompleteFile = !incomplete.empty() && sameFile(fileName, incomplete);
    if (overIncompleteFile && !replaceAgreed && !confirmSavingOverIncompleteFile(fileName))
        return false;
    std::string message;
    std::string reason;
    if (!::saveDocument(periodData, fileName, bundle, message, reason)) {
        // The old file stays as it was.
        host.tell(message + "\n" + reason, bundle.getText("error"));
        return false;
    }
    if (overIncompleteFile)
        incomplete.clear();
    // What the file holds now: the text saveDocument wrote.
    fileSeen = textFingerprint(documentText(periodData));
    markSaved();
    return true;
}

bool TDocuments::changedOnDisk(const std::string& fileName) const
{
    // Only the piece's own file was read or written here; a file removed meanwhile
    // is simply written, and one touched but not changed is no change.
    if (periodData.name == kUntitled || !sameFile(fileName, periodData.name))
        return false;
    const std::optional<std::string> now = fileFingerprint(fileName);
    return now && *now != fileSeen;
}

int TDocuments::askAboutChangedFile(const std::string& fileName)
{
    const std::string text = bundle.getText("the file") + "\n" + fileName + "\n" + kChangedFileQuestion;
    QMessageBox question(QMessageBox::Warning, QString::fromStdString(bundle.getText("warning")),
                         QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Save | QMessageBox::Cancel,
                         host.dialogOwner());
    question.button(QMessageBox::Ok)->setText(QString::fromUtf8(kOverwriteButton));
    question.button(QMessageBox::Save)->setText(QString::fromUtf8(kSaveAsButton));
    question.setDefaultButton(QMessageBox::Cancel);
    return host.ask(question);
}

bool TDocuments::confirmSavingOverIncompleteFile(const std::string& fileName)
{
    const std::string text = bundle.getText("the file") + "\n" + fileName + "\n" + kIncompleteFileQuestion;
    QMessageBox question(QMessageBox::Warning, QString::fromStdString(bundle.getText("warning")),
                         QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel, host.dialogOwner());
    question.setDefaultButton(QMessageBox::Cancel);
    return host.ask(question) == QMessageBox::Ok;
}

bool TDocuments::open(const std::string& fileName)
{
    platform::assertUiThread();
    // What the file holds is taken before it is read: should anyone write it in
    // between, saving over it asks rather than not.
    const std::optional<std::string> seen = fileFingerprint(fileName);
    // The read motives come in whole, with no listener and no history of their own.
    const TDocumentResult result = ::openDocument(periodData, fileName, [this] { host.pieceGoes(); });
    if (!result.ok) {
        // The piece on screen stays as it was.
        host.tell(openErrorMessage(bundle, fileName) + "\n" + result.reason, bundle.getText("error"));
        return false;
    }
    fileSeen = seen.value_or("");
    incomplete.clear();
    markSaved();
    if (!result.skipped.empty()) {
        // What was left out or read otherwise is lost once the piece is saved over
        // its file: the piece counts as changed, and saving over that file asks first.
        incomplete = fileName;
        savedDocument.clear();
        tellListener();
        host.tell(std::string(kIncompleteFileReport) + "\n" + result.skipped.text(), bundle.getText("warning"));
    }
    return true;
}

bool TDocuments::putPieceAside(const std::string& copy)
{
    platform::assertUiThread();
    const TKeptPiece piece = keptPiece();
    std::string text = keptPieceText(piece);
    std::string reason;
    if (!writeDocumentText(copy, text, reason)) {
        host.tell(bundle.getText("save error") + "\n" + copy + "\n" + reason, bundle.getText("error"));
        return false;
    }
    pieceAside = TPieceAside{piece.name, savedDocument, incomplete, fileSeen, piece.changed, std::move(text)};
    tellListener();
    return true;
}

bool TDocuments::bringPieceBack(const std::string& copy)
{
    platform::assertUiThread();
    const std::optional<TPieceAside> aside = std::exchange(pieceAside, std::nullopt);
    // Only the piece put aside here comes back, and from what is remembered: the
    // copy is there for a program that ends meanwhile, and another copy of the
    // program or anyone else may have changed it.
    if (!aside)
        return false;
    // The file with parts left out holds them still, whatever comes back.
    incomplete = aside->incompleteFile;
    const TDocumentResult result =
        ::openDocumentText(periodData, aside->text, aside->name, [this] { host.pieceGoes(); });
    if (!result.ok)
        return false;
    savedDocument = aside->savedDocument;
    fileSeen = aside->fileSeen;
    tellListener();
    std::string held;
    std::string error;
    if (platform::readXmlFile(copy, held, error) && held == aside->text) {
        std::error_code ignored;
        std::filesystem::remove(copy, ignored);
    } else {
        host.tell(bundle.getText("the file") + "\n" + copy + "\n" + kChangedCopyReport, bundle.getText("warning"));
    }
    return true;
}

TKeptPiece TDocuments::keptPiece() const
{
    TKeptPiece piece{periodData.name, fileSeen, incomplete, false, documentText(periodData)};
    piece.changed = piece.document != savedDocument;
    return piece;
}

bool TDocuments::restore(const TKeptPiece& piece, std::string& reason)
{
    platform::assertUiThread();
    TDocumentResult result = ::openDocumentText(periodData, piece.document, piece.name, [this] { host.pieceGoes(); });
    if (!result.ok) {
        reason = std::move(result.reason);
        return false;
    }
    // Unsaved work, whatever it was when kept: Save writes it where the user meant,
    // and asks first should that file have changed since it was read or written.
    savedDocument.clear();
    incomplete = piece.incompleteFile;
    fileSeen = piece.fileFingerprint;
    tellListener();
    return true;
}
