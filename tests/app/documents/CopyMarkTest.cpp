// The marks of running copies in file names, the names a copy reserves, and
// whether the copy of a mark still runs.

#include "app/documents/CopyMark.h"

#include "model/ProgramFolders.h"

#include "app/FilesAndDialogs.h"
#include "support/FakeProcesses.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using app_test::readFile;
using app_test::writeFile;

// A name is taken apart from its end: the .mvo extension, a number, the process id, and whatever
// is left as the host. That order lets a host hold hyphens itself: in "my-laptop.local-12-3.mvo"
// the 3 and the 12 come off first and "my-laptop.local" remains. A prefix has to be asked for and
// present; one not asked for stays in the host, as in "temp-studio".
TEST(CopyMark, TheMarkIsReadFromTheEndOfTheName)
{
    const struct {
        const char* name;
        const char* prefix;
        std::optional<TCopyMark> mark;
    } cases[] = {
        {"studio-4711-0.mvo", "", TCopyMark{"studio", 4711}},
        {"my-laptop.local-12-3.mvo", "", TCopyMark{"my-laptop.local", 12}},
        {"temp-studio-4711-2.mvo", "temp-", TCopyMark{"studio", 4711}},
        {"temp-studio-4711-2.mvo", "", TCopyMark{"temp-studio", 4711}},
        {"studio-4711-0.mvo", "temp-", std::nullopt},
        {"studio-4711.mvo", "", std::nullopt},
        {"-4711-0.mvo", "", std::nullopt},
        {"studio--0.mvo", "", std::nullopt},
        {"studio-47a1-0.mvo", "", std::nullopt},
        {"studio-4711-x.mvo", "", std::nullopt},
        {"studio-4711-0.xml", "", std::nullopt},
        {"helpSelectNotes.mvo", "", std::nullopt},
        {"recorded1.xml", "", std::nullopt},
        {".mvo", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " | " + c.name);
        EXPECT_EQ(copyMarkOf(c.name, c.prefix), c.mark);
    }
}

// Each name is made once, empty, by this copy only; a file already there, an
// earlier run's, keeps its name and its content.
TEST(CopyMark, ReservedNamesAreNewFilesThatCarryTheMark)
{
    const std::string folder = programFolder() + "reserved/";
    std::filesystem::create_directories(folder);
    const TCopyMark mark{"studio", 4711};
    // Takes number 0 before the first call, so that call has to step on to 1.
    writeFile(folder + "temp-studio-4711-0.mvo", "an earlier run's piece");

    std::string reason;
    const std::string first = reserveOwnFile(folder, "temp-", mark, reason);
    // The first call's file is still on disk, so the same arguments now give 2.
    const std::string second = reserveOwnFile(folder, "temp-", mark, reason);
    EXPECT_EQ(first, folder + "temp-studio-4711-1.mvo");
    EXPECT_EQ(second, folder + "temp-studio-4711-2.mvo");
    EXPECT_EQ(readFile(folder + "temp-studio-4711-0.mvo"), "an earlier run's piece");
    EXPECT_TRUE(std::filesystem::is_regular_file(first));
    EXPECT_EQ(std::filesystem::file_size(first), 0u);
    EXPECT_EQ(copyMarkOf(std::filesystem::path(first).filename().string(), "temp-"), mark);

    // No folder, no name, and why.
    reason.clear();
    // Failure is an empty name with the cause in reason, which was emptied just before so that it
    // can only hold this call's words.
    EXPECT_EQ(reserveOwnFile(folder + "missing/", "", mark, reason), "");
    EXPECT_FALSE(reason.empty());
    // Files left here would shift the numbers of the next run: with 1 and 2 still there, it could
    // not get them again.
    std::filesystem::remove_all(folder);
}

// The host decides first, since process ids mean something only on their own host: 100 on "stage"
// is OtherHost although 100 runs here. On the same host the id must be in use and by the program
// named.
TEST(CopyMark, ACopyRunsWhileItsProcessRunsThisProgram)
{
    const TCopyMark self{"studio", 100};
    // 400 is left out on purpose: it stands for a process that ended.
    const testing_support::FakeProcesses processes{{{100, "motivo"}, {200, "motivo"}, {300, "bash"}}};
    const struct {
        const char* what;
        TCopyMark mark;
        TCopyState state;
    } cases[] = {
        {"this copy", {"studio", 100}, TCopyState::Running},
        {"another copy that runs", {"studio", 200}, TCopyState::Running},
        {"its process id now another program's", {"studio", 300}, TCopyState::Gone},
        {"its process ended", {"studio", 400}, TCopyState::Gone},
        {"another host, whatever runs here", {"stage", 400}, TCopyState::OtherHost},
        {"another host with this copy's process id", {"stage", 100}, TCopyState::OtherHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(copyState(c.mark, self, "motivo", processes.lookup()), c.state);
    }
}

// The system's own answer: this process runs this test program; a process that
// ended runs nothing.
TEST(CopyMark, TheRunningProgramIsTheSystemsNameOfTheProcess)
{
    std::string own;
    std::getline(std::ifstream("/proc/self/comm"), own);
    EXPECT_EQ(runningProgram(getpid()), own);
    EXPECT_EQ(thisCopy().process, getpid());

    const pid_t child = fork();
    // _exit skips the exit handlers and stream buffers inherited from the parent, which would
    // otherwise run or be written twice.
    if (child == 0)
        _exit(0);
    // A failed fork gives -1, which waitpid would take as any child.
    ASSERT_GT(child, 0);
    int status = 0;
    // An ended child keeps its process entry until it is waited for, so the checks below come
    // after this.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(runningProgram(child), std::nullopt);
    EXPECT_EQ(copyState({thisCopy().host, child}, thisCopy(), own), TCopyState::Gone);
}

}  // namespace
