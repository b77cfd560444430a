#pragma once
// How many cycles (pieces, steps, scrolls, generations) each self-test of the Test
// menu runs. The program runs them at their full length; the sanitized debug test
// build shortens them to keep its tests quick, and runs them at full length in an
// optimized build of their own.

// fullLength, or the limit when one is set and lower.
int selfTestCycles(int fullLength);
// At most `cycles` from now on (at least 1); 0 gives every self-test its full length again.
void limitSelfTestCycles(int cycles);
