#pragma once
// Shared helpers of the engine tests: keys and chords in positions that are easy
// to read, note builders and a fixed sequence of random draws.
//
// C major: position 0 is D, so in the melody range 13..34
//   C 13 20 27 34   D 14 21 28   E 15 22 29   F 16 23 30
//   G 17 24 31      A 18 25 32   B 19 26 33
// The tonic triad's tones there: 13 15 17 20 22 24 27 29 31 34.

#include "model/Random.h"
#include "engine/TurnAnalysis.h"
#include "model/Chords.h"
#include "model/Key.h"
#include "model/Motives.h"
#include "model/Notes.h"

#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine_test {

inline const TKey kCMajor(0, false);
inline const TKey kAMinor(0, true);

inline TChord voiced(TChord chord)
{
    const int voices[4] = {20, 17, 15, 6};  // any voicing: the tests only ask whether there is one
    chord.setVoices(voices);
    return chord;
}

inline TNote note(int time, int pitch, short duration, bool chordTone = true)
{
    TNote made(time, pitch, duration);
    made.chording = chordTone;
    return made;
}

// Notes of `duration` ticks one after the other from `start`.
inline std::vector<TNote> melody(std::initializer_list<int> pitches, int start = 0, short duration = 60)
{
    std::vector<TNote> notes;
    int time = start;
    for (int pitch : pitches) {
        notes.push_back(note(time, pitch, duration));
        time += duration;
    }
    return notes;
}

inline std::vector<std::string> namesOf(const std::vector<TChord>& chords)
{
    std::vector<std::string> names;
    for (const TChord& chord : chords)
        names.push_back(chord.name);
    return names;
}

inline std::vector<int> pitchesOf(const std::vector<TNote>& notes)
{
    std::vector<int> pitches;
    for (const TNote& n : notes)
        pitches.push_back(n.pitch);
    return pitches;
}

inline std::vector<int> pitchesOf(const TNoteList& notes)
{
    return pitchesOf(std::vector<TNote>(notes.begin(), notes.end()));
}

// Replaces the engine's random draws for the lifetime of the object; counts them.
class ScopedDraws {
public:
    explicit ScopedDraws(std::vector<int> draws)
        : m_draws(std::move(draws)), m_previous(replaceRandomSource([this] { return next(); }))
    {
    }
    ~ScopedDraws() { replaceRandomSource(std::move(m_previous)); }
    ScopedDraws(const ScopedDraws&) = delete;
    ScopedDraws& operator=(const ScopedDraws&) = delete;

    std::size_t taken() const { return m_taken; }

private:
    int next()
    {
        const int draw = m_draws.empty() ? 0 : m_draws[m_taken % m_draws.size()];
        ++m_taken;
        return draw;
    }

    std::vector<int> m_draws;
    std::size_t m_taken = 0;
    TRandomSource m_previous;
};

// Draws from a seeded generator for the lifetime of the object, so that invariants
// can be checked over many different but repeatable sequences.
class ScopedSeed {
public:
    explicit ScopedSeed(unsigned seed)
        : m_random(seed), m_previous(replaceRandomSource([this] { return static_cast<int>(m_random() & 0x7fff); }))
    {
    }
    ~ScopedSeed() { replaceRandomSource(std::move(m_previous)); }
    ScopedSeed(const ScopedSeed&) = delete;
    ScopedSeed& operator=(const ScopedSeed&) = delete;

private:
    std::mt19937 m_random;
    TRandomSource m_previous;
};

// Counts the change notifications of a motive.
class CountingListener : public TMotiveListener {
public:
    void motiveChanged() override { ++changes; }
    void positionChanged(int) override {}
    void beforeEdit() override {}

    int changes = 0;
};

// A classified turn: its kind, the three direction flags and its leap's class.
inline TTurnRoundWithDir turn(TURN_ROUND kind, bool first = true, bool second = true, bool third = true, int cls = 0)
{
    TTurnRoundWithDir made(kind, first);
    made.secondUp = second;
    made.thirdUp = third;
    made.intervalClass = cls;
    return made;
}

}  // namespace engine_test
