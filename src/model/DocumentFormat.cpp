// Writing and reading of the document elements of every model class. Readers check
// what they read: a value the program could not have written raises
// EDocumentError, a number that is not a number platform::EConvertError. What a
// reader accepts, the writers write back so that it reads again to the same piece.

#include "model/Chords.h"
#include "model/CommonConsts.h"
#include "model/Composition.h"
#include "model/DocumentFile.h"
#include "model/Key.h"
#include "model/Measure.h"
#include "model/Motives.h"
#include "model/Notes.h"
#include "model/Utilities.h"
#include "model/XmlWriting.h"
#include "platform/XmlDocument.h"

#include <cstddef>
#include <limits>

namespace {

constexpr int kLowestPosition = -1;  // -1: no pitch / voice not set
constexpr int kHighestPosition = TKey::kPositionCount - 1;
constexpr int kLowestTempo = 50;
constexpr int kHighestTempo = 150;
constexpr int kGrid = 30;  // ticks of a sixteenth: every time and duration is a multiple
// "-2147483648" is the longest decimal an int can hold; a longer text is refused
// before conversion so that no report copies a huge value.
constexpr std::size_t kLongestNumber = 11;

void require(bool condition, const std::string& what)
{
    if (!condition)
        throw EDocumentError(what);
}

std::string describe(std::string_view element, std::string_view attribute, const std::string& value)
{
    return std::string(element) + " " + std::string(attribute) + "=\"" + platform::excerpt(value) + "\"";
}

// A decimal integer of int range.
int readNumber(std::string_view element, const std::string& attributeName, const std::string& text)
{
    require(text.size() <= kLongestNumber, describe(element, attributeName, text) + ": not a number in range");
    return toInt(text);
}

int readNumber(std::string_view element, const platform::XmlNode& attribute)
{
    return readNumber(element, attribute.name(), attribute.value());
}

int readPosition(std::string_view element, const platform::XmlNode& attribute)
{
    const int position = readNumber(element, attribute);
    require(position >= kLowestPosition && position <= kHighestPosition,
            describe(element, attribute.name(), attribute.value()) + ": a position lies in -1..41");
    return position;
}

// A duration name or decimal ticks, checked before it is taken to 16 bits.
int readTicks(std::string_view element, const platform::XmlNode& attribute)
{
    const std::string text = attribute.value();
    require(text.size() <= 32, describe(element, attribute.name(), text) + ": no duration");  // names are shorter
    const int ticks = durationTicksFromName(text);
    require(ticks >= std::numeric_limits<short>::min() && ticks <= std::numeric_limits<short>::max(),
            describe(element, attribute.name(), attribute.value()) + ": out of range");
    return ticks;
}

template <typename Handle>
void forEachAttribute(const platform::XmlNode& node, Handle handle)
{
    for (int i = 0; i < node.attributeCount(); ++i) {
        const platform::XmlNode attribute = node.attribute(i);
        handle(attribute.name(), attribute);
    }
}

template <typename Handle>
void forEachElement(const platform::XmlNode& node, Handle handle)
{
    for (int i = 0; i < node.childCount(); ++i) {
        const platform::XmlNode child = node.child(i);
        if (child.isElement())
            handle(child.name(), child);
    }
}

}  // namespace

// Key and measure

void TKey::writeXml(std::ostream& out, int level) const
{
    writeEmptyElement(out, level, TAG_KEY,
                      {{ATTR_LAD, std::string(isMinor() ? VALUE_MINOR : VALUE_MAJOR)},
                       {ATTR_SIGN, intToString(m_signature)}});
}

void TKey::readXml(const platform::XmlNode& node)
{
    forEachAttribute(node, [&](const std::string& name, const platform::XmlNode& attribute) {
        if (name == ATTR_SIGN) {
            const int signature = readNumber(TAG_KEY, attribute);
            require(signature >= -7 && signature <= 7,
                    describe(TAG_KEY, ATTR_SIGN, attribute.value()) + ": a signature lies in -7..7");
            m_signature = signature;
        } else if (name == ATTR_LAD) {
            if (attribute.value() == VALUE_MAJOR)
                m_mode = 0;
            else if (attribute.value() == VALUE_MINOR)
                m_mode = 1;
        }
    });
    buildPitchTable();
}

void TMeasure::writeXml(std::ostream& out, int level) const
{
    writeEmptyElement(out, level, TAG_MEASURE,
                      {{ATTR_BEATS_PER_MEASURE, intToString(m_beatsPerMeasure)},
                       {ATTR_BEAT_VALUE, durationName(m_beatValue)}});
}

void TMeasure::readXml(const platform::XmlNode& node)
{
    forEachAttribute(node, [&](const std::string& name, const platform::XmlNode& attribute) {
        if (name == ATTR_BEATS_PER_MEASURE)
            m_beatsPerMeasure = readNumber(TAG_MEASURE, attribute);
        else if (name == ATTR_BEAT_VALUE)
            m_beatValue = static_cast<short>(readTicks(TAG_MEASURE, attribute));
    });
    const bool offered = (m_beatsPerMeasure == 2 || m_beatsPerMeasure == 3) && (m_beatValue == 120 || m_beatValue == 60);
    require(offered, "MEASURE " + intToString(m_beatsPerMeasure) + "/" + intToString(m_beatValue) +
                         ": the meter is one of 2/4, 3/4, 2/8, 3/8");
}

// Notes and chords

void TNote::writeXml(std::ostream& out, int level) const
{
    writeEmptyElement(out, level, TAG_NOTE,
                      {{ATTR_TIME, intToString(time)},
                       {ATTR_PITCH, intToString(pitch)},
                       {ATTR_DURATION, durationName(duration)},
                       {ATTR_SIGN, std::string(sign == 1 ? VALUE_SHARP : VALUE_NONE)},
                       {ATTR_CHORDING_NOTE, std::string(chording ? VALUE_YES : VALUE_NO)}});
}

void TNote::readXml(const platform::XmlNode& node)
{
    // The motive's reader bounds time and duration by the motive, without overflow.
    forEachAttribute(node, [&](const std::string& name, const platform::XmlNode& attribute) {
        if (name == ATTR_TIME) {
            time = readNumber(TAG_NOTE, attribute);
            require(time >= 0 && time % kGrid == 0,
                    describe(TAG_NOTE, ATTR_TIME, attribute.value()) + ": a time is a multiple of 30, not negative");
        } else if (name == ATTR_PITCH) {
            pitch = readPosition(TAG_NOTE, attribute);
        } else if (name == ATTR_DURATION) {
            // Rests live only in rhythm lists; the program never stores one as a note.
            const int ticks = readTicks(TAG_NOTE, attribute);
            require(ticks > 0 && ticks % kGrid == 0,
                    describe(TAG_NOTE, ATTR_DURATION, attribute.value()) + ": a duration is a positive multiple of 30");
            duration = static_cast<short>(ticks);
        } else if (name == ATTR_SIGN) {
            sign = attribute.value() == VALUE_SHARP ? 1 : 0;
        } else if (name == ATTR_CHORDING_NOTE) {
            chording = attribute.value() == VALUE_YES;
        }
    });
    require(pitch != NO_PITCH, "NOTE at " + intToString(time) + " without a pitch");
    sounding = false;
}

void TChord::writeXml(std::ostream& out, int level) const
{
    writeEmptyElement(out, level, TAG_CHORD,
                      {{ATTR_CHORD_TYPE, name},
                       {ATTR_TIME, intToString(time)},
                       {ATTR_BASS, intToString(voices[BASS])},
                       {ATTR_TENOR, intToString(voices[TENOR])},
                       {ATTR_ALT, intToString(voices[ALT])},
                       {ATTR_SOPRANO, intToString(voices[SOPRANO])}});
}

void TChord::readXml(const platform::XmlNode& node)
{
    bool kindRead = false;
    forEachAttribute(node, [&](const std::string& attributeName, const platform::XmlNode& attribute) {
        if (attributeName == ATTR_CHORD_TYPE) {
            // The kind replaces the whole chord, so it comes first in a document. A name
            // of no kind gives the default chord (named ""), which is written back as "".
            *this = createChordOfKind(attribute.value());
            kindRead = true;
        } else if (attributeName == ATTR_TIME) {
            // The motive's reader checks that it starts one of the motive's measures.
            time = readNumber(TAG_CHORD, attribute);
            require(time >= 0, describe(TAG_CHORD, ATTR_TIME, attribute.value()) + ": a time is not negative");
        } else if (attributeName == ATTR_BASS) {
            voices[BASS] = readPosition(TAG_CHORD, attribute);
        } else if (attributeName == ATTR_TENOR) {
            voices[TENOR] = readPosition(TAG_CHORD, attribute);
        } else if (attributeName == ATTR_ALT) {
            voices[ALT] = readPosition(TAG_CHORD, attribute);
        } else if (attributeName == ATTR_SOPRANO) {
            voices[SOPRANO] = readPosition(TAG_CHORD, attribute);
        }
    });
    require(kindRead, "CHORD without CHORD_TYPE");
}

// Motive

void TMotive::writeXml(std::ostream& out, int level) const
{
    writeStartTag(out, level, TAG_MOTIVE);
    writeStartTag(out, level + 1, TAG_CHORDS);
    for (const auto& chord : chords)
        chord.writeXml(out, level + 2);
    writeEndTag(out, level + 1, TAG_CHORDS);
    writeStartTag(out, level + 1, TAG_NOTES);
    for (const auto& note : notes)
        note.writeXml(out, level + 2);
    writeEndTag(out, level + 1, TAG_NOTES);
    writeEndTag(out, level, TAG_MOTIVE);
}

void TMotive::readXml(const platform::XmlNode& node)
{
    // The settings the motive was made with come from the period read so far; a
    // document that changes them between sentences must still give sound motives.
    const int length = measure.getLength();
    require(zatakt >= 0 && zatakt < length && zatakt % 30 == 0,
            "MOTIVE with an anacrusis of " + intToString(zatakt) + " in a measure of " + intToString(length));
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name == TAG_CHORDS)
            readChords(child);
        else if (name == TAG_NOTES)
            readNotes(child);
    });
}

void TMotive::readChords(const platform::XmlNode& node)
{
    chords.clear();
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name != TAG_CHORD)
            return;
        TChord chord;
        chord.readXml(child);
        // A chord harmonises one of the motive's measures from its first tick.
        require(chord.time < getMeasureCount() * measure.getLength() && measure.isBarStart(chord.time),
                "CHORD at " + intToString(chord.time) + ": not the start of a measure of its motive");
        require(chords.empty() || chord.time > chords.back().time,
                "CHORD at " + intToString(chord.time) + ": chords come in time order, one per measure");
        chords.push_back(std::move(chord));
    });
}

void TMotive::readNotes(const platform::XmlNode& node)
{
    notes.clear();
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name != TAG_NOTE)
            return;
        TNote note;
        note.readXml(child);
        // Notes lie in the motive's one measure of content. Compared without adding to
        // the read time, which may be anything up to the largest int.
        const int start = getStartTime();
        const int end = getEndTime();
        require(note.time >= start && note.time < end && note.duration <= end - note.time,
                "NOTE at " + intToString(note.time) + ": outside its motive");
        if (!notes.empty()) {
            const TNote& previous = notes.back();
            require(note.time - previous.time >= previous.duration,
                    "NOTE at " + intToString(note.time) + ": notes come in time order without overlap");
        }
        notes.push_back(note);
    });
}

// Period form

void TPhraseData::writeXml(std::ostream& out, int level) const
{
    writeStartTag(out, level, TAG_PHRASE, {{ATTR_SUFFIX, phraseLetterName(letter)}});
    for (const auto& motive : motives)
        motive.writeXml(out, level + 1);
    writeEndTag(out, level, TAG_PHRASE);
}

void TPhraseData::readXml(const platform::XmlNode& node, const TKey& key, const TMeasure& measure, short zatakt)
{
    motives.clear();
    count = 0;
    if (const auto suffix = node.attributeValue(std::string(ATTR_SUFFIX)))
        letter = phraseLetterCode(*suffix);
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name != TAG_MOTIVE)
            return;
        ++count;
        motives.emplace_back(key, measure, zatakt);
        motives.back().readXml(child);
    });
}

void TSentenceData::writeXml(std::ostream& out, int level) const
{
    writeStartTag(out, level, TAG_SENTENCE);
    for (const auto& phrase : phrases)
        phrase.writeXml(out, level + 1);
    writeEndTag(out, level, TAG_SENTENCE);
}

void TSentenceData::readXml(const platform::XmlNode& node, const TKey& key, const TMeasure& measure, short zatakt)
{
    phrases.clear();
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name != TAG_PHRASE)
            return;
        phrases.emplace_back();
        phrases.back().readXml(child, key, measure, zatakt);
    });
}

void TPeriodData::writeXml(std::ostream& out, int level) const
{
    // The root's tags stand without indentation; the end tag closes the file.
    out << OPEN_BRACKET << TAG_PERIOD << CLOSE_BRACKET << '\n';
    measure.writeXml(out, level + 1);
    key.writeXml(out, level + 1);
    writeTempo(out, level + 1);
    writeZatakt(out, level + 1);
    for (const auto& sentence : sentences)
        sentence.writeXml(out, level + 1);
    out << OPEN_BRACKET_WITH_END << TAG_PERIOD << CLOSE_BRACKET;
}

void TPeriodData::writeTempo(std::ostream& out, int level) const
{
    writeEmptyElement(out, level, TAG_TEMP, {{ATTR_VALUE, intToString(tempo)}});
}

void TPeriodData::writeZatakt(std::ostream& out, int level) const
{
    writeEmptyElement(out, level, TAG_MOTIVE_TYPE, {{ATTR_VALUE, durationName(zatakt)}});
}

void TPeriodData::readXml(const platform::XmlNode& node)
{
    // Counted before anything is built, so that a document of a million empty motives
    // costs a walk over its elements, not their memory.
    int sentenceCount = 0;
    int phraseCount = 0;
    int motiveCount = 0;
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& sentence) {
        if (name != TAG_SENTENCE)
            return;
        ++sentenceCount;
        forEachElement(sentence, [&](const std::string& phraseName, const platform::XmlNode& phrase) {
            if (phraseName != TAG_PHRASE)
                return;
            ++phraseCount;
            forEachElement(phrase, [&](const std::string& motiveName, const platform::XmlNode&) {
                motiveCount += motiveName == TAG_MOTIVE ? 1 : 0;
            });
        });
    });
    require(sentenceCount <= kMaxDocumentParts && phraseCount <= kMaxDocumentParts &&
                motiveCount <= kMaxDocumentParts,
            "PERIOD of " + intToString(sentenceCount) + " sentences, " + intToString(phraseCount) + " phrases and " +
                intToString(motiveCount) + " motives: at most " + intToString(kMaxDocumentParts) + " of each");

    clearSentences();
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        // The writer puts the settings first; read after a sentence they would not
        // apply to it here but would on reopening the saved copy.
        const bool setting = name == TAG_MEASURE || name == TAG_KEY || name == TAG_MOTIVE_TYPE || name == TAG_TEMP;
        require(!setting || sentences.empty(), name + " after a SENTENCE: the settings come first");
        if (name == TAG_MEASURE) {
            measure.readXml(child);
        } else if (name == TAG_KEY) {
            key.readXml(child);
        } else if (name == TAG_MOTIVE_TYPE) {
            readZatakt(child);
        } else if (name == TAG_TEMP) {
            readTempo(child);
        } else if (name == TAG_SENTENCE) {
            sentences.emplace_back();
            sentences.back().readXml(child, key, measure, zatakt);
        }
    });
    require(zatakt >= 0 && zatakt < measure.getLength() && zatakt % 30 == 0,
            "MOTIVE_TYPE " + intToString(zatakt) + ": the anacrusis is shorter than a measure");
}

void TPeriodData::readTempo(const platform::XmlNode& node)
{
    const std::string value = node.attributeValue(std::string(ATTR_VALUE)).value_or("");
    const int newTempo = readNumber(TAG_TEMP, std::string(ATTR_VALUE), value);
    require(newTempo >= kLowestTempo && newTempo <= kHighestTempo,
            describe(TAG_TEMP, ATTR_VALUE, value) + ": the tempo lies in 50..150");
    tempo = newTempo;
}

void TPeriodData::readZatakt(const platform::XmlNode& node)
{
    zatakt = 0;
    forEachAttribute(node, [&](const std::string& name, const platform::XmlNode& attribute) {
        if (name == ATTR_VALUE)
            zatakt = static_cast<short>(readTicks(TAG_MOTIVE_TYPE, attribute));
    });
}
