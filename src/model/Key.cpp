#include "model/Key.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMajorSteps[7] = {2, 2, 1, 2, 2, 2, 1};
constexpr int kMinorSteps[7] = {2, 1, 2, 2, 1, 3, 1};  // harmonic minor

// Staff positions of the signature's accidentals in the order a signature adds them.
constexpr int kSharpPositions[7] = {30, 27, 31, 28, 25, 29, 26};  // F C G D A E B
constexpr int kFlatPositions[7] = {26, 29, 25, 28, 31, 27, 30};   // B E A D G C F

constexpr int kLetterD = 1;

}  // namespace

TKey::TKey(int signature, bool minor)
    : m_signature(std::clamp(signature, -7, 7)), m_mode(minor ? 1 : 0)
{
    buildPitchTable();
}

int TKey::tonicLetter() const
{
    const int s = m_signature;
    int letter = s > 0 ? (4 * s) % 7 : (3 * std::abs(s)) % 7;
    if (isMinor())
        letter -= 2;  // the relative minor
    return letter;
}

void TKey::buildPitchTable()
{
    const int tonic = tonicLetter();
    const int base = tonic <= 1 ? 1 : 8;
    m_firstDegree = static_cast<std::uint8_t>(base - tonic + 1);
    setFirstPitch();
    const int* steps = isMinor() ? kMinorSteps : kMajorSteps;
    for (int i = 1; i < kPositionCount; ++i)
        m_pitchTable[i] = m_pitchTable[i - 1] + steps[(m_firstDegree - 1 + i - 1) % 7];
}

void TKey::setFirstPitch()
{
    // D, or D sharp when D is the raised leading tone of a minor key.
    int pitch = (m_firstDegree == 7 && isMinor()) ? 27 : 26;
    const bool sharps = m_signature > 0;
    int letter = sharps ? 6 : 3;
    for (int i = 0; i < std::abs(m_signature); ++i) {
        letter = (letter + (sharps ? 4 : 3)) % 7;
        if (letter == kLetterD) {
            pitch += sharps ? 1 : -1;
            break;
        }
    }
    m_pitchTable[0] = pitch;
}

int TKey::degreeOf(int position) const
{
    // Floor modulo keeps the degree in 1..7 for positions left of the table too.
    const int offset = m_firstDegree + position - 1;
    return (offset % 7 + 7) % 7 + 1;
}

bool TKey::isRaisedSeventh(int position) const
{
    return isMinor() && degreeOf(position) == 7;
}

int TKey::accidentalFor(int position, int alteration) const
{
    if (alteration == kAlterationNone)
        return ACC_NONE;
    if (alteration != kAlterationRaised && alteration != kAlterationLowered)
        return ACC_NONE;
    const int* staffPositions = m_signature > 0 ? kSharpPositions : kFlatPositions;
    const int degree = degreeOf(position);
    int carried = 0;  // +1 the letter carries the signature's sharp, -1 its flat
    for (int i = 0; i < std::abs(m_signature); ++i) {
        if (degreeOf(staffPositions[i]) == degree) {
            carried = m_signature > 0 ? 1 : -1;
            break;
        }
    }
    const bool raised = alteration == kAlterationRaised;
    if (carried == 0)
        return raised ? ACC_SHARP : ACC_FLAT;
    if (carried > 0)
        return raised ? ACC_DOUBLE_SHARP : ACC_NATURAL;
    return raised ? ACC_NATURAL : ACC_DOUBLE_FLAT;
}

bool TKey::operator==(const TKey& other) const
{
    return m_mode == other.m_mode && m_signature == other.m_signature;
}

void TKey::dump(std::ostream& out) const
{
    out << "Tonalnost: " << (isMinor() ? "Minor" : "Major") << " " << m_signature << "\n";
}
