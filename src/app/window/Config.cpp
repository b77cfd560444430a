#include "app/window/Config.h"

#include "editor/services/BaseService.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "model/CommonConsts.h"
#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "model/XmlWriting.h"
#include "platform/Convert.h"
#include "platform/SafeFile.h"
#include "platform/XmlDocument.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

namespace {

constexpr const char* kFirstRunSetName = "Default";

std::string configPath()
{
    return programFolder() + kConfigFile;
}

// The level a first run starts from is the one the platform's note strategy is tuned for.
int firstRunCursorDelay()
{
    switch (windowsVersionClass()) {
    case 0:
        return TWindowsNoteVariantStrategy::getDefaultCursorDelay();
    case 1:
        return TNTNoteVariantStrategy::getDefaultCursorDelay();
    default:
        return TXPNoteVariantStrategy::getDefaultCursorDelay();
    }
}

// Markup characters and controls become character references: the first would
// break the attribute, the reader would fold tab and line breaks into blanks.
// Other bytes go as they are, so UTF-8 stays UTF-8 (the file has no declaration,
// so readers take it as UTF-8). A NUL, which no file name holds, cannot be carried.
std::string attributeText(const std::string& value)
{
    std::string text;
    text.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '&' || c == '<' || c == '>' || c == '"')
            text += "&#" + std::to_string(byte) + ';';
        else
            text += c;
    }
    return text;
}

std::string configText(const TConfig& config, const TMessageBundle& bundle)
{
    std::ostringstream out;
    const std::string root = bundle.getText("CONFIG");
    const std::string value = bundle.getText("VALUE");
    writeStartTag(out, 0, root);
    writeEmptyElement(out, 1, bundle.getText("MIDI_DEVICE"), {{value, intToString(config.midiDevice)}});
    writeEmptyElement(out, 1, bundle.getText("INSTRUMENT_SCHEME_NAME"),
                      {{bundle.getText("NAME"), attributeText(config.instrumentSetName)}});
    writeEmptyElement(out, 1, bundle.getText("CURSOR_DELAY"), {{value, intToString(config.cursorDelay)}});
    // The closing tag ends the file: no line break after it.
    out << OPEN_BRACKET_WITH_END << root << CLOSE_BRACKET;
    return out.str();
}

// The name becomes a file under instruments/: a name the set dialogs would refuse
// (a separator, "..", too long) could reach a file elsewhere.
bool isSetName(const std::string& name, const TMessageBundle& bundle)
{
    return isValidFileName(name) && fitsFileNameBytes(name, bundle.getText("instr file extension"));
}

// Fills `config`, which holds the constructor defaults, from the file; false when
// the file cannot be read or parsed or a number is not one.
bool readConfigFile(const std::string& path, const TMessageBundle& bundle, TConfig& config)
{
    std::string error;
    const std::unique_ptr<platform::XmlDocument> document = platform::XmlDocument::loadFile(path, error);
    if (!document)
        return false;
    const TConfig defaults(config.service);
    const std::string midiDevice = bundle.getText("MIDI_DEVICE");
    const std::string setName = bundle.getText("INSTRUMENT_SCHEME_NAME");
    const std::string cursorDelay = bundle.getText("CURSOR_DELAY");
    const std::string value = bundle.getText("VALUE");
    const std::string name = bundle.getText("NAME");
    // The root's name is not checked: only the children carry settings.
    const platform::XmlNode root = document->documentElement();
    try {
        for (int i = 0; i < root.childCount(); ++i) {
            const platform::XmlNode child = root.child(i);
            if (!child.isElement())
                continue;
            const std::string element = child.name();
            if (element == midiDevice) {
                const std::optional<std::string> text = child.attributeValue(value);
                config.midiDevice = text ? toInt(*text) : defaults.midiDevice;
            } else if (element == setName) {
                const std::string read = child.attributeValue(name).value_or(defaults.instrumentSetName);
                config.instrumentSetName = isSetName(read, bundle) ? read : defaults.instrumentSetName;
            } else if (element == cursorDelay) {
                const std::optional<std::string> text = child.attributeValue(value);
                config.cursorDelay = text ? toInt(*text) : defaults.cursorDelay;
            }
        }
    } catch (const platform::EConvertError&) {
        return false;
    }
    return true;
}

}  // namespace

TConfig::TConfig(TBaseService* service) : service(service) {}

void TConfig::ensureFile()
{
    std::error_code error;
    if (std::filesystem::exists(configPath(), error))
        return;
    midiDevice = 0;
    instrumentSetName = kFirstRunSetName;
    cursorDelay = firstRunCursorDelay();
    save();
}

void TConfig::load()
{
    TConfig read(service);
    if (!readConfigFile(configPath(), *service->getMessageBundle(), read))
        read = TConfig(service);
    midiDevice = read.midiDevice;
    instrumentSetName = std::move(read.instrumentSetName);
    cursorDelay = read.cursorDelay;
}

void TConfig::save()
{
    // Settings are a convenience: a folder or file that cannot be written must not
    // stop the program or nag at every change. The atomic write keeps the old file whole.
    std::string error;
    (void)platform::writeFileAtomically(configPath(), configText(*this, *service->getMessageBundle()), error);
}

void TConfig::setMidiDevice(int device)
{
    midiDevice = device;
    save();
}

void TConfig::setInstrumentSetName(std::string name)
{
    instrumentSetName = std::move(name);
    save();
}

void TConfig::setCursorDelay(int level)
{
    // The track bar reports every position it passes; only a new level is worth a write.
    if (level == cursorDelay)
        return;
    cursorDelay = level;
    save();
}

bool TConfig::hasInstrumentSetName() const
{
    return !instrumentSetName.empty();
}
