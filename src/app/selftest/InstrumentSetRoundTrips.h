#pragma once
// The instrument-set self-test of the Test menu: random sets written to files of a
// scratch folder under the program folder and read back. A mismatch is reported
// in the message box with its pass, and ends the test with false. The scratch
// folder is kInstrumentSetTestFolder.

#include "model/ProgramFolders.h"

class TMainWindow;

inline constexpr int kInstrumentSetTestPasses = 50;

bool testInstrumentSets(TMainWindow& window);
