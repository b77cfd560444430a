// The sanitized debug build runs each self-test of the Test menu for a few cycles
// only (MOTIVO_SELFTEST_CYCLES); the test command runs them at full length from an
// optimized build of their own, where this limit is not defined.

#include "app/selftest/SelfTestLength.h"

#ifdef MOTIVO_SELFTEST_CYCLES
namespace {

const bool shortened = (limitSelfTestCycles(MOTIVO_SELFTEST_CYCLES), true);

}  // namespace
#endif
