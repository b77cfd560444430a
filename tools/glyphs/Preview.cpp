// A staff laid out with the placement rules of the note painter, cut from the new
// sheet, so a look at the preview shows the pictures as the program will join them.

#include "Preview.h"

#include "Draw.h"

#include <QPainter>

namespace gen {
namespace {

// These are the rectangles the staff painters draw into, so the preview follows a change of sheet
// layout.
const TStaffGlyphs& kStaff = glyphRects.staffGlyphs;

void copy(QPainter& p, const QImage& sheet, const TRect& rect, int x, int y, bool masked)
{
    // ANDing with white leaves the target as it is and black stays black, so lines or box colours
    // show around the shape. An unmasked copy replaces the whole rectangle.
    if (masked)
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(QPoint(x, y), sheet, copiedArea(rect));
    // The mode is reset because later fills and unmasked copies on this painter expect normal
    // drawing.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// From 240 upward the head is hollow and the stem direction plays no part. The style is an
// unchecked index from 0 to 2.
TRect headOf(int duration, bool up, int style)
{
    const TRect hollow[3] = {kStaff.hollowHeadChordTone, kStaff.hollowHeadNonChordTone, kStaff.hollowHeadSounding};
    const TRect headUp[3] = {kStaff.headUpChordTone, kStaff.headUpNonChordTone, kStaff.headUpSounding};
    const TRect headDown[3] = {kStaff.headDownChordTone, kStaff.headDownNonChordTone, kStaff.headDownSounding};
    return duration >= 240 ? hollow[style] : up ? headUp[style] : headDown[style];
}

// One position is half a staff space, 5 pixels: position 30 is the top line at y 30, 20 lies
// between the staves at y 80, and 10 is the bottom line at y 130.
int yOf(int position)
{
    return 150 - 5 * (position - 6);
}

// The direction flips at each staff's middle line: 14 (y 110) and 26 (y 50) point down, the
// positions just below them up.
bool stemUp(int position)
{
    return (position >= 0 && position <= 13) || (position >= 20 && position <= 25);
}

void note(QPainter& p, const QImage& sheet, int x, int position, int duration, int style, int accidental)
{
    const int y = yOf(position);
    const bool up = stemUp(position);
    if (position < 9)
        for (int i = 0; i < (10 - position) / 2; ++i)
            p.fillRect(x - 11, 140 + 10 * i, 22, 1, Qt::black);
    if (position == 20)
        p.fillRect(x - 11, 80, 22, 1, Qt::black);
    if (position > 31)
        for (int i = 0; i < (position - 30) / 2; ++i)
            p.fillRect(x - 11, 20 - 10 * i, 22, 1, Qt::black);
    const TRect head = headOf(duration, up, style);
    // The head goes down after the ledger lines and unmasked, so its rectangle replaces the part
    // of the line beneath it. The offset of 4 centres the 9 x 9 picture on (x, y).
    copy(p, sheet, head, x - 4, y - 4, false);
    if (duration == 90 || duration == 180)
        copy(p, sheet, kStaff.dot, x + 7, y - 1, false);
    // The stem meets the stub drawn into the head: right column for up, left column for down. Its
    // 27 rows run from y - 30 to y - 4, or from y + 4 to y + 30. A duration of 480 matches no
    // branch and gets no stem.
    const int sx = up ? x + 4 : x - 4;
    const int sy = up ? y - 30 : y + 4;
    if (duration == 120 || duration == 180 || duration == 240)
        copy(p, sheet, kStaff.stem, sx, sy, false);
    else if (duration == 60 || duration == 90)
        copy(p, sheet, up ? kStaff.eighthStemUp : kStaff.eighthStemDown, sx, sy, true);
    else if (duration == 30)
        copy(p, sheet, up ? kStaff.sixteenthStemUp : kStaff.sixteenthStemDown, sx, sy, true);
    // The vertical offsets put each sign's centre row on the note: row 8 for the sharp, 5 for the
    // double sharp, 7 for the natural. Other codes draw nothing.
    if (accidental == 1)
        copy(p, sheet, kStaff.sharp, x - 4 - 8, y - 8, true);
    if (accidental == 2)
        copy(p, sheet, kStaff.doubleSharp, x - 4 - 6, y - 5, true);
    if (accidental == 5)
        copy(p, sheet, kStaff.natural, x - 4 - 6, y - 7, true);
}

void rest(QPainter& p, const QImage& sheet, int centre, int duration)
{
    TRect glyph = kStaff.halfWholeRest;
    // One picture serves two rests: at 41 its three rows hang from the line at y 40, at 47 they
    // sit on the line at y 50.
    int top = duration == 480 ? 41 : 47;
    if (duration == 30) {
        glyph = kStaff.sixteenthRest;
        top = 42;
    } else if (duration == 60) {
        glyph = kStaff.eighthRest;
        top = 42;
    } else if (duration == 120) {
        glyph = kStaff.quarterRest;
        top = 36;
    }
    copy(p, sheet, glyph, centre - (glyph.right - glyph.left) / 2, top, true);
}

}  // namespace

QImage staffPreview(const QImage& sheet)
{
    QImage image(620, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Staff head with three sharps, then a measure.
    copy(p, sheet, kStaff.clef, 0, 19, false);
    // The first three positions are for the upper staff, the last three for the lower one. The
    // second loop subtracts the 30 pixels the first has advanced, which puts both sets in the same
    // columns.
    const int sharps[] = {30, 27, 31, 16, 13, 17};
    int x = kStaff.clef.right + 8;
    for (int i = 0; i < 3; ++i, x += 10)
        copy(p, sheet, kStaff.sharp, x, yOf(sharps[i]) - 8, false);
    for (int i = 3; i < 6; ++i, x += 10)
        copy(p, sheet, kStaff.sharp, x - 30, yOf(sharps[i]) - 8, false);
    // The lines are drawn after the unmasked sharps, which would otherwise blot them out.
    for (int y : {30, 40, 50, 60, 70, 90, 100, 110, 120, 130})
        p.fillRect(42, y, 578, 1, Qt::black);
    p.fillRect(120, 30, 1, 101, Qt::black);
    const struct {
        int x, position, duration, style, accidental;
    } notes[] = {
        {140, 22, 120, 0, 0}, {165, 26, 60, 0, 1},  {190, 28, 30, 1, 0},  {215, 30, 90, 0, 0},
        {245, 24, 240, 2, 5}, {275, 33, 180, 0, 0}, {305, 20, 120, 1, 0}, {330, 16, 60, 0, 2},
        {355, 12, 30, 0, 0},  {380, 8, 240, 0, 0},  {410, 18, 90, 2, 0},  {440, 14, 480, 0, 0},
        {470, 27, 60, 0, 0},  {495, 29, 240, 1, 0},
    };
    for (const auto& n : notes)
        note(p, sheet, n.x, n.position, n.duration, n.style, n.accidental);
    rest(p, sheet, 525, 120);
    rest(p, sheet, 550, 60);
    rest(p, sheet, 570, 30);
    rest(p, sheet, 590, 240);
    rest(p, sheet, 610, 480);
    // A chord box as the motive canvas draws it.
    const TRect& symbol = glyphRects.chordFunctionGlyphs.dominant;
    const TRect& figure = glyphRects.chordFigureGlyphs.sixFive;
    p.fillRect(140, 160, 30, 21, QColor(0xFC, 0xC2, 0xDE));
    // The box colour must be filled first, since the masked copies AND with it. The figure lands
    // at (156, 170), to the lower right of the symbol.
    copy(p, sheet, symbol, 145, 162, true);
    copy(p, sheet, figure, 145 + 8 + 3, 162 + 17 - 9, true);
    p.fillRect(190, 160, 30, 21, QColor(0xB9, 0xFF, 0xFF));
    copy(p, sheet, glyphRects.chordFunctionGlyphs.tonic, 195, 162, true);
    copy(p, sheet, glyphRects.chordFigureGlyphs.triad, 195 + 8 + 3, 162 + 17 - 9, true);
    p.fillRect(240, 160, 30, 21, QColor(0xBD, 0xE8, 0xD9));
    copy(p, sheet, glyphRects.chordFunctionGlyphs.degreeIISixth, 245, 162, true);
    p.fillRect(290, 160, 30, 21, QColor(0xF3, 0xCB, 0xFE));
    copy(p, sheet, glyphRects.chordFunctionGlyphs.cadentialSixFour, 294, 162, true);
    copy(p, sheet, glyphRects.chordFigureGlyphs.sixFour, 294 + 8 + 3, 162 + 17 - 9, true);
    return image;
}

}  // namespace gen
