/*
 * Builds test pieces by rule instead of by hand, and computes from a piece what a reader should
 * find in it. filledPiece takes an empty piece, lays a melody over it from a cycle of lengths and
 * then sets chords from a cycle of voicings; the public builders choose key, meter, anacrusis and
 * lengths. Nothing is random, so a piece comes out the same on each run. The last two functions
 * derive chord symbols and opening pitches from the finished data.
 */
#include "sound/score/ReaderPieces.h"

#include "app/outline/PeriodTemplates.h"
#include "model/Chords.h"
#include "sound/score/MusicXmlScore.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace musicxml_test {

namespace {

const std::vector<std::vector<std::string>> kTwoSentences = {{"A", "B"}, {"A1", "B1"}};

// The seventh degree's position (raised in minor) nearest above the melody's low end.
int seventhOf(const TKey& key)
{
    int seventh = 20;
    while (key.degreeOf(seventh) != 7)
        ++seventh;
    return seventh;
}

// A melody over each motive in the lengths given in turn, every seventh place a
// rest, around the seventh degree.
void fillMelody(TPeriodData& piece, const std::vector<short>& lengths)
{
    const int seventh = seventhOf(piece.key);
    // Runs on across the motives, so the pattern does not restart with each one.
    std::size_t n = 0;
    for (TMotive* motive : motivesOf(piece)) {
        const int length = motive->measure.getLength();
        const int start = motive->getStartTime();
        for (int time = start; time < start + length; ++n) {
            // Cut at the motive's end. With the plain lengths in a measure of 240, the first three
            // take 120, the fourth asks for 150 and gets 120, and the next motive goes on with 90.
            const short duration = static_cast<short>(std::min<int>(lengths[n % lengths.size()], start + length - time));
            // A rest is not stored; time just moves on and leaves a gap. The first falls on the
            // fourth place (n = 3). Notes stay within one position below the seventh degree and
            // three above: n = 0, 1, 2 give -1, +2, 0.
            if (n % 7 != 3)
                motive->notes.emplace_back(time, seventh - 1 + static_cast<int>(n * 3) % 5, duration);
            time += duration;
        }
        updateNoteSigns(motive->notes, piece.key);
    }
}

const TChord& tonic()
{
    // Voices run soprano, alto, tenor, bass. They are positions in the key's pitch table, not MIDI
    // pitches, so one voicing serves every key; -1 is a silent voice.
    static const TChord chord = voicedChord(createTonicThreeChord(), {27, 24, 22, 13});
    return chord;
}

const TChord& dominant()
{
    static const TChord chord = voicedChord(createDominantThreeChord(), {26, 23, 21, 11});
    return chord;
}

// A chord per measure of every motive, from `order` in turn.
void setChords(TPeriodData& piece, const std::vector<TChord>& order)
{
    std::size_t n = 0;
    for (TMotive* motive : motivesOf(piece)) {
        // Clearing first lets a builder replace the chords that filledPiece has already set.
        motive->chords.clear();
        for (int measure = 0; measure < motive->getMeasureCount(); ++measure) {
            TChord chord = order[n++ % order.size()];
            chord.time = measure * motive->measure.getLength();
            motive->chords.push_back(chord);
        }
    }
}

Piece filledPiece(const std::string& name, TKey key, TMeasure measure, short zatakt, int motives, int tempo,
                  const std::vector<short>& lengths)
{
    Piece piece{name, emptyPiece(key, measure, zatakt, kTwoSentences, motives, tempo)};
    fillMelody(piece.data, lengths);
    setChords(piece.data, {dominant(), tonic()});
    return piece;
}

// Nine lengths against a rest on every seventh place: the two cycles drift apart, so rests fall on
// different lengths. 150 has no single note value and needs a tie.
const std::vector<short> kPlainLengths = {60, 30, 30, 150, 90, 120, 60, 180, 30};

}  // namespace

std::vector<Piece> keyAndMeterPieces()
{
    struct Meter {
        TMeasure measure;
        short zatakt;
    };
    // Measures of 240, 360, 120 and 180 ticks in steps of 30 give 8 + 12 + 4 + 6 = 30 entries, as
    // many as the keys below, so each is used once. With more meters the last entries would go
    // unused.
    std::vector<Meter> meters;
    for (const TMeasure& measure : newPieceMeters())
        for (int zatakt = 0; zatakt < measure.getLength(); zatakt += 30)
            meters.push_back({measure, static_cast<short>(zatakt)});
    std::vector<Piece> pieces;
    int n = 0;
    for (int signature = -7; signature <= 7; ++signature) {
        for (const bool minor : {false, true}) {
            const Meter& meter = meters[n % meters.size()];
            pieces.push_back(filledPiece("key" + std::to_string(n), TKey(signature, minor), meter.measure, meter.zatakt,
                                         2, 60 + 4 * n, kPlainLengths));
            ++n;
        }
    }
    return pieces;
}

Piece longestPiece()
{
    return filledPiece("longest", TKey(2, false), TMeasure(3, 120), 90, 4, 96, kPlainLengths);
}

Piece densePiece()
{
    return filledPiece("dense", TKey(-3, true), TMeasure(2, 120), 90, 2, 66,
                       {30, 15, 15, 45, 15, 90, 30, 60, 180, 30, 15, 45, 30, 30, 60});
}

Piece voicingsPiece()
{
    Piece piece = filledPiece("voicings", TKey(-1, false), TMeasure(3, 120), 120, 2, 80, kPlainLengths);
    // Soprano and alto share position 24 here, tenor and bass share 11 in the next. The list
    // passed to setChords is read in pairs, one pair a motive, so adding or removing a single
    // chord would shift the held ones off the motive borders.
    const TChord sopranoOnAlto = voicedChord(createTonicThreeChord(), {24, 24, 22, 13});
    const TChord tenorOnBass = voicedChord(createDominantThreeChord(), {26, 23, 11, 11});
    const TChord upperVoicesRest = voicedChord(createTonicThreeChord(), {-1, -1, 22, 13});
    // Two chords a motive; a motive's last voicing again first in the next one is held
    // over the bar line into its anacrusis.
    setChords(piece.data, {sopranoOnAlto, tenorOnBass, tenorOnBass, tonic(), tonic(), sopranoOnAlto, dominant(),
                           tenorOnBass, tonic(), tonic(), tenorOnBass, tenorOnBass, sopranoOnAlto, upperVoicesRest,
                           dominant(), tonic()});
    // The melody rests through the pickup.
    TMotive& first = *motivesOf(piece.data).front();
    // Drops notes by their start, so one that began in the pickup and reached past it would go
    // whole. The reference stays valid because the motive belongs to piece.data, not to the
    // temporary list.
    first.notes.remove_if([&](const TNote& note) { return note.time < first.measure.getLength(); });
    return piece;
}

int chordSymbolChanges(const TPeriodData& piece)
{
    TPeriodData copy = piece;
    // Empty before the first chord, and an empty optional differs from any symbol, so the first
    // one counts as a change.
    std::optional<std::tuple<int, int, int>> before;
    int changes = 0;
    for (const TMotive* motive : motivesOf(copy)) {
        for (const TChord& chord : motive->chords) {
            // Skipped without touching `before`: the symbols X, none, X, Y count as two changes.
            if (chord.degree == 0)
                continue;
            const std::tuple<int, int, int> symbol{chord.degree, chord.toneCount, chord.bassTone};
            changes += before != symbol ? 1 : 0;
            before = symbol;
        }
    }
    return changes;
}

std::vector<int> firstChordPitches(const TPeriodData& piece)
{
    TPeriodData copy = piece;
    std::vector<int> pitches;
    for (const TMotive* motive : motivesOf(copy)) {
        if (motive->chords.empty())
            continue;
        // Voices in unison are both kept, so a shared pitch appears twice, and playedAsScored
        // expects the player to sound it twice as well.
        for (const int voice : motive->chords.front().voices)
            if (voice >= 0)
                pitches.push_back(piece.key.getPitchTable().at(voice));
        break;
    }
    std::sort(pitches.begin(), pitches.end());
    return pitches;
}

}  // namespace musicxml_test
