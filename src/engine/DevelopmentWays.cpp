/*
 * Varies a motive's notes by treating pitches and rhythm as two separate sequences that can be
 * reversed, shuffled or redivided and then written back to the notes. The ways that cover a whole
 * motive walk it measure by measure on copies and gather the results in one list, which is either
 * returned or set on the motive after the walk. The variation goes deeper: it picks a fitting
 * chord, splits the measure into turns, changes one of them and puts it back in place. Random
 * choices share one source, so adding, dropping or reordering a draw changes the results that
 * follow it.
 */
#include "engine/DevelopmentWays.h"

#include "model/Random.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace {

// The grid on which lengths are cut, in the same ticks as note durations: a duration of 120 holds
// four units.
constexpr int kSixteenth = 30;

// n must not be zero, as it is the divisor. Callers use the result as an index from 0 to n - 1, so
// they check for empty lists first.
int draw(int n)
{
    return drawRandom() % n;
}

// For i from 1 on, element i changes place with one of the elements up to it.
template <typename T>
void shuffleValues(std::vector<T>& values)
{
    // The + 1 lets an element stay where it is. A list of n values costs n - 1 draws, an empty or
    // single one none.
    for (std::size_t i = 1; i < values.size(); ++i)
        std::swap(values[i], values[static_cast<std::size_t>(draw(static_cast<int>(i) + 1))]);
}

std::vector<int> pitchesOf(const TTurnVector& notes)
{
    std::vector<int> pitches;
    pitches.reserve(notes.size());
    for (const TNote& note : notes)
        pitches.push_back(note.pitch);
    return pitches;
}

void setPitches(TTurnVector& notes, const std::vector<int>& pitches)
{
    // Only the pitch is written, so time, duration and flags stay with the note. The shorter of
    // the two lists sets the limit.
    for (std::size_t i = 0; i < notes.size() && i < pitches.size(); ++i)
        notes[i].pitch = pitches[i];
}

int durationSum(const TTurnVector& notes)
{
    int sum = 0;
    for (const TNote& note : notes)
        sum += note.duration;
    return sum;
}

void mirrorAround(TTurnVector& notes, std::size_t moved, std::size_t axis)
{
    // A turn too short to have both notes is left alone, so mirrorTurn need not check sizes.
    if (moved >= notes.size() || axis >= notes.size())
        return;
    // The moved note lands equally far on the other side of the axis: axis 60 and note 62 give 58.
    // If that leaves the melody range, the old pitch stays.
    const int pitch = 2 * notes[axis].pitch - notes[moved].pitch;
    if (inMelodyRange(pitch))
        notes[moved].pitch = pitch;
}

// Runs `work` on copies of the notes of each of the motive's measures that has
// any: (notes, walk time, bar start). The walk starts at the motive's content.
template <typename Work>
void walkMeasures(const TMotive& motive, Work work)
{
    // The length is a divisor below, so a measure without length ends the walk before it starts.
    const int length = motive.measure.getLength();
    if (length <= 0)
        return;
    int time = motive.getStartTime();
    TTurnVector notes;
    for (int m = 0; m < motive.getMeasureCount(); ++m) {
        // Integer division rounds down to the bar line: with length 480 and time 600 the bar
        // starts at 480. Only the first step can begin inside a bar; later ones start on bar
        // lines.
        const int barStart = time / length * length;
        notes.clear();
        notesOfMeasure(motive, notes, time);
        if (!notes.empty())
            work(notes, time, barStart);
        time = barStart + length;
    }
}

void append(TNoteList& out, const TTurnVector& notes)
{
    out.insert(out.end(), notes.begin(), notes.end());
}

}  // namespace

std::vector<TEffect::VARY_TYPE> TEffect::offeredSteps(const TTurnRoundWithDir& kind, const TTurnVector& turn)
{
    // Equal durations without gaps read the same backwards, so the rhythm retrograde is offered
    // only when durations differ.
    const bool differ = durationsDiffer(turn);
    const bool threeOrMore = turn.size() >= 3;
    std::vector<VARY_TYPE> steps;
    auto offer = [&steps](bool condition, VARY_TYPE step) {
        if (condition)
            steps.push_back(step);
    };
    switch (kind.kind) {
    case TURN_CHORD_INTERVAL:
        offer(kind.intervalClass != 0, PITCH_RETROGRADE);
        offer(differ, RHYTHM_RETROGRADE);
        // Two notes of 30 sum to 60 and neither can be cut, so a split needs more, such as 30 and
        // 60. splitNote still checks the chosen note itself.
        offer(durationSum(turn) > 60, SPLIT_NOTE);
        offer(true, MERGE_NOTES);
        break;
    case TURN_NEIGHBOUR:
    case TURN_CHANGING:
        offer(differ, RHYTHM_RETROGRADE);
        offer(true, PITCH_RETROGRADE);
        offer(true, SHUFFLE_DURATIONS);
        offer(true, SHUFFLE_PITCHES);
        offer(true, MIRROR_TURN);
        break;
    case TURN_PASSING:
        offer(differ, RHYTHM_RETROGRADE);
        offer(true, PITCH_RETROGRADE);
        offer(threeOrMore, SHUFFLE_DURATIONS);
        offer(threeOrMore, SHUFFLE_PITCHES);
        break;
    case TURN_LEAP_RESOLVE:
        offer(differ, RHYTHM_RETROGRADE);
        offer(true, PITCH_RETROGRADE);
        offer(threeOrMore, SHUFFLE_DURATIONS);
        offer(threeOrMore, SHUFFLE_PITCHES);
        // The mirror for this kind turns the second note around the third, so with two notes it
        // would do nothing.
        offer(threeOrMore, MIRROR_TURN);
        break;
    case TURN_ESCAPE:
        offer(differ, RHYTHM_RETROGRADE);
        offer(true, PITCH_RETROGRADE);
        offer(threeOrMore, SHUFFLE_DURATIONS);
        offer(threeOrMore, SHUFFLE_PITCHES);
        // Here the axis is the first note, so two notes are enough.
        offer(true, MIRROR_TURN);
        break;
    // Other kinds offer nothing, and variateMeasure then skips the pass.
    default:
        break;
    }
    return steps;
}

// Splitting and merging change the number of notes, so a caller that puts the turn back must
// remember the old size. The kind matters only to the mirror.
void TEffect::applyStep(VARY_TYPE step, TTurnVector& turn, TURN_ROUND kind)
{
    switch (step) {
    case RHYTHM_RETROGRADE: rhythmRetrograde(turn); break;
    case PITCH_RETROGRADE: pitchRetrograde(turn); break;
    case SHUFFLE_DURATIONS: shuffleDurations(turn); break;
    case SHUFFLE_PITCHES: shufflePitches(turn); break;
    case MIRROR_TURN: mirrorTurn(turn, kind); break;
    case SPLIT_NOTE: splitNote(turn); break;
    case MERGE_NOTES: mergeNotes(turn); break;
    }
}

TRhythmList signedRhythmOf(const TTurnVector& notes)
{
    TRhythmList rhythm;
    bool first = true;
    int time = 0;
    for (const TNote& note : notes) {
        if (note.duration <= 0)
            continue;
        // A note of 60 at time 0 and one of 30 at time 90 give 60, -30, 30. A note that starts
        // before the previous one ends adds no rest, so the overlap is lost and writing back
        // places it after that note.
        if (first)
            time = note.time;
        else if (note.time > time)
            rhythm.push_back(static_cast<short>(time - note.time));
        first = false;
        rhythm.push_back(note.duration);
        time = note.time + note.duration;
    }
    return rhythm;
}

void writeSignedRhythm(TTurnVector& notes, const TRhythmList& rhythm, int start)
{
    int time = start;
    auto note = notes.begin();
    // Surplus values only move the time on, and notes left over when the values run out keep their
    // old time and duration.
    for (short value : rhythm) {
        if (value > 0) {
            while (note != notes.end() && note->duration <= 0)
                ++note;
            if (note != notes.end()) {
                note->time = time;
                note->duration = value;
                ++note;
            }
        }
        time += std::abs(static_cast<int>(value));
    }
}

void rhythmRetrograde(TTurnVector& notes)
{
    if (notes.empty())
        return;
    // 60, -30, 30 becomes 30, -30, 60: the second note now starts 60 after the first instead of
    // 90. Pitches keep their order, and the total length stays.
    TRhythmList rhythm = signedRhythmOf(notes);
    std::reverse(rhythm.begin(), rhythm.end());
    writeSignedRhythm(notes, rhythm, notes.front().time);
}

void pitchRetrograde(TTurnVector& notes)
{
    std::vector<int> pitches = pitchesOf(notes);
    std::reverse(pitches.begin(), pitches.end());
    setPitches(notes, pitches);
}

void shuffleDurations(TTurnVector& notes)
{
    if (notes.empty())
        return;
    TRhythmList rhythm = signedRhythmOf(notes);
    // Rests are shuffled along with the notes, so one may come first and the first note then
    // starts later than before.
    shuffleValues(rhythm);
    writeSignedRhythm(notes, rhythm, notes.front().time);
}

void shufflePitches(TTurnVector& notes)
{
    std::vector<int> pitches = pitchesOf(notes);
    shuffleValues(pitches);
    setPitches(notes, pitches);
}

void mirrorTurn(TTurnVector& notes, TURN_ROUND kind)
{
    switch (kind) {
    case TURN_NEIGHBOUR:
    case TURN_ESCAPE:
        mirrorAround(notes, 1, 0);
        break;
    case TURN_CHANGING:
        // Each inner note turns around its nearer outer note, and the outer ones stay: 60, 62, 59,
        // 60 becomes 60, 58, 61, 60.
        mirrorAround(notes, 1, 0);
        mirrorAround(notes, 2, 3);
        break;
    case TURN_LEAP_RESOLVE:
        // The second note approaches the third from the other side: 60, 67, 65 becomes 60, 63, 65.
        mirrorAround(notes, 1, 2);
        break;
    default:
        break;
    }
}

void splitNote(TTurnVector& notes)
{
    if (notes.size() != 2)
        return;
    std::size_t a = static_cast<std::size_t>(draw(2));
    // A note of one grid unit cannot be cut, so the other one is taken.
    if (notes[a].duration == kSixteenth)
        a = 1 - a;
    const int k = notes[a].duration / kSixteenth;
    if (k < 2)
        return;  // nothing to cut: the draw below would divide by zero
    // Both parts get at least one unit: a duration of 120 gives k = 4 and b from 1 to 3, so b = 1
    // cuts it into 30 and 90.
    const int b = draw(k - 1) + 1;
    const TNote& x = notes[static_cast<std::size_t>(draw(2))];
    const int d = draw(2) == 0 ? 1 : -1;
    // The step starts from either of the two notes and turns the other way when it would leave the
    // range. The pitch is worked out here because x refers into notes, which is replaced below.
    const int pitch = inMelodyRange(x.pitch + d) ? x.pitch + d : x.pitch - d;

    TNote head = notes[a];
    head.duration = static_cast<short>(b * kSixteenth);
    TNote tail = notes[a];
    tail.time = head.time + head.duration;
    tail.duration = static_cast<short>((k - b) * kSixteenth);
    for (TNote* part : {&head, &tail}) {
        part->chording = true;
        part->sign = 0;
    }
    // The new pitch goes to the middle of the three notes, so the turn still begins and ends on
    // its old pitches.
    if (a == 0) {
        tail.pitch = pitch;
        notes = {head, tail, notes[1]};
    } else {
        head.pitch = pitch;
        notes = {notes[0], head, tail};
    }
}

void mergeNotes(TTurnVector& notes)
{
    if (notes.size() < 2)
        return;
    // The pitch comes from either note by chance. The length runs from the first onset to the
    // second note's end, any gap included: 60 at time 0 and 30 at time 90 become 120.
    TNote merged = notes[static_cast<std::size_t>(draw(2))];
    merged.time = notes[0].time;
    merged.duration = static_cast<short>(notes[1].time + notes[1].duration - notes[0].time);
    notes.erase(notes.begin() + 1);
    notes.front() = merged;
}

void invertMelody(TTurnVector& notes)
{
    if (notes.size() < 2)
        return;
    int previousOld = notes[0].pitch;
    int previousNew = notes[0].pitch;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        // A note that would leave the range keeps its pitch and the walk goes on from it.
        const int old = notes[i].pitch;
        // Each step is taken from the old pitches and applied downwards instead of upwards, or the
        // reverse: 60, 64, 62 becomes 60, 56, 58. The old pitch is kept apart because the note
        // itself may already be overwritten.
        const int inverted = previousNew - (old - previousOld);
        if (inMelodyRange(inverted))
            notes[i].pitch = inverted;
        previousOld = old;
        previousNew = notes[i].pitch;
    }
}

bool durationsDiffer(const TTurnVector& notes)
{
    if (notes.size() < 2)
        return false;
    return std::any_of(notes.begin() + 1, notes.end(),
                       [&notes](const TNote& note) { return note.duration != notes.front().duration; });
}

const TChord* pickFittingChord(const TTurnVector& notes, const std::vector<TChord>& candidates, const TKey& key)
{
    std::vector<const TChord*> remaining;
    remaining.reserve(candidates.size());
    for (const TChord& chord : candidates)
        remaining.push_back(&chord);
    // A refused chord leaves the list, so none is tried twice and the loop ends. The result points
    // into candidates and holds only while that vector is unchanged.
    while (!remaining.empty()) {
        const auto index = static_cast<std::size_t>(draw(static_cast<int>(remaining.size())));
        if (melodyFitsChord(notes, *remaining[index], key))
            return remaining[index];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return nullptr;
}

void variateMeasure(TTurnVector& notes, const std::vector<TChord>& candidates, const TKey& key)
{
    const int passes = draw(3) + 1;
    std::vector<TTurnVector> turns;
    TTurnWithDirVector kinds;
    for (int pass = 0; pass < passes; ++pass) {
        // Chosen anew in each pass, because the previous one may have changed pitches so that its
        // chord no longer fits.
        const TChord* chord = pickFittingChord(notes, candidates, key);
        if (chord == nullptr)
            return;  // no chord fits any more: the changes so far stay
        turns.clear();
        splitIntoTurns(notes, *chord, key, turns, kinds);
        if (turns.empty())
            continue;
        const std::size_t index = static_cast<std::size_t>(draw(static_cast<int>(turns.size())));
        if (index >= kinds.size())
            continue;
        // The change is made on a copy, since the turn's size may differ from the stretch it
        // replaces in the measure.
        TTurnVector turn = turns[index];
        const std::vector<TEffect::VARY_TYPE> offered = TEffect::offeredSteps(kinds[index], turn);
        if (offered.empty())
            continue;
        const TEffect::VARY_TYPE step = offered[static_cast<std::size_t>(draw(static_cast<int>(offered.size())))];
        const std::size_t oldCount = turn.size();
        TEffect::applyStep(step, turn, kinds[index].kind);

        // Neighbouring turns share their boundary note.
        std::size_t offset = 0;
        for (std::size_t i = 0; i < index; ++i)
            offset += turns[i].size();
        // Each earlier turn counted its shared note once too often: after turns of 3 and 2 notes
        // the sum is 5, less 2 is 3, the index where the third turn begins.
        offset -= index;
        if (offset + oldCount > notes.size())
            continue;
        const auto first = notes.begin() + static_cast<std::ptrdiff_t>(offset);
        // The old count is erased, not the new one, because a split or merge has changed it. The
        // insert position is worked out again since erasing makes the iterators invalid. A changed
        // boundary note also alters the neighbouring turn, which the next pass sees when it splits
        // the measure afresh.
        notes.erase(first, first + static_cast<std::ptrdiff_t>(oldCount));
        notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(offset), turn.begin(), turn.end());
    }
}

void redivideRhythm(TRhythmList& rhythm)
{
    const int count = static_cast<int>(rhythm.size());
    if (count < 2)
        return;
    const int repeats = draw(5) + 1;
    for (int r = 0; r < repeats; ++r) {
        const int i = draw(count);
        // Drawing from one value fewer and stepping over i gives two different places without a
        // second try: with four values and i = 1, the draws 0, 1, 2 become 0, 2, 3.
        int j = draw(count - 1);
        if (j >= i)
            ++j;
        short& first = rhythm[static_cast<std::size_t>(i)];
        short& second = rhythm[static_cast<std::size_t>(j)];
        const int sum = std::abs(static_cast<int>(first)) + std::abs(static_cast<int>(second));
        const int k = sum / kSixteenth;
        if (k < 2)
            continue;  // too short to divide anew: the draw below would divide by zero
        // f stops at k - 1 so that neither value shrinks to zero: a sum of 100 gives k = 3, and
        // the pair becomes 30 and 70 or 60 and 40.
        const int f = draw(k - 1) + 1;
        // The second value takes what is left, so an odd total is kept to the tick.
        const int firstLength = f * kSixteenth;
        const int secondLength = sum - firstLength;
        // Each place keeps its sign, so notes stay notes and rests stay rests while length passes
        // between them: 60 and -30 can become 30 and -60.
        first = static_cast<short>(first < 0 ? -firstLength : firstLength);
        second = static_cast<short>(second < 0 ? -secondLength : secondLength);
    }
}

TNoteList variationWay(const TMotive& motive, const std::vector<TChord>& candidates)
{
    TNoteList result;
    walkMeasures(motive, [&](TTurnVector& notes, int, int) {
        variateMeasure(notes, candidates, motive.key);
        // Added even when no chord fitted, so a measure that could not be varied is still in the
        // result.
        append(result, notes);
    });
    return result;
}

void pieceWay(TNoteList& notes)
{
    const int n = static_cast<int>(notes.size());
    if (n < 2)
        return;
    // At most n - 1 removals, so one note is left at the least: four notes lose one to three.
    const int removals = draw(n - 1) + 1;
    // The size is read again for each draw because the list has become shorter.
    for (int r = 0; r < removals; ++r)
        notes.erase(std::next(notes.begin(), draw(static_cast<int>(notes.size()))));
}

void rhythmWay(std::uint8_t mode, TMotive& motive)
{
    const int length = motive.measure.getLength();
    const int contentEnd = motive.getStartTime() + length;
    TNoteList result;
    TRhythmList rhythm;
    walkMeasures(motive, [&](TTurnVector& notes, int time, int barStart) {
        rhythmOfNotes(notes, rhythm, time, length, std::min(contentEnd, barStart + length));
        if (mode == 0)
            shuffleValues(rhythm);
        else if (mode == 1)
            redivideRhythm(rhythm);
        writeSignedRhythm(notes, rhythm, time);
        append(result, notes);
    });
    // Set after the walk, because the walk still reads later measures from the motive.
    motive.setNotes(result);
}

void otherWay(std::uint8_t type, TMotive& motive)
{
    TNoteList result;
    walkMeasures(motive, [&](TTurnVector& notes, int, int) {
        switch (type) {
        case 0: invertMelody(notes); break;
        case 1: rhythmRetrograde(notes); break;
        case 2: pitchRetrograde(notes); break;
        // Together these play the measure backwards: pitches 60, 62 with durations 30, 90 become
        // 62 for 90, then 60 for 30.
        case 3:
            rhythmRetrograde(notes);
            pitchRetrograde(notes);
            break;
        case 4: shufflePitches(notes); break;
        // The two shuffles are independent, so a pitch does not keep its duration. Durations are
        // drawn first, and swapping the calls would change the result for the same random source.
        case 5:
            shuffleDurations(notes);
            shufflePitches(notes);
            break;
        // An unknown type leaves the notes as they are; they are still gathered and set again.
        default: break;
        }
        append(result, notes);
    });
    motive.setNotes(result);
}

void invertTurnDirections(std::vector<TTurnWithDirVector>& turnScheme)
{
    // Both loops go by reference, as copies would leave the scheme unchanged. No note is altered
    // here; the new directions show only in a melody generated from the scheme afterwards.
    for (TTurnWithDirVector& turns : turnScheme) {
        for (TTurnRoundWithDir& turn : turns)
            turn.invert();
    }
}
