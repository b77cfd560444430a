// TRecovery without a window: the unsaved piece kept after a change and removed
// when its life ends, the user's piece kept while a demonstration has it aside, a
// failure told once, and the pieces dead copies left offered at the start. The
// copies of the program are fakes: a table of running processes, a mark each.

#include "app/documents/Recovery.h"

#include "model/Composition.h"
#include "model/DocumentFile.h"
#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"

#include "app/FilesAndDialogs.h"
#include "support/EventWaits.h"
#include "support/FakeDocumentsHost.h"
#include "support/FakeProcesses.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using app_test::readFile;
using app_test::writeFile;
using testing_support::FakeDocumentsHost;

const TCopyMark kSelf{"studio", 100};

// The offer's text for a piece of the default form, in the rules' words.
std::string offerText(const std::string& opening, const std::string& what, int tempo, const std::string& changed,
                      const std::string& after = "")
{
    return opening + "\n\n" + what + "\nG minor, 2/4, tempo " + std::to_string(tempo)
           + ", 8 motives, 0 notes\nLast changed " + changed + after
           + "\n\nRestore it to go on with it (it stays unsaved until you save it), discard it, or decide at the "
             "next start.";
}
constexpr const char* kLeftByEnd = "Motivo ended without saving or discarding this piece:";
constexpr const char* kLeftByDemonstration =
    "Motivo ended while a demonstration ran, and this piece, put aside for it, was not brought back:";

// A file's modification time, as the offer shows it: local time to the minute.
void setChanged(const std::string& path, const QDateTime& when)
{
    const auto system = std::chrono::sys_seconds(std::chrono::seconds(when.toSecsSinceEpoch()));
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        removeFolders();
        std::filesystem::create_directories(mvos);
        std::filesystem::create_directories(aside);
        documents.createDefault();
        recovery.emplace(documents, host, places(kSelf));
    }
    void TearDown() override
    {
        recovery.reset();
        removeFolders();
    }
    // Whatever stands there, a file in a folder's place too.
    void removeFolders()
    {
        for (const std::string& folder : {kept, aside, mvos})
            std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
    }

    TRecovery::TPlaces places(const TCopyMark& self)
    {
        return {kept, aside, self, "motivo", processes.lookup()};
    }
    std::string keptName(long long process, int n = 0) const
    {
        return kept + "studio-" + std::to_string(process) + "-" + std::to_string(n) + ".mvo";
    }
    // A copy of the program that ran as that process, did `work` to its piece,
    // kept it and ended without a word: its kept piece.
    std::string leftBy(long long process, const std::function<void(TPeriodData&, TDocuments&)>& work)
    {
        TPeriodData piece;
        FakeDocumentsHost itsHost;
        TDocuments itsDocuments(piece, bundle, itsHost);
        itsDocuments.createDefault();
        TRecovery itsRecovery(itsDocuments, itsHost, places({"studio", process}));
        work(piece, itsDocuments);
        itsRecovery.keepNow();
        return itsRecovery.keptFile();
    }
    static TKeptPiece keptIn(const std::string& file) { return readKeptPiece(readFile(file)); }
    // The piece a kept file holds, as its document.
    static std::string pieceIn(const std::string& file)
    {
        TPeriodData read;
        EXPECT_TRUE(readDocumentText(read, readFile(file)).ok);
        return documentText(read);
    }

    const std::string kept = programFolder() + kKeptPieceFolder;
    const std::string aside = programFolder() + kDemoScratchFolder;
    const std::string mvos = programFolder() + kDocumentFolder;
    testing_support::FakeProcesses processes{{{kSelf.process, "motivo"}}};
    TPeriodData piece;
    TEngMessageBundle bundle;
    FakeDocumentsHost host;
    TDocuments documents{piece, bundle, host};
    std::optional<TRecovery> recovery;
};

// A change arms one keep; the keep writes the piece with what is known of it into
// a file of this copy's own, and leaves nothing armed.
TEST_F(RecoveryTest, AChangeIsKeptInAFileOfThisCopysOwn)
{
    EXPECT_FALSE(recovery->isKeepArmed());
    ASSERT_TRUE(documents.save(mvos + "rondo.mvo"));
    piece.setTempo(130);
    recovery->pieceChanged();
    EXPECT_TRUE(recovery->isKeepArmed());

    recovery->keepNow();
    EXPECT_FALSE(recovery->isKeepArmed());
    EXPECT_EQ(recovery->keptFile(), keptName(kSelf.process));
    const TKeptPiece keptPiece = keptIn(recovery->keptFile());
    EXPECT_EQ(keptPiece.name, mvos + "rondo.mvo");
    EXPECT_EQ(keptPiece.fileFingerprint, textFingerprint(readFile(mvos + "rondo.mvo")));
    EXPECT_TRUE(keptPiece.changed);
    EXPECT_EQ(pieceIn(recovery->keptFile()), documentText(piece));

    // A later change goes to the same file.
    piece.setTempo(140);
    recovery->keepNow();
    EXPECT_EQ(recovery->keptFile(), keptName(kSelf.process));
    EXPECT_EQ(pieceIn(recovery->keptFile()), documentText(piece));
    EXPECT_TRUE(host.told.empty());
}

// Steady work does not put the keep off: changes every few milliseconds, and the
// piece is kept once the delay after the first is over.
TEST_F(RecoveryTest, ChangesThatGoOnAreKeptWithinTheDelay)
{
    recovery.emplace(documents, host, places(kSelf), 50);
    int tempo = 60;
    const bool keptInTime = testing_support::waitFor(
        [&] {
            piece.setTempo(++tempo);
            recovery->pieceChanged();
            return !recovery->keptFile().empty();
        },
        30000);
    ASSERT_TRUE(keptInTime);
    EXPECT_TRUE(keptIn(recovery->keptFile()).changed);
}

// Whatever ends the unsaved piece's life removes its kept copy at once: a save, a
// piece built or opened in its place, the piece back as it was, the run's normal
// end. Discarded but still on screen (New cancelled), it stays kept.
TEST_F(RecoveryTest, WhatEndsTheUnsavedPieceRemovesItsKeptCopy)
{
    const std::string file = mvos + "rondo.mvo";
    TPieceOutline outline;
    outline.phraseCounts = {1};
    outline.motiveCounts = {2};
    outline.letters = {phraseLetterCode("A")};
    const struct {
        const char* what;
        std::function<void()> action;
        bool keptAfter;
    } cases[] = {
        {"a save", [&] { EXPECT_TRUE(documents.save(file)); }, false},
        {"a new piece", [&] { documents.createDefault(); }, false},
        {"New answered with Discard",
         [&] {
             host.answers = {QMessageBox::Discard};
             host.newPiece = outline;
             documents.doNew();
         },
         false},
        {"New answered with Discard and then cancelled",
         [&] {
             host.answers = {QMessageBox::Discard};
             host.newPiece.reset();
             documents.doNew();
         },
         true},
        {"another piece opened", [&] { EXPECT_TRUE(documents.open(file)); }, false},
        {"the change undone", [&] {
             piece.setTempo(100);
             recovery->pieceChanged();
             recovery->keepNow();
         },
         false},
        {"the run's end", [&] { recovery->end(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recovery.emplace(documents, host, places(kSelf));
        documents.createDefault();
        writeFile(file, documentText(piece));
        piece.setTempo(130);
        recovery->keepNow();
        const std::string keptFile = recovery->keptFile();
        ASSERT_TRUE(std::filesystem::exists(keptFile));
        host = FakeDocumentsHost();

        c.action();
        EXPECT_EQ(std::filesystem::exists(keptFile), c.keptAfter);
        EXPECT_EQ(recovery->keptFile().empty(), !c.keptAfter);
        EXPECT_EQ(host.unexpectedQuestions, 0);
        std::filesystem::remove(keptFile);
    }
    // Ended, nothing is kept any more.
    piece.setTempo(90);
    recovery->pieceChanged();
    EXPECT_FALSE(recovery->isKeepArmed());
    recovery->keepNow();
    EXPECT_TRUE(std::filesystem::is_empty(kept));
}

// While a demonstration has the user's piece aside, its put-aside copy is the kept
// piece and nothing of the demonstration's piece is kept; back, the user's piece
// is kept again.
TEST_F(RecoveryTest, WhileThePieceIsPutAsideOnlyTheUsersPieceIsKept)
{
    const std::string demonstration = mvos + "demonstration.mvo";
    writeFile(demonstration, documentText(piece));
    const std::string copy = aside + "temp-studio-100-0.mvo";
    piece.setTempo(130);
    const std::string users = documentText(piece);
    recovery->keepNow();
    const std::string keptFile = recovery->keptFile();

    ASSERT_TRUE(documents.putPieceAside(copy));
    EXPECT_FALSE(std::filesystem::exists(keptFile));
    EXPECT_EQ(pieceIn(copy), users);
    ASSERT_TRUE(documents.open(demonstration));
    piece.setTempo(60);
    recovery->pieceChanged();
    recovery->keepNow();
    EXPECT_TRUE(recovery->keptFile().empty());
    EXPECT_EQ(std::vector<std::filesystem::directory_entry>(std::filesystem::directory_iterator(kept), {}).size(), 0u);

    ASSERT_TRUE(documents.bringPieceBack(copy));
    EXPECT_FALSE(std::filesystem::exists(copy));
    ASSERT_FALSE(recovery->keptFile().empty());
    EXPECT_EQ(pieceIn(recovery->keptFile()), users);
    EXPECT_TRUE(host.told.empty());
}

// A keep that fails is told once, not at every keep; once one works, the next
// failure is told again.
TEST_F(RecoveryTest, AFailedKeepIsToldOnceWhileItLasts)
{
    std::filesystem::remove_all(kept);
    writeFile(programFolder() + "kept", "a file where the folder would be");
    for (int tempo : {130, 131, 132}) {
        piece.setTempo(tempo);
        recovery->keepNow();
    }
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_NE(host.told[0].first.find("Motivo cannot keep a safe copy of your unsaved piece:\n" + kept),
              std::string::npos)
        << host.told[0].first;
    EXPECT_NE(host.told[0].first.find("save your piece"), std::string::npos) << host.told[0].first;
    EXPECT_EQ(host.told[0].second, "Warning");

    std::filesystem::remove(programFolder() + "kept");
    piece.setTempo(133);
    recovery->keepNow();
    ASSERT_FALSE(recovery->keptFile().empty());
    EXPECT_EQ(host.told.size(), 1u);

    // Its own file turned into a folder: the write fails, and is told.
    const std::string keptFile = recovery->keptFile();
    std::filesystem::remove(keptFile);
    std::filesystem::create_directories(keptFile);
    for (int tempo : {134, 135}) {
        piece.setTempo(tempo);
        recovery->keepNow();
    }
    ASSERT_EQ(host.told.size(), 2u);
    EXPECT_NE(host.told[1].first.find(keptFile), std::string::npos) << host.told[1].first;
}

// A dead copy's unsaved piece is offered with what it is and when it was last
// changed; restored, it is the unsaved piece on screen under its name and this
// copy's kept piece, and Save writes its file, asking first only when that file
// changed since the dead copy read or wrote it.
TEST_F(RecoveryTest, ADeadCopysPieceIsOfferedAndRestoredUnderItsName)
{
    const std::string file = mvos + "rondo.mvo";
    for (const bool fileChangedSince : {false, true}) {
        SCOPED_TRACE(fileChangedSince ? "its file changed since" : "its file as the copy left it");
        recovery.emplace(documents, host, places(kSelf));
        documents.createDefault();
        std::string theirs;
        const std::string left = leftBy(400, [&](TPeriodData& p, TDocuments& d) {
            EXPECT_TRUE(d.save(file));
            p.setTempo(140);
            theirs = documentText(p);
        });
        ASSERT_EQ(left, keptName(400));
        setChanged(left, QDateTime(QDate(2024, 5, 17), QTime(14, 3)));
        if (fileChangedSince)
            writeFile(file, readFile(file) + "\n");
        host = FakeDocumentsHost();
        host.answers = {QMessageBox::Open, QMessageBox::Cancel};

        recovery->offerLeftPieces();
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0], offerText(kLeftByEnd, "rondo.mvo (in " + programFolder() + "mvos)", 140,
                                               "2024-05-17 14:03"));
        EXPECT_EQ(documentText(piece), theirs);
        EXPECT_EQ(piece.name, file);
        EXPECT_TRUE(documents.isModified());
        EXPECT_FALSE(std::filesystem::exists(left));
        ASSERT_EQ(recovery->keptFile(), keptName(kSelf.process));
        EXPECT_EQ(keptIn(recovery->keptFile()).name, file);
        EXPECT_EQ(pieceIn(recovery->keptFile()), theirs);

        EXPECT_EQ(documents.save(file), !fileChangedSince);
        EXPECT_EQ(host.questions.size(), fileChangedSince ? 2u : 1u);
        EXPECT_EQ(recovery->keptFile().empty(), !fileChangedSince);
        EXPECT_EQ(host.unexpectedQuestions, 0);
    }
}

// Several left pieces: one question at a time, the newest first. Discard removes
// that piece and goes on; Decide Later leaves it and the rest for the next start;
// Restore takes that piece and leaves the rest.
TEST_F(RecoveryTest, LeftPiecesAreOfferedOneAtATimeNewestFirst)
{
    const std::vector<int> tempos = {141, 142, 143};
    std::vector<std::string> left;
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        left.push_back(leftBy(400 + static_cast<long long>(i), [&](TPeriodData& p, TDocuments&) { p.setTempo(tempos[i]); }));
        setChanged(left.back(), QDateTime(QDate(2024, 5, 17), QTime(14, static_cast<int>(i))));
    }
    host.answers = {QMessageBox::Discard, QMessageBox::Ignore};
    recovery->offerLeftPieces();
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[0], offerText(kLeftByEnd, "Untitled", 143, "2024-05-17 14:02")
                                     + "\n2 more unsaved pieces wait after this one.");
    EXPECT_EQ(host.questions[1], offerText(kLeftByEnd, "Untitled", 142, "2024-05-17 14:01")
                                     + "\nOne more unsaved piece waits after this one.");
    EXPECT_FALSE(std::filesystem::exists(left[2]));
    EXPECT_TRUE(std::filesystem::exists(left[1]));
    EXPECT_TRUE(std::filesystem::exists(left[0]));
    EXPECT_FALSE(documents.isModified());

    host = FakeDocumentsHost();
    host.answers = {QMessageBox::Open};
    recovery->offerLeftPieces();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(piece.getTempo(), 142);
    EXPECT_FALSE(std::filesystem::exists(left[1]));
    EXPECT_TRUE(std::filesystem::exists(left[0]));
}

// The piece a demonstration had put aside when its copy died is offered the same
// way, under its own name, with a word when it held no unsaved changes.
TEST_F(RecoveryTest, APieceADemonstrationPutAsideIsOfferedTheSame)
{
    const std::string file = mvos + "rondo.mvo";
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "with unsaved changes" : "as it was saved");
        documents.createDefault();
        const std::string copy = aside + "temp-studio-500-0.mvo";
        leftBy(500, [&](TPeriodData& p, TDocuments& d) {
            EXPECT_TRUE(d.save(file));
            if (changed)
                p.setTempo(150);
            EXPECT_TRUE(d.putPieceAside(copy));
        });
        setChanged(copy, QDateTime(QDate(2024, 5, 17), QTime(9, 30)));
        host = FakeDocumentsHost();
        host.answers = {QMessageBox::Open};

        recovery->offerLeftPieces();
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0],
                  offerText(kLeftByDemonstration, "rondo.mvo (in " + programFolder() + "mvos)", changed ? 150 : 100,
                            "2024-05-17 09:30", changed ? "" : "\nIt has no changes beyond its file."));
        EXPECT_EQ(piece.name, file);
        EXPECT_EQ(piece.getTempo(), changed ? 150 : 100);
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
}

// Pieces of copies that still run, and of other hosts, are neither offered nor
// touched; an empty left file (a name reserved, never written) goes without a
// word, and one that is no piece stays as it is.
TEST_F(RecoveryTest, OnlyPiecesOfDeadCopiesOfThisHostAreOffered)
{
    processes.running[200] = "motivo";
    const std::string runningCopys = leftBy(200, [](TPeriodData& p, TDocuments&) { p.setTempo(141); });
    const std::string otherHost = kept + "stage-400-0.mvo";
    std::filesystem::copy_file(runningCopys, otherHost);
    const std::string empty = kept + "studio-401-0.mvo";
    writeFile(empty, "");
    const std::string noPiece = kept + "studio-402-0.mvo";
    writeFile(noPiece, "not a piece");

    recovery->offerLeftPieces();
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(std::filesystem::exists(runningCopys));
    EXPECT_TRUE(std::filesystem::exists(otherHost));
    EXPECT_FALSE(std::filesystem::exists(empty));
    EXPECT_EQ(readFile(noPiece), "not a piece");
}

// Restore replaces the piece on screen as Open does: its unsaved changes are asked
// for first, and Cancel leaves the left piece for later.
TEST_F(RecoveryTest, RestoreAsksForTheUnsavedChangesOnScreenFirst)
{
    const std::string left = leftBy(400, [](TPeriodData& p, TDocuments&) { p.setTempo(141); });
    piece.setTempo(130);
    host.answers = {QMessageBox::Open, QMessageBox::Cancel};
    recovery->offerLeftPieces();
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1], "The piece has changes that are not saved. Save them?");
    EXPECT_EQ(piece.getTempo(), 130);
    EXPECT_TRUE(std::filesystem::exists(left));

    host = FakeDocumentsHost();
    host.answers = {QMessageBox::Open, QMessageBox::Discard};
    recovery->offerLeftPieces();
    EXPECT_EQ(piece.getTempo(), 141);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_EQ(pieceIn(recovery->keptFile()), documentText(piece));
}

// Two copies started at once offer the same left piece: the first to restore it
// takes it, the other is told and keeps its own piece.
TEST_F(RecoveryTest, OfTwoCopiesStartingAtOnceOnlyOneTakesTheLeftPiece)
{
    processes.running[200] = "motivo";
    const std::string left = leftBy(400, [](TPeriodData& p, TDocuments&) { p.setTempo(141); });
    TPeriodData firstPiece;
    FakeDocumentsHost firstHost;
    TDocuments firstDocuments(firstPiece, bundle, firstHost);
    firstDocuments.createDefault();
    TRecovery first(firstDocuments, firstHost, places({"studio", 200}));
    firstHost.answers = {QMessageBox::Open};
    // The other copy's restore comes while this one's question stands.
    host.onAsk = [&](QMessageBox&) { first.offerLeftPieces(); };
    host.answers = {QMessageBox::Open};

    recovery->offerLeftPieces();
    EXPECT_EQ(firstPiece.getTempo(), 141);
    EXPECT_EQ(pieceIn(first.keptFile()), documentText(firstPiece));
    EXPECT_EQ(piece.getTempo(), 100);
    EXPECT_FALSE(documents.isModified());
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0].first,
              "The piece was not restored: another copy of Motivo took it first. It is that copy's now.");
    EXPECT_FALSE(std::filesystem::exists(left));
}

}  // namespace
