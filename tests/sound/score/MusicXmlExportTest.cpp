// The MusicXML score of a piece, read back element by element: what a notation
// program takes from it must be what the rules of notation and the MusicXML format
// say for the piece (expected values written from those rules, not from a run).

#include "sound/score/MusicXmlExport.h"

#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Motives.h"
#include "model/ProgramFolders.h"
#include "model/XmlWriting.h"
#include "platform/SafeFile.h"
#include "sound/InstrumentCatalogue.h"
#include "sound/InstrumentConf.h"

#include "sound/score/MusicXmlScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace musicxml_test;

TInstrumentSet noCatalogue()
{
    return {};
}

std::string scoreOf(const TPeriodData& piece, const TInstrumentConf& instruments = TInstrumentConf())
{
    return buildMusicXml(piece, instruments, noCatalogue());
}

// The position of the tonic in the octave from middle C up.
int tonicPosition(const TKey& key)
{
    int position = 20;
    while (key.degreeOf(position) != 1)
        ++position;
    return position;
}

// Every key signature in both modes: the key element, the tonic and the leading
// tone spelled as the signature spells them, and the sign the staff shows before
// the raised seventh of minor (only on the measure's first altered note).
TEST(MusicXmlExport, SpellsEveryKeyAsItsSignatureAndShowsTheRaisedSeventh)
{
    struct Case {
        int signature;
        bool minor;
        const char* tonicStep;
        int tonicAlter;
        const char* leadingStep;  // the seventh degree, raised in minor
        int leadingAlter;
        const char* leadingSign;  // beside its first appearance
    };
    const Case cases[] = {
        {-7, false, "C", -1, "B", -1, ""}, {-7, true, "A", -1, "G", 0, "natural"},
        {-6, false, "G", -1, "F", 0, ""},  {-6, true, "E", -1, "D", 0, "natural"},
        {-5, false, "D", -1, "C", 0, ""},  {-5, true, "B", -1, "A", 0, "natural"},
        {-4, false, "A", -1, "G", 0, ""},  {-4, true, "F", 0, "E", 0, "natural"},
        {-3, false, "E", -1, "D", 0, ""},  {-3, true, "C", 0, "B", 0, "natural"},
        {-2, false, "B", -1, "A", 0, ""},  {-2, true, "G", 0, "F", 1, "sharp"},
        {-1, false, "F", 0, "E", 0, ""},   {-1, true, "D", 0, "C", 1, "sharp"},
        {0, false, "C", 0, "B", 0, ""},    {0, true, "A", 0, "G", 1, "sharp"},
        {1, false, "G", 0, "F", 1, ""},    {1, true, "E", 0, "D", 1, "sharp"},
        {2, false, "D", 0, "C", 1, ""},    {2, true, "B", 0, "A", 1, "sharp"},
        {3, false, "A", 0, "G", 1, ""},    {3, true, "F", 1, "E", 1, "sharp"},
        {4, false, "E", 0, "D", 1, ""},    {4, true, "C", 1, "B", 1, "sharp"},
        {5, false, "B", 0, "A", 1, ""},    {5, true, "G", 1, "F", 2, "double-sharp"},
        {6, false, "F", 1, "E", 1, ""},    {6, true, "D", 1, "C", 2, "double-sharp"},
        {7, false, "C", 1, "B", 1, ""},    {7, true, "A", 1, "G", 2, "double-sharp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signature) + (c.minor ? " minor" : " major"));
        const TKey key(c.signature, c.minor);
        TPeriodData piece = emptyPiece(key, TMeasure(2, 120), 0, {{"A"}}, 1);
        TMotive& motive = *motivesOf(piece).front();
        const int tonic = tonicPosition(key);
        motive.notes = {TNote(0, tonic, 60), TNote(60, tonic - 1, 60), TNote(120, tonic - 1, 60), TNote(180, tonic, 60)};
        updateNoteSigns(motive.notes, key);

        const Score score(scoreOf(piece));
        const ScoreMeasure& measure = score.part(0).measures.at(0);
        const XmlNode keyNode = child(measure.attributes, "key");
        EXPECT_EQ(text(keyNode, "fifths"), std::to_string(c.signature));
        EXPECT_EQ(text(keyNode, "mode"), c.minor ? "minor" : "major");
        ASSERT_EQ(measure.notes.size(), 4u);
        const char* expectedSteps[4] = {c.tonicStep, c.leadingStep, c.leadingStep, c.tonicStep};
        const int expectedAlters[4] = {c.tonicAlter, c.leadingAlter, c.leadingAlter, c.tonicAlter};
        const std::string expectedSigns[4] = {"", c.leadingSign, "", ""};
        auto position = motive.notes.begin();
        for (int i = 0; i < 4; ++i, ++position) {
            const ScoreNote& note = measure.notes[static_cast<std::size_t>(i)];
            EXPECT_EQ(note.step, expectedSteps[i]) << i;
            EXPECT_EQ(note.alter, expectedAlters[i]) << i;
            EXPECT_EQ(note.accidental, expectedSigns[i]) << i;
            // Step, alteration and octave name the pitch the program plays.
            EXPECT_EQ(midiOf(note), key.getPitchTable()[static_cast<std::size_t>(position->pitch)]) << i;
        }
    }
}

// Every meter the New dialog offers: the time signature and full measures of its length.
TEST(MusicXmlExport, WritesEveryOfferedMeterWithMeasuresOfItsLength)
{
    struct Case {
        int beats;
        short beatValue;
        const char* beatsText;
        const char* beatType;
        int divisions;  // of a measure, 120 to the quarter
    };
    const Case cases[] = {{2, 120, "2", "4", 240}, {3, 120, "3", "4", 360}, {2, 60, "2", "8", 120}, {3, 60, "3", "8", 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.beatsText) + "/" + c.beatType);
        const TPeriodData piece = emptyPiece(TKey(0, false), TMeasure(c.beats, c.beatValue), 0, {{"A", "B"}}, 1);
        const Score score(scoreOf(piece));
        for (const ScorePart& part : score.parts) {
            ASSERT_EQ(part.measures.size(), 2u);
            const XmlNode attributes = part.measures[0].attributes;
            EXPECT_EQ(text(attributes, "divisions"), "120");
            EXPECT_EQ(text(child(attributes, "time"), "beats"), c.beatsText);
            EXPECT_EQ(text(child(attributes, "time"), "beat-type"), c.beatType);
            for (const ScoreMeasure& measure : part.measures) {
                EXPECT_EQ(measure.length, c.divisions);
                EXPECT_FALSE(measure.implicit);
            }
            EXPECT_EQ(part.measures[0].number, "1");
        }
    }
}

// The anacrusis is an implicit measure 0 of its own length; the last measure holds
// what is left of the bar.
TEST(MusicXmlExport, WritesTheAnacrusisAsAnImplicitFirstMeasure)
{
    struct Case {
        TMeasure meter;
        short zatakt;
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {TMeasure(2, 120), 60, {60, 240, 180}},
        {TMeasure(3, 120), 120, {120, 360, 240}},
        {TMeasure(3, 60), 60, {60, 180, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zatakt);
        TPeriodData piece = emptyPiece(TKey(-1, false), c.meter, c.zatakt, {{"A", "B"}}, 1);
        const int length = c.meter.getLength();
        for (TMotive* motive : motivesOf(piece))
            motive->notes = {TNote(length - c.zatakt, 22, c.zatakt), TNote(length, 23, 30)};
        const Score score(scoreOf(piece));
        const ScorePart& melody = score.part(0);
        ASSERT_EQ(melody.measures.size(), c.lengths.size());
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_EQ(melody.measures[i].length, c.lengths[i]) << i;
            EXPECT_EQ(melody.measures[i].number, std::to_string(i)) << i;
            EXPECT_EQ(melody.measures[i].implicit, i == 0) << i;
        }
        // The anacrusis note fills measure 0.
        ASSERT_EQ(melody.measures[0].notes.size(), 1u);
        EXPECT_FALSE(melody.measures[0].notes[0].rest);
        EXPECT_EQ(melody.measures[0].notes[0].duration, c.zatakt);
        EXPECT_EQ(score.part(1).measures.size(), c.lengths.size());
    }
}

// A note is one value wherever the meter's beats allow it, as a copyist writes it:
// tied over a bar line, and over a beat it starts off; its accidental only on the
// first written value.
TEST(MusicXmlExport, WritesEachNoteInTheValuesTheBeatsAllowAndTiesItOverBarLines)
{
    struct Value {
        int measure;
        int duration;
        const char* type;
        int dots;
        bool tieStop;
        bool tieStart;
    };
    struct Case {
        const char* name;
        TMeasure meter;
        short zatakt;
        int time;
        short duration;
        std::vector<Value> values;
    };
    const TMeasure twoFour(2, 120);
    const TMeasure threeFour(3, 120);
    const TMeasure threeEight(3, 60);
    const TMeasure twoEight(2, 60);
    const Case cases[] = {
        {"a half in 2/4", twoFour, 0, 0, 240, {{0, 240, "half", 0, false, false}}},
        {"a dotted half in 3/4", threeFour, 0, 0, 360, {{0, 360, "half", 1, false, false}}},
        {"a half on the second beat of 3/4", threeFour, 0, 120, 240, {{0, 240, "half", 0, false, false}}},
        {"a dotted quarter in 3/8", threeEight, 0, 0, 180, {{0, 180, "quarter", 1, false, false}}},
        {"a quarter in 2/8", twoEight, 0, 0, 120, {{0, 120, "quarter", 0, false, false}}},
        {"a dotted quarter on the beat", twoFour, 0, 0, 180, {{0, 180, "quarter", 1, false, false}}},
        {"an eighth over the bar after the anacrusis", twoFour, 60, 180, 120,
         {{0, 60, "eighth", 0, false, true}, {1, 60, "eighth", 0, true, false}}},
        {"an eighth and a quarter over the bar", twoFour, 120, 180, 180,
         {{0, 60, "eighth", 0, false, true}, {1, 120, "quarter", 0, true, false}}},
        {"a quarter off the beat, tied at the beat", twoFour, 0, 60, 120,
         {{0, 60, "eighth", 0, false, true}, {0, 60, "eighth", 0, true, false}}},
        {"a quarter tied to a sixteenth", twoFour, 0, 0, 150,
         {{0, 120, "quarter", 0, false, true}, {0, 30, "16th", 0, true, false}}},
        {"a quarter tied to a dotted eighth", twoFour, 0, 0, 210,
         {{0, 120, "quarter", 0, false, true}, {0, 90, "eighth", 1, true, false}}},
        {"a half tied to a dotted eighth in 3/4", threeFour, 0, 0, 330,
         {{0, 240, "half", 0, false, true}, {0, 90, "eighth", 1, true, false}}},
        {"a whole measure and a quarter of 3/4", threeFour, 0, 0, 480,
         {{0, 360, "half", 1, false, true}, {1, 120, "quarter", 0, true, false}}},
    };
    const TKey key(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodData piece = emptyPiece(key, c.meter, c.zatakt, {{"A"}}, 2);
        TMotive& motive = *motivesOf(piece).front();
        motive.notes = {TNote(c.time, 24, c.duration)};  // G sharp 4, the raised seventh of A minor
        updateNoteSigns(motive.notes, key);
        const Score score(scoreOf(piece));
        std::vector<Value> written;
        const std::vector<ScoreMeasure>& measures = score.part(0).measures;
        for (std::size_t m = 0; m < measures.size(); ++m)
            for (const ScoreNote& note : measures[m].notes) {
                if (note.rest)
                    continue;
                EXPECT_EQ(note.step, "G");
                EXPECT_EQ(note.alter, 1);
                EXPECT_EQ(note.tieStart, note.tiedStart);
                EXPECT_EQ(note.tieStop, note.tiedStop);
                // The sharp on the first value and again after a bar line, but not on a tied continuation.
                EXPECT_EQ(note.accidental, note.tieStop ? "" : "sharp");
                written.push_back({static_cast<int>(m), note.duration, nullptr, note.dots, note.tieStop, note.tieStart});
                if (written.size() <= c.values.size()) {
                    EXPECT_EQ(note.type, c.values[written.size() - 1].type);
                }
            }
        ASSERT_EQ(written.size(), c.values.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].measure, c.values[i].measure) << i;
            EXPECT_EQ(written[i].duration, c.values[i].duration) << i;
            EXPECT_EQ(written[i].dots, c.values[i].dots) << i;
            EXPECT_EQ(written[i].tieStop, c.values[i].tieStop) << i;
            EXPECT_EQ(written[i].tieStart, c.values[i].tieStart) << i;
        }
    }
}

// Where the motive has no note, and where it has no chord, the staff rests.
TEST(MusicXmlExport, FillsTheGapsWithRests)
{
    TPeriodData piece = emptyPiece(TKey(0, false), TMeasure(2, 120), 0, {{"A"}}, 1);
    motivesOf(piece).front()->notes = {TNote(0, 22, 60), TNote(180, 24, 60)};
    const Score score(scoreOf(piece));
    const std::vector<ScoreNote>& melody = score.part(0).measures.at(0).notes;
    ASSERT_EQ(melody.size(), 4u);
    EXPECT_FALSE(melody[0].rest);
    EXPECT_TRUE(melody[1].rest && melody[2].rest);
    EXPECT_FALSE(melody[3].rest);
    EXPECT_EQ(melody[3].start, 180);
    // The chords' voices and the bass rest the whole measure: a measure rest each,
    // the alto's hidden under the soprano's, as one rest stands for both.
    const std::vector<ScoreNote>& chords = score.part(1).measures.at(0).notes;
    ASSERT_EQ(chords.size(), 3u);
    const int staffs[] = {1, 1, 2};
    const int voices[] = {1, 2, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        const ScoreNote& rest = chords[i];
        EXPECT_TRUE(rest.rest);
        EXPECT_TRUE(rest.measureRest);
        EXPECT_EQ(rest.staff, staffs[i]);
        EXPECT_EQ(rest.voice, voices[i]);
        EXPECT_EQ(rest.printed, i != 1);
        EXPECT_EQ(rest.start, 0);
        EXPECT_EQ(rest.duration, 240);
    }
    const std::vector<ScoreNote>& bass = score.part(2).measures.at(0).notes;
    ASSERT_EQ(bass.size(), 1u);
    EXPECT_TRUE(bass[0].measureRest && bass[0].printed);
    // An alto that rests under a soprano that sounds shows its rest.
    motivesOf(piece).front()->chords = {voicedChord(createTonicThreeChord(), {27, -1, 22, 13})};
    const std::vector<ScoreNote> voiced = Score(scoreOf(piece)).part(1).measures.at(0).notes;
    ASSERT_EQ(voiced.size(), 3u);
    EXPECT_FALSE(voiced[0].rest);
    EXPECT_TRUE(voiced[1].rest && voiced[1].measureRest && voiced[1].printed);
    EXPECT_EQ(voiced[1].voice, 2);
}

// Whatever a motive holds (a document may hold notes out of order, or one that runs
// into the next motive), each voice stays one line: a note that sounds on past the
// next one's start is cut there, and every measure holds exactly its length.
TEST(MusicXmlExport, KeepsEachVoiceOneLineWhateverTheMotivesHold)
{
    TPeriodData piece = emptyPiece(TKey(0, false), TMeasure(2, 120), 0, {{"A"}}, 2);
    const std::vector<TMotive*> motives = motivesOf(piece);
    motives[0]->notes = {TNote(120, 24, 60), TNote(0, 22, 60), TNote(180, 23, 300)};  // the last runs into motive 2
    motives[1]->notes = {TNote(60, 25, 60)};
    const Score score(scoreOf(piece));
    for (const ScoreMeasure& measure : score.part(0).measures) {
        int filled = 0;
        for (const ScoreNote& note : measure.notes)
            filled += note.duration;
        EXPECT_EQ(filled, 240) << measure.number;
    }
    const std::vector<SoundingNote> sounding = soundingNotes(score.part(0));
    const TKey key(0, false);
    const auto midi = [&](int position) { return key.getPitchTable()[static_cast<std::size_t>(position)]; };
    const std::vector<SoundingNote> expected = {
        {midi(22), 0, 60}, {midi(24), 120, 60}, {midi(23), 180, 120}, {midi(25), 300, 60}};
    EXPECT_EQ(sounding, expected);
}

// Rests as a copyist writes them: a measure rest only where a full measure is
// silent; any other rest split by the beats (never a dotted rest over a beat), also
// in the anacrusis and in the short last measure.
TEST(MusicXmlExport, WritesMeasureRestsOnlyInFullMeasuresAndOtherRestsByTheBeats)
{
    struct Rest {
        int measure;
        int start;
        int duration;
        const char* type;  // "" for a measure rest
    };
    struct Case {
        const char* name;
        TMeasure meter;
        short zatakt;
        int motives;
        std::vector<TNote> notes;
        std::vector<Rest> rests;
    };
    const Case cases[] = {
        {"2/4: before a note on the last eighth", TMeasure(2, 120), 0, 1, {TNote(180, 22, 60)},
         {{0, 0, 120, "quarter"}, {0, 120, 60, "eighth"}}},
        {"3/4: after a sixteenth", TMeasure(3, 120), 0, 1, {TNote(0, 22, 30)},
         {{0, 30, 30, "16th"}, {0, 60, 60, "eighth"}, {0, 120, 120, "quarter"}, {0, 240, 120, "quarter"}}},
        {"2/4 with a one-eighth anacrusis, silent", TMeasure(2, 120), 60, 2, {},
         {{0, 0, 60, "eighth"}, {1, 0, 240, ""}, {2, 0, 120, "quarter"}, {2, 120, 60, "eighth"}}},
        {"2/4: a sixteenth off the beat", TMeasure(2, 120), 0, 1, {TNote(0, 22, 30), TNote(90, 22, 30), TNote(120, 22, 120)},
         {{0, 30, 30, "16th"}, {0, 60, 30, "16th"}}},
        {"3/8, silent", TMeasure(3, 60), 0, 1, {}, {{0, 0, 180, ""}}},
        {"3/8: before the last eighth", TMeasure(3, 60), 0, 1, {TNote(120, 22, 60)},
         {{0, 0, 60, "eighth"}, {0, 60, 60, "eighth"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodData piece = emptyPiece(TKey(0, false), c.meter, c.zatakt, {{"A"}}, c.motives);
        motivesOf(piece).front()->notes.assign(c.notes.begin(), c.notes.end());
        const Score score(scoreOf(piece));
        std::vector<Rest> written;
        const std::vector<ScoreMeasure>& measures = score.part(0).measures;
        for (std::size_t m = 0; m < measures.size(); ++m)
            for (const ScoreNote& note : measures[m].notes)
                if (note.rest) {
                    EXPECT_EQ(note.measureRest, note.type.empty());
                    written.push_back({static_cast<int>(m), note.start, note.duration, nullptr});
                    if (written.size() <= c.rests.size()) {
                        EXPECT_EQ(note.type, c.rests[written.size() - 1].type) << written.size() - 1;
                    }
                }
        ASSERT_EQ(written.size(), c.rests.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].measure, c.rests[i].measure) << i;
            EXPECT_EQ(written[i].start, c.rests[i].start) << i;
            EXPECT_EQ(written[i].duration, c.rests[i].duration) << i;
        }
    }
}

// The form: each phrase's letter where its first motive starts, a double bar where
// a sentence ends (a measure of its own when the anacrusis puts the end inside a
// bar), the final bar at the end.
TEST(MusicXmlExport, MarksThePhrasesSentencesAndTheEnd)
{
    struct Measure {
        int length;
        bool implicit;
        const char* mark;  // "" none
        int markAt;
        const char* barStyle;
    };
    struct Case {
        short zatakt;
        std::vector<Measure> measures;
    };
    const Case cases[] = {
        {0,
         {{240, false, "A", 0, ""}, {240, false, "", 0, ""}, {240, false, "B", 0, ""},
          {240, false, "", 0, "light-light"}, {240, false, "A1", 0, ""}, {240, false, "", 0, ""},
          {240, false, "B1", 0, ""}, {240, false, "", 0, "light-heavy"}}},
        {60,
         {{60, true, "A", 0, ""}, {240, false, "", 0, ""}, {240, false, "B", 180, ""}, {240, false, "", 0, ""},
          {180, false, "", 0, "light-light"}, {60, true, "A1", 0, ""}, {240, false, "", 0, ""},
          {240, false, "B1", 180, ""}, {240, false, "", 0, ""}, {180, false, "", 0, "light-heavy"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zatakt);
        const TPeriodData piece = emptyPiece(TKey(2, false), TMeasure(2, 120), c.zatakt, {{"A", "B"}, {"A1", "B1"}}, 2);
        const Score score(scoreOf(piece));
        const ScorePart& melody = score.part(0);
        ASSERT_EQ(melody.measures.size(), c.measures.size());
        for (std::size_t i = 0; i < c.measures.size(); ++i) {
            SCOPED_TRACE(i);
            const ScoreMeasure& measure = melody.measures[i];
            EXPECT_EQ(measure.length, c.measures[i].length);
            EXPECT_EQ(measure.implicit, c.measures[i].implicit);
            EXPECT_EQ(measure.barStyle, c.measures[i].barStyle);
            EXPECT_EQ(score.part(1).measures[i].barStyle, c.measures[i].barStyle);
            EXPECT_EQ(score.part(2).measures[i].barStyle, c.measures[i].barStyle);
            if (*c.measures[i].mark == '\0') {
                EXPECT_TRUE(measure.marks.empty());
            } else {
                ASSERT_EQ(measure.marks.size(), 1u);
                EXPECT_EQ(measure.marks[0].text, c.measures[i].mark);
                EXPECT_EQ(measure.marks[0].start, c.measures[i].markAt);
            }
        }
    }
}

// The chord symbols name the root as the key spells it and the kind the key's
// scale (harmonic minor) gives the degree; an inversion names its bass.
TEST(MusicXmlExport, NamesTheChordsFunctionsAsChordSymbols)
{
    struct Case {
        int signature;
        bool minor;
        int degree;
        int toneCount;
        int bassTone;
        const char* rootStep;
        int rootAlter;
        const char* kind;
        const char* bassStep;
        int bassAlter;
        const char* degreeAdded;
    };
    const Case cases[] = {
        {0, false, 1, 3, 0, "C", 0, "major", "", 0, ""},
        {0, false, 2, 3, 0, "D", 0, "minor", "", 0, ""},
        {0, false, 7, 3, 0, "B", 0, "diminished", "", 0, ""},
        {0, false, 5, 4, 0, "G", 0, "dominant", "", 0, ""},
        {0, false, 4, 4, 0, "F", 0, "major-seventh", "", 0, ""},
        {0, false, 2, 4, 0, "D", 0, "minor-seventh", "", 0, ""},
        {0, false, 7, 4, 0, "B", 0, "half-diminished", "", 0, ""},
        {0, false, 4, 3, 1, "F", 0, "major", "A", 0, ""},
        {0, false, 5, 4, 3, "G", 0, "dominant", "F", 0, ""},
        {0, true, 5, 3, 0, "E", 0, "major", "", 0, ""},
        {0, true, 7, 4, 0, "G", 1, "diminished-seventh", "", 0, ""},
        {0, true, 3, 3, 0, "C", 0, "augmented", "", 0, ""},
        {0, true, 3, 4, 0, "C", 0, "major-seventh", "", 0, "5/1/alter"},
        {0, true, 1, 4, 0, "A", 0, "major-minor", "", 0, ""},
        {0, true, 2, 4, 0, "B", 0, "half-diminished", "", 0, ""},
        {0, true, 1, 3, 2, "A", 0, "minor", "E", 0, ""},
        {-2, false, 4, 4, 0, "E", -1, "major-seventh", "", 0, ""},
        {-2, false, 5, 3, 1, "F", 0, "major", "A", 0, ""},
        {3, true, 5, 4, 0, "C", 1, "dominant", "", 0, ""},
        {3, true, 7, 3, 1, "E", 1, "diminished", "G", 1, ""},
        {-6, true, 5, 3, 0, "B", -1, "major", "", 0, ""},
        {-6, true, 7, 4, 0, "D", 0, "diminished-seventh", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signature) + (c.minor ? " minor, " : " major, ") + std::to_string(c.degree) + "/"
                     + std::to_string(c.toneCount) + "/" + std::to_string(c.bassTone));
        TPeriodData piece = emptyPiece(TKey(c.signature, c.minor), TMeasure(2, 120), 0, {{"A"}}, 1);
        motivesOf(piece).front()->chords = {voicedChord(TChord(c.degree, c.toneCount, c.bassTone), {27, 24, 22, 13})};
        const Score score(scoreOf(piece));
        const ScoreMeasure& measure = score.part(1).measures.at(0);
        ASSERT_EQ(measure.harmonies.size(), 1u);
        const ScoreHarmony& harmony = measure.harmonies[0];
        EXPECT_EQ(harmony.rootStep, c.rootStep);
        EXPECT_EQ(harmony.rootAlter, c.rootAlter);
        EXPECT_EQ(harmony.kind, c.kind);
        EXPECT_EQ(harmony.bassStep, c.bassStep);
        EXPECT_EQ(harmony.bassAlter, c.bassAlter);
        EXPECT_EQ(harmony.degree, c.degreeAdded);
        EXPECT_EQ(harmony.start, 0);
        EXPECT_EQ(harmony.staff, 1);
        EXPECT_TRUE(score.part(0).measures.at(0).harmonies.empty()) << "chord symbols stand over the chords";
    }
    // A chord without a function has no symbol.
    TPeriodData piece = emptyPiece(TKey(0, false), TMeasure(2, 120), 0, {{"A"}}, 1);
    motivesOf(piece).front()->chords = {voicedChord(TChord(), {27, 24, 22, 13})};
    EXPECT_TRUE(Score(scoreOf(piece)).part(1).measures.at(0).harmonies.empty());
}

// Three parts named after the set's instruments (the name as text, whatever it
// holds), their General MIDI programs and channels numbered from 1, as the player
// plays them: the melody on one staff; the chords' upper voices on a grand staff,
// soprano (stems up) and alto (stems down) above, each a line of its own so that a
// unison is two notes, the tenor below; the bass on a staff of its own.
TEST(MusicXmlExport, WritesTheMelodyChordsAndBassAsPartsOfTheSetsInstruments)
{
    TInstrumentSet catalogue;
    TPitchCategory strings;
    strings.firstNumber = 40;
    strings.entries.resize(1);
    strings.entries[0].name = "Violin & <Viola>";
    TPitchCategory pianos;
    pianos.entries.resize(1);
    pianos.entries[0].name = "Acoustic Grand Piano";
    TPitchCategory basses;
    basses.firstNumber = 32;
    basses.entries.resize(1);
    basses.entries[0].name = "Acoustic Bass";
    catalogue.categories = {strings, pianos, basses};
    TInstrumentConf instruments;
    instruments.setMelodyVoice(40);
    instruments.setChordVoice(0);
    instruments.setBassVoice(32);

    const TKey key(0, true);
    TPeriodData piece = emptyPiece(key, TMeasure(2, 120), 0, {{"A"}}, 1);
    TMotive& motive = *motivesOf(piece).front();
    motive.notes = {TNote(0, 27, 240)};
    // E5 and E5 (a unison of soprano and alto), B3, E2.
    motive.chords = {voicedChord(createDominantThreeChord(), {29, 29, 19, 8})};
    const Score score(buildMusicXml(piece, instruments, catalogue));

    const XmlNode partList = child(score.root, "part-list");
    const std::vector<XmlNode> parts = children(partList, "score-part");
    ASSERT_EQ(parts.size(), 3u);
    struct Part {
        const char* id;
        const char* name;
        const char* channel;
        const char* program;
    };
    const Part expected[] = {{"P1", "Violin & <Viola>", "1", "41"},
                             {"P2", "Acoustic Grand Piano", "2", "1"},
                             {"P3", "Acoustic Bass", "3", "33"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(parts[i].attributeValue("id"), expected[i].id);
        EXPECT_EQ(text(parts[i], "part-name"), expected[i].name);
        EXPECT_EQ(text(child(parts[i], "score-instrument"), "instrument-name"), expected[i].name);
        const XmlNode midi = child(parts[i], "midi-instrument");
        EXPECT_EQ(midi.attributeValue("id"), child(parts[i], "score-instrument").attributeValue("id"));
        EXPECT_EQ(text(midi, "midi-channel"), expected[i].channel);
        EXPECT_EQ(text(midi, "midi-program"), expected[i].program);
        EXPECT_EQ(score.part(i).id, expected[i].id);
    }

    struct Clef {
        std::size_t part;
        const char* number;
        const char* sign;
        const char* line;
    };
    const Clef expectedClefs[] = {{0, "", "G", "2"}, {1, "1", "G", "2"}, {1, "2", "F", "4"}, {2, "", "F", "4"}};
    std::vector<XmlNode> clefs;
    for (std::size_t part = 0; part < 3; ++part)
        for (const XmlNode& clef : children(score.part(part).measures[0].attributes, "clef"))
            clefs.push_back(clef);
    ASSERT_EQ(clefs.size(), std::size(expectedClefs));
    for (std::size_t i = 0; i < clefs.size(); ++i) {
        EXPECT_EQ(clefs[i].attributeValue("number").value_or(""), expectedClefs[i].number) << i;
        EXPECT_EQ(text(clefs[i], "sign"), expectedClefs[i].sign) << i;
        EXPECT_EQ(text(clefs[i], "line"), expectedClefs[i].line) << i;
    }
    EXPECT_EQ(text(score.part(1).measures[0].attributes, "staves"), "2");

    struct Note {
        std::size_t part;
        int staff;
        int voice;
        const char* stem;
        const char* step;
        int octave;
    };
    const Note voices[] = {{1, 1, 1, "up", "E", 5}, {1, 1, 2, "down", "E", 5}, {1, 2, 5, "", "B", 3}, {2, 0, 1, "", "E", 2}};
    std::vector<ScoreNote> notes = score.part(1).measures[0].notes;
    notes.push_back(score.part(2).measures[0].notes.at(0));
    ASSERT_EQ(notes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].staff, voices[i].staff);
        EXPECT_EQ(notes[i].voice, voices[i].voice);
        EXPECT_EQ(notes[i].stem, voices[i].stem);
        EXPECT_FALSE(notes[i].chord) << "each voice is a line of its own";
        EXPECT_EQ(notes[i].step, voices[i].step);
        EXPECT_EQ(notes[i].alter, 0);
        EXPECT_EQ(notes[i].octave, voices[i].octave);
        EXPECT_EQ(notes[i].start, 0);
        EXPECT_EQ(notes[i].duration, 240);
        EXPECT_EQ(notes[i].type, "half");
    }
    EXPECT_EQ(score.part(0).measures[0].notes.at(0).voice, 1);

    // Without a name in the catalogue a part is named for what it plays.
    instruments.setMelodyVoice(90);
    instruments.setBassVoice(91);
    const Score unnamed(buildMusicXml(piece, instruments, catalogue));
    const std::vector<XmlNode> unnamedParts = children(child(unnamed.root, "part-list"), "score-part");
    ASSERT_EQ(unnamedParts.size(), 3u);
    EXPECT_EQ(text(unnamedParts[0], "part-name"), "Melody");
    EXPECT_EQ(text(unnamedParts[2], "part-name"), "Bass");
}

// With an anacrusis the player holds a chord whose voicing goes on over the bar
// line into the next motive: the score ties it.
TEST(MusicXmlExport, TiesAChordTheNextMotiveHoldsOn)
{
    TPeriodData piece = emptyPiece(TKey(0, false), TMeasure(2, 120), 60, {{"A"}}, 2);
    const std::vector<TMotive*> motives = motivesOf(piece);
    const TChord tonic = voicedChord(createTonicThreeChord(), {27, 24, 22, 13});
    const TChord dominant = voicedChord(createDominantThreeChord(), {26, 23, 21, 11});
    motives[0]->chords = {dominant, tonic};
    motives[1]->chords = {tonic, dominant};
    const Score score(scoreOf(piece));
    std::vector<SoundingNote> sounding = soundingNotes(score.part(1));
    for (const SoundingNote& bass : soundingNotes(score.part(2)))
        sounding.push_back(bass);
    // Per voice: the dominant's anacrusis, the tonic held from 60 to 300, the dominant.
    std::vector<SoundingNote> expected;
    for (const int position : {26, 23, 21, 11}) {
        expected.push_back({TKey(0, false).getPitchTable()[static_cast<std::size_t>(position)], 0, 60});
    }
    ASSERT_EQ(sounding.size(), 12u);
    int held = 0;
    for (const SoundingNote& note : sounding)
        if (note.start == 60) {
            EXPECT_EQ(note.length, 240);
            ++held;
        }
    EXPECT_EQ(held, 4);
    for (const SoundingNote& anacrusis : expected)
        EXPECT_NE(std::find(sounding.begin(), sounding.end(), anacrusis), sounding.end()) << anacrusis.midi;
}

// The tempo as the player plays it (a quarter lasts 8 x (200 - tempo) ms), marked
// in the meter's beat; the sound's tempo counts quarters, as MusicXML's does, in
// whole numbers as a reader takes them.
TEST(MusicXmlExport, WritesTheTempoInTheMetersBeat)
{
    struct Case {
        int tempo;
        TMeasure meter;
        const char* beatUnit;
        const char* perMinute;
        const char* soundTempo;
    };
    const Case cases[] = {
        {100, TMeasure(2, 120), "quarter", "75", "75"}, {50, TMeasure(3, 120), "quarter", "50", "50"},
        {150, TMeasure(2, 120), "quarter", "150", "150"}, {110, TMeasure(2, 120), "quarter", "83", "83"},
        {100, TMeasure(3, 60), "eighth", "150", "75"},  {110, TMeasure(2, 60), "eighth", "167", "83"},
        {-1897, TMeasure(2, 120), "quarter", "4", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tempo) + " in beats of " + std::to_string(c.meter.getBeatValue()));
        const TPeriodData piece = emptyPiece(TKey(0, false), c.meter, 0, {{"A"}}, 1, c.tempo);
        const Score score(scoreOf(piece));
        XmlNode direction;
        for (const XmlNode& candidate : children(children(children(score.root, "part")[0], "measure")[0], "direction"))
            if (!child(child(candidate, "direction-type"), "metronome").isNull())
                direction = candidate;
        ASSERT_FALSE(direction.isNull());
        const XmlNode metronome = child(child(direction, "direction-type"), "metronome");
        EXPECT_EQ(text(metronome, "beat-unit"), c.beatUnit);
        EXPECT_EQ(text(metronome, "per-minute"), c.perMinute);
        EXPECT_EQ(child(direction, "sound").attributeValue("tempo"), c.soundTempo);
    }
}

// Accidentals by notation's rule, per staff: an accidental holds for its letter in
// its octave up to the bar line, so the same altered note in another octave takes its
// own, a repeat in the same octave none, the next measure takes it again; a tied
// continuation carries none, and a note after it in the new measure takes it again.
TEST(MusicXmlExport, WritesAccidentalsAsNotationReadsThem)
{
    const TKey key(0, true);  // A minor: G sharp, the raised seventh, is no note of the signature
    TPeriodData piece = emptyPiece(key, TMeasure(2, 120), 0, {{"A"}}, 2);
    const std::vector<TMotive*> motives = motivesOf(piece);
    motives[0]->notes = {TNote(0, 24, 60), TNote(60, 17, 60), TNote(120, 24, 60), TNote(180, 24, 120)};
    motives[1]->notes = {TNote(60, 24, 60), TNote(120, 24, 60), TNote(180, 17, 60)};
    updateNoteSigns(motives[0]->notes, key);
    updateNoteSigns(motives[1]->notes, key);
    // G sharp 4 in soprano and alto (one notehead), G sharp 3 and G sharp 2 below.
    motives[0]->chords = {voicedChord(createDominantThreeChord(), {24, 24, 17, 10})};
    const Score score(scoreOf(piece));

    struct Written {
        int measure;
        int octave;
        const char* accidental;
    };
    const Written melody[] = {{0, 4, "sharp"}, {0, 3, "sharp"}, {0, 4, ""}, {0, 4, ""},
                              {1, 4, ""},      {1, 4, "sharp"}, {1, 4, ""}, {1, 3, "sharp"}};
    std::vector<Written> written;
    for (std::size_t m = 0; m < 2; ++m)
        for (const ScoreNote& note : score.part(0).measures.at(m).notes)
            if (!note.rest) {
                EXPECT_EQ(note.step, "G");
                EXPECT_EQ(note.alter, 1);
                written.push_back({static_cast<int>(m), note.octave, nullptr});
                if (written.size() <= std::size(melody)) {
                    EXPECT_EQ(note.accidental, melody[written.size() - 1].accidental) << written.size() - 1;
                }
            }
    ASSERT_EQ(written.size(), std::size(melody));
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].measure, melody[i].measure) << i;
        EXPECT_EQ(written[i].octave, melody[i].octave) << i;
    }

    // Staff by staff: the alto's G sharp 4 is the soprano's; the tenor's staff and
    // the bass's each take one.
    std::vector<ScoreNote> chord = score.part(1).measures.at(0).notes;
    chord.push_back(score.part(2).measures.at(0).notes.at(0));
    ASSERT_EQ(chord.size(), 4u);
    const char* chordSigns[] = {"sharp", "", "sharp", "sharp"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(chord[i].accidental, chordSigns[i]) << i;
}

// Eighths and shorter are beamed by the meter's beat groups: the beat in 2/4 and
// 3/4, the whole measure in 3/8; a rest breaks a beam; a lone eighth keeps its flag.
TEST(MusicXmlExport, BeamsByTheMetersBeatGroups)
{
    struct Case {
        const char* name;
        TMeasure meter;
        std::vector<TNote> notes;
        std::vector<std::string> beams;  // of each note, levels joined by "/"
    };
    const Case cases[] = {
        {"eighths in 2/4", TMeasure(2, 120), {TNote(0, 22, 60), TNote(60, 23, 60), TNote(120, 24, 60), TNote(180, 25, 60)},
         {"begin", "end", "begin", "end"}},
        {"sixteenths and an eighth", TMeasure(2, 120), {TNote(0, 22, 30), TNote(30, 23, 30), TNote(60, 24, 60), TNote(120, 25, 120)},
         {"begin/begin", "continue/end", "end", ""}},
        {"a dotted eighth and a sixteenth", TMeasure(2, 120), {TNote(0, 22, 90), TNote(90, 23, 30), TNote(120, 24, 120)},
         {"begin", "end/backward hook", ""}},
        {"three eighths of 3/8", TMeasure(3, 60), {TNote(0, 22, 60), TNote(60, 23, 60), TNote(120, 24, 60)},
         {"begin", "continue", "end"}},
        {"an eighth after a rest", TMeasure(2, 120), {TNote(60, 22, 60), TNote(120, 23, 120)}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodData piece = emptyPiece(TKey(0, false), c.meter, 0, {{"A"}}, 1);
        motivesOf(piece).front()->notes.assign(c.notes.begin(), c.notes.end());
        const Score score(scoreOf(piece));
        std::vector<std::string> beams;
        for (const ScoreNote& note : score.part(0).measures.at(0).notes) {
            if (note.rest) {
                EXPECT_TRUE(note.beams.empty());
                continue;
            }
            std::string joined;
            for (const std::string& beam : note.beams)
                joined += (joined.empty() ? "" : "/") + beam;
            beams.push_back(joined);
        }
        EXPECT_EQ(beams, c.beams);
    }
}

// One chord symbol where the harmony changes, over the upper staff: not again for a
// chord held over into the next motive, nor for the same function voiced anew; again
// after a silence, and for a new inversion; still above when the upper voices rest.
TEST(MusicXmlExport, WritesOneChordSymbolWhereTheHarmonyChanges)
{
    const TChord tonic = voicedChord(createTonicThreeChord(), {27, 24, 22, 13});
    const TChord tonicAgain = voicedChord(createTonicThreeChord(), {29, 24, 20, 13});
    const TChord dominant = voicedChord(createDominantThreeChord(), {26, 23, 21, 11});
    TChord tonicSixth = voicedChord(TChord(1, 3, 1), {27, 24, 22, 15});
    TChord lowTonic = voicedChord(createTonicThreeChord(), {-1, -1, 22, 13});
    struct Symbol {
        int tick;  // from the score's start
        const char* root;
        const char* bass;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<TChord>> motives;
        std::vector<Symbol> symbols;
    };
    // 2/4 with a one-eighth anacrusis: a motive's first chord fills its anacrusis, its
    // last chord the bar after; motive n starts at n x 240 in the score.
    const Case cases[] = {
        {"held over", {{dominant, tonic}, {tonic, dominant}}, {{0, "G", ""}, {60, "C", ""}, {300, "G", ""}}},
        {"voiced anew", {{dominant, tonic}, {tonicAgain, dominant}}, {{0, "G", ""}, {60, "C", ""}, {300, "G", ""}}},
        {"after a silence", {{dominant, tonic}, {}, {tonic, dominant}}, {{0, "G", ""}, {60, "C", ""}, {480, "C", ""}, {540, "G", ""}}},
        {"a new inversion", {{tonic, tonicSixth}}, {{0, "C", ""}, {60, "C", "E"}}},
        {"upper voices resting", {{dominant, lowTonic}}, {{0, "G", ""}, {60, "C", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodData piece = emptyPiece(TKey(0, false), TMeasure(2, 120), 60, {{"A"}}, static_cast<int>(c.motives.size()));
        const std::vector<TMotive*> motives = motivesOf(piece);
        for (std::size_t i = 0; i < motives.size(); ++i)
            motives[i]->chords.assign(c.motives[i].begin(), c.motives[i].end());
        const Score score(scoreOf(piece));
        std::vector<Symbol> written;
        int measureStart = 0;
        for (const ScoreMeasure& measure : score.part(1).measures) {
            for (const ScoreHarmony& harmony : measure.harmonies) {
                EXPECT_EQ(harmony.staff, 1);
                written.push_back({measureStart + harmony.start, nullptr, nullptr});
                if (written.size() <= c.symbols.size()) {
                    EXPECT_EQ(harmony.rootStep, c.symbols[written.size() - 1].root) << written.size() - 1;
                    EXPECT_EQ(harmony.bassStep, c.symbols[written.size() - 1].bass) << written.size() - 1;
                }
            }
            measureStart += measure.length;
        }
        EXPECT_TRUE(std::all_of(score.part(0).measures.begin(), score.part(0).measures.end(),
                                [](const ScoreMeasure& measure) { return measure.harmonies.empty(); }));
        ASSERT_EQ(written.size(), c.symbols.size());
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ(written[i].tick, c.symbols[i].tick) << i;
    }
}

// Semitones above the root that a chord symbol names, as MusicXML defines its kinds
// and degrees: an added degree counts from a dominant chord, an altered one from the
// degree the kind already has.
std::set<int> namedIntervals(const ScoreHarmony& harmony)
{
    static const std::map<std::string, std::set<int>> kKinds = {
        {"major", {0, 4, 7}},          {"minor", {0, 3, 7}},           {"augmented", {0, 4, 8}},
        {"diminished", {0, 3, 6}},     {"dominant", {0, 4, 7, 10}},    {"major-seventh", {0, 4, 7, 11}},
        {"minor-seventh", {0, 3, 7, 10}}, {"diminished-seventh", {0, 3, 6, 9}}, {"augmented-seventh", {0, 4, 8, 10}},
        {"half-diminished", {0, 3, 6, 10}}, {"major-minor", {0, 3, 7, 11}},
    };
    const auto kind = kKinds.find(harmony.kind);
    if (kind == kKinds.end())
        return {};
    std::set<int> intervals = kind->second;
    if (!harmony.degree.empty()) {
        std::istringstream fields(harmony.degree);
        std::string value, alter, type;
        std::getline(fields, value, '/');
        std::getline(fields, alter, '/');
        std::getline(fields, type);
        static const std::map<int, std::set<int>> kDegrees = {{3, {3, 4}}, {5, {6, 7, 8}}, {7, {9, 10, 11}}};
        static const std::map<int, int> kDominant = {{3, 4}, {5, 7}, {7, 10}};
        const int degree = std::stoi(value);
        int present = -1;
        for (const int interval : kDegrees.at(degree))
            if (intervals.count(interval))
                present = interval;
        if (type == "add") {
            intervals.insert(kDominant.at(degree) + std::stoi(alter));
        } else if (present >= 0) {
            intervals.erase(present);
            if (type == "alter")
                intervals.insert(present + std::stoi(alter));
        }
    }
    return intervals;
}

// Every chord symbol of every key and mode names the notes under it: the kind and its
// degrees, read as MusicXML defines them, are the pitch classes the chord sounds, and
// the bass its lowest note (an augmented triad with a major seventh was once written
// as "augmented" with an added seventh, which is a minor one).
TEST(MusicXmlExport, EveryChordSymbolNamesTheNotesUnderIt)
{
    static constexpr int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    for (int signature = -7; signature <= 7; ++signature) {
        for (const bool minor : {false, true}) {
            const TKey key(signature, minor);
            for (int degree = 1; degree <= 7; ++degree) {
                for (const int toneCount : {3, 4}) {
                    SCOPED_TRACE(std::to_string(signature) + (minor ? " minor, " : " major, ") + std::to_string(degree)
                                 + "/" + std::to_string(toneCount));
                    int root = 7;
                    while (key.degreeOf(root) != degree)
                        ++root;
                    const int upper = toneCount == 4 ? root + 13 : root + 14;  // the seventh, or the root
                    TPeriodData piece = emptyPiece(key, TMeasure(2, 120), 0, {{"A"}}, 1);
                    motivesOf(piece).front()->chords = {
                        voicedChord(TChord(degree, toneCount, 0), {upper, root + 9, root + 4, root})};
                    const Score score(scoreOf(piece));
                    const ScoreMeasure& measure = score.part(1).measures.at(0);
                    ASSERT_EQ(measure.harmonies.size(), 1u);
                    const ScoreHarmony& harmony = measure.harmonies[0];
                    const int rootClass = kNatural[harmony.rootStep.at(0) - 'A'] + harmony.rootAlter;
                    std::set<int> named;
                    for (const int interval : namedIntervals(harmony))
                        named.insert(((rootClass + interval) % 12 + 12) % 12);
                    std::set<int> sounding;
                    for (const std::size_t part : {1u, 2u})
                        for (const ScoreNote& note : score.part(part).measures.at(0).notes)
                            sounding.insert(midiOf(note) % 12);
                    EXPECT_EQ(named, sounding) << harmony.kind << " " << harmony.degree;
                    EXPECT_TRUE(harmony.bassStep.empty());
                }
            }
        }
    }
}

// The title is the piece's file name without its folder and extension, in characters
// XML takes: a control character or bytes that are no UTF-8 in the name cannot make
// the score unreadable.
TEST(MusicXmlExport, TitlesTheScoreByTheFilesNameInCharactersXmlTakes)
{
    struct Case {
        std::string name;
        std::string title;
    };
    const Case cases[] = {
        {"/home/user/Motivo/mvos/Sonatina in G.mvo", "Sonatina in G"},
        {"Étude & <Lied>.mvo", "Étude & <Lied>"},
        {std::string("a\x01" "b\x1F\tc.mvo"), "ab\tc"},
        {std::string("bad \xC3( bytes \xFF.mvo"), "bad \xEF\xBF\xBD( bytes \xEF\xBF\xBD"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TPeriodData piece = emptyPiece(TKey(0, false), TMeasure(2, 120), 0, {{"A"}}, 1);
        piece.name = c.name;
        const std::string xml = scoreOf(piece);
        const Score score(xml);
        EXPECT_EQ(text(child(score.root, "work"), "work-title"), c.title);
        EXPECT_EQ(xmlCharacters(xml), xml) << "the whole file is characters XML takes";
    }
}

// The document declares itself a MusicXML 4.0 partwise score.
TEST(MusicXmlExport, IsAPartwiseScoreOfVersionFour)
{
    const std::string xml = scoreOf(emptyPiece(TKey(0, false), TMeasure(2, 120), 0, {{"A"}}, 1));
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
    EXPECT_NE(xml.find("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                       "\"http://www.musicxml.org/dtds/partwise.dtd\">"),
              std::string::npos);
    const Score score(xml);
    EXPECT_EQ(score.root.name(), "score-partwise");
    EXPECT_EQ(score.root.attributeValue("version"), "4.0");
}

// The file is written as every export is: a failed write keeps the old file whole
// and says why; a score that cannot be built says so.
TEST(MusicXmlExport, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    const TEngMessageBundle bundle;
    const std::string path = programFolder() + "kept.musicxml";
    {
        std::ofstream(path) << "old score";
    }
    const TPeriodData piece = emptyPiece(TKey(0, false), TMeasure(2, 120), 0, {{"A"}}, 1);
    const platform::SyncFunction previous = platform::replaceSyncFunction([](int) {
        errno = EIO;
        return false;
    });
    const TFileResult failed = exportMusicXmlFile(path, piece, TInstrumentConf(), bundle);
    platform::replaceSyncFunction(previous);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.message.rfind(bundle.getText("save error") + "\n" + path + "\nThe file cannot be written (", 0), 0u)
        << failed.message;
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old score");

    // A meter without length has no score.
    TPeriodData broken = piece;
    broken.measure = TMeasure(2, 0);
    const TFileResult unbuilt = exportMusicXmlFile(path, broken, TInstrumentConf(), bundle);
    EXPECT_NE(unbuilt.message.find("The piece cannot be written as a MusicXML score ("), std::string::npos)
        << unbuilt.message;

    // What is written is the score of the piece with the program's catalogue.
    EXPECT_TRUE(exportMusicXmlFile(path, piece, TInstrumentConf(), bundle).ok());
    TInstrumentSet catalogue;
    catalogue.load(kInstrumentCatalogueFile);
    std::ifstream written(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), buildMusicXml(piece, TInstrumentConf(), catalogue));
}

}  // namespace
