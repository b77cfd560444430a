/*
 * Holds the small state operations of a chord and its arrangements: comparing, storing voices, and
 * summarising results that the voicing code has filled in.
 */
#include "model/Chords.h"

#include "model/Key.h"

#include <numeric>

bool TChordArrangement::hasEnabledBass() const
{
    // The second bound keeps the index inside the three-element array whatever bassCount holds.
    for (int i = 0; i < bassCount && i < 3; ++i) {
        if (bassEnabled[i])
            return true;
    }
    return false;
}

TChord::TChord() = default;

TChord::TChord(int degree, int toneCount, int bassTone) : degree(degree), toneCount(toneCount), bassTone(bassTone) {}

bool TChord::operator==(const TChord& other) const
{
    // Degree, tone count and bass tone are left out, so chords with equal names are taken as the
    // same kind.
    return name == other.name && time == other.time && voices == other.voices;
}

void TChord::setVoices(const int newVoices[4])
{
    for (int i = 0; i < 4; ++i)
        voices[i] = newVoices[i];
}

bool TChord::sameVoices(const int other[4]) const
{
    for (int i = 0; i < 4; ++i) {
        if (voices[i] != other[i])
            return false;
    }
    return true;
}

bool TChord::isAvailableIn(const TKey& key) const
{
    return key.isMinor() ? availableInMinor : availableInMajor;
}

int TChord::getColumnCount() const
{
    // Gives 0 before any arrangements are built.
    return std::accumulate(columnCounts.begin(), columnCounts.end(), 0);
}

void TChord::setPreviousBass(int bass, bool rising)
{
    previousBass = bass;
    previousBassRising = rising;
}

void TChord::dump(std::ostream& out) const
{
    out << "Chord: Base:" << degree << " Tone Count:" << toneCount << " Bass:" << bassTone << "\n";
}
