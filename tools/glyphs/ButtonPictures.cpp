// Pictures of buttons, markers and marks. Most stand on the face colour of the
// buttons that show them; the edit-mode rows and the anacrusis pictures are little
// white cards, the history buttons stand on their own lighter face.

#include "Pictures.h"

#include <cmath>

namespace gen {
namespace {

// The rectangles on the sheet, one for each picture. The coordinates in the drawing code below
// count from the top left of a picture, not of the sheet.
const TButtonGlyphs& kButton = glyphRects.buttonGlyphs;

const QColor kPaper(255, 255, 255);
const QColor kPaperEdge(96, 96, 104);
const QColor kFolder(236, 196, 84);
const QColor kFolderDark(170, 124, 30);
const QColor kDisk(58, 92, 160);
const QColor kStar(250, 200, 20);

// Round caps and joins keep small outlines from growing spikes at their corners. Many boxes below
// lie on half coordinates because a stroke of width 1 is centred on its path: along x = 1.5 it
// covers exactly 1 to 2, where along x = 1 it would smear over two columns.
QPen pen(const QColor& colour, double width = 1.0)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with its top-right corner folded.
void page(QPainter& p, const QRectF& box)
{
    // The cut runs from 4 left of the top-right corner to 4 below it. For the box (1.5, 1.5, 11,
    // 15) that is from (8.5, 1.5) to (12.5, 5.5).
    const double fold = 4.0;
    QPainterPath outline;
    outline.moveTo(box.left(), box.top());
    outline.lineTo(box.right() - fold, box.top());
    outline.lineTo(box.right(), box.top() + fold);
    outline.lineTo(box.right(), box.bottom());
    outline.lineTo(box.left(), box.bottom());
    outline.closeSubpath();
    p.save();
    p.setPen(pen(kPaperEdge));
    p.setBrush(kPaper);
    p.drawPath(outline);
    // The flap is left open: filling closes a path by itself, while the stroke draws just the two
    // legs. The diagonal already has its line from the outline.
    QPainterPath corner;
    corner.moveTo(box.right() - fold, box.top());
    corner.lineTo(box.right() - fold, box.top() + fold);
    corner.lineTo(box.right(), box.top() + fold);
    p.setBrush(QColor(210, 210, 214));
    p.drawPath(corner);
    p.restore();
}

// An eighth note of pixels, 5 x 8, its head at the bottom left.
void tinyNote(QPainter& p, int x, int y, const QColor& colour)
{
    pixelArt(p, x, y, {"..##.", "..#.#", "..#..", "..#..", "..#..", ".##..", "###..", ".#..."},
             {{'#', colour}});
}

// An open folder in two layers: the back with its tab first, then the front flap over its lower
// part. For the box (0.5, 1.5, 19, 14) the tab's top is at 3.5, the back's at 5.5 and the flap's
// at 9.5. Nothing reaches the top 2 units of the box, so a folder looks lower than its box.
void folder(QPainter& p, const QRectF& box)
{
    p.save();
    p.setPen(pen(kFolderDark));
    p.setBrush(kFolder.darker(112));
    QPainterPath back;
    back.moveTo(box.left(), box.bottom());
    back.lineTo(box.left(), box.top() + 2);
    back.lineTo(box.left() + 6, box.top() + 2);
    back.lineTo(box.left() + 8, box.top() + 4);
    back.lineTo(box.right() - 3, box.top() + 4);
    back.lineTo(box.right() - 3, box.bottom());
    back.closeSubpath();
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(box.left(), box.bottom());
    front.lineTo(box.left() + 4, box.top() + 8);
    // The flap leans: its top edge is moved 4 to the right of its bottom edge, and the back stops
    // 3 short of the right side so that the flap stands out beyond it.
    front.lineTo(box.right(), box.top() + 8);
    front.lineTo(box.right() - 4, box.bottom());
    front.closeSubpath();
    p.setBrush(kFolder);
    p.drawPath(front);
    p.restore();
}

// A disk with a cut top-right corner, a shutter with its slot, and a label. The insets are fixed
// and only the sizes of the parts follow the box, so the box must be wider than 8 and higher than
// 10. For (1.5, 1.5, 15, 15) the shutter is 7 x 6 at (5, 2) and the label 10 x 5 at (4, 11).
void floppy(QPainter& p, const QRectF& box)
{
    p.save();
    p.setPen(pen(kDisk.darker(150)));
    p.setBrush(kDisk);
    QPainterPath body;
    body.moveTo(box.left(), box.top());
    body.lineTo(box.right() - 3, box.top());
    body.lineTo(box.right(), box.top() + 3);
    body.lineTo(box.right(), box.bottom());
    body.lineTo(box.left(), box.bottom());
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 220, 230));
    p.drawRect(QRectF(box.left() + 3.5, box.top() + 0.5, box.width() - 8, 6));
    p.setBrush(kDisk.darker(140));
    p.drawRect(QRectF(box.right() - 7.5, box.top() + 1.5, 2, 4));
    p.setBrush(kPaper);
    p.drawRect(QRectF(box.left() + 2.5, box.top() + 9.5, box.width() - 5, box.height() - 10));
    p.restore();
}

// A five-pointed star as ten corners, 36 degrees apart, alternating between the radius and 0.45 of
// it. With a radius of 3.4 the inner corners lie 1.53 from the centre.
void star(QPainter& p, const QPointF& centre, double radius, const QColor& colour)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? radius : radius * 0.45;
        // Starting at minus a quarter turn puts corner 0 straight above the centre, as y grows
        // downward.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    p.save();
    p.setPen(pen(colour.darker(150), 0.8));
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

// The strokes run from corner to corner of the box, and their round caps reach half the width
// beyond it: 1.3 for a width of 2.6. Leave that much room around the box.
void cross(QPainter& p, const QRectF& box, const QColor& colour, double width)
{
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
    p.restore();
}

// The pencil is drawn lying along the x axis with its tip at the origin, then turned into place,
// so the shapes below need no trigonometry. The tip and the eraser have fixed lengths and the
// shaft takes the rest; the distance from tip to end must be more than 5.5.
void pencil(QPainter& p, const QPointF& tip, const QPointF& end)
{
    p.save();
    const QLineF axis(tip, end);
    p.translate(tip);
    // QLineF counts angles counter-clockwise and the painter turns clockwise, hence the minus
    // sign.
    p.rotate(-axis.angle());
    const double length = axis.length();
    p.setPen(pen(QColor(60, 50, 30), 0.8));
    p.setBrush(QColor(240, 180, 40));
    // The shaft ends 2 before the end and the eraser starts 2.5 before it, so they overlap by 0.5
    // and no gap shows. At a length of 11.5 the shaft covers 3.5 to 9.5 and the eraser 9 to 11.5.
    p.drawRect(QRectF(3.5, -1.8, length - 5.5, 3.6));
    p.setBrush(QColor(230, 130, 140));
    p.drawRect(QRectF(length - 2.5, -1.8, 2.5, 3.6));
    QPainterPath point;
    point.moveTo(0, 0);
    point.lineTo(3.5, -1.8);
    point.lineTo(3.5, 1.8);
    point.closeSubpath();
    p.setBrush(QColor(236, 210, 170));
    p.drawPath(point);
    p.restore();
}

void helpDisc(QPainter& p, const QRectF& box)
{
    p.save();
    p.setPen(pen(QColor(20, 60, 140)));
    p.setBrush(QColor(46, 110, 210));
    p.drawEllipse(box);
    p.restore();
    // The question mark's size follows the disc: a box 15 high gives 11.7, cut to 11. It is
    // centred by its measured width and set 0.37 of its size below the centre, here 4.07, because
    // the text hangs from its baseline.
    const int size = static_cast<int>(box.height() * 0.78);
    const int width = textWidth(QStringLiteral("?"), size, true);
    text(p, box.center().x() - width / 2.0, box.center().y() + size * 0.37, QStringLiteral("?"), size, true,
         kWhite);
}

// Heads of the edit-mode pictures: small ovals on a staff of 4-pixel spaces.
void miniHead(QPainter& p, double x, double y, const QColor& colour)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.translate(x, y);
    // A negative turn lifts the right end of the oval, as printed note heads lean.
    p.rotate(-20);
    p.drawEllipse(QRectF(-2.3, -1.6, 4.6, 3.2));
    p.restore();
}

// The white ground that the edit-mode pictures share. The staff lines fall on rows 9, 13, 17, 21
// and 25, which stepRow() relies on: move one and the other must follow. They start and end one
// pixel inside, so the frame stays whole. The picture is left in smooth mode, which the heads and
// strokes drawn next expect.
void modeCard(Picture& picture, bool withStaff)
{
    QPainter& p = picture.p();
    picture.crisp();
    picture.fill(kWhite);
    frame(p, 0, 0, picture.width(), picture.height(), QColor(176, 176, 184));
    if (withStaff)
        for (int line = 0; line < 5; ++line)
            block(p, 1, 9 + 4 * line, picture.width() - 2, 1, QColor(196, 200, 212));
    picture.smooth();
}

// Row of a pitch step: step 0 is the bottom staff line (row 25), one step 2 rows.
double stepRow(int step)
{
    // Even steps fall on lines and odd ones between them: step 1 gives row 23, step 8 gives row 9,
    // the top line.
    return 25.0 - 2.0 * step;
}

// The points mix two units: x is a place in the picture, while y is a pitch step that is cut to a
// whole number and goes through stepRow(). {7.5, 3} becomes a head at (7.5, 19). With joined set,
// a line runs through the heads in the order they are given.
void insertPicture(QImage& sheet, const TRect& rect, std::initializer_list<QPointF> heads, bool joined)
{
    Picture picture(sheet, rect);
    modeCard(picture, true);
    QPainter& p = picture.p();
    if (joined) {
        QPainterPath line;
        bool first = true;
        for (const QPointF& head : heads) {
            const QPointF point(head.x(), stepRow(static_cast<int>(head.y())));
            if (first)
                line.moveTo(point);
            else
                line.lineTo(point);
            first = false;
        }
        // Half transparent and drawn before the heads, so the staff shows through the line and the
        // heads cover it.
        p.setPen(pen(QColor(36, 84, 164, 150), 1.0));
        p.drawPath(line);
        p.setPen(Qt::NoPen);
    }
    for (const QPointF& head : heads)
        miniHead(p, head.x(), stepRow(static_cast<int>(head.y())), kBlack);
}

void chordCell(QPainter& p, const QRectF& box, char letter)
{
    p.save();
    p.setPen(pen(QColor(120, 120, 130)));
    p.setBrush(QColor(0xB9, 0xFF, 0xFF));
    p.drawRect(box);
    p.restore();
    // The letter is made of whole pixels, so smoothing is off while it is drawn. It is switched on
    // afterwards whatever it was before; a caller working in crisp mode would have to set that
    // again.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The letter is 5 wide, so starting 2 left of the centre column centres it. For the box (2.5,
    // 3.5, 10, 14) the centre 7.5 is cut to 7 and the letter takes columns 5 to 9 from row 6.
    smallGlyph5x7(p, static_cast<int>(box.center().x()) - 2, static_cast<int>(box.top()) + 3, letter, kBlack);
    p.setRenderHint(QPainter::Antialiasing, true);
}

// Two joined notes, with (x, y) the centre of the left head and the right head 6 further on. The
// beam is 7 wide, from the left side of the first stem (x + 1.6) to the right side of the second
// (x + 8.6), and overlaps the top of both stems by 1. The whole reaches 9 above y.
void beamedPair(QPainter& p, double x, double y, const QColor& colour)
{
    miniHead(p, x, y, colour);
    miniHead(p, x + 6, y, colour);
    p.fillRect(QRectF(x + 1.6, y - 8, 1, 8), colour);
    p.fillRect(QRectF(x + 7.6, y - 8, 1, 8), colour);
    p.fillRect(QRectF(x + 1.6, y - 9, 7, 2), colour);
}

void drawEditorButtons(QImage& sheet, const MusicFont& music)
{
    {
        Picture picture(sheet, kButton.editorPlay);
        picture.fill(kFace);
        playTriangle(picture.p(), QRectF(5.5, 3.5, 11, 13), kPlayGreen, kPlayGreen.darker(160));
    }
    {
        // Shown while notes are edited: a chord in a chord cell.
        Picture picture(sheet, kButton.toChordEditor);
        picture.fill(kFace);
        QPainter& p = picture.p();
        p.setPen(pen(QColor(110, 110, 120)));
        // The same fill as in chordCell(), so that the button and the edit-mode cards show one
        // kind of cell.
        p.setBrush(QColor(0xB9, 0xFF, 0xFF));
        p.drawRoundedRect(QRectF(1.5, 1.5, 17, 16), 2, 2);
        // Three heads a third apart on one stem.
        p.setPen(Qt::NoPen);
        for (int step = 0; step < 3; ++step) {
            p.save();
            // The head centres are at rows 14.5, 9.5 and 4.5. The stem below starts at 10.7, just
            // inside the heads' right edge, and ends at the lowest centre, so no light shows
            // between them.
            p.translate(8.5, 14.5 - 5.0 * step);
            p.rotate(-22);
            p.setBrush(kBlack);
            p.drawEllipse(QRectF(-2.6, -1.7, 5.2, 3.4));
            p.restore();
        }
        p.fillRect(QRectF(10.7, 2.5, 1.0, 12.0), kBlack);
    }
    {
        // Shown while chords are edited: a single note in a note cell.
        Picture picture(sheet, kButton.toNoteEditor);
        picture.fill(kFace);
        QPainter& p = picture.p();
        p.setPen(pen(QColor(110, 110, 120)));
        p.setBrush(QColor(0xDA, 0xD0, 0xFF));
        p.drawRoundedRect(QRectF(1.5, 1.5, 17, 16), 2, 2);
        smallNote(p, music, 8.0, 13.5, 7.0, 9.5, 1, false, kBlack);
    }
    {
        Picture picture(sheet, kButton.editorClose);
        picture.fill(kFace);
        cross(picture.p(), QRectF(5, 5, 10, 10), kAlertRed, 2.6);
    }
    {
        Picture picture(sheet, kButton.editorHelp);
        picture.fill(kFace);
        helpDisc(picture.p(), QRectF(2.5, 2.0, 15, 15));
    }
    {
        // "More": two arrows chasing round, draw again.
        Picture picture(sheet, kButton.wayMore);
        picture.fill(kFace);
        QPainter& p = picture.p();
        p.setPen(QPen(kPlayGreen, 2.0, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        const QRectF ring(4.5, 4.0, 12, 12);
        // Arc angles are sixteenths of a degree, counter-clockwise from three o'clock. The arcs
        // cover 30 to 170 and 210 to 350 degrees, leaving two gaps for the heads. The first arc
        // ends near (4.6, 9), at the base of the head that points down; the second near (16.4,
        // 11), at the base of the one that points up. Flat caps keep the arcs from running into
        // the heads.
        p.drawArc(ring, 30 * 16, 140 * 16);
        p.drawArc(ring, 210 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        QPainterPath head1;
        head1.moveTo(2.0, 9.0);
        head1.lineTo(8.0, 9.0);
        head1.lineTo(5.0, 13.0);
        head1.closeSubpath();
        QPainterPath head2;
        head2.moveTo(19.0, 11.0);
        head2.lineTo(13.0, 11.0);
        head2.lineTo(16.0, 7.0);
        head2.closeSubpath();
        p.fillPath(head1, kPlayGreen);
        p.fillPath(head2, kPlayGreen);
    }
    {
        // Down image of a result's play button: the motive sounds.
        Picture picture(sheet, kButton.wayPlayDown);
        // The same blue as the pressed fill of cardPlayDown, there written in hexadecimal; change
        // them together.
        picture.fill(QColor(128, 197, 238));
        playTriangle(picture.p(), QRectF(6.5, 4.5, 10, 12), QColor(250, 140, 20), QColor(150, 70, 0));
    }
}

void drawToolbarButtons(QImage& sheet)
{
    {
        Picture picture(sheet, kButton.fileNew);
        picture.fill(kFace);
        page(picture.p(), QRectF(1.5, 1.5, 11, 15));
        // Drawn after the page, as it lies over the folded corner.
        star(picture.p(), QPointF(10.5, 4.0), 3.4, kStar);
    }
    {
        Picture picture(sheet, kButton.fileOpen);
        picture.fill(kFace);
        folder(picture.p(), QRectF(0.5, 1.5, 19, 14));
    }
    {
        Picture picture(sheet, kButton.fileSave);
        picture.fill(kFace);
        floppy(picture.p(), QRectF(1.5, 1.5, 15, 15));
    }
    {
        Picture picture(sheet, kButton.playAll);
        picture.fill(kFace);
        playTriangle(picture.p(), QRectF(1.5, 2.5, 6.5, 12), kPlayGreen, kPlayGreen.darker(160));
    }
    {
        Picture picture(sheet, kButton.stopPlay);
        picture.fill(kFace);
        QPainter& p = picture.p();
        p.setPen(pen(QColor(90, 10, 10)));
        p.setBrush(QColor(196, 36, 28));
        p.drawRoundedRect(QRectF(2.5, 2.5, 10, 10), 1.5, 1.5);
    }
}

void drawInstrumentButtons(QImage& sheet)
{
    {
        Picture picture(sheet, kButton.modifyInstrSet);
        picture.fill(kFace);
        page(picture.p(), QRectF(0.5, 0.5, 11, 15));
        // Crisp for the pixel note alone; the slanted strokes of the pencil need smoothing again.
        // The next two pictures switch in the same way, while instrOpen and instrSave end with the
        // note and so stay crisp.
        picture.crisp();
        tinyNote(picture.p(), 2, 3, kIconBlue);
        picture.smooth();
        pencil(picture.p(), QPointF(5.5, 16.5), QPointF(13.0, 8.0));
    }
    {
        Picture picture(sheet, kButton.deleteInstrSet);
        picture.fill(kFace);
        page(picture.p(), QRectF(0.5, 0.5, 11, 15));
        picture.crisp();
        tinyNote(picture.p(), 2, 3, kIconBlue);
        picture.smooth();
        cross(picture.p(), QRectF(10, 9, 6, 6), kAlertRed, 2.2);
    }
    {
        Picture picture(sheet, kButton.newInstrSet);
        picture.fill(kFace);
        page(picture.p(), QRectF(0.5, 1.5, 11, 15));
        picture.crisp();
        // Three rows lower than on the two pages above, which leaves the top right to the star.
        tinyNote(picture.p(), 2, 6, kIconBlue);
        picture.smooth();
        star(picture.p(), QPointF(10.0, 4.0), 3.4, kStar);
    }
    {
        Picture picture(sheet, kButton.instrOpen);
        picture.fill(kFace);
        folder(picture.p(), QRectF(0.5, 1.5, 19, 14));
        picture.crisp();
        tinyNote(picture.p(), 9, 6, kIconBlue);
    }
    {
        Picture picture(sheet, kButton.instrSave);
        picture.fill(kFace);
        floppy(picture.p(), QRectF(1.5, 1.5, 15, 15));
        picture.crisp();
        tinyNote(picture.p(), 6, 9, kIconBlue);
    }
    {
        Picture picture(sheet, kButton.muteCheck);
        picture.fill(kFace);
        picture.crisp();
        // A tick of 8 x 8 with its last row empty. No colour table is passed here, unlike for the
        // other pixel art in these pictures, so the colour is the one pixelArt() uses without it.
        pixelArt(picture.p(), 0, 0,
                 {"......#.", ".....##.", "#...##..", "##.##...", ".####...", "..##....", "...#....", "........"});
    }
    {
        Picture picture(sheet, kButton.instrEdit);
        picture.fill(kFace);
        pencil(picture.p(), QPointF(2.0, 10.5), QPointF(13.5, 1.5));
    }
}

void drawModeRows(QImage& sheet, const MusicFont& music)
{
    // Notes in a line: neighbouring steps on one straight line.
    insertPicture(sheet, kButton.insertLine, {{3, 2}, {7.5, 3}, {12, 4}}, true);
    {
        // Arpeggio: a chord of thirds with the arpeggio's wavy line beside it.
        Picture picture(sheet, kButton.insertArpeggio);
        modeCard(picture, true);
        QPainter& p = picture.p();
        // Steps 0, 2, 4 and 6 are the four lower lines, rows 25, 21, 17 and 13.
        for (int step : {0, 2, 4, 6})
            miniHead(p, 10, stepRow(step), kBlack);
        picture.crisp();
        for (int row = 0; row < 20; ++row) {
            // One pixel in each row, swinging over columns 3, 4, 5, 4 and repeating every four
            // rows, from row 7 to row 26.
            const int phase = row % 4;
            block(p, phase == 0 ? 3 : phase == 2 ? 5 : 4, 7 + row, 1, 1, kBlack);
        }
    }
    {
        // The classic way: a turn up and back under a slur.
        Picture picture(sheet, kButton.insertClassic);
        modeCard(picture, true);
        QPainter& p = picture.p();
        miniHead(p, 3, stepRow(1), kBlack);
        miniHead(p, 7.5, stepRow(4), kBlack);
        miniHead(p, 12, stepRow(2), kBlack);
        p.setPen(pen(kIconBlue, 1.1));
        p.setBrush(Qt::NoBrush);
        // The box starts at row 12, one above step 6, and the arc from 20 to 160 degrees is its
        // upper part: a slur that peaks at row 12 and clears the highest head at row 17.
        p.drawArc(QRectF(1.5, stepRow(6) - 1, 12, 8), 20 * 16, 140 * 16);
    }
    {
        // The new way: generated notes, marked with a star.
        Picture picture(sheet, kButton.insertNewWay);
        modeCard(picture, true);
        miniHead(picture.p(), 3, stepRow(2), kBlack);
        miniHead(picture.p(), 7, stepRow(4), kBlack);
        miniHead(picture.p(), 11, stepRow(1), kBlack);
        // The star's lowest points reach about row 7.4, so it stays above the top staff line at
        // row 9.
        star(picture.p(), QPointF(7.5, 4.5), 3.6, kStar);
    }
    {
        // All pitches: every step of the staff.
        Picture picture(sheet, kButton.insertAll);
        modeCard(picture, true);
        // Neighbouring steps are 2 rows apart but a head is over 3 high, so one column would run
        // together. Even steps go left and odd ones right, which leaves 4 rows between heads in a
        // column.
        for (int step = 0; step <= 8; ++step)
            miniHead(picture.p(), step % 2 == 0 ? 5.0 : 10.0, stepRow(step), kBlack);
    }
    {
        Picture picture(sheet, kButton.deleteNotes);
        modeCard(picture, true);
        miniHead(picture.p(), 5, stepRow(2), kBlack);
        picture.p().fillRect(QRectF(6.9, stepRow(2) - 10, 1, 10), kBlack);
        // Last, so that it crosses out the note instead of being hidden by it.
        cross(picture.p(), QRectF(2.5, 9.5, 10, 10), kAlertRed, 2.0);
    }
    {
        Picture picture(sheet, kButton.selectChords);
        modeCard(picture, false);
        // The cell ends at 17.5 and the markers start at row 20; each is 3 further right and 3
        // lower than the one before, which makes a falling staircase.
        chordCell(picture.p(), QRectF(2.5, 3.5, 10, 14), 'T');
        // Voicing markers under the chord, as the chord editor shows them.
        for (int marker = 0; marker < 3; ++marker)
            picture.p().fillRect(QRectF(4 + 3 * marker, 20 + 3 * marker, 3, 2), QColor(40, 120, 140));
    }
    {
        Picture picture(sheet, kButton.selectChordsUnderNotes);
        modeCard(picture, false);
        smallNote(picture.p(), music, 7.0, 11.0, 6.0, 8.5, 0, false, kBlack);
        chordCell(picture.p(), QRectF(2.5, 15.5, 10, 13), 'S');
    }
    {
        Picture picture(sheet, kButton.sameRhythm);
        modeCard(picture, false);
        QPainter& p = picture.p();
        beamedPair(p, 3.5, 11.5, kBlack);
        // Two bars between the pairs read as an equals sign. The upper pair's heads end just above
        // 14; the lower pair's beam starts at 19, 9 above its heads at 28, and the second bar ends
        // at 18.5.
        p.fillRect(QRectF(3, 14, 8, 1.5), kIconBlue);
        p.fillRect(QRectF(3, 17, 8, 1.5), kIconBlue);
        beamedPair(p, 3.5, 28.0, kBlack);
    }
}

void drawPanelButtons(QImage& sheet)
{
    {
        Picture picture(sheet, kButton.howTo);
        picture.fill(kFace);
        QPainter& p = picture.p();
        // A light bulb, then the words.
        p.setPen(pen(QColor(150, 110, 0)));
        p.setBrush(QColor(255, 224, 60));
        p.drawEllipse(QRectF(2.5, 1.5, 8, 8));
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(4.5, 9.5, 4, 3), QColor(120, 120, 120));
        text(p, 14, 12, QStringLiteral("How to..."), 10, true, kInk);
    }
    {
        Picture picture(sheet, kButton.help);
        picture.fill(kFace);
        helpDisc(picture.p(), QRectF(1.0, 1.0, 15, 15));
    }
    {
        Picture picture(sheet, kButton.homePage);
        picture.fill(kFace);
        QPainter& p = picture.p();
        QPainterPath roof;
        roof.moveTo(2.0, 8.0);
        roof.lineTo(9.5, 1.5);
        roof.lineTo(17.0, 8.0);
        roof.closeSubpath();
        p.fillPath(roof, QColor(190, 50, 40));
        p.setPen(pen(QColor(80, 60, 40)));
        p.setBrush(QColor(250, 236, 200));
        p.drawRect(QRectF(4.5, 8.0, 10, 8));
        p.setBrush(QColor(120, 80, 40));
        p.drawRect(QRectF(8.5, 11.0, 3, 5));
        // The words are centred in what is left to the right of the house, from column 22 on. In a
        // picture 100 wide, words 60 wide would start at 22 + (100 - 22 - 60) / 2 = 31. Words
        // wider than that space would start left of 22, toward the house.
        const int width = textWidth(QStringLiteral("Home Page"), 12, true);
        text(p, 22 + (picture.width() - 22 - width) / 2, 13, QStringLiteral("Home Page"), 12, true, kIconBlue);
    }
}

// A rhythm on one line with a bar line, and the feet's marks above: a breve over a
// short note, a macron over a long one.
struct Foot {
    // The left edge of a bar line, or the place handed to smallNote() for a note.
    double x;
    bool isBar;
    // Not read when isBar is set.
    bool isLong;
};

// The feet are drawn at the places given, without any spacing worked out here, so the caller must
// leave room for each note and for its mark, which is 8 wide.
void anacrusisPicture(QImage& sheet, const MusicFont& music, const TRect& rect, std::initializer_list<Foot> feet)
{
    Picture picture(sheet, rect);
    QPainter& p = picture.p();
    picture.crisp();
    picture.fill(kWhite);
    frame(p, 0, 0, picture.width(), picture.height(), QColor(160, 160, 170));
    picture.smooth();
    // The middle of the one-pixel line drawn at row 25, so that the heads sit centred on it.
    constexpr double kLine = 25.5;
    p.fillRect(QRectF(3, 25, picture.width() - 6, 1), QColor(140, 140, 150));
    for (const Foot& foot : feet) {
        if (foot.isBar) {
            p.fillRect(QRectF(foot.x, 9, 1.2, 21), kBlack);
            continue;
        }
        // A long foot passes 0 and a short one 1 here; that argument alone tells the two notes
        // apart.
        smallNote(p, music, foot.x, kLine, 8.0, 15.0, foot.isLong ? 0 : 1, false, kBlack);
        p.setPen(QPen(kAlertRed, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Both marks run from 3.5 left of x to 4.5 right of it. The macron is a straight line at
        // 4.5; the breve is the lower part of an ellipse, 200 to 340 degrees, which makes a cup
        // with its bottom at 6.5.
        if (foot.isLong)
            p.drawLine(QPointF(foot.x - 3.5, 4.5), QPointF(foot.x + 4.5, 4.5));
        else
            p.drawArc(QRectF(foot.x - 3.5, -0.5, 8, 7), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
    }
}

void drawAnacrusisPictures(QImage& sheet, const MusicFont& music)
{
    // The bar line stands directly before the long foot in all three pictures, so a short note
    // ahead of it is the upbeat. The trochee starts on the bar and has none.
    anacrusisPicture(sheet, music, kButton.iambus, {{18, false, false}, {31, true, false}, {48, false, true}});
    anacrusisPicture(sheet, music, kButton.trochee, {{12, true, false}, {28, false, true}, {50, false, false}});
    anacrusisPicture(sheet, music, kButton.amphibrachys,
                     {{12, false, false}, {23, true, false}, {37, false, true}, {56, false, false}});
}

// Writes the word downward, one letter under the other, centred across the picture. A letter is 7
// rows high and the next starts 8 rows on, so one row stays free between them. The word is not
// checked against the height: eight letters from row 0, as in SENTENCE, end at row 62.
void verticalWord(QImage& sheet, const TRect& rect, const QColor& background, const char* word, int top)
{
    Picture picture(sheet, rect);
    picture.crisp();
    picture.fill(background);
    const int x = (picture.width() - 5) / 2;
    int y = top;
    for (const char* c = word; *c != '\0'; ++c) {
        smallGlyph5x7(picture.p(), x, y, *c, QColor(60, 30, 30));
        y += 8;
    }
}

// The numbers in the comment below hold red in their lowest byte, so the bytes are turned round
// for QColor: 0x9DE4F7 becomes (0xF7, 0xE4, 0x9D). The rhombuses of drawTreeAndMarks() use the
// same three colours and should change with these.
void drawPeriodPanelPictures(QImage& sheet)
{
    // On the fill colours of the group boxes: 0x9393FD, 0x9DE4F7, 0x96F5DE.
    verticalWord(sheet, kButton.periodMarker, QColor(0xFD, 0x93, 0x93), "PERIOD", 2);
    verticalWord(sheet, kButton.sentenceMarker, QColor(0xF7, 0xE4, 0x9D), "SENTENCE", 0);
    verticalWord(sheet, kButton.phraseMarker, QColor(0xDE, 0xF5, 0x96), "PHRASE", 1);
    {
        Picture picture(sheet, kButton.cardPlay);
        picture.fill(kFace);
        playTriangle(picture.p(), QRectF(3.5, 3.5, 10, 12), kPlayGreen, kPlayGreen.darker(160));
    }
    {
        // On the pressed fill 0xEEC580.
        Picture picture(sheet, kButton.cardPlayDown);
        picture.fill(QColor(0x80, 0xC5, 0xEE));
        // The same size as on cardPlay but one to the right and one down, so the triangle seems to
        // sink when the button is pressed.
        playTriangle(picture.p(), QRectF(4.5, 4.5, 10, 12), kWhite, QColor(20, 80, 140));
    }
}

void historyArrow(QImage& sheet, const TRect& rect, bool back, bool enabled)
{
    Picture picture(sheet, rect);
    picture.fill(kHistoryFace);
    QPainter& p = picture.p();
    auto arrow = [&](double dx, double dy, const QColor& colour) {
        QPainterPath path;
        // Only the x places depend on the direction: forward is back mirrored as 11 - x, so 1, 5,
        // 10 become 10, 6, 1. The rows are shared and lie evenly about 4.5.
        const double tip = back ? 1.0 : 10.0;
        const double neck = back ? 5.0 : 6.0;
        const double tail = back ? 10.0 : 1.0;
        path.moveTo(tip + dx, 4.5 + dy);
        path.lineTo(neck + dx, 0.5 + dy);
        path.lineTo(neck + dx, 2.8 + dy);
        path.lineTo(tail + dx, 2.8 + dy);
        path.lineTo(tail + dx, 6.2 + dy);
        path.lineTo(neck + dx, 6.2 + dy);
        path.lineTo(neck + dx, 8.5 + dy);
        path.closeSubpath();
        p.fillPath(path, colour);
    };
    if (enabled) {
        arrow(0, 0, kIconBlue);
    } else {
        // The white copy goes first, 0.8 right and down, and the grey one over it; what still
        // shows of the white looks like an engraved edge. In the other order the white would cover
        // the arrow.
        arrow(0.8, 0.8, kWhite);
        arrow(0, 0, QColor(160, 160, 160));
    }
}

void drawCanvasPictures(QImage& sheet)
{
    historyArrow(sheet, kButton.historyBack, true, true);
    historyArrow(sheet, kButton.historyBackDisabled, true, false);
    historyArrow(sheet, kButton.historyForward, false, true);
    historyArrow(sheet, kButton.historyForwardDisabled, false, false);
    {
        // Drop here: an arrow down into a tray.
        Picture picture(sheet, kButton.dropMarker);
        picture.fill(kWhite);
        QPainter& p = picture.p();
        const QColor green(30, 140, 70);
        p.fillRect(QRectF(5, 0, 3, 5), green);
        QPainterPath head;
        head.moveTo(2.0, 4.5);
        head.lineTo(11.0, 4.5);
        head.lineTo(6.5, 9.0);
        head.closeSubpath();
        p.fillPath(head, green);
        p.setPen(QPen(QColor(60, 60, 70), 1.4));
        // An open line, not a polygon, so the tray has no lid. Its sides begin at row 8 and the
        // arrow's tip is at 9, just inside.
        p.drawPolyline(QPolygonF({QPointF(1, 8), QPointF(1, 12), QPointF(12, 12), QPointF(12, 8)}));
    }
}

// The corners are fixed numbers about (8, 8), from 1 to 15 both ways, and do not follow the
// rectangle: it must give a picture of about 16 x 16. Edge and highlight are derived from the
// fill, so a new kind needs just one colour.
void rhombus(QImage& sheet, const TRect& rect, const QColor& fill)
{
    Picture picture(sheet, rect);
    picture.fill(kWhite);
    QPainter& p = picture.p();
    QPainterPath path;
    path.moveTo(8.0, 1.0);
    path.lineTo(15.0, 8.0);
    path.lineTo(8.0, 15.0);
    path.lineTo(1.0, 8.0);
    path.closeSubpath();
    p.setPen(pen(fill.darker(190)));
    p.setBrush(fill);
    p.drawPath(path);
    p.setPen(pen(fill.lighter(125)));
    // A lighter stroke parallel to the upper left edge, as if light fell from there.
    p.drawLine(QPointF(4.5, 8.0), QPointF(8.0, 4.5));
}

void drawTreeAndMarks(QImage& sheet)
{
    rhombus(sheet, kButton.treePeriod, QColor(0xFD, 0x93, 0x93));
    rhombus(sheet, kButton.treeSentence, QColor(0xF7, 0xE4, 0x9D));
    rhombus(sheet, kButton.treePhrase, QColor(0xDE, 0xF5, 0x96));
    rhombus(sheet, kButton.treeMotive, QColor(150, 190, 250));
    {
        Picture picture(sheet, kButton.wayCaptionMark);
        picture.fill(kFace);
        picture.crisp();
        pixelArt(picture.p(), 0, 0, {"..##..", ".####.", "######", "######", ".####.", "..##.."},
                 {{'#', QColor(170, 30, 30)}});
    }
    {
        Picture picture(sheet, kButton.noteStrategyMark);
        picture.fill(kWhite);
        picture.crisp();
        pixelArt(picture.p(), 0, 0,
                 {"#...#...", "##..##..", ".##..##.", "..##..##", "..##..##", ".##..##.", "##..##..", "#...#..."},
                 {{'#', kIconBlue}});
    }
}

}  // namespace

// The only function here that other code can call. It fills one shared sheet group by group, and
// hands the music font to the three groups that draw notes with smallNote(). A new picture needs a
// rectangle in kButton and a block in one of these groups.
void drawButtonPictures(QImage& sheet, const MusicFont& music)
{
    drawEditorButtons(sheet, music);
    drawToolbarButtons(sheet);
    drawInstrumentButtons(sheet);
    drawModeRows(sheet, music);
    drawPanelButtons(sheet);
    drawAnacrusisPictures(sheet, music);
    drawPeriodPanelPictures(sheet);
    drawCanvasPictures(sheet);
    drawTreeAndMarks(sheet);
}

}  // namespace gen
