#pragma once
// Accidentals as notation writes them, one staff's measure at a time: the key
// signature holds in every octave; an accidental holds for its letter in its octave
// until the bar line; a tied continuation takes none and changes nothing. (The
// program's own staff shows signs by a rule of its own: StaffSpelling.h.)

#include "model/StaffSpelling.h"

#include <array>
#include <map>
#include <utility>

class TScoreAccidentals {
public:
    explicit TScoreAccidentals(int fifths);

    // A bar line: what accidentals held is forgotten.
    void startMeasure() { m_inMeasure.clear(); }

    // The accidental (TAccidental) written beside the next note of the staff, the
    // notes taken in time order; ACC_NONE when the pitch is what the reader already
    // takes the letter to mean.
    TAccidental next(const TSpelledPitch& pitch, bool tiedContinuation);

private:
    std::array<int, 7> m_signature{};             // each letter's alteration by the key signature
    std::map<std::pair<int, int>, int> m_inMeasure;  // (letter, octave): alteration an accidental set
};
