/*
 * Works out which accidental a reader needs by comparing each pitch with the alteration last
 * written for its letter and octave, or else with the key signature.
 */
#include "sound/score/ScoreAccidentals.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The letters (0 C .. 6 B) in the order the signature sharpens them; flats go backwards.
constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B

TAccidental accidentalOf(int alter)
{
    switch (alter) {
    case 2: return ACC_DOUBLE_SHARP;
    case 1: return ACC_SHARP;
    case -1: return ACC_FLAT;
    case -2: return ACC_DOUBLE_FLAT;
    default: return ACC_NATURAL;
    }
}

}  // namespace

TScoreAccidentals::TScoreAccidentals(int fifths)
{
    // For fifths = -2 the order is read from its end, 6 then 2, so B and E get -1.
    for (int i = 0; i < std::min(std::abs(fifths), 7); ++i) {
        if (fifths > 0)
            m_signature[static_cast<std::size_t>(kSharpOrder[i])] = 1;
        else
            m_signature[static_cast<std::size_t>(kSharpOrder[6 - i])] = -1;
    }
}

TAccidental TScoreAccidentals::next(const TSpelledPitch& pitch, bool tiedContinuation)
{
    if (tiedContinuation || pitch.letter < 0 || pitch.letter > 6)
        return ACC_NONE;
    const std::pair place{pitch.letter, pitch.octave};
    const auto held = m_inMeasure.find(place);
    const int current = held != m_inMeasure.end() ? held->second : m_signature[static_cast<std::size_t>(pitch.letter)];
    if (pitch.alter == current)
        return ACC_NONE;
    // Only a written sign is stored: after F sharp in C major an F natural takes a sign, a second
    // one none.
    m_inMeasure[place] = pitch.alter;
    return accidentalOf(pitch.alter);
}
