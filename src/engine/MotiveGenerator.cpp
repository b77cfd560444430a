/*
 * Rebuilds a motive's notes in two passes per measure: fillRhythm lays out times and lengths with
 * pitch 0, then walkMeasure gives note 0 its pitch and picks a figure generator from a table by
 * turn kind for the rest. A generator sets note k and perhaps later ones, starting from the pitch
 * of note k - 1, so pitches must be filled from left to right. Its return value moves k on, and 0
 * makes walkMeasure repeat the pitch instead. A finished measure is appended to the motive before
 * the next begins, because its last pitch can serve as the next anchor.
 */
#include "engine/MotiveGenerator.h"

#include "model/Random.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kLowestPitch = 13;
constexpr int kHighestPitch = 34;
constexpr int kEmptyMeasureAnchor = 20;  // the anchor of a measure without notes

void setNote(TNote& note, int pitch, bool chordTone)
{
    note.pitch = pitch;
    note.chording = chordTone;
}

// k must be at least 1: note 0 has no predecessor, and the cast would turn -1 into a huge index.
int pitchBefore(const TTurnVector& notes, int k)
{
    return notes[static_cast<std::size_t>(k - 1)].pitch;
}

TNote& noteAt(TTurnVector& notes, int k)
{
    return notes[static_cast<std::size_t>(k)];
}

int noteCount(const TTurnVector& notes)
{
    return static_cast<int>(notes.size());
}

}  // namespace

TMGenerator::TMGenerator(TKey key, TMeasure measure) : key(key), measure(measure)
{
    fillGenerators();
}

TMGenerator::~TMGenerator() = default;

void TMGenerator::fillGenerators()
{
    // Kinds not listed below stay null, and walkMeasure answers them with a repeated pitch.
    generators.fill(nullptr);
    generators[TURN_ONE_NOTE] = &TMGenerator::genRepeat;
    generators[TURN_CHORD_INTERVAL] = &TMGenerator::genChordInterval;
    generators[TURN_NEIGHBOUR] = &TMGenerator::genNeighbour;
    generators[TURN_PASSING] = &TMGenerator::genPassing;
    generators[TURN_CHANGING] = &TMGenerator::genChanging;
    generators[TURN_LEAP_RESOLVE] = &TMGenerator::genLeapResolve;
    generators[TURN_ESCAPE] = &TMGenerator::genEscape;
    generators[TURN_STEP_INTO] = &TMGenerator::genStepInto;
}

// The notes written span one measure length but may cross a bar line, which makes two segments.
// With a length of 480 and a start at 240, the first round fills 240 to 480 and the second 480 to
// 720.
void TMGenerator::generateMotive(const TRhythmList& rhythm, const std::vector<TTurnWithDirVector>& turnLists,
                                 const std::vector<TLight>& anchors, TMotive& motive) const
{
    const int measureCount = motive.getMeasureCount();
    const int length = measure.getLength();
    // Checked before the notes are moved out, so a mismatch leaves the motive as it was. A length
    // of 0 would also divide by zero when the bar is worked out.
    if (turnLists.size() != static_cast<std::size_t>(measureCount) || length <= 0)
        return;
    int time = motive.getStartTime();
    const int motiveEnd = time + length;
    // The old notes are set aside because a measure without a chord still reads them in the loop.
    // The clear() after it gives the moved-from list a known empty state.
    const TNoteList kept = std::move(motive.notes);
    motive.notes.clear();
    // One cursor serves the whole motive, so a measure's rhythm goes on where the one before
    // stopped. A measure without a chord does not move it.
    std::size_t cursor = 0;
    TTurnVector measureNotes;
    for (int m = 0; m < measureCount; ++m) {
        // Integer division rounds down to the bar line: with a length of 480, a time of 600 gives
        // 480.
        const int bar = time / length * length;
        const int segmentEnd = std::min(bar + length, motiveEnd);
        measureNotes.clear();
        const auto chord = findChordAt(motive.chords, bar);
        if (chord == motive.chords.end()) {
            notesInMeasure(kept, measure, measureNotes, time);
        } else {
            fillRhythm(time, segmentEnd, rhythm, cursor, measureNotes);
            const std::size_t index = static_cast<std::size_t>(m);
            // Without an anchor the measure goes on from the pitch before it, as a
            // failed figure does.
            int anchor = motive.notes.empty() ? kEmptyMeasureAnchor : motive.notes.back().pitch;
            if (index < anchors.size())
                anchor = anchors[index].pitch;
            walkMeasure(measureNotes, anchor, *chord, turnLists[index]);
        }
        motive.notes.insert(motive.notes.end(), measureNotes.begin(), measureNotes.end());
        time = bar + length;
    }
    // The signs are updated once over the whole list, before the notice goes out, so whoever
    // reacts to it finds finished notes.
    updateNoteSigns(motive.notes, key);
    motive.notifyChanged();
}

void TMGenerator::fillRhythm(int from, int to, const TRhythmList& rhythm, std::size_t& cursor,
                             TTurnVector& notes) const
{
    // A rhythm without any length would never reach `to`; zeros are passed over.
    if (std::none_of(rhythm.begin(), rhythm.end(), [](short value) { return value != 0; }))
        return;
    // A cursor left from a longer list would index past the end of this one.
    if (cursor >= rhythm.size())
        cursor = 0;
    auto advance = [&] { cursor = (cursor + 1) % rhythm.size(); };
    while (from < to) {
        const short value = rhythm[cursor];
        if (value == 0) {
            advance();
            continue;
        }
        int ticks = std::abs(static_cast<int>(value));
        // With 60 ticks left, a value of 120 gives 60 ticks and the cursor stays put, so the next
        // measure starts with the full 120.
        if (to - from < ticks)
            ticks = to - from;  // cut at the segment end; the value is not used up
        else
            advance();
        // A negative value is a rest: time moves on by its size and no note is made. Pitch 0 only
        // holds the place until walkMeasure sets it.
        if (value > 0)
            notes.emplace_back(from, 0, static_cast<short>(ticks));
        from += ticks;
    }
}

void TMGenerator::walkMeasure(TTurnVector& notes, int anchor, const TChord& chord,
                              const TTurnWithDirVector& turns) const
{
    if (notes.empty())
        return;
    notes.front().pitch = firstPitch(chord, anchor);
    static const TTurnRoundWithDir repetition(TURN_ONE_NOTE);
    std::size_t i = 0;
    // k is the first note still without a final pitch; the notes before it are what the next
    // figure builds on.
    for (int k = 1; k < noteCount(notes);) {
        int set = 0;
        // A measure whose turn list ran out repeats its pitch: every figure fails.
        if (!turns.empty()) {
            const TTurnRoundWithDir& turn = turns[i];
            const TGenerator generator = turn.kind < kTurnKindCount ? generators[turn.kind] : nullptr;
            if (generator != nullptr)
                set = (this->*generator)(notes, chord, k, turn);
            // The turn is used up even if its figure failed, so one that cannot work here does not
            // block those after it. With two turns, i runs 0, 1, 0, 1.
            i = (i + 1) % turns.size();
        }
        // A failed figure may already have written note k and some after it. The repeat overwrites
        // note k and later rounds overwrite the others. Since genRepeat returns 1, the loop ends
        // whatever the turns do.
        if (set == 0)
            set = genRepeat(notes, chord, k, repetition);
        k += set;
    }
}

int TMGenerator::firstPitch(const TChord& chord, int anchor) const
{
    const std::vector<int> tones = chord.chordTonePositions(key);
    if (tones.empty())
        return std::clamp(anchor, kLowestPitch, kHighestPitch);
    // The search needs tones in ascending order and takes the first one at or above the anchor,
    // not the nearest: with tones at 18 and 22, an anchor of 19 gives 22. An anchor above all
    // tones leaves the middle tone chosen.
    const auto found = std::lower_bound(tones.begin(), tones.end(), anchor);
    std::size_t index = tones.size() / 2;
    if (found != tones.end()) {
        index = static_cast<std::size_t>(found - tones.begin());
        // One tone back is enough near the range's edge: with tones at 32 and 36, an anchor of 33
        // finds 36, which is too high, and ends on 32.
        if (tones[index] > kHighestPitch && index > 0)
            --index;
        else if (tones[index] < kLowestPitch && index + 1 < tones.size())
            ++index;
    }
    const int pitch = tones[index];
    if (inMelodyRange(pitch))
        return pitch;
    // An anchor far outside the melody range: the nearest chord tone inside it.
    if (pitch > kHighestPitch) {
        const auto below = std::upper_bound(tones.begin(), tones.end(), kHighestPitch);
        if (below != tones.begin() && inMelodyRange(*std::prev(below)))
            return *std::prev(below);
    } else {
        const auto above = std::lower_bound(tones.begin(), tones.end(), kLowestPitch);
        if (above != tones.end() && inMelodyRange(*above))
            return *above;
    }
    // Reached only when no chord tone lies inside the range; the result may then be a non-chord
    // tone.
    return std::clamp(anchor, kLowestPitch, kHighestPitch);
}

int TMGenerator::genRepeat(TTurnVector& notes, const TChord&, int k, const TTurnRoundWithDir&) const
{
    setNote(noteAt(notes, k), pitchBefore(notes, k), true);
    return 1;
}

int TMGenerator::genChordInterval(TTurnVector& notes, const TChord& chord, int k,
                                  const TTurnRoundWithDir& turn) const
{
    // A leap counts tones from the previous pitch, so a count of 0 would name no tone to go to.
    if (turn.intervalClass == 0)
        return genRepeat(notes, chord, k, turn);
    return chordLeap(notes, chord, k, turn.firstUp, turn.intervalClass) ? 1 : 0;
}

int TMGenerator::genNeighbour(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const
{
    if (!nonChordStep(notes, chord, k, turn.firstUp))
        return 0;
    // A figure cut off by the end of the measure counts as done with the notes it has. The
    // changing, leap and escape figures below follow the same rule.
    if (k + 1 == noteCount(notes))
        return 1;
    // The way back is read from the pitches, not from turn.firstUp, because the step may have gone
    // the other way. From 20 down to 19, the comparison is true and the return goes up.
    const bool back = pitchBefore(notes, k) >= noteAt(notes, k).pitch;
    return chordStep(notes, chord, k + 1, back) ? 2 : 0;
}

int TMGenerator::genPassing(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const
{
    int position = pitchBefore(notes, k);
    if (!inMelodyRange(position))
        return 0;
    int direction = turn.firstUp ? 1 : -1;
    int count = 0;
    // Steps until a chord tone is reached; the range's edge turns the walk round.
    while (k < noteCount(notes)) {
        position += direction;
        // At the edge no note is set; the position goes back and the direction flips. Starting on
        // a chord tone at 34 and going up, 35 is refused, 34 ends the loop and the count of 0
        // reports a failed figure.
        if (!inMelodyRange(position)) {
            position -= direction;
            direction = -direction;
        } else {
            setNote(noteAt(notes, k), position, chord.isChordTone(position, key));
            ++k;
            ++count;
        }
        if (chord.isChordTone(position, key))
            break;
    }
    return count;
}

int TMGenerator::genChanging(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const
{
    // Two non-chord tones, a step and then a leap, come before the step to a chord tone. Each move
    // starts from the note just set, so their order cannot change.
    if (!nonChordStep(notes, chord, k, turn.firstUp))
        return 0;
    if (k + 1 == noteCount(notes))
        return 1;
    if (!nonChordLeap(notes, chord, k + 1, turn.secondUp, turn.intervalClass))
        return 0;
    if (k + 2 == noteCount(notes))
        return 2;
    return chordStep(notes, chord, k + 2, turn.thirdUp) ? 3 : 0;
}

int TMGenerator::genLeapResolve(TTurnVector& notes, const TChord& chord, int k,
                                const TTurnRoundWithDir& turn) const
{
    // Here the leap lands on the non-chord tone and the step resolves it; genEscape does the
    // reverse, stepping away and leaping back to a chord tone.
    if (!nonChordLeap(notes, chord, k, turn.firstUp, turn.intervalClass))
        return 0;
    if (k + 1 == noteCount(notes))
        return 1;
    return chordStep(notes, chord, k + 1, turn.secondUp) ? 2 : 0;
}

int TMGenerator::genEscape(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const
{
    if (!nonChordStep(notes, chord, k, turn.firstUp))
        return 0;
    if (k + 1 == noteCount(notes))
        return 1;
    return chordLeap(notes, chord, k + 1, turn.secondUp, turn.intervalClass) ? 2 : 0;
}

int TMGenerator::genStepInto(TTurnVector& notes, const TChord& chord, int k, const TTurnRoundWithDir& turn) const
{
    // The direction is inverted because the notes are swapped afterwards. With 20 before k and
    // firstUp set, the step goes down to 19; after the swap the notes read 19, 20, which rises as
    // asked.
    if (!nonChordStep(notes, chord, k, !turn.firstUp))
        return 0;
    // The step was taken backwards from the chord tone; swapping the two notes
    // makes the non-chord tone step into it.
    TNote& before = noteAt(notes, k - 1);
    // The note before k was already final, so this figure rewrites it; at k = 1 that is the
    // measure's first note.
    TNote& after = noteAt(notes, k);
    const int chordPitch = before.pitch;
    setNote(before, after.pitch, false);
    setNote(after, chordPitch, true);
    return 1;
}

bool TMGenerator::nonChordStep(TTurnVector& notes, const TChord& chord, int k, bool up) const
{
    return step(notes, chord, k, false, up, false);
}

bool TMGenerator::chordStep(TTurnVector& notes, const TChord& chord, int k, bool up) const
{
    return step(notes, chord, k, true, up, false);
}

bool TMGenerator::nonChordLeap(TTurnVector& notes, const TChord& chord, int k, bool up, int n) const
{
    return leap(notes, chord, k, false, up, n, false);
}

bool TMGenerator::chordLeap(TTurnVector& notes, const TChord& chord, int k, bool up, int n) const
{
    return leap(notes, chord, k, true, up, n, false);
}

// The count is in tones of the chosen sort, not in positions. The callers test the result against
// the melody range before they use it.
int TMGenerator::toneFrom(const TChord& chord, int position, bool chordTones, bool up, int count) const
{
    if (chordTones)
        return up ? chord.nextChordTone(position, key, count) : chord.prevChordTone(position, key, count);
    return up ? chord.nextNonChordTone(position, key, count) : chord.prevNonChordTone(position, key, count);
}

// A step that finds no neighbour one position away tries the other direction,
// then a leap of one in its own direction. A retry only succeeds or fails.
bool TMGenerator::step(TTurnVector& notes, const TChord& chord, int k, bool chordTones, bool up, bool retry) const
{
    const int from = pitchBefore(notes, k);
    const int target = toneFrom(chord, from, chordTones, up, 1);
    // The tone found may lie further off: from 21 with chord tones at 20 and 23, a step up finds
    // 23 and is refused, and the retry downwards takes 20.
    if (inMelodyRange(target) && std::abs(target - from) == 1) {
        setNote(noteAt(notes, k), target, chordTones);
        return true;
    }
    if (retry)
        return false;
    // The retry flag stops the two directions from calling each other without end.
    if (step(notes, chord, k, chordTones, !up, true))
        return true;
    return leap(notes, chord, k, chordTones, up, 1, false);
}

// A leap that leaves the melody range is shortened or lengthened by one, randomly
// which first, before it turns to the other direction.
bool TMGenerator::leap(TTurnVector& notes, const TChord& chord, int k, bool chordTones, bool up, int n,
                       bool retry) const
{
    const int from = pitchBefore(notes, k);
    int target = toneFrom(chord, from, chordTones, up, n);
    if (!inMelodyRange(target)) {
        int change = drawRandom() % 2 != 0 ? -1 : 1;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // With n = 1 the shorter leap would count 0 tones, so only the longer one is tried.
            if (n + change != 0) {
                target = toneFrom(chord, from, chordTones, up, n + change);
                if (inMelodyRange(target))
                    break;
            }
            change = -change;
        }
    }
    // The other direction starts again from the full n with its own shortening and lengthening. If
    // that fails too, note k is left as it was and the caller's figure fails.
    if (!inMelodyRange(target))
        return retry ? false : leap(notes, chord, k, chordTones, !up, n, true);
    setNote(noteAt(notes, k), target, chordTones);
    return true;
}
