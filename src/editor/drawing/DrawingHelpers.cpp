/*
 * Draws the editor's basic shapes with whole-pixel fills and rectangle copies. Boxes and straight
 * lines end in fillPixels, which drops empty sizes, while slanted lines are plotted point by
 * point. Pictures pass through copyBitmapRect, either directly or between two changes of
 * composition mode for the AND copy. The raised, sunken, framed and white boxes are only colour
 * choices over draw3dBox and drawBorderedRectangle.
 */
#include "editor/drawing/DrawingHelpers.h"

#include "editor/drawing/Bitmaps.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// All three channels are equal in both constants, so they read the same in either channel order.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x808080;

// fillRect with a colour uses neither the canvas's pen nor its brush, so callers' settings
// survive.
void fillPixels(QPainter& canvas, int x, int y, int width, int height, COLORREF color)
{
    if (width > 0 && height > 0)
        canvas.fillRect(QRect(x, y, width, height), platform::toQColor(color));
}

int signOf(int value)
{
    return (value > 0) - (value < 0);
}

}  // namespace

void copyBitmapRect(QPainter& canvas, const QImage& source, const TRect& rect, int x, int y)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The empty rectangle that durationGlyphRect gives for an unknown duration ends here and draws
    // nothing.
    if (width <= 0 || height <= 0)
        return;
    canvas.drawImage(QPoint(x, y), source, QRect(rect.left, rect.top, width, height));
}

void copyBitmapRectMasked(QPainter& canvas, const QImage& source, const TRect& rect, int x, int y)
{
    // The AND works on the bits of each channel, not as a blend: 0xF0 over 0x3C gives 0x30.
    canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    copyBitmapRect(canvas, source, rect, x, y);
    // Without this step everything drawn later would be ANDed too. The earlier mode is not
    // remembered, so a caller using another one must set it again.
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void drawGlyph(QPainter& canvas, int x, int y, const TRect& rect, const QImage& sheet)
{
    copyBitmapRect(canvas, sheet, rect, x, y);
}

void drawGlyphMasked(QPainter& canvas, int x, int y, const TRect& rect, const QImage& sheet)
{
    copyBitmapRectMasked(canvas, sheet, rect, x, y);
}

void drawLineTo(QPainter& canvas, int x1, int y1, int x2, int y2, COLORREF color)
{
    if (x1 == x2 && y1 == y2)
        return;
    // Each step is -1, 0 or 1, the direction from start to end on that axis.
    const int stepX = signOf(x2 - x1);
    const int stepY = signOf(y2 - y1);
    if (x1 == x2 || y1 == y2) {
        // A span of whole pixels: filled, which the raster engine does fastest.
        const int endX = x2 - stepX;
        // One step back from the end point leaves it out in either direction: from x 5 to x 2,
        // endX is 3 and columns 3 to 5 are filled.
        const int endY = y2 - stepY;
        fillPixels(canvas, std::min(x1, endX), std::min(y1, endY), std::abs(endX - x1) + 1, std::abs(endY - y1) + 1,
                   color);
        return;
    }
    canvas.setPen(platform::toQColor(color));
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    // From (0, 0) to (3, 1) the error starts at 3 - 1 = 2 and the points drawn are (0, 0), (1, 0)
    // and (2, 1).
    int error = dx + dy;
    for (int x = x1, y = y1; x != x2 || y != y2;) {
        canvas.drawPoint(x, y);
        // Both tests use this one value, taken before either correction, so a single pass can step
        // diagonally.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void drawBorderedRectangle(QPainter& canvas, int x1, int y1, int x2, int y2, COLORREF pen, COLORREF brush)
{
    const int width = x2 - x1;
    const int height = y2 - y1;
    if (width <= 0 || height <= 0)
        return;
    fillPixels(canvas, x1, y1, width, height, brush);
    // The border goes over the brush fill, so this order matters. In a rectangle one pixel wide or
    // high the pen covers everything.
    fillPixels(canvas, x1, y1, width, 1, pen);
    fillPixels(canvas, x1, y2 - 1, width, 1, pen);
    fillPixels(canvas, x1, y1, 1, height, pen);
    fillPixels(canvas, x2 - 1, y1, 1, height, pen);
}

void draw3dBox(QPainter& canvas, COLORREF fill, COLORREF edge, COLORREF outline, int x, int y, int width,
               int height)
{
    drawBorderedRectangle(canvas, x, y, x + width, y + height, outline, fill);
    // Lines from (x, y + height - 2) to (x, y) and on to (x + width - 1, y), each
    // without its end point: the left column above the bottom corner, then the top row.
    fillPixels(canvas, x, y + 1, 1, height - 2, edge);
    fillPixels(canvas, x, y, width - 1, 1, edge);
}

void draw3dBox(TCustomBitmap& bitmap, COLORREF fill, COLORREF edge, COLORREF outline, int x, int y, int width,
               int height)
{
    draw3dBox(bitmap.canvas(), fill, edge, outline, x, y, width, height);
}

void drawRaisedBox(QPainter& canvas, COLORREF fill, int width, int height)
{
    draw3dBox(canvas, fill, kWhite, kGrey, 0, 0, width, height);
}

void drawRaisedBox(TCustomBitmap& bitmap, COLORREF fill, int width, int height)
{
    drawRaisedBox(bitmap.canvas(), fill, width, height);
}

void drawSunkenBox(QPainter& canvas, COLORREF fill, int width, int height)
{
    draw3dBox(canvas, fill, kGrey, kWhite, 0, 0, width, height);
}

void drawSunkenBox(TCustomBitmap& bitmap, COLORREF fill, int width, int height)
{
    drawSunkenBox(bitmap.canvas(), fill, width, height);
}

void fillFramedBox(QPainter& canvas, int width, int height, COLORREF color)
{
    drawBorderedRectangle(canvas, 0, 0, width, height, kGrey, color);
}

void clearToWhite(QPainter& canvas, int width, int height)
{
    drawBorderedRectangle(canvas, 0, 0, width, height, kWhite, kWhite);
}

void drawGlyphPair(QPainter& canvas, const QImage& sheet, const TRect& first, const TRect& second, int centreX,
                   int top)
{
    const int w1 = rectWidth(first);
    const int h1 = rectHeight(first);
    const int w2 = rectWidth(second);
    const int h2 = rectHeight(second);
    // Sizes here are inclusive. A first picture of 8 x 17 and a second of 6 x 9 start at centreX -
    // 8 and centreX + 3, the second 8 rows lower.
    const int left = centreX - (w1 + w2 + 3) / 2;
    copyBitmapRectMasked(canvas, sheet, first, left, top);
    copyBitmapRectMasked(canvas, sheet, second, left + w1 + 3, top + h1 - h2);
}
