/*
 * Paints notes, rests, beams, ties and staff heads into a bitmap 151 rows high and compares the
 * pixels with the glyph sheet or with rows and columns worked out by hand. The fixture ties a
 * painter to that bitmap; a test then calls a single drawing step, or paint() for a whole measure,
 * and reads the result back. The layout tests skip the bitmap and compare the list of views that
 * layoutMeasure builds. Both halves count time in ticks and pitch in staff positions, where one
 * position is 5 rows. Drawn pixels stay until they are wiped, so loops over separate notes clear
 * the canvas between cases.
 */
#include "editor/drawing/NotePainter.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Glyphs.h"
#include "model/Key.h"
#include "model/Measure.h"
#include "model/Utilities.h"

#include "editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const TStaffGlyphs& kStaff = glyphRects.staffGlyphs;
// qRgb gives fully opaque colours. at() forces the same alpha on what it reads, so the comparisons
// depend on the colour alone.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// A measure drawing of the 3/4 width and the painter's 151 rows on a copy of the sheet.
class NotePainterTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, since glyphMismatches reads the sheet. The
    // NoteLayoutTest tests form a separate suite and do not pass through here.
    static void SetUpTestSuite()
    {
        ensureGlyphSheet();
    }

    // The painter starts with the full size of the image. A test may lower painter.width
    // afterwards, which leaves real pixels to the right of the drawing that can be checked.
    NotePainterTest()
    {
        painter.canvas = &image.canvas();
        painter.width = image.width();
        painter.height = image.height();
    }

    QRgb at(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }
    bool isBlack(int x, int y) const { return at(x, y) == kBlack; }
    bool isWhite(int x, int y) const { return at(x, y) == kWhite; }

    // Pixels of the drawing in (x, y) + the glyph's copied area that differ from the
    // sheet, leaving out the rows listed.
    int glyphMismatches(int x, int y, const TRect& glyph, std::set<int> skipRows = {}) const
    {
        // Compares the area the painter copies, one row and one column less than the inclusive
        // rectangle. The result is a count, so a failure shows whether a few pixels or the whole
        // picture is off.
        const QImage& sheet = *getGlyphSheet();
        int mismatches = 0;
        for (int row = 0; row < glyph.bottom - glyph.top; ++row) {
            // The rows to skip are rows of the drawing, not of the glyph. For a head drawn from y
            // 56, skipping 60 leaves out the glyph's row 4.
            if (skipRows.count(y + row))
                continue;
            for (int column = 0; column < glyph.right - glyph.left; ++column) {
                if (at(x + column, y + row) != (sheet.pixel(glyph.left + column, glyph.top + row) | 0xFF000000))
                    ++mismatches;
            }
        }
        return mismatches;
    }

    bool allWhite(int left, int top, int right, int bottom) const
    {
        // right and bottom are exclusive, and an empty range counts as white.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (!isWhite(x, y))
                    return false;
        return true;
    }

    // Paints one measure of a motive that starts at tick 0.
    void paint(const TNoteList& notes, TMeasure measure, int hiddenUntil = 0, TKey key = TKey(0, false))
    {
        // The measure runs from tick 0 to its own length, so a note's time is its tick within the
        // measure: with two beats of 120 the times go from 0 up to 240.
        painter.paintMeasure(notes.cbegin(), notes.cend(), measure, 0, hiddenUntil, measure.getLength(), key);
    }

    // Declared before the painter, which holds a pointer to this image's canvas. Members are
    // destroyed in reverse order, so the painter goes first and the pointer never outlives its
    // target.
    TCustomBitmap image{TMeasure(3, 120).getWidth(), 151, "NotePainterTest"};
    TNotePainter painter;
};

// Treble lines at 30 to 70, bass lines at 90 to 130. Row 80 is missing on purpose: it belongs to
// middle C's ledger line. The set serves both as the rows where lines must be and as the rows to
// ignore where a line may cross a picture.
const std::set<int> kStaffRows = {30, 40, 50, 60, 70, 90, 100, 110, 120, 130};

TNote note(int time, int pitch, short duration, bool chording = true, std::uint8_t sign = 0)
{
    // By default the note gets the chord-tone head and no sign; the layout tests change these two
    // to reach the other heads and the accidentals.
    TNote n(time, pitch, duration);
    n.chording = chording;
    n.sign = sign;
    return n;
}

// ---------------------------------------------------------------------------
// Staff

TEST_F(NotePainterTest, DrawsTenStaffLinesAndTheBarLineUpToTheWidth)
{
    // Only the painter is narrowed; the image keeps the width of a 3/4 measure, so column 203
    // exists and can be shown to stay untouched.
    painter.width = TMeasure(2, 120).getWidth();  // 203
    paint({}, TMeasure(2, 120));
    for (int y = 0; y < 151; ++y) {
        const bool line = kStaffRows.count(y) > 0;
        EXPECT_EQ(isBlack(1, y), line) << "y " << y;
        EXPECT_EQ(isBlack(202, y), line) << "y " << y;
        // The lines stop short of the width; the bar line covers 30 up to 130.
        EXPECT_FALSE(isBlack(203, y)) << "y " << y;
        // The bar line also bridges the gap from 70 to 90 between the staves, where the other
        // columns are white.
        EXPECT_EQ(isBlack(0, y), y >= 30 && y <= 130) << "y " << y;
    }
}

TEST_F(NotePainterTest, LedgerLinesFollowThePosition)
{
    struct Case {
        int position;
        std::set<int> rows;
    };
    // A position's row is 150 - 5 * (position - 6). Position 34 lies at 10 and needs lines at 20
    // and 10; position 33 lies at 15, between lines, and needs only the one at 20.
    const Case cases[] = {
        {20, {80}}, {21, {}}, {19, {}}, {9, {}}, {8, {140}}, {7, {140}}, {6, {140, 150}},
        {31, {}},   {32, {20}}, {33, {20}}, {34, {20, 10}},
    };
    for (const Case& c : cases) {
        painter.clear();
        painter.drawLedgerLines(100, c.position);
        for (int y = 0; y < 151; ++y) {
            const bool line = c.rows.count(y) > 0;
            // The line reaches from 11 left of the note to 10 right of it, 22 pixels. The columns
            // just outside, 88 and 111, must stay free.
            EXPECT_EQ(isBlack(89, y), line) << "position " << c.position << " y " << y;
            EXPECT_EQ(isBlack(110, y), line) << "position " << c.position << " y " << y;
            EXPECT_FALSE(isBlack(88, y) || isBlack(111, y)) << "position " << c.position << " y " << y;
        }
    }
}

// ---------------------------------------------------------------------------
// Single notes

TEST_F(NotePainterTest, HeadSitsAtTheTimeAndPitchOfTheNote)
{
    struct Case {
        int time;
        int position;
        short duration;
        int x;  // ticks / 30 * 23 + 19
        int y;  // 150 - 5 * (position - 6)
    };
    // For time 120 the column is 120 / 30 * 23 + 19 = 111, and position 28 gives the row 150 - 5 *
    // 22 = 40. The cases cover both staves, both stem directions and a note between the staves.
    const Case cases[] = {
        {0, 24, 120, 19, 60},     // treble, stem up
        {120, 28, 120, 111, 40},  // treble, stem down
        {240, 13, 120, 203, 115}, // bass, stem up
        {60, 16, 240, 65, 100},   // hollow head, bass, stem down
        {180, 20, 60, 157, 80},   // middle C with its ledger line
    };
    for (const Case& c : cases) {
        painter.clear();
        paint({note(c.time, c.position, c.duration)}, TMeasure(3, 120));
        const bool stemUp = isStemUp(c.position);
        // The picture is taken from the painter itself, so this test judges the place alone.
        // Whether it is the right picture is settled by the test that follows.
        const TRect head = painter.headGlyph(c.duration, stemUp, 0);
        // The stem may touch the head's row on its side.
        std::set<int> skip = kStaffRows;
        skip.insert(stemUp ? c.y - 4 : c.y + 4);
        // (x, y) is the middle of a head whose copied area is 9 by 9, so its corner lies 4 left
        // and 4 up. Row 80 is not skipped, so for middle C the head must cover its ledger line.
        EXPECT_EQ(glyphMismatches(c.x - 4, c.y - 4, head, skip), 0) << "position " << c.position;
    }
}

TEST_F(NotePainterTest, HeadGlyphFollowsDurationDirectionAndStyle)
{
    for (std::uint8_t style = 0; style < 3; ++style) {
        EXPECT_EQ(painter.headGlyph(120, true, style), headUpGlyph(style));
        EXPECT_EQ(painter.headGlyph(90, false, style), headDownGlyph(style));
        EXPECT_EQ(painter.headGlyph(30, true, style), headUpGlyph(style));
        // From 240 on the head is hollow, and one picture serves both stem directions.
        EXPECT_EQ(painter.headGlyph(240, true, style), hollowHeadGlyph(style));
        EXPECT_EQ(painter.headGlyph(480, false, style), hollowHeadGlyph(style));
    }
    // If the styles shared one rectangle, the comparisons above would pass even with the style
    // ignored.
    EXPECT_NE(headUpGlyph(0), headUpGlyph(2));
}

TEST_F(NotePainterTest, StemGlyphFollowsTheDuration)
{
    struct Case {
        short duration;
        bool stemUp;
        TRect glyph;  // an empty rectangle: no stem
    };
    // A dot does not change the stem: 180 takes the plain one like 120, and 90 takes the eighth's.
    // 480 has no stem, and 150 has no picture of its own because the layout splits it into two
    // tied notes.
    const Case cases[] = {
        {120, true, kStaff.stem},           {180, false, kStaff.stem},
        {240, true, kStaff.stem},           {60, true, kStaff.eighthStemUp},
        {90, false, kStaff.eighthStemDown}, {30, true, kStaff.sixteenthStemUp},
        {30, false, kStaff.sixteenthStemDown}, {480, true, {}},
        {150, false, {}},
    };
    const int x = 100;
    const int y = 80;
    for (const Case& c : cases) {
        // No staff is drawn here, so the pictures can be compared without skipping rows.
        painter.clear();
        painter.drawStem(c.duration, x, y, c.stemUp);
        if (c.glyph.right == 0) {
            EXPECT_TRUE(allWhite(0, 0, painter.width, 151)) << c.duration;
            continue;
        }
        // A stem up covers rows y - 30 to y - 4 and meets the head at its top-right pixel, a stem
        // down rows y + 4 to y + 30 from the bottom-left one. For (100, 80) that is column 104,
        // rows 50 to 76, or column 96, rows 84 to 110.
        const int sx = c.stemUp ? x + 4 : x - 4;
        const int sy = c.stemUp ? y - 30 : y + 4;
        EXPECT_EQ(glyphMismatches(sx, sy, c.glyph), 0) << c.duration << " up " << c.stemUp;
        EXPECT_TRUE(isBlack(sx, sy + 10)) << c.duration;
    }
}

TEST_F(NotePainterTest, AccidentalStandsLeftOfTheHead)
{
    struct Case {
        std::uint8_t code;
        TRect glyph;
        int dy;
    };
    // dy is half the copied height, rounded down, which centres the sign on the note: 16 / 2 = 8
    // for the sharp, 15 / 2 = 7 for the natural and 11 / 2 = 5 for the double sharp. The two flat
    // codes draw nothing through this call.
    const Case cases[] = {
        {ACC_SHARP, kStaff.sharp, 8},   {ACC_DOUBLE_SHARP, kStaff.doubleSharp, 5},
        {ACC_NATURAL, kStaff.natural, 7}, {ACC_NONE, {}, 0},
        {ACC_FLAT, {}, 0},              {ACC_DOUBLE_FLAT, {}, 0},
    };
    for (const Case& c : cases) {
        painter.clear();
        painter.drawAccidental(100, 80, c.code);
        if (c.glyph.right == 0) {
            EXPECT_TRUE(allWhite(0, 0, painter.width, 151)) << int(c.code);
            continue;
        }
        // The sharp is 8 wide and starts at 100 - 4 - 8 = 88. It copies 7 columns, 88 to 94, which
        // leaves column 95 free before the head begins at 96.
        EXPECT_EQ(glyphMismatches(100 - 4 - rectWidth(c.glyph), 80 - c.dy, c.glyph), 0) << int(c.code);
    }
}

TEST_F(NotePainterTest, DottedNoteCarriesItsDot)
{
    for (const short duration : {short(90), short(120), short(180)}) {
        painter.clear();
        // Position 28 lies at y 40. The dot copies 3 by 3 pixels from (107, 39), so it is centred
        // on the head's row, 7 columns right of the head's middle.
        painter.drawNote(28, 0, duration, 100, 0);
        if (duration != 120) {
            EXPECT_EQ(glyphMismatches(107, 39, kStaff.dot), 0) << duration;
        } else {
            EXPECT_TRUE(allWhite(107, 39, 110, 42));
        }
    }
}

// ---------------------------------------------------------------------------
// Rests

TEST_F(NotePainterTest, DecomposesRestsGreedily)
{
    struct Case {
        int ticks;
        std::vector<short> rests;
    };
    // The largest rest that fits is taken first. 359 gives 240, leaving 119; 120 no longer fits,
    // so 90 follows, and the last 29 are dropped because they are shorter than the smallest rest,
    // 30. Zero and negative spans give an empty list.
    const Case cases[] = {
        {240, {240}}, {360, {240, 120}}, {120, {120}}, {180, {180}},
        {450, {240, 180, 30}}, {510, {480, 30}}, {359, {240, 90}},
        {29, {}}, {0, {}}, {-60, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBasePainter::decomposeRest(c.ticks), c.rests) << c.ticks;
}

TEST_F(NotePainterTest, RestIsCentredInItsSpan)
{
    struct Case {
        short duration;
        int ticks;
        short previousDuration;
        int previousCentre;
        int centre;
        TRect glyph;
        int x;
        int top;
    };
    const Case cases[] = {
        // After a quarter at 0 (x 19): up to timeToX(240) = 203.
        {120, 120, 120, -1, 111, kStaff.quarterRest, 107, 36},
        // The first rest of a measure spans from timeToX(-30) = -4.
        {240, 0, 30, -1, 99, kStaff.halfWholeRest, 95, 47},
        {480, 0, 30, -1, 191, kStaff.halfWholeRest, 187, 41},
        // After an earlier rest centred on 99: from 99 up to timeToX(360) = 295.
        {120, 240, -1, 99, 197, kStaff.quarterRest, 193, 36},
        {30, 60, 60, -1, 53, kStaff.sixteenthRest, 49, 42},
        // Dotted: moved left by (4 + 3) / 2 more, the dot to its right.
        {180, 120, -1, 111, 180, kStaff.quarterRest, 173, 36},
        {90, 0, 30, -1, 42, kStaff.eighthRest, 36, 42},
    };
    for (const Case& c : cases) {
        painter.clear();
        // The returned centre is the value to hand in as previousCentre for the rest that follows,
        // which is how the case starting from 99 comes about.
        EXPECT_EQ(painter.drawRest(c.duration, c.ticks, c.previousDuration, c.previousCentre, true), c.centre)
            << c.duration;
        EXPECT_EQ(glyphMismatches(c.x, c.top, c.glyph), 0) << c.duration;
        if (isDottedDuration(c.duration)) {
            const int w = rectWidth(c.glyph);
            // The dot stands 2 columns after the rest's inclusive width and slightly above its
            // middle. For the dotted quarter rest that is x 173 + 9 + 2 = 184 and y 36 + (20 - 4 -
            // 2) / 2 = 43.
            EXPECT_EQ(glyphMismatches(c.x + w + 2, c.top + (rectHeight(c.glyph) - rectHeight(kStaff.dot) - 2) / 2,
                                      kStaff.dot),
                      0)
                << c.duration;
        }
        // Hidden, it takes the same room and draws nothing.
        painter.clear();
        // The centre must not depend on visibility, or the rests after a hidden one would shift.
        EXPECT_EQ(painter.drawRest(c.duration, c.ticks, c.previousDuration, c.previousCentre, false), c.centre);
        EXPECT_TRUE(allWhite(0, 0, painter.width, 151)) << c.duration;
    }
}

TEST_F(NotePainterTest, EmptyMeasuresAreFilledWithTheirRests)
{
    // 3/4: a half rest centred in the measure, then a quarter rest centred from there on.
    paint({}, TMeasure(3, 120));
    EXPECT_EQ(glyphMismatches(95, 47, kStaff.halfWholeRest), 0);
    EXPECT_EQ(glyphMismatches(193, 36, kStaff.quarterRest, kStaffRows), 0);
}

// ---------------------------------------------------------------------------
// Layout

struct ViewRow {
    // NO_PITCH marks a rest.
    int position;
    short duration;
    // 0 stands alone, whether note or rest; 1 belongs to a beamed group; 2 is one part of a tied
    // note.
    int kind;
    // The first member of a beamed group holds the index of the last, the others their own: four
    // notes give 3, 1, 2, 3 and two notes give 1, 1. A tied pair gives 1, then 0.
    int index;
    int accidental = 0;
    int headStyle = 0;
    bool operator==(const ViewRow&) const = default;
};

// GoogleTest prints the rows with this when a comparison fails. It is found through the row's
// type, so it has to stay in the same namespace as ViewRow.
std::ostream& operator<<(std::ostream& out, const ViewRow& row)
{
    return out << "{" << row.position << ", " << row.duration << ", kind " << row.kind << ", index " << row.index
               << ", acc " << row.accidental << ", head " << row.headStyle << "}";
}

std::vector<ViewRow> rows(const TNoteViews& views)
{
    // Reduces the views to the six values that the expected tables spell out; a difference
    // elsewhere in a view would not show.
    std::vector<ViewRow> out;
    for (const TNoteView& v : views)
        out.push_back({v.position, v.duration, v.kind, v.index, v.accidental, v.headStyle});
    return out;
}

TEST(NoteLayoutTest, LaysOutTheWorkedMeasures)
{
    const TKey cMajor(0, false);
    struct Case {
        const char* name;
        TMeasure measure;
        TNoteList notes;
        int hiddenUntil;
        std::vector<ViewRow> views;
    };
    const int R = NO_PITCH;
    // Notes share a beam when they are shorter than a quarter, follow each other without a rest,
    // lie in the same beat and stay on one staff. Times 60 and 120 fall into different beats of
    // 120, so those eighths remain single. Free time is filled with rests: after a note of 150 in
    // a measure of 240, 90 is left and becomes one dotted rest. A hidden rest is still listed,
    // because it takes up room.
    const Case cases[] = {
        {"empty 2/4", TMeasure(2, 120), {}, 0, {{R, 240, 0, 0}}},
        {"empty 3/4", TMeasure(3, 120), {}, 0, {{R, 240, 0, 0}, {R, 120, 0, 0}}},
        {"empty 2/8", TMeasure(2, 60), {}, 0, {{R, 120, 0, 0}}},
        {"empty 3/8", TMeasure(3, 60), {}, 0, {{R, 180, 0, 0}}},
        {"four sixteenths on one beat",
         TMeasure(2, 120),
         {note(0, 22, 30), note(30, 23, 30), note(60, 24, 30), note(90, 25, 30)},
         0,
         {{22, 30, 1, 3}, {23, 30, 1, 1}, {24, 30, 1, 2}, {25, 30, 1, 3}, {R, 120, 0, 0}}},
        {"eighths in two beats stay single",
         TMeasure(2, 120),
         {note(60, 24, 60), note(120, 25, 60)},
         0,
         {{R, 60, 0, 0}, {24, 60, 0, 0}, {25, 60, 0, 0}, {R, 60, 0, 0}}},
        {"eighths on one beat are beamed",
         TMeasure(2, 120),
         {note(0, 24, 60), note(60, 25, 60)},
         0,
         {{24, 60, 1, 1}, {25, 60, 1, 1}, {R, 120, 0, 0}}},
        {"a staff change splits a group",
         TMeasure(2, 120),
         {note(0, 24, 60), note(60, 16, 60)},
         0,
         {{24, 60, 0, 0}, {16, 60, 0, 0}, {R, 120, 0, 0}}},
        {"a rest splits a group",
         TMeasure(2, 120),
         {note(0, 24, 30), note(60, 25, 60)},
         0,
         {{24, 30, 0, 0}, {R, 30, 0, 0}, {25, 60, 0, 0}, {R, 120, 0, 0}}},
        {"a quarter closes a group",
         TMeasure(2, 120),
         {note(0, 24, 90), note(90, 25, 30), note(120, 26, 120)},
         0,
         {{24, 90, 1, 1}, {25, 30, 1, 1}, {26, 120, 0, 0}}},
        {"150 is a quarter tied to a sixteenth",
         TMeasure(2, 120),
         {note(0, 24, 150)},
         0,
         {{24, 120, 2, 1}, {24, 30, 2, 0}, {R, 90, 0, 0}}},
        {"210 is a quarter tied to a dotted eighth",
         TMeasure(2, 120),
         {note(0, 24, 210), note(210, 25, 30)},
         0,
         {{24, 120, 2, 1}, {24, 90, 2, 0}, {25, 30, 0, 0}}},
        {"eighth beats group by eighths",
         TMeasure(3, 60),
         {note(0, 24, 30), note(30, 25, 30), note(60, 26, 60), note(120, 27, 60)},
         0,
         {{24, 30, 1, 1}, {25, 30, 1, 1}, {26, 60, 0, 0}, {27, 60, 0, 0}}},
        {"anacrusis of 60 in 2/4 behind a hidden rest",
         TMeasure(2, 120),
         {note(180, 24, 60)},
         180,
         {{R, 180, 0, 0}, {24, 60, 0, 0}}},
        {"head styles",
         TMeasure(2, 120),
         {note(0, 24, 120, true), note(120, 25, 120, false)},
         0,
         {{24, 120, 0, 0, 0, 0}, {25, 120, 0, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        // The beat value decides the grouping: with beats of 60, two sixteenths are joined while
        // the eighths after them each fill a beat alone.
        const TNoteViews views = TNotePainter::layoutMeasure(c.notes.cbegin(), c.notes.cend(), 0,
                                                              c.measure.getLength(), c.measure.getBeatValue(),
                                                              c.hiddenUntil, cMajor);
        EXPECT_EQ(rows(views), c.views) << c.name;
    }
}

TEST(NoteLayoutTest, OnlyTheFirstRaisedNoteOfAMeasureShowsItsSign)
{
    for (const int signature : {0, -1, -4}) {
        const TKey minor(signature, true);
        int raised = 20;
        // Searches upwards from middle C for the position that the key raises. The search has no
        // upper limit, so it relies on the minor key having such a position.
        while (!minor.isRaisedSeventh(raised))
            ++raised;
        // Taken from the key because it varies with the signature: A minor raises G to G sharp,
        // while F minor, with four flats, raises E flat to E natural.
        const int expected = minor.accidentalFor(raised, 1);
        // With no sign expected, the first note could not be told from the later ones that must
        // show none.
        ASSERT_NE(expected, ACC_NONE);
        // The unraised note in the middle shows that the sign is remembered across other notes and
        // not only for a direct repeat.
        const TNoteList notes = {note(0, raised, 60, true, 1), note(60, raised + 1, 60), note(120, raised, 120, true, 1)};
        const TNoteViews views = TNotePainter::layoutMeasure(notes.cbegin(), notes.cend(), 0, 240, 120, 0, minor);
        ASSERT_EQ(views.size(), 3u);
        EXPECT_EQ(views[0].accidental, expected) << signature;
        EXPECT_EQ(views[1].accidental, ACC_NONE);
        EXPECT_EQ(views[2].accidental, ACC_NONE);
    }
}

TEST(NoteLayoutTest, SoundingNotesGetTheSoundingHead)
{
    // The three notes would otherwise differ in head style, so sounding has to win over chording.
    // They fill the measure of 240 exactly, which keeps rests out of the loop below.
    TNoteList notes = {note(0, 24, 60, false), note(60, 25, 60, true), note(120, 26, 120)};
    for (TNote& n : notes)
        n.sounding = true;
    const TNoteViews views = TNotePainter::layoutMeasure(notes.cbegin(), notes.cend(), 0, 240, 120, 0, TKey(0, false));
    for (const TNoteView& view : views)
        EXPECT_EQ(view.headStyle, TNoteView::Sounding);
}

TEST(NoteLayoutTest, TiedPartsCarryTheSignOnlyOnTheQuarter)
{
    const TKey minor(0, true);
    int raised = 20;
    while (!minor.isRaisedSeventh(raised))
        ++raised;
    const TNoteList notes = {note(0, raised, 210, true, 1)};
    const TNoteViews views = TNotePainter::layoutMeasure(notes.cbegin(), notes.cend(), 0, 240, 120, 0, minor);
    // The two parts are 120 and 90; the 30 ticks left over add a rest after them, so the list may
    // be longer than two. The ASSERT keeps the indexing below within the list.
    ASSERT_GE(views.size(), 2u);
    EXPECT_EQ(views[0].accidental, ACC_SHARP);
    EXPECT_EQ(views[1].accidental, ACC_NONE);
}

// ---------------------------------------------------------------------------
// Measures as drawn

TEST_F(NotePainterTest, AnacrusisFollowsItsHiddenRests)
{
    struct Case {
        int hiddenUntil;
        int restX;  // the visible rest that opens the anacrusis, -1 none
    };
    const Case cases[] = {
        // An anacrusis of an eighth: the rests of ticks 0..180 take room, unseen.
        {180, -1},
        // Of a quarter that opens with an eighth rest: that rest is centred from
        // timeToX(90) = 88 to timeToX(180) = 157, not from the hidden rest before it.
        {120, 122 - 3},
    };
    for (const Case& c : cases) {
        painter.clear();
        paint({note(180, 24, 60)}, TMeasure(2, 120), c.hiddenUntil);
        const int x = 157;  // timeToX(180)
        std::set<int> skip = kStaffRows;
        // The flagged stem meets the head on its top row, so row 56 is left out along with the
        // staff lines.
        skip.insert(60 - 4);
        EXPECT_EQ(glyphMismatches(x - 4, 60 - 4, kStaff.headUpChordTone, skip), 0);
        EXPECT_TRUE(isBlack(x + 4, 40));  // the flagged stem
        if (c.restX != -1) {
            // The eighth rest copies rows 42 to 60 and therefore crosses the lines at 50 and 60.
            EXPECT_EQ(glyphMismatches(c.restX, 42, kStaff.eighthRest, kStaffRows), 0);
        }
        // Everything left of the first visible sign must be bare staff. Without an opening rest
        // the check ends at 157 - 20 = 137, a little before the head. Column 0 is left out because
        // the bar line is there.
        const int blankUntil = c.restX != -1 ? c.restX : x - 20;
        for (int y = 1; y < 151; ++y)
            for (int column = 1; column < blankUntil; ++column)
                if (!kStaffRows.count(y)) {
                    ASSERT_TRUE(isWhite(column, y)) << column << ", " << y;
                }
    }
}

struct BeamCase {
    const char* name;
    TNoteList notes;
    std::vector<int> stems;     // stem x of each member
    int mainTop;                // first of the three rows of the main beam
    // Second-beam runs [left, right] on the three rows from secondTop.
    int secondTop;
    std::vector<std::pair<int, int>> seconds;
};

TEST_F(NotePainterTest, BeamsJoinTheStemsOfAGroup)
{
    // A stem stands 4 right of the head's middle when it points up and 4 left when down: ticks 0
    // and 30 lie at 19 and 42, which gives 23 and 46. The 31 rows reach the beam's outer edge, so
    // above a head at 55 the beam starts at 55 - 31 = 24, while below a head at 40 it ends at 71
    // and starts at 69. The second beam lies 5 rows nearer to the heads.
    const BeamCase cases[] = {
        // Stems up (3 > -1): beam 31 above the highest head (pitchToY(25) = 55).
        {"four sixteenths, treble", {note(0, 22, 30), note(30, 23, 30), note(60, 24, 30), note(90, 25, 30)},
         {23, 46, 69, 92}, 24, 29, {{23, 91}}},
        // Stems down: beam 31 below the lowest head (pitchToY(28) = 40); the
        // sixteenth after a dotted eighth gets a stub to its left.
        {"dotted eighth and sixteenth, treble", {note(0, 28, 90), note(90, 29, 30)}, {15, 84}, 69, 64, {{74, 83}}},
        // Bass, above its middle line: stems down, beam below pitchToY(15) = 105; the
        // leading sixteenth's stub points right.
        {"sixteenth and dotted eighth, bass", {note(120, 15, 30), note(150, 16, 90)}, {107, 130}, 134, 129,
         {{107, 117}}},
        // Bass, below its middle line: stems up, beam above pitchToY(13) = 115.
        {"two eighths, bass", {note(120, 12, 60), note(180, 13, 60)}, {115, 161}, 84, 89, {}},
    };
    for (const BeamCase& c : cases) {
        painter.clear();
        paint(c.notes, TMeasure(2, 120));
        // The direction is read from the order of the two beams, since the second one is on the
        // side of the heads. The two eighths have no second beam but still need secondTop for
        // this.
        const bool stemUp = c.secondTop > c.mainTop;
        for (int y = c.mainTop; y < c.mainTop + 3; ++y) {
            // The main beam begins and ends exactly at the outer stems. On a staff row the pixel
            // beside it is black anyway and proves nothing.
            EXPECT_FALSE(isBlack(c.stems.front() - 1, y) && !kStaffRows.count(y)) << c.name << " y " << y;
            for (int x = c.stems.front(); x <= c.stems.back(); ++x)
                ASSERT_TRUE(isBlack(x, y)) << c.name << " main beam " << x << ", " << y;
            EXPECT_FALSE(isBlack(c.stems.back() + 1, y) && !kStaffRows.count(y)) << c.name << " y " << y;
        }
        for (const auto& [left, right] : c.seconds) {
            for (int y = c.secondTop; y < c.secondTop + 3; ++y) {
                for (int x = left; x <= right; ++x)
                    ASSERT_TRUE(isBlack(x, y)) << c.name << " second beam " << x << ", " << y;
                if (kStaffRows.count(y))
                    continue;
                // An end that touches a stem of the group cannot be white beyond it: the run 23 to
                // 91 stops beside the stem at 92. Only free ends are checked, such as column 73
                // left of the stub from 74 to 83.
                if (std::find(c.stems.begin(), c.stems.end(), left - 1) == c.stems.end()) {
                    EXPECT_FALSE(isBlack(left - 1, y)) << c.name << " y " << y;
                }
                if (std::find(c.stems.begin(), c.stems.end(), right + 1) == c.stems.end()) {
                    EXPECT_FALSE(isBlack(right + 1, y)) << c.name << " y " << y;
                }
            }
        }
        // Every stem runs from its head to the beam.
        auto member = c.notes.begin();
        for (const int sx : c.stems) {
            // member advances together with the stems, so a case must list one stem per note in
            // the same order.
            const int y = pitchToY(member->pitch, 150);
            // A stem up is followed from just below the main beam down to the head's top row, a
            // stem down from the head's bottom row to the beam. For the first note of the first
            // case, at y 70, that is rows 27 to 66.
            const int from = stemUp ? c.mainTop + 3 : y + 4;
            const int to = stemUp ? y - 4 : c.mainTop;
            for (int row = from; row <= to; ++row)
                ASSERT_TRUE(isBlack(sx, row)) << c.name << " stem " << sx << ", " << row;
            ++member;
        }
    }
}

TEST_F(NotePainterTest, TieArcsBelowStemUpHeadsAndAboveStemDownHeads)
{
    struct Case {
        int position;
        int arcFrom;  // rows where the arc's middle lies
        int arcTo;
        int clearFrom;  // rows on the other side of the heads
        int clearTo;
    };
    const Case cases[] = {
        {24, 71, 79, 41, 49},  // heads at y 60: arc down to about yc + 12 = 78
        {28, 21, 29, 51, 59},  // heads at y 40: arc up to about yc - 12 = 22
    };
    for (const Case& c : cases) {
        painter.clear();
        // 150 is drawn as a quarter at x 19 tied to a sixteenth at x 111.
        paint({note(0, c.position, 150)}, TMeasure(2, 120));
        const int middle = (19 + 111) / 2;  // between the quarter and the sixteenth
        bool arc = false;
        // One black pixel in the range is enough, since the exact row of the curve's turning point
        // is not fixed.
        for (int y = c.arcFrom; y <= c.arcTo; ++y)
            arc = arc || isBlack(middle, y);
        EXPECT_TRUE(arc) << c.position;
        for (int y = c.clearFrom; y <= c.clearTo; ++y)
            EXPECT_TRUE(isWhite(middle, y) || kStaffRows.count(y)) << c.position << " y " << y;
    }
}

// ---------------------------------------------------------------------------
// Staff head

TEST_F(NotePainterTest, HeadWidthCountsClefAndSigns)
{
    struct Case {
        int signature;
        int width;
    };
    // Clef 43 wide, sharps 8, flats 6, each sign with 2 of space, 11 more after them.
    const Case cases[] = {{0, 48}, {1, 64}, {2, 74}, {7, 124}, {-1, 62}, {-3, 78}, {-7, 110}};
    // Three flats give 43 + 3 * (6 + 2) + 11 = 78, seven sharps 43 + 7 * (8 + 2) + 11 = 124.
    // Without signs the space after the clef is 5 instead of 11, hence 48.
    for (const Case& c : cases)
        EXPECT_EQ(painter.getHeadWidth(c.signature), c.width) << c.signature;
}

TEST_F(NotePainterTest, StaffHeadDrawsClefKeySignatureAndMeter)
{
    struct Case {
        int signature;
        TMeasure measure;
    };
    const Case cases[] = {{3, TMeasure(3, 120)}, {-2, TMeasure(2, 60)}, {0, TMeasure(2, 120)}};
    for (const Case& c : cases) {
        // The canvas is not cleared between cases, so drawStaffHead itself has to remove the head
        // before it: three sharps are followed by two flats in the same columns.
        painter.drawStaffHead(c.signature, c.measure);
        // No rows are skipped because the clef picture brings its own staff lines. Drawn from y
        // 19, its line rows 11 and 71 fall on 30 and 90, the top lines of the two staves.
        EXPECT_EQ(glyphMismatches(0, 19, kStaff.clef), 0);

        // Sign i of the treble at x 50 + i * (w + 2), y = pitchToY(position) - 8; the
        // bass signs below it in the same columns.
        const TRect sign = c.signature > 0 ? kStaff.sharp : kStaff.flat;
        // The first seven positions are the treble staff in the order the signs are written, the
        // next seven the bass. A bass sign lies 14 positions lower, two octaves: 30 becomes 16.
        const int sharps[] = {30, 27, 31, 28, 25, 29, 26, 16, 13, 17, 14, 11, 15, 12};
        const int flats[] = {26, 29, 25, 28, 31, 27, 30, 12, 15, 11, 14, 17, 13, 16};
        const int n = std::abs(c.signature);
        for (int staff = 0; staff < 2; ++staff) {
            for (int i = 0; i < n; ++i) {
                const int position = (c.signature > 0 ? sharps : flats)[staff * 7 + i];
                // The first sharp, position 30, lies at y 30 and is drawn from (50, 22); the
                // second, position 27, at y 45 from (60, 37). Without a signature the loop does
                // not run, and the case covers just the clef and the meter.
                EXPECT_EQ(glyphMismatches(50 + i * (rectWidth(sign) + 2), pitchToY(position, 150) - 8, sign,
                                          kStaffRows),
                          0)
                    << c.signature << " sign " << i;
            }
        }
        const int headWidth = painter.getHeadWidth(c.signature);
        const int signatureWidth = painter.getSignatureWidth(c.signature, c.measure);
        // The meter needs more room than the 5 columns of plain space, so a width that forgot the
        // numbers would fail here.
        EXPECT_GT(signatureWidth, headWidth + 5);
        // The staff lines run on past the clef; the numbers stand in their bands
        // between the head and the head's full width, nothing beyond it.
        EXPECT_TRUE(isBlack(painter.width - 1, 30));
        // Each staff is split at its middle line into an upper and a lower band, one number of the
        // meter in each.
        for (const int bandTop : {30, 50, 90, 110}) {
            bool ink = false;
            // The rows start below the band's top line and end above its bottom line. The line in
            // between is excluded by kStaffRows, so the ink found must come from a number.
            for (int y = bandTop + 1; y < bandTop + 20; ++y)
                for (int x = headWidth; x < signatureWidth; ++x)
                    ink = ink || (isBlack(x, y) && !kStaffRows.count(y));
            EXPECT_TRUE(ink) << c.signature << " band " << bandTop;
            // Stops before the next staff line at bandTop + 10, so these nine rows hold no line
            // and have to be entirely white.
            EXPECT_TRUE(allWhite(signatureWidth, bandTop + 1, painter.width, bandTop + 10));
        }
    }
}

}  // namespace
