// The glyph table's lookups, and the table against the sheet drawn for it.

#include "editor/drawing/GlyphSheetFixture.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/GlyphCatalogue.h"
#include "editor/drawing/Glyphs.h"
#include "model/Chords.h"
#include "model/Key.h"
#include "model/Utilities.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Formats the corners as "(left, top, right, bottom)". The tests compare these strings instead of
// the rectangles, so a failed EXPECT_EQ prints both sets of coordinates, for example "(148, 1,
// 163, 33)".
std::string describe(const TRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Empty means equal to a value-initialised TRect. A rectangle without width that lies elsewhere on
// the sheet does not count as empty here.
bool isEmptyRect(const TRect& r)
{
    return r == TRect{};
}

// Duration lookups

struct DurationCase {
    short duration;
    TRect expected;
};

TEST(DurationGlyphRect, GivesTheTablesRectangleForEveryStandardDuration)
{
    // The sign is part of the key: 120 and -120 have their pictures in different places, {148, 1,
    // 163, 33} and {470, 36, 482, 68}. The lengths run in steps of 30 from 30 to 240 on both sides
    // of zero.
    const DurationCase cases[] = {
        {30, {187, 1, 207, 33}},     {60, {165, 1, 185, 33}},     {90, {230, 1, 250, 33}},
        {120, {148, 1, 163, 33}},    {150, {393, 71, 419, 103}},  {180, {209, 1, 228, 33}},
        {210, {421, 71, 447, 103}},  {240, {131, 1, 146, 33}},    {-30, {513, 36, 525, 68}},
        {-60, {500, 36, 511, 68}},   {-90, {484, 36, 498, 68}},   {-120, {470, 36, 482, 68}},
        {-150, {533, 2, 555, 34}},   {-180, {516, 2, 531, 34}},   {-210, {490, 2, 514, 34}},
        {-240, {470, 2, 488, 34}},
    };
    for (const DurationCase& c : cases)
        EXPECT_EQ(describe(durationGlyphRect(c.duration)), describe(c.expected)) << c.duration;
}

TEST(DurationGlyphRect, IsEmptyForAnyOtherDuration)
{
    // Nothing is rounded to a neighbour: 31 is one off 30, 45 lies between 30 and 60, and 270 is
    // the next step after 240. A caller has to be ready for the empty rectangle.
    for (short duration : {0, 45, -45, 15, 270, 480, -480, 31, -1})
        EXPECT_TRUE(isEmptyRect(durationGlyphRect(duration))) << duration;
}

TEST(DurationGlyphInnerRect, ShrinksByTwoOnEverySideAndKeepsEmptyEmpty)
{
    // From {148, 1, 163, 33}: 148 + 2 = 150, 1 + 2 = 3, 163 - 2 = 161 and 33 - 2 = 31.
    EXPECT_EQ(describe(durationGlyphInnerRect(120)), describe({150, 3, 161, 31}));
    for (short duration : {30, 60, 90, 120, 150, 180, 210, 240, -30, -60, -90, -120, -150, -180, -210, -240}) {
        // The expected value is derived from durationGlyphRect, so this loop checks how the two
        // lookups relate. That the outer rectangles are right is the business of the table test
        // above.
        const TRect outer = durationGlyphRect(duration);
        const TRect inner = durationGlyphInnerRect(duration);
        EXPECT_EQ(describe(inner), describe({outer.left + 2, outer.top + 2, outer.right - 2, outer.bottom - 2}))
            << duration;
    }
    // Shrinking the empty rectangle like the others would give (2, 2, -2, -2), so a duration
    // without a picture needs its own case in the lookup.
    EXPECT_TRUE(isEmptyRect(durationGlyphInnerRect(45)));
    EXPECT_TRUE(isEmptyRect(durationGlyphInnerRect(0)));
}

// Degree marks and colours

TEST(DegreeGlyphRect, GivesEachDegreesMarkAndDegreeOnesForAnythingElse)
{
    // Slot 0 is a placeholder that lets a degree index the array directly. The marks stand in one
    // column of the sheet with degree 1 lowest: the top edge goes from 301 for degree 1 up to 187
    // for degree 7.
    const TRect marks[8] = {{}, {580, 301, 596, 315}, {580, 282, 596, 296}, {580, 262, 596, 276},
                            {580, 244, 596, 258}, {580, 225, 596, 239}, {580, 206, 596, 220}, {580, 187, 596, 201}};
    for (int degree = 1; degree <= 7; ++degree)
        EXPECT_EQ(describe(degreeGlyphRect(static_cast<std::int8_t>(degree))), describe(marks[degree])) << degree;
    // 0 and 8 lie just outside the valid degrees, -128 and 127 are the ends of std::int8_t. Both
    // bounds are tried, and the answer is degree 1's mark rather than an empty rectangle.
    for (int degree : {0, 8, -1, 127, -128})
        EXPECT_EQ(describe(degreeGlyphRect(static_cast<std::int8_t>(degree))), describe(marks[1])) << degree;
}

TEST(DegreeColor, FollowsTheScaleDegreeOfThePositionInTheKey)
{
    // A COLORREF keeps red in its lowest byte and blue in its third, so 0xFFFF00 is full blue and
    // green without red, not yellow.
    const std::map<int, COLORREF> byDegree = {{1, 0xFFFF00}, {2, 0x91BB42}, {3, 0xFEE881}, {4, 0x43FE68},
                                              {5, 0xFED71D}, {6, 0x9DDBAD}, {7, 0xC28FFA}};
    // The expected colour goes through key.degreeOf, so the test proves that degreeColor agrees
    // with the key about the degree. It does not prove that the degree itself is right.
    for (const TKey& key : {TKey(0, false), TKey(-2, true), TKey(3, false), TKey(-7, false)}) {
        std::set<int> seen;
        for (int position = 0; position < TKey::kPositionCount; ++position) {
            const int degree = key.degreeOf(position);
            // at() throws for a degree outside 1 to 7, which fails the test instead of comparing
            // with a made-up colour.
            EXPECT_EQ(degreeColor(position, key), byDegree.at(degree)) << "position " << position;
            seen.insert(degree);
        }
        // The colours are compared only for degrees that turn up. Seven different ones mean that
        // the whole colour table was used in this key.
        EXPECT_EQ(seen.size(), 7u);
    }
}

TEST(GreyColor, SetsRedGreenAndBlueToTheLevel)
{
    // 128 is 0x80, repeated in three bytes. The loop below adds both ends of the range and the
    // values next to them or in between.
    EXPECT_EQ(greyColor(128), 0x808080u);
    for (int g : {0, 1, 127, 200, 255}) {
        const COLORREF c = greyColor(static_cast<std::uint8_t>(g));
        EXPECT_EQ(c & 0xFF, static_cast<COLORREF>(g));
        // The shift binds tighter than the mask, so this reads (c >> 8) & 0xFF, the middle of the
        // three colour bytes.
        EXPECT_EQ(c >> 8 & 0xFF, static_cast<COLORREF>(g));
        EXPECT_EQ(c >> 16 & 0xFF, static_cast<COLORREF>(g));
        // The highest byte must stay 0, otherwise the result would not compare equal to a colour
        // written as 0x808080.
        EXPECT_EQ(c >> 24, 0u);
    }
}

TEST(HeadGlyphs, PickTheStyleAndFallBackToTheChordToneHead)
{
    // The style number is the index into the three arrays below: 0 chord tone, 1 non-chord tone, 2
    // sounding. Reordering an array would change what the test demands of the lookups.
    const TStaffGlyphs& s = glyphRects.staffGlyphs;
    const TRect up[3] = {s.headUpChordTone, s.headUpNonChordTone, s.headUpSounding};
    const TRect down[3] = {s.headDownChordTone, s.headDownNonChordTone, s.headDownSounding};
    const TRect hollow[3] = {s.hollowHeadChordTone, s.hollowHeadNonChordTone, s.hollowHeadSounding};
    for (std::uint8_t style = 0; style < 3; ++style) {
        EXPECT_EQ(describe(headUpGlyph(style)), describe(up[style]));
        EXPECT_EQ(describe(headDownGlyph(style)), describe(down[style]));
        EXPECT_EQ(describe(hollowHeadGlyph(style)), describe(hollow[style]));
    }
    // 3 is the first style past the end and 255 the largest a std::uint8_t can hold. Both must
    // land on style 0.
    EXPECT_EQ(describe(headUpGlyph(3)), describe(up[0]));
    EXPECT_EQ(describe(hollowHeadGlyph(255)), describe(hollow[0]));
}

TEST(ChordSymbolWidth, AddsBothInclusiveWidthsAndTheGap)
{
    for (const std::string& kind : chordKindNames()) {
        const TChord chord = createChordOfKind(kind);
        // rectWidth counts both border columns, so a rectangle from 0 to 42 is 43 wide. The gap of
        // 3 is added for every kind, whatever the width of its figure.
        EXPECT_EQ(chordSymbolWidth(chord), rectWidth(chord.functionGlyph) + rectWidth(chord.figureGlyph) + 3) << kind;
    }
    // D 6/5: 8 + 15 + 3; the sixth chords carry their figure in the symbol: 13 + 2 + 3.
    EXPECT_EQ(chordSymbolWidth(createChordOfKind(DOMINANT_SIXTH_FIFTH_CHORD)), 26);
    EXPECT_EQ(chordSymbolWidth(createChordOfKind(LOWINTRO_SIXTH_CHORD)), 18);
}

// The table

std::vector<TRect> chordSymbolRects()
{
    // The ten function and eight figure rectangles are listed by hand. A member added to either
    // struct has to be added here too, or a chord that uses it fails the catalogue test further
    // down.
    const TChordFunctionGlyphs& f = glyphRects.chordFunctionGlyphs;
    const TChordFigureGlyphs& g = glyphRects.chordFigureGlyphs;
    return {f.tonic, f.subdominant, f.dominant, f.degreeII, f.degreeIII, f.degreeVI, f.degreeVII,
            f.cadentialSixFour, f.degreeIISixth, f.degreeIIISixth, g.triad, g.sixth, g.sixFour, g.seventh,
            g.sixFive, g.fourThree, g.second, g.empty};
}

// Counts the entries of each group and collects "group.name" in a set, where a second insertion of
// the same text reports false. The same name may therefore appear in two groups, but not twice in
// one.
TEST(GlyphTable, ListsEveryPictureOnceInItsGroup)
{
    std::map<std::string, int> perGroup;
    std::set<std::string> names;
    for (const TGlyphEntry& entry : glyphCatalogue) {
        ++perGroup[entry.group];
        EXPECT_TRUE(names.insert(std::string(entry.group) + "." + entry.name).second) << entry.name;
    }
    const std::map<std::string, int> expected = {
        {"staffGlyphs", 24},    {"chordFunctionGlyphs", 10}, {"chordFigureGlyphs", 8}, {"durationGlyphs", 16},
        {"degreeMarkGlyphs", 7}, {"variantStripGlyphs", 8},  {"menuItemGlyphs", 12},   {"buttonGlyphs", 50},
    };
    // Comparing whole maps also catches a group that is missing or not expected at all. A picture
    // added to the table needs its group's count raised here; the counts add up to 135.
    EXPECT_EQ(perGroup, expected);
}

TEST(GlyphTable, PicturesLieInsideTheSheetAndNeverOverlap)
{
    for (const TGlyphEntry& entry : glyphCatalogue) {
        const TRect& r = entry.rect;
        // right and bottom name the last column and row of the picture itself, so they must stay
        // below the sheet's size; equal would already be one pixel outside.
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right < kGlyphSheetWidth && r.bottom < kGlyphSheetHeight)
            << entry.name << describe(r);
        // The smallest picture allowed is 2 by 2 counted inclusively, which leaves one pixel to
        // copy.
        EXPECT_TRUE(r.right > r.left && r.bottom > r.top) << entry.name;
    }
    // Inclusive rectangles: not even the uncopied last row or column is shared.
    for (std::size_t i = 0; i < glyphCatalogue.size(); ++i)
        for (std::size_t j = i + 1; j < glyphCatalogue.size(); ++j) {
            const TRect& a = glyphCatalogue[i].rect;
            const TRect& b = glyphCatalogue[j].rect;
            // Two rectangles are apart when they are separated on at least one axis. The
            // comparison is strict because the edges belong to the picture: the strips {225, 280,
            // 465, 300} and {225, 301, 465, 321} pass since 300 < 301, while a shared row 300
            // would fail.
            const bool apart = a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
            EXPECT_TRUE(apart) << glyphCatalogue[i].name << " and " << glyphCatalogue[j].name;
        }
}

// Pairs a rectangle read from the table with the coordinates it must have. The text names the
// picture in the failure message, since coordinates alone would not tell which row went wrong.
struct GivenRect {
    TRect actual;
    TRect given;
    const char* what;
};

// Pins exact places on the sheet, so moving one of these pictures means changing this list along
// with the table and the bitmap. Pictures such as the natural sign and the rests are not pinned
// here; the size and overlap tests cover them.
TEST(GlyphTable, KeepsTheRectanglesTheLayoutNames)
{
    const TStaffGlyphs& s = glyphRects.staffGlyphs;
    const TVariantStripGlyphs& v = glyphRects.variantStripGlyphs;
    const TMenuItemGlyphs& m = glyphRects.menuItemGlyphs;
    const TButtonGlyphs& b = glyphRects.buttonGlyphs;
    const GivenRect given[] = {
        {s.clef, {0, 0, 42, 112}, "clef"},
        {s.sharp, {59, 4, 66, 20}, "sharp"},
        {s.flat, {74, 5, 79, 19}, "flat"},
        {s.stem, {98, 40, 99, 67}, "stem"},
        {s.dot, {95, 31, 98, 34}, "dot"},
        {v.noteLeft, {225, 280, 465, 300}, "piano strip"},
        {v.noteRight, {225, 301, 465, 321}, "note strip, half 1"},
        {v.noteLeftWaiting, {1, 323, 241, 343}, "waiting note strip, half 0"},
        {v.noteRightWaiting, {1, 344, 241, 364}, "waiting note strip, half 1"},
        {v.chordLeft, {246, 323, 486, 343}, "chord strip, half 0"},
        {v.chordRight, {246, 344, 486, 364}, "chord strip, half 1"},
        {v.chordLeftWaiting, {1, 365, 241, 385}, "waiting chord strip, half 0"},
        {v.chordRightWaiting, {246, 365, 486, 385}, "waiting chord strip, half 1"},
        {m.previousMotive, {255, 1, 314, 40}, "menu: previous motive"},
        {m.motiveStart, {316, 1, 375, 40}, "menu: motive start"},
        {m.measureStart, {377, 1, 436, 40}, "menu: measure start"},
        {m.previousNote, {107, 43, 166, 82}, "menu: previous note"},
        {m.nextNote, {167, 43, 226, 82}, "menu: next note"},
        {m.nextMotive, {227, 43, 286, 82}, "menu: next motive"},
        {m.previousMotiveHighlighted, {107, 86, 166, 125}, "menu lit: previous motive"},
        {m.motiveStartHighlighted, {167, 86, 226, 125}, "menu lit: motive start"},
        {m.measureStartHighlighted, {227, 86, 286, 125}, "menu lit: measure start"},
        {m.previousNoteHighlighted, {287, 86, 346, 125}, "menu lit: previous note"},
        {m.nextNoteHighlighted, {248, 131, 307, 170}, "menu lit: next note"},
        {m.nextMotiveHighlighted, {107, 131, 166, 170}, "menu lit: next motive"},
        {b.editorHelp, {454, 71, 475, 91}, "editor help"},
        {b.editorPlay, {418, 146, 439, 166}, "editor play"},
        {b.toChordEditor, {465, 125, 486, 145}, "mode button of a note model"},
        {b.toNoteEditor, {418, 125, 439, 145}, "mode button of a chord model"},
        {b.editorClose, {443, 125, 463, 145}, "editor close"},
        {b.wayMore, {443, 146, 464, 166}, "way: more"},
        {b.wayPlayDown, {361, 147, 382, 167}, "way: play down"},
        {b.fileNew, {298, 261, 312, 279}, "toolbar: new"},
        {b.fileOpen, {319, 261, 340, 278}, "toolbar: open"},
        {b.fileSave, {253, 261, 271, 279}, "toolbar: save"},
        {b.playAll, {319, 241, 328, 258}, "toolbar: play"},
        {b.stopPlay, {526, 237, 541, 252}, "toolbar: stop"},
        {b.modifyInstrSet, {186, 239, 200, 257}, "modify set"},
        {b.deleteInstrSet, {203, 239, 221, 257}, "delete set"},
        {b.newInstrSet, {186, 259, 200, 277}, "new set"},
        {b.instrOpen, {207, 259, 228, 276}, "instrument editor: open"},
        {b.instrSave, {161, 259, 179, 277}, "instrument editor: save"},
        {b.muteCheck, {505, 199, 513, 207}, "mute check mark"},
        {b.instrEdit, {475, 195, 490, 207}, "instrument edit button"},
        {b.insertLine, {583, 2, 598, 33}, "insert line"},
        {b.insertArpeggio, {583, 35, 598, 66}, "insert arpeggio"},
        {b.insertClassic, {558, 70, 573, 101}, "insert classic"},
        {b.insertNewWay, {575, 70, 590, 101}, "insert new way"},
        {b.insertAll, {592, 70, 607, 101}, "insert all"},
        {b.deleteNotes, {93, 195, 108, 226}, "delete notes"},
        {b.selectChords, {47, 195, 62, 226}, "select chords"},
        {b.selectChordsUnderNotes, {70, 195, 85, 226}, "select chords under notes"},
        {b.sameRhythm, {569, 138, 583, 169}, "same rhythm"},
        {b.howTo, {530, 106, 594, 121}, "how to"},
        {b.help, {479, 72, 496, 89}, "help"},
        {b.homePage, {352, 107, 486, 124}, "home page"},
        {b.periodMarker, {136, 194, 145, 245}, "period marker"},
        {b.sentenceMarker, {148, 194, 158, 257}, "sentence marker"},
        {b.phraseMarker, {161, 194, 170, 243}, "phrase marker"},
        {b.cardPlay, {344, 237, 360, 257}, "card play"},
        {b.cardPlayDown, {364, 238, 381, 259}, "card play pressed"},
        {b.historyBack, {71, 232, 82, 241}, "history back"},
        {b.historyBackDisabled, {71, 242, 82, 251}, "history back disabled"},
        {b.historyForward, {90, 232, 101, 241}, "history forward"},
        {b.historyForwardDisabled, {90, 242, 101, 251}, "history forward disabled"},
        {b.dropMarker, {209, 157, 222, 170}, "drop marker"},
        {b.treePeriod, {1, 229, 17, 245}, "tree: period"},
        {b.treeSentence, {18, 229, 34, 245}, "tree: sentence"},
        {b.treePhrase, {35, 229, 51, 245}, "tree: phrase"},
        {b.treeMotive, {52, 229, 68, 245}, "tree: motive"},
    };
    for (const GivenRect& g : given)
        EXPECT_EQ(describe(g.actual), describe(g.given)) << g.what;
}

// Chords carry their own copies of the symbol rectangles. This test ties those copies to the glyph
// table, so that moving a symbol in one place without the other is noticed.
TEST(GlyphTable, HoldsTheChordRectanglesOfTheChordCatalogue)
{
    const std::vector<TRect> table = chordSymbolRects();
    // Looks for an exact match among all chord symbols. It does not tell a function from a figure,
    // nor one symbol from another.
    auto inTable = [&](const TRect& r) {
        for (const TRect& t : table)
            if (t == r)
                return true;
        return false;
    };
    for (const std::string& kind : chordKindNames()) {
        const TChord chord = createChordOfKind(kind);
        EXPECT_TRUE(inTable(chord.functionGlyph)) << kind << describe(chord.functionGlyph);
        EXPECT_TRUE(inTable(chord.figureGlyph)) << kind << describe(chord.figureGlyph);
    }
    // Membership alone would still hold if two symbols were swapped, so these two checks also say
    // which picture belongs to which chord kind.
    EXPECT_EQ(describe(createChordOfKind(TONIC_THREE_CHORD).functionGlyph),
              describe(glyphRects.chordFunctionGlyphs.tonic));
    EXPECT_EQ(describe(createChordOfKind(K_SIXTH_FOURTH_CHORD).figureGlyph),
              describe(glyphRects.chordFigureGlyphs.sixFour));
}

// A size that a picture must have, independent of where it lies on the sheet.
struct SizeCase {
    TRect rect;
    int width;   // inclusive; 0 = not fixed
    int height;  // inclusive
    const char* what;
};

TEST(GlyphTable, GivesThePicturesTheSizesLayoutCountsOn)
{
    const TStaffGlyphs& s = glyphRects.staffGlyphs;
    // Sizes are inclusive, one more than what is copied: the clef {0, 0, 42, 112} counts as 43 by
    // 113, while 42 by 112 pixels reach the drawing.
    std::vector<SizeCase> cases = {
        {s.clef, 43, 113, "clef"},           {s.sharp, 8, 17, "sharp"},
        {s.flat, 6, 15, "flat"},             {s.natural, 6, 16, "natural"},
        {s.doubleSharp, 6, 12, "double sharp"}, {s.stem, 2, 28, "stem"},
        {s.dot, 4, 4, "dot"},                {s.halfWholeRest, 9, 4, "half rest"},
        {s.quarterRest, 9, 20, "quarter rest"}, {s.eighthRest, 8, 20, "eighth rest"},
        {s.sixteenthRest, 9, 20, "sixteenth rest"}, {glyphRects.chordFigureGlyphs.empty, 2, 2, "empty figure"},
        {glyphRects.buttonGlyphs.muteCheck, 9, 9, "check mark"}, {glyphRects.buttonGlyphs.editorPlay, 22, 21, "play"},
    };
    for (const TRect& head : {s.headUpChordTone, s.headUpNonChordTone, s.headUpSounding, s.headDownChordTone,
                              s.headDownNonChordTone, s.headDownSounding, s.hollowHeadChordTone,
                              s.hollowHeadNonChordTone, s.hollowHeadSounding})
        cases.push_back({head, 10, 10, "head"});
    // The flagged stems are as high as the plain stem, 28 rows, so either kind spans the same
    // distance from the head.
    for (const TRect& flagged : {s.eighthStemUp, s.eighthStemDown, s.sixteenthStemUp, s.sixteenthStemDown})
        cases.push_back({flagged, 8, 28, "flagged stem"});
    // These groups share a height, and some a width as well. The empty figure is left out because
    // its 2 by 2 size is listed above; staff and button pictures match no branch and get no size
    // from this loop.
    for (const TGlyphEntry& e : glyphCatalogue) {
        const std::string group = e.group;
        if (group == "chordFunctionGlyphs")
            cases.push_back({e.rect, 0, 17, e.name});
        else if (group == "chordFigureGlyphs" && std::string(e.name) != "empty")
            cases.push_back({e.rect, 0, 9, e.name});
        else if (group == "durationGlyphs")
            cases.push_back({e.rect, 0, 33, e.name});
        else if (group == "degreeMarkGlyphs")
            cases.push_back({e.rect, 17, 15, e.name});
        else if (group == "variantStripGlyphs")
            cases.push_back({e.rect, 241, 21, e.name});
        else if (group == "menuItemGlyphs")
            cases.push_back({e.rect, 60, 40, e.name});
    }
    for (const SizeCase& c : cases) {
        // Function, figure and duration pictures differ in width, so their rows carry 0 and only
        // the height is compared.
        if (c.width != 0) {
            EXPECT_EQ(rectWidth(c.rect), c.width) << c.what;
        }
        EXPECT_EQ(rectHeight(c.rect), c.height) << c.what;
    }
}

// The sheet

class GlyphSheetTest : public ::testing::Test {
protected:
    // Runs once, before the first test of this suite. The sheet must be in the program folder
    // before sheet() asks for it; files that already match are left alone.
    static void SetUpTestSuite()
    {
        installGlyphAssets();
    }
    // Runs after each test, so a reference obtained from sheet() must not be kept beyond the test
    // that fetched it.
    void TearDown() override { TResourceFactory::clearCache(); }

    // Dereferences the result at once, so the sheet has to be loadable. at() below takes its
    // offsets from the picture's top-left corner, not from the sheet's.
    static const QImage& sheet() { return *getGlyphSheet(); }
    static QRgb at(const TRect& r, int x, int y) { return sheet().pixel(r.left + x, r.top + y); }
    // Masks the alpha byte away, so opaque and transparent white count alike. isDark is not the
    // opposite: a light grey pixel is neither white nor dark.
    static bool isWhite(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }
    static bool isDark(QRgb c) { return qGray(c) < 128; }
};

TEST_F(GlyphSheetTest, IsA24BitBitmapAsLargeAsTheTable)
{
    std::ifstream file(sourceAsset("glyphs.bmp"), std::ios::binary);
    char header[30] = {};
    // A bitmap's bit count sits in bytes 28 and 29, lowest byte first, so 30 bytes are enough. A
    // shorter file sets the stream's fail state, and the ASSERT stops before the zeroed buffer is
    // judged.
    file.read(header, sizeof header);
    ASSERT_TRUE(file);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(static_cast<unsigned char>(header[28]), 24);
    // The header comes from the source file, the size from the loaded sheet. A table made for
    // another size would point at the wrong pixels.
    EXPECT_EQ(sheet().width(), kGlyphSheetWidth);
    EXPECT_EQ(sheet().height(), kGlyphSheetHeight);
}

TEST_F(GlyphSheetTest, EveryPictureIsDrawnAndTheEmptyFigureIsWhite)
{
    for (const TGlyphEntry& e : glyphCatalogue) {
        int inked = 0;
        // The loops stop before right and bottom, so they look at what is copied and not at the
        // border row and column. For the empty figure that is a single pixel.
        for (int y = 0; y < e.rect.bottom - e.rect.top; ++y)
            for (int x = 0; x < e.rect.right - e.rect.left; ++x)
                inked += isWhite(at(e.rect, x, y)) ? 0 : 1;
        if (std::string(e.name) == "empty") {
            EXPECT_EQ(inked, 0) << e.name;
        } else {
            EXPECT_GT(inked, 0) << e.group << "." << e.name;
        }
    }
}

TEST_F(GlyphSheetTest, MaskedPicturesStandOnPureWhite)
{
    const TStaffGlyphs& s = glyphRects.staffGlyphs;
    for (const TGlyphEntry& e : glyphCatalogue) {
        if (e.draw != TGlyphDraw::Masked)
            continue;
        const int w = e.rect.right - e.rect.left;
        const int h = e.rect.bottom - e.rect.top;
        // No faint tint: what is not ink is exactly white.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = at(e.rect, x, y);
                // A pixel with all three channels at 236 or more must be exactly 255 in each.
                // (240, 255, 250) would fail, for instance, while a clear tint such as (255, 200,
                // 200) passes as ink.
                const bool nearWhite = qRed(c) >= 236 && qGreen(c) >= 236 && qBlue(c) >= 236;
                EXPECT_TRUE(!nearWhite || isWhite(c)) << e.name << " at " << x << "," << y;
            }
        // The stems of the flagged stems run from edge to edge in column 0, and the
        // half/whole rest is a solid block; everything else keeps its border rows white.
        const bool flagged = e.rect == s.eighthStemUp || e.rect == s.eighthStemDown ||
                             e.rect == s.sixteenthStemUp || e.rect == s.sixteenthStemDown;
        if (e.rect == s.halfWholeRest)
            continue;
        // Flagged stems start at column 1 to leave out the stem itself. h is the copied height, so
        // row h - 1 is the last one drawn: for the dot, rows 0 and 2.
        for (int x = flagged ? 1 : 0; x < w; ++x) {
            EXPECT_TRUE(isWhite(at(e.rect, x, 0))) << e.name << " top row, column " << x;
            EXPECT_TRUE(isWhite(at(e.rect, x, h - 1))) << e.name << " bottom row, column " << x;
        }
    }
}

TEST_F(GlyphSheetTest, StaffPicturesJoinAsThePainterPlacesThem)
{
    const TStaffGlyphs& s = glyphRects.staffGlyphs;
    // The clef's staff lines reach its last column, where the painter's lines go on.
    for (int row : {11, 21, 31, 41, 51, 71, 81, 91, 101, 111})
        EXPECT_TRUE(isDark(at(s.clef, 41, row))) << "clef line row " << row;
    // Row 61 is the gap between the two staves. A dark pixel here would join on to a line that the
    // staff does not have.
    EXPECT_TRUE(isWhite(at(s.clef, 41, 61)));
    // Stems: the plain stem and column 0 of the flagged ones are ink on every row.
    for (const TRect& stem : {s.stem, s.eighthStemUp, s.eighthStemDown, s.sixteenthStemUp, s.sixteenthStemDown})
        for (int y = 0; y < stem.bottom - stem.top; ++y)
            EXPECT_TRUE(isDark(at(stem, 0, y))) << describe(stem) << " row " << y;
    // A stem up leaves the head at its top-right pixel, a stem down at its bottom-left.
    for (std::uint8_t style = 0; style < 3; ++style) {
        // The copied head is 9 by 9, so (8, 0) and (0, 8) are its corners. The hollow head serves
        // both stem directions and therefore needs ink at both.
        EXPECT_FALSE(isWhite(at(headUpGlyph(style), 8, 0)));
        EXPECT_FALSE(isWhite(at(headDownGlyph(style), 0, 8)));
        EXPECT_FALSE(isWhite(at(hollowHeadGlyph(style), 8, 0)));
        EXPECT_FALSE(isWhite(at(hollowHeadGlyph(style), 0, 8)));
        // A staff line through a filled head's middle row stays covered.
        for (int x = 0; x < 9; ++x) {
            // Row 4 is the middle of the nine. The hollow head is not part of this check.
            EXPECT_FALSE(isWhite(at(headUpGlyph(style), x, 4))) << int(style) << " column " << x;
            EXPECT_FALSE(isWhite(at(headDownGlyph(style), x, 4))) << int(style) << " column " << x;
        }
    }
    // The three head styles differ in colour.
    EXPECT_NE(at(s.headUpChordTone, 4, 4), at(s.headUpNonChordTone, 4, 4));
    // Together with the lines around it, this compares all three pairs, sampled at the middle of
    // the filled head.
    EXPECT_NE(at(s.headUpChordTone, 4, 4), at(s.headUpSounding, 4, 4));
    EXPECT_NE(at(s.headUpNonChordTone, 4, 4), at(s.headUpSounding, 4, 4));
}

}  // namespace
