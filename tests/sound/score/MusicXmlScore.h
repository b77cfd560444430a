/*
 * Turns MusicXML text into plain structs that tests compare field by field, and builds pieces to
 * export. A Score parses the text, keeps the document beside the nodes taken from it, and walks
 * each measure with a running time cursor, so that notes, chord symbols and rehearsal marks carry
 * their start within the measure. soundingNotes then lays a part's measures end to end and joins
 * tied notes, giving one entry per note heard instead of per note written. The lookup functions
 * answer a missing element with a null node or an empty string, so numeric fields that may be
 * absent are tested for "" before std::stoi.
 */
#pragma once
// A reader of the exported score for the tests: the parts' measures with their
// attributes, notes, chord symbols, rehearsal marks and bar lines, read through the
// program's own XML reader as a notation program reads the elements. Pieces to
// export, shared by the writer's tests and the round trips.

#include "model/Chords.h"
#include "model/Composition.h"
#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace musicxml_test {

using platform::XmlNode;

// Searches direct children only and returns the first match; a missing name gives a default
// XmlNode, which callers detect with isNull() or read on as if it were empty.
inline XmlNode child(const XmlNode& node, const std::string& name)
{
    for (int i = 0; i < node.childCount(); ++i)
        if (node.child(i).name() == name)
            return node.child(i);
    return {};
}

// Keeps document order, on which the sequence of parts and measures rests; deeper descendants are
// not searched.
inline std::vector<XmlNode> children(const XmlNode& node, const std::string& name)
{
    std::vector<XmlNode> found;
    for (int i = 0; i < node.childCount(); ++i)
        if (node.child(i).name() == name)
            found.push_back(node.child(i));
    return found;
}

// The text inside an element ("" when it or its text is missing).
inline std::string text(const XmlNode& node)
{
    for (int i = 0; i < node.childCount(); ++i)
        if (node.child(i).isText())
            return node.child(i).value();
    return "";
}

// A missing child and an empty one both give "", so a caller that must tell them apart uses
// child() and isNull(), as the reading of a degree does.
inline std::string text(const XmlNode& node, const std::string& name)
{
    return text(child(node, name));
}

// One note element, rests included. The defaults stand for absent elements: staff or voice 0 means
// the score names none, and an empty accidental means no sign is written, whatever alter says.
struct ScoreNote {
    bool rest = false;
    bool measureRest = false;  // a rest through the whole measure
    bool chord = false;  // sounds with the note before
    std::string step;
    int alter = 0;
    int octave = 0;
    int duration = 0;
    std::string type;
    int dots = 0;
    std::string accidental;
    // Both flags are true on a note in the middle of a tied chain; soundingNotes goes by tieStop
    // alone.
    bool tieStart = false;
    bool tieStop = false;
    bool tiedStart = false;  // the notation drawn for the tie
    bool tiedStop = false;
    int staff = 0;
    int voice = 0;
    bool printed = true;
    std::string stem;
    std::string instrument;          // the id of the instrument it plays on, if it names one
    std::vector<std::string> beams;  // by level from 1: "begin", "continue", "end", hooks; "" none
    int start = 0;  // divisions from the measure's start
};

// Its start is the cursor's position when the element is met, so it equals that of a note written
// right after it. An empty bassStep means no bass is named.
struct ScoreHarmony {
    std::string rootStep;
    int rootAlter = 0;
    std::string kind;
    std::string bassStep;
    int bassAlter = 0;
    std::string degree;  // "value/alter/type" of an added or altered degree
    int staff = 0;
    int start = 0;
};

struct ScoreMark {
    std::string text;
    int start = 0;
};

struct ScoreMeasure {
    std::string number;
    bool implicit = false;
    // The furthest end of a note in any voice or staff. soundingNotes advances by it, so a short
    // pickup moves the next measure on by no more than its own notes.
    int length = 0;  // divisions the measure's first staff fills
    std::vector<ScoreNote> notes;
    std::vector<ScoreHarmony> harmonies;
    std::vector<ScoreMark> marks;
    std::string barStyle;
    // Stays null in a measure without an attributes element; with several, the last one is kept.
    XmlNode attributes;
};

struct ScorePart {
    std::string id;
    std::vector<ScoreMeasure> measures;
};

// Owns the parsed document for as long as it holds nodes from it in root and in the measures'
// attributes; the unique_ptr makes it movable but not copyable.
class Score {
public:
    explicit Score(const std::string& xml)
    {
        std::string error;
        m_document = platform::XmlDocument::loadText(xml, error);
        // EXPECT_TRUE records a parse failure without stopping the test, so the constructor goes
        // on to return with no parts, and part(0) then throws std::out_of_range.
        EXPECT_TRUE(m_document) << error;
        if (!m_document)
            return;
        root = m_document->documentElement();
        for (const XmlNode& part : children(root, "part"))
            parts.push_back(readPart(part));
    }

    const ScorePart& part(std::size_t index) const { return parts.at(index); }

    XmlNode root;
    std::vector<ScorePart> parts;

private:
    // Elements must be read in document order, since notes, backup and forward all move one
    // cursor. If a first staff's notes take it from 0 to 1920, a backup of 1920 returns it to 0
    // and the second staff's notes start there again.
    static ScorePart readPart(const XmlNode& node)
    {
        ScorePart part;
        part.id = node.attributeValue("id").value_or("");
        for (const XmlNode& measureNode : children(node, "measure")) {
            ScoreMeasure measure;
            measure.number = measureNode.attributeValue("number").value_or("");
            measure.implicit = measureNode.attributeValue("implicit").value_or("") == "yes";
            int time = 0;
            // Only notes raise this, so a backup cannot shorten the measure and a forward at its
            // end does not lengthen it.
            int longest = 0;
            for (int i = 0; i < measureNode.childCount(); ++i) {
                const XmlNode item = measureNode.child(i);
                const std::string name = item.name();
                if (name == "attributes") {
                    measure.attributes = item;
                } else if (name == "backup") {
                    time -= std::stoi(text(item, "duration"));
                } else if (name == "harmony") {
                    ScoreHarmony harmony;
                    const XmlNode root = child(item, "root");
                    harmony.rootStep = text(root, "root-step");
                    harmony.rootAlter = text(root, "root-alter").empty() ? 0 : std::stoi(text(root, "root-alter"));
                    harmony.kind = text(item, "kind");
                    const XmlNode bass = child(item, "bass");
                    harmony.bassStep = text(bass, "bass-step");
                    harmony.bassAlter = text(bass, "bass-alter").empty() ? 0 : std::stoi(text(bass, "bass-alter"));
                    // Only the first degree is read; an added ninth gives "9/0/add".
                    const XmlNode degree = child(item, "degree");
                    if (!degree.isNull())
                        harmony.degree = text(degree, "degree-value") + "/" + text(degree, "degree-alter") + "/"
                                         + text(degree, "degree-type");
                    harmony.staff = text(item, "staff").empty() ? 0 : std::stoi(text(item, "staff"));
                    harmony.start = time;
                    measure.harmonies.push_back(harmony);
                } else if (name == "direction") {
                    const XmlNode rehearsal = child(child(item, "direction-type"), "rehearsal");
                    // Directions without a rehearsal mark leave no trace in the measure.
                    if (!rehearsal.isNull())
                        measure.marks.push_back({text(rehearsal), time});
                } else if (name == "barline") {
                    measure.barStyle = text(item, "bar-style");
                } else if (name == "forward") {
                    time += std::stoi(text(item, "duration"));
                } else if (name == "note") {
                    ScoreNote note;
                    note.chord = !child(item, "chord").isNull();
                    note.rest = !child(item, "rest").isNull();
                    note.measureRest = child(item, "rest").attributeValue("measure") == "yes";
                    const XmlNode pitch = child(item, "pitch");
                    note.step = text(pitch, "step");
                    note.alter = text(pitch, "alter").empty() ? 0 : std::stoi(text(pitch, "alter"));
                    note.octave = text(pitch, "octave").empty() ? 0 : std::stoi(text(pitch, "octave"));
                    // A duration is required here, as in backup and forward: std::stoi throws on
                    // the empty text of a missing one.
                    note.duration = std::stoi(text(item, "duration"));
                    note.type = text(item, "type");
                    note.dots = static_cast<int>(children(item, "dot").size());
                    note.accidental = text(item, "accidental");
                    // A note held from both sides has two tie elements, a stop and a start, so the
                    // flags accumulate over the loop.
                    for (const XmlNode& tie : children(item, "tie")) {
                        note.tieStart = note.tieStart || tie.attributeValue("type") == "start";
                        note.tieStop = note.tieStop || tie.attributeValue("type") == "stop";
                    }
                    for (const XmlNode& tied : children(child(item, "notations"), "tied")) {
                        note.tiedStart = note.tiedStart || tied.attributeValue("type") == "start";
                        note.tiedStop = note.tiedStop || tied.attributeValue("type") == "stop";
                    }
                    note.staff = text(item, "staff").empty() ? 0 : std::stoi(text(item, "staff"));
                    note.voice = text(item, "voice").empty() ? 0 : std::stoi(text(item, "voice"));
                    note.printed = item.attributeValue("print-object").value_or("yes") != "no";
                    note.stem = text(item, "stem");
                    note.instrument = child(item, "instrument").attributeValue("id").value_or("");
                    for (const XmlNode& beam : children(item, "beam")) {
                        const std::size_t level = static_cast<std::size_t>(std::stoi(beam.attributeValue("number").value_or("1")));
                        // Growing to the larger size keeps levels already read. A beam numbered 2
                        // that comes first gives two entries, with level 1 left "" until its own
                        // element arrives.
                        note.beams.resize(std::max(note.beams.size(), level));
                        note.beams[level - 1] = text(beam);
                    }
                    // A chord note shares the start of the note before it, so that note's duration
                    // is taken back first: after a note of 480 at 0 the cursor goes from 480 to 0,
                    // then on to 480 again. The measure must already hold a note.
                    if (note.chord)
                        time -= measure.notes.back().duration;
                    note.start = time;
                    time += note.duration;
                    longest = std::max(longest, time);
                    measure.notes.push_back(note);
                }
            }
            measure.length = longest;
            part.measures.push_back(measure);
        }
        return part;
    }

    std::unique_ptr<platform::XmlDocument> m_document;
};

// The written notes of a part that sound (no rests, no continuation of a tie),
// with their starts in divisions from the score's start and their tied lengths.
struct SoundingNote {
    int midi = 0;
    int start = 0;
    int length = 0;
    // Compares pitch, start and length, so whole vectors can be compared; their order then counts
    // too.
    bool operator==(const SoundingNote&) const = default;
};

// C4 gives 12 * 5 + 0 = 60, and B flat 3 gives 12 * 4 + 11 - 1 = 58. The octave changes at C,
// which is why A and B have the largest offsets. The step must be a letter from A to G, so rests,
// whose step is empty, have to be skipped beforehand.
inline int midiOf(const ScoreNote& note)
{
    static constexpr int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return 12 * (note.octave + 1) + kNatural[note.step[0] - 'A'] + note.alter;
}

// Entries follow the order of the note elements, not their starts: a second voice's notes come
// after the whole first voice of the measure.
inline std::vector<SoundingNote> soundingNotes(const ScorePart& part)
{
    std::vector<SoundingNote> notes;
    int measureStart = 0;
    for (const ScoreMeasure& measure : part.measures) {
        for (const ScoreNote& note : measure.notes) {
            if (note.rest)
                continue;
            const int start = measureStart + note.start;
            const int midi = midiOf(note);
            // A note of 480 at 1440, tied to one of 240 at 1920, matches because 1440 + 480 =
            // 1920, and becomes one of 720. The search runs from the newest entry and moves its
            // end, so when two voices hold a unison the second stop finds the other entry. A stop
            // that matches nothing adds no note.
            if (note.tieStop) {
                // The held note of that pitch that ends here goes on.
                for (auto it = notes.rbegin(); it != notes.rend(); ++it)
                    if (it->midi == midi && it->start + it->length == start) {
                        it->length += note.duration;
                        break;
                    }
                continue;
            }
            notes.push_back({midi, start, note.duration});
        }
        measureStart += measure.length;
    }
    return notes;
}

// A chord of the catalogue with its voices set.
inline TChord voicedChord(TChord chord, std::array<int, 4> voices)
{
    // Works on a copy of the chord passed in. setVoices gets a bare pointer, so the array type is
    // what fixes the count at four.
    chord.setVoices(voices.data());
    return chord;
}

// Sentences of phrases (their letters by name, "A", "B1"...) of `motives` motives
// each, as a new piece is built; every motive empty.
inline TPeriodData emptyPiece(TKey key, TMeasure measure, short zatakt,
                              const std::vector<std::vector<std::string>>& sentences, int motives, int tempo = 100)
{
    // Sentences {{"A", "B1"}, {"A"}} with 4 motives give two sentences, three phrases and twelve
    // motives.
    TPeriodData piece;
    for (const std::vector<std::string>& letters : sentences) {
        TSentenceData sentence;
        for (const std::string& letter : letters)
            sentence.phrases.emplace_back(motives, phraseLetterCode(letter), key, measure, zatakt);
        piece.sentences.push_back(sentence);
    }
    // Key, measure and zatakt are held by the piece as well as handed to each phrase above, so
    // both must receive the same values.
    piece.key = key;
    piece.measure = measure;
    piece.zatakt = zatakt;
    piece.setTempo(tempo);
    return piece;
}

// The pointers lead into the piece itself, in playing order of sentence, phrase and motive, so a
// test can fill motives in place. The piece must outlive them, and adding sentences, phrases or
// motives afterwards may leave them dangling.
inline std::vector<TMotive*> motivesOf(TPeriodData& piece)
{
    std::vector<TMotive*> motives;
    for (TSentenceData& sentence : piece.sentences)
        for (TPhraseData& phrase : sentence.phrases)
            for (TMotive& motive : phrase.motives)
                motives.push_back(&motive);
    return motives;
}

}  // namespace musicxml_test
