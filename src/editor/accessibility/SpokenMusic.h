#pragma once
// What a screen reader says about the music: notes spelled as the staff writes them
// ("B flat 4 eighth"), a motive's content, a time on the motive's staff ("Bar 1,
// beat 2"), a card's place in the form ("Sentence 1, phrase A, motive 2") and a
// candidate row of the motive editor. Plain text, no widget: the accessible
// interfaces ask here, and so can a test.

#include "engine/Scheme.h"
#include "model/Chords.h"
#include "model/Key.h"
#include "model/Motives.h"
#include "model/Notes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spoken {

// A staff position in the key: "G4", "B flat 4", "F sharp 5", "E double flat 4".
std::string pitch(const TKey& key, int position);
// A note value: "sixteenth" .. "whole", dotted ones, and the tied values the staff
// writes for the others ("quarter tied to sixteenth").
std::string duration(int ticks);
// "G4 eighth", or "eighth rest" for a rest or a note without pitch.
std::string note(const TKey& key, const TNote& value);
// A chord by its root and kind: "G dominant seventh", "D minor".
std::string chord(const TKey& key, const TChord& value);
// The motive's notes in time order, the gaps between them as rests, then its
// chords: "G4 eighth, B flat 4 eighth, eighth rest; chords: G major"; "empty".
std::string motiveContent(const TMotive& motive);
// A tick of the motive's staff: "Bar 1, beat 2", "Anacrusis, beat 2 plus eighth".
std::string time(const TMotive& motive, int tick);
// The edit position: its time and the note sounding there, "nothing entered"
// where none does; "No edit position" for -1.
std::string editPosition(const TMotive& motive, int tick);
// "Sentence 1, phrase A, motive 2" (numbers from 1, the phrase's letter code).
std::string formPlace(int sentence, std::uint8_t phraseLetter, int motive);
// A candidate row: "B flat 4, chord tone", "G4, not a chord tone", "rest".
std::string candidate(const TKey& key, const TScVariant& value);
// The candidates as their rows stand, top (highest) first.
std::vector<TScVariant> rowsTopDown(const variant_set& candidates);

}  // namespace spoken
