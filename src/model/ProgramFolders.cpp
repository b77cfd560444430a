/*
 * Holds the program's two root folders and works out where they are at the start.
 * fixProgramFolders derives both paths, stores them through setProgramFolders and then creates the
 * user's folders; the getters return copies of what is stored.
 */
#include "model/ProgramFolders.h"

#include <filesystem>
#include <mutex>

namespace {

struct Roots {
    std::string user;
    std::string data;
};

std::once_flag rootsFixed;
Roots roots;

std::string asFolder(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

const Roots& fixedRoots()
{
    std::call_once(rootsFixed, [] {
        std::error_code error;
        const auto current = std::filesystem::current_path(error);
        // If the current directory cannot be read, both roots become "./".
        const std::string folder = asFolder(error ? std::string(".") : current.string());
        roots = {folder, folder};
    });
    return roots;
}

}  // namespace

std::string programFolder()
{
    return fixedRoots().user;
}

std::string dataFolder()
{
    return fixedRoots().data;
}

void setProgramFolders(const std::string& user, const std::string& data)
{
    // Uses up the once flag first. Otherwise the first later read would run the default setup and
    // overwrite the roots set here.
    fixedRoots();
    roots = {asFolder(user), asFolder(data)};
}

std::string userFolderIn(const std::string& home)
{
    return asFolder(asFolder(home) + "Motivo");
}

std::string dataFolderBeside(const std::string& executable, const std::string& fallback)
{
    namespace fs = std::filesystem;
    // Going up twice drops the file name and its folder: /opt/m/bin/app leads to
    // /opt/m/share/motivo.
    const fs::path installed = fs::path(executable).parent_path().parent_path() / "share" / "motivo";
    std::error_code error;
    // An error while checking counts as a missing sheet, so the fallback is used if there is one.
    if (fallback.empty() || fs::is_regular_file(installed / kGlyphSheetFile, error))
        return asFolder(installed.lexically_normal().string());
    return asFolder(fallback);
}

void fixProgramFolders(const std::string& home, const std::string& executable, const std::string& buildAssets)
{
    setProgramFolders(userFolderIn(home), dataFolderBeside(executable, buildAssets));
    std::error_code error;
    // Must follow setProgramFolders, as it reads the new root. Creating the sets folder also
    // creates the user's folder above it.
    std::filesystem::create_directories(programFolder() + kInstrumentsFolder, error);
}
