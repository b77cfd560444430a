// Writing and reading of the document elements of every model class. Readers check
// what they read: a value the program could not have written raises EDocumentError
// with a reason for the musician, and every container on the way out adds its place.
// Before anything is built, a survey of the period's structure refuses empty
// containers, doubled settings and oversized documents and lists the elements,
// attributes and text no reader knows and the words a reader takes as another. A
// word the piece cannot be read without (the key's mode, a chord's kind, the
// anacrusis) is refused by its reader. Readers take attributes in any order. What a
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
#include "platform/Convert.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr int kLowestPosition = -1;  // -1: no pitch / voice not set
constexpr int kHighestPosition = TKey::kPositionCount - 1;
constexpr int kLowestTempo = 50;
constexpr int kHighestTempo = 150;
constexpr int kGrid = 30;        // ticks of a sixteenth: every time and duration is a multiple
constexpr int kWholeNote = 480;  // ticks
// "-2147483648" is the longest decimal an int can hold; a longer text is refused
// before conversion so that no report copies a huge value.
constexpr std::size_t kLongestNumber = 11;
constexpr std::size_t kLongestDurationName = 32;  // the names are shorter

// Reasons are built only on the way out: reading a valid document composes no text.
[[noreturn]] void refuse(const std::string& problem)
{
    throw EDocumentError(problem);
}

// What the file holds, quoted after the musician's name for it: `A note's pitch "42"`.
std::string quoted(std::string_view noun, std::string_view value)
{
    return std::string(noun) + " \"" + platform::excerpt(value) + "\"";
}

bool isDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal integer of int range.
int readNumber(std::string_view noun, const std::string& text)
{
    if (text.size() <= kLongestNumber) {
        try {
            return toInt(text);
        } catch (const platform::EConvertError&) {
        }
    }
    refuse(quoted(noun, text) + (isDecimal(text) ? " is far out of range" : " is not a whole number"));
}

int readPosition(std::string_view noun, const std::string& text)
{
    const int position = readNumber(noun, text);
    if (position < kLowestPosition || position > kHighestPosition)
        refuse(quoted(noun, text) + " lies outside the staff positions 0 to 41");
    return position;
}

// A duration name or decimal ticks, checked before it is taken to 16 bits.
int readTicks(std::string_view noun, const std::string& text)
{
    int ticks = 0;
    bool converted = text.size() <= kLongestDurationName;
    if (converted) {
        try {
            ticks = durationTicksFromName(text);
        } catch (const platform::EConvertError&) {
            converted = false;
        }
    }
    if (!converted)
        refuse(quoted(noun, text) +
               (isDecimal(text) ? " is far out of range" : " is neither a note value nor a number"));
    if (ticks < std::numeric_limits<short>::min() || ticks > std::numeric_limits<short>::max())
        refuse(quoted(noun, text) + " is far out of range");
    return ticks;
}

// "3/4", or the beats and ticks of a beat that is no note value.
std::string meterText(int beats, int beatTicks)
{
    if (beatTicks > 0 && kWholeNote % beatTicks == 0)
        return intToString(beats) + "/" + intToString(kWholeNote / beatTicks);
    return intToString(beats) + " beats of " + intToString(beatTicks) + " ticks";
}

// An anacrusis lies on the sixteenth grid and is shorter than a measure.
void checkAnacrusis(short zatakt, const TMeasure& measure)
{
    if (zatakt < 0 || zatakt % kGrid != 0)
        refuse("The anacrusis is not a whole number of sixteenths");
    if (zatakt >= measure.getLength())
        refuse("The anacrusis is as long as a measure of " +
               meterText(measure.getBeatsPerMeasure(), measure.getBeatValue()) + " or longer");
}

// The words of a note's sign and chording flag. A word the writers never put reads
// as NONE and NO; the survey lists it.
std::string_view signWord(int sign)
{
    return sign == 1 ? VALUE_SHARP : VALUE_NONE;
}

std::uint8_t signOfWord(std::string_view word)
{
    return word == VALUE_SHARP ? 1 : 0;
}

std::string_view chordingWord(bool chording)
{
    return chording ? VALUE_YES : VALUE_NO;
}

bool chordingOfWord(std::string_view word)
{
    return word == VALUE_YES;
}

// The period's settings: each stands once, before the sentences.
struct PeriodSetting {
    std::string_view tag;
    std::string_view name;    // "the meter": its place in lists and reasons
    std::string_view plural;  // for the reason that refuses two
};

constexpr PeriodSetting kPeriodSettings[] = {
    {TAG_MEASURE, "the meter", "meters"},
    {TAG_KEY, "the key", "keys"},
    {TAG_TEMP, "the tempo", "tempos"},
    {TAG_MOTIVE_TYPE, "the anacrusis", "anacruses"},
};

// nullptr for a tag of no setting.
const PeriodSetting* periodSetting(std::string_view tag)
{
    const auto found = std::find_if(std::begin(kPeriodSettings), std::end(kPeriodSettings),
                                    [&](const PeriodSetting& setting) { return setting.tag == tag; });
    return found == std::end(kPeriodSettings) ? nullptr : found;
}

// The attributes the writers put on each element the readers know.
struct ElementAttributes {
    std::string_view tag;
    std::array<std::string_view, 6> names;  // the slots left over are empty
};

constexpr ElementAttributes kKnownAttributes[] = {
    {TAG_MEASURE, {ATTR_BEATS_PER_MEASURE, ATTR_BEAT_VALUE}},
    {TAG_KEY, {ATTR_LAD, ATTR_SIGN}},
    {TAG_TEMP, {ATTR_VALUE}},
    {TAG_MOTIVE_TYPE, {ATTR_VALUE}},
    {TAG_PHRASE, {ATTR_SUFFIX}},
    {TAG_CHORD, {ATTR_CHORD_TYPE, ATTR_TIME, ATTR_BASS, ATTR_TENOR, ATTR_ALT, ATTR_SOPRANO}},
    {TAG_NOTE, {ATTR_TIME, ATTR_PITCH, ATTR_DURATION, ATTR_SIGN, ATTR_CHORDING_NOTE}},
};

bool isKnownAttribute(std::string_view tag, std::string_view name)
{
    if (name.empty())
        return false;
    for (const ElementAttributes& element : kKnownAttributes) {
        if (element.tag == tag)
            return std::find(element.names.begin(), element.names.end(), name) != element.names.end();
    }
    return false;
}

// The word the reader of that attribute takes in place of `value` when it takes
// another, by the readers' own mapping; "" when it takes `value` itself or the
// attribute holds no word.
std::string wordReadInstead(std::string_view tag, std::string_view attribute, const std::string& value)
{
    std::string_view read = value;
    std::string letter;
    if (tag == TAG_NOTE && attribute == ATTR_SIGN) {
        read = signWord(signOfWord(value));
    } else if (tag == TAG_NOTE && attribute == ATTR_CHORDING_NOTE) {
        read = chordingWord(chordingOfWord(value));
    } else if (tag == TAG_PHRASE && attribute == ATTR_SUFFIX && !value.empty()) {
        // "" is what the writer puts for a phrase without letter.
        letter = phraseLetterName(phraseLetterCode(value));
        read = letter;
    }
    return read == value ? std::string() : std::string(read);
}

template <typename Handle>
void forEachAttribute(const platform::XmlNode& node, Handle handle)
{
    for (int i = 0; i < node.attributeCount(); ++i) {
        const platform::XmlNode attribute = node.attribute(i);
        handle(attribute.name(), attribute.value());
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

int countElements(const platform::XmlNode& node, std::string_view tag)
{
    int count = 0;
    forEachElement(node, [&](const std::string& name, const platform::XmlNode&) { count += name == tag ? 1 : 0; });
    return count;
}

// Runs `read`, which reads the numbered element; a refusal leaves with the element's
// place in front of its own ("note 3", then "motive 1, note 3" one level out).
template <typename Read>
void readAt(const std::string_view part, std::size_t number, Read read)
{
    try {
        read();
    } catch (const EDocumentError& error) {
        throw error.within(std::string(part) + " " + intToString(static_cast<int>(number)));
    }
}

// Where an element stands in the period, in the words of the reasons: "sentence 1,
// phrase 2, motive 1, note 3". Numbers count from 1; 0 leaves a level out.
struct Place {
    int sentence = 0;
    int phrase = 0;
    int motive = 0;
    std::string_view part;  // "notes", "note", "the key"...; empty: none
    int item = 0;           // the number after the part; 0: none

    Place with(int Place::*level, int number) const
    {
        Place inner = *this;
        inner.*level = number;
        return inner;
    }
    Place at(std::string_view partName, int number = 0) const
    {
        Place inner = *this;
        inner.part = partName;
        inner.item = number;
        return inner;
    }

    // "" for the period itself.
    std::string text() const
    {
        std::string out;
        const auto add = [&](std::string_view word, int number) {
            if (!out.empty())
                out += ", ";
            out += word;
            if (number > 0) {
                out += ' ';
                out += intToString(number);
            }
        };
        if (sentence > 0)
            add("sentence", sentence);
        if (phrase > 0)
            add("phrase", phrase);
        if (motive > 0)
            add("motive", motive);
        if (!part.empty())
            add(part, item);
        return out;
    }
};

// The structure of a period, walked before anything is built: counts its parts,
// refuses a container without any and a setting given twice, and lists every
// element, attribute and text no reader knows.
class Survey {
public:
    explicit Survey(TSkippedElements* skipped) : m_skipped(skipped) {}

    void period(const platform::XmlNode& node)
    {
        attributes(node, TAG_PERIOD, Place{});
        std::array<bool, std::size(kPeriodSettings)> given{};
        std::string unknown;
        children(node, Place{}, [&](const std::string& name, const platform::XmlNode& child) {
            if (name == TAG_SENTENCE) {
                sentence(child, Place{}.with(&Place::sentence, ++sentences));
            } else if (const PeriodSetting* setting = periodSetting(name)) {
                // The reader would take the second over the first, or mix the two:
                // two keys may read as a key neither states.
                if (std::exchange(given[static_cast<std::size_t>(setting - kPeriodSettings)], true))
                    refuse("The piece has two " + std::string(setting->plural));
                leaf(child, setting->tag, Place{}.at(setting->name));
            } else {
                skip(name, Place{}, unknown);
            }
        });
        if (sentences == 0)
            refuseEmpty("The piece has no sentence", unknown, Place{});
    }

    int sentences = 0;
    int phrases = 0;  // in all sentences
    int motives = 0;  // in all phrases

private:
    void sentence(const platform::XmlNode& node, const Place& place)
    {
        attributes(node, TAG_SENTENCE, place);
        int count = 0;
        std::string unknown;
        children(node, place, [&](const std::string& name, const platform::XmlNode& child) {
            if (name == TAG_PHRASE) {
                ++phrases;
                phrase(child, place.with(&Place::phrase, ++count));
            } else {
                skip(name, place, unknown);
            }
        });
        if (count == 0)
            refuseEmpty("A sentence has no phrase", unknown, place);
    }

    void phrase(const platform::XmlNode& node, const Place& place)
    {
        attributes(node, TAG_PHRASE, place);
        int count = 0;
        std::string unknown;
        children(node, place, [&](const std::string& name, const platform::XmlNode& child) {
            if (name == TAG_MOTIVE) {
                ++motives;
                motive(child, place.with(&Place::motive, ++count));
            } else {
                skip(name, place, unknown);
            }
        });
        if (count == 0)
            refuseEmpty("A phrase has no motive", unknown, place);
    }

    // A motive may lack its lists (they stay empty) but not hold one twice: the
    // reader would keep only the last.
    void motive(const platform::XmlNode& node, const Place& place)
    {
        attributes(node, TAG_MOTIVE, place);
        bool chords = false;
        bool notes = false;
        std::string unknown;
        children(node, place, [&](const std::string& name, const platform::XmlNode& child) {
            if (name == TAG_CHORDS) {
                if (std::exchange(chords, true))
                    throw EDocumentError("A motive has two chord lists", place.text());
                list(child, TAG_CHORDS, place.at("chords"), TAG_CHORD, "chord");
            } else if (name == TAG_NOTES) {
                if (std::exchange(notes, true))
                    throw EDocumentError("A motive has two note lists", place.text());
                list(child, TAG_NOTES, place.at("notes"), TAG_NOTE, "note");
            } else {
                skip(name, place, unknown);
            }
        });
    }

    void list(const platform::XmlNode& node, std::string_view listTag, const Place& place, std::string_view itemTag,
              std::string_view itemWord)
    {
        attributes(node, listTag, place);
        int count = 0;
        std::string unknown;
        children(node, place, [&](const std::string& name, const platform::XmlNode& child) {
            if (name == itemTag)
                leaf(child, itemTag, place.at(itemWord, ++count));
            else
                skip(name, place, unknown);
        });
    }

    // The elements the writers put out empty: whatever they hold is unknown.
    void leaf(const platform::XmlNode& node, std::string_view tag, const Place& place)
    {
        attributes(node, tag, place);
        std::string unknown;
        children(node, place, [&](const std::string& name, const platform::XmlNode&) { skip(name, place, unknown); });
    }

    // Hands each child element to `element` and lists the text among them: words in
    // a piece's document that no reader reads, put there by hand or by another program.
    template <typename Element>
    void children(const platform::XmlNode& node, const Place& place, Element element)
    {
        for (int i = 0; i < node.childCount(); ++i) {
            const platform::XmlNode child = node.child(i);
            if (child.isElement())
                element(child.name(), child);
            else if (child.isText())
                text(child.value(), place);
        }
    }

    // Text of white space only, as a CDATA section may hold, is layout.
    void text(const std::string& value, const Place& place)
    {
        std::string shown = skippedTextName(value);
        if (shown.empty())
            return;
        report([&] { return TSkippedElement{std::move(shown), placeText(place), "", ""}; });
    }

    // Lists the attributes of a known element that no reader knows, and the words
    // its reader takes as another.
    void attributes(const platform::XmlNode& node, std::string_view tag, const Place& place)
    {
        forEachAttribute(node, [&](const std::string& name, const std::string& value) {
            std::string readAs;
            if (isKnownAttribute(tag, name) && (readAs = wordReadInstead(tag, name, value)).empty())
                return;
            report([&] {
                return TSkippedElement{skippedAttributeName(name, value), placeText(place), std::string(tag),
                                       std::move(readAs)};
            });
        });
    }

    // Counts every element passed over, lists the first few and keeps the first
    // name met in its container for refuseEmpty.
    void skip(const std::string& name, const Place& place, std::string& firstUnknown)
    {
        if (firstUnknown.empty())
            firstUnknown = platform::excerpt(name);
        report([&] { return TSkippedElement{platform::excerpt(name), placeText(place), "", ""}; });
    }

    // Counts a part passed over or read otherwise; lists the first few, composing
    // their text only then.
    template <typename Make>
    void report(Make make)
    {
        if (m_skipped)
            m_skipped->add(make);
    }

    static std::string placeText(const Place& place)
    {
        std::string where = place.text();
        return where.empty() ? "the period" : where;
    }

    [[noreturn]] static void refuseEmpty(const std::string& problem, const std::string& unknown, const Place& place)
    {
        const std::string instead =
            unknown.empty() ? "" : "; it holds " + unknown + ", which this program does not know";
        throw EDocumentError(problem + instead, place.text());
    }

    TSkippedElements* m_skipped;
};

void checkCap(int count, std::string_view parts)
{
    if (count > kMaxDocumentParts)
        refuse("The piece has " + intToString(count) + " " + std::string(parts) + "; a piece may have at most " +
               intToString(kMaxDocumentParts));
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
    forEachAttribute(node, [&](const std::string& name, const std::string& value) {
        if (name == ATTR_SIGN) {
            const int signature = readNumber("The key signature", value);
            if (signature < -7 || signature > 7)
                refuse(quoted("The key signature", value) + " is not between 7 flats (-7) and 7 sharps (7)");
            m_signature = signature;
        } else if (name == ATTR_LAD) {
            // The mode decides every chord and the scale the notes are read in.
            if (value == VALUE_MAJOR)
                m_mode = 0;
            else if (value == VALUE_MINOR)
                m_mode = 1;
            else
                refuse(quoted("The key's mode", value) + " is neither MAJOR nor MINOR");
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
    forEachAttribute(node, [&](const std::string& name, const std::string& value) {
        if (name == ATTR_BEATS_PER_MEASURE)
            m_beatsPerMeasure = readNumber("The number of beats per measure", value);
        else if (name == ATTR_BEAT_VALUE)
            m_beatValue = static_cast<short>(readTicks("The beat value", value));
    });
    const bool offered = (m_beatsPerMeasure == 2 || m_beatsPerMeasure == 3) && (m_beatValue == 120 || m_beatValue == 60);
    if (!offered)
        refuse("The meter " + meterText(m_beatsPerMeasure, m_beatValue) + " is not one of 2/4, 3/4, 2/8 and 3/8");
}

// Notes and chords

void TNote::writeXml(std::ostream& out, int level) const
{
    writeEmptyElement(out, level, TAG_NOTE,
                      {{ATTR_TIME, intToString(time)},
                       {ATTR_PITCH, intToString(pitch)},
                       {ATTR_DURATION, durationName(duration)},
                       {ATTR_SIGN, std::string(signWord(sign))},
                       {ATTR_CHORDING_NOTE, std::string(chordingWord(chording))}});
}

void TNote::readXml(const platform::XmlNode& node)
{
    // The motive's reader bounds time and duration by the motive, without overflow.
    forEachAttribute(node, [&](const std::string& name, const std::string& value) {
        if (name == ATTR_TIME) {
            time = readNumber("A note's start", value);
            if (time < 0)
                refuse("A note starts before its motive");
            if (time % kGrid != 0)
                refuse(quoted("A note's start", value) + " does not fall on a sixteenth");
        } else if (name == ATTR_PITCH) {
            pitch = readPosition("A note's pitch", value);
        } else if (name == ATTR_DURATION) {
            // Rests live only in rhythm lists; the program never stores one as a note.
            const int ticks = readTicks("A note's length", value);
            if (ticks <= 0 || ticks % kGrid != 0)
                refuse(quoted("A note's length", value) + " is not a whole number of sixteenths");
            duration = static_cast<short>(ticks);
        } else if (name == ATTR_SIGN) {
            sign = signOfWord(value);
        } else if (name == ATTR_CHORDING_NOTE) {
            chording = chordingOfWord(value);
        }
    });
    if (pitch == NO_PITCH)
        refuse("A note has no pitch");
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
    // The kind makes the whole chord, so it is read first, wherever it stands among
    // the attributes. A name of no kind gives the chord without kind, named "": no
    // chord of the piece.
    const std::optional<std::string> kind = node.attributeValue(std::string(ATTR_CHORD_TYPE));
    if (!kind)
        refuse("A chord does not name its kind");
    *this = createChordOfKind(*kind);
    if (name.empty())
        refuse(quoted("A chord's kind", *kind) + " is not one this program knows");
    forEachAttribute(node, [&](const std::string& attributeName, const std::string& value) {
        if (attributeName == ATTR_TIME) {
            // The motive's reader checks that it starts one of the motive's measures.
            time = readNumber("A chord's start", value);
            if (time < 0)
                refuse("A chord starts before its motive");
        } else if (attributeName == ATTR_BASS) {
            voices[BASS] = readPosition("A chord's bass", value);
        } else if (attributeName == ATTR_TENOR) {
            voices[TENOR] = readPosition("A chord's tenor", value);
        } else if (attributeName == ATTR_ALT) {
            voices[ALT] = readPosition("A chord's alto", value);
        } else if (attributeName == ATTR_SOPRANO) {
            voices[SOPRANO] = readPosition("A chord's soprano", value);
        }
    });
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
    // The settings the motive was made with come from the period read so far, which
    // checks them; a motive read alone checks them itself.
    checkAnacrusis(zatakt, measure);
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
    const int length = measure.getLength();
    const int end = getMeasureCount() * length;
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name != TAG_CHORD)
            return;
        readAt("chord", chords.size() + 1, [&] {
            TChord chord;
            chord.readXml(child);
            // A chord harmonises one of the motive's measures from its first tick.
            if (chord.time >= end || !measure.isBarStart(chord.time))
                refuse("A chord does not start at the beginning of one of its motive's measures");
            if (!chords.empty() && chord.time == chords.back().time)
                refuse("Two chords fall in the same measure");
            if (!chords.empty() && chord.time < chords.back().time)
                refuse("The chords are not in time order");
            chords.push_back(std::move(chord));
        });
    });
}

void TMotive::readNotes(const platform::XmlNode& node)
{
    notes.clear();
    const int start = getStartTime();
    const int end = getEndTime();
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name != TAG_NOTE)
            return;
        readAt("note", notes.size() + 1, [&] {
            TNote note;
            note.readXml(child);
            // Notes lie in the motive's one measure of content. Compared without adding to
            // the read time, which may be anything up to the largest int.
            if (note.time < start || note.time >= end || note.duration > end - note.time)
                refuse("A note lies outside its motive's measure");
            if (!notes.empty()) {
                const TNote& previous = notes.back();
                if (note.time < previous.time)
                    refuse("The notes are not in time order");
                if (note.time - previous.time < previous.duration)
                    refuse("A note begins before the previous note ends");
            }
            notes.push_back(note);
        });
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
    // Reserved, so that no motive read is copied when the list grows.
    motives.reserve(static_cast<std::size_t>(countElements(node, TAG_MOTIVE)));
    count = 0;
    if (const auto suffix = node.attributeValue(std::string(ATTR_SUFFIX)))
        letter = phraseLetterCode(*suffix);
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name != TAG_MOTIVE)
            return;
        ++count;
        motives.emplace_back(key, measure, zatakt);
        readAt("motive", motives.size(), [&] { motives.back().readXml(child); });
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
    phrases.reserve(static_cast<std::size_t>(countElements(node, TAG_PHRASE)));
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        if (name != TAG_PHRASE)
            return;
        phrases.emplace_back();
        readAt("phrase", phrases.size(), [&] { phrases.back().readXml(child, key, measure, zatakt); });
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

void TPeriodData::readXml(const platform::XmlNode& node, TSkippedElements* skipped)
{
    // The structure first, before anything is built: a document of a million empty
    // motives then costs a walk over its elements, not their memory.
    Survey survey(skipped);
    survey.period(node);
    checkCap(survey.sentences, "sentences");
    checkCap(survey.phrases, "phrases");
    checkCap(survey.motives, "motives");

    clearSentences();
    sentences.reserve(static_cast<std::size_t>(survey.sentences));
    forEachElement(node, [&](const std::string& name, const platform::XmlNode& child) {
        // The writer puts the settings first; read after a sentence they would not
        // apply to it here but would on reopening the saved copy.
        if (const PeriodSetting* setting = periodSetting(name); setting && !sentences.empty()) {
            std::string problem(setting->name);
            problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
            refuse(problem + " is given after a sentence; the settings come before the sentences");
        }
        if (name == TAG_MEASURE) {
            measure.readXml(child);
        } else if (name == TAG_KEY) {
            key.readXml(child);
        } else if (name == TAG_MOTIVE_TYPE) {
            readZatakt(child);
        } else if (name == TAG_TEMP) {
            readTempo(child);
        } else if (name == TAG_SENTENCE) {
            if (sentences.empty())  // the settings are complete
                checkAnacrusis(zatakt, measure);
            sentences.emplace_back();
            readAt("sentence", sentences.size(), [&] { sentences.back().readXml(child, key, measure, zatakt); });
        }
    });
}

void TPeriodData::readTempo(const platform::XmlNode& node)
{
    const std::string value = node.attributeValue(std::string(ATTR_VALUE)).value_or("");
    if (value.empty())
        refuse("The tempo is missing");
    const int newTempo = readNumber("The tempo", value);
    if (newTempo < kLowestTempo || newTempo > kHighestTempo)
        refuse(quoted("The tempo", value) + " is not between 50 and 150");
    tempo = newTempo;
}

void TPeriodData::readZatakt(const platform::XmlNode& node)
{
    // Every note and chord lies where the anacrusis puts it: the writer puts "0"
    // for none, and no value is not taken for none.
    const std::string value = node.attributeValue(std::string(ATTR_VALUE)).value_or("");
    if (value.empty())
        refuse("The anacrusis is missing");
    const int ticks = readTicks("The anacrusis", value);
    if (ticks < 0 || ticks % kGrid != 0)
        refuse(quoted("The anacrusis", value) + " is not a whole number of sixteenths");
    zatakt = static_cast<short>(ticks);
}
