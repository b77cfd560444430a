#include "engine/AutomaticChords.h"

#include "engine/VariantModelAssistant.h"
#include "model/Random.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

constexpr int kSopranoReach = 7;        // positions the soprano may move from the previous one
constexpr int kSopranoTarget = 25;      // where a chord with nothing before it is voiced
constexpr int kTonicLevel = 1;          // the tonic triad
constexpr int kAnacrusisLevel = 15;     // the dominant triad's level, for a first anacrusis

bool anyMotionLeft(const TChord& chord)
{
    const auto motions = chord.sopranoMotion.begin();
    return std::any_of(motions, motions + 5, [](bool allowed) { return allowed; });
}

// A previous chord without a voicing still sets the level, but leads no voices.
bool leadsVoices(const TChord* previous)
{
    return previous != nullptr && previous->hasVoicing();
}

// The preferred level of a measure of a first motive: the tonic, or the dominant
// level for the anacrusis measure. Empty where the choice is random.
std::optional<int> preferredLevel(std::uint8_t contextKind, int measures, int index)
{
    if (contextKind != CONTEXT_FIRST_WITH_ANACRUSIS && contextKind != CONTEXT_FIRST_ONE_MEASURE)
        return std::nullopt;
    return measures == 2 && index == 0 ? kAnacrusisLevel : kTonicLevel;
}

}  // namespace

std::vector<TChord> automaticChordCandidates(const TScheme& scheme, const TKey& key, const TChord* previous)
{
    std::vector<TChord> candidates;
    std::vector<TChord> returning;
    scheme.chordsForKey(candidates, returning, previous != nullptr ? previous->order : 0, key);
    // Equal levels keep catalogue order: the dominant triad before the third-degree sixth chord.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TChord& a, const TChord& b) { return a.order < b.order; });
    candidates.insert(candidates.end(), returning.begin(), returning.end());

    const bool leads = leadsVoices(previous);
    int low = kLowestMelodyPitch;
    int high = kHighestMelodyPitch;
    if (leads) {
        low = std::max(previous->voices[SOPRANO] - kSopranoReach, kLowestMelodyPitch);
        high = std::min(previous->voices[SOPRANO] + kSopranoReach, kHighestMelodyPitch);
    }
    for (TChord& chord : candidates) {
        chord.buildArrangements(key, low, high);
        if (leads)
            chord.checkProgression(previous->voices.data(), key, low, high);
    }
    if (leads)
        std::erase_if(candidates, [](const TChord& chord) { return !anyMotionLeft(chord); });

    const int previousBass = leads ? previous->voices[BASS] : -1;
    for (TChord& chord : candidates)
        chord.setPreviousBass(previousBass, false);
    return candidates;
}

TChordList chooseChords(const TMotive& motive, const TMotive* chordSource, std::uint8_t contextKind,
                        const TScheme& scheme)
{
    TChordList chosen;
    const int measures = motive.getMeasureCount();
    const int length = motive.measure.getLength();
    int time = 0;
    int index = 0;
    std::optional<TChord> previous;

    if (chordSource != nullptr && !chordSource->chords.empty()) {
        previous = chordSource->chords.back();
        if (measures == 2) {
            // The anacrusis sounds over the preceding motive's last harmony.
            TChord continued = *previous;
            continued.time = 0;
            chosen.push_back(continued);
            time = length;
            index = 1;
        }
    }
    // A new sentence starts its main measure freely; its anacrusis chord stays.
    if (contextKind == CONTEXT_NEW_SENTENCE)
        previous.reset();

    for (; index < measures; ++index, time += length) {
        const TChord* before = previous ? &*previous : nullptr;
        std::vector<TChord> candidates = automaticChordCandidates(scheme, motive.key, before);
        if (candidates.empty())
            continue;

        auto pick = candidates.end();
        if (const std::optional<int> level = preferredLevel(contextKind, measures, index))
            pick = std::find_if(candidates.begin(), candidates.end(),
                                [&](const TChord& chord) { return chord.order == *level; });
        if (pick == candidates.end())
            pick = candidates.begin()
                   + static_cast<std::ptrdiff_t>(static_cast<unsigned>(drawRandom()) % candidates.size());

        TChord& chord = *pick;
        chord.arrangeNear(leadsVoices(before) ? before->voices[SOPRANO] : kSopranoTarget);
        chord.time = time;
        chosen.push_back(chord);
        previous = std::move(chord);
    }
    return chosen;
}
