// A kept piece on disk: what its comment says, that it reads as a document, how
// it is written, the fingerprints of files, and the pieces dead copies left.

#include "app/documents/KeptPiece.h"

#include "model/Composition.h"
#include "model/DocumentFile.h"
#include "model/ProgramFolders.h"

#include "app/FilesAndDialogs.h"
#include "support/FakeProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using app_test::readFile;
using app_test::writeFile;

// A piece of one sentence of one phrase of two motives in D major, 3/4.
TPeriodData smallPiece()
{
    TPeriodData piece;
    piece.key = TKey(2, false);
    piece.measure = TMeasure(3, 120);
    piece.sentences.emplace_back();
    piece.sentences.back().phrases.emplace_back(2, phraseLetterCode("A"), piece.key, piece.measure, 0);
    return piece;
}

class KeptPieceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(kept);
        std::filesystem::create_directories(aside);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(kept);
        std::filesystem::remove_all(aside);
    }

    const std::string kept = programFolder() + "kept-test/";
    const std::string aside = programFolder() + "aside-test/";
};

// What the comment holds comes back as it was, odd characters too, and the whole
// text reads as the document alone does, with nothing reported left out.
TEST_F(KeptPieceTest, TheCommentKeepsWhatWasKnownAndTheTextReadsAsTheDocument)
{
    const std::string document = documentText(smallPiece());
    const TKeptPiece pieces[] = {
        {"/home/anna/Motivo/mvos/rondo.mvo", textFingerprint("old"), "", true, document},
        {"/home/anna/a -- b/100% ñ<>&.mvo", "", "/home/anna/a -- b/100% ñ<>&.mvo", false, document},
        {"Untitled", "", "", true, document},
    };
    for (const TKeptPiece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        const std::string text = keptPieceText(piece);
        const TKeptPiece back = readKeptPiece(text);
        EXPECT_EQ(back.name, piece.name);
        EXPECT_EQ(back.fileFingerprint, piece.fileFingerprint);
        EXPECT_EQ(back.incompleteFile, piece.incompleteFile);
        EXPECT_EQ(back.changed, piece.changed);
        EXPECT_EQ(back.document, text);

        TPeriodData read;
        const TDocumentResult result = readDocumentText(read, text);
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_TRUE(result.skipped.empty()) << result.skipped.text();
        EXPECT_EQ(documentText(read), document);
    }
}

// A document without the comment (a put-aside copy of an earlier version) is an
// untitled piece with unsaved changes.
TEST_F(KeptPieceTest, APlainDocumentIsAnUntitledChangedPiece)
{
    const std::string document = documentText(smallPiece());
    const TKeptPiece piece = readKeptPiece(document);
    EXPECT_EQ(piece.name, "Untitled");
    EXPECT_EQ(piece.fileFingerprint, "");
    EXPECT_EQ(piece.incompleteFile, "");
    EXPECT_TRUE(piece.changed);
    EXPECT_EQ(piece.document, document);
}

// Written as a save writes: a piece that would not open again is not written and
// says why, and neither is a file where it cannot go; the old file stays whole.
TEST_F(KeptPieceTest, AKeptPieceIsWrittenOnlyWhenItWouldReadBack)
{
    TPeriodData broken = smallPiece();
    // A note after the first motive's end (a measure of 3/4 is 0 to 360).
    broken.sentences[0].phrases[0].motives[0].notes.emplace_back(480, 20, 120);
    const std::string file = kept + "piece.mvo";
    writeFile(file, "the old copy");
    const struct {
        const char* what;
        std::string path;
        std::string text;
        bool written;
    } cases[] = {
        {"a good piece", file, keptPieceText({"Untitled", "", "", true, documentText(smallPiece())}), true},
        {"a piece that would not open again", file, keptPieceText({"Untitled", "", "", true, documentText(broken)}),
         false},
        {"a missing folder", kept + "missing/piece.mvo", keptPieceText({"Untitled", "", "", true, documentText(smallPiece())}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, "the old copy");
        std::string reason;
        EXPECT_EQ(writeDocumentText(c.path, c.text, reason), c.written);
        EXPECT_EQ(reason.empty(), c.written) << reason;
        EXPECT_EQ(readFile(file), c.written ? c.text : "the old copy");
    }
}

TEST_F(KeptPieceTest, AFingerprintFollowsTheBytesAlone)
{
    const std::string file = kept + "piece.mvo";
    EXPECT_EQ(fileFingerprint(file), std::nullopt);  // no file
    writeFile(file, "one");
    EXPECT_EQ(fileFingerprint(file), textFingerprint("one"));
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(5));
    EXPECT_EQ(fileFingerprint(file), textFingerprint("one"));
    writeFile(file, "two");
    EXPECT_EQ(fileFingerprint(file), textFingerprint("two"));
    EXPECT_NE(textFingerprint("one"), textFingerprint("two"));
    writeFile(file, "");
    EXPECT_EQ(fileFingerprint(file), textFingerprint(""));
    // A folder in its place is no file.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    EXPECT_EQ(fileFingerprint(file), std::nullopt);
}

// Only the files of copies of this host that no longer run are left pieces, the
// newest first; names of other kinds and files of running copies or other hosts
// are not touched.
TEST_F(KeptPieceTest, LeftPiecesAreThoseOfCopiesThatNoLongerRunHere)
{
    const TCopyMark self{"studio", 100};
    const testing_support::FakeProcesses processes{{{100, "motivo"}, {200, "motivo"}, {300, "bash"}}};
    const TProcessLookup lookup = processes.lookup();
    const auto now = std::filesystem::file_time_type::clock::now();
    const struct {
        std::string path;
        int hoursAgo;
    } files[] = {
        {kept + "studio-100-0.mvo", 0},            // this copy's
        {kept + "studio-200-0.mvo", 0},            // a copy that runs
        {kept + "studio-300-0.mvo", 3},            // its process id is another program's now
        {kept + "studio-400-1.mvo", 1},            // its copy ended
        {kept + "stage-400-0.mvo", 0},             // another host's
        {kept + "notes.txt", 0},
        {aside + "temp-studio-500-0.mvo", 2},      // a demonstration's, its copy ended
        {aside + "temp-studio-200-0.mvo", 0},      // a demonstration's that runs
        {aside + "helpSelectNotes.mvo", 0},
        {aside + "recorded1.xml", 0},
        {aside + "studio-600-0.mvo", 0},           // no put-aside copy's name
    };
    for (const auto& f : files) {
        writeFile(f.path, "text");
        std::filesystem::last_write_time(f.path, now - std::chrono::hours(f.hoursAgo));
    }
    std::filesystem::create_directories(kept + "studio-700-0.mvo");  // a folder, not a file

    const std::vector<TLeftPiece> left = findLeftPieces(kept, aside, self, "motivo", lookup);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].path, kept + "studio-400-1.mvo");
    EXPECT_FALSE(left[0].putAside);
    EXPECT_EQ(left[1].path, aside + "temp-studio-500-0.mvo");
    EXPECT_TRUE(left[1].putAside);
    EXPECT_EQ(left[2].path, kept + "studio-300-0.mvo");
    EXPECT_GT(left[0].changed, left[1].changed);
    EXPECT_GT(left[1].changed, left[2].changed);
    for (const auto& f : files)
        EXPECT_EQ(readFile(f.path), "text") << f.path;

    // Missing folders leave nothing.
    EXPECT_TRUE(findLeftPieces(kept + "none/", aside + "none/", self, "motivo", lookup).empty());
}

// A claim moves the file in one step; of two claims, only the first gets it.
TEST_F(KeptPieceTest, ALeftPieceIsClaimedOnce)
{
    const std::string left = kept + "studio-400-0.mvo";
    writeFile(left, "their piece");
    writeFile(kept + "studio-100-0.mvo", "");
    writeFile(kept + "studio-200-0.mvo", "");

    EXPECT_TRUE(claimLeftPiece(left, kept + "studio-100-0.mvo"));
    EXPECT_FALSE(claimLeftPiece(left, kept + "studio-200-0.mvo"));
    EXPECT_EQ(readFile(kept + "studio-100-0.mvo"), "their piece");
    EXPECT_EQ(readFile(kept + "studio-200-0.mvo"), "");
    EXPECT_FALSE(std::filesystem::exists(left));
}

}  // namespace
