// The program's eight cursors: 32 x 32, two colours, the arrow pointer at the top
// left with its tip, the hot spot, on pixel (0, 0), and a small picture at the
// lower right that names the pointer's job.

#include "Pictures.h"

namespace gen {
namespace {

// 'X' black, 'o' white.
void arrowPointer(QImage& image)
{
    static const char* const kRows[] = {
        "X",           "XX",          "XoX",          "XooX",        "XoooX",       "XooooX",
        "XoooooX",     "XooooooX",    "XoooooooX",    "XooooooooX",  "XoooooXXXXX", "XooXooX",
        "XoX XooX",    "XX  XooX",    "X    XooX",    "     XooX",   "      XX",
    };
    int y = 0;
    for (const char* row : kRows) {
        for (int x = 0; row[x] != '\0'; ++x) {
            if (row[x] == 'X')
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
            else if (row[x] == 'o')
                image.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
        ++y;
    }
}

// Black shapes get a white halo so they read on any background.
QImage withHalo(const QImage& shapes)
{
    QImage result = shapes;
    for (int y = 0; y < shapes.height(); ++y)
        for (int x = 0; x < shapes.width(); ++x) {
            if (qAlpha(shapes.pixel(x, y)) != 0)
                continue;
            bool nearShape = false;
            for (int dy = -1; dy <= 1 && !nearShape; ++dy)
                for (int dx = -1; dx <= 1 && !nearShape; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    nearShape = nx >= 0 && ny >= 0 && nx < shapes.width() && ny < shapes.height()
                                && qAlpha(shapes.pixel(nx, ny)) != 0;
                }
            if (nearShape)
                result.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
    return result;
}

struct Sketch {
    QImage image{32, 32, QImage::Format_ARGB32};
    QPainter p;
    Sketch()
    {
        image.fill(Qt::transparent);
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlack);
    }
    void rect(int x, int y, int w, int h) { p.fillRect(QRect(x, y, w, h), kBlack); }
    void outline(int x, int y, int w, int h) { frame(p, x, y, w, h, kBlack); }
    void art(int x, int y, std::initializer_list<const char*> rows) { pixelArt(p, x, y, rows); }
    // An eighth note with its head's bottom-left at (x, y + 9).
    void note(int x, int y)
    {
        art(x, y, {"...##.", "...#.#", "...#..#", "...#..", "...#..", "...#..", ".###..", "####..", ".##..."});
    }
    void tick(int x, int y) { art(x, y, {".....#", "....##", "#..##.", "####..", ".##..."}); }
    void chordBox(int x, int y)
    {
        outline(x, y, 11, 8);
        art(x + 3, y + 2, {"###", ".#.", ".#.", ".#."});  // a T inside
    }
    QImage finish()
    {
        p.end();
        QImage result = withHalo(image);
        arrowPointer(result);
        return result;
    }
};

}  // namespace

std::vector<CursorPicture> drawCursors(const MusicFont&)
{
    std::vector<CursorPicture> cursors;
    {
        // Loudspeaker with two waves.
        Sketch s;
        s.rect(15, 20, 3, 6);
        s.art(18, 16, {"..#", ".##", "###", "###", "###", "###", "###", "###", "###", "###", ".##", "..#"});
        s.art(23, 18, {"#..", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "#.."});
        s.art(25, 15, {"#...", ".#..", "..#.", "..#.", "..#.", "..#.", "..#.", "..#.", "..#.", "..#.", "..#.",
                       ".#..", "#..."});
        cursors.push_back({QStringLiteral("PLAY.png"), s.finish()});
    }
    {
        // A note above a chord box.
        Sketch s;
        s.note(18, 13);
        s.chordBox(16, 23);
        cursors.push_back({QStringLiteral("ICHNOTE.png"), s.finish()});
    }
    {
        // A note with a tick.
        Sketch s;
        s.note(14, 17);
        s.tick(22, 22);
        cursors.push_back({QStringLiteral("INOTE.png"), s.finish()});
    }
    {
        // A chord box with a tick.
        Sketch s;
        s.chordBox(13, 20);
        s.tick(24, 22);
        cursors.push_back({QStringLiteral("ICHORD.png"), s.finish()});
    }
    {
        // A chord box and a note, with a tick.
        Sketch s;
        s.chordBox(12, 22);
        s.note(21, 13);
        s.tick(25, 25);
        cursors.push_back({QStringLiteral("ICHFNOTE.png"), s.finish()});
    }
    {
        // A struck-out note.
        Sketch s;
        s.note(17, 16);
        s.art(13, 14, {"##..........", "###.........", ".###........", "..###.......", "...###......",
                       "....###.....", ".....###....", "......###...", ".......###..", "........###.",
                       ".........###", "..........##"});
        cursors.push_back({QStringLiteral("DELETE.png"), s.finish()});
    }
    {
        // A ring with a cross.
        Sketch s;
        s.art(15, 14, {"....#####....", "..##..#..##..", ".#....#....#.", ".#....#....#.", "#.....#.....#",
                       "#.....#.....#", "#############", "#.....#.....#", "#.....#.....#", ".#....#....#.",
                       ".#....#....#.", "..##..#..##..", "....#####...."});
        cursors.push_back({QStringLiteral("MAYAK.png"), s.finish()});
    }
    {
        // A double-framed rectangle.
        Sketch s;
        s.outline(13, 18, 17, 11);
        s.outline(15, 20, 13, 7);
        cursors.push_back({QStringLiteral("MSELECT.png"), s.finish()});
    }
    return cursors;
}

}  // namespace gen
