// The test program's own folder, and those of the processes it starts again.

#include "support/TemporaryProgramFolder.h"

#include "model/ProgramFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <iostream>

namespace {

// A death test's child (started afresh, as a test run again under Xvfb is) makes its
// folder inside this process's and dies without removing it: the folder goes with
// this process's, nothing is left in the system's temporary folder.
TEST(TemporaryProgramFolderTest, AChildThatDiesLeavesItsFolderInsideTheParents)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string own = programFolder();
    ASSERT_NE(own.find("/motivo-"), std::string::npos) << own;
    ASSERT_EQ(own.back(), '/');
    EXPECT_DEATH(
        {
            std::cerr << "child folder " << programFolder() << "\n";
            std::abort();
        },
        "child folder " + own + "motivo-");
}

}  // namespace
