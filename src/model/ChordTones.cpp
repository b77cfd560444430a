// Chord tones over the key's 42 positions and the chord preview. The mask depends
// only on the chord's root degree, its tone count and the degree of position 0,
// so every mask is computed once, at compile time, as 42 bits.

#include "model/Chords.h"

#include "model/Key.h"
#include "model/MidiChannels.h"
#include "model/Player.h"

#include <bit>

namespace {

// Taken from the key's own table size, so masks and walks follow it. A mask must fit in 64 bits,
// and the complement queries rely on bits 42 to 63 staying clear.
constexpr int kPositions = TKey::kPositionCount;
constexpr std::uint64_t kAllPositions = (std::uint64_t{1} << kPositions) - 1;

// Bits of the positions whose scale degree is a degree of the chord.
constexpr std::uint64_t computeMask(int degree, int toneCount, int firstDegree)
{
    std::uint64_t mask = 0;
    for (int position = 0; position < kPositions; ++position) {
        // Degrees run 1..7, so the sum is reduced from zero base and shifted back. With position 0
        // on degree 6, position 3 gives (6 + 3 - 1) % 7 + 1 = 2.
        const int positionDegree = (firstDegree + position - 1) % 7 + 1;
        for (int tone = 0; tone < toneCount; ++tone) {
            // Tones are stacked two degrees apart and wrap past 7: for degree 5, tone 2 gives (4 +
            // 4) % 7 + 1 = 2, so that triad covers degrees 5, 7 and 2.
            if ((degree - 1 + 2 * tone) % 7 + 1 == positionDegree)
                mask |= std::uint64_t{1} << position;
        }
    }
    return mask;
}

// Indexed by [root degree - 1][tone count == 4][first degree - 1].
struct MaskTable {
    std::uint64_t masks[7][2][7];
};

constexpr MaskTable buildMaskTable()
{
    MaskTable table{};
    for (int degree = 1; degree <= 7; ++degree) {
        for (int seventh = 0; seventh < 2; ++seventh) {
            for (int first = 1; first <= 7; ++first)
                table.masks[degree - 1][seventh][first - 1] = computeMask(degree, seventh ? 4 : 3, first);
        }
    }
    return table;
}

constexpr MaskTable kMasks = buildMaskTable();

// The first set bit above `position`, repeated `count` times; 42 when none is left.
int walkUp(std::uint64_t bits, int position, int count)
{
    // With no steps to take, the start comes back without a test that its bit is set. A negative
    // start passes through here, whereas walkDown turns it into 42.
    if (count <= 0)
        return position >= kPositions ? kNoPosition : position;
    for (int i = 0; i < count; ++i) {
        const int from = position < -1 ? 0 : position + 1;  // positions below 0 hold no tone
        if (from >= kPositions)
            return kNoPosition;
        // The range test above keeps the shift at 41 or less. With bits 0, 2 and 4 set and
        // position 2, from is 3, the shifted word has bit 1 lowest, and the result is 3 + 1 = 4.
        const std::uint64_t above = bits >> from;
        if (above == 0)
            return kNoPosition;
        position = from + std::countr_zero(above);
    }
    return position;
}

// The first set bit below `position`, repeated `count` times; 42 when none is left.
int walkDown(std::uint64_t bits, int position, int count)
{
    if (count <= 0)
        return position < 0 || position >= kPositions ? kNoPosition : position;
    for (int i = 0; i < count; ++i) {
        // A start of 42 or more begins at 41, so the shift below stays within the 42 positions.
        const int from = position > kPositions ? kPositions - 1 : position - 1;  // above 41 holds no tone
        if (from < 0)
            return kNoPosition;
        // Shifting 2 rather than 1 keeps bit `from` itself: from = 3 gives 16 - 1, which is bits
        // 0..3.
        const std::uint64_t below = bits & ((std::uint64_t{2} << from) - 1);
        if (below == 0)
            return kNoPosition;
        position = 63 - std::countl_zero(below);
    }
    return position;
}

// Counts the walks needed to reach or pass `to`, including one that runs out. With bits 0, 2 and
// 4, going from 0 to 3 visits 2 and 4 and gives 2. The test against 42 matters most downward: 42
// is above any target there, so without it an exhausted walk would restart from the top forever.
int stepsBetween(std::uint64_t bits, int from, int to)
{
    int steps = 0;
    int current = from;
    if (to > from) {
        while (current < to && current != kNoPosition) {
            current = walkUp(bits, current, 1);
            ++steps;
        }
    } else if (to < from) {
        while (current > to && current != kNoPosition) {
            current = walkDown(bits, current, 1);
            ++steps;
        }
    }
    return steps;
}

}  // namespace

std::uint64_t TChord::toneBits(const TKey& key) const
{
    // Keeps both chord indexes inside the table. The empty mask makes next and previous chord
    // tones 42, while the non-chord queries then see every position as set. The key's first degree
    // is not tested and must be 1..7.
    if (degree < 1 || degree > 7 || (toneCount != 3 && toneCount != 4))
        return 0;
    return kMasks.masks[degree - 1][toneCount == 4 ? 1 : 0][key.getFirstDegree() - 1];
}

void TChord::toneMask(bool out[42], const TKey& key) const
{
    const std::uint64_t bits = toneBits(key);
    for (int position = 0; position < kPositions; ++position)
        out[position] = (bits >> position & 1) != 0;
}

std::vector<int> TChord::chordTonePositions(const TKey& key) const
{
    std::vector<int> positions;
    // Each round clears the lowest set bit, so the positions come out in ascending order.
    for (std::uint64_t bits = toneBits(key); bits != 0; bits &= bits - 1)
        positions.push_back(std::countr_zero(bits));
    return positions;
}

bool TChord::isChordTone(int position, const TKey& key) const
{
    // The range tests must come first, because shifting by a negative or too large amount is
    // undefined.
    return position >= 0 && position < kPositions && (toneBits(key) >> position & 1) != 0;
}

int TChord::nextChordTone(int position, const TKey& key, int count) const
{
    return walkUp(toneBits(key), position, count);
}

int TChord::prevChordTone(int position, const TKey& key, int count) const
{
    return walkDown(toneBits(key), position, count);
}

int TChord::nextNonChordTone(int position, const TKey& key, int count) const
{
    return walkUp(~toneBits(key) & kAllPositions, position, count);
}

int TChord::prevNonChordTone(int position, const TKey& key, int count) const
{
    return walkDown(~toneBits(key) & kAllPositions, position, count);
}

int TChord::chordStepsBetween(int from, int to, const TKey& key) const
{
    return stepsBetween(toneBits(key), from, to);
}

int TChord::nonChordStepsBetween(int from, int to, const TKey& key) const
{
    return stepsBetween(~toneBits(key) & kAllPositions, from, to);
}

namespace {

constexpr short kPreviewVelocities[4] = {DRAFT_SOPRANO_VELOCITY, DRAFT_INNER_VELOCITY, DRAFT_INNER_VELOCITY,
                                         DRAFT_BASS_VELOCITY};

// Shared by play and stop so that both derive identical notes from the voicing. An unset soprano
// silences the whole chord; any other voice outside 0..41 is skipped alone.
template <typename Send>
void forEachSoundingVoice(const TChord& chord, const TKey& key, Send send)
{
    if (!chord.hasVoicing())
        return;
    const auto& table = key.getPitchTable();
    for (int voice = SOPRANO; voice <= BASS; ++voice) {
        const int position = chord.voices[voice];
        if (position >= 0 && position < kPositions)
            send(static_cast<short>(table[position]), kPreviewVelocities[voice]);
    }
}

}  // namespace

void TChord::play(TPlayer& player, const TKey& key) const
{
    forEachSoundingVoice(*this, key, [&](short note, short velocity) {
        player.noteOn(DRAFT_CHORD_CHANNEL, note, velocity);
    });
}

// Pitches are worked out again from the current voices and key, so call this before changing
// either, or the note-offs will miss the notes that play started.
void TChord::stop(TPlayer& player, const TKey& key) const
{
    forEachSoundingVoice(*this, key, [&](short note, short velocity) {
        player.noteOff(DRAFT_CHORD_CHANNEL, note, velocity);
    });
}
