#pragma once
// What every editor test needs: the test program's one QApplication (its main makes
// it) and the shipped glyph sheet and cursors in the program folder.

#include "editor/drawing/GlyphSheetFixture.h"

#include <QApplication>

inline void ensureGlyphSheet()
{
    installGlyphAssets();
}

// Base of widget tests: the sheet is there.
class EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGlyphSheet(); }
};
