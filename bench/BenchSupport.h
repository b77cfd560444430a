#pragma once
// What the widget benchmarks need: an application object (the benchmark's own main
// makes none) and the glyph sheet in the program folder, the current directory.

#include "model/Utilities.h"

#include <QApplication>

#include <cstdlib>  // setenv
#include <filesystem>

inline void ensureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // unless the caller chose a platform
    static int argc = 1;
    static char name[] = "motivo_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // kept to the end of the process
}

inline void ensureGlyphSheet()
{
    const std::filesystem::path target = programFolder() + "glyphs.bmp";
    if (std::filesystem::exists(target))
        return;
    std::filesystem::copy_file(MOTIVO_SOURCE_DIR "/assets/glyphs.bmp", target);
}
