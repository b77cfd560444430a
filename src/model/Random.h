#pragma once
// The program's one source of random choices (the composition engine's, the random
// instrument sets, the random input panels). It draws from std::rand, which only
// the self-test seeds, so every run repeats the same sequence; tests install a
// source of their own to fix the draws.

#include <functional>

using TRandomSource = std::function<int()>;

// The next draw, reduced to 0..32767: the algorithms' remainders and parities were
// chosen for that range, and this platform's RAND_MAX is larger.
int drawRandom();

// Installs a source of draws; an empty one restores std::rand. Returns the source
// it replaces.
TRandomSource replaceRandomSource(TRandomSource source);
