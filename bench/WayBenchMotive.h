#pragma once
// The motive the ways' benchmarks develop: 3/4 with an anacrusis of a quarter,
// eight notes over the dominant and the tonic, chord tones marked.

#include "model/Chords.h"
#include "model/Motives.h"

namespace bench_support {

// The chord at that time with the soprano given and fixed lower voices.
inline TChord chordAt(TChord chord, int time, int soprano)
{
    chord.time = time;
    const int voices[4] = {soprano, 17, 13, 6};
    chord.setVoices(voices);
    return chord;
}

inline TMotive wayBenchMotive()
{
    TMotive motive(TKey(0, false), TMeasure(3, 120), 120);
    const int pitches[8] = {17, 20, 21, 22, 24, 23, 21, 19};
    const short durations[8] = {120, 60, 60, 120, 60, 30, 30, 120};
    int time = motive.getStartTime();
    for (int i = 0; i < 8; ++i) {
        motive.notes.emplace_back(time, pitches[i], durations[i]);
        time += durations[i];
    }
    motive.chords.push_back(chordAt(createDominantThreeChord(), 0, 19));
    motive.chords.push_back(chordAt(createTonicThreeChord(), 360, 20));
    markChordTones(motive);
    return motive;
}

}  // namespace bench_support
