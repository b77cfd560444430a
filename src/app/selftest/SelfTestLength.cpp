/*
 * Keeps one limit shared by all self-tests; with a limit of 20, a length of 300 becomes 20.
 */
#include "app/selftest/SelfTestLength.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> cycleLimit{0};  // 0: none

}  // namespace

int selfTestCycles(int fullLength)
{
    const int limit = cycleLimit;
    return limit > 0 ? std::min(fullLength, limit) : fullLength;
}

void limitSelfTestCycles(int cycles)
{
    cycleLimit = std::max(cycles, 0);
}
