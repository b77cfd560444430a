// What a screen reader says of the music, by the rules of notation: a staff
// position spelled in the key (position 0 is D1, so G4 is position 24), note
// values with dots and ties, a motive's notes with its gaps as rests and its
// chords, a time as bar and beat, a card's place in the form, a candidate row.

#include "editor/accessibility/SpokenMusic.h"

#include "model/Composition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SpokenMusic, PitchesAreSpelledAsTheKeyWritesThem)
{
    struct Case {
        int signature;
        bool minor;
        int position;
        const char* spoken;
    };
    // Negative signatures count flats, positive ones sharps. The position fixes letter and octave
    // and the key adds the accidental: 27 gives letter 28 % 7 = 0, a C, in octave 1 + 28 / 7 = 5.
    // In minor the seventh degree is raised from what the signature gives, so a plain C becomes C
    // sharp and an F already sharp becomes double sharp. A note without an accidental is spoken
    // without "natural".
    const Case cases[] = {
        {0, false, 24, "G4"},             // C major
        {0, false, 6, "C2"},
        {-1, false, 26, "B flat 4"},      // F major
        {1, false, 30, "F sharp 5"},      // G major
        {-1, true, 27, "C sharp 5"},      // D minor's raised seventh
        {-2, true, 30, "F sharp 5"},      // G minor's raised seventh
        {-2, true, 26, "B flat 4"},
        {-7, false, 23, "F flat 4"},      // C flat major
        {5, true, 30, "F double sharp 5"},  // G sharp minor's raised seventh
    };
    for (const Case& c : cases)
        EXPECT_EQ(spoken::pitch(TKey(c.signature, c.minor), c.position), c.spoken)
            << c.signature << (c.minor ? " minor " : " major ") << c.position;
}

TEST(SpokenMusic, DurationsAreTheWrittenValues)
{
    struct Case {
        int ticks;
        const char* spoken;
    };
    // A sixteenth is 30 ticks. A length that is no single plain or dotted value starts with the
    // largest value that fits and ties the rest to it: 150 is 120 + 30, 210 is 120 + 90, 270 is
    // 240 + 30. The sign is dropped, since a negative length marks a rest.
    const Case cases[] = {
        {30, "sixteenth"},       {60, "eighth"},
        {90, "dotted eighth"},   {120, "quarter"},
        {150, "quarter tied to sixteenth"},
        {180, "dotted quarter"}, {210, "quarter tied to dotted eighth"},
        {240, "half"},           {360, "dotted half"},
        {480, "whole"},          {-60, "eighth"},  // a rest's length
        {270, "half tied to sixteenth"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spoken::duration(c.ticks), c.spoken) << c.ticks;
}

TEST(SpokenMusic, NotesAndRests)
{
    const TKey fMajor(-1, false);
    EXPECT_EQ(spoken::note(fMajor, TNote(0, 26, 60)), "B flat 4 eighth");
    EXPECT_EQ(spoken::note(fMajor, TNote(0, 24, 180)), "G4 dotted quarter");
    // Either mark makes a rest: a negative length, whatever the pitch, or NO_PITCH with a positive
    // length, as in the next case.
    EXPECT_EQ(spoken::note(fMajor, TNote(0, 24, -60)), "eighth rest");
    EXPECT_EQ(spoken::note(fMajor, TNote(0, NO_PITCH, 120)), "quarter rest");
}

TEST(SpokenMusic, ChordsByRootAndKind)
{
    const TKey fMajor(-1, false);
    const TKey gMinor(-2, true);
    // The arguments begin with degree and number of tones. The kind follows from the tones the key
    // gives: in F major the chord on C has B flat, a dominant seventh.
    EXPECT_EQ(spoken::chord(fMajor, TChord(5, 4, 0)), "C dominant seventh");
    EXPECT_EQ(spoken::chord(fMajor, TChord(1, 3, 0)), "F major");
    EXPECT_EQ(spoken::chord(fMajor, TChord(4, 3, 0)), "B flat major");
    EXPECT_EQ(spoken::chord(gMinor, TChord(1, 3, 0)), "G minor");
    // G minor's raised seventh, F sharp, is the root here and the fifth of the chords on B flat
    // below, which makes those augmented.
    EXPECT_EQ(spoken::chord(gMinor, TChord(7, 4, 0)), "F sharp diminished seventh");
    EXPECT_EQ(spoken::chord(gMinor, TChord(3, 3, 0)), "B flat augmented");
    EXPECT_EQ(spoken::chord(gMinor, TChord(3, 4, 0)), "B flat augmented major seventh");
    EXPECT_EQ(spoken::chord(fMajor, TChord()), "no chord");
}

TEST(SpokenMusic, AMotiveSaysItsNotesWithTheGapsAsRestsThenItsChords)
{
    TMotive motive(TKey(-1, false), TMeasure(2, 120));
    // "empty" needs both lists empty; once chords remain without notes, the text is "no notes", as
    // at the end of this test.
    EXPECT_EQ(spoken::motiveContent(motive), "empty");

    // The second note ends at 60 + 60 = 120 and the third starts at 180, so the 60 ticks between
    // them are spoken as an eighth rest.
    motive.notes = {TNote(0, 24, 60), TNote(60, 26, 60), TNote(180, 27, 60)};
    EXPECT_EQ(spoken::motiveContent(motive), "G4 eighth, B flat 4 eighth, eighth rest, C5 eighth");

    TChord dominant(5, 4, 0);
    dominant.time = 0;
    motive.chords = {dominant};
    EXPECT_EQ(spoken::motiveContent(motive),
              "G4 eighth, B flat 4 eighth, eighth rest, C5 eighth; chords: C dominant seventh");

    motive.notes.clear();
    EXPECT_EQ(spoken::motiveContent(motive), "no notes; chords: C dominant seventh");
}

TEST(SpokenMusic, AMotiveWithAnAnacrusisStartsItsRestsAtItsStart)
{
    // 2/4 with an eighth's anacrusis: the content runs from tick 180 to 420.
    TMotive motive(TKey(0, false), TMeasure(2, 120), 60);
    // The first note starts 60 ticks after the content does, hence the leading eighth rest. The
    // time after the note's end at 360 is not spoken as a rest.
    motive.notes = {TNote(240, 24, 120)};
    EXPECT_EQ(spoken::motiveContent(motive), "eighth rest, G4 quarter");
}

TEST(SpokenMusic, TimesAreBarsAndBeats)
{
    // A measure is given as beats and ticks per beat, so 3/8 has beats of 60 where 2/4 has beats
    // of 120.
    const TMotive twoFour(TKey(0, false), TMeasure(2, 120));
    const TMotive withAnacrusis(TKey(0, false), TMeasure(2, 120), 60);
    const TMotive threeEight(TKey(0, false), TMeasure(3, 60));
    struct Case {
        const TMotive* motive;
        int tick;
        const char* spoken;
    };
    // Tick 180 appears with and without an anacrusis: the position in the bar is the same, but
    // with an anacrusis the first full bar starts at 240 and takes the number 1. Tick 330 is then
    // 90 into bar 1, less than a beat, so "beat 1 plus dotted eighth", while 390 is 150 in, one
    // beat and a sixteenth.
    const Case cases[] = {
        {&twoFour, 0, "Bar 1, beat 1"},
        {&twoFour, 120, "Bar 1, beat 2"},
        {&twoFour, 150, "Bar 1, beat 2 plus sixteenth"},
        {&twoFour, 180, "Bar 1, beat 2 plus eighth"},
        {&withAnacrusis, 180, "Anacrusis, beat 2 plus eighth"},
        {&withAnacrusis, 240, "Bar 1, beat 1"},
        {&withAnacrusis, 330, "Bar 1, beat 1 plus dotted eighth"},
        {&withAnacrusis, 390, "Bar 1, beat 2 plus sixteenth"},
        {&threeEight, 90, "Bar 1, beat 2 plus sixteenth"},
        {&threeEight, 120, "Bar 1, beat 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spoken::time(*c.motive, c.tick), c.spoken) << c.tick;
}

TEST(SpokenMusic, TheEditPositionSaysItsTimeAndTheNoteSoundingThere)
{
    TMotive motive(TKey(1, false), TMeasure(2, 120));
    // The notes cover 0 to 60 and 120 to 240. The start belongs to a note and the end does not, so
    // 60 has nothing entered. A negative time stands for no position.
    motive.notes = {TNote(0, 30, 60), TNote(120, 24, 120)};
    EXPECT_EQ(spoken::editPosition(motive, 0), "Bar 1, beat 1: F sharp 5 eighth");
    EXPECT_EQ(spoken::editPosition(motive, 30), "Bar 1, beat 1 plus sixteenth: F sharp 5 eighth");
    EXPECT_EQ(spoken::editPosition(motive, 60), "Bar 1, beat 1 plus eighth: nothing entered");
    EXPECT_EQ(spoken::editPosition(motive, 210), "Bar 1, beat 2 plus dotted eighth: G4 quarter");
    EXPECT_EQ(spoken::editPosition(motive, -1), "No edit position");
}

TEST(SpokenMusic, FormPlacesNameSentencePhraseAndMotive)
{
    EXPECT_EQ(spoken::formPlace(1, LETTER_A, 2), "Sentence 1, phrase A, motive 2");
    EXPECT_EQ(spoken::formPlace(2, LETTER_A + 1, 1), "Sentence 2, phrase B, motive 1");
    // The phrase letter is a code and not a character offset: five past LETTER_A is spoken as A1.
    EXPECT_EQ(spoken::formPlace(2, LETTER_A + 5, 1), "Sentence 2, phrase A1, motive 1");
}

TEST(SpokenMusic, CandidateRowsSayTheirNoteAndWhetherItIsAChordTone)
{
    const TKey fMajor(-1, false);
    EXPECT_EQ(spoken::candidate(fMajor, TScVariant(26, true, -1)), "B flat 4, chord tone");
    EXPECT_EQ(spoken::candidate(fMajor, TScVariant(24, false, -1)), "G4, not a chord tone");
    TScVariant rest(24, false, -1);
    // The negative first length turns the row into a rest, and neither its pitch nor its chord
    // tone flag is spoken. The rows above have no durations and count as notes.
    rest.durations = {-60, -120};
    EXPECT_EQ(spoken::candidate(fMajor, rest), "rest");
}

TEST(SpokenMusic, RowsStandTopDown)
{
    variant_set candidates{10};
    // The pitches go in unsorted, so the expected order can't come from the order of insertion.
    for (const int pitch : {20, 30, 24, 13})
        candidates.insert(TScVariant(pitch, false, -1));
    std::vector<int> order;
    for (const TScVariant& row : spoken::rowsTopDown(candidates))
        order.push_back(row.pitch);
    // Comparing whole vectors also checks that no row is lost or repeated.
    EXPECT_EQ(order, (std::vector<int>{30, 24, 20, 13}));
}

}  // namespace
