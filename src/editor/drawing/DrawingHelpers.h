#pragma once
// Small drawing helpers shared by the panels, painters and strategies: plain and
// AND-masked copies of sheet rectangles, lines, raised and sunken boxes, framed
// fills and a white clear. A filled rectangle (x1, y1, x2, y2) covers x1..x2-1,
// y1..y2-1 with the pen along that border, and a line leaves its end point
// undrawn, so that shapes drawn edge to edge never cover a pixel twice. Colours
// are COLORREF values.

#include "platform/Types.h"

class QImage;
class QPainter;
class TCustomBitmap;

using platform::COLORREF;
using platform::TRect;

// Copies the source rectangle (right - left columns, bottom - top rows) with its
// top-left corner at (x, y), replacing what is there.
void copyBitmapRect(QPainter& canvas, const QImage& source, const TRect& rect, int x, int y);
// The same copy ANDed onto the canvas: white source pixels leave the canvas as it
// is, dark ones darken it. The canvas is left in its plain (source-over) mode.
void copyBitmapRectMasked(QPainter& canvas, const QImage& source, const TRect& rect, int x, int y);
void drawGlyph(QPainter& canvas, int x, int y, const TRect& rect, const QImage& sheet);
void drawGlyphMasked(QPainter& canvas, int x, int y, const TRect& rect, const QImage& sheet);

// Filled rectangle (x, y, x + width, y + height) outlined in the outline colour, then
// its left edge from (x, y + height - 2) up to (x, y) and its top edge on to
// (x + width - 1, y) redrawn in the edge colour.
void draw3dBox(QPainter& canvas, COLORREF fill, COLORREF edge, COLORREF outline, int x, int y, int width,
               int height);
void draw3dBox(TCustomBitmap& bitmap, COLORREF fill, COLORREF edge, COLORREF outline, int x, int y, int width,
               int height);
// At (0, 0): grey outline with white left and top edges.
void drawRaisedBox(QPainter& canvas, COLORREF fill, int width, int height);
void drawRaisedBox(TCustomBitmap& bitmap, COLORREF fill, int width, int height);
// At (0, 0): white outline with grey left and top edges, the pressed look.
void drawSunkenBox(QPainter& canvas, COLORREF fill, int width, int height);
void drawSunkenBox(TCustomBitmap& bitmap, COLORREF fill, int width, int height);
// Rectangle (0, 0, width, height) in the colour with a 0x808080 border.
void fillFramedBox(QPainter& canvas, int width, int height, COLORREF color);
// Rectangle (0, 0, width, height) all white.
void clearToWhite(QPainter& canvas, int width, int height);

// Two sheet rectangles masked side by side, 3 pixels apart, centred on centreX, their
// bottoms aligned, the first with its top at `top`: a chord's symbol and figure.
void drawGlyphPair(QPainter& canvas, const QImage& sheet, const TRect& first, const TRect& second, int centreX,
                   int top);

// A line from (x1, y1) toward (x2, y2), every pixel but the end point; nothing when
// the two points are one. Slanted lines step as Bresenham's algorithm does and
// leave the canvas's pen in the line's colour.
void drawLineTo(QPainter& canvas, int x1, int y1, int x2, int y2, COLORREF color);

// A rectangle with its border: brush over (x1, y1, x2, y2) exclusive, pen along its
// border. Nothing for an empty rectangle.
void drawBorderedRectangle(QPainter& canvas, int x1, int y1, int x2, int y2, COLORREF pen, COLORREF brush);
