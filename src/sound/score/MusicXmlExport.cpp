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
#include "sound/score/ScoreLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// One written note value of an event (or a rest when event is null).
struct TWrittenValue {
    int start = 0;
    int ticks = 0;
    const TScoreEvent* event = nullptr;
    bool first = false;  // the event's first value: its signs and chord symbol
    bool tieStop = false;
    bool tieStart = false;
    bool wholeMeasure = false;  // a rest through the measure, written as notation writes one
};

struct TNoteType {
    int ticks;
    const char* type;
    bool dotted;
};

// The values a note or rest is written in, longest first.
constexpr TNoteType kNoteTypes[] = {
    {480, "whole", false}, {360, "half", true},   {240, "half", false},   {180, "quarter", true},
    {120, "quarter", false}, {90, "eighth", true}, {60, "eighth", false}, {45, "16th", true},
    {30, "16th", false},   {15, "32nd", false},
};

const TNoteType& noteTypeOf(int ticks)
{
    for (const TNoteType& type : kNoteTypes)
        if (type.ticks == ticks)
            return type;
    throw std::runtime_error("a duration of " + std::to_string(ticks) + " ticks has no written value");
}

// Ticks as written note values, longest first.
std::vector<int> standardValues(int ticks)
{
    std::vector<int> values;
    for (const TNoteType& type : kNoteTypes) {
        while (ticks >= type.ticks) {
            values.push_back(type.ticks);
            ticks -= type.ticks;
        }
    }
    if (ticks != 0)
        throw std::runtime_error("a duration of " + std::to_string(ticks) + " ticks has no written value");
    return values;
}

const char* accidentalName(std::uint8_t code)
{
    switch (code) {
    case ACC_SHARP:
        return "sharp";
    case ACC_DOUBLE_SHARP:
        return "double-sharp";
    case ACC_FLAT:
        return "flat";
    case ACC_DOUBLE_FLAT:
        return "flat-flat";
    case ACC_NATURAL:
        return "natural";
    default:
        return nullptr;
    }
}

std::string number(int value)
{
    return std::to_string(value);
}

struct TStaffPlace {
    int staff = 0;  // 0 in a part of one staff
    int voice = 1;
};

class TScoreWriter {
public:
    TScoreWriter(std::ostream& out, const TPeriodData& piece, const TScore& score)
        : m_out(out), m_piece(piece), m_score(score), m_spelling(piece.key)
    {
    }

    void writeHeader(const std::string& title)
    {
        m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              << "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                 "\"http://www.musicxml.org/dtds/partwise.dtd\">\n";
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

    void writePartList(const std::string& melodyName, int melodyProgram, const std::string& chordName,
                       int chordProgram)
    {
        writeStartTag(m_out, 1, "part-list");
        writeScorePart("P1", melodyName, MELODY_CHANNEL, melodyProgram);
        writeScorePart("P2", chordName, CHORD_CHANNEL, chordProgram);
        writeEndTag(m_out, 1, "part-list");
    }

    void writeMelodyPart()
    {
        writeStartTag(m_out, 1, "part", {{"id", "P1"}});
        bool lowMelody = !m_score.melody.empty();
        for (const TScoreEvent& event : m_score.melody)
            for (const int position : event.positions)
                lowMelody = lowMelody && position < kMiddleC;
        for (std::size_t i = 0; i < m_score.measures.size(); ++i) {
            const TScoreMeasure& measure = m_score.measures[i];
            startMeasure(i);
            if (i == 0) {
                writeAttributes(0, lowMelody ? "F" : "G");
                writeTempo();
            }
            writeStaff(m_score.melody, measure, {0, 1}, true);
            endMeasure(measure);
        }
        writeEndTag(m_out, 1, "part");
    }

    void writeChordPart()
    {
        writeStartTag(m_out, 1, "part", {{"id", "P2"}});
        for (std::size_t i = 0; i < m_score.measures.size(); ++i) {
            const TScoreMeasure& measure = m_score.measures[i];
            startMeasure(i);
            if (i == 0)
                writeAttributes(2, nullptr);
            writeStaff(m_score.upper, measure, {1, 1}, false);
            writeStartTag(m_out, 3, "backup");
            writeTextElement(m_out, 4, "duration", number(measure.end - measure.start));
            writeEndTag(m_out, 3, "backup");
            writeStaff(m_score.lower, measure, {2, 2}, false);
            endMeasure(measure);
        }
        writeEndTag(m_out, 1, "part");
    }

    void writeFooter() { writeEndTag(m_out, 0, "score-partwise"); }

private:
    static constexpr int kMiddleC = 20;  // the position of middle C

    void writeScorePart(const char* id, const std::string& name, int channel, int program)
    {
        const std::string instrument = std::string(id) + "-I1";
        writeStartTag(m_out, 2, "score-part", {{"id", id}});
        writeTextElement(m_out, 3, "part-name", name);
        writeStartTag(m_out, 3, "score-instrument", {{"id", instrument}});
        writeTextElement(m_out, 4, "instrument-name", name);
        writeEndTag(m_out, 3, "score-instrument");
        writeStartTag(m_out, 3, "midi-instrument", {{"id", instrument}});
        // Both numbered from 1 in the score.
        writeTextElement(m_out, 4, "midi-channel", number(channel + 1));
        writeTextElement(m_out, 4, "midi-program", number(std::clamp(program, 0, 127) + 1));
        writeEndTag(m_out, 3, "midi-instrument");
        writeEndTag(m_out, 2, "score-part");
    }

    void startMeasure(std::size_t index)
    {
        const TScoreMeasure& measure = m_score.measures[index];
        // The anacrusis is measure 0, the first full measure 1.
        const int first = m_score.measures.front().implicit ? 0 : 1;
        TXmlAttributes attributes{{"number", number(static_cast<int>(index) + first)}};
        if (measure.implicit)
            attributes.emplace_back("implicit", "yes");
        writeStartTag(m_out, 2, "measure", attributes);
    }

    void endMeasure(const TScoreMeasure& measure)
    {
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
        const int beatValue = m_piece.measure.getBeatValue();
        if (beatValue <= 0 || 480 % beatValue != 0)
            throw std::runtime_error("the meter's beat has no written value");
        writeStartTag(m_out, 3, "attributes");
        writeTextElement(m_out, 4, "divisions", number(kMusicXmlDivisions));
        writeStartTag(m_out, 4, "key");
        writeTextElement(m_out, 5, "fifths", number(m_piece.key.getSignature()));
        writeTextElement(m_out, 5, "mode", m_piece.key.isMinor() ? "minor" : "major");
        writeEndTag(m_out, 4, "key");
        writeStartTag(m_out, 4, "time");
        writeTextElement(m_out, 5, "beats", number(m_piece.measure.getBeatsPerMeasure()));
        writeTextElement(m_out, 5, "beat-type", number(480 / beatValue));
        writeEndTag(m_out, 4, "time");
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

    void writeTempo()
    {
        // Quarters per minute of the player's microseconds per quarter.
        const int microseconds = midiTempoOf(m_piece.getTempo());
        if (microseconds <= 0)
            throw std::runtime_error("the tempo is beyond what the player plays");
        const double perMinute = 60000000.0 / microseconds;
        std::ostringstream exact;
        exact << std::fixed << std::setprecision(2) << perMinute;
        writeStartTag(m_out, 3, "direction", {{"placement", "above"}});
        writeStartTag(m_out, 4, "direction-type");
        writeStartTag(m_out, 5, "metronome");
        writeTextElement(m_out, 6, "beat-unit", "quarter");
        writeTextElement(m_out, 6, "per-minute", number(static_cast<int>(std::lround(perMinute))));
        writeEndTag(m_out, 5, "metronome");
        writeEndTag(m_out, 4, "direction-type");
        writeEmptyElement(m_out, 4, "sound", {{"tempo", exact.str()}});
        writeEndTag(m_out, 3, "direction");
    }

    void writeMark(const std::string& text)
    {
        writeStartTag(m_out, 3, "direction", {{"placement", "above"}});
        writeStartTag(m_out, 4, "direction-type");
        writeTextElement(m_out, 5, "rehearsal", text);
        writeEndTag(m_out, 4, "direction-type");
        writeEndTag(m_out, 3, "direction");
    }

    // The staff's events inside the measure as written values, rests in the gaps;
    // with `marks`, what starts at a phrase's first place is split off there so
    // that its letter stands before it.
    void writeStaff(const TStaffEvents& events, const TScoreMeasure& measure, TStaffPlace place, bool marks)
    {
        std::vector<int> markTicks;
        if (marks)
            for (const TScoreMark& mark : m_score.marks)
                if (mark.tick >= measure.start && mark.tick < measure.end)
                    markTicks.push_back(mark.tick);
        std::vector<TWrittenValue> values;
        int time = measure.start;
        auto restUntil = [&](int until) {
            while (time < until) {
                int next = until;
                for (const int tick : markTicks)
                    if (tick > time && tick < next)
                        next = tick;
                for (const int ticks : standardValues(next - time)) {
                    values.push_back({time, ticks, nullptr, false, false, false});
                    time += ticks;
                }
            }
        };
        for (const TScoreEvent& event : events) {
            if (event.end() <= measure.start || event.start >= measure.end)
                continue;
            const int from = std::max(event.start, measure.start);
            const int to = std::min(event.end(), measure.end);
            restUntil(from);
            std::vector<int> written;
            if (from == event.start && to == event.end()) {
                for (const short value : TStaffSpelling::writtenValues(static_cast<short>(event.duration)))
                    for (const int part : standardValues(value))
                        written.push_back(part);
            } else {
                written = standardValues(to - from);
            }
            for (const int ticks : written) {
                values.push_back({time, ticks, &event, time == event.start,
                                  time > event.start || event.tiedFromPrevious,
                                  time + ticks < event.end() || event.tiedToNext});
                time += ticks;
            }
        }
        restUntil(measure.end);
        if (std::all_of(values.begin(), values.end(), [](const TWrittenValue& value) { return !value.event; })
            && std::all_of(markTicks.begin(), markTicks.end(), [&](int tick) { return tick == measure.start; })) {
            values.assign(1, {measure.start, measure.end - measure.start, nullptr, false, false, false, true});
        }

        for (const TWrittenValue& value : values) {
            if (std::find(markTicks.begin(), markTicks.end(), value.start) != markTicks.end()) {
                const auto mark = std::find_if(m_score.marks.begin(), m_score.marks.end(),
                                               [&](const TScoreMark& m) { return m.tick == value.start; });
                writeMark(mark->text);
                markTicks.erase(std::find(markTicks.begin(), markTicks.end(), value.start));
            }
            if (value.event && value.first && value.event->harmony)
                writeHarmony(*value.event->harmony, place.staff);
            writeValue(value, place);
        }
    }

    void writeValue(const TWrittenValue& value, TStaffPlace place)
    {
        if (value.wholeMeasure) {
            writeStartTag(m_out, 3, "note");
            writeEmptyElement(m_out, 4, "rest", {{"measure", "yes"}});
            writeTextElement(m_out, 4, "duration", number(value.ticks));
            writeTextElement(m_out, 4, "voice", number(place.voice));
            if (place.staff > 0)
                writeTextElement(m_out, 4, "staff", number(place.staff));
            writeEndTag(m_out, 3, "note");
            return;
        }
        const TNoteType& type = noteTypeOf(value.ticks);
        const std::size_t count = value.event ? value.event->positions.size() : 1;
        for (std::size_t i = 0; i < count; ++i) {
            writeStartTag(m_out, 3, "note");
            if (i > 0)
                writeEmptyElement(m_out, 4, "chord");
            if (value.event) {
                const TSpelledPitch pitch = m_spelling.spell(value.event->positions[i]);
                writeStartTag(m_out, 4, "pitch");
                writeTextElement(m_out, 5, "step", std::string(1, letterName(pitch.letter)));
                if (pitch.alter != 0)
                    writeTextElement(m_out, 5, "alter", number(pitch.alter));
                writeTextElement(m_out, 5, "octave", number(pitch.octave));
                writeEndTag(m_out, 4, "pitch");
            } else {
                writeEmptyElement(m_out, 4, "rest");
            }
            writeTextElement(m_out, 4, "duration", number(value.ticks));
            if (value.tieStop)
                writeEmptyElement(m_out, 4, "tie", {{"type", "stop"}});
            if (value.tieStart)
                writeEmptyElement(m_out, 4, "tie", {{"type", "start"}});
            writeTextElement(m_out, 4, "voice", number(place.voice));
            writeTextElement(m_out, 4, "type", type.type);
            if (type.dotted)
                writeEmptyElement(m_out, 4, "dot");
            const char* accidental = value.event && value.first ? accidentalName(value.event->signs[i]) : nullptr;
            if (accidental)
                writeTextElement(m_out, 4, "accidental", accidental);
            if (place.staff > 0)
                writeTextElement(m_out, 4, "staff", number(place.staff));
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
    }

    void writeHarmony(const TChord& chord, int staff)
    {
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
        if (chord.bassTone >= 1 && chord.bassTone <= 3) {
            const TSpelledPitch bass = m_spelling.spellDegree((chord.degree - 1 + 2 * chord.bassTone) % 7 + 1);
            writeStartTag(m_out, 4, "bass");
            writeTextElement(m_out, 5, "bass-step", std::string(1, letterName(bass.letter)));
            if (bass.alter != 0)
                writeTextElement(m_out, 5, "bass-alter", number(bass.alter));
            writeEndTag(m_out, 4, "bass");
        }
        if (kind.addedMajorSeventh) {
            writeStartTag(m_out, 4, "degree");
            writeTextElement(m_out, 5, "degree-value", "7");
            writeTextElement(m_out, 5, "degree-alter", "0");
            writeTextElement(m_out, 5, "degree-type", "add");
            writeEndTag(m_out, 4, "degree");
        }
        if (staff > 0)
            writeTextElement(m_out, 4, "staff", number(staff));
        writeEndTag(m_out, 3, "harmony");
    }

    std::ostream& m_out;
    const TPeriodData& m_piece;
    const TScore& m_score;
    const TStaffSpelling m_spelling;
};

std::string partName(const TInstrumentSet& catalogue, int program, const char* fallback)
{
    const std::string name = catalogue.nameOf(program);
    return name.empty() ? fallback : name;
}

}  // namespace

std::string buildMusicXml(const TPeriodData& piece, const TInstrumentConf& instruments, const TInstrumentSet& catalogue)
{
    const TScore score = TScoreLayout(piece).build();
    std::ostringstream out;
    TScoreWriter writer(out, piece, score);
    const std::string title = std::filesystem::path(piece.name).stem().string();
    writer.writeHeader(title.empty() ? piece.name : title);
    writer.writePartList(partName(catalogue, instruments.voice[MELODY_VOICE], "Melody"), instruments.voice[MELODY_VOICE],
                         partName(catalogue, instruments.voice[CHORD_VOICE], "Chords"), instruments.voice[CHORD_VOICE]);
    writer.writeMelodyPart();
    writer.writeChordPart();
    writer.writeFooter();
    return out.str();
}

TFileResult exportMusicXmlFile(const std::string& fileName, const TPeriodData& piece, const TInstrumentConf& instruments,
                               const TMessageBundle& bundle)
{
    return exportFile(
        fileName,
        [&] {
            TInstrumentSet catalogue;
            catalogue.load(kInstrumentCatalogueFile);
            return buildMusicXml(piece, instruments, catalogue);
        },
        "a MusicXML score", bundle);
}
