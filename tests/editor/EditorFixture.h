#pragma once
// What every editor test needs: one QApplication for the process and the shipped
// glyph sheet and cursors in the program folder (the test's current directory).

#include "GlyphSheetFixture.h"

inline QApplication& ensureApplication()
{
    ensureGuiApplication();
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

inline void ensureGlyphSheet()
{
    installGlyphAssets();
}

// For test files that register it globally: the application and the sheet are there
// before the first test.
class EditorEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ensureApplication();
        ensureGlyphSheet();
    }
};

// Base of widget tests: the application and the sheet are there.
class EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApplication();
        ensureGlyphSheet();
    }
};
