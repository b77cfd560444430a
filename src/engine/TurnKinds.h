#pragma once
// Melodic turn kinds, shared by the scheme, the turn analysis and the motive
// generator. A turn starts on a chord tone and runs through non-chord tones.

#include "model/Notes.h"

#include <cstdint>
#include <vector>

// Kinds 2..10 make up pitch schemes; the turn analysis and the generator use
// 0, 1 and 6..11.
enum TURN_ROUND : std::uint8_t {
    TURN_ONE_NOTE = 0,        // a turn of a single note
    TURN_CHORD_INTERVAL = 1,  // chord tone to chord tone, or a free interval
    TURN_CHORD_REPEAT = 2,    // the chord tone is repeated
    TURN_CHORD_SKIP_1 = 3,    // to the next chord tone above or below
    TURN_CHORD_SKIP_2 = 4,    // two chord tones up or down
    TURN_CHORD_SKIP_3 = 5,    // three chord tones up or down
    TURN_NEIGHBOUR = 6,       // step off and back to the same chord tone
    TURN_PASSING = 7,         // steps one way through non-chord tones to a chord tone
    TURN_CHANGING = 8,        // step off, skip, step onto a chord tone
    TURN_LEAP_RESOLVE = 9,    // leap off, step onto a chord tone
    TURN_ESCAPE = 10,         // step off, leap onto a chord tone
    TURN_STEP_INTO = 11,      // starts off the chord and steps into a chord tone
};

inline constexpr int kTurnKindCount = 12;

// The notes of one turn, or the previous notes of a position, in a fixed order.
using TTurnVector = std::vector<TNote>;
