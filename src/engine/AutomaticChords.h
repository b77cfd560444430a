#pragma once
// The automatic harmony of a motive: one chord per measure, chosen from the
// standard chords of the key by progression level and voice leading, continuing
// the harmony of the motive's context in the piece. The canvases ask it and show
// the result; nothing here touches a motive.

#include "engine/Scheme.h"
#include "model/Chords.h"
#include "model/Key.h"
#include "model/Motives.h"

#include <cstdint>
#include <vector>

// The chords a measure may take after `previous` (null: nothing leads into it), in
// offering order: the key's standard chords from the previous chord's level on,
// by level (equal levels in catalogue order), then the tonic-group chords below
// that level. Each is voiced with its soprano within 7 positions of the previous
// soprano (anywhere in 13..34 without one), checked against the previous voices,
// and dropped when no soprano motion is left to it; each knows the previous bass.
std::vector<TChord> automaticChordCandidates(const TScheme& scheme, const TKey& key, const TChord* previous);

// One chord per measure of the motive, in time order, each voiced and timed at
// its measure's start. The harmony continues the chord source's last chord (with
// an anacrusis that chord itself fills measure 0); a first motive of the piece
// (kinds 0 and 1) takes the tonic, after an anacrusis on the dominant level;
// otherwise a random candidate (drawRandom). A measure that voice leading leaves
// without a candidate gets no chord, and the next one follows the last chord set.
TChordList chooseChords(const TMotive& motive, const TMotive* chordSource, std::uint8_t contextKind,
                        const TScheme& scheme);
