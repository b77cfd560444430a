#pragma once
// Chord symbols' kinds for the score, from the key alone.

#include <string>

class TKey;

// A chord symbol's kind: MusicXML's kind-value, and for the one chord of the keys
// that has none (the augmented triad with a major seventh) the fifth it alters: a
// major seventh chord with a raised fifth.
struct TChordKind {
    std::string value;   // "" when the chord has no symbol
    int fifthAlter = 0;  // semitones a <degree> alters the kind's fifth by
};

// The kind of the chord built in thirds on scale degree 1..7 of the key (`toneCount`
// 3 or 4 tones), as the key's pitch table sounds it (harmonic minor in minor keys).
TChordKind chordKindOf(const TKey& key, int degree, int toneCount);
