#pragma once
// The instrument-set self-test of the Test menu: random sets written to files of a
// scratch folder under the program folder and read back. A mismatch fails the
// verdict with its pass and ends the test with false. The scratch folder is
// kInstrumentSetTestFolder.

#include "model/ProgramFolders.h"

class TMessageBundle;
class TRunVerdict;

inline constexpr int kInstrumentSetTestPasses = 50;

bool testInstrumentSets(const TMessageBundle& bundle, TRunVerdict& verdict);
