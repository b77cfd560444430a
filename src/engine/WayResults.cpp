/*
 * Develops a source motive into three result motives by one chosen way. The simple ways start from
 * the source's notes without its chords, shift or redraw them, and come back as new motives from
 * simpleWayResults. For the relative ways, analyseSource runs first, canRegenerate tells whether
 * its relations fit a motive, and fillRelativeResults rebuilds borrowed motives over their own
 * chords. Piece, rhythm and variation pass through drawDistinct with a growing list of accepted
 * results, so each result depends on the ones before it and on the order of the random draws.
 */
#include "engine/WayResults.h"

#include "engine/DevelopmentWays.h"
#include "engine/MotiveGenerator.h"
#include "model/Random.h"

#include <algorithm>
#include <cstddef>

namespace {

// Clamps a result index to the step and type tables, so that a stray index picks the nearest end:
// -1 reads entry 0 and 5 reads entry 2.
std::size_t slot(int index)
{
    return static_cast<std::size_t>(std::clamp(index, 0, kResultsPerWay - 1));
}

// Results of the simple ways carry no chords, and the duplicate test compares chords too. Clearing
// them on both sides leaves the notes to decide.
TMotive withoutChords(const TMotive& source)
{
    TMotive plain(source);
    plain.chords.clear();
    return plain;
}

// A motive whose chords are incomplete gets its chord-tone flags from one random
// standard chord per measure, measure by measure from its start.
void markAgainstRandomChords(TMotive& m, const std::vector<TChord>& standardChords)
{
    const int length = m.measure.getLength();
    // These exits also protect the arithmetic below: an empty chord list would mean a modulo by
    // zero, a zero length a division by zero.
    if (m.hasAllChords() || standardChords.empty() || length <= 0)
        return;
    int time = m.getStartTime();
    for (int measure = 0; measure < m.getMeasureCount(); ++measure) {
        // One draw per measure, even for a measure without notes, so the number of draws depends
        // on the measure count alone.
        const TChord& chord =
            standardChords[static_cast<std::size_t>(drawRandom()) % standardChords.size()];
        const int barStart = m.measure.floorToBar(time);
        for (TNote& note : m.notes) {
            if (note.time >= barStart && note.time < barStart + length)
                note.chording = chord.isChordTone(note.pitch, m.key);
        }
        // Moves to the next bar line, also from a start inside a bar: with length 96 and start 72,
        // the first pass covers 0 to 95 and the next begins at 96.
        time = time / length * length + length;
    }
}

}  // namespace

void markAllChordTones(TNoteList& notes)
{
    for (TNote& note : notes)
        note.chording = true;
}

bool isDuplicateResult(const TMotive& candidate, const TMotive& source, const TWayMotives& accepted)
{
    return candidate == source || std::find(accepted.begin(), accepted.end(), candidate) != accepted.end();
}

// The draw receives whatever the previous try left in working, so a draw must start again from its
// own base; otherwise the changes of rejected tries would pile up.
void drawDistinct(TMotive& working, const TMotive& source, const TWayMotives& accepted,
                  const std::function<void(TMotive&)>& draw)
{
    for (int attempt = 0; attempt < kWayTries; ++attempt) {
        draw(working);
        if (!isDuplicateResult(working, source, accepted))
            return;
    }
}

// ---- simple ways

TMotive shiftedResult(const TMotive& source, int step)
{
    TMotive result(source.key, source.measure, source.zatakt);
    result.notes = source.notes;
    for (TNote& note : result.notes) {
        // Entries without a pitch keep their place and time; adding a step would turn them into
        // sounding notes.
        if (note.pitch == NO_PITCH)
            continue;
        // Each note falls back for itself, so the contour can bend at the edge of the range. With
        // range 13..34 and step 7, pitch 20 becomes 27, but 30 would reach 37 and goes down to 23
        // instead. For a pitch inside the range and the steps in the tables, one of the two
        // directions fits.
        if (inMelodyRange(note.pitch + step))
            note.pitch += step;
        else if (inMelodyRange(note.pitch - step))
            note.pitch -= step;
    }
    markAllChordTones(result.notes);
    updateNoteSigns(result.notes, source.key);
    return result;
}

TMotive sequenceUpResult(const TMotive& source, int index)
{
    return shiftedResult(source, kSequenceUpSteps[slot(index)]);
}

TMotive sequenceDownResult(const TMotive& source, int index)
{
    return shiftedResult(source, kSequenceDownSteps[slot(index)]);
}

// Index 0 has step 0 and gives the melody at its own pitches; the other two lie seven positions
// below and above.
TMotive repeatResult(const TMotive& source, int index)
{
    return shiftedResult(source, kRepeatSteps[slot(index)]);
}

TMotive otherResult(const TMotive& source, int index)
{
    TMotive working = withoutChords(source);
    otherWay(kOtherTypes[slot(index)], working);
    // No chords are left to judge the notes by, so each counts as a chord tone.
    markAllChordTones(working.notes);
    updateNoteSigns(working.notes, source.key);
    return working;
}

TMotive variationResult(const TMotive& source, const std::vector<TChord>& standardChords,
                        const TWayMotives& accepted)
{
    const TMotive plain = withoutChords(source);
    TMotive working(plain);
    // The duplicate test sees the candidate as drawn, before its signs change.
    drawDistinct(working, plain, accepted,
                 [&](TMotive& candidate) { candidate.notes = variationWay(plain, standardChords); });
    markAllChordTones(working.notes);
    updateNoteSigns(working.notes, plain.key);
    return working;
}

TMotive pieceResult(const TMotive& source, const TWayMotives& accepted)
{
    const TMotive plain = withoutChords(source);
    TMotive working(plain);
    drawDistinct(working, plain, accepted, [&](TMotive& candidate) {
        // pieceWay cuts the list it is given, so each try works on a new copy and plain stays
        // whole for the next.
        TNoteList notes = plain.notes;
        pieceWay(notes);
        candidate.notes = std::move(notes);
    });
    markAllChordTones(working.notes);
    return working;
}

TMotive rhythmResult(const TMotive& source, const TWayMotives& accepted)
{
    const TMotive plain = withoutChords(source);
    TMotive working(plain);
    drawDistinct(working, plain, accepted, [&](TMotive& candidate) {
        // rhythmWay changes the motive itself, so the whole candidate is reset, not just its
        // notes. The draw modulo 2 then picks type 0 or 1 anew for each try.
        candidate = plain;
        rhythmWay(static_cast<std::uint8_t>(drawRandom() % 2), candidate);
    });
    markAllChordTones(working.notes);
    return working;
}

bool simpleWayComputes(TSimpleWay way, const TMotive& source)
{
    if (way == TSimpleWay::Variation)
        return !source.notes.empty();
    // Exactly one note rules the piece out; an empty note list still passes here, unlike for the
    // variation.
    if (way == TSimpleWay::Piece)
        return source.notes.size() != 1;
    return true;
}

TWayMotives simpleWayResults(TSimpleWay way, const TMotive& source, const std::vector<TChord>& standardChords)
{
    TWayMotives results;
    // An empty vector means that nothing was computed; past this point there is one result per
    // index.
    if (!simpleWayComputes(way, source))
        return results;
    results.reserve(kResultsPerWay);
    for (int i = 0; i < kResultsPerWay; ++i) {
        switch (way) {
        case TSimpleWay::SequenceUp: results.push_back(sequenceUpResult(source, i)); break;
        case TSimpleWay::SequenceDown: results.push_back(sequenceDownResult(source, i)); break;
        case TSimpleWay::Repeat: results.push_back(repeatResult(source, i)); break;
        // The results so far double as the accepted list: result 0 is compared with the source
        // alone, result 2 also with results 0 and 1. The new motive is complete before push_back
        // changes the vector.
        case TSimpleWay::Variation: results.push_back(variationResult(source, standardChords, results)); break;
        case TSimpleWay::Piece: results.push_back(pieceResult(source, results)); break;
        case TSimpleWay::Rhythm: results.push_back(rhythmResult(source, results)); break;
        case TSimpleWay::Other: results.push_back(otherResult(source, i)); break;
        }
    }
    return results;
}

// ---- relative ways

void TWayRelations::clear()
{
    turnScheme.clear();
    rhythm.clear();
    anchors.clear();
}

// The source comes by value because its chord-tone flags may be overwritten. They are set before
// the three analyses, so that these work on the flags of the drawn chords.
TWayRelations analyseSource(TMotive source, const std::vector<TChord>& standardChords)
{
    markAgainstRandomChords(source, standardChords);
    TWayRelations relations;
    rhythmOfMotive(source, relations.rhythm);
    relations.turnScheme = turnSchemeOfMotive(source);
    motiveAnchors(source, relations.anchors);
    return relations;
}

bool canRegenerate(const TWayRelations& relations, const TMotive& m)
{
    const std::size_t measures = static_cast<std::size_t>(m.getMeasureCount());
    if (relations.turnScheme.size() != measures)
        return false;
    // Empty turn lists alone do not rule a motive out; rhythm or anchors are enough to go on. Four
    // measures with four empty lists and a rhythm still pass.
    const bool noTurns = std::all_of(relations.turnScheme.begin(), relations.turnScheme.end(),
                                     [](const TTurnWithDirVector& turns) { return turns.empty(); });
    if (noTurns && relations.rhythm.empty() && relations.anchors.empty())
        return false;
    return m.chords.size() == measures;
}

// Key and meter come from the result, not from the relations, so one set of relations can serve
// results with different chords.
void regenerate(TMotive& result, const TRhythmList& rhythm, const std::vector<TTurnWithDirVector>& turnScheme,
                const std::vector<TLight>& anchors)
{
    TMGenerator(result.key, result.measure).generateMotive(rhythm, turnScheme, anchors, result);
}

void regenerate(TMotive& result, const TWayRelations& relations)
{
    regenerate(result, relations.rhythm, relations.turnScheme, relations.anchors);
}

std::vector<TLight> anchorsShiftedByChordTones(const std::vector<TLight>& anchors, const TMotive& result, int step)
{
    std::vector<TLight> moved = anchors;
    auto chord = result.chords.begin();
    // Anchors and chords advance together, one pair per measure, and the shorter list ends the
    // walk.
    for (std::size_t j = 0; j < moved.size() && chord != result.chords.end(); ++j, ++chord) {
        const int from = moved[j].pitch;
        // Tries the full distance first and then shorter ones, each counted from the original
        // pitch. Step -3 tries three, two and one chord tones down; step 0 never enters the loop.
        for (int k = step > 0 ? step : -step; k >= 1; --k) {
            const int tone = step > 0 ? chord->nextChordTone(from, result.key, k)
                                      : chord->prevChordTone(from, result.key, k);
            if (inMelodyRange(tone)) {
                moved[j].pitch = tone;
                break;
            }
        }
    }
    return moved;
}

void relSequenceResult(TMotive& result, const TWayRelations& relations, int step)
{
    regenerate(result, relations.rhythm, relations.turnScheme,
               anchorsShiftedByChordTones(relations.anchors, result, step));
}

bool relRepeatResult(TMotive& result, const TWayRelations& relations, int index)
{
    const int step = kRelRepeatSteps[slot(index)];
    std::vector<TLight> shifted = relations.anchors;
    // All anchors are checked on a copy before the result is touched. One misfit rejects the whole
    // repeat, as with anchor 30 and step 7, which gives 37; there is no fallback as in the
    // sequences.
    for (TLight& anchor : shifted) {
        anchor.pitch += step;
        if (!inMelodyRange(anchor.pitch))
            return false;
    }
    regenerate(result, relations.rhythm, relations.turnScheme, shifted);
    return true;
}

void relPieceResult(TMotive& result, const TWayRelations& relations, const TMotive& source, TWayMotives& accepted)
{
    // The copy keeps the result's chords; its old notes do not matter, as the first draw replaces
    // them.
    TMotive working(result);
    result.clearNotes();
    regenerate(result, relations);
    // Kept aside so that every try cuts its piece from the same regenerated melody.
    const TNoteList regenerated = result.notes;
    drawDistinct(working, source, accepted, [&](TMotive& candidate) {
        TNoteList notes = regenerated;
        pieceWay(notes);
        candidate.notes = std::move(notes);
    });
    accepted.push_back(working);
    result.setNotes(working.notes);
}

void relRhythmResult(TMotive& result, const TWayRelations& relations, const TMotive& source,
                     TWayMotives& accepted)
{
    result.clearNotes();
    regenerate(result, relations);
    TMotive working(result);
    drawDistinct(working, source, accepted, [&](TMotive& candidate) {
        // The result stays unchanged during the tries and serves as their base; it takes the
        // chosen notes only at the end.
        candidate = result;
        rhythmWay(static_cast<std::uint8_t>(drawRandom() % 2), candidate);
    });
    accepted.push_back(working);
    result.setNotes(working.notes);
}

void relOtherResult(TMotive& result, const TWayRelations& relations, int index)
{
    // Inverts a copy, since the relations are shared by all three results. This branch returns
    // early, so entry 0 of kRelOtherTypes is not used.
    if (slot(index) == 0) {
        std::vector<TTurnWithDirVector> inverted = relations.turnScheme;
        invertTurnDirections(inverted);
        regenerate(result, relations.rhythm, inverted, relations.anchors);
        return;
    }
    regenerate(result, relations);
    // otherWay alters the regenerated notes, so signs and chord-tone flags are worked out again
    // afterwards, the flags against the result's real chords.
    otherWay(kRelOtherTypes[slot(index)], result);
    updateNoteSigns(result.notes, result.key);
    markChordTones(result);
}

void fillRelativeResults(TRelativeWay way, const TWayResultRefs& results, const TWayRelations& relations,
                         const TMotive& source)
{
    // Lives for one call: piece and rhythm avoid repeats among the results of this round, not
    // those of earlier rounds.
    TWayMotives accepted;
    for (int i = 0; i < kResultsPerWay; ++i) {
        TMotive* result = results[static_cast<std::size_t>(i)];
        // A missing result is skipped without moving the others up; result 2 keeps its own step or
        // type.
        if (result == nullptr)
            continue;
        switch (way) {
        case TRelativeWay::SequenceUp: relSequenceResult(*result, relations, kRelSequenceUpSteps[slot(i)]); break;
        case TRelativeWay::SequenceDown:
            relSequenceResult(*result, relations, kRelSequenceDownSteps[slot(i)]);
            break;
        // The return value is dropped on purpose of the loop: a repeat that does not fit leaves
        // its motive as it was, and the next index goes on.
        case TRelativeWay::Repeat: relRepeatResult(*result, relations, i); break;
        case TRelativeWay::Piece: relPieceResult(*result, relations, source, accepted); break;
        case TRelativeWay::Rhythm: relRhythmResult(*result, relations, source, accepted); break;
        case TRelativeWay::Other: relOtherResult(*result, relations, i); break;
        }
    }
}
