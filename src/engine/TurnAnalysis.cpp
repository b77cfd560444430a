/*
 * Cuts a melody measure by measure at its chord tones and names the shape of each piece, with its
 * directions and a size for its leap. A cutter collects the notes into turns, a table of rules is
 * tried on each turn in a fixed order, and a turn that no rule accepts is broken into plain
 * intervals. Leaps are counted in chord steps when both chord and key are given, otherwise in
 * coarse classes of pitch distance. Cutting and classifying read the chord-tone flag of the notes:
 * splitIntoTurns sets it first, while the scheme and the anchors of a motive rely on the flags
 * already stored in its notes.
 */
#include "engine/TurnAnalysis.h"

#include <cstdlib>
#include <utility>

namespace {

// Keeps the anchor list at one entry per measure when a measure has no notes; the same value as
// TLight's default pitch.
constexpr int kEmptyMeasureAnchor = 20;

// Unsigned, so the rules take the direction separately from above().
int distance(const TNote& from, const TNote& to)
{
    return std::abs(to.pitch - from.pitch);
}

// Strict: equal pitches give false. Where a level interval must count as up, the callers compare
// with >= instead.
bool above(const TNote& upper, const TNote& lower)
{
    return upper.pitch > lower.pitch;
}

// A leap measured in positions, when the chord is not known: chord intervals and
// changing figures.
int classA(int positions)
{
    if (positions == 0)
        return 0;
    if (positions <= 3)
        return 1;
    return positions <= 5 ? 2 : 3;
}

// The same for leap-resolve and escape figures.
int classB(int positions)
{
    if (positions == 1 || positions == 2)
        return 1;
    return positions >= 3 && positions <= 5 ? 2 : 3;
}

// The leap class of an interval that no figure explains.
int pairClass(int positions)
{
    return positions == 0 ? 0 : classB(positions);
}

// Cuts the notes of one measure into turns that run from a note through
// non-chord tones to the next chord tone; neighbouring turns share that tone.
class TTurnCutter {
public:
    explicit TTurnCutter(std::vector<TTurnVector>& turns) : m_turns(turns) {}

    void add(const TNote& note)
    {
        // The chord tone is stored twice: here as the end of the old turn, and below as the start
        // of the next.
        if (note.chording && !m_current.empty()) {
            m_current.push_back(note);
            m_turns.push_back(m_current);
            m_closedAny = true;
            m_current.clear();
        }
        m_current.push_back(note);
    }

    // A lone chord tone left after a closed turn is not a turn of its own.
    void finish()
    {
        // A melody of one note still yields a turn, because nothing was closed before it. Notes
        // left open after the last chord tone are kept as a turn too, and an empty measure adds
        // nothing.
        if (m_current.size() > 1 || (m_current.size() == 1 && !m_closedAny))
            m_turns.push_back(m_current);
        m_current.clear();
        m_closedAny = false;
    }

private:
    std::vector<TTurnVector>& m_turns;
    TTurnVector m_current;
    bool m_closedAny = false;  // in the current measure
    [[no_unique_address]] TInstanceCounter<"TTurnCutter"> m_instances;
};

// The figure rules; each says whether the turn is that figure and fills in its
// directions and leap class.
bool oneNote(const TTurnVector& t, const TChord*, const TKey*, TTurnRoundWithDir&)
{
    return t.size() == 1;
}

bool stepInto(const TTurnVector& t, const TChord*, const TKey*, TTurnRoundWithDir& turn)
{
    if (t.size() != 2 || t[0].chording || !t[1].chording || distance(t[0], t[1]) != 1)
        return false;
    turn.firstUp = above(t[1], t[0]);
    return true;
}

bool chordInterval(const TTurnVector& t, const TChord* chord, const TKey* key, TTurnRoundWithDir& turn)
{
    if (t.size() != 2 || !t[0].chording || !t[1].chording)
        return false;
    // A repeated chord tone counts as up, with class 0 when measured by distance.
    turn.firstUp = t[1].pitch >= t[0].pitch;
    turn.intervalClass = chord && key ? chord->chordStepsBetween(t[0].pitch, t[1].pitch, *key)
                                      : classA(distance(t[0], t[1]));
    return true;
}

bool passing(const TTurnVector& t, const TChord*, const TKey*, TTurnRoundWithDir& turn)
{
    // Only the first note has to be a chord tone. A turn cut off by the end of the measure may
    // therefore pass without arriving on one.
    if (t.size() < 2 || !t[0].chording)
        return false;
    const int direction = t[1].pitch - t[0].pitch;
    if (std::abs(direction) != 1)
        return false;
    // Each further step must equal the first, sign included: 20 21 22 23 passes, 20 21 20 does not
    // and is left for neighbour.
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i + 1].pitch - t[i].pitch != direction)
            return false;
    }
    turn.firstUp = direction > 0;
    return true;
}

bool neighbour(const TTurnVector& t, const TChord*, const TKey*, TTurnRoundWithDir& turn)
{
    if (t.size() != 3 || !t[0].chording || t[1].chording || !t[2].chording || t[2].pitch != t[0].pitch
        || distance(t[0], t[1]) != 1)
        return false;
    turn.firstUp = above(t[1], t[0]);
    return true;
}

bool changing(const TTurnVector& t, const TChord* chord, const TKey* key, TTurnRoundWithDir& turn)
{
    // Three notes are the same figure cut off by the end of the measure before its closing chord
    // tone; thirdUp then keeps its default.
    if (t.size() != 3 && t.size() != 4)
        return false;
    if (!t[0].chording || t[1].chording || t[2].chording || distance(t[0], t[1]) != 1)
        return false;
    const bool four = t.size() == 4;
    if (four && (!t[3].chording || distance(t[2], t[3]) != 1))
        return false;
    turn.firstUp = above(t[1], t[0]);
    turn.secondUp = above(t[2], t[1]);
    if (four)
        turn.thirdUp = above(t[3], t[2]);
    // The leap is the middle one, between the two non-chord tones. For 20 21 19 20 without a chord
    // the distance is 2, so class 1, with directions up, down, up.
    turn.intervalClass = chord && key ? chord->nonChordStepsBetween(t[1].pitch, t[2].pitch, *key)
                                      : classA(distance(t[1], t[2]));
    return true;
}

bool leapResolve(const TTurnVector& t, const TChord* chord, const TKey* key, TTurnRoundWithDir& turn)
{
    if (t.size() != 2 && t.size() != 3)
        return false;
    if (!t[0].chording || t[1].chording || distance(t[0], t[1]) < 2)
        return false;
    const bool three = t.size() == 3;
    if (three && (!t[2].chording || distance(t[1], t[2]) != 1))
        return false;
    turn.firstUp = above(t[1], t[0]);
    // With two notes the resolution is missing, so it is taken to go against the leap: 20 24 gives
    // up and down, just as 20 24 23 does.
    turn.secondUp = three ? above(t[2], t[1]) : !turn.firstUp;
    turn.intervalClass = chord && key ? chord->nonChordStepsBetween(t[0].pitch, t[1].pitch, *key)
                                      : classB(distance(t[0], t[1]));
    return true;
}

bool escape(const TTurnVector& t, const TChord* chord, const TKey* key, TTurnRoundWithDir& turn)
{
    if (t.size() != 3 || !t[0].chording || t[1].chording || !t[2].chording || distance(t[0], t[1]) != 1
        || distance(t[1], t[2]) < 2)
        return false;
    turn.firstUp = above(t[1], t[0]);
    turn.secondUp = above(t[2], t[1]);
    // Here the leap is the second interval: 20 21 17 goes up, then down over 4 positions, which is
    // class 2 without a chord.
    turn.intervalClass = chord && key ? chord->chordStepsBetween(t[1].pitch, t[2].pitch, *key)
                                      : classB(distance(t[1], t[2]));
    return true;
}

using TFigureRule = bool (*)(const TTurnVector&, const TChord*, const TKey*, TTurnRoundWithDir&);

// In the order they are tried: a turn is the first figure whose rule holds.
constexpr std::pair<TURN_ROUND, TFigureRule> kFigureRules[] = {
    {TURN_ONE_NOTE, oneNote},       {TURN_STEP_INTO, stepInto}, {TURN_CHORD_INTERVAL, chordInterval},
    {TURN_PASSING, passing},        {TURN_NEIGHBOUR, neighbour}, {TURN_CHANGING, changing},
    {TURN_LEAP_RESOLVE, leapResolve}, {TURN_ESCAPE, escape},
};

void classifyTurn(const TTurnVector& t, const TChord* chord, const TKey* key, TTurnWithDirVector& out)
{
    for (const auto& [kind, rule] : kFigureRules) {
        // Fresh for each rule, so that fields a figure does not use keep their defaults and equal
        // figures compare equal.
        TTurnRoundWithDir turn;
        if (rule(t, chord, key, turn)) {
            turn.kind = kind;
            out.push_back(turn);
            return;
        }
    }
    // No figure explains the turn: it becomes its intervals, one by one.
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        TTurnRoundWithDir interval(TURN_CHORD_INTERVAL, t[i + 1].pitch >= t[i].pitch);
        interval.intervalClass = pairClass(distance(t[i], t[i + 1]));
        out.push_back(interval);
    }
}

}  // namespace

TTurnRoundWithDir::TTurnRoundWithDir(TURN_ROUND kind) : kind(kind)
{
    if (kind == TURN_CHANGING)
        intervalClass = 1;
    else if (kind == TURN_LEAP_RESOLVE || kind == TURN_ESCAPE)
        intervalClass = 2;
}

// Leaves the class at 0 for whatever kind is given; the caller sets it.
TTurnRoundWithDir::TTurnRoundWithDir(TURN_ROUND kind, bool firstUp) : kind(kind), firstUp(firstUp) {}

// Directions the figure does not use flip as well, so inverting twice restores an equal value.
void TTurnRoundWithDir::invert()
{
    firstUp = !firstUp;
    secondUp = !secondUp;
    thirdUp = !thirdUp;
}

bool TTurnRoundWithDir::operator==(const TTurnRoundWithDir& other) const
{
    return kind == other.kind && firstUp == other.firstUp && secondUp == other.secondUp
           && thirdUp == other.thirdUp && intervalClass == other.intervalClass;
}

TLight::TLight(int mark, int pitch) : mark(mark), pitch(pitch) {}

void splitIntoTurns(std::vector<TNote>& notes, const TChord& chord, const TKey& key, std::vector<TTurnVector>& turns,
                    TTurnWithDirVector& kinds)
{
    // The flags must be set before cutting, because the turns hold copies of the notes. The
    // caller's notes keep the new flags.
    for (TNote& note : notes)
        note.chording = chord.isChordTone(note.pitch, key);
    TTurnCutter cutter(turns);
    for (const TNote& note : notes)
        cutter.add(note);
    cutter.finish();
    // Covers the whole of turns, including those that were there before this call.
    kinds = classifyTurns(turns, &chord, &key);
}

TTurnWithDirVector classifyTurns(const std::vector<TTurnVector>& turns, const TChord* chord, const TKey* key)
{
    TTurnWithDirVector kinds;
    kinds.reserve(turns.size());
    for (const TTurnVector& turn : turns)
        classifyTurn(turn, chord, key, kinds);
    return kinds;
}

std::vector<TTurnWithDirVector> turnSchemeOfMotive(const TMotive& motive)
{
    const int length = motive.measure.getLength();
    std::vector<TTurnVector> measures[2];
    TTurnCutter first(measures[0]);
    TTurnCutter second(measures[1]);
    TTurnCutter* cutter = &first;
    int current = 0;
    for (const TNote& note : motive.notes) {
        // Expects notes in time order. With bars of 96 ticks a note at 100 has index 1; if it is
        // the first note, the first list stays empty. A length of 0 puts all notes in the first
        // measure instead of dividing by zero.
        const int index = length > 0 ? note.time / length : 0;
        if (index != current) {
            // A new measure closes the open turn; everything after the first
            // measure lands in the second list.
            cutter->finish();
            cutter = &second;
            current = index;
        }
        cutter->add(note);
    }
    cutter->finish();

    // A missing chord is passed as null, which makes the rules fall back to distance classes.
    const TChord* firstChord = motive.chords.empty() ? nullptr : &motive.chords.front();
    std::vector<TTurnWithDirVector> scheme;
    scheme.push_back(classifyTurns(measures[0], firstChord, &motive.key));
    if (motive.getMeasureCount() == 2) {
        const TChord* secondChord = motive.chords.size() >= 2 ? &*std::next(motive.chords.begin()) : nullptr;
        scheme.push_back(classifyTurns(measures[1], secondChord, &motive.key));
    }
    return scheme;
}

void rhythmOfMotive(const TMotive& motive, TRhythmList& rhythm)
{
    rhythm.clear();
    measureRhythmOfMotive(motive, rhythm);
}

void motiveAnchors(const TMotive& motive, std::vector<TLight>& anchors)
{
    anchors.clear();
    const int length = motive.measure.getLength();
    int time = motive.getStartTime();
    std::vector<TNote> notes;
    for (int m = 0; m < motive.getMeasureCount(); ++m) {
        notes.clear();
        notesOfMeasure(motive, notes, time);
        int pitch = kEmptyMeasureAnchor;
        if (!notes.empty()) {
            pitch = notes[0].pitch;
            // A measure that opens on a non-chord tone stepping into a chord tone
            // is anchored on that chord tone.
            if (!notes[0].chording && notes.size() > 1 && notes[1].chording && distance(notes[0], notes[1]) == 1)
                pitch = notes[1].pitch;
        }
        anchors.emplace_back(0, pitch);
        // Goes on from the bar line, not from the start time: a motive starting at 60 in bars of
        // 96 continues at 96, not 156.
        time = motive.measure.floorToBar(time) + length;
    }
}

// Takes the notes by value, so marking them leaves the caller's flags alone. An empty melody fits.
bool melodyFitsChord(std::vector<TNote> notes, const TChord& chord, const TKey& key)
{
    for (TNote& note : notes)
        note.chording = chord.isChordTone(note.pitch, key);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const TNote& note = notes[i];
        if (note.chording || i + 1 == notes.size())
            continue;
        const TNote& next = notes[i + 1];
        if (next.chording && distance(note, next) == 1)
            continue;
        // A first note that does not step into a chord tone has nothing before it that could
        // justify it.
        if (i == 0)
            return false;
        const TNote& before = notes[i - 1];
        // Only direct neighbours count. Between chord tones 20 and 23 the notes 21 and 22 fit, but
        // between 20 and 24 the middle note 22 touches no chord tone and the melody fails.
        if (!before.chording || distance(before, note) != 1)
            return false;
    }
    return true;
}
