/*
 * Looks for the build tree's file from the executable's folder upwards and parses the nearest one
 * found, which settles the answer even when it names neither place.
 */
#include "platform/BuildTree.h"

#include <filesystem>
#include <fstream>

namespace platform {

namespace {

// How far above the executable's folder the build folder may lie.
constexpr int kFoldersAbove = 2;

std::optional<BuildTreePlaces> readPlaces(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    BuildTreePlaces places;
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        // Lines without an equals sign are skipped; only the first one splits, so a path may
        // itself contain others.
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        if (name == "assets")
            places.assets = line.substr(equals + 1);
        else if (name == "gm-synth-module")
            places.gmSynthModule = line.substr(equals + 1);
    }
    if (places.assets.empty() && places.gmSynthModule.empty())
        return std::nullopt;
    return places;
}

}  // namespace

std::optional<BuildTreePlaces> buildTreePlaces(const std::string& executable)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(executable).parent_path();
    // For /b/src/app/motivo this tries /b/src/app, /b/src and /b; a bare file name has no parent
    // path and finds nothing.
    for (int above = 0; above <= kFoldersAbove && !folder.empty(); ++above) {
        std::error_code error;
        if (fs::is_regular_file(folder / kBuildTreeFile, error))
            return readPlaces(folder / kBuildTreeFile);
        // The root is its own parent, so climbing ends here.
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return std::nullopt;
}

}  // namespace platform
