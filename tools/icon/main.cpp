// Draws the program's icon: two beamed eighth notes on a staff, white on a blue
// rounded square, once per size of the freedesktop icon theme. Small sizes drop
// the staff and thicken the strokes so the notes stay readable.
// Usage: make_icon <folder>  (writes <folder>/motivo-<size>.png)

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <string>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Everything is drawn on a 256-unit square and scaled to the size.
void drawIcon(QPainter& p, int size)
{
    const double unit = size / 256.0;
    p.scale(unit, unit);
    p.setRenderHint(QPainter::Antialiasing, true);

    // The tile: a rounded square with a margin the theme's other icons keep.
    QLinearGradient face(0, 16, 0, 240);
    face.setColorAt(0, QColor(58, 112, 196));
    face.setColorAt(1, QColor(28, 60, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(QRectF(12, 12, 232, 232), 40, 40);

    const QColor ink(255, 255, 255);
    const bool small = size < 32;
    if (!small) {
        // The staff, faint behind the notes.
        p.setPen(QPen(QColor(255, 255, 255, 110), 5));
        for (int line = 0; line < 5; ++line) {
            const double y = 78 + line * 26;
            p.drawLine(QPointF(36, y), QPointF(220, y));
        }
    }

    // Two note heads, tilted ovals, and their stems joined by a beam.
    const double stem = small ? 18 : 12;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPointF heads[] = {{86, 184}, {170, 158}};
    for (const QPointF& head : heads) {
        p.save();
        p.translate(head);
        p.rotate(-22);
        p.drawEllipse(QPointF(0, 0), small ? 34 : 30, small ? 25 : 21);
        p.restore();
    }
    const double left = heads[0].x() + (small ? 30 : 26) - stem;
    const double right = heads[1].x() + (small ? 30 : 26) - stem;
    p.drawRect(QRectF(left, 62, stem, heads[0].y() - 62));
    p.drawRect(QRectF(right, 36, stem, heads[1].y() - 36));
    QPainterPath beam;
    const double beamHeight = small ? 34 : 28;
    beam.moveTo(left, 62);
    beam.lineTo(right + stem, 36);
    beam.lineTo(right + stem, 36 + beamHeight);
    beam.lineTo(left, 62 + beamHeight);
    beam.closeSubpath();
    p.drawPath(beam);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const int size : kSizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            drawIcon(painter, size);
        }
        const std::string path = folder + "/motivo-" + std::to_string(size) + ".png";
        if (!image.save(QString::fromStdString(path))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
