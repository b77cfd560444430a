#pragma once
// Drawing toolkit of the sheet generator: a painter per picture clipped to the area
// the program copies, pixel art from text, the Emmentaler music font and a few
// shapes that several pictures share.

#include "editor/drawing/Glyphs.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <initializer_list>
#include <map>

namespace gen {

// Colours of the program that pictures stand on or match.
inline const QColor kFace(212, 208, 200);        // 0xC8D0D4, forms and buttons
inline const QColor kHistoryFace(227, 227, 227); // 0xE3E3E3, history buttons
inline const QColor kWhite(255, 255, 255);
inline const QColor kBlack(0, 0, 0);
inline const QColor kShadow(128, 128, 128);      // 0x808080
inline const QColor kInk(24, 24, 24);
inline const QColor kIconBlue(36, 84, 164);
inline const QColor kPlayGreen(32, 150, 60);
inline const QColor kAlertRed(200, 30, 30);

// The area of a rectangle that drawing copies: right and bottom excluded.
QRect copiedArea(const TRect& rect);

// A painter on the sheet for one picture: origin at the picture's top-left corner,
// clipped to its copied area, antialiased.
class Picture {
public:
    Picture(QImage& sheet, const TRect& rect);
    QPainter& p() { return m_painter; }
    int width() const { return m_area.width(); }
    int height() const { return m_area.height(); }
    void fill(const QColor& color) { m_painter.fillRect(0, 0, width(), height(), color); }
    // Sharp-edged pixel work: no antialiasing until smooth().
    void crisp() { m_painter.setRenderHint(QPainter::Antialiasing, false); }
    void smooth() { m_painter.setRenderHint(QPainter::Antialiasing, true); }

private:
    QRect m_area;
    QPainter m_painter;
};

// Pixel art: one string per row starting at (x, y); '.' and ' ' leave the pixel as it
// is, '#' is black, other characters are looked up in the palette.
using Palette = std::map<char, QColor>;
void pixelArt(QPainter& p, int x, int y, std::initializer_list<const char*> rows, const Palette& palette = {});

// Solid rectangle of whole pixels.
void block(QPainter& p, int x, int y, int width, int height, const QColor& color);
// One-pixel frame just inside (x, y, width, height).
void frame(QPainter& p, int x, int y, int width, int height, const QColor& color);
// Raised 3-D frame: light top-left, shadow bottom-right.
void bevel(QPainter& p, int x, int y, int width, int height, const QColor& light, const QColor& dark);

// The Emmentaler font of LilyPond, for the shapes of engraved music.
class MusicFont {
public:
    // Emmentaler at 40 pixels: one staff space is 10 pixels.
    static constexpr double kPixelSize = 40.0;
    explicit MusicFont(const QString& folder);
    bool isValid() const { return m_font.isValid() && m_brace.isValid(); }
    // Glyph outline by code point, origin on the glyph's reference point, y downward.
    QPainterPath glyph(char32_t codePoint) const;
    // Brace `number` of the brace font, 0 the smallest to 575 the largest.
    QPainterPath brace(int number) const;

    // Code points of the glyphs used (names of the font's glyph list).
    static constexpr char32_t kClefG = 0xE085;        // clefs.G
    static constexpr char32_t kClefF = 0xE083;        // clefs.F
    static constexpr char32_t kHeadBlack = 0xE0EA;    // noteheads.s2
    static constexpr char32_t kHeadHalf = 0xE0E9;     // noteheads.s1
    static constexpr char32_t kHeadWhole = 0xE0E8;    // noteheads.s0
    static constexpr char32_t kFlag8Up = 0xE0D2;      // flags.u3
    static constexpr char32_t kFlag16Up = 0xE0D3;     // flags.u4
    static constexpr char32_t kFlag8Down = 0xE0DA;    // flags.d3
    static constexpr char32_t kFlag16Down = 0xE0DB;   // flags.d4
    static constexpr char32_t kRestHalf = 0xE001;     // rests.1
    static constexpr char32_t kRestQuarter = 0xE008;  // rests.2
    static constexpr char32_t kRestEighth = 0xE00B;   // rests.3
    static constexpr char32_t kRestSixteenth = 0xE00C;// rests.4
    static constexpr char32_t kDot = 0xE038;          // dots.dot

private:
    QRawFont m_font;
    QRawFont m_brace;
};

// Scales a path about its reference point and moves that point to (x, y).
QPainterPath placed(const QPainterPath& path, double scale, double x, double y);
// Scales a path uniformly into `box` (centred), keeping its aspect ratio.
QPainterPath fitted(const QPainterPath& path, const QRectF& box);
void fillPath(QPainter& p, const QPainterPath& path, const QColor& color);

// Text in a font of the system (DejaVu), pixel size, optionally bold, left-aligned
// at baseline (x, y). Returns the advance.
int text(QPainter& p, double x, double y, const QString& s, int pixelSize, bool bold, const QColor& color);
int textWidth(const QString& s, int pixelSize, bool bold);

// Digits and capitals of a 5 x 7 pixel font and a 4 x 6 one, for marks and figures.
void smallGlyph5x7(QPainter& p, int x, int y, char c, const QColor& color);
void smallGlyph4x6(QPainter& p, int x, int y, char c, const QColor& color);
void smallGlyph3x6(QPainter& p, int x, int y, char c, const QColor& color);

// Shared shapes.
void playTriangle(QPainter& p, const QRectF& box, const QColor& fill, const QColor& outline);
// A small engraved note: black or half head of `headWidth` pixels centred at (x, y),
// stem up of `stemLength` pixels on its right, with `flags` flags.
void smallNote(QPainter& p, const MusicFont& music, double x, double y, double headWidth, double stemLength,
               int flags, bool hollow, const QColor& color);

// Turns the grey edge pixels of an area black or white, for small shapes that read
// better crisp than smooth.
void harden(QImage& sheet, const TRect& rect, int threshold = 150);

// Snaps the near-white pixels of an area to pure white, so AND-copies leave the
// target untouched around a picture.
void whiten(QImage& sheet, const TRect& rect, int threshold = 236);

}  // namespace gen
