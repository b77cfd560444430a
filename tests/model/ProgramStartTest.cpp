// The program's roots as its start sets them, in a process of their own (no test
// program's folder is set before): started from the desktop, in whatever folder,
// the program reads its own files beside its executable and puts the user's in
// ~/Motivo, nothing into the current folder; the roots then stay as set, wherever
// the current folder goes.

#include "model/ProgramFolders.h"
#include "platform/HomeFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// An environment variable for the scope, as it was afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(ProgramStart, FromTheDesktopTheRootsAreTheHomesAndTheExecutablesAndStaySet)
{
    char made[] = "/tmp/motivo-start-XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    const fs::path scratch = made;
    const fs::path home = scratch / "home" / "anna";
    const fs::path prefix = scratch / "opt";
    const fs::path elsewhere = scratch / "desktop";
    for (const fs::path& folder : {home, prefix / "bin", prefix / "share" / "motivo", elsewhere})
        fs::create_directories(folder);
    std::ofstream(prefix / "share" / "motivo" / kGlyphSheetFile) << "BM";
    const fs::path started = fs::current_path();
    fs::current_path(elsewhere);
    {
        const ScopedVariable homeVariable("HOME", home.string());
        fixProgramFolders(platform::homeFolder(), (prefix / "bin" / "motivo").string(), "/nonexistent/assets");
    }
    EXPECT_EQ(programFolder(), (home / "Motivo").string() + "/");
    EXPECT_EQ(dataFolder(), (prefix / "share" / "motivo").string() + "/");
    EXPECT_TRUE(fs::is_directory(home / "Motivo" / kInstrumentsFolder)) << "the user's folder was not made";
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "the start wrote into the current folder";

    // Another current folder changes neither root.
    fs::current_path(scratch);
    EXPECT_EQ(programFolder(), (home / "Motivo").string() + "/");
    EXPECT_EQ(dataFolder(), (prefix / "share" / "motivo").string() + "/");

    fs::current_path(started);
    fs::remove_all(scratch);
}

}  // namespace
