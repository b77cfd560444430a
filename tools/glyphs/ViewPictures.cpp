// Pictures of the variant view: the duration glyphs of its header, the scale-degree
// marks, the strips under the candidates and the items of the in-view menus.

#include "Pictures.h"

#include "platform/qt/QtColor.h"

#include <cmath>

namespace gen {
namespace {

// Paints four groups of small pictures into one shared sheet, each at the rectangle that the
// glyphRects tables give for it. The four functions at the end are the way in, and each hands over
// to a helper that works through its group. A picture is drawn through a Picture made for its
// rectangle, so coordinates count from that rectangle's own corner and centring uses its width.
// The durations and the menu items also need the music font; the degree marks and the strips are
// built from plain shapes and 5x7 letters.
const TDurationGlyphs& kDuration = glyphRects.durationGlyphs;
const TDegreeMarkGlyphs& kDegree = glyphRects.degreeMarkGlyphs;
const TVariantStripGlyphs& kStrip = glyphRects.variantStripGlyphs;
const TMenuItemGlyphs& kMenu = glyphRects.menuItemGlyphs;

// Duration glyphs: heads 9 pixels wide centred on row 24, stems up to row 2.
constexpr double kHeadRow = 23.5;
// The stem offsets, the dots and the tie ends are all reckoned from this width, so a change here
// also moves the centring of every duration glyph with notes.
constexpr double kHeadWidth = 9.0;
constexpr double kStemLength = 21.0;
// Applied both to the drawn rest and to its measured width; the two must stay equal or the rests
// would no longer be centred.
constexpr double kRestScale = 0.68;

// One note or rest of a duration glyph. The ticks are those of the undotted value, with 120 to the
// quarter, so a dotted eighth of 90 ticks is written as 60 with the dot set.
struct Element {
    int ticks;    // 30, 60, 120 or 240
    bool dotted;
};

// Space taken from the left edge of the head: 5 more pixels for flags, which only values up to 60
// ticks have, and 4 more for a dot. A dotted eighth takes 9 + 5 + 4 = 18. The flag test has to
// agree with the flag count in notes().
double noteWidth(const Element& e)
{
    return kHeadWidth + (e.ticks <= 60 ? 5.0 : 0.0) + (e.dotted ? 4.0 : 0.0);
}

// Draws a dot 3 pixels across whose left edge is almost at x and whose centre is slightly above y.
// Only the brush is set here; the pen is the one already active in the painter.
void dotAt(QPainter& p, double x, double y)
{
    p.save();
    p.setBrush(kBlack);
    p.drawEllipse(QRectF(x - 0.2, y - 1.7, 3.0, 3.0));
    p.restore();
}

// Notes side by side, tied when there are two, centred in the picture.
void notes(QImage& sheet, const MusicFont& music, const TRect& rect, std::initializer_list<Element> elements)
{
    Picture picture(sheet, rect);
    QPainter& p = picture.p();
    double total = 0;
    for (const Element& e : elements)
        total += noteWidth(e);
    // The gaps lie between elements, so there is one fewer than there are elements. A quarter with
    // a dotted eighth measures 9 + 18 + 3 = 30. The size is made an int first to keep the
    // subtraction signed.
    total += 3.0 * (static_cast<int>(elements.size()) - 1);
    // Rounded down to a whole pixel, so an odd remainder goes to the right and the heads keep the
    // same position within their pixels in every glyph.
    double x = std::floor((picture.width() - total) / 2.0);
    std::vector<double> centres;
    for (const Element& e : elements) {
        const double centre = x + kHeadWidth / 2.0;
        const int flags = e.ticks == 30 ? 2 : e.ticks == 60 ? 1 : 0;
        smallNote(p, music, centre, kHeadRow, kHeadWidth, kStemLength, flags, e.ticks >= 240, kBlack);
        // The dot clears the head by 1.5 pixels and moves 4 further right past a flag. For a
        // dotted eighth it starts near centre + 10 and ends near centre + 12.8, inside the 18
        // pixels reserved. It is raised 2 pixels from the middle of the head.
        if (e.dotted)
            dotAt(p, centre + kHeadWidth / 2.0 + 1.5 + (flags > 0 ? 4.0 : 0.0), kHeadRow - 2.0);
        centres.push_back(centre);
        x += noteWidth(e) + 3.0;
    }
    // The tie is a filled crescent: one curve runs to the second head and a flatter one comes
    // back. At the middle they hang 2.4 and 1.5 pixels below the ends, three quarters of their
    // control offsets, so the tie is about 0.9 thick there and pointed at the heads.
    if (centres.size() == 2) {
        QPainterPath tie;
        const double y = kHeadRow + 4.0;
        tie.moveTo(centres[0], y);
        tie.cubicTo(centres[0] + 2, y + 3.2, centres[1] - 2, y + 3.2, centres[1], y);
        tie.cubicTo(centres[1] - 2, y + 2.0, centres[0] + 2, y + 2.0, centres[0], y);
        fillPath(p, tie, kBlack);
    }
}

// Any value other than 30 or 60 gets the quarter rest, so callers must deal with the half rest of
// 240 ticks before asking for a shape.
QPainterPath restShape(const MusicFont& music, int ticks)
{
    return music.glyph(ticks == 30 ? MusicFont::kRestSixteenth : ticks == 60 ? MusicFont::kRestEighth
                                                                             : MusicFont::kRestQuarter);
}

double restWidth(const MusicFont& music, const Element& e)
{
    // The half rest is drawn from rectangles rather than from the font, so its width is fixed. Its
    // staff line reaches 2 pixels beyond these 12 on both sides.
    if (e.ticks >= 240)
        return 12.0;
    return restShape(music, e.ticks).boundingRect().width() * kRestScale + (e.dotted ? 4.0 : 0.0);
}

// Rests side by side, their reference points on the middle row of the glyph.
void rests(QImage& sheet, const MusicFont& music, const TRect& rect, std::initializer_list<Element> elements)
{
    Picture picture(sheet, rect);
    QPainter& p = picture.p();
    double total = 0;
    for (const Element& e : elements)
        total += restWidth(music, e);
    total += 3.0 * (static_cast<int>(elements.size()) - 1);
    // The measured rest widths are fractions, so the start is rounded to a whole pixel to put the
    // rectangles of the half rest on pixel edges.
    double x = std::round((picture.width() - total) / 2.0);
    constexpr double kMiddle = 15.0;
    for (const Element& e : elements) {
        if (e.ticks >= 240) {
            // The half rest sits on a short staff line.
            p.fillRect(QRectF(x - 2, 17, 16, 1), kBlack);
            // The block fills rows 14 to 16 and touches the line on row 17. It is 8 wide on a line
            // of 16, with 4 pixels of line showing at either end.
            p.fillRect(QRectF(x + 2, 14, 8, 3), kBlack);
        } else {
            const QPainterPath shape = restShape(music, e.ticks);
            const QRectF bounds = shape.boundingRect();
            // A glyph's ink need not begin at its origin, so the scaled left bound is subtracted
            // to bring the ink to x. The vertical origin is kept, which lines up different rests
            // on the same row.
            fillPath(p, placed(shape, kRestScale, x - bounds.left() * kRestScale, kMiddle), kBlack);
            if (e.dotted)
                dotAt(p, x + bounds.width() * kRestScale + 2.0, kMiddle - 3.0);
        }
        x += restWidth(music, e) + 3.0;
    }
}

void drawDurations(QImage& sheet, const MusicFont& music)
{
    notes(sheet, music, kDuration.sixteenth, {{30, false}});
    notes(sheet, music, kDuration.eighth, {{60, false}});
    notes(sheet, music, kDuration.dottedEighth, {{60, true}});
    notes(sheet, music, kDuration.quarter, {{120, false}});
    // No single note lasts 150 ticks, so this length is a tied pair, 120 + 30. The other pair
    // below is 120 + 90 = 210. The matching rests use the same pairs without a tie.
    notes(sheet, music, kDuration.quarterAndSixteenth, {{120, false}, {30, false}});
    notes(sheet, music, kDuration.dottedQuarter, {{120, true}});
    notes(sheet, music, kDuration.quarterAndDottedEighth, {{120, false}, {60, true}});
    notes(sheet, music, kDuration.half, {{240, false}});
    rests(sheet, music, kDuration.sixteenthRest, {{30, false}});
    rests(sheet, music, kDuration.eighthRest, {{60, false}});
    rests(sheet, music, kDuration.dottedEighthRest, {{60, true}});
    rests(sheet, music, kDuration.quarterRest, {{120, false}});
    rests(sheet, music, kDuration.quarterAndSixteenthRest, {{120, false}, {30, false}});
    rests(sheet, music, kDuration.dottedQuarterRest, {{120, true}});
    rests(sheet, music, kDuration.quarterAndDottedEighthRest, {{120, false}, {60, true}});
    rests(sheet, music, kDuration.halfRest, {{240, false}});
}


// The position in this array also picks the colour and the digit, so the marks must stay in the
// order of the scale: index 4 is degree5, the fifth colour and the character '5'.
void paintDegreeMarks(QImage& sheet)
{
    const TRect marks[7] = {kDegree.degree1, kDegree.degree2, kDegree.degree3, kDegree.degree4,
                            kDegree.degree5, kDegree.degree6, kDegree.degree7};
    for (int degree = 0; degree < 7; ++degree) {
        Picture picture(sheet, marks[degree]);
        QPainter& p = picture.p();
        p.setPen(QPen(platform::toQColor(kDegreeColors[degree]).darker(190), 1.0));
        p.setBrush(platform::toQColor(kDegreeColors[degree]));
        p.drawEllipse(QRectF(1.5, 1.5, 13.0, 11.0));
        // Switched after the oval is drawn, so that the setting applies to the digit alone.
        picture.crisp();
        smallGlyph5x7(p, 6, 3, static_cast<char>('1' + degree), kBlack);
    }
}

// Strips: 240 x 20 under the candidates, an arrow badge at the edge that faces the
// middle line while the half is current.
void arrowBadge(QPainter& p, int x, bool pointsRight, const QColor& fill)
{
    p.save();
    // The strips are drawn crisp, so the badge asks for smooth edges itself; the save and restore
    // around it hand the caller's settings back.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(90, 90, 100), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(x + 0.5, 2.5, 27.0, 15.0), 3.0, 3.0);
    QPainterPath arrow;
    // The two directions mirror each other about x + 14, the middle of the badge: tip 23 becomes 5
    // and neck 15 becomes 13. Vertically the arrow is symmetrical about row 10.
    const double tip = pointsRight ? x + 23.0 : x + 5.0;
    const double tail = pointsRight ? x + 5.0 : x + 23.0;
    const double neck = pointsRight ? x + 15.0 : x + 13.0;
    arrow.moveTo(tail, 8.0);
    arrow.lineTo(neck, 8.0);
    arrow.lineTo(neck, 5.0);
    arrow.lineTo(tip, 10.0);
    arrow.lineTo(neck, 15.0);
    arrow.lineTo(neck, 12.0);
    arrow.lineTo(tail, 12.0);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(arrow, kIconBlue);
    p.restore();
}

// Draws a strip as piano keys. A strip that is not current gets grey colours and no badge, so
// arrowRight has no effect on it.
void keyboard(QImage& sheet, const TRect& rect, bool current, bool arrowRight)
{
    Picture picture(sheet, rect);
    QPainter& p = picture.p();
    picture.crisp();
    const QColor background = current ? QColor(240, 251, 255) : QColor(236, 236, 236);
    const QColor whiteKey = current ? QColor(255, 255, 255) : QColor(246, 246, 246);
    const QColor blackKey = current ? QColor(30, 30, 40) : QColor(150, 150, 150);
    const QColor line = current ? QColor(120, 120, 130) : QColor(175, 175, 175);
    picture.fill(background);
    block(p, 0, 0, picture.width(), 1, line);
    constexpr int kKeyWidth = 10;
    constexpr int kTop = 2;
    constexpr int kBottom = 19;
    // The whole key area is painted white first and the lines are laid over it, so this must come
    // before the key loop.
    block(p, 0, kTop, picture.width(), kBottom - kTop, whiteKey);
    block(p, 0, kBottom - 1, picture.width(), 1, line);
    block(p, 0, kTop, picture.width(), 1, line);
    // The test is on the left edge of a key, so a key that only partly fits would still be
    // started. At 240 pixels there are exactly 24 keys, three octaves and then C, D and E; the
    // last one has no black key to be cut off.
    for (int key = 0; key * kKeyWidth < picture.width(); ++key) {
        const int x = key * kKeyWidth;
        block(p, x, kTop, 1, kBottom - kTop, line);
        // Black keys after C, D, F, G and A of every octave that starts on C.
        const int letter = key % 7;
        // Keys 2 and 6 are E and B, which have no black key after them. The others get one 6
        // pixels wide that starts 3 before the boundary and ends 3 after it.
        if (letter != 2 && letter != 6)
            block(p, x + kKeyWidth - 3, kTop, 6, 10, blackKey);
    }
    if (current)
        arrowBadge(p, arrowRight ? picture.width() - 30 : 2, arrowRight, QColor(255, 246, 200));
}

// Draws a strip as a row of lettered chord cells, with the same background and line colours as
// keyboard() so that both kinds of strip match.
void chordCells(QImage& sheet, const TRect& rect, bool current, bool arrowRight)
{
    Picture picture(sheet, rect);
    QPainter& p = picture.p();
    picture.crisp();
    const QColor background = current ? QColor(240, 251, 255) : QColor(236, 236, 236);
    const QColor line = current ? QColor(120, 120, 130) : QColor(175, 175, 175);
    picture.fill(background);
    block(p, 0, 0, picture.width(), 1, line);
    // The colours of the tonic, subdominant and dominant triads, and their letters.
    const QColor colours[3] = {QColor(0xB9, 0xFF, 0xFF), QColor(0xD0, 0xEB, 0xC7), QColor(0xFD, 0xCC, 0xE3)};
    const char letters[3] = {'T', 'S', 'D'};
    // Whole cells only, leaving room for the badge beside the middle line.
    constexpr int kCell = 19;
    constexpr int kBadge = 32;
    // Two pixels are kept free at each end, and a current strip also gives up the badge's side. At
    // 240 pixels that leaves 204, or 10 cells, when current and 236, or 12 cells, when waiting.
    const int room = picture.width() - (current ? kBadge : 0) - 4;
    const int count = room / kCell;
    // The cells start after the badge only if it is on the left, and the pixels left over are
    // shared between both ends. A current strip has 204 - 190 = 14 over, so it starts at 9 with
    // the badge on the right and at 41 with it on the left. A waiting strip starts at 6.
    const int first = (current && !arrowRight ? kBadge : 0) + (room - count * kCell) / 2 + 2;
    for (int cell = 0; cell < count; ++cell) {
        const int x = first + cell * kCell;
        const QColor fill = current ? colours[cell % 3] : QColor(228, 228, 228);
        // The box is 2 pixels narrower than the cell pitch, which leaves a gap between neighbours.
        block(p, x + 1, 3, kCell - 2, 15, fill);
        frame(p, x + 1, 3, kCell - 2, 15, line);
        smallGlyph5x7(p, x + 7, 7, letters[cell % 3], current ? QColor(40, 40, 40) : QColor(160, 160, 160));
    }
    if (current)
        arrowBadge(p, arrowRight ? picture.width() - 30 : 2, arrowRight, QColor(255, 246, 200));
}

void drawStrips(QImage& sheet)
{
    keyboard(sheet, kStrip.noteLeft, true, true);
    keyboard(sheet, kStrip.noteRight, true, false);
    keyboard(sheet, kStrip.noteLeftWaiting, false, true);
    keyboard(sheet, kStrip.noteRightWaiting, false, false);
    chordCells(sheet, kStrip.chordLeft, true, true);
    chordCells(sheet, kStrip.chordRight, true, false);
    chordCells(sheet, kStrip.chordLeftWaiting, false, true);
    chordCells(sheet, kStrip.chordRightWaiting, false, false);
}

// Menu items: a 59 x 39 tile with a pictogram. The target of a move is drawn in the
// accent colour, where the move comes from in grey.
struct MenuStyle {
    QColor fill;
    QColor light;
    QColor dark;
    QColor ink;
    QColor accent;
};

const MenuStyle kNormal{QColor(244, 246, 250), QColor(255, 255, 255), QColor(150, 154, 170), QColor(36, 84, 164),
                        QColor(36, 84, 164)};
const MenuStyle kHighlighted{QColor(255, 224, 140), QColor(255, 246, 214), QColor(176, 112, 24),
                             QColor(150, 60, 10), QColor(190, 50, 10)};
const QColor kFaded(170, 174, 186);

// Here x is the left edge whichever way the triangle points, and y is its middle row. The size is
// the width and half the height: size 6 gives 6 by 12, with the tip at x when pointing left and at
// x + 6 when pointing right.
void triangle(QPainter& p, double x, double y, double size, bool right, const QColor& colour)
{
    QPainterPath path;
    if (right) {
        path.moveTo(x, y - size);
        path.lineTo(x + size, y);
        path.lineTo(x, y + size);
    } else {
        path.moveTo(x + size, y - size);
        path.lineTo(x, y);
        path.lineTo(x + size, y + size);
    }
    path.closeSubpath();
    p.fillPath(path, colour);
}

// A motive as a small card: a frame round a bit of staff with three heads.
void motiveCard(QPainter& p, double x, double y, const QColor& colour)
{
    p.save();
    p.setPen(QPen(colour, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x + 0.5, y + 0.5, 13.0, 19.0));
    p.setPen(Qt::NoPen);
    for (int line = 0; line < 3; ++line)
        p.fillRect(QRectF(x + 2, y + 6 + 4 * line, 11, 1), QColor(200, 204, 214));
    p.setBrush(colour);
    const double heads[3][2] = {{3.2, 14.0}, {6.4, 10.0}, {9.6, 12.0}};
    for (const auto& head : heads) {
        p.save();
        // Moving the origin to the centre of the head makes it tilt in place. The inner save and
        // restore keep these shifts from adding up from head to head.
        p.translate(x + head[0] + 1.4, y + head[1]);
        p.rotate(-20);
        p.drawEllipse(QRectF(-1.8, -1.3, 3.6, 2.6));
        p.restore();
    }
    p.restore();
}

// Paints the ground of a menu item and must run before the pictogram, since it fills the whole
// picture. The light lines lie just inside the frame at the top and left and make the tile look
// raised.
void tile(Picture& picture, const MenuStyle& style)
{
    QPainter& p = picture.p();
    picture.crisp();
    picture.fill(style.fill);
    frame(p, 0, 0, picture.width(), picture.height(), style.dark);
    block(p, 1, 1, picture.width() - 2, 1, style.light);
    block(p, 1, 1, 1, picture.height() - 2, style.light);
    picture.smooth();
}

void menuPreviousMotive(QPainter& p, const MenuStyle& s)
{
    motiveCard(p, 4, 9, s.accent);
    triangle(p, 21, 19.5, 6, false, s.ink);
    triangle(p, 28, 19.5, 6, false, s.ink);
    motiveCard(p, 41, 9, kFaded);
}

void menuNextMotive(QPainter& p, const MenuStyle& s)
{
    motiveCard(p, 4, 9, kFaded);
    triangle(p, 22, 19.5, 6, true, s.ink);
    triangle(p, 29, 19.5, 6, true, s.ink);
    motiveCard(p, 41, 9, s.accent);
}

void menuMotiveStart(QPainter& p, const MenuStyle& s)
{
    // A wide card whose first edge is the target, the arrow pointing at it.
    p.save();
    p.setPen(QPen(kFaded, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 9.5, 40.0, 20.0));
    p.restore();
    // Drawn over the card so that it covers the grey left edge, which is the place the move goes
    // to.
    p.fillRect(QRectF(8, 8, 3, 23), s.accent);
    // The shaft starts 2 pixels inside the triangle, whose base is at 19, so no gap shows. Rows 18
    // to 20 are centred on the triangle's 19.5.
    p.fillRect(QRectF(17, 18, 18, 3), s.ink);
    triangle(p, 13, 19.5, 6, false, s.ink);
}

void menuMeasureStart(QPainter& p, const MenuStyle& s)
{
    // Five staff lines, two bar lines; the arrow points back to the nearer bar line.
    for (int line = 0; line < 5; ++line)
        p.fillRect(QRectF(6, 11 + 4 * line, 47, 1), kFaded);
    p.fillRect(QRectF(6, 11, 1, 17), kFaded);
    // The target bar line is 3 wide and reaches one row beyond the staff at top and bottom, while
    // the grey ones end exactly on the outer lines, rows 11 and 27.
    p.fillRect(QRectF(20, 10, 3, 19), s.accent);
    p.fillRect(QRectF(52, 11, 1, 17), kFaded);
    p.fillRect(QRectF(29, 18, 17, 3), s.ink);
    triangle(p, 25, 19.5, 6, false, s.ink);
}

void menuNote(QPainter& p, const MusicFont& music, double x, const QColor& colour)
{
    smallNote(p, music, x, 26.5, 8.0, 17.0, 0, false, colour);
}

void menuPreviousNote(QPainter& p, const MusicFont& music, const MenuStyle& s)
{
    menuNote(p, music, 11, s.accent);
    triangle(p, 21, 19.5, 6, false, s.ink);
    p.fillRect(QRectF(26, 18, 8, 3), s.ink);
    menuNote(p, music, 44, kFaded);
}

void menuNextNote(QPainter& p, const MusicFont& music, const MenuStyle& s)
{
    menuNote(p, music, 11, kFaded);
    p.fillRect(QRectF(21, 18, 8, 3), s.ink);
    triangle(p, 28, 19.5, 6, true, s.ink);
    menuNote(p, music, 44, s.accent);
}

void drawMenus(QImage& sheet, const MusicFont& music)
{
    for (int highlighted = 0; highlighted < 2; ++highlighted) {
        const MenuStyle& style = highlighted ? kHighlighted : kNormal;
        const TMenuItemGlyphs& m = kMenu;
        // The Picture lives only within one call, so each item is finished before the next is
        // opened on the same sheet. The drawing is passed in as a callable, which lets pictograms
        // with and without the music font share this path.
        auto item = [&](const TRect& normal, const TRect& lit, auto&& draw) {
            Picture picture(sheet, highlighted ? lit : normal);
            tile(picture, style);
            draw(picture.p());
        };
        item(m.previousMotive, m.previousMotiveHighlighted, [&](QPainter& p) { menuPreviousMotive(p, style); });
        item(m.motiveStart, m.motiveStartHighlighted, [&](QPainter& p) { menuMotiveStart(p, style); });
        item(m.measureStart, m.measureStartHighlighted, [&](QPainter& p) { menuMeasureStart(p, style); });
        item(m.previousNote, m.previousNoteHighlighted, [&](QPainter& p) { menuPreviousNote(p, music, style); });
        item(m.nextNote, m.nextNoteHighlighted, [&](QPainter& p) { menuNextNote(p, music, style); });
        item(m.nextMotive, m.nextMotiveHighlighted, [&](QPainter& p) { menuNextMotive(p, style); });
    }
}

}  // namespace

void drawDurationPictures(QImage& sheet, const MusicFont& music)
{
    drawDurations(sheet, music);
}

// The inner helper has a different name on purpose: one with the same name and parameters in the
// unnamed namespace would make the call ambiguous.
void drawDegreeMarks(QImage& sheet)
{
    paintDegreeMarks(sheet);
}

void drawVariantStrips(QImage& sheet)
{
    drawStrips(sheet);
}

void drawMenuItems(QImage& sheet, const MusicFont& music)
{
    drawMenus(sheet, music);
}

}  // namespace gen
