#pragma once
// The shipped glyph sheet and cursors in the program folder of the test process (a
// temporary folder of its own), put back whenever a test changed them.

#include "model/Utilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string sourceAsset(const std::string& name)
{
    return std::string(MOTIVO_SOURCE_DIR) + "/assets/" + name;
}

inline bool sameContent(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second)
        return false;
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

inline void installAsset(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path source = sourceAsset(name);
    const fs::path target = fs::path(programFolder()) / name;
    if (sameContent(source, target))
        return;
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

inline void installGlyphAssets()
{
    installAsset("glyphs.bmp");
    for (const char* cursor : {"MSELECT", "PLAY", "ICHNOTE", "INOTE", "ICHORD", "ICHFNOTE", "DELETE", "MAYAK"})
        installAsset(std::string("cursors/") + cursor + ".png");
}
