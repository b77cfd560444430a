/*
 * Checks how the folders for the user's files and for the program's own data are found and set.
 * The path rules run first on plain strings, then on a scratch installation where the presence of
 * one file decides the result. The last test changes both roots for the whole process and puts
 * them back.
 */
#include "model/ProgramFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ProgramFolders, TheUsersFolderIsMotivoInTheHomeFolder)
{
    EXPECT_EQ(userFolderIn("/home/anna"), "/home/anna/Motivo/");
    EXPECT_EQ(userFolderIn("/home/anna/"), "/home/anna/Motivo/");
    // A slash already at the end, even the root's own, is not doubled.
    EXPECT_EQ(userFolderIn("/"), "/Motivo/");
}

// An unpacked or installed package under any prefix: <prefix>/bin/motivo finds
// <prefix>/share/motivo when that folder holds the glyph sheet; otherwise the
// build tree's folder; without a build tree, the installed folder (whose missing
// glyph sheet is then told).
class DataFolderBesideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an interrupted earlier run may have left, since a leftover glyph sheet would
        // change the result.
        fs::remove_all(prefix);
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "share" / "motivo");
    }
    void TearDown() override { fs::remove_all(prefix); }

    // The temporary stream closes at the end of the statement, so the file is there when the test
    // looks for it.
    void shipGlyphSheet() { std::ofstream(prefix / "share" / "motivo" / kGlyphSheetFile) << "BM"; }

    const fs::path prefix = fs::path(programFolder()) / "scratch" / "usr";
    // Built from prefix, which must therefore be declared before it.
    const std::string executable = (prefix / "bin" / "motivo").string();
    const std::string buildTree = "/src/motivo/assets";
};

TEST_F(DataFolderBesideTest, AnInstalledProgramReadsTheShareFolderBesideItsExecutable)
{
    shipGlyphSheet();
    EXPECT_EQ(dataFolderBeside(executable, buildTree), (prefix / "share" / "motivo").string() + "/");
}

TEST_F(DataFolderBesideTest, WithoutAnInstalledGlyphSheetTheBuildTreesFolderIsRead)
{
    EXPECT_EQ(dataFolderBeside(executable, buildTree), buildTree + "/");
    EXPECT_EQ(dataFolderBeside((prefix / "src" / "app" / "motivo").string(), buildTree + "/"), buildTree + "/");
}

TEST_F(DataFolderBesideTest, WithNeitherTheInstalledFolderIsNamed)
{
    EXPECT_EQ(dataFolderBeside(executable, ""), (prefix / "share" / "motivo").string() + "/");
}

TEST(ProgramFolders, BothRootsAreSetTogetherAndEndInASlash)
{
    // Keeps the roots so they can be restored, as other tests in the process use them.
    const std::string user = programFolder();
    const std::string data = dataFolder();
    setProgramFolders("/home/anna/Motivo", "/usr/share/motivo/");
    EXPECT_EQ(programFolder(), "/home/anna/Motivo/");
    EXPECT_EQ(dataFolder(), "/usr/share/motivo/");
    setProgramFolders(user, data);
    EXPECT_EQ(programFolder(), user);
    EXPECT_EQ(dataFolder(), data);
}

}  // namespace
