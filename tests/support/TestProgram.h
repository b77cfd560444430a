#pragma once
// What the main of every test program does: gtest's flags, a temporary program
// folder of the process's own (TemporaryProgramFolder.h), and a message box that
// no test expects (one not taken by a MessageRecorder) failing the running test:
// in a test run nobody could close it.

namespace testing_support {

int runTestProgram(int argc, char** argv);

}  // namespace testing_support
