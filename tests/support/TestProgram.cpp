/*
 * Keeps the temporary folder around the whole run, and sets the message handler before the first
 * test can start.
 */
#include "support/TestProgram.h"

#include "support/TemporaryProgramFolder.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

namespace {

void failOnUnexpectedMessage(const std::string& text, const std::string& caption)
{
    ADD_FAILURE() << "Unexpected message box \"" << caption << "\": " << text;
}

}  // namespace

int runTestProgram(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A named local: its destructor removes the folder only after RUN_ALL_TESTS has returned.
    const TemporaryProgramFolder folder;
    platform::replaceMessageBoxHandler(failOnUnexpectedMessage);
    return RUN_ALL_TESTS();
}

}  // namespace testing_support
