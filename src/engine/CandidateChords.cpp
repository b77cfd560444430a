// TScheme's chord candidates of one position of a variant model: the standard
// chords of the key from the order of the chord before (the tonic group may always
// return), narrowed by the model, each voiced within a fifth of the previous
// soprano and kept only when some soprano motion may follow that chord; the bass
// of the previous chord and its direction steer each candidate's bass choice.

#include "engine/Scheme.h"

#include "engine/VariantModels.h"

#include <algorithm>
#include <iterator>

namespace {

// The first order of a first motive's anacrusis chord: no cadence chord before it.
constexpr int kAnacrusisMinimumOrder = 15;
// How far the soprano may move from the previous chord's.
constexpr int kSopranoReach = 7;

bool anyMotionAllowed(const TChord& chord)
{
    const auto motions = chord.sopranoMotion.begin();
    return std::any_of(motions, motions + 5, [](bool allowed) { return allowed; });
}

// What the chord before the position gives the candidates.
struct TPredecessor {
    TChord chord;                  // no voicing when there is none
    bool exists = false;
    int minimumOrder = 0;
    int bassBeforeIt = -1;         // the bass of the chord before that one, -1 none
};

TPredecessor predecessorAt(TVariantModel& model, int position)
{
    TPredecessor found;
    const int kind = model.getContextKindAt(position);
    const int start = model.getStartPosition();
    if (kind == CONTEXT_FIRST_WITH_ANACRUSIS && position == start) {
        found.minimumOrder = kAnacrusisMinimumOrder;
        return found;
    }
    // A first motive, a new sentence and a motive without context start afresh.
    if (kind == CONTEXT_FIRST_ONE_MEASURE || kind == CONTEXT_NEW_SENTENCE
        || (kind == CONTEXT_NONE && position == start))
        return found;
    const TChordList& chords = model.getDisplayChords();
    const auto next = firstChordFrom(chords, position);
    if (next == chords.begin())
        return found;
    const auto before = std::prev(next);
    found.chord = *before;
    found.exists = true;
    found.minimumOrder = before->order;
    if (before != chords.begin())
        found.bassBeforeIt = std::prev(before)->voices[BASS];
    return found;
}

}  // namespace

bool TScheme::getChordVariants(TVariantModel& model, int position, std::vector<TChord>& candidates) const
{
    if (position >= model.getEndPosition()) {
        candidates.clear();
        return false;
    }
    const TKey key = model.getKey();
    const TPredecessor previous = predecessorAt(model, position);

    std::vector<TChord> returning;
    chordsForKey(candidates, returning, previous.minimumOrder, key);
    // Equal orders keep the offering order, so the grid never reshuffles.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TChord& a, const TChord& b) { return a.order < b.order; });
    candidates.insert(candidates.end(), returning.begin(), returning.end());
    model.filterChordVariants(candidates, position);

    // A predecessor without voicing leads no voices: its order still counts.
    const bool leads = previous.exists && previous.chord.hasVoicing();
    int low = kLowestMelodyPitch;
    int high = kHighestMelodyPitch;
    if (leads) {
        low = std::max(kLowestMelodyPitch, previous.chord.voices[SOPRANO] - kSopranoReach);
        high = std::min(kHighestMelodyPitch, previous.chord.voices[SOPRANO] + kSopranoReach);
    }
    for (TChord& chord : candidates) {
        chord.buildArrangements(key, low, high);
        if (leads)
            chord.checkProgression(previous.chord.voices.data(), key, low, high);
    }
    std::erase_if(candidates, [](const TChord& chord) { return !anyMotionAllowed(chord); });

    const int previousBass = leads ? previous.chord.voices[BASS] : -1;
    const bool rising = leads && previous.bassBeforeIt != -1 && previousBass > previous.bassBeforeIt;
    for (TChord& chord : candidates)
        chord.setPreviousBass(previousBass, rising);
    return true;
}
