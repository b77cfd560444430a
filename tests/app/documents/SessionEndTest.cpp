// A kill from outside: the flush runs on the user-interface thread, never in the
// handler, and then the program ends by the same signal; a second signal while the
// first is handled ends it at once.

#include "app/documents/SessionEnd.h"

#include "model/ProgramFolders.h"

#include "app/FilesAndDialogs.h"
#include "support/EventWaits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using app_test::readFile;
using app_test::writeFile;

TEST(SessionEnd, ASignalFlushesOnTheUserInterfaceThreadThenEndsTheProgram)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        std::vector<std::string> steps;
        std::thread::id flushedOn;
        {
            const TSessionEnd sessionEnd(
                [&] {
                    steps.push_back("flush");
                    flushedOn = std::this_thread::get_id();
                },
                [&](int ended) { steps.push_back("end " + std::to_string(ended)); });
            // To the process, as a kill sends it: any thread may take it.
            std::thread([signal] { kill(getpid(), signal); }).join();
            ASSERT_TRUE(testing_support::waitFor([&] { return steps.size() == 2; }, 30000));
        }
        EXPECT_EQ(steps, (std::vector<std::string>{"flush", "end " + std::to_string(signal)}));
        EXPECT_EQ(flushedOn, std::this_thread::get_id());
    }
}

// The program really ends by the signal, the flush done first; and a second signal
// while the flush still runs ends it at once.
TEST(SessionEndDeathTest, TheProgramEndsByTheSignalOnceFlushed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying child runs in a program folder of its own: the mark's place comes
    // from the parent.
    setenv("MOTIVO_TEST_FLUSH_MARK", (programFolder() + "flushed").c_str(), 0);
    const std::string mark = std::getenv("MOTIVO_TEST_FLUSH_MARK");
    std::remove(mark.c_str());
    EXPECT_EXIT(
        {
            const TSessionEnd sessionEnd([&mark] { writeFile(mark, "kept"); });
            kill(getpid(), SIGTERM);
            testing_support::waitFor([] { return false; }, 30000);
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(readFile(mark), "kept");

    EXPECT_EXIT(
        {
            const TSessionEnd sessionEnd([] {
                kill(getpid(), SIGTERM);
                testing_support::pump(30000);
            });
            kill(getpid(), SIGTERM);
            testing_support::waitFor([] { return false; }, 30000);
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
