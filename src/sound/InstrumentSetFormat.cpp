// The text of an instrument-set file: a table of the settings, the writer and the
// reader with its rules. Reasons are sentences for the musician that name the
// setting, its element and its value.

#include "sound/InstrumentSetFormat.h"

#include "model/MessageBundle.h"
#include "model/SkippedElements.h"
#include "model/Utilities.h"
#include "model/XmlFileReasons.h"
#include "model/XmlWriting.h"
#include "platform/Convert.h"
#include "platform/XmlDocument.h"
#include "sound/InstrumentConf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// What a setting holds, which decides its attribute and the values it takes.
enum class TSettingKind { program, percussionKey, volume, mute };

// One setting of a set, as its element holds it.
struct TSetting {
    const char* element;  // the bundle key of its tag, which has itself as text
    const char* name;     // the musician's name for it, in reasons and lists
    TSettingKind kind;
    int index;            // into voice, volume or mute, by kind
};

// In file order: the voices, the volumes, the mutes. The names follow the
// editor's rows (Play mode, Edit mode, Metronome).
constexpr TSetting kSettings[] = {
    {"MELODY_VOICE", "the melody's instrument", TSettingKind::program, MELODY_VOICE},
    {"CHORD_VOICE", "the chords' instrument", TSettingKind::program, CHORD_VOICE},
    {"BASS_VOICE", "the bass's instrument", TSettingKind::program, BASS_VOICE},
    {"DRAFT_MELODY_VOICE", "the edit mode's melody instrument", TSettingKind::program, DRAFT_MELODY_VOICE},
    {"DRAFT_CHORD_VOICE", "the edit mode's chord instrument", TSettingKind::program, DRAFT_CHORD_VOICE},
    {"DRUM_VOICE", "the metronome's beat", TSettingKind::percussionKey, DRUM_VOICE},
    {"UP_BEAT_DRUM_VOICE", "the metronome's up beat", TSettingKind::percussionKey, UP_BEAT_DRUM_VOICE},
    {"MELODY_VOLUME", "the melody's volume", TSettingKind::volume, MELODY_VOLUME},
    {"CHORD_VOLUME", "the chords' volume", TSettingKind::volume, CHORD_VOLUME},
    {"BASS_VOLUME", "the bass's volume", TSettingKind::volume, BASS_VOLUME},
    {"DRAFT_MELODY_VOLUME", "the edit mode's melody volume", TSettingKind::volume, DRAFT_MELODY_VOLUME},
    {"DRAFT_CHORD_VOLUME", "the edit mode's chord volume", TSettingKind::volume, DRAFT_CHORD_VOLUME},
    {"DRUM_VOLUME", "the metronome's volume", TSettingKind::volume, DRUM_VOLUME},
    {"MUTE_MELODY", "the melody's mute", TSettingKind::mute, MUTE_MELODY},
    {"MUTE_CHORD", "the chords' mute", TSettingKind::mute, MUTE_CHORD},
    {"MUTE_BASS", "the bass's mute", TSettingKind::mute, MUTE_BASS},
    {"MUTE_DRUM", "the metronome's mute", TSettingKind::mute, MUTE_DRUM},
};
constexpr std::size_t kSettingCount = std::size(kSettings);
static_assert(kSettingCount == std::size_t{VOICE_COUNT} + VOLUME_COUNT + MUTE_COUNT);

// Programs, percussion keys and volumes are MIDI data bytes.
constexpr int kMaxDataByte = 127;
// "-2147483648" is the longest decimal an int can hold.
constexpr std::size_t kLongestNumber = 11;
constexpr std::string_view kFileKind = "instrument set";  // what a set file holds, in the reasons
constexpr std::string_view kSetPlace = "the set";         // where a part outside every setting stood

// The bundle key of the attribute that holds a setting of that kind.
const char* attributeKey(TSettingKind kind)
{
    switch (kind) {
    case TSettingKind::program:
    case TSettingKind::percussionKey: return "PITCH";
    case TSettingKind::volume: return "VOLUME";
    case TSettingKind::mute: return "VALUE";
    }
    return "";
}

// The values a data byte of that kind takes, in a reason.
const char* rangeText(TSettingKind kind)
{
    switch (kind) {
    case TSettingKind::program: return "one of the General MIDI programs 0 to 127";
    case TSettingKind::percussionKey: return "one of the percussion keys 0 to 127";
    case TSettingKind::volume:
    case TSettingKind::mute: break;
    }
    return "a volume from 0 to 127";
}

// Why a file is no set the program can use, a sentence for the musician.
class ESetRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "The melody's instrument" at the start of a sentence.
std::string capitalized(std::string_view name)
{
    std::string text(name);
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Reads one set file's root element into a set, refusing what the program cannot
// use and listing what it leaves out. Every setting is read from its own element,
// in any order; the writer puts each once, with its one attribute.
class TSetReader {
public:
    TSetReader(const TMessageBundle& bundle, TInstrumentConf& set, TSkippedElements& skipped)
        : m_bundle(bundle), m_set(set), m_skipped(skipped)
    {
        for (std::size_t i = 0; i < kSettingCount; ++i)
            m_tags[i] = bundle.getText(kSettings[i].element);
    }

    void read(const platform::XmlNode& root)
    {
        const std::string rootTag = m_bundle.getText("INSTRUMENT_CONF");
        // Any other well-formed file would read as a set of nothing but defaults.
        if (root.name() != rootTag)
            throw ESetRefused("The file does not hold an instrument set: it begins with " +
                              platform::excerpt(root.name()) + ", where a set begins with " + rootTag + ".");
        attributes(root, rootTag, "", kSetPlace);
        std::array<bool, kSettingCount> given{};
        children(root, kSetPlace, [&](const platform::XmlNode& child) {
            const std::string tag = child.name();
            const auto found = std::find(m_tags.begin(), m_tags.end(), tag);
            if (found == m_tags.end()) {
                m_skipped.add([&] { return TSkippedElement{platform::excerpt(tag), std::string(kSetPlace), "", ""}; });
                return;
            }
            const auto index = static_cast<std::size_t>(found - m_tags.begin());
            // Of two, one would be read and the save would drop the other.
            if (std::exchange(given[index], true))
                throw ESetRefused(capitalized(kSettings[index].name) + " is given twice (" + tag + ").");
            setting(child, kSettings[index], tag);
        });
    }

private:
    void setting(const platform::XmlNode& node, const TSetting& setting, const std::string& tag)
    {
        const std::string attribute = m_bundle.getText(attributeKey(setting.kind));
        attributes(node, tag, attribute, setting.name);
        children(node, setting.name, [&](const platform::XmlNode& child) {
            m_skipped.add([&] { return TSkippedElement{platform::excerpt(child.name()), setting.name, "", ""}; });
        });
        const std::optional<std::string> value = node.attributeValue(attribute);
        // The writer always puts it; a setting without it would read as nothing the user chose.
        if (!value)
            throw ESetRefused(capitalized(setting.name) + " is missing (" + tag + " has no " + attribute + ").");
        const std::string where = " (" + attribute + " of " + tag + ").";
        const std::string quoted = capitalized(setting.name) + " \"" + platform::excerpt(*value) + "\"";
        switch (setting.kind) {
        case TSettingKind::program:
        case TSettingKind::percussionKey:
            m_set.voice[setting.index] = dataByte(*value, setting.kind, quoted, where);
            break;
        case TSettingKind::volume:
            m_set.volume[setting.index] = dataByte(*value, setting.kind, quoted, where);
            break;
        case TSettingKind::mute:
            // The words as the writer puts them: "yes" or "Yes" is no word of a set.
            if (*value == m_bundle.getText("YES"))
                m_set.mute[setting.index] = true;
            else if (*value == m_bundle.getText("NO"))
                m_set.mute[setting.index] = false;
            else
                throw ESetRefused(quoted + " is neither " + m_bundle.getText("YES") + " nor " + m_bundle.getText("NO") +
                                  where);
            break;
        }
    }

    // A decimal 0..127; `quoted` names the setting and its text for the reason.
    static int dataByte(const std::string& text, TSettingKind kind, const std::string& quoted, const std::string& where)
    {
        std::string_view digits = text;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            digits.remove_prefix(1);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw ESetRefused(quoted + " is not a whole number" + where);
        int value = -1;  // also for a number beyond int
        if (text.size() <= kLongestNumber) {
            try {
                value = toInt(text);
            } catch (const platform::EConvertError&) {
            }
        }
        if (value < 0 || value > kMaxDataByte)
            throw ESetRefused(quoted + " is not " + rangeText(kind) + where);
        return value;
    }

    // Lists the attributes of an element but `known`, the one its reader reads.
    void attributes(const platform::XmlNode& node, const std::string& tag, const std::string& known,
                    std::string_view place)
    {
        for (int i = 0; i < node.attributeCount(); ++i) {
            const platform::XmlNode attribute = node.attribute(i);
            if (attribute.name() == known)
                continue;
            m_skipped.add([&] {
                return TSkippedElement{skippedAttributeName(attribute.name(), attribute.value()), std::string(place),
                                       platform::excerpt(tag), ""};
            });
        }
    }

    // Hands each child element to `element` and lists the text among them.
    template <typename Element>
    void children(const platform::XmlNode& node, std::string_view place, Element element)
    {
        for (int i = 0; i < node.childCount(); ++i) {
            const platform::XmlNode child = node.child(i);
            if (child.isElement()) {
                element(child);
            } else if (child.isText()) {
                std::string shown = skippedTextName(child.value());
                if (!shown.empty())
                    m_skipped.add([&] { return TSkippedElement{std::move(shown), std::string(place), "", ""}; });
            }
        }
    }

    const TMessageBundle& m_bundle;
    TInstrumentConf& m_set;
    TSkippedElements& m_skipped;
    std::array<std::string, kSettingCount> m_tags;  // the settings' tags, in the bundle's words
};

}  // namespace

std::string instrumentSetText(const TInstrumentConf& set, const TMessageBundle& bundle)
{
    std::ostringstream out;
    const std::string root = bundle.getText("INSTRUMENT_CONF");
    writeStartTag(out, 0, root);
    for (const TSetting& setting : kSettings) {
        std::string value;
        switch (setting.kind) {
        case TSettingKind::program:
        case TSettingKind::percussionKey: value = intToString(set.voice[setting.index]); break;
        case TSettingKind::volume: value = intToString(set.volume[setting.index]); break;
        case TSettingKind::mute: value = bundle.getText(set.mute[setting.index] ? "YES" : "NO"); break;
        }
        writeEmptyElement(out, 1, bundle.getText(setting.element), {{bundle.getText(attributeKey(setting.kind)), value}});
    }
    writeEndTag(out, 0, root);
    return out.str();
}

std::optional<std::string> readInstrumentSetFile(const std::string& path, const TMessageBundle& bundle,
                                                 TInstrumentConf& set, TSkippedElements& skipped)
{
    std::string text;
    std::string error;
    if (!platform::readXmlFile(path, text, error))
        return fileReadReason(error, kFileKind);
    const std::unique_ptr<platform::XmlDocument> document = platform::XmlDocument::loadText(text, error);
    if (!document)
        return xmlParseReason(error, text, kFileKind);
    try {
        TSetReader(bundle, set, skipped).read(document->documentElement());
    } catch (const ESetRefused& refusal) {
        return std::string(refusal.what());
    }
    return std::nullopt;
}
