/*
 * Keeps the rhythm and pitch schemes with a cursor for each, and sorts the standard chords into
 * those a key offers next. The cursors carry meaning only while their scheme is in order;
 * otherwise moving one on sets it to 0. Setting a scheme leaves its cursor alone, so a caller that
 * brings in a new ordered list must place or reset the cursor afterwards, as
 * rhythmSchemeFromMotive does.
 */
#include "engine/Scheme.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The next index of a cursor over `size` values: on by one, wrapping to 0.
int advancedIndex(int cursor, std::size_t size)
{
    const int next = cursor + 1;
    // With three values, 2 goes on to 0. An empty list and a cursor beyond a shortened list give 0
    // as well.
    return next >= 0 && static_cast<std::size_t>(next) < size ? next : 0;
}

}  // namespace

TScheme::TScheme()
{
    fillTurnHandlers();
    buildStandardChords();
    setDefaultRhythmScheme();
    setDefaultPitchScheme();
}

TScheme::~TScheme() = default;

// The order matters: chordsForKey keeps it in both of its results.
void TScheme::buildStandardChords()
{
    // The eight seventh-chord inversions of the catalogue outside this list are
    // never offered.
    standardChords = {
        createTonicThreeChord(),        createTonicSixthChord(),          createTonicFourChord(),
        createTopMThreeChord(),         createLowMThreeChord(),           createTopMFourChord(),
        createSubdominantThreeChord(),  createSubdominantSixthChord(),    createSubdominantFourChord(),
        createLowIntroThreeChord(),     createLowIntroSixthChord(),       createLowIntroFourChord(),
        createKSixthFourthChord(),      createLowMFourChord(),            createDominantThreeChord(),
        createLowMSixthChord(),         createDominantSixthChord(),       createDominantFourChord(),
        createDominantSixthFifthChord(), createTopIntroSixthChord(),      createTopIntroFourChord(),
    };
}

void TScheme::setRhythmScheme(const TRhythmList& rhythm, bool inOrder)
{
    rhythmScheme = rhythm;
    rhythmInOrder = inOrder;
    if (!inOrder)
        std::sort(rhythmScheme.begin(), rhythmScheme.end());
}

void TScheme::setPitchScheme(const std::vector<TURN_ROUND>& kinds, bool inOrder)
{
    pitchScheme = kinds;
    pitchInOrder = inOrder;
}

void TScheme::setDefaultRhythmScheme()
{
    setRhythmScheme({30, 60, 90, 120, 150, 180, 210, 240}, false);
}

void TScheme::setDefaultPitchScheme()
{
    setPitchScheme({TURN_CHORD_REPEAT, TURN_CHORD_SKIP_1, TURN_CHORD_SKIP_2, TURN_CHORD_SKIP_3, TURN_NEIGHBOUR,
                    TURN_PASSING, TURN_CHANGING, TURN_LEAP_RESOLVE, TURN_ESCAPE},
                   false);
}

void TScheme::resetScheme()
{
    contrastMotive.clear();
    setDefaultRhythmScheme();
    setDefaultPitchScheme();
}

void TScheme::setContrastMotive(const TMotive& motive)
{
    contrastMotive = motive;
}

void TScheme::rhythmSchemeFromMotive(const TMotive& motive, int position, int start)
{
    if (!rhythmInOrder)
        return;
    TRhythmList rhythm;
    measureRhythmOfMotive(motive, rhythm);
    // The new list must be in place before the cursor is searched, since the search adds up its
    // values.
    setRhythmScheme(rhythm, true);
    setRhythmCursorAt(position, start);
}

void TScheme::setRhythmCursorAt(int position, int start)
{
    if (!rhythmInOrder)
        return;
    int sum = start;
    for (std::size_t i = 0; i < rhythmScheme.size(); ++i) {
        // With the values 120, -60, 60 from start 0, the sums are 0, 120 and 180, so position 180
        // gives index 2. Position 150 falls inside a value and gives 0.
        if (sum == position) {
            rhythmCursor = static_cast<int>(i);
            return;
        }
        sum += std::abs(rhythmScheme[i]);
    }
    rhythmCursor = 0;
}

void TScheme::resetCursors()
{
    turnCursor = 0;
    rhythmCursor = 0;
}

void TScheme::nextTurn()
{
    turnCursor = peekNextTurn();
}

void TScheme::nextDuration()
{
    rhythmCursor = peekNextDuration();
}

int TScheme::peekNextTurn() const
{
    return pitchInOrder ? advancedIndex(turnCursor, pitchScheme.size()) : 0;
}

int TScheme::peekNextDuration() const
{
    return rhythmInOrder ? advancedIndex(rhythmCursor, rhythmScheme.size()) : 0;
}

void TScheme::chordsForKey(std::vector<TChord>& following, std::vector<TChord>& returning, int minimumOrder,
                           const TKey& motiveKey) const
{
    following.clear();
    for (const TChord& chord : standardChords) {
        if (!chord.isAvailableIn(motiveKey))
            continue;
        // With minimumOrder 3, a chord of order 3 goes to following and one of order 1 to
        // returning if it is in the tonic group. A lower chord outside that group goes to neither.
        if (chord.order >= minimumOrder)
            following.push_back(chord);
        else if (chord.tonicGroup)
            returning.push_back(chord);
    }
}
