#pragma once
// How the staff writes the piece's notes: the letter, octave and alteration of a
// diatonic position in the key, the sign shown beside a note (only the first altered
// note of a measure shows one), and the written values a duration is drawn as. The
// MusicXML export spells its pitches here too, so a notation program reads the notes
// the staff shows; its signs and values follow notation's own rules
// (sound/score/ScoreAccidentals.h, ScoreRhythm.h).

#include "model/InstanceCounter.h"
#include "model/Key.h"

#include <cstdint>
#include <vector>

class TNote;

// A written pitch: letter, alteration against that letter and octave (C4 is middle C).
struct TSpelledPitch {
    int letter = 0;  // 0 C, 1 D, 2 E, 3 F, 4 G, 5 A, 6 B
    int alter = 0;   // semitones: -2 double flat .. +2 double sharp
    int octave = 4;  // scientific octave, C4 = MIDI 60

    bool operator==(const TSpelledPitch& other) const = default;
};

// The letters as notation names them.
char letterName(int letter);

class TStaffSpelling {
public:
    explicit TStaffSpelling(const TKey& key);

    // The position's letter and octave (position 0 is D1, MIDI 26) and the
    // alteration that gives the key's pitch there.
    TSpelledPitch spell(int position) const;
    // The pitch of the root of scale degree 1..7 in the key, in the octave of position.
    TSpelledPitch spellDegree(int degree) const;

    // The accidental (TAccidental) beside a note at `position` with its own sign
    // (Notes.h: 1 the raised seventh of minor), were it the measure's first.
    std::uint8_t signAt(int position, int noteSign) const;

    // A new measure: its first altered note shows its sign again.
    void startMeasure() { m_signSeen = false; }
    // The accidental (TAccidental) the staff draws beside this note of the current
    // measure, taken in order: only the first altered note shows its sign.
    std::uint8_t nextSign(const TNote& note);

    // The written values of a note of `duration`: 150 and 210 are a quarter tied to
    // the remainder, any other duration one value.
    static std::vector<short> writtenValues(short duration);

private:
    TKey m_key;
    bool m_signSeen = false;
    [[no_unique_address]] TInstanceCounter<"TStaffSpelling"> m_instances;
};
