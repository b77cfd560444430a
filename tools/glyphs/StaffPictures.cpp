// Clef, accidentals, heads, stems, flags, dot and rests of the staff. The staff
// space is 10 pixels; engraved shapes come from Emmentaler at about 0.7 of their
// size beside the 9-pixel heads, the small signs are pixel art.

#include "Pictures.h"

#include <cmath>

namespace gen {
namespace {

const TStaffGlyphs& kStaff = glyphRects.staffGlyphs;

// Head colours by style: chord tone, non-chord tone, sounding.
const QColor kHeadInk[3] = {QColor(0, 0, 0), QColor(112, 48, 168), QColor(222, 36, 20)};

QPainterPath stretched(const QPainterPath& path, const QRectF& box)
{
    const QRectF bounds = path.boundingRect();
    QTransform transform;
    transform.translate(box.left(), box.top());
    transform.scale(box.width() / bounds.width(), box.height() / bounds.height());
    transform.translate(-bounds.left(), -bounds.top());
    return transform.map(path);
}

void drawClef(QImage& sheet, const MusicFont& music)
{
    Picture picture(sheet, kStaff.clef);
    QPainter& p = picture.p();
    // The clef picture is copied to y 19 of a measure drawing, so the staff lines at
    // y 30..70 and 90..130 are its rows 11..51 and 71..111; the painter continues
    // them from x 42 on.
    constexpr int kSystemLine = 8;
    for (int row : {11, 21, 31, 41, 51, 71, 81, 91, 101, 111})
        block(p, kSystemLine, row, picture.width() - kSystemLine, 1, kBlack);
    block(p, kSystemLine, 11, 1, 101, kBlack);

    // The brace whose height is nearest to the system's 101 rows.
    int best = 0;
    double bestError = 1e9;
    for (int number = 0; number < 576; ++number) {
        const double error = std::abs(music.brace(number).boundingRect().height() - 100.0);
        if (error < bestError) {
            bestError = error;
            best = number;
        }
    }
    fillPath(p, fitted(music.brace(best), QRectF(0.0, 11.0, 7.0, 101.0)), kBlack);

    // Both clefs at 0.8 of their size, each on its own line: G on y 60, F on y 100.
    constexpr double kClefScale = 0.8;
    fillPath(p, placed(music.glyph(MusicFont::kClefG), kClefScale, 12.0, 41.5), kBlack);
    fillPath(p, placed(music.glyph(MusicFont::kClefF), kClefScale, 12.5, 81.5), kBlack);
}

void drawAccidentals(QImage& sheet)
{
    {
        // Centre row 8: the two bars lie 2.5 rows above and below it.
        Picture picture(sheet, kStaff.sharp);
        picture.crisp();
        pixelArt(picture.p(), 0, 0,
                 {".......",
                  "....#..",
                  "..#.#..",
                  "..#.#..",
                  "..#.###",
                  "..#####",
                  "#####..",
                  "###.#..",
                  "..#.#..",
                  "..#.###",
                  "..#####",
                  "#####..",
                  "###.#..",
                  "..#....",
                  "..#....",
                  "......."});
    }
    {
        // The bowl sits round row 8, the position the sign stands for.
        Picture picture(sheet, kStaff.flat);
        picture.crisp();
        pixelArt(picture.p(), 0, 0,
                 {".....",
                  "#....",
                  "#....",
                  "#....",
                  "#....",
                  "#....",
                  "#.##.",
                  "###.#",
                  "##..#",
                  "#..#.",
                  "#.#..",
                  "##...",
                  "#....",
                  "....."});
    }
    {
        Picture picture(sheet, kStaff.natural);
        picture.crisp();
        pixelArt(picture.p(), 0, 0,
                 {".....",
                  "#....",
                  "#....",
                  "#....",
                  "#..##",
                  "#####",
                  "###.#",
                  "#...#",
                  "#..##",
                  "#####",
                  "##..#",
                  "....#",
                  "....#",
                  "....#",
                  "....."});
    }
    {
        Picture picture(sheet, kStaff.doubleSharp);
        picture.crisp();
        pixelArt(picture.p(), 0, 0,
                 {".....",
                  ".....",
                  ".....",
                  "##.##",
                  "##.##",
                  "..#..",
                  "##.##",
                  "##.##",
                  ".....",
                  ".....",
                  "....."});
    }
}

// A 9 x 9 head centred on row 4, tilted as engraved heads are. Filled heads carry a
// stub where the stem meets them: up in the right column above the middle, down in
// the left column below it; the hollow head, which both directions share, has both.
QPainterPath tiltedEllipse(double halfWidth, double halfHeight, double degrees)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), halfWidth, halfHeight);
    QTransform transform;
    transform.translate(4.5, 4.5);
    transform.rotate(-degrees);
    return transform.map(path);
}

void drawHead(QImage& sheet, const TRect& rect, int style, int kind)
{
    Picture picture(sheet, rect);
    QPainter& p = picture.p();
    const QColor ink = kHeadInk[style];
    QPainterPath head = tiltedEllipse(5.3, 3.55, 27.0);
    if (kind == 2)
        head = head.subtracted(tiltedEllipse(3.7, 1.55, 36.0));
    fillPath(p, head, ink);
    picture.crisp();
    if (kind == 0 || kind == 2)
        block(p, 8, 0, 1, 3, ink);
    if (kind == 1 || kind == 2)
        block(p, 0, 6, 1, 3, ink);
}

void drawHeads(QImage& sheet)
{
    const TRect up[3] = {kStaff.headUpChordTone, kStaff.headUpNonChordTone, kStaff.headUpSounding};
    const TRect down[3] = {kStaff.headDownChordTone, kStaff.headDownNonChordTone, kStaff.headDownSounding};
    const TRect hollow[3] = {kStaff.hollowHeadChordTone, kStaff.hollowHeadNonChordTone, kStaff.hollowHeadSounding};
    for (int style = 0; style < 3; ++style) {
        drawHead(sheet, up[style], style, 0);
        drawHead(sheet, down[style], style, 1);
        drawHead(sheet, hollow[style], style, 2);
    }
}

// Stem in column 0 over all 27 rows; the flags hang from its top (up) or rise
// from its bottom (down).
void drawFlaggedStem(QImage& sheet, const MusicFont& music, const TRect& rect, bool up, int flags)
{
    Picture picture(sheet, rect);
    QPainter& p = picture.p();
    block(p, 0, 0, 1, picture.height(), kBlack);
    constexpr double kFlagScale = 0.64;
    if (up) {
        const QPainterPath flag = music.glyph(flags == 1 ? MusicFont::kFlag8Up : MusicFont::kFlag16Up);
        fillPath(p, placed(flag, kFlagScale, 0.7, 0.0), kBlack);
    } else {
        const QPainterPath flag = music.glyph(flags == 1 ? MusicFont::kFlag8Down : MusicFont::kFlag16Down);
        fillPath(p, placed(flag, kFlagScale, 0.7, picture.height()), kBlack);
    }
}

void drawStems(QImage& sheet, const MusicFont& music)
{
    {
        Picture picture(sheet, kStaff.stem);
        picture.fill(kBlack);
    }
    drawFlaggedStem(sheet, music, kStaff.eighthStemUp, true, 1);
    drawFlaggedStem(sheet, music, kStaff.eighthStemDown, false, 1);
    drawFlaggedStem(sheet, music, kStaff.sixteenthStemUp, true, 2);
    drawFlaggedStem(sheet, music, kStaff.sixteenthStemDown, false, 2);
    {
        Picture picture(sheet, kStaff.dot);
        picture.crisp();
        pixelArt(picture.p(), 0, 0, {"+#+", "###", "+#+"}, {{'+', QColor(120, 120, 120)}});
    }
}

void drawRests(QImage& sheet, const MusicFont& music)
{
    {
        // Three rows: sits on a line as the half rest, hangs from one as the whole rest.
        Picture picture(sheet, kStaff.halfWholeRest);
        picture.fill(kBlack);
    }
    {
        // Top at y 36: from the space under the top line down past the middle line.
        Picture picture(sheet, kStaff.quarterRest);
        picture.crisp();
        pixelArt(picture.p(), 0, 0,
                 {"........",
                  "..#.....",
                  "..##....",
                  "...##...",
                  "...###..",
                  "..####..",
                  ".####...",
                  ".###....",
                  "..##....",
                  "...##...",
                  "...###..",
                  "..###...",
                  ".##.....",
                  ".#......",
                  ".##.....",
                  "..###...",
                  "...##...",
                  "....#...",
                  "........"},
                 {{'+', QColor(128, 128, 128)}});
    }
    {
        // Top at y 42: the hook in the space under the top line, the stem down to y 59.
        Picture picture(sheet, kStaff.eighthRest);
        fillPath(picture.p(), stretched(music.glyph(MusicFont::kRestEighth), QRectF(0.3, 1.0, 6.4, 14.0)), kBlack);
    }
    {
        Picture picture(sheet, kStaff.sixteenthRest);
        fillPath(picture.p(), stretched(music.glyph(MusicFont::kRestSixteenth), QRectF(0.2, 1.0, 7.6, 17.0)),
                 kBlack);
    }

}

}  // namespace

void drawStaffPictures(QImage& sheet, const MusicFont& music)
{
    drawClef(sheet, music);
    drawAccidentals(sheet);
    drawHeads(sheet);
    drawStems(sheet, music);
    drawRests(sheet, music);
}

}  // namespace gen
