#include "app/documents/Recovery.h"

#include "model/Composition.h"
#include "model/DocumentFile.h"
#include "model/ProgramFolders.h"
#include "platform/XmlDocument.h"
#include "platform/qt/UiThreadCalls.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <array>
#include <exception>
#include <filesystem>
#include <utility>

namespace {

constexpr const char* kUntitled = "Untitled";
constexpr const char* kOfferCaption = "Unsaved piece";
constexpr const char* kLeftByEnd = "Motivo ended without saving or discarding this piece:";
constexpr const char* kLeftByDemonstration =
    "Motivo ended while a demonstration ran, and this piece, put aside for it, was not brought back:";
constexpr const char* kUnchangedNote = "It has no changes beyond its file.";
constexpr const char* kOfferChoice =
    "Restore it to go on with it (it stays unsaved until you save it), discard it, or decide at the next start.";
constexpr const char* kRestoreButton = "Restore";
constexpr const char* kLaterButton = "Decide Later";
constexpr const char* kTakenReport =
    "The piece was not restored: another copy of Motivo took it first. It is that copy's now.";
constexpr const char* kKeepFailure =
    "Motivo cannot keep a safe copy of your unsaved piece:\n%1\nUntil it can, a crash would lose your changes "
    "since the last save: save your piece. This is said once while it lasts.";

// The tonics of the keys from seven flats to seven sharps.
constexpr std::array<const char*, 15> kMajorTonics = {"C flat", "G flat", "D flat", "A flat", "E flat",
                                                     "B flat", "F", "C", "G", "D", "A", "E", "B",
                                                     "F sharp", "C sharp"};
constexpr std::array<const char*, 15> kMinorTonics = {"A flat", "E flat", "B flat", "F", "C", "G", "D", "A",
                                                     "E", "B", "F sharp", "C sharp", "G sharp", "D sharp",
                                                     "A sharp"};
constexpr int kWholeNote = 480;  // ticks

// "G minor, 2/4, tempo 100, 8 motives, 23 notes": enough to tell pieces apart.
std::string pieceSummary(const TPeriodData& piece)
{
    const std::size_t tonic = static_cast<std::size_t>(piece.key.getSignature() + 7);
    std::string text = std::string(piece.key.isMinor() ? kMinorTonics[tonic] : kMajorTonics[tonic])
                       + (piece.key.isMinor() ? " minor" : " major");
    const int beat = piece.measure.getBeatValue();
    text += ", " + std::to_string(piece.measure.getBeatsPerMeasure()) + "/"
            + std::to_string(beat > 0 ? kWholeNote / beat : 0);
    text += ", tempo " + std::to_string(piece.getTempo());
    std::size_t motives = 0;
    std::size_t notes = 0;
    for (const TSentenceData& sentence : piece.sentences)
        for (const TPhraseData& phrase : sentence.phrases)
            for (const TMotive& motive : phrase.motives) {
                ++motives;
                notes += motive.notes.size();
            }
    text += ", " + std::to_string(motives) + (motives == 1 ? " motive, " : " motives, ");
    text += std::to_string(notes) + (notes == 1 ? " note" : " notes");
    return text;
}

std::string offerText(const TLeftPiece& left, const TKeptPiece& kept, const TPeriodData& piece, std::size_t waiting)
{
    std::string text = left.putAside ? kLeftByDemonstration : kLeftByEnd;
    text += "\n\n";
    if (kept.name == kUntitled) {
        text += kUntitled;
    } else {
        const std::filesystem::path file(kept.name);
        text += file.filename().string() + " (in " + file.parent_path().string() + ")";
    }
    // Appended piece by piece: "\n" + a temporary string trips GCC 12's -Wrestrict.
    text += '\n';
    text += pieceSummary(piece);
    text += "\nLast changed " + left.changed.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    if (!kept.changed)
        text += "\n" + std::string(kUnchangedNote);
    text += "\n\n" + std::string(kOfferChoice);
    if (waiting == 1)
        text += "\nOne more unsaved piece waits after this one.";
    else if (waiting > 1)
        text += '\n' + std::to_string(waiting) + " more unsaved pieces wait after this one.";
    return text;
}

}  // namespace

TRecovery::TPlaces TRecovery::TPlaces::ofThisCopy()
{
    TPlaces places;
    places.keptFolder = programFolder() + kKeptPieceFolder;
    places.putAsideFolder = programFolder() + kDemoScratchFolder;
    places.self = thisCopy();
    places.program = runningProgram(places.self.process).value_or("");
    return places;
}

TRecovery::TRecovery(TDocuments& documents, TDocumentsHost& host, TPlaces places, int keepDelayMs)
    : documents(documents), host(host), places(std::move(places))
{
    timer.setSingleShot(true);
    timer.setInterval(keepDelayMs);
    // A handler inside the event loop: nothing may escape it.
    timer.callOnTimeout([this] {
        try {
            keepNow();
        } catch (const std::exception& error) {
            keepFailed(error.what());
        }
    });
    documents.setListener(this);
}

TRecovery::~TRecovery()
{
    documents.setListener(nullptr);
}

void TRecovery::pieceChanged()
{
    platform::assertUiThread();
    // Armed once: steady changes do not put the keep off.
    if (!ended && !timer.isActive())
        timer.start();
}

void TRecovery::keepNow()
{
    platform::assertUiThread();
    std::string reason;
    if (!keep(reason))
        keepFailed(reason);
}

void TRecovery::keepBeforeEnd()
{
    platform::assertUiThread();
    std::string reason;
    keep(reason);
}

bool TRecovery::keep(std::string& reason)
{
    timer.stop();
    if (ended)
        return true;
    // The demonstration's piece is on screen; the user's is in its put-aside copy,
    // which is this copy's kept piece meanwhile.
    if (documents.isPieceAside()) {
        removeOwnFile();
        return true;
    }
    const TKeptPiece piece = documents.keptPiece();
    if (!piece.changed) {
        removeOwnFile();
        return true;
    }
    const std::string text = keptPieceText(piece);
    if (text == keptText)
        return true;
    if (ownFile.empty() && !reserveOwnFile(reason))
        return false;
    if (!writeDocumentText(ownFile, text, reason)) {
        reason = ownFile + "\n" + reason;
        return false;
    }
    keptText = text;
    failing = false;
    return true;
}

void TRecovery::end()
{
    platform::assertUiThread();
    timer.stop();
    removeOwnFile();
    ended = true;
}

bool TRecovery::reserveOwnFile(std::string& reason)
{
    std::error_code ignored;
    std::filesystem::create_directories(places.keptFolder, ignored);
    ownFile = ::reserveOwnFile(places.keptFolder, "", places.self, reason);
    if (ownFile.empty())
        reason = places.keptFolder + "\n" + reason;
    return !ownFile.empty();
}

void TRecovery::removeOwnFile()
{
    if (ownFile.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(ownFile, ignored);
    // The name is free again: another window of this copy may take it.
    ownFile.clear();
    keptText.clear();
}

void TRecovery::keepFailed(const std::string& reason)
{
    // Said once: a message every few seconds would stop the user's work.
    if (failing)
        return;
    failing = true;
    host.tell(QString::fromUtf8(kKeepFailure).arg(QString::fromStdString(reason)).toStdString(), "Warning");
}

void TRecovery::offerLeftPieces()
{
    platform::assertUiThread();
    const std::vector<TLeftPiece> left =
        findLeftPieces(places.keptFolder, places.putAsideFolder, places.self, places.program, places.processes);
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (offer(left[i], left.size() - i - 1) == TOffer::Done)
            return;
    }
}

TRecovery::TOffer TRecovery::offer(const TLeftPiece& left, std::size_t waiting)
{
    std::string text;
    std::string error;
    if (!platform::readXmlFile(left.path, text, error))
        return TOffer::Next;  // gone meanwhile, or no file to read
    std::error_code ignored;
    if (text.empty()) {
        // A name reserved and never written: nothing to offer.
        std::filesystem::remove(left.path, ignored);
        return TOffer::Next;
    }
    const TKeptPiece kept = readKeptPiece(text);
    TPeriodData piece;
    if (!readDocumentText(piece, kept.document).ok)
        return TOffer::Next;  // not a piece: left as it is
    QMessageBox question(QMessageBox::Question, QString::fromUtf8(kOfferCaption),
                         QString::fromStdString(offerText(left, kept, piece, waiting)),
                         QMessageBox::Open | QMessageBox::Discard | QMessageBox::Ignore, host.dialogOwner());
    question.button(QMessageBox::Open)->setText(QString::fromUtf8(kRestoreButton));
    question.button(QMessageBox::Ignore)->setText(QString::fromUtf8(kLaterButton));
    question.setDefaultButton(QMessageBox::Open);
    question.setEscapeButton(QMessageBox::Ignore);
    switch (host.ask(question)) {
    case QMessageBox::Open:
        restore(left);
        return TOffer::Done;
    case QMessageBox::Discard:
        // Gone already when another copy took it meanwhile.
        std::filesystem::remove(left.path, ignored);
        return TOffer::Next;
    default:
        return TOffer::Done;
    }
}

void TRecovery::restore(const TLeftPiece& left)
{
    // The piece on screen goes as by Open: its unsaved changes are asked for first.
    if (!documents.keepChangesOrDrop())
        return;
    std::string reason;
    if (ownFile.empty() && !reserveOwnFile(reason)) {
        keepFailed(reason);
        return;
    }
    // Taken in one step under this window's own name, so that of two copies starting
    // at once only one gets it; from then on it is this window's kept piece.
    if (!claimLeftPiece(left.path, ownFile)) {
        host.tell(kTakenReport, kOfferCaption);
        return;
    }
    keptText.clear();
    std::string text;
    if (!platform::readXmlFile(ownFile, text, reason) || !documents.restore(readKeptPiece(text), reason)) {
        // Kept under a name of this copy's that it does not take again: offered at
        // the next start.
        const std::string claimed = std::exchange(ownFile, std::string());
        host.tell("The piece could not be restored: " + reason + "\nIt is kept in " + claimed
                      + " and offered again at the next start.",
                  kOfferCaption);
        keepNow();
    }
}
