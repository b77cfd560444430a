#pragma once
// The program folder of a test process is its current directory; these helpers put
// the shipped glyph sheet and cursors there. Test processes may run side by side, so
// a file is replaced by renaming a finished copy over it, never written in place.

#include "model/Utilities.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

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
    const fs::path partial = target.string() + ".part" + std::to_string(::getpid());
    fs::copy_file(source, partial, fs::copy_options::overwrite_existing);
    fs::rename(partial, target);
}

inline void installGlyphAssets()
{
    installAsset("glyphs.bmp");
    for (const char* cursor : {"MSELECT", "PLAY", "ICHNOTE", "INOTE", "ICHORD", "ICHFNOTE", "DELETE", "MAYAK"})
        installAsset(std::string("cursors/") + cursor + ".png");
}

// Cursors and fonts need the application object; a widget application serves the
// widget tests of the same process too.
inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "motivo_editor_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}
