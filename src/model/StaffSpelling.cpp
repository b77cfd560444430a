#include "model/StaffSpelling.h"

#include "model/Notes.h"

namespace {

constexpr int kNaturalSemitones[7] = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B
constexpr int kLetterOfPositionZero = 1;                      // D
constexpr int kOctaveOfPositionZero = 1;                      // D1

}  // namespace

char letterName(int letter)
{
    return "CDEFGAB"[((letter % 7) + 7) % 7];
}

TStaffSpelling::TStaffSpelling(const TKey& key) : m_key(key)
{
}

TSpelledPitch TStaffSpelling::spell(int position) const
{
    const int steps = kLetterOfPositionZero + position;
    TSpelledPitch pitch;
    pitch.letter = steps % 7;
    pitch.octave = kOctaveOfPositionZero + steps / 7;
    const int natural = 12 * (pitch.octave + 1) + kNaturalSemitones[pitch.letter];
    if (position >= 0 && position < TKey::kPositionCount)
        pitch.alter = m_key.getPitchTable()[static_cast<std::size_t>(position)] - natural;
    return pitch;
}

TSpelledPitch TStaffSpelling::spellDegree(int degree) const
{
    // The first position of that degree: its letter and alteration hold in every octave.
    for (int position = 0; position < 7; ++position)
        if (m_key.degreeOf(position) == degree)
            return spell(position);
    return spell(0);
}

std::uint8_t TStaffSpelling::signAt(int position, int noteSign) const
{
    return static_cast<std::uint8_t>(m_key.accidentalFor(position, noteSign));
}

std::uint8_t TStaffSpelling::nextSign(const TNote& note)
{
    // Only the first altered note of a measure shows its sign.
    const std::uint8_t sign = m_signSeen ? 0 : signAt(note.pitch, note.sign);
    if (note.sign != 0)
        m_signSeen = true;
    return sign;
}

std::vector<short> TStaffSpelling::writtenValues(short duration)
{
    if (duration == 150 || duration == 210)
        return {120, static_cast<short>(duration - 120)};
    return {duration};
}
