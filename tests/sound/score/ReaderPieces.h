#pragma once
// The pieces the notation readers read back: every key signature in both modes
// with every meter and anacrusis the New dialog offers, the longest form, a dense
// melody, and voicings with unisons and a chord held across motives.

#include "model/Composition.h"

#include <string>
#include <vector>

namespace musicxml_test {

struct Piece {
    std::string name;
    TPeriodData data;
};

// Thirty pieces: the signatures -7..7, each major then minor, paired in turn with
// the meters 2/4, 3/4, 2/8, 3/8, each without and with every anacrusis offered
// (30 ticks up to a measure less 30).
std::vector<Piece> keyAndMeterPieces();
// The longest form of the templates: two sentences of two phrases of four motives.
Piece longestPiece();
// Sixteenths, thirty-seconds and dotted values in 2/4 with a pickup of a dotted
// eighth, notes across beats and bar lines, rests among them.
Piece densePiece();
// In 3/4 with an anacrusis of a quarter: soprano on the alto's pitch, tenor on the
// bass's, chords held over the bar line into the next motive's anacrusis, the same
// symbol again in another voicing, a chord whose upper voices rest; the melody
// rests through the pickup.
Piece voicingsPiece();

// How many chord symbols a score shows when it writes one where the harmony
// changes: chords in turn whose root, kind and bass (degree, tones, bass tone)
// differ from the chord before; chords without kind show none.
int chordSymbolChanges(const TPeriodData& piece);
// The first chord's voices as MIDI pitches, ascending.
std::vector<int> firstChordPitches(const TPeriodData& piece);

}  // namespace musicxml_test
