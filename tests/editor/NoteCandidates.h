#pragma once
// The rows a test of note entry chooses among.

#include "editor/variantview/NoteVariantStrategy.h"

#include <cstdlib>

// The half's candidate nearest to a pitch that is a note of positive length;
// NO_PITCH when it has none.
inline int nearestNoteCandidate(const TNoteVariantStrategy& half, int pitch)
{
    int best = NO_PITCH;
    for (const TScVariant& candidate : half.getCandidates())
        if (candidate.pitch != NO_PITCH && !candidate.durations.empty() && candidate.durations.front() > 0
            && (best == NO_PITCH || std::abs(candidate.pitch - pitch) < std::abs(best - pitch)))
            best = candidate.pitch;
    return best;
}
