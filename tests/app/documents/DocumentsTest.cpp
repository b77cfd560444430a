// TDocuments without a window: the changed state, the question before unsaved
// work goes, the overwrite question, the file opened with parts left out, a file
// another copy changed meanwhile, New, and the piece a demonstration puts aside
// and brings back. The window's side (its dialogs reaching the documents) is in
// MainWindowDocumentsTest.

#include "app/documents/Documents.h"

#include "model/Composition.h"
#include "model/DocumentFile.h"
#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"

#include "app/FilesAndDialogs.h"
#include "support/FakeDocumentsHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace app_test;
using testing_support::FakeDocumentsHost;

// The default piece with one unknown element at the period's end.
std::string withUnknownPart(std::string text)
{
    text.replace(text.find("</PERIOD>"), 0, "    <DYNAMICS VALUE=\"p\"/>\n");
    return text;
}

// The question before saving over a file that changed since it was read or written here.
std::string changedFileQuestion(const std::string& file)
{
    return "The file\n" + file
           + "\nwas changed since this piece was opened or last saved here, by another copy of Motivo or another "
             "program. Saving over it replaces those changes with this piece.";
}

// Picks the file in the next file dialog.
void chooseFile(const std::string& file)
{
    whenDialogOpens<QFileDialog>([file](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(file));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
}

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(programFolder() + "mvos");
        documents.createDefault();
        host = FakeDocumentsHost();
    }
    void TearDown() override { std::filesystem::remove_all(programFolder() + "mvos"); }

    std::string path(const std::string& name) const { return programFolder() + "mvos/" + name; }

    TPeriodData piece;
    TEngMessageBundle bundle;
    FakeDocumentsHost host;
    TDocuments documents{piece, bundle, host};
};

TEST_F(DocumentsTest, TheDefaultPieceIsUntitledAndUnchanged)
{
    FakeDocumentsHost fresh;
    TPeriodData other;
    TDocuments made(other, bundle, fresh);
    made.createDefault();
    EXPECT_EQ(fresh.piecesGone, 1);  // the panels let go of the old piece first
    ASSERT_EQ(other.sentences.size(), 2u);
    EXPECT_EQ(other.key, TKey(-2, true));
    EXPECT_EQ(other.zatakt, 60);
    EXPECT_EQ(other.getTempo(), 100);
    EXPECT_EQ(other.name, "Untitled");
    EXPECT_FALSE(made.isModified());
}

// Changed is "differs from what was last saved, opened or built".
TEST_F(DocumentsTest, TheChangedStateFollowsSaveOpenAndBuild)
{
    EXPECT_FALSE(documents.isModified());
    piece.setTempo(130);
    EXPECT_TRUE(documents.isModified());
    piece.setTempo(100);
    EXPECT_FALSE(documents.isModified());  // back as it was

    piece.setTempo(130);
    ASSERT_TRUE(documents.save(path("a.mvo")));
    EXPECT_FALSE(documents.isModified());
    EXPECT_EQ(piece.name, path("a.mvo"));
    EXPECT_EQ(readFile(path("a.mvo")), documentText(piece));

    piece.setTempo(90);
    ASSERT_TRUE(documents.open(path("a.mvo")));
    EXPECT_EQ(piece.getTempo(), 130);
    EXPECT_FALSE(documents.isModified());

    piece.setTempo(90);
    documents.createDefault();
    EXPECT_FALSE(documents.isModified());
    EXPECT_TRUE(host.told.empty());
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(DocumentsTest, UnsavedWorkIsAskedForBeforeItGoes)
{
    const struct {
        const char* what;
        bool changed;
        QMessageBox::StandardButton answer;
        bool saveFails;
        bool kept;  // what keepChangesOrDrop returns
        bool written;
    } cases[] = {
        {"nothing to lose", false, QMessageBox::NoButton, false, true, false},
        {"Cancel", true, QMessageBox::Cancel, false, false, false},
        {"Discard", true, QMessageBox::Discard, false, true, false},
        {"Save", true, QMessageBox::Save, false, true, true},
        {"Save that fails", true, QMessageBox::Save, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host = FakeDocumentsHost();
        documents.createDefault();
        // A named piece: Save goes straight to its file (a folder when it must fail).
        const std::string file = path(c.saveFails ? "folder.mvo" : "named.mvo");
        std::filesystem::remove_all(file);
        if (c.saveFails)
            std::filesystem::create_directories(file);
        piece.setName(file);
        if (c.changed)
            piece.setTempo(130);
        if (c.answer != QMessageBox::NoButton)
            host.answers = {c.answer};
        const std::string work = documentText(piece);

        EXPECT_EQ(documents.keepChangesOrDrop(), c.kept);
        EXPECT_EQ(host.questions.size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(host.questions[0], "The piece has changes that are not saved. Save them?");
        }
        EXPECT_EQ(documentText(piece), work);  // the question never replaces the piece
        EXPECT_EQ(std::filesystem::is_regular_file(file), c.written);
        // Only Save stops a demonstration, and the demonstration is held still
        // until then; nothing stays held.
        const int stops = c.answer == QMessageBox::Save ? 1 : 0;
        EXPECT_EQ(host.demonstrationStops, stops);
        EXPECT_EQ(host.demonstrationStopsWhileHeld, stops);
        EXPECT_EQ(host.holds, 0);
        EXPECT_EQ(documents.isModified(), c.changed && !c.written);
        EXPECT_EQ(host.told.size(), c.saveFails ? 1u : 0u);
    }
    std::filesystem::remove_all(path("folder.mvo"));
}

TEST_F(DocumentsTest, OverwriteQuestionNamesTheFileOnThreeLines)
{
    const std::string file = programFolder() + "existing.mvo";
    writeFile(file, "precious");
    host.answers = {QMessageBox::Cancel, QMessageBox::Ok};
    EXPECT_FALSE(documents.confirmOverwrite(file));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "The file\n" + file + "\n already exists. Replace?");
    EXPECT_TRUE(documents.confirmOverwrite(file));
    // No file, no question.
    EXPECT_TRUE(documents.confirmOverwrite(programFolder() + "absent.mvo"));
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(readFile(file), "precious");
    std::filesystem::remove(file);
}

// A file with parts the program does not know opens without them, says so, counts
// as changed, and is saved over only when the user agrees.
TEST_F(DocumentsTest, AFileWithUnknownPartsIsRecordedAndGuarded)
{
    const std::string odd = path("odd.mvo");
    const std::string text = withUnknownPart(documentText(piece));
    writeFile(odd, text);

    ASSERT_TRUE(documents.open(odd));
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_NE(host.told[0].first.find("DYNAMICS (the period)"), std::string::npos) << host.told[0].first;
    EXPECT_EQ(host.told[0].second, "Warning");
    EXPECT_EQ(documents.incompleteFile(), odd);
    EXPECT_TRUE(documents.isModified());

    // Elsewhere: no question.
    EXPECT_TRUE(documents.save(path("copy.mvo")));
    EXPECT_TRUE(host.questions.empty());
    // Over it: Cancel keeps the file whole; Ok writes it and ends the guard.
    host.answers = {QMessageBox::Cancel, QMessageBox::Ok};
    EXPECT_FALSE(documents.save(odd));
    EXPECT_EQ(readFile(odd), text);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find(odd), std::string::npos);
    EXPECT_NE(host.questions[0].find("Save anyway?"), std::string::npos);
    EXPECT_TRUE(documents.save(odd));
    EXPECT_EQ(readFile(odd), documentText(piece));
    EXPECT_TRUE(documents.incompleteFile().empty());
    EXPECT_TRUE(documents.save(odd));
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.unexpectedQuestions, 0);
}

TEST_F(DocumentsTest, AFailedOpenKeepsThePieceAndSaysWhy)
{
    const std::string broken = programFolder() + "broken.mvo";
    writeFile(broken, "<PERIOD/>");
    piece.setTempo(130);
    const std::string work = documentText(piece);

    EXPECT_FALSE(documents.open(broken));
    EXPECT_EQ(documentText(piece), work);
    EXPECT_EQ(host.piecesGone, 0);  // nothing let go of the piece on screen
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0].first, "Unable to open file\n" + broken + "\nThe piece has no sentence.");
    EXPECT_EQ(host.told[0].second, "Error");
    EXPECT_TRUE(documents.isModified());
    std::filesystem::remove(broken);
}

// New asks first, then takes the dialog's piece; what the window adds to the new
// piece (its first chords) is no change to it.
TEST_F(DocumentsTest, NewBuildsTheChosenPieceUnchanged)
{
    TPieceOutline outline;
    outline.phraseCounts = {1};
    outline.motiveCounts = {3};
    outline.letters = {phraseLetterCode("C")};
    outline.key = TKey(1, false);
    outline.measure = TMeasure(3, 120);
    outline.tempo = 80;

    // Cancelled dialog: the piece stays.
    documents.doNew();
    EXPECT_EQ(host.newDialogs, 1);
    EXPECT_EQ(host.newPiecesBuilt, 0);
    EXPECT_EQ(piece.sentences.size(), 2u);

    // A changed piece and Cancel: no dialog at all.
    piece.setTempo(130);
    host.answers = {QMessageBox::Cancel};
    host.newPiece = outline;
    documents.doNew();
    EXPECT_EQ(host.newDialogs, 1);
    EXPECT_EQ(piece.getTempo(), 130);

    host.answers.push_back(QMessageBox::Discard);
    host.onNewPieceBuilt = [this] { piece.sentences[0].phrases[0].motives[0].notes = {TNote(0, 20, 60)}; };
    documents.doNew();
    EXPECT_EQ(host.newPiecesBuilt, 1);
    ASSERT_EQ(piece.sentences.size(), 1u);
    EXPECT_EQ(piece.sentences[0].phrases[0].motives.size(), 3u);
    EXPECT_EQ(piece.getTempo(), 80);
    EXPECT_EQ(piece.name, "Untitled");
    EXPECT_FALSE(documents.isModified());
    EXPECT_GE(host.playerStops, 1);
}

// The piece a demonstration puts aside comes back as it was: text, name, changed
// state and the guard of a file opened with parts left out. The copy on disk is
// used only as long as nothing else changed it.
TEST_F(DocumentsTest, APiecePutAsideComesBackAsItWas)
{
    const std::string odd = path("odd.mvo");
    writeFile(odd, withUnknownPart(documentText(piece)));
    const struct {
        const char* what;
        std::function<void(const std::string& copy)> meanwhile;
        bool copyLeft;  // on disk afterwards
        bool told;
    } cases[] = {
        {"the copy untouched", [](const std::string&) {}, false, false},
        {"the copy changed", [](const std::string& copy) { writeFile(copy, "<PERIOD/>"); }, true, true},
        {"the copy removed", [](const std::string& copy) { std::filesystem::remove(copy); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host = FakeDocumentsHost();
        ASSERT_TRUE(documents.open(odd));
        piece.setTempo(130);
        const std::string work = documentText(piece);
        const std::string copy = programFolder() + "aside.mvo";

        ASSERT_TRUE(documents.putPieceAside(copy));
        EXPECT_TRUE(documents.isPieceAside());
        // The copy is a kept piece: the piece, with what is known of it.
        const TKeptPiece kept = readKeptPiece(readFile(copy));
        EXPECT_EQ(kept.name, odd);
        EXPECT_EQ(kept.incompleteFile, odd);
        EXPECT_TRUE(kept.changed);
        TPeriodData held;
        ASSERT_TRUE(readDocumentText(held, kept.document).ok);
        EXPECT_EQ(documentText(held), work);
        // The demonstration's own piece is on screen; the user's stays changed.
        documents.createDefault();
        EXPECT_TRUE(documents.isModified());
        c.meanwhile(copy);

        host.told.clear();
        ASSERT_TRUE(documents.bringPieceBack(copy));
        EXPECT_FALSE(documents.isPieceAside());
        EXPECT_EQ(documentText(piece), work);
        EXPECT_EQ(piece.name, odd);
        EXPECT_TRUE(documents.isModified());
        EXPECT_EQ(documents.incompleteFile(), odd);
        EXPECT_EQ(std::filesystem::exists(copy), c.copyLeft);
        EXPECT_EQ(host.told.size(), c.told ? 1u : 0u);
        // Brought back once only.
        EXPECT_FALSE(documents.bringPieceBack(copy));
        std::filesystem::remove(copy);
    }
}

TEST_F(DocumentsTest, SaveAsTakesTheNameFromItsDialog)
{
    whenDialogOpens<QFileDialog>([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), QDir(QString::fromStdString(programFolder() + "mvos")).absolutePath());
        dialog.selectFile(QString::fromStdString(path("first")));  // the extension comes by itself
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    piece.setTempo(130);
    documents.doSave();  // untitled: Save As
    EXPECT_EQ(piece.name, path("first.mvo"));
    EXPECT_EQ(readFile(path("first.mvo")), documentText(piece));
    EXPECT_FALSE(documents.isModified());
    EXPECT_TRUE(host.questions.empty());
}

// Two copies of the program on one file: what the other saved is never replaced by
// this one's Save without the question, which offers to overwrite, to save under
// another name, or to cancel.
TEST_F(DocumentsTest, SavingOverAFileAnotherCopyChangedAsksFirst)
{
    const std::string shared = path("shared.mvo");
    const std::string elsewhere = path("elsewhere.mvo");
    const struct {
        const char* what;
        QMessageBox::StandardButton answer;
        bool saved;          // what save returns
        bool sharedIsMine;   // the shared file holds this copy's piece afterwards
        std::string named;   // the piece's name afterwards
    } cases[] = {
        {"Cancel", QMessageBox::Cancel, false, false, shared},
        {"Overwrite", QMessageBox::Ok, true, true, shared},
        {"Save As", QMessageBox::Save, true, false, elsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(elsewhere);
        documents.createDefault();
        ASSERT_TRUE(documents.save(shared));
        // The other copy opens the file too, changes the tempo and saves.
        FakeDocumentsHost otherHost;
        TPeriodData otherPiece;
        TDocuments other(otherPiece, bundle, otherHost);
        ASSERT_TRUE(other.open(shared));
        otherPiece.setTempo(140);
        ASSERT_TRUE(other.save(shared));
        const std::string theirs = readFile(shared);
        // This copy still shows the old piece, and changes something else.
        piece.sentences[0].phrases[0].motives[0].notes = {TNote(180, 20, 60)};
        const std::string mine = documentText(piece);
        host = FakeDocumentsHost();
        host.answers = {c.answer};
        if (c.answer == QMessageBox::Save)
            chooseFile(elsewhere);

        EXPECT_EQ(documents.save(shared), c.saved);
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0], changedFileQuestion(shared));
        EXPECT_EQ(readFile(shared), c.sharedIsMine ? mine : theirs);
        EXPECT_EQ(piece.name, c.named);
        EXPECT_EQ(documents.isModified(), !c.saved);
        if (c.answer == QMessageBox::Save) {
            EXPECT_EQ(readFile(elsewhere), mine);
        }
        // Once saved, the file holds what was written here: saving again asks nothing.
        if (c.saved) {
            piece.setTempo(90);
            EXPECT_TRUE(documents.save(piece.name));
            EXPECT_EQ(host.questions.size(), 1u);
        }
        EXPECT_EQ(host.unexpectedQuestions, 0);
    }
}

// The question comes from what the file holds, not from its time: a file touched,
// or written again with the same bytes, is no change, and one removed is simply
// written. Both what was opened and what was saved count as known.
TEST_F(DocumentsTest, OnlyAChangedContentMakesSavingOverTheFileAsk)
{
    const std::string file = path("mine.mvo");
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        bool asks;
    } cases[] = {
        {"nothing", [] {}, false},
        {"touched",
         [&file] {
             std::filesystem::last_write_time(file,
                                              std::filesystem::last_write_time(file) + std::chrono::hours(1));
         },
         false},
        {"written again with the same bytes", [&file] { writeFile(file, readFile(file)); }, false},
        {"removed", [&file] { std::filesystem::remove(file); }, false},
        {"another piece written", [&file] { writeFile(file, withUnknownPart(readFile(file))); }, true},
        {"emptied", [&file] { writeFile(file, ""); }, true},
    };
    for (const bool opened : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (opened ? ", after an open" : ", after a save"));
            documents.createDefault();
            if (opened) {
                writeFile(file, documentText(piece));
                ASSERT_TRUE(documents.open(file));
            } else {
                ASSERT_TRUE(documents.save(file));
            }
            c.meanwhile();
            piece.setTempo(120);
            host = FakeDocumentsHost();
            host.answers = {QMessageBox::Ok};

            EXPECT_TRUE(documents.save(file));
            EXPECT_EQ(host.questions.size(), c.asks ? 1u : 0u);
            EXPECT_EQ(readFile(file), documentText(piece));
        }
    }
}

// Save As onto the piece's own file, changed meanwhile: the dialog's overwrite
// question is the only one.
TEST_F(DocumentsTest, SaveAsOverItsOwnChangedFileAsksOnlyWhetherToReplaceIt)
{
    const std::string file = path("mine.mvo");
    ASSERT_TRUE(documents.save(file));
    writeFile(file, withUnknownPart(readFile(file)));
    piece.setTempo(120);
    host.answers = {QMessageBox::Ok};
    chooseFile(file);

    documents.doSaveAs();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "The file\n" + file + "\n already exists. Replace?");
    EXPECT_EQ(readFile(file), documentText(piece));
    EXPECT_FALSE(documents.isModified());
}

// A file opened with parts left out and then changed by another copy: Overwrite
// answers for both, the file changed and the parts it held.
TEST_F(DocumentsTest, OverwritingAChangedFileWithUnknownPartsIsOneQuestion)
{
    const std::string odd = path("odd.mvo");
    writeFile(odd, withUnknownPart(documentText(piece)));
    ASSERT_TRUE(documents.open(odd));
    std::string changed = withUnknownPart(readFile(odd));
    writeFile(odd, changed);
    host = FakeDocumentsHost();
    host.answers = {QMessageBox::Ok};

    EXPECT_TRUE(documents.save(odd));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], changedFileQuestion(odd));
    EXPECT_EQ(readFile(odd), documentText(piece));
    EXPECT_TRUE(documents.incompleteFile().empty());
}

// The piece a demonstration put aside comes back knowing what its file held: an
// unchanged file is saved over without a question, one changed meanwhile asks.
TEST_F(DocumentsTest, APiecePutAsideComesBackKnowingWhatItsFileHeld)
{
    const std::string file = path("mine.mvo");
    const std::string demonstration = path("demonstration.mvo");
    const std::string copy = programFolder() + "aside.mvo";
    for (const bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "the file changed meanwhile" : "the file as it was");
        documents.createDefault();
        writeFile(demonstration, documentText(piece));
        ASSERT_TRUE(documents.save(file));
        piece.setTempo(120);
        ASSERT_TRUE(documents.putPieceAside(copy));
        ASSERT_TRUE(documents.open(demonstration));
        if (changedMeanwhile)
            writeFile(file, withUnknownPart(readFile(file)));
        ASSERT_TRUE(documents.bringPieceBack(copy));
        host = FakeDocumentsHost();
        host.answers = {QMessageBox::Cancel};

        EXPECT_EQ(documents.save(file), !changedMeanwhile);
        EXPECT_EQ(host.questions.size(), changedMeanwhile ? 1u : 0u);
        EXPECT_EQ(documents.isModified(), changedMeanwhile);
    }
}

#ifndef NDEBUG
// A demonstration's engine runs on a worker of its own: the entries it could reach
// wrongly end the run naming themselves instead of racing.
using DocumentsThreadContractDeathTest = DocumentsTest;

TEST_F(DocumentsThreadContractDeathTest, EntriesCalledFromAWorkerEndTheRunNamingThemselves)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* entry;
        std::function<void(TDocuments&)> call;
    } entries[] = {
        {"putPieceAside", [](TDocuments& d) { d.putPieceAside(programFolder() + "never-aside.mvo"); }},
        {"bringPieceBack", [](TDocuments& d) { d.bringPieceBack(programFolder() + "never-aside.mvo"); }},
        {"save", [](TDocuments& d) { d.save(programFolder() + "never.mvo"); }},
        {"open", [](TDocuments& d) { d.open(programFolder() + "never.mvo"); }},
        {"keepChangesOrDrop", [](TDocuments& d) { d.keepChangesOrDrop(); }},
    };
    for (const auto& e : entries)
        EXPECT_DEATH(std::thread([&] { e.call(documents); }).join(),
                     std::string("TDocuments::") + e.entry + ".* was called off the user-interface thread")
            << e.entry;
}
#endif

}  // namespace
