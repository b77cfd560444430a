#pragma once
// What every editor test needs: one QApplication for the process and the glyph
// sheet in the program folder (the test's current directory).

#include "model/Utilities.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

inline QApplication& ensureApplication()
{
    static int argc = 1;
    static char name[] = "motivo_editor_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application =
        QApplication::instance() ? qobject_cast<QApplication*>(QApplication::instance())
                                 : new QApplication(argc, argv);
    return *application;
}

inline void ensureGlyphSheet()
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(programFolder()) / "glyphs.bmp";
    const fs::path source = fs::path(MOTIVO_SOURCE_DIR) / "assets" / "glyphs.bmp";
    std::error_code error;
    if (!fs::exists(target, error))
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
}

// Base of widget tests: the application and the sheet are there.
class EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApplication();
        ensureGlyphSheet();
    }
};
