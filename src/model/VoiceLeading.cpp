// The six voice-leading rules, the progression check of every voicing against the
// previous chord and the choice of a voicing and of its bass.

#include "model/Chords.h"

#include "model/Key.h"

#include <cstdlib>

namespace {

int direction(int from, int to)
{
    return (to > from) - (to < from);  // 1 rising, 0 held, -1 falling
}

bool inside(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

// Unison, octave or compound octave (0) and fifth or compound fifth (4), by
// truncating remainder as the rules define them.
bool isPerfect(int difference, int remainder)
{
    // Differences count diatonic steps: 11 leaves 4, a compound fifth. The remainder keeps the
    // sign, so for crossed voices -4 is not taken as a fifth, while -7 still leaves 0 and counts
    // as an octave.
    return difference % 7 == remainder;
}

// One voice outside the position range is enough to discard the whole chord. checkProgression()
// asks this first, since noAugmentedIntervals() uses the previous positions as indexes into the
// pitch table.
bool hasNoVoicing(const int voices[4])
{
    for (int i = 0; i < 4; ++i) {
        if (voices[i] < 0 || voices[i] >= TKey::kPositionCount)
            return true;
    }
    return false;
}

}  // namespace

bool atMostTwoLeaps(const int previous[4], const int next[4], const TKey&)
{
    int leaps = 0;
    for (int i = 0; i < 4; ++i) {
        // Two positions are a third, so a leap is anything wider than a third, in either
        // direction.
        if (std::abs(next[i] - previous[i]) > 2)
            ++leaps;
    }
    return leaps <= 2;
}

bool noVoiceOverlap(const int previous[4], const int next[4], const TKey&)
{
    // Each new note is held between the previous notes of its neighbours, limits included; soprano
    // and bass are free on their outer side. With the previous alto at 24, a new soprano of 24
    // passes and 23 fails.
    return next[SOPRANO] >= previous[ALT] && inside(next[ALT], previous[TENOR], previous[SOPRANO])
        && inside(next[TENOR], previous[BASS], previous[ALT]) && next[BASS] <= previous[TENOR];
}

bool notAllVoicesOneWay(const int previous[4], const int next[4], const TKey&)
{
    // Held counts as a direction of its own: three rising voices and one held pass, but a chord
    // repeated in all four voices fails.
    const int first = direction(previous[0], next[0]);
    for (int i = 1; i < 4; ++i) {
        if (direction(previous[i], next[i]) != first)
            return true;
    }
    return false;
}

bool noParallelFifthsOrOctaves(const int previous[4], const int next[4], const TKey&)
{
    for (int upper = 0; upper < 4; ++upper) {
        for (int lower = upper + 1; lower < 4; ++lower) {
            // A fifth or octave that stays in place is no parallel. If only one of the two voices
            // moves, the pair is still tested, so an octave widening to two octaves over a held
            // note fails.
            if (previous[upper] == next[upper] && previous[lower] == next[lower])
                continue;
            const int before = previous[upper] - previous[lower];
            const int after = next[upper] - next[lower];
            for (int remainder : {4, 0}) {
                if (isPerfect(before, remainder) && isPerfect(after, remainder))
                    return false;
            }
        }
    }
    return true;
}

bool noAugmentedIntervals(const int previous[4], const int next[4], const TKey& key)
{
    // (positions, semitones) of the augmented second to the augmented seventh.
    constexpr int kAugmented[][2] = {{1, 3}, {2, 5}, {3, 6}, {4, 8}, {5, 10}, {6, 12}};
    const auto& table = key.getPitchTable();
    for (int i = 0; i < 4; ++i) {
        // A compound interval is judged by its simple size: the octaves it spans
        // come off both counts, so an augmented ninth is an augmented second.
        const int span = std::abs(next[i] - previous[i]);
        const int octaves = span / 7;
        const int positions = span - 7 * octaves;
        // Eight positions and 15 semitones reduce to 1 and 3, the augmented second. Positions
        // index the table directly, so those of the new chord must be in range as well.
        const int semitones = std::abs(table[next[i]] - table[previous[i]]) - 12 * octaves;
        for (const auto& augmented : kAugmented) {
            if (positions == augmented[0] && semitones == augmented[1])
                return false;
        }
    }
    return true;
}

bool noHiddenFifthsOrOctaves(const int previous[4], const int next[4], const TKey&)
{
    const int soprano = direction(previous[SOPRANO], next[SOPRANO]);
    // Only outer voices moving the same way can break this rule; a held soprano or contrary motion
    // passes at once. The interval they leave does not matter, just the one they reach: 18
    // positions leave 4 and are refused.
    if (soprano == 0 || soprano != direction(previous[BASS], next[BASS]))
        return true;
    const int outer = next[SOPRANO] - next[BASS];
    return !isPerfect(outer, 4) && !isPerfect(outer, 0);
}

// Sets the bassEnabled flags that chooseBass() and arrangeNear() read, so it has to run before
// them whenever the previous chord changes. The maps are ordered by soprano position, and low and
// high are inclusive bounds on it; arrangements outside them keep the flags they had.
void TChord::checkProgression(const int previous[4], const TKey& key, int low, int high)
{
    // A previous chord without a voicing constrains nothing: everything stays allowed.
    if (hasNoVoicing(previous)) {
        sopranoMotion.fill(true);
        for (auto& map : arrangements) {
            for (auto& [soprano, arrangement] : map) {
                // All three flags are written, so those past bassCount end up false.
                for (int j = 0; j < 3; ++j)
                    arrangement.bassEnabled[j] = j < arrangement.bassCount;
            }
        }
        return;
    }
    using Rule = bool (*)(const int[4], const int[4], const TKey&);
    constexpr Rule kRules[] = {atMostTwoLeaps, noVoiceOverlap, notAllVoicesOneWay,
                               noParallelFifthsOrOctaves, noAugmentedIntervals, noHiddenFifthsOrOctaves};
    // Cleared once for all maps: a motion ends up true when at least one allowed voicing in any of
    // them moves that way.
    sopranoMotion.fill(false);
    for (auto& map : arrangements) {
        for (auto it = map.lower_bound(low); it != map.end() && it->first <= high; ++it) {
            TChordArrangement& arrangement = it->second;
            for (int j = 0; j < arrangement.bassCount; ++j) {
                // The order must match the SOPRANO to BASS indexes by which the rules read both
                // chords.
                const int candidate[4] = {arrangement.soprano, arrangement.alto, arrangement.tenor,
                                          arrangement.bass[j]};
                bool allowed = true;
                for (Rule rule : kRules) {
                    if (!rule(previous, candidate, key)) {
                        allowed = false;
                        break;
                    }
                }
                arrangement.bassEnabled[j] = allowed;
                if (allowed)
                    markMotion(previous[SOPRANO], arrangement.soprano, key);
            }
        }
    }
}

// Slots 0 to 4 run from a leap up to a leap down, with steps and thirds in 1 and 3 and a held
// soprano in 2: from 20 to 23 is +3 and sets slot 0. Slot 5 is set in addition to one of these,
// never instead.
void TChord::markMotion(int previousSoprano, int soprano, const TKey& key)
{
    const int move = soprano - previousSoprano;
    if (move < -2)
        sopranoMotion[4] = true;
    else if (move < 0)
        sopranoMotion[3] = true;
    else if (move > 2)
        sopranoMotion[0] = true;
    else if (move > 0)
        sopranoMotion[1] = true;
    else
        sopranoMotion[2] = true;
    if (degree == 1 && key.degreeOf(soprano) == 1)
        sopranoMotion[5] = true;
}

// Returns an index into the arrangement's basses. The result 0 also stands for "none enabled", so
// a caller must make sure beforehand that there is an enabled bass, as arrangeNear() does.
int TChord::chooseBass(const TChordArrangement& arrangement) const
{
    const int count = std::min(arrangement.bassCount, 3);
    std::array<bool, 3> working{};
    int enabled = 0;
    int onlyEnabled = 0;
    for (int j = 0; j < count; ++j) {
        working[j] = arrangement.bassEnabled[j];
        if (working[j]) {
            ++enabled;
            onlyEnabled = j;
        }
    }
    if (enabled == 0)
        return 0;
    if (enabled == 1)
        return onlyEnabled;

    // Drop basses more than two octaves below the tenor, unless that drops them all.
    std::array<bool, 3> near = working;
    int nearCount = 0;
    int onlyNear = 0;
    for (int j = 0; j < count; ++j) {
        // With the tenor at 17, a bass at 3 is still near and one at 2 is dropped.
        if (near[j] && arrangement.bass[j] < arrangement.tenor - 14)
            near[j] = false;
        if (near[j]) {
            ++nearCount;
            onlyNear = j;
        }
    }
    if (nearCount == 1)
        return onlyNear;
    if (nearCount > 1)
        working = near;

    auto highestIndex = [count](const std::array<bool, 3>& set) {
        for (int j = count - 1; j >= 0; --j) {
            if (set[j])
                return j;
        }
        return -1;
    };
    // Without a previous bass there is no motion to oppose, so the last remaining index wins.
    if (previousBass == -1)
        return highestIndex(working);

    // Prefer a bass that moves against the previous bass motion.
    std::array<bool, 3> preferred{};
    for (int j = 0; j < count; ++j) {
        // The two cases differ on a held bass: after a rise to 10, another 10 counts as moving
        // against it; after a fall to 10, only 11 or higher does.
        const bool against = previousBassRising ? arrangement.bass[j] <= previousBass : arrangement.bass[j] > previousBass;
        preferred[j] = working[j] && against;
    }
    const int best = highestIndex(preferred);
    return best >= 0 ? best : highestIndex(working);
}

// Takes the maps in order and stops at the first that has an enabled voicing, even if a later map
// holds a soprano nearer to position. When none has one, voices stays as it was.
void TChord::arrangeNear(int position)
{
    auto firstEnabled = [](const TChordArrangementMap& map, int soprano) -> const TChordArrangement* {
        // Several arrangements can share a soprano; the first with an enabled bass is taken.
        const auto [first, last] = map.equal_range(soprano);
        for (auto it = first; it != last; ++it) {
            if (it->second.hasEnabledBass())
                return &it->second;
        }
        return nullptr;
    };
    for (const auto& map : arrangements) {
        int bestSoprano = -1;
        int bestDistance = 1000;
        // Sopranos are tried upwards and only a smaller distance replaces the best, so a tie goes
        // to the lower one: for position 20, 18 wins over 22.
        for (int soprano = 13; soprano <= 34; ++soprano) {
            if (firstEnabled(map, soprano) && std::abs(soprano - position) < bestDistance) {
                bestDistance = std::abs(soprano - position);
                bestSoprano = soprano;
            }
        }
        if (bestSoprano < 0)
            continue;
        const TChordArrangement& chosen = *firstEnabled(map, bestSoprano);
        voices = {chosen.soprano, chosen.alto, chosen.tenor, chosen.bass[chooseBass(chosen)]};
        return;
    }
}
