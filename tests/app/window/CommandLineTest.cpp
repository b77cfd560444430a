// The command line: one piece to open, or nothing; anything else is told and the
// program starts as without arguments. The named piece opens through the window's
// open path once the event loop runs.

#include "app/window/CommandLine.h"

#include "app/window/MainWindow.h"
#include "model/DocumentFile.h"

#include "app/MainWindowFixture.h"
#include "support/MessageRecorder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testing_support::MessageRecorder;

TEST(CommandLine, OnePieceOrNothingElseIsToldAndIgnored)
{
    // A lone "-" counts as a file name, and after "--" so does a name with a leading dash. The
    // "a.mvo", "-x" row shows that a bad option also drops the good file beside it.
    const struct {
        std::vector<std::string> arguments;
        std::string file;       // empty: none
        std::string complaint;  // a part of it; empty: none
    } rows[] = {
        {{}, "", ""},
        {{"piece.mvo"}, "/home/u/piece.mvo", ""},
        {{"mvos/../piece.mvo"}, "/home/u/piece.mvo", ""},
        {{"/elsewhere/a b.mvo"}, "/elsewhere/a b.mvo", ""},
        {{"--", "-odd.mvo"}, "/home/u/-odd.mvo", ""},
        {{"-"}, "/home/u/-", ""},
        {{"a.mvo", "b.mvo"}, "", "one piece at a time: 2 files"},
        {{"--help"}, "", "unknown option '--help'"},
        {{"a.mvo", "-x"}, "", "unknown option '-x'"},
        {{""}, "", "the file's name is empty"},
    };
    for (const auto& row : rows) {
        // The brackets keep an empty argument visible in the trace: it shows as "[]", while no
        // arguments at all show as nothing.
        std::string shown;
        for (const auto& argument : row.arguments)
            shown += "[" + argument + "]";
        SCOPED_TRACE(shown);
        // The base folder is passed in, so the expected paths don't depend on where the test runs.
        // "mvos/../piece.mvo" has to come out with its detour removed.
        const TCommandLine line = readCommandLine(row.arguments, "/home/u");
        EXPECT_EQ(line.file, row.file);
        if (row.complaint.empty()) {
            EXPECT_EQ(line.complaint, "");
        } else {
            EXPECT_NE(line.complaint.find(row.complaint), std::string::npos) << line.complaint;
            EXPECT_NE(line.complaint.find("Usage: motivo [FILE]"), std::string::npos) << line.complaint;
            EXPECT_NE(line.complaint.find("starts as without arguments"), std::string::npos) << line.complaint;
        }
    }
}

using CommandLineWindowTest = app_test::OpenMainWindowTest;

// Opens what the command line names, once the window's loop runs.
void openAtStart(TMainWindow& window, const std::string& file)
{
    openFromCommandLine(window, {file, ""});
    // The opening waits for the event loop, which a test doesn't run by itself; without this turn
    // the checks would see the window before the piece is opened.
    QApplication::processEvents();
}

std::string titleOf(const TMainWindow& window)
{
    return window.windowTitle().toStdString();
}

TEST_F(CommandLineWindowTest, TheNamedPieceOpensAsFileOpenOpensIt)
{
    const std::string file = programFolder() + "named piece.mvo";
    window->getPeriodData()->setTempo(120);  // a piece unlike the new one
    app_test::writeFile(file, documentText(*window->getPeriodData()));
    // The file holds tempo 120 and the window goes back to 100, so the 120 expected at the end can
    // come only from the file.
    window->getPeriodData()->setTempo(100);
    MessageRecorder messages;
    openAtStart(*window, file);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_NE(titleOf(*window).find("named piece.mvo"), std::string::npos) << titleOf(*window);
    EXPECT_EQ(window->getPeriodData()->getTempo(), 120);
}

TEST_F(CommandLineWindowTest, AMissingOrRefusedPieceIsToldWithItsReasonAndTheNewPieceStays)
{
    const std::string refused = programFolder() + "not a piece.mvo";
    app_test::writeFile(refused, "hello");
    // Both files go through the same window, so the second round also shows that the first failure
    // left the new piece in place.
    for (const std::string& file : {programFolder() + "missing.mvo", refused}) {
        SCOPED_TRACE(file);
        // A fresh recorder in each round keeps the count of one message to the file at hand.
        MessageRecorder messages;
        openAtStart(*window, file);
        ASSERT_EQ(messages.messages.size(), 1u);
        // Only the last part of the path is looked for, so the message may give the file with or
        // without its folder.
        EXPECT_NE(messages.messages.front().first.find(std::filesystem::path(file).filename().string()),
                  std::string::npos)
            << messages.messages.front().first;
        EXPECT_NE(titleOf(*window).find("Untitled"), std::string::npos) << titleOf(*window);
    }
}

TEST_F(CommandLineWindowTest, NothingNamedOpensNothing)
{
    MessageRecorder messages;
    // An empty name with no complaint is what the reader returns for no arguments, so this is the
    // ordinary start: no message and an untitled piece.
    openAtStart(*window, "");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_NE(titleOf(*window).find("Untitled"), std::string::npos) << titleOf(*window);
}

}  // namespace
