// The verdict of a self-test run: the first failure wins, from whatever thread,
// and the text names the run, its ending or failure, and its file.

#include "app/background/RunVerdict.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RunVerdict, TheTextNamesTheRunItsEndingOrFirstFailureAndItsFile)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> failures;  // where, what
        const char* fileKind;
        const char* filePath;
        const char* ending;
        const char* expected;
    };
    // The ending shows only when a row has no failures: "generate from note" passes "was
    // cancelled.", yet its expected text gives step 7 instead. The file sentence follows either
    // way.
    const Case cases[] = {
        {"new dialog", {}, "", "", "passed.", "The self-test \"new dialog\" passed."},
        {"test effect", {}, "report", "logs/effects.txt", "passed.",
         "The self-test \"test effect\" passed. Its report is logs/effects.txt."},
        {"scrool test", {}, "", "", "was stopped before its end.", "The self-test \"scrool test\" was stopped before its end."},
        {"save open test", {{"piece 3 of 50", "saving failed"}, {"piece 4 of 50", "later"}}, "", "", "passed.",
         "The self-test \"save open test\" failed at piece 3 of 50: saving failed."},
        {"generate from note", {{"step 7 (PRESS)", "broken"}}, "script", "logs/varian_view_test.txt", "was cancelled.",
         "The self-test \"generate from note\" failed at step 7 (PRESS): broken. Its script is logs/varian_view_test.txt."},
    };
    for (const Case& c : cases) {
        TRunVerdict verdict(c.name);
        // An empty path leaves the file unset, and those rows expect no closing sentence about a
        // file.
        if (*c.filePath)
            verdict.setFile(c.fileKind, c.filePath);
        // Recorded in row order, so "save open test" must keep piece 3 and drop piece 4.
        for (const auto& [where, what] : c.failures)
            verdict.fail(where, what);
        EXPECT_EQ(verdict.text(c.ending), c.expected);
        EXPECT_EQ(verdict.hasFailed(), !c.failures.empty());
        EXPECT_EQ(verdict.getName(), c.name);
    }
}

TEST(RunVerdict, OfFailuresFromManyThreadsExactlyOneWholeFailureIsKept)
{
    TRunVerdict verdict("threads");
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop changes it while the threads already run; the
    // verdict is shared by reference.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&verdict, t] {
            for (int i = 0; i < 100; ++i)
                verdict.fail("thread " + std::to_string(t), "failure " + std::to_string(i));
        });
    // Joining first means that all 800 calls are over before the failure is read, and no thread
    // outlives the verdict it refers to.
    for (std::thread& thread : threads)
        thread.join();
    const std::string failure = verdict.getFailure();
    // One thread's first failure, never a mix of two.
    ASSERT_EQ(failure.rfind("thread ", 0), 0u) << failure;
    // Each thread reports failure 0 before its others, so whichever thread wins, the text from the
    // colon on is the same, as in "thread 3: failure 0".
    EXPECT_EQ(failure.substr(failure.find(':')), ": failure 0");
}

}  // namespace
