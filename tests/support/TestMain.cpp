// The main of every test program. Each process works in a temporary program folder
// of its own (TemporaryProgramFolder.h). A message box that no test expects (one
// not taken by a MessageRecorder) fails the running test: in a test run nobody
// could close it.

#include "support/TemporaryProgramFolder.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void failOnUnexpectedMessage(const std::string& text, const std::string& caption)
{
    ADD_FAILURE() << "Unexpected message box \"" << caption << "\": " << text;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const testing_support::TemporaryProgramFolder folder;
    platform::replaceMessageBoxHandler(failOnUnexpectedMessage);
    return RUN_ALL_TESTS();
}
