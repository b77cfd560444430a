// TScheme's candidate notes of one position: the rest rule of an ordered rhythm scheme,
// the pitch rule of the candidate mode and the duration rule. Positions outside
// the melody range 13..34 are dropped by every rule.

#include "engine/Scheme.h"

#include <cstdlib>

namespace {

constexpr int kRestPitch = 24;  // where the rest candidate is drawn

// Previous notes, nearest first.
constexpr std::size_t P1 = 0;
constexpr std::size_t P2 = 1;
constexpr std::size_t P3 = 2;

// NO_PITCH marks a previous slot that offers nothing to continue from, so the handlers test it
// before using the pitch.
bool hasPitch(const TNote& note)
{
    return note.pitch != NO_PITCH;
}

bool oneApart(int a, int b)
{
    return std::abs(a - b) == 1;
}

// An ordered scheme's cursor is only placed by its callers; one that no longer
// fits the scheme starts it over, as the cursors' own wrap does.
int orderedIndex(int index, std::size_t size)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && static_cast<std::size_t>(index) < size ? index : 0;
}

}  // namespace

// Durations, rhythm index and raised-seventh mark are filled in later by addRestCandidate or
// addVariant. A turnIndex of -1 means that the candidate completes no entry of the pitch scheme.
TScVariant::TScVariant(int pitch, bool chordTone, int turnIndex)
    : pitch(pitch), chordTone(chordTone), turnIndex(turnIndex)
{
}

// Kinds without a handler stay null, and addPitchCandidates skips them. The array must be filled
// before candidates are requested in mode 0.
void TScheme::fillTurnHandlers()
{
    turnHandlers.fill(nullptr);
    turnHandlers[TURN_CHORD_REPEAT] = &TScheme::turnChordRepeat;
    turnHandlers[TURN_CHORD_SKIP_1] = &TScheme::turnChordSkip<1>;
    turnHandlers[TURN_CHORD_SKIP_2] = &TScheme::turnChordSkip<2>;
    turnHandlers[TURN_CHORD_SKIP_3] = &TScheme::turnChordSkip<3>;
    turnHandlers[TURN_NEIGHBOUR] = &TScheme::turnNeighbour;
    turnHandlers[TURN_PASSING] = &TScheme::turnPassing;
    turnHandlers[TURN_CHANGING] = &TScheme::turnChanging;
    turnHandlers[TURN_LEAP_RESOLVE] = &TScheme::turnLeapResolve;
    turnHandlers[TURN_ESCAPE] = &TScheme::turnEscape;
}

// Collects the candidates for one position into out, which is emptied first and stays empty on a
// null key, a null measure or no room. The key and measure pointers are kept in the scheme because
// the helpers below read them, so those helpers depend on this method having set them. The two
// flags choose between the current cursor and the next entry of the rhythm and pitch schemes. A
// rest due in an ordered rhythm ends the search; otherwise the durations are prepared first and
// then the pitches are added.
void TScheme::getNoteVariants(const TNoteList* notes, const TChord& chord, bool useNextTurn, bool useNextDuration,
                              bool atBarStart, variant_set& out, const TMeasure* motiveMeasure, const TKey* motiveKey,
                              int position, int end)
{
    key = motiveKey;
    measure = motiveMeasure;
    out.clear();
    const int room = end - position;
    // No room means no note fits: a zero or negative duration is never offered.
    if (key == nullptr || measure == nullptr || room <= 0)
        return;
    const int durationIndex = useNextDuration ? peekNextDuration() : rhythmCursor;
    if (addRestCandidate(out, durationIndex, room))
        return;
    // Durations and the raised-seventh mark do not depend on the rule that found a
    // pitch, so each candidate is complete when inserted (set elements stay fixed).
    prepareDurations(durationIndex, room);
    // Stands in for a null note list, so that the pitch rules always receive a list.
    static const TNoteList noNotes;
    addPitchCandidates(notes != nullptr ? *notes : noNotes, chord, useNextTurn, atBarStart, out, position);
}

// Returns true only when the ordered rhythm has a rest at this index, which then is the sole
// candidate. Negative scheme values are rests, and the candidate's duration keeps the negative
// sign.
bool TScheme::addRestCandidate(variant_set& out, int durationIndex, int room) const
{
    if (!rhythmInOrder || rhythmScheme.empty())
        return false;
    const int index = orderedIndex(durationIndex, rhythmScheme.size());
    const short value = rhythmScheme[static_cast<std::size_t>(index)];
    if (value >= 0)
        return false;
    TScVariant rest(kRestPitch, false, -1);
    rest.rhythmIndex = index;
    short duration = value;
    // A rest too long for the room is cut: -120 with 90 ticks left becomes -90. It no longer
    // matches its scheme entry, so the rhythm index becomes -1.
    if (-value > room) {
        duration = static_cast<short>(-room);
        rest.rhythmIndex = -1;
    }
    rest.durations.push_back(duration);
    out.insert(rest);
    return true;
}

// Sets the durations and rhythm index that addVariant copies into every pitch candidate, so it
// must run before any pitch is added. Without a scheme it offers multiples of 30: room 100 gives
// 30, 60 and 90. An ordered scheme offers its one entry, an unordered one all positive values that
// fit.
void TScheme::prepareDurations(int durationIndex, int room)
{
    pendingDurations.clear();
    pendingRhythmIndex = -1;
    if (rhythmScheme.empty()) {
        for (int ticks = 30; ticks <= room; ticks += 30)
            pendingDurations.push_back(static_cast<short>(ticks));
    } else if (rhythmInOrder) {
        pendingRhythmIndex = orderedIndex(durationIndex, rhythmScheme.size());
        const short value = rhythmScheme[static_cast<std::size_t>(pendingRhythmIndex)];
        if (value > 0 && value <= room)
            pendingDurations.push_back(value);
    } else {
        pendingRhythmIndex = durationIndex;
        // Rests of an unordered scheme are not durations of a pitch.
        for (short value : rhythmScheme) {
            if (value > 0 && value <= room)
                pendingDurations.push_back(value);
        }
    }
    // The list is never left empty: the whole remaining room serves as the duration. An ordered
    // entry of 120 with 90 left gives 90, and a room of 20 without a scheme gives 20. The index is
    // cleared because the duration is not a scheme entry.
    if (pendingDurations.empty()) {
        pendingDurations.push_back(static_cast<short>(room));
        pendingRhythmIndex = -1;
    }
}

// Mode 0 follows the pitch scheme and falls back to chord tones, mode 1 stays near the previous
// note and falls back to all pitches, and mode 2 offers all pitches. At a bar start modes 0 and 1
// go straight to their fallback. A chord without a voicing cannot tell its tones apart, so every
// pitch then counts as a chord tone.
void TScheme::addPitchCandidates(const TNoteList& notes, const TChord& chord, bool useNextTurn, bool atBarStart,
                                 variant_set& out, int position) const
{
    if (!chord.hasVoicing()) {
        addAllAsChordTones(out);
        return;
    }
    if (mode == 2) {
        addAllPitches(chord, out);
    } else if (mode == 0) {
        if (!atBarStart) {
            const TTurnVector previous = previousNotesInMeasure(notes, 3, *measure, position);
            auto runEntry = [&](std::size_t index) {
                // The kind is checked against the table size before it indexes the handlers.
                const TURN_ROUND kind = pitchScheme[index];
                if (kind < kTurnKindCount && turnHandlers[kind] != nullptr)
                    (this->*turnHandlers[kind])(previous, chord, out, static_cast<int>(index));
            };
            // In order, only the entry at the cursor may offer pitches; out of order, every entry
            // adds its own.
            if (pitchInOrder) {
                if (!pitchScheme.empty())
                    runEntry(static_cast<std::size_t>(
                        orderedIndex(useNextTurn ? peekNextTurn() : turnCursor, pitchScheme.size())));
            } else {
                for (std::size_t index = 0; index < pitchScheme.size(); ++index)
                    runEntry(index);
            }
        }
        if (out.empty())
            addChordTones(chord, out);
    } else if (mode == 1) {
        if (!atBarStart)
            addNearPitches(previousNotesInMeasure(notes, 3, *measure, position), chord, out);
        if (out.empty())
            addAllPitches(chord, out);
    }
}

// The common way in for pitch candidates. Its range check lets callers pass a pitch beyond the
// melody range, which is dropped here.
void TScheme::addVariant(variant_set& out, int pitch, bool chordTone, int turnIndex) const
{
    if (!inMelodyRange(pitch))
        return;
    TScVariant variant(pitch, chordTone, turnIndex);
    variant.durations = pendingDurations;
    variant.rhythmIndex = pendingRhythmIndex;
    variant.raisedSeventh = key->isRaisedSeventh(pitch);
    out.insert(std::move(variant));
}

void TScheme::addAllAsChordTones(variant_set& out) const
{
    for (int pitch = kLowestMelodyPitch; pitch <= kHighestMelodyPitch; ++pitch)
        addVariant(out, pitch, true, -1);
}

void TScheme::addAllPitches(const TChord& chord, variant_set& out) const
{
    addPitchRange(kLowestMelodyPitch, kHighestMelodyPitch, chord, out);
}

void TScheme::addChordTones(const TChord& chord, variant_set& out) const
{
    for (int pitch : chord.chordTonePositions(*key))
        addVariant(out, pitch, true, -1);
}

// After a free non-chord tone only a chord tone one position away is offered. If the note before
// was 23 and the last is a non-chord 21, that means 20 or 22, where they are chord tones. Had the
// note before been chord tone 20, the step would be regular and everything from 14 to 28 would
// follow.
void TScheme::addNearPitches(const TTurnVector& previous, const TChord& chord, variant_set& out) const
{
    const TNote& p1 = previous[P1];
    const TNote& p2 = previous[P2];
    // A non-chord tone that did not step off a chord tone must resolve by step.
    if (!p1.chording && (!hasPitch(p2) || !p2.chording || std::abs(p2.pitch - p1.pitch) > 1))
        addChordToneSteps(p1, chord, out, 0, true, true, 1);
    else
        addPitchRange(p1.pitch - 7, p1.pitch + 7, chord, out);
}

// Clamps the range to the melody range and marks each pitch by whether the chord contains it.
void TScheme::addPitchRange(int low, int high, const TChord& chord, variant_set& out) const
{
    for (int pitch = std::max(low, kLowestMelodyPitch); pitch <= std::min(high, kHighestMelodyPitch); ++pitch)
        addVariant(out, pitch, chord.isChordTone(pitch, *key), -1);
}

void TScheme::addChordTonesAround(const TNote& note, const TChord& chord, variant_set& out, int index, bool up,
                                  bool down, int k) const
{
    if (up)
        addVariant(out, chord.nextChordTone(note.pitch, *key, k), true, index);
    if (down)
        addVariant(out, chord.prevChordTone(note.pitch, *key, k), true, index);
}

// Offers a chord tone only if it lies exactly one position away. From 20 with the next chord tone
// at 22 nothing is added upward; at 21 it is.
void TScheme::addChordToneSteps(const TNote& note, const TChord& chord, variant_set& out, int index, bool up,
                                bool down, int k) const
{
    if (up) {
        const int above = chord.nextChordTone(note.pitch, *key, k);
        if (oneApart(above, note.pitch))
            addVariant(out, above, true, index);
    }
    if (down) {
        const int below = chord.prevChordTone(note.pitch, *key, k);
        if (oneApart(below, note.pitch))
            addVariant(out, below, true, index);
    }
}

// The same one-position limit for non-chord tones. Their index is -1, so an opening move does not
// complete its scheme entry.
void TScheme::addNonChordSteps(const TNote& note, const TChord& chord, variant_set& out, bool up, bool down) const
{
    if (up) {
        const int above = chord.nextNonChordTone(note.pitch, *key, 1);
        if (oneApart(above, note.pitch))
            addVariant(out, above, false, -1);
    }
    if (down) {
        const int below = chord.prevNonChordTone(note.pitch, *key, 1);
        if (oneApart(below, note.pitch))
            addVariant(out, below, false, -1);
    }
}

void TScheme::addNonChordSkips(const TNote& note, const TChord& chord, variant_set& out, bool up, bool down,
                               int k) const
{
    // Hops k times over the next non-chord tone and the chord tone beyond it; the
    // last non-chord tone reached is offered.
    auto hop = [&](bool upward) {
        // If 20, 22 and 24 are chord tones and 21 and 23 are not, two hops up from 20 reach 21,
        // pass 22 and end on 23, which is offered.
        int current = note.pitch;
        int target = kNoPosition;
        for (int repetition = 0; repetition < k; ++repetition) {
            target = upward ? chord.nextNonChordTone(current, *key, 1) : chord.prevNonChordTone(current, *key, 1);
            // A target outside the range ends the hops, and addVariant then drops it.
            if (!inMelodyRange(target))
                break;
            current = upward ? chord.nextChordTone(target, *key, 1) : chord.prevChordTone(target, *key, 1);
            // On the last hop the chord tone beyond is no longer needed, so it may lie outside the
            // range.
            if (!inMelodyRange(current) && repetition != k - 1)
                break;
        }
        addVariant(out, target, false, -1);
    };
    if (up)
        hop(true);
    if (down)
        hop(false);
}

// Tells whether the next note would begin at a bar line; handlers then open no non-chord move. No
// previous pitch counts as a bar line. With a length of 240, a note at 180 lasting 60 ends at 240
// and gives true. The length test avoids a modulus by zero.
bool TScheme::endsAtBar(const TTurnVector& previous) const
{
    const TNote& p1 = previous[P1];
    if (!hasPitch(p1))
        return true;
    const int length = measure->getBeatsPerMeasure() * measure->getBeatValue();
    return length > 0 && (p1.time + p1.duration) % length == 0;
}

// Equal pitches give false, but the handlers use the result only where the two notes are known to
// differ.
bool TScheme::cameFromBelow(const TTurnVector& previous)
{
    return previous[P2].pitch < previous[P1].pitch;
}

bool TScheme::steppedFromChordTone(const TTurnVector& previous)
{
    return previous[P2].chording && oneApart(previous[P2].pitch, previous[P1].pitch);
}

// Handlers of the pitch-scheme kinds. From a chord tone each non-chord kind offers
// its opening move; from the non-chord tone it offers the continuation, and a
// continuation that lands on a chord tone carries the entry's index so that
// committing it advances an ordered pitch scheme.

void TScheme::turnChordRepeat(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const
{
    const TNote& p1 = previous[P1];
    // Asks the current chord rather than the note's own mark, since the harmony may have changed
    // since that note.
    if (hasPitch(p1) && chord.isChordTone(p1.pitch, *key))
        addVariant(out, p1.pitch, true, index);
}

// Here the note's own mark decides: the skip starts only from a note that was a chord tone when it
// was set.
template <int K>
void TScheme::turnChordSkip(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const
{
    const TNote& p1 = previous[P1];
    if (hasPitch(p1) && p1.chording)
        addChordTonesAround(p1, chord, out, index, true, true, K);
}

// Steps off a chord tone and returns the way it came. After 20 and 21 the line came from below, so
// only a step down to 20 is tried, and only if 20 belongs to the current chord.
void TScheme::turnNeighbour(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const
{
    const TNote& p1 = previous[P1];
    if (!hasPitch(p1))
        return;
    if (p1.chording && !endsAtBar(previous)) {
        addNonChordSteps(p1, chord, out, true, true);
    } else if (steppedFromChordTone(previous)) {
        const bool fromBelow = cameFromBelow(previous);
        addChordToneSteps(p1, chord, out, index, !fromBelow, fromBelow, 1);
    }
}

// Continues a stepwise line in one direction until it meets a chord tone. After chord tone 20 and
// passing 21 it offers 22; if 22 is a chord tone the entry is complete, otherwise the line may go
// on to 23.
void TScheme::turnPassing(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const
{
    const TNote& p1 = previous[P1];
    const TNote& p2 = previous[P2];
    const TNote& p3 = previous[P3];
    if (!hasPitch(p1))
        return;
    if (p1.chording && !endsAtBar(previous)) {
        addNonChordSteps(p1, chord, out, true, true);
        return;
    }
    // If the note before is itself a passing tone, the one before that must show the same step:
    // 20, 21, 22 gives 1 and 1, while 22, 21, 22 is refused.
    const bool passingOn = hasPitch(p2) && oneApart(p1.pitch, p2.pitch)
                           && (p2.chording || (hasPitch(p3) && p2.pitch - p3.pitch == p1.pitch - p2.pitch));
    if (!passingOn)
        return;
    const int pitch = cameFromBelow(previous) ? p1.pitch + 1 : p1.pitch - 1;
    if (!inMelodyRange(pitch))
        return;
    const bool lands = chord.isChordTone(pitch, *key);
    // A bar line must not begin with a further passing tone; only a landing is allowed there.
    if (!lands && endsAtBar(previous))
        return;
    addVariant(out, pitch, lands, lands ? index : -1);
}

// Circles a chord tone with two non-chord tones before returning to it: 20, 21, 19, then 20. The
// stages are told apart by the marks of the last three notes.
void TScheme::turnChanging(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const
{
    const TNote& p1 = previous[P1];
    const TNote& p2 = previous[P2];
    const TNote& p3 = previous[P3];
    if (!hasPitch(p1))
        return;
    if (p1.chording && !endsAtBar(previous)) {
        addNonChordSteps(p1, chord, out, true, true);
        return;
    }
    if (!hasPitch(p2))
        return;
    const bool fromBelow = cameFromBelow(previous);
    if (p2.chording && !p1.chording && steppedFromChordTone(previous) && !endsAtBar(previous)) {
        // Stepped off the chord tone: skip the other way to a second non-chord tone.
        const int pitch = fromBelow ? p1.pitch - 2 : p1.pitch + 2;
        // The second tone must also be foreign to the chord; if 19 were a chord tone, the figure
        // would not be offered.
        if (inMelodyRange(pitch) && !chord.isChordTone(pitch, *key))
            addVariant(out, pitch, false, -1);
        return;
    }
    if (!hasPitch(p3))
        return;
    // The last stage: a chord tone, a step away, then a skip. The resolution steps against the
    // skip, so after 21 to 19 only the upward step is tried.
    if (p3.chording && !p2.chording && !p1.chording && std::abs(p1.pitch - p2.pitch) > 1
        && oneApart(p2.pitch, p3.pitch))
        addChordToneSteps(p1, chord, out, index, !fromBelow, fromBelow, 1);
}

// Leaps from a chord tone to a non-chord tone two hops away, then resolves by a step in either
// direction. A leap from 20 to 23 may resolve to 22 or 24 where these are chord tones.
void TScheme::turnLeapResolve(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const
{
    const TNote& p1 = previous[P1];
    const TNote& p2 = previous[P2];
    if (!hasPitch(p1))
        return;
    if (p1.chording && !endsAtBar(previous))
        addNonChordSkips(p1, chord, out, true, true, 2);
    else if (p2.chording && !oneApart(p2.pitch, p1.pitch))
        addChordToneSteps(p1, chord, out, index, true, true, 1);
}

// The reverse of the leap figure: it steps to a non-chord tone and leaves through
// addChordTonesAround, which has no one-position limit, so the way out may be a leap in either
// direction.
void TScheme::turnEscape(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const
{
    const TNote& p1 = previous[P1];
    if (!hasPitch(p1))
        return;
    if (p1.chording && !endsAtBar(previous))
        addNonChordSteps(p1, chord, out, true, true);
    else if (steppedFromChordTone(previous))
        addChordTonesAround(p1, chord, out, index, true, true, 2);
}
