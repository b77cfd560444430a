// Plain and masked sheet copies, lines, boxes and the symbol pair, checked pixel by pixel.

#include "editor/drawing/GlyphSheetFixture.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "platform/qt/QtColor.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// The top byte is full alpha, which pixel() reports for RGB32 images, so expected values need it
// too.
constexpr QRgb kWhite = 0xFFFFFFFF;

QRgb rgb(COLORREF colour)
{
    // A COLORREF keeps red in its low byte and QRgb keeps blue there, so the two cannot be
    // compared directly: 0x0000FF becomes opaque red, 0xFFFF0000.
    return platform::toQColor(colour).rgb();
}

// A little sheet: the rectangle (2, 1, 6, 4) holds a 4 x 3 picture of white and
// dark pixels, framed by red pixels that a correct copy never reaches.
QImage testSheet()
{
    QImage sheet(10, 8, QImage::Format_RGB32);
    sheet.fill(Qt::red);
    const QRgb picture[3][4] = {
        {kWhite, qRgb(0, 0, 0), kWhite, qRgb(128, 128, 128)},
        {qRgb(0x80, 0xFF, 0x0F), kWhite, kWhite, qRgb(0, 0, 0)},
        {kWhite, kWhite, qRgb(0x40, 0x40, 0xFF), kWhite},
    };
    // Moves the 4 x 3 table to the rectangle's corner: entry (0, 0) lands on (2, 1) and entry (3,
    // 2) on (5, 3).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            sheet.setPixel(2 + x, 1 + y, picture[y][x]);
    return sheet;
}

// Right and bottom are exclusive: 6 - 2 = 4 columns and 4 - 1 = 3 rows.
constexpr TRect kPicture{2, 1, 6, 4};

TEST(CopyBitmapRect, CopiesRightMinusLeftColumnsAndBottomMinusTopRows)
{
    const QImage sheet = testSheet();
    TCustomBitmap target(12, 10, "Tester");
    copyBitmapRect(target.canvas(), sheet, kPicture, 5, 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 5 && x < 9 && y >= 4 && y < 7;
            // Maps a target pixel back to the sheet: (5, 4) comes from (2, 1) and (8, 6) from (5,
            // 3). Outside that block the bitmap's initial white must remain.
            const QRgb expected = inside ? sheet.pixel(2 + x - 5, 1 + y - 4) : kWhite;
            EXPECT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(CopyBitmapRectMasked, WhiteLeavesTheCanvasDarkDarkensItAndTheModeReturnsToPlain)
{
    const QImage sheet = testSheet();
    const QRgb ground = qRgb(0xC8, 0x96, 0x64);
    TCustomBitmap target(6, 5, "Tester");
    QPainter& canvas = target.canvas();
    canvas.fillRect(0, 0, 6, 5, QColor(ground));
    // Starting from a mode that is neither the masked copy's nor the plain one shows that the copy
    // sets the plain mode at its end and does not restore what it found.
    canvas.setCompositionMode(QPainter::CompositionMode_Xor);
    copyBitmapRectMasked(canvas, sheet, kPicture, 1, 1);
    EXPECT_EQ(canvas.compositionMode(), QPainter::CompositionMode_SourceOver);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb source = sheet.pixel(2 + x, 1 + y);
            // The masked copy joins source and ground bit by bit. White leaves the ground, black
            // gives black, and 0x80FF0F over 0xC89664 gives 0x809604. The alpha is put back for
            // the comparison.
            EXPECT_EQ(target.pixel(1 + x, 1 + y), (source & ground) | 0xFF000000) << x << "," << y;
        }
    EXPECT_EQ(target.pixel(0, 0), ground);
    EXPECT_EQ(target.pixel(5, 4), ground);
    // The next plain copy replaces again.
    drawGlyph(canvas, 1, 1, kPicture, sheet);
    // The picture's first pixel is white, which a masked copy would leave as ground, so white here
    // proves a plain one.
    EXPECT_EQ(target.pixel(1, 1), kWhite);
}

TEST(DrawGlyph, TakeThePositionFirstAndMatchTheCopies)
{
    const QImage sheet = testSheet();
    TCustomBitmap plain(8, 8, "Tester");
    TCustomBitmap viaCopy(8, 8, "Tester");
    // The ground must not be white: there a masked copy gives the same pixels as a plain one, and
    // a mix-up of the two would go unseen.
    plain.canvas().fillRect(0, 0, 8, 8, QColor(90, 160, 200));
    viaCopy.canvas().fillRect(0, 0, 8, 8, QColor(90, 160, 200));
    drawGlyphMasked(plain.canvas(), 3, 2, kPicture, sheet);
    copyBitmapRectMasked(viaCopy.canvas(), sheet, kPicture, 3, 2);
    EXPECT_TRUE(plain == viaCopy);
    // This second picture overlaps the masked one at (3, 4), so the comparison also covers a plain
    // copy laid over earlier drawing.
    drawGlyph(plain.canvas(), 0, 4, kPicture, sheet);
    copyBitmapRect(viaCopy.canvas(), sheet, kPicture, 0, 4);
    EXPECT_TRUE(plain == viaCopy);
}

TEST(CopyBitmapRect, AnEmptyRectangleCopiesNothing)
{
    const QImage sheet = testSheet();
    TCustomBitmap target(4, 4, "Tester");
    // With four zeros, width and height are 0. The sheet is red at (0, 0), so even one copied
    // pixel would show on the white target, masked or not.
    copyBitmapRect(target.canvas(), sheet, TRect{}, 0, 0);
    copyBitmapRectMasked(target.canvas(), sheet, TRect{}, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.pixel(x, y), kWhite);
}

// Lines leave their end point undrawn in every direction, so that lines drawn on
// from where the last one ended cover no pixel twice.
TEST(DrawLineTo, EveryPixelFromTheStartButTheEndPoint)
{
    using Pixels = std::set<std::pair<int, int>>;
    const struct {
        const char* what;
        int x1, y1, x2, y2;
        // The pixels expected, start included and end left out; their order does not matter. For
        // the slanted line y is x / 3 rounded: x 1 gives 0, x 2 to 4 give 1 and x 5 gives 2, while
        // (6, 2) stays undrawn.
        Pixels drawn;
    } cases[] = {
        {"right", 1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"left", 5, 2, 1, 2, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
        {"down", 3, 0, 3, 3, {{3, 0}, {3, 1}, {3, 2}}},
        {"up", 3, 3, 3, 0, {{3, 3}, {3, 2}, {3, 1}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"back up the diagonal", 3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}}},
        {"slanted", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {"steep", 1, 6, 3, 0, {{1, 6}, {1, 5}, {2, 4}, {2, 3}, {2, 2}, {3, 1}}},
        {"one point", 2, 2, 2, 2, {}},
    };
    for (const auto& c : cases) {
        TCustomBitmap bitmap(7, 7, "Tester");
        drawLineTo(bitmap.canvas(), c.x1, c.y1, c.x2, c.y2, 0x0000FF);
        Pixels drawn;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                if (bitmap.pixel(x, y) != kWhite) {
                    // A blended, half-tinted pixel would fail here, so lines must be drawn without
                    // smoothing.
                    EXPECT_EQ(bitmap.pixel(x, y), rgb(0x0000FF)) << c.what;
                    drawn.insert({x, y});
                }
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
}

// Boxes: outline, two edges and fill, laid as a bordered rectangle and lines without end points.
struct BoxCase {
    const char* what;
    // A plain function pointer, which the lambdas in the tables convert to because they capture
    // nothing. expectBox does not call it, so it may be null when a test draws the box itself.
    void (*draw)(TCustomBitmap&);
    COLORREF fill;
    COLORREF edge;     // left and top edges
    COLORREF outline;  // right and bottom, and the corners the edges leave
};

void expectBox(const TCustomBitmap& b, int x0, int y0, int w, int h, const BoxCase& c)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            COLORREF expected = c.fill;
            const bool border = x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1;
            if (border)
                expected = c.outline;
            // The edge takes the top-left corner but leaves the top-right and bottom-left ones to
            // the outline. For a 7 x 5 box at (0, 0) it covers x 0 to 5 of the top row and y 1 to
            // 3 of the left column.
            if ((x == x0 && y > y0 && y < y0 + h - 1) || (y == y0 && x < x0 + w - 1))
                expected = c.edge;
            EXPECT_EQ(b.pixel(x, y), rgb(expected)) << c.what << " at " << x << "," << y;
        }
}

TEST(Boxes, RaisedSunkenFramedAndWhiteLayTheirPixelsLikeTheClassLibrary)
{
    // Raised and sunken differ just in having the light and dark border colours swapped. The
    // framed and white boxes use one colour for the whole border.
    const BoxCase cases[] = {
        {"raised", [](TCustomBitmap& b) { drawRaisedBox(b, 0xC8D0D4, 7, 5); }, 0xC8D0D4, 0xFFFFFF, 0x808080},
        {"sunken", [](TCustomBitmap& b) { drawSunkenBox(b, 0xC8D0D4, 7, 5); }, 0xC8D0D4, 0x808080, 0xFFFFFF},
        {"framed", [](TCustomBitmap& b) { fillFramedBox(b.canvas(), 7, 5, 0xDEF596); }, 0xDEF596, 0x808080,
         0x808080},
        {"white", [](TCustomBitmap& b) { clearToWhite(b.canvas(), 7, 5); }, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    };
    for (const BoxCase& c : cases) {
        TCustomBitmap bitmap(9, 7, "Tester");
        // White is a border colour in some cases and the bitmap's own starting colour, so a black
        // ground is needed to see which pixels were laid.
        bitmap.canvas().fillRect(0, 0, 9, 7, Qt::black);
        c.draw(bitmap);
        expectBox(bitmap, 0, 0, 7, 5, c);
        // Nothing outside (0, 0, 7, 5).
        EXPECT_EQ(bitmap.pixel(7, 0), qRgb(0, 0, 0)) << c.what;
        EXPECT_EQ(bitmap.pixel(0, 5), qRgb(0, 0, 0)) << c.what;
    }
}

TEST(Boxes, Draw3dBoxTakesItsPlaceAndThreeColours)
{
    TCustomBitmap bitmap(12, 10, "Tester");
    draw3dBox(bitmap, 0x0000FF, 0x00FF00, 0xFF0000, 3, 2, 6, 4);
    // Three different colours make a swapped argument visible. The box covers x 3 to 8 and y 2 to
    // 5, and the probes below lie just left of it, right of it and under it.
    expectBox(bitmap, 3, 2, 6, 4, {"3d", nullptr, 0x0000FF, 0x00FF00, 0xFF0000});
    EXPECT_EQ(bitmap.pixel(2, 2), kWhite);
    EXPECT_EQ(bitmap.pixel(9, 5), kWhite);
    EXPECT_EQ(bitmap.pixel(3, 6), kWhite);
}

// drawGlyphPair: 8 x 17 and 14 x 9 (inclusive) centred on x 100 at top 10 put the
// first at (88, 10) and the second at (99, 18).
TEST(DrawGlyphPair, CentresBothPicturesWithBottomsAligned)
{
    QImage sheet(40, 20, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    // Counted inclusively this is 8 x 17, the size used for placing, yet 7 x 16 pixels are copied.
    // The red strips lie on the left-over column and row and would show if one more were taken.
    const TRect first{0, 0, 7, 16};
    const TRect second{10, 0, 23, 8};
    QPainter p(&sheet);
    p.fillRect(0, 0, 7, 16, QColor(0, 0, 0));
    p.fillRect(10, 0, 13, 8, QColor(0, 0, 255));
    p.fillRect(7, 0, 1, 17, Qt::red);   // the uncopied last column and row of each
    p.fillRect(0, 16, 8, 1, Qt::red);
    p.fillRect(23, 0, 1, 9, Qt::red);
    p.fillRect(10, 8, 14, 1, Qt::red);
    // The painter has to be finished before the sheet serves as a source for drawing.
    p.end();

    TCustomBitmap target(130, 40, "Tester");
    // The widths and a gap of 3 give (8 + 14 + 3) / 2 = 12, so the pair starts at 100 - 12 = 88
    // and the second at 88 + 8 + 3 = 99. The heights 17 and 9 put the second 8 rows lower, at 18.
    drawGlyphPair(target.canvas(), sheet, first, second, 100, 10);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    struct Probe {
        int x, y;
        QRgb expected;
    } probes[] = {
        {88, 10, black}, {94, 25, black}, {87, 10, kWhite}, {88, 9, kWhite}, {95, 10, kWhite}, {88, 26, kWhite},
        {99, 18, blue},  {111, 25, blue}, {98, 18, kWhite}, {99, 17, kWhite}, {112, 18, kWhite}, {99, 26, kWhite},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(target.pixel(probe.x, probe.y), probe.expected) << probe.x << "," << probe.y;
    EXPECT_EQ(target.canvas().compositionMode(), QPainter::CompositionMode_SourceOver);
}

TEST(DrawGlyphPair, DrawsAChordsSymbolAndFigureFromTheSheetMasked)
{
    installGlyphAssets();
    const TCustomBitmap& sheet = *getGlyphSheet();
    const TRect symbol = glyphRects.chordFunctionGlyphs.dominant;
    const TRect figure = glyphRects.chordFigureGlyphs.seventh;
    const QRgb fill = qRgb(0xFC, 0xC2, 0xDE);
    TCustomBitmap target(40, 30, "Tester");
    target.canvas().fillRect(0, 0, 40, 30, QColor(fill));
    drawGlyphPair(target.canvas(), sheet, symbol, figure, 20, 5);
    // The same centring as in the test above, taken from the sheet's real rectangles: half of both
    // widths and the gap, counted back from x 20.
    const int left = 20 - (rectWidth(symbol) + rectWidth(figure) + 3) / 2;
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Outside the symbol's 7 x 16 copied pixels the source counts as white, which makes
            // the expected value below the bare fill.
            const QRgb source = x >= left && x < left + 7 && y >= 5 && y < 21
                                    ? sheet.pixel(symbol.left + x - left, symbol.top + y - 5)
                                    : kWhite;
            // Exact comparison stops one column past the symbol, before the figure begins; the
            // figure's pixels enter just the count of inked ones.
            if (x < left + 8) {
                EXPECT_EQ(target.pixel(x, y), (source & fill) | 0xFF000000) << x << "," << y;
            }
            inked += target.pixel(x, y) != fill ? 1 : 0;
        }
    EXPECT_GT(inked, 20);
    // A plain TEST has no fixture to empty the cache, so it is done here. It comes last because
    // sheet refers to the cached bitmap that this deletes.
    TResourceFactory::clearCache();
}

}  // namespace
