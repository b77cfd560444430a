// The instrument-set files and the list of the saved sets: the user's sets in the
// user's folder, the shipped ones in the data folder.

#include "sound/InstrumentConf.h"

#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/SafeFile.h"
#include "sound/InstrumentSetFormat.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// Names with a separator, "." or ".." would put the file outside the set folder;
// the second test catches whatever the file-name rule might let through.
bool isSetName(const std::string& name, const std::string& path, const TMessageBundle& bundle)
{
    const std::string extension = bundle.getText("instr file extension");
    return isValidFileName(name) && fitsFileNameBytes(name, extension)
        && std::filesystem::path(path).filename().string() == name + extension;
}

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
    if (platform::writeFileAtomically(path, instrumentSetText(*this, bundle), error))
        return {};
    return fileFailure(bundle, "save error", path);
}

TSetLoadResult TInstrumentConf::load(const std::string& name, const TMessageBundle& bundle)
{
    const std::string path = instrumentSetPath(name, bundle);
    if (isSetName(name, path, bundle))
        return loadFromFile(instrumentSetFile(name, bundle), bundle);
    return {fileFailure(bundle, "open error", path), {}, path};
}

TSetLoadResult TInstrumentConf::loadFromFile(const std::string& path, const TMessageBundle& bundle)
{
    // Read into a set of its own so that a refused file leaves the set in use
    // untouched, and a file reads the same whatever set was in use.
    TInstrumentConf read;
    TSetLoadResult result{{}, {}, path};
    if (const std::optional<std::string> reason = readInstrumentSetFile(path, bundle, read, result.skipped)) {
        result.failure = fileFailure(bundle, "open error", path);
        result.failure.message += "\n" + *reason;
        result.skipped = {};
        return result;
    }
    TInstrConfListener* const keptListener = listener;
    *this = read;
    listener = keptListener;
    m_incompleteFile = result.skipped.empty() ? std::string() : path;
    return result;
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
