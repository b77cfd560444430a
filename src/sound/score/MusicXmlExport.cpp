/*
 * Turns the laid-out score into XML text in one forward pass. buildMusicXml checks the piece, has
 * TScoreLayout make a TScore of events, marks, harmonies and measures from it, and hands both to
 * TScoreWriter, which appends to one stream. The writer's public methods must be called in
 * document order: header, part list, melody, chords, bass, footer. The three parts share
 * writePart, which goes measure by measure, turns each voice's events into written values, decides
 * their accidentals and then writes them. exportMusicXmlFile runs all this inside the program's
 * common file export.
 */
#include "sound/score/MusicXmlExport.h"

#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/MidiChannels.h"
#include "model/ProgramFolders.h"
#include "model/StaffSpelling.h"
#include "model/XmlWriting.h"
#include "sound/score/ChordKind.h"
#include "sound/InstrumentCatalogue.h"
#include "sound/InstrumentConf.h"
#include "sound/MidiFileExport.h"
#include "sound/score/ScoreAccidentals.h"
#include "sound/score/ScoreLayout.h"
#include "sound/score/ScoreRhythm.h"
#include "sound/score/ScoreVoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// MusicXML's word for a sign; flat-flat is its name for a double flat. Any other code gives null,
// and writeValue then leaves the accidental element out.
const char* accidentalName(TAccidental code)
{
    switch (code) {
    case ACC_SHARP: return "sharp";
    case ACC_DOUBLE_SHARP: return "double-sharp";
    case ACC_FLAT: return "flat";
    case ACC_DOUBLE_FLAT: return "flat-flat";
    case ACC_NATURAL: return "natural";
    default: return nullptr;
    }
}

// Null for a level without a beam, which writeValue passes over while still counting it, so that
// the other levels keep their numbers.
const char* beamName(TBeam beam)
{
    switch (beam) {
    case TBeam::Begin: return "begin";
    case TBeam::Continue: return "continue";
    case TBeam::End: return "end";
    case TBeam::ForwardHook: return "forward hook";
    case TBeam::BackwardHook: return "backward hook";
    default: return nullptr;
    }
}

std::string number(int value)
{
    return std::to_string(value);
}

// Where a voice stands in its part: its staff (0 in a part of one staff), its voice
// number and the way its stems go (none: as the notation program likes).
struct TVoicePlace {
    // 0 also keeps the staff element out of the notes, see writeValue.
    int staff = 0;
    // Must differ between the voices of one part, as a reader tells them apart by it.
    int voice = 1;
    const char* stem = nullptr;
};

// A voice of a part with the places where its rests are cut, so that what stands
// before a value there (a rehearsal mark, a chord symbol) has one to stand before.
struct TPartVoice {
    // A reference into the score, which must outlive this object.
    const TVoiceEvents& events;
    TVoicePlace place;
    // Score ticks, counted from the start of the piece and not of the measure.
    std::vector<int> breaks;
};

// A part's instrument: its name, MIDI channel and program of the set.
struct TPartInstrument {
    std::string name;
    // Counted from 0, as the program is; writeScorePart adds the 1 that MusicXML wants.
    int channel = 0;
    int program = 0;
};

// Holds what is the same for the whole document: the spelling follows the key and the rhythm the
// meter, so both are made once. The piece and the score are only referenced and have to live as
// long as the writer.
class TScoreWriter {
public:
    TScoreWriter(std::ostream& out, const TPeriodData& piece, const TScore& score)
        : m_out(out), m_piece(piece), m_score(score), m_spelling(piece.key),
          m_rhythm(piece.measure.getLength(), piece.measure.getBeatValue())
    {
    }

    void writeHeader(const std::string& title)
    {
        m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              << "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                 "\"http://www.musicxml.org/dtds/partwise.dtd\">\n";
        // Stays open around the part list and the parts; writeFooter closes it.
        writeStartTag(m_out, 0, "score-partwise", {{"version", "4.0"}});
        writeStartTag(m_out, 1, "work");
        writeTextElement(m_out, 2, "work-title", title);
        writeEndTag(m_out, 1, "work");
        writeStartTag(m_out, 1, "identification");
        writeStartTag(m_out, 2, "encoding");
        writeTextElement(m_out, 3, "software", "Motivo");
        writeEndTag(m_out, 2, "encoding");
        writeEndTag(m_out, 1, "identification");
    }

    // The parts of the melody, the chords and the bass, each on its instrument of the
    // set as the player plays them.
    void writePartList(const TPartInstrument& melody, const TPartInstrument& chords, const TPartInstrument& bass)
    {
        writeStartTag(m_out, 1, "part-list");
        // The id ties each entry to its part element, so these three must match the ids that the
        // part methods pass to writePart.
        writeScorePart("P1", melody);
        writeScorePart("P2", chords);
        writeScorePart("P3", bass);
        writeEndTag(m_out, 1, "part-list");
    }

    // The melody with the tempo and the phrases' letters above it.
    void writeMelodyPart()
    {
        // The bass clef is for a melody that lies wholly below middle C: a single note at position
        // 20 or above gives the treble clef. An empty melody starts out false, as it would
        // otherwise pass the test with no note to fail it.
        bool lowMelody = !m_score.melody.empty();
        for (const TScoreEvent& event : m_score.melody)
            lowMelody = lowMelody && event.position < kMiddleC;
        // Handed over as breaks: a mark is written only before a value that starts at exactly its
        // tick, so a rest running across it has to be cut there.
        std::vector<int> markTicks;
        for (const TScoreMark& mark : m_score.marks)
            markTicks.push_back(mark.tick);
        writePart(
            "P1", {{m_score.melody, {}, markTicks}},
            [&] {
                writeAttributes(0, lowMelody ? "F" : "G");
                writeTempo();
            },
            [&](std::size_t, const TWrittenValue& value) {
                for (const TScoreMark& mark : m_score.marks)
                    if (mark.tick == value.start)
                        writeMark(mark.text);
            });
    }

    // Soprano (stems up) and alto (stems down) on the treble staff, the tenor on the
    // bass staff, the chord symbols over the treble staff.
    void writeChordPart()
    {
        std::vector<int> harmonyTicks;
        for (const TScoreHarmony& harmony : m_score.harmonies)
            harmonyTicks.push_back(harmony.tick);
        // Soprano and alto must be neighbours, the upper first, for writePart to see that they
        // share staff 1 and to hide the alto's doubled rests. The tenor is voice 5 because by
        // custom 1 to 4 belong to the upper staff of a grand staff.
        writePart(
            "P2",
            {{m_score.chordVoices[SOPRANO], {1, 1, "up"}, harmonyTicks},
             {m_score.chordVoices[ALT], {1, 2, "down"}, {}},
             {m_score.chordVoices[TENOR], {2, 5, nullptr}, {}}},
            [&] { writeAttributes(2, nullptr); },
            [&](std::size_t voice, const TWrittenValue& value) {
                // The symbols are written in the soprano's pass alone; without this test the other
                // two voices would repeat them.
                if (voice != 0)
                    return;
                // A range, not equality as for the marks, so a harmony that begins inside a value
                // is still written, before that value. A value at 480 lasting 240 takes harmonies
                // at 480 to 719; one at 720 falls to the next value.
                for (const TScoreHarmony& harmony : m_score.harmonies)
                    if (harmony.tick >= value.start && harmony.tick < value.start + value.ticks)
                        writeHarmony(*harmony.chord);
            });
    }

    void writeBassPart()
    {
        // One voice with the default place: no staff number, voice 1, no stem direction.
        writePart("P3", {{m_score.chordVoices[BASS], {}, {}}}, [&] { writeAttributes(0, "F"); },
                  [](std::size_t, const TWrittenValue&) {});
    }

    void writeFooter() { writeEndTag(m_out, 0, "score-partwise"); }

private:
    static constexpr int kMiddleC = 20;  // the position of middle C

    // A part's measures: its attributes in the first, then voice after voice, each
    // through the whole measure (a backup between them), `before` called before each
    // written value for what stands there.
    void writePart(const char* id, const std::vector<TPartVoice>& voices, const std::function<void()>& attributes,
                   const std::function<void(std::size_t, const TWrittenValue&)>& before)
    {
        // Each part walks the same m_score.measures, since a partwise score needs the same
        // measures in all its parts.
        writeStartTag(m_out, 1, "part", {{"id", id}});
        for (std::size_t i = 0; i < m_score.measures.size(); ++i) {
            const TScoreMeasure& measure = m_score.measures[i];
            startMeasure(i);
            // Attributes hold until they are changed, so the later measures need none.
            if (i == 0)
                attributes();
            // The values of all voices are made before any is written: a note's accidental can
            // depend on another voice of its staff, which the output brings only later.
            std::vector<std::vector<TWrittenValue>> values;
            for (const TPartVoice& voice : voices)
                values.push_back(writtenValues(voice.events, measure, phaseOf(measure), m_rhythm, voice.breaks));
            markAccidentals(voices, values);
            for (std::size_t voice = 0; voice < voices.size(); ++voice) {
                if (voice > 0) {
                    // Takes the reader's time back to the start of the measure by the measure's
                    // own length, not the meter's: an anacrusis of 120 ticks backs up 120. This
                    // relies on the voice just written having filled the measure.
                    writeStartTag(m_out, 3, "backup");
                    writeTextElement(m_out, 4, "duration", number(measure.end - measure.start));
                    writeEndTag(m_out, 3, "backup");
                }
                // Where both voices of a staff rest alike, the upper one's rest stands for both.
                const bool lower = voice > 0 && voices[voice - 1].place.staff == voices[voice].place.staff;
                // A hidden rest is still written, marked as not printed, so that the voice's
                // durations go on adding up to the measure. values[voice - 1] is read only when
                // lower holds, so never for the first voice.
                for (const TWrittenValue& value : values[voice]) {
                    before(voice, value);
                    writeValue(value, voices[voice].place, !(lower && restsAlike(values[voice - 1], value)));
                }
            }
            endMeasure(measure);
        }
        writeEndTag(m_out, 1, "part");
    }

    void writeScorePart(const char* id, const TPartInstrument& instrument)
    {
        // Links the instrument's name to its MIDI settings; both elements below must carry the
        // same id.
        const std::string instrumentId = std::string(id) + "-I1";
        writeStartTag(m_out, 2, "score-part", {{"id", id}});
        writeTextElement(m_out, 3, "part-name", instrument.name);
        writeStartTag(m_out, 3, "score-instrument", {{"id", instrumentId}});
        writeTextElement(m_out, 4, "instrument-name", instrument.name);
        writeEndTag(m_out, 3, "score-instrument");
        writeStartTag(m_out, 3, "midi-instrument", {{"id", instrumentId}});
        // Both numbered from 1 in the score.
        writeTextElement(m_out, 4, "midi-channel", number(instrument.channel + 1));
        // Clamped before the 1 is added, which keeps the result in 1..128: program 130 gives 128
        // and -1 gives 1.
        writeTextElement(m_out, 4, "midi-program", number(std::clamp(instrument.program, 0, 127) + 1));
        writeEndTag(m_out, 3, "midi-instrument");
        writeEndTag(m_out, 2, "score-part");
    }

    void startMeasure(std::size_t index)
    {
        const TScoreMeasure& measure = m_score.measures[index];
        // The anacrusis is measure 0, the first full measure 1.
        const int first = m_score.measures.front().implicit ? 0 : 1;
        // The number follows the index, so an implicit measure later in the piece is counted like
        // the others.
        TXmlAttributes attributes{{"number", number(static_cast<int>(index) + first)}};
        if (measure.implicit)
            attributes.emplace_back("implicit", "yes");
        writeStartTag(m_out, 2, "measure", attributes);
    }

    void endMeasure(const TScoreMeasure& measure)
    {
        // Null stands for an ordinary bar line, which needs no element.
        if (measure.barStyle) {
            writeStartTag(m_out, 3, "barline", {{"location", "right"}});
            writeTextElement(m_out, 4, "bar-style", measure.barStyle);
            writeEndTag(m_out, 3, "barline");
        }
        writeEndTag(m_out, 2, "measure");
    }

    // Divisions, key, meter and the clefs: one (`clefSign`) or the grand staff's two.
    void writeAttributes(int staves, const char* clefSign)
    {
        // MusicXML fixes the order of these children, from divisions to the clefs, so a new one
        // has to go into its proper place.
        writeStartTag(m_out, 3, "attributes");
        writeTextElement(m_out, 4, "divisions", number(kMusicXmlDivisions));
        writeStartTag(m_out, 4, "key");
        writeTextElement(m_out, 5, "fifths", number(m_piece.key.getSignature()));
        writeTextElement(m_out, 5, "mode", m_piece.key.isMinor() ? "minor" : "major");
        writeEndTag(m_out, 4, "key");
        writeStartTag(m_out, 4, "time");
        writeTextElement(m_out, 5, "beats", number(m_piece.measure.getBeatsPerMeasure()));
        // 480 ticks are a whole note at 120 to the quarter: a beat of 120 gives 4, one of 60 gives
        // 8.
        writeTextElement(m_out, 5, "beat-type", number(480 / m_piece.measure.getBeatValue()));
        writeEndTag(m_out, 4, "time");
        // With two staves clefSign is not read, which lets writeChordPart pass null; with 0 it
        // must be a sign, as its first character chooses the clef's line.
        if (staves > 0) {
            writeTextElement(m_out, 4, "staves", number(staves));
            writeClef(1, "G", 2);
            writeClef(2, "F", 4);
        } else {
            writeClef(0, clefSign, clefSign[0] == 'G' ? 2 : 4);
        }
        writeEndTag(m_out, 3, "attributes");
    }

    void writeClef(int staff, const char* sign, int line)
    {
        TXmlAttributes attributes;
        if (staff > 0)
            attributes.emplace_back("number", number(staff));
        writeStartTag(m_out, 4, "clef", attributes);
        writeTextElement(m_out, 5, "sign", sign);
        writeTextElement(m_out, 5, "line", number(line));
        writeEndTag(m_out, 4, "clef");
    }

    // The metronome mark in the meter's beat; the sound's tempo in quarters, as
    // MusicXML counts it, whole like the mark: a reader may take no fraction there
    // (LilyPond's converter writes it into its MIDI tempo, which takes none), and a
    // third of a beat a minute is not heard.
    void writeTempo()
    {
        // The MIDI tempo is in microseconds per quarter: 500000 gives 120 quarters a minute.
        const double quartersPerMinute = 60000000.0 / midiTempoOf(m_piece.getTempo());
        const int beat = m_piece.measure.getBeatValue();
        writeStartTag(m_out, 3, "direction", {{"placement", "above"}});
        writeStartTag(m_out, 4, "direction-type");
        writeStartTag(m_out, 5, "metronome");
        writeTextElement(m_out, 6, "beat-unit", noteValueOf(beat)->type);
        // Quarters become beats by the ratio of their ticks: 120 quarters a minute with a beat of
        // 60 ticks give 120 * 120 / 60 = 240.
        writeTextElement(m_out, 6, "per-minute", number(wholeAtLeastOne(quartersPerMinute * kMusicXmlDivisions / beat)));
        writeEndTag(m_out, 5, "metronome");
        writeEndTag(m_out, 4, "direction-type");
        writeEmptyElement(m_out, 4, "sound", {{"tempo", number(wholeAtLeastOne(quartersPerMinute))}});
        writeEndTag(m_out, 3, "direction");
    }

    // Rounds to the nearest whole number, halves away from zero, and never gives 0: 92.5 becomes
    // 93 and 0.3 becomes 1.
    static int wholeAtLeastOne(double value) { return std::max(1, static_cast<int>(std::lround(value))); }

    void writeMark(const std::string& text)
    {
        writeStartTag(m_out, 3, "direction", {{"placement", "above"}});
        writeStartTag(m_out, 4, "direction-type");
        writeTextElement(m_out, 5, "rehearsal", text);
        writeEndTag(m_out, 4, "direction-type");
        writeEndTag(m_out, 3, "direction");
    }

    // The measure's metric place: how far into a bar it begins.
    int phaseOf(const TScoreMeasure& measure) const
    {
        // The second step is there because % keeps the sign of a negative left side. With a length
        // of 480 and an anacrusis of 120, a measure at 0 gives -120 and so 360, one at 120 gives
        // 0, one at 1920 gives 360.
        const int length = m_piece.measure.getLength();
        return ((measure.start - m_piece.zatakt) % length + length) % length;
    }

    // The accidentals of each staff's voices in the measure, their notes taken in time order.
    void markAccidentals(const std::vector<TPartVoice>& voices, std::vector<std::vector<TWrittenValue>>& values) const
    {
        // Points into values, so that the signs land in the caller's vectors; these must not grow
        // while the pointers are in use.
        std::map<int, std::vector<TWrittenValue*>> staves;
        for (std::size_t voice = 0; voice < voices.size(); ++voice)
            for (TWrittenValue& value : values[voice])
                if (!value.rest())
                    staves[voices[voice].place.staff].push_back(&value);
        for (auto& [staff, notes] : staves) {
            // Voices are merged by time because a sign in one changes what the other needs. In C
            // major, soprano F sharps at 0 and 240 with an alto F natural of the same octave at
            // 120 need a new sharp at 240; taken voice by voice, the second would get none. The
            // sort is stable, so of notes starting together the upper voice's comes first.
            std::stable_sort(notes.begin(), notes.end(),
                             [](const TWrittenValue* a, const TWrittenValue* b) { return a->start < b->start; });
            // Made anew for each staff and measure, which is what ends an accidental at the bar
            // line and keeps it off the other staff.
            TScoreAccidentals accidentals(m_piece.key.getSignature());
            for (TWrittenValue* note : notes)
                note->accidental = accidentals.next(m_spelling.spell(note->event->position), note->tieStop);
        }
    }

    // Start and length must both agree; a rest that only overlaps one of the other voice stays
    // visible.
    static bool restsAlike(const std::vector<TWrittenValue>& voice, const TWrittenValue& rest)
    {
        return rest.rest() && std::any_of(voice.begin(), voice.end(), [&](const TWrittenValue& other) {
                   return other.rest() && other.start == rest.start && other.ticks == rest.ticks;
               });
    }

    void writeValue(const TWrittenValue& value, const TVoicePlace& place, bool shown = true)
    {
        writeStartTag(m_out, 3, "note", shown ? TXmlAttributes{} : TXmlAttributes{{"print-object", "no"}});
        if (value.rest()) {
            writeEmptyElement(m_out, 4, "rest", value.measureRest ? TXmlAttributes{{"measure", "yes"}} : TXmlAttributes{});
        } else {
            // Spelled by the same call as in markAccidentals, so that the pitch and its sign
            // agree.
            const TSpelledPitch pitch = m_spelling.spell(value.event->position);
            writeStartTag(m_out, 4, "pitch");
            writeTextElement(m_out, 5, "step", std::string(1, letterName(pitch.letter)));
            if (pitch.alter != 0)
                writeTextElement(m_out, 5, "alter", number(pitch.alter));
            writeTextElement(m_out, 5, "octave", number(pitch.octave));
            writeEndTag(m_out, 4, "pitch");
        }
        writeTextElement(m_out, 4, "duration", number(value.ticks));
        // The tie elements are for playback and the tied ones below for the drawn curve, so a tied
        // note carries both. A note in the middle of a chain has a stop and a start, the stop
        // first.
        if (value.tieStop)
            writeEmptyElement(m_out, 4, "tie", {{"type", "stop"}});
        if (value.tieStart)
            writeEmptyElement(m_out, 4, "tie", {{"type", "start"}});
        writeTextElement(m_out, 4, "voice", number(place.voice));
        // A whole-measure rest carries no type, as its length need not be that of any written
        // note: a 5/4 measure has 600 ticks.
        if (!value.measureRest) {
            const TNoteValue* type = noteValueOf(value.ticks);
            writeTextElement(m_out, 4, "type", type->type);
            for (int dot = 0; dot < type->dots; ++dot)
                writeEmptyElement(m_out, 4, "dot");
        }
        if (const char* accidental = accidentalName(value.accidental))
            writeTextElement(m_out, 4, "accidental", accidental);
        if (place.stem && !value.rest())
            writeTextElement(m_out, 4, "stem", place.stem);
        if (place.staff > 0)
            writeTextElement(m_out, 4, "staff", number(place.staff));
        // Levels count from 1 in the score, so index 0 is the eighth-note beam and index 1 the
        // sixteenth's.
        for (std::size_t level = 0; level < value.beams.size(); ++level)
            if (const char* beam = beamName(value.beams[level]))
                writeTextElement(m_out, 4, "beam", beam, {{"number", number(static_cast<int>(level) + 1)}});
        if (value.tieStop || value.tieStart) {
            writeStartTag(m_out, 4, "notations");
            if (value.tieStop)
                writeEmptyElement(m_out, 5, "tied", {{"type", "stop"}});
            if (value.tieStart)
                writeEmptyElement(m_out, 5, "tied", {{"type", "start"}});
            writeEndTag(m_out, 4, "notations");
        }
        writeEndTag(m_out, 3, "note");
    }

    void writeHarmony(const TChord& chord)
    {
        // Asked before any tag is opened, so that a chord without a symbol leaves nothing behind.
        const TChordKind kind = chordKindOf(m_piece.key, chord.degree, chord.toneCount);
        if (kind.value.empty())
            return;
        const TSpelledPitch root = m_spelling.spellDegree(chord.degree);
        writeStartTag(m_out, 3, "harmony");
        writeStartTag(m_out, 4, "root");
        writeTextElement(m_out, 5, "root-step", std::string(1, letterName(root.letter)));
        if (root.alter != 0)
            writeTextElement(m_out, 5, "root-alter", number(root.alter));
        writeEndTag(m_out, 4, "root");
        writeTextElement(m_out, 4, "kind", kind.value);
        // The chord is stacked in thirds, so tone n lies 2n degrees above the root, and the modulo
        // wraps past 7. Degree 5 with bassTone 1 gives (4 + 2) % 7 + 1 = 7; degree 7 with bassTone
        // 3 gives 12 % 7 + 1 = 6. With the root in the bass, bassTone 0, no bass element is
        // needed.
        if (chord.bassTone >= 1 && chord.bassTone <= 3) {
            const TSpelledPitch bass = m_spelling.spellDegree((chord.degree - 1 + 2 * chord.bassTone) % 7 + 1);
            writeStartTag(m_out, 4, "bass");
            writeTextElement(m_out, 5, "bass-step", std::string(1, letterName(bass.letter)));
            if (bass.alter != 0)
                writeTextElement(m_out, 5, "bass-alter", number(bass.alter));
            writeEndTag(m_out, 4, "bass");
        }
        if (kind.fifthAlter != 0) {
            writeStartTag(m_out, 4, "degree");
            writeTextElement(m_out, 5, "degree-value", "5");
            writeTextElement(m_out, 5, "degree-alter", number(kind.fifthAlter));
            writeTextElement(m_out, 5, "degree-type", "alter");
            writeEndTag(m_out, 4, "degree");
        }
        // The treble staff, where the soprano whose pass writes the symbols stands.
        writeTextElement(m_out, 4, "staff", "1");
        writeEndTag(m_out, 3, "harmony");
    }

    std::ostream& m_out;
    const TPeriodData& m_piece;
    const TScore& m_score;
    const TStaffSpelling m_spelling;
    const TScoreRhythm m_rhythm;
};

// A part's instrument named as the catalogue names its program, in characters XML
// takes.
TPartInstrument partInstrument(const TInstrumentSet& catalogue, const TInstrumentConf& instruments, int voice,
                               int channel, const char* fallback)
{
    const int program = instruments.voice[static_cast<std::size_t>(voice)];
    // Tested after the conversion, so that a name left empty by it also gives way to the fallback.
    const std::string name = xmlCharacters(catalogue.nameOf(program));
    return {name.empty() ? fallback : name, channel, program};
}

}  // namespace

std::string buildMusicXml(const TPeriodData& piece, const TInstrumentConf& instruments, const TInstrumentSet& catalogue)
{
    // Comes first, so that a piece it refuses throws before anything is laid out.
    checkExportable(piece, periodMotives(piece));
    // The score's harmonies point at chords instead of holding them, so the piece must stay as it
    // is until the text is finished.
    const TScore score = TScoreLayout(piece).build();
    std::ostringstream out;
    TScoreWriter writer(out, piece, score);
    // The piece's file name without its folder and extension.
    const std::string title = xmlCharacters(std::filesystem::path(piece.name).stem().string());
    writer.writeHeader(title);
    writer.writePartList(partInstrument(catalogue, instruments, MELODY_VOICE, MELODY_CHANNEL, "Melody"),
                         partInstrument(catalogue, instruments, CHORD_VOICE, CHORD_CHANNEL, "Chords"),
                         partInstrument(catalogue, instruments, BASS_VOICE, BASS_CHANNEL, "Bass"));
    writer.writeMelodyPart();
    writer.writeChordPart();
    writer.writeBassPart();
    writer.writeFooter();
    // The text is gathered in memory, so an exception on the way leaves the caller no half-written
    // score.
    return out.str();
}

TFileResult exportMusicXmlFile(const std::string& fileName, const TPeriodData& piece, const TInstrumentConf& instruments,
                               const TMessageBundle& bundle)
{
    // Loading the catalogue and building the score both run in the callback, so an exception from
    // either arises within exportFile and not before it.
    return exportFile(
        fileName,
        [&] {
            TInstrumentSet catalogue;
            catalogue.load(kInstrumentCatalogueFile);
            return buildMusicXml(piece, instruments, catalogue);
        },
        "a MusicXML score", bundle);
}
