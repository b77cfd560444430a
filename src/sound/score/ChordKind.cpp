/*
 * Names the kind of chord on a degree of a key from the semitones between its root and its third,
 * fifth and seventh. The intervals are read from the key's pitch table and looked up in a table of
 * four triads. A degree, tone count or set of intervals that does not fit gives an empty result.
 */
#include "sound/score/ChordKind.h"

#include "model/Key.h"

#include <cstddef>

TChordKind chordKindOf(const TKey& key, int degree, int toneCount)
{
    if (degree < 1 || degree > 7 || (toneCount != 3 && toneCount != 4))
        return {};
    int root = 0;
    // Takes the lowest position with this degree. The loop has no other end, so the key must have
    // every degree from 1 to 7.
    while (key.degreeOf(root) != degree)
        ++root;
    const auto& table = key.getPitchTable();
    // Chord tones lie two positions apart.
    const int third = table[static_cast<std::size_t>(root + 2)] - table[static_cast<std::size_t>(root)];
    const int fifth = table[static_cast<std::size_t>(root + 4)] - table[static_cast<std::size_t>(root)];
    const int seventh = table[static_cast<std::size_t>(root + 6)] - table[static_cast<std::size_t>(root)];
    struct Row {
        int third;
        int fifth;
        const char* triad;
        const char* withMinorSeventh;
        const char* withMajorSeventh;
        const char* withDiminishedSeventh;
    };
    static constexpr Row kRows[] = {
        {4, 7, "major", "dominant", "major-seventh", nullptr},
        {3, 7, "minor", "minor-seventh", "major-minor", nullptr},
        {3, 6, "diminished", "half-diminished", nullptr, "diminished-seventh"},
        {4, 8, "augmented", "augmented-seventh", nullptr, nullptr},
    };
    for (const Row& row : kRows) {
        if (row.third != third || row.fifth != fifth)
            continue;
        // Three tones leave the seventh out of account.
        if (toneCount == 3)
            return {row.triad, 0};
        // Intervals 4, 7 and 10 give "dominant"; 3, 6 and 9 give "diminished-seventh".
        const char* kind = seventh == 10 ? row.withMinorSeventh
            : seventh == 11              ? row.withMajorSeventh
            : seventh == 9               ? row.withDiminishedSeventh
                                         : nullptr;
        if (kind)
            return {kind, 0};
        // No kind of its own: the augmented triad with a major seventh.
        if (seventh == 11 && row.third == 4 && row.fifth == 8)
            return {"major-seventh", 1};
        return {};
    }
    return {};
}
