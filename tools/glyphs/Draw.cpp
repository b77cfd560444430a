/*
 * Shared drawing primitives for the glyph sheet: hard-edged pixel work built from one-pixel
 * rectangles, outlines taken from the music font and scaled into place, and system text. A picture
 * is painted through a translated, clipped painter, so functions that take that painter work in
 * coordinates local to the picture. It starts without a pen, and the functions that need one set
 * it between save and restore. The two threshold passes at the end bypass the painter and rewrite
 * pixels in sheet coordinates, so they belong after the drawing of the area they touch.
 */
#include "Draw.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>

#include <cmath>

namespace gen {

// Width and height are plain differences, so left 10 and right 19 give 9 columns, 10 to 18.
// QRect's own right() and bottom() then name the last included pixel, which the loops in harden
// and whiten rely on.
QRect copiedArea(const TRect& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The painter stays open on the sheet until the Picture is destroyed. Qt allows one active painter
// per image, so a Picture must go out of scope before the next one is made on the same sheet.
Picture::Picture(QImage& sheet, const TRect& rect) : m_area(copiedArea(rect)), m_painter(&sheet)
{
    m_painter.translate(m_area.topLeft());
    // The clip is in logical coordinates, after the translation, so it starts at 0, 0 and not at
    // the sheet position. It keeps oversized outlines from spilling into neighbouring pictures.
    m_painter.setClipRect(QRect(0, 0, m_area.width(), m_area.height()));
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(Qt::NoPen);
}

void pixelArt(QPainter& p, int x, int y, std::initializer_list<const char*> rows, const Palette& palette)
{
    int row = 0;
    for (const char* line : rows) {
        for (int column = 0; line[column] != '\0'; ++column) {
            const char c = line[column];
            if (c == '.' || c == ' ')
                continue;
            // Black serves '#' and also a character the palette lacks; a palette entry for '#'
            // would override it.
            QColor color = kBlack;
            if (auto found = palette.find(c); found != palette.end())
                color = found->second;
            p.fillRect(QRect(x + column, y + row, 1, 1), color);
        }
        ++row;
    }
}

void block(QPainter& p, int x, int y, int width, int height, const QColor& color)
{
    if (width > 0 && height > 0)
        p.fillRect(QRect(x, y, width, height), color);
}

void frame(QPainter& p, int x, int y, int width, int height, const QColor& color)
{
    block(p, x, y, width, 1, color);
    block(p, x, y + height - 1, width, 1, color);
    block(p, x, y, 1, height, color);
    block(p, x + width - 1, y, 1, height, color);
}

void bevel(QPainter& p, int x, int y, int width, int height, const QColor& light, const QColor& dark)
{
    block(p, x, y, width, 1, light);
    block(p, x, y, 1, height, light);
    // The dark edges come second and so own the shared top-right and bottom-left corners; the
    // reverse order would make those corners light.
    block(p, x, y + height - 1, width, 1, dark);
    block(p, x + width - 1, y, 1, height, dark);
}

// A font file that fails to load leaves an invalid QRawFont and raises no error, so isValid() has
// to be asked before outlines are used.
MusicFont::MusicFont(const QString& folder)
    : m_font(QDir(folder).filePath("emmentaler-20.otf"), kPixelSize),
      m_brace(QDir(folder).filePath("emmentaler-brace.otf"), kPixelSize)
{
}

QPainterPath MusicFont::glyph(char32_t codePoint) const
{
    const auto indexes = m_font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    // With an empty index list value(0) yields glyph 0, the font's missing-glyph entry, instead of
    // reading out of range.
    return m_font.pathForGlyph(indexes.value(0));
}

QPainterPath MusicFont::brace(int number) const
{
    // Braces sit at consecutive code points: number 0 is 0xE000 and 575 is 0xE23F. The number is
    // not checked here; the search in drawClef stays within that range.
    const char32_t codePoint = 0xE000 + static_cast<char32_t>(number);
    const auto indexes = m_brace.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    return m_brace.pathForGlyph(indexes.value(0));
}

QPainterPath placed(const QPainterPath& path, double scale, double x, double y)
{
    // QTransform applies the last call to the points first, so the path is scaled about its origin
    // and then moved. With scale 0.5 and target (12, 40), the point (10, 0) lands on (17, 40).
    QTransform transform;
    transform.translate(x, y);
    transform.scale(scale, scale);
    return transform.map(path);
}

QPainterPath fitted(const QPainterPath& path, const QRectF& box)
{
    const QRectF bounds = path.boundingRect();
    // The smaller ratio wins so that both dimensions fit. A 20 x 50 path in a 10 x 10 box gets
    // min(0.5, 0.2) = 0.2 and becomes 4 x 10, with 3 pixels spare on either side. The path needs a
    // non-zero width and height, as both are divisors.
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform transform;
    transform.translate(box.center().x(), box.center().y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(path);
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& color)
{
    p.fillPath(path, color);
}

namespace {

// Both text() and textWidth() build their font here, so a measured width matches what is drawn.
QFont systemFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Pixel fonts: one string per row.
struct BitmapGlyph {
    char c;
    // bitmapGlyph reads all seven pointers, so a shorter glyph still needs a string in every slot.
    const char* rows[7];
};

// 5 x 7 capitals and digits.
constexpr BitmapGlyph kFont5x7[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
};

// 4 x 6 digits of the chord figures (rows 0..5; the seventh row unused).
constexpr BitmapGlyph kFont4x6[] = {
    {'2', {".##.", "#..#", "...#", "..#.", ".#..", "####", ""}},
    {'3', {"###.", "...#", ".##.", "...#", "...#", "###.", ""}},
    {'4', {"..#.", ".##.", "#.#.", "####", "..#.", "..#.", ""}},
    {'5', {"####", "#...", "###.", "...#", "...#", "###.", ""}},
    {'6', {".##.", "#...", "###.", "#..#", "#..#", ".##.", ""}},
    {'7', {"####", "...#", "..#.", ".#..", ".#..", ".#..", ""}},
};

constexpr BitmapGlyph kFont3x6[] = {
    {'6', {".##", "#..", "##.", "#.#", "#.#", ".#.", ""}},
};

// The array length is deduced, which lets one search serve the three tables. A character without
// an entry gives nullptr, which bitmapGlyph turns into drawing nothing.
template <std::size_t N>
const BitmapGlyph* findGlyph(const BitmapGlyph (&font)[N], char c)
{
    for (const BitmapGlyph& glyph : font)
        if (glyph.c == c)
            return &glyph;
    return nullptr;
}

void bitmapGlyph(QPainter& p, int x, int y, const BitmapGlyph* glyph, const QColor& color)
{
    if (!glyph)
        return;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; glyph->rows[row][column] != '\0'; ++column)
            if (glyph->rows[row][column] == '#')
                p.fillRect(QRect(x + column, y + row, 1, 1), color);
}

}  // namespace

int text(QPainter& p, double x, double y, const QString& s, int pixelSize, bool bold, const QColor& color)
{
    const QFont font = systemFont(pixelSize, bold);
    // Text is drawn with the pen, which a Picture switches off; restoring afterwards keeps later
    // shapes free of outlines.
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(x, y), s);
    p.restore();
    return QFontMetrics(font).horizontalAdvance(s);
}

int textWidth(const QString& s, int pixelSize, bool bold)
{
    return QFontMetrics(systemFont(pixelSize, bold)).horizontalAdvance(s);
}

void smallGlyph5x7(QPainter& p, int x, int y, char c, const QColor& color)
{
    bitmapGlyph(p, x, y, findGlyph(kFont5x7, c), color);
}

void smallGlyph4x6(QPainter& p, int x, int y, char c, const QColor& color)
{
    bitmapGlyph(p, x, y, findGlyph(kFont4x6, c), color);
}

void smallGlyph3x6(QPainter& p, int x, int y, char c, const QColor& color)
{
    bitmapGlyph(p, x, y, findGlyph(kFont3x6, c), color);
}

// The apex is at the middle of the right edge. The one-pixel pen is centred on the path, so the
// outline reaches half a pixel beyond the box.
void playTriangle(QPainter& p, const QRectF& box, const QColor& fill, const QColor& outline)
{
    QPainterPath path;
    path.moveTo(box.left(), box.top());
    path.lineTo(box.right(), box.center().y());
    path.lineTo(box.left(), box.bottom());
    path.closeSubpath();
    p.save();
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void smallNote(QPainter& p, const MusicFont& music, double x, double y, double headWidth, double stemLength,
               int flags, bool hollow, const QColor& color)
{
    const QPainterPath head = music.glyph(hollow ? MusicFont::kHeadHalf : MusicFont::kHeadBlack);
    // The scale comes from the head's outline width and is reused for the flag, so the two stay in
    // proportion. A stem length of zero or less ends after the head, whatever the flag count.
    const double scale = headWidth / head.boundingRect().width();
    const QPainterPath placedHead = placed(head, scale, x - headWidth / 2, y);
    fillPath(p, placedHead, color);
    if (stemLength <= 0)
        return;
    // The stem rides on the head's right edge, one pixel wide on whole pixels.
    const double stemX = std::floor(x + headWidth / 2 - 1.0);
    // The stem starts half a pixel above the head's centre and runs upward. For x 20, y 30, head
    // width 8 and length 20 it fills column 23 from 29.5 up to 9.5.
    const double stemBottom = y - 0.5;
    p.fillRect(QRectF(stemX, stemBottom - stemLength, 1.0, stemLength), color);
    if (flags > 0) {
        // One flag selects the eighth shape and a higher count the sixteenth. The offset of 0.6
        // overlaps the flag with the stem so that no gap shows.
        const QPainterPath flag = music.glyph(flags == 1 ? MusicFont::kFlag8Up : MusicFont::kFlag16Up);
        fillPath(p, placed(flag, scale * 0.95, stemX + 0.6, stemBottom - stemLength), color);
    }
}

// Pixels are judged by qGray's weighted brightness, and the result is black or white whatever the
// colour was: at the default threshold kAlertRed, grey 88, turns black. A grey equal to the
// threshold turns white.
void harden(QImage& sheet, const TRect& rect, int threshold)
{
    const QRect area = copiedArea(rect);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sheet.setPixelColor(x, y, qGray(sheet.pixel(x, y)) < threshold ? kBlack : kWhite);
}

void whiten(QImage& sheet, const TRect& rect, int threshold)
{
    const QRect area = copiedArea(rect);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = sheet.pixelColor(x, y);
            // All three channels must reach the threshold, so a pale tint such as (255, 255, 200)
            // keeps its colour while (240, 240, 236) becomes white at the default.
            if (c.red() >= threshold && c.green() >= threshold && c.blue() >= threshold)
                sheet.setPixelColor(x, y, kWhite);
        }
}

}  // namespace gen
