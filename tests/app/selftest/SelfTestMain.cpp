// The main of the self-tests' test program. The sanitized debug build runs each
// self-test of the Test menu for a few cycles only (MOTIVO_SELFTEST_CYCLES), set
// here before any test starts; the test command runs them at full length from an
// optimized build of their own, where this limit is not defined.

#include "app/selftest/SelfTestLength.h"
#include "support/QtTestProgram.h"

int main(int argc, char** argv)
{
#ifdef MOTIVO_SELFTEST_CYCLES
    limitSelfTestCycles(MOTIVO_SELFTEST_CYCLES);
#endif
    return testing_support::runQtTestProgram(argc, argv);
}
