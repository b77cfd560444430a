// The instrument-set files and the list of the saved sets: the user's sets in the
// user's folder, the shipped ones in the data folder.

#include "sound/InstrumentConf.h"

#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "model/XmlWriting.h"
#include "platform/Convert.h"
#include "platform/SafeFile.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

// Bundle keys of the elements, in file order; each key has itself as text.
constexpr std::array<const char*, VOICE_COUNT> kVoiceElements{
    "MELODY_VOICE", "CHORD_VOICE", "BASS_VOICE", "DRAFT_MELODY_VOICE",
    "DRAFT_CHORD_VOICE", "DRUM_VOICE", "UP_BEAT_DRUM_VOICE"};
constexpr std::array<const char*, VOLUME_COUNT> kVolumeElements{
    "MELODY_VOLUME", "CHORD_VOLUME", "BASS_VOLUME",
    "DRAFT_MELODY_VOLUME", "DRAFT_CHORD_VOLUME", "DRUM_VOLUME"};
constexpr std::array<const char*, MUTE_COUNT> kMuteElements{"MUTE_MELODY", "MUTE_CHORD", "MUTE_BASS", "MUTE_DRUM"};

// Programs, percussion keys and volumes are MIDI data bytes.
constexpr int kMaxDataByte = 127;

// Names with a separator, "." or ".." would put the file outside the set folder;
// the second test catches whatever the file-name rule might let through.
bool isSetName(const std::string& name, const std::string& path, const TMessageBundle& bundle)
{
    const std::string extension = bundle.getText("instr file extension");
    return isValidFileName(name) && fitsFileNameBytes(name, extension)
        && std::filesystem::path(path).filename().string() == name + extension;
}

std::string setText(const TInstrumentConf& set, const TMessageBundle& bundle)
{
    std::ostringstream out;
    const std::string root = bundle.getText("INSTRUMENT_CONF");
    writeStartTag(out, 0, root);
    const std::string pitch = bundle.getText("PITCH");
    for (int i = 0; i < VOICE_COUNT; ++i)
        writeEmptyElement(out, 1, bundle.getText(kVoiceElements[i]), {{pitch, intToString(set.voice[i])}});
    const std::string volume = bundle.getText("VOLUME");
    for (int i = 0; i < VOLUME_COUNT; ++i)
        writeEmptyElement(out, 1, bundle.getText(kVolumeElements[i]), {{volume, intToString(set.volume[i])}});
    const std::string value = bundle.getText("VALUE");
    const std::string yes = bundle.getText("YES");
    const std::string no = bundle.getText("NO");
    for (int i = 0; i < MUTE_COUNT; ++i)
        writeEmptyElement(out, 1, bundle.getText(kMuteElements[i]), {{value, set.mute[i] ? yes : no}});
    writeEndTag(out, 0, root);
    return out.str();
}

// A missing attribute reads as 0; text that is not a data byte refuses the file.
std::optional<int> dataByte(const platform::XmlNode& element, const std::string& attributeName)
{
    const std::optional<std::string> text = element.attributeValue(attributeName);
    if (!text)
        return 0;
    if (text->size() > 4)  // longer than any data byte
        return std::nullopt;
    try {
        const int value = toInt(*text);
        if (value < 0 || value > kMaxDataByte)
            return std::nullopt;
        return value;
    } catch (const platform::EConvertError&) {
        return std::nullopt;
    }
}

// Reads the file into `set`; false when the file is refused.
bool readSetFile(const std::string& path, const TMessageBundle& bundle, TInstrumentConf& set)
{
    std::string error;
    const std::unique_ptr<platform::XmlDocument> document = platform::XmlDocument::loadFile(path, error);
    if (!document)
        return false;
    const platform::XmlNode root = document->documentElement();
    // Any other well-formed file would read as a set of nothing but defaults.
    if (root.name() != bundle.getText("INSTRUMENT_CONF"))
        return false;
    const std::string pitch = bundle.getText("PITCH");
    const std::string volume = bundle.getText("VOLUME");
    const std::string value = bundle.getText("VALUE");
    const std::string yes = bundle.getText("YES");

    for (int c = 0; c < root.childCount(); ++c) {
        const platform::XmlNode child = root.child(c);
        if (!child.isElement())
            continue;
        const std::string name = child.name();
        bool matched = false;
        for (int i = 0; i < VOICE_COUNT && !matched; ++i) {
            if (name != bundle.getText(kVoiceElements[i]))
                continue;
            const std::optional<int> read = dataByte(child, pitch);
            if (!read)
                return false;
            set.voice[i] = *read;
            matched = true;
        }
        for (int i = 0; i < VOLUME_COUNT && !matched; ++i) {
            if (name != bundle.getText(kVolumeElements[i]))
                continue;
            const std::optional<int> read = dataByte(child, volume);
            if (!read)
                return false;
            set.volume[i] = *read;
            matched = true;
        }
        for (int i = 0; i < MUTE_COUNT && !matched; ++i) {
            if (name != bundle.getText(kMuteElements[i]))
                continue;
            set.mute[i] = child.attributeValue(value) == yes;
            matched = true;
        }
    }
    return true;
}

}  // namespace

namespace {

// The set's file in that folder, whatever the letter case of its name: file names
// differ in case on this system, set names do not ("piano" is the set listed from
// "Piano.xml" or "PIANO.XML"). None when the folder has no such file.
std::optional<std::string> setFileIn(const std::string& folder, const std::string& name,
                                     const TMessageBundle& bundle)
{
    namespace fs = std::filesystem;
    const std::string fileName = name + bundle.getText("instr file extension");
    std::error_code error;
    if (fs::exists(folder + fileName, error))
        return folder + fileName;
    const std::string wanted = toLowerCase(fileName);
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (toLowerCase(entry->path().filename().string()) == wanted)
            return entry->path().string();
    }
    return std::nullopt;
}

// The names of the sets in one folder, as their files spell them.
std::vector<std::string> setNamesIn(const std::string& folder)
{
    namespace fs = std::filesystem;
    static constexpr std::string_view extension = ".xml";
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    // A missing or unreadable folder lists nothing.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (!entry->is_regular_file(error))
            continue;
        const std::string fileName = entry->path().filename().string();
        // Sets copied from another system may carry ".XML".
        if (fileName.size() < extension.size()
            || toLowerCase(fileName.substr(fileName.size() - extension.size())) != extension)
            continue;
        names.push_back(fileName.substr(0, fileName.size() - extension.size()));
    }
    return names;
}

}  // namespace

std::string userInstrumentSetFile(const std::string& name, const TMessageBundle& bundle)
{
    return setFileIn(programFolder() + kInstrumentsFolder, name, bundle).value_or(instrumentSetPath(name, bundle));
}

std::string instrumentSetFile(const std::string& name, const TMessageBundle& bundle)
{
    if (auto own = setFileIn(programFolder() + kInstrumentsFolder, name, bundle))
        return *own;
    return setFileIn(dataFolder() + kInstrumentsFolder, name, bundle).value_or(instrumentSetPath(name, bundle));
}

TFileResult TInstrumentConf::save(const std::string& name, const TMessageBundle& bundle) const
{
    const std::string path = instrumentSetPath(name, bundle);
    // A shipped set is saved as the user's own, which then stands in its place.
    if (isSetName(name, path, bundle))
        return saveToFile(userInstrumentSetFile(name, bundle), bundle);
    return fileFailure(bundle, "save error", path);
}

TFileResult TInstrumentConf::saveToFile(const std::string& path, const TMessageBundle& bundle) const
{
    std::string error;
    // Written beside the old file and renamed over it, so a failed save keeps the old set.
    if (platform::writeFileAtomically(path, setText(*this, bundle), error))
        return {};
    return fileFailure(bundle, "save error", path);
}

TFileResult TInstrumentConf::load(const std::string& name, const TMessageBundle& bundle)
{
    const std::string path = instrumentSetPath(name, bundle);
    if (isSetName(name, path, bundle))
        return loadFromFile(instrumentSetFile(name, bundle), bundle);
    return fileFailure(bundle, "open error", path);
}

TFileResult TInstrumentConf::loadFromFile(const std::string& path, const TMessageBundle& bundle)
{
    // Read into a copy so that a refused file leaves the set in use untouched.
    TInstrumentConf read(*this);
    if (!readSetFile(path, bundle, read))
        return fileFailure(bundle, "open error", path);
    TInstrConfListener* const keptListener = listener;
    *this = read;
    listener = keptListener;
    return {};
}

TFindLowerCase::TFindLowerCase(const std::string& name) : lowerName(toLowerCase(name)) {}

bool TFindLowerCase::operator()(const std::string& candidate) const
{
    return toLowerCase(candidate) == lowerName;
}

TInstrConfList::TInstrConfList()
{
    names = setNamesIn(programFolder() + kInstrumentsFolder);
    // The shipped sets the user has no set of the same name for.
    for (const std::string& shipped : setNamesIn(dataFolder() + kInstrumentsFolder)) {
        if (!contains(shipped))
            names.push_back(shipped);
    }
    std::sort(names.begin(), names.end());
}

int TInstrConfList::indexOf(const std::string& name) const
{
    const auto found = std::find_if(names.begin(), names.end(), TFindLowerCase(name));
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

bool TInstrConfList::contains(const std::string& name) const
{
    return std::any_of(names.begin(), names.end(), TFindLowerCase(name));
}

std::string TInstrConfList::firstName() const
{
    return names.empty() ? std::string() : names.front();
}
