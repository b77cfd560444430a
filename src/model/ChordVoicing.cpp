// Enumeration of every four-part voicing of a chord over a range of soprano
// positions: soprano, then alto and tenor within the spacing pattern, then the bass
// on the chord's bass tone with its octave alternatives.

#include "model/Chords.h"

#include "model/Key.h"

namespace {

// The two classes are results of spacingClass: 1 for close, 2 for open. Both mixed patterns share
// one stored value.
struct Spacing {
    int sopranoAltoClass;
    int altoTenorClass;
    std::uint8_t value;  // stored in TChordArrangement::spacing
};

// Close, open, then the two mixed patterns.
constexpr Spacing kSpacings[] = {{1, 1, 0}, {2, 2, 1}, {1, 2, 2}, {2, 1, 2}};

// Steps between neighbouring chord tones, upward from tone i to i + 1 and
// downward from tone i to i - 1 (cyclic).
constexpr int kTriadUp[] = {2, 2, 3};
// Entry 0 leads from the root down to the fifth below, 3 positions. Each step table adds up to 7,
// one octave of positions.
constexpr int kTriadDown[] = {3, 2, 2};
constexpr int kSeventhUp[] = {2, 2, 2, 1};
constexpr int kSeventhDown[] = {1, 2, 2, 2};

// A walk over the chord-tone positions of one chord.
class ToneWalker {
public:
    // The caller must pass a position that really holds `tone`; the walker only adds steps and
    // never consults the key.
    ToneWalker(int toneCount, int position, int tone)
        : m_count(toneCount), m_up(toneCount == 4 ? kSeventhUp : kTriadUp),
          m_down(toneCount == 4 ? kSeventhDown : kTriadDown), position(position), tone(tone)
    {
    }
    void up()
    {
        position += m_up[tone];
        tone = (tone + 1) % m_count;
    }
    void down()
    {
        position -= m_down[tone];
        // Adding m_count - 1 instead of subtracting 1 keeps the remainder from going negative at
        // tone 0.
        tone = (tone + m_count - 1) % m_count;
    }

private:
    int m_count;
    const int* m_up;
    const int* m_down;

public:
    int position;
    int tone;
};

}  // namespace

// Distances 0..3 are close and 4..7 open. Anything wider is class 3, which no pattern asks for, so
// it ends a search.
int TChord::spacingClass(int distance)
{
    if (distance <= 3)
        return 1;
    if (distance <= 7)
        return 2;
    return 3;
}

// Rebuilds everything from the doublings and drops earlier progression results. `high` is the only
// upper limit on the soprano, so it must lie within the key's table.
void TChord::buildArrangements(const TKey& key, int low, int high)
{
    arrangements.assign(doublings.size(), TChordArrangementMap());
    columnCounts.clear();
    sopranoMotion.fill(true);
    if (doublings.empty())
        return;
    if ((toneCount != 3 && toneCount != 4) || degree < 1 || degree > 7) {
        // Keeps one column count per doubling even when no voicing can be built.
        columnCounts.assign(doublings.size(), 0);
        return;
    }

    // Degree of each chord tone, two scale degrees apart.
    int toneDegrees[4] = {};
    for (int i = 0; i < toneCount; ++i)
        toneDegrees[i] = (degree - 1 + 2 * i) % 7 + 1;
    auto toneOfDegree = [&](int d) {
        for (int i = 0; i < toneCount; ++i) {
            if (toneDegrees[i] == d)
                return i;
        }
        return -1;
    };

    // The lowest chord tone of the table: position 0 upward.
    int lowest = 0;
    int lowestTone = toneOfDegree(key.degreeOf(0));
    // Finds where the walkers may start. For a degree 5 triad with degree 1 at position 0,
    // position 1 holds degree 2, so lowest is 1 and its tone is 2, the fifth.
    while (lowestTone < 0) {
        ++lowest;
        lowestTone = toneOfDegree(key.degreeOf(lowest));
    }

    for (std::size_t d = 0; d < doublings.size(); ++d) {
        TChordArrangementMap& map = arrangements[d];
        const auto counts = doublings[d].counts();
        ToneWalker soprano(toneCount, lowest, lowestTone);
        while (soprano.position < low)
            soprano.up();
        int mostPerSoprano = 0;
        for (; soprano.position <= high; soprano.up()) {
            if (counts[soprano.tone] == 0)
                continue;
            const int p = soprano.position;
            for (const Spacing& spacing : kSpacings) {
                auto altoCounts = counts;
                // The zero test above ensures the soprano's tone is still available to take.
                --altoCounts[soprano.tone];
                // The alto starts on the soprano's own position, so a unison is possible when the
                // doubling holds that tone twice.
                for (ToneWalker alto(toneCount, p, soprano.tone); alto.position >= 0; alto.down()) {
                    if (altoCounts[alto.tone] == 0)
                        continue;
                    const int spacingOfAlto = spacingClass(p - alto.position);
                    // Distance only grows on the way down, so once it exceeds the wanted class no
                    // lower alto can fit. A smaller class just continues.
                    if (spacingOfAlto > spacing.sopranoAltoClass)
                        break;
                    if (spacingOfAlto == spacing.sopranoAltoClass) {
                        auto tenorCounts = altoCounts;
                        --tenorCounts[alto.tone];
                        placeTenor(map, p, alto.position, alto.tone, tenorCounts, spacing.altoTenorClass,
                                   spacing.value);
                    }
                }
            }
            // Counts the voicings of all four patterns at this soprano; the largest such count
            // becomes the doubling's column count.
            const int stored = static_cast<int>(map.count(p));
            if (stored > mostPerSoprano)
                mostPerSoprano = stored;
        }
        columnCounts.push_back(mostPerSoprano);
    }
}

// The counts arrive with soprano and alto already taken off, so a doubling of three leaves exactly
// one tone for the tenor.
void TChord::placeTenor(TChordArrangementMap& map, int soprano, int alto, int altoTone, std::array<int, 4>& counts,
                        int altoTenorClass, std::uint8_t spacing) const
{
    for (ToneWalker tenor(toneCount, alto, altoTone); tenor.position >= 0; tenor.down()) {
        if (counts[tenor.tone] == 0)
            continue;
        const int spacingOfTenor = spacingClass(alto - tenor.position);
        if (spacingOfTenor > altoTenorClass)
            break;
        if (spacingOfTenor == altoTenorClass)
            placeBass(map, soprano, alto, tenor.position, tenor.tone, spacing);
    }
}

void TChord::placeBass(TChordArrangementMap& map, int soprano, int alto, int tenor, int tenorTone,
                       std::uint8_t spacing) const
{
    // The bass may share the tenor's position if that already holds the bass tone. Otherwise it
    // walks down, and the voicing is dropped if position 0 is passed first.
    ToneWalker bass(toneCount, tenor, tenorTone);
    while (bass.tone != bassTone) {
        bass.down();
        if (bass.position < 0)
            return;
    }
    TChordArrangement arrangement;
    arrangement.soprano = soprano;
    arrangement.alto = alto;
    arrangement.tenor = tenor;
    arrangement.spacing = spacing;
    // From 16 the alternatives are 16, 9 and 2; from 8 only 8 and 1 fit. All start enabled.
    for (int x = bass.position; x >= 0 && arrangement.bassCount < 3; x -= 7) {
        arrangement.bass[arrangement.bassCount] = x;
        arrangement.bassEnabled[arrangement.bassCount] = true;
        ++arrangement.bassCount;
    }
    map.emplace(soprano, arrangement);
}
