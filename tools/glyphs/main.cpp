// Draws the glyph sheet "glyphs.bmp" and the cursor pictures of Motivo.
//
//   make_glyphs <assets folder> [--fonts <Emmentaler folder>] [--preview <folder>]
//
// The sheet is written as a 24-bit BMP to <assets folder>/glyphs.bmp and the cursors
// as PNG files to <assets folder>/cursors/. With --preview, enlarged renderings of
// the sheet go to the preview folder for looking at.

#include "Pictures.h"
#include "Preview.h"

#include "editor/drawing/GlyphCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <string_view>

namespace {

// Runs from the command line to the finished files: it finds the music font, draws all picture
// groups onto one white sheet, checks the sheet against the glyph catalogue and writes the sheet,
// the cursors and, on request, the previews. The font lookup here serves only as the default when
// no folder is given, and an empty result means that no installed version has the font. The order
// in main matters, because masking needs the finished pictures and the check needs the masked
// sheet.
QString findEmmentaler()
{
    QDirIterator versions(QStringLiteral("/usr/share/lilypond"), QDir::Dirs | QDir::NoDotAndDotDot);
    // The folders come in no sorted order, so with several versions installed the first one found
    // with the font is used, not necessarily the newest.
    while (versions.hasNext()) {
        const QString folder = versions.next() + QStringLiteral("/fonts/otf");
        if (QFile::exists(folder + QStringLiteral("/emmentaler-20.otf")))
            return folder;
    }
    return {};
}

// Tells whether an entry has at least one pixel that is not pure white, stopping at the first. It
// relies on the sheet having been filled with white, and a picture drawn only in white counts as
// blank.
bool pictureIsDrawn(const QImage& sheet, const TGlyphEntry& entry)
{
    const QRect area = gen::copiedArea(entry.rect);
    // QRect::bottom() and right() are the last row and column inside the area, hence the inclusive
    // comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (sheet.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

void writePreviews(const QImage& sheet, const QString& folder)
{
    QDir().mkpath(folder);
    // The fast transformation repeats pixels without blending, so every sheet pixel stays a sharp
    // square that can be counted.
    sheet.scaled(sheet.width() * 2, sheet.height() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(folder + QStringLiteral("/sheet-2x.png"));
    struct Crop {
        const char* name;
        QRect area;
    };
    // Areas in sheet pixels, fixed by hand; they have to follow when the layout of the sheet
    // changes. Each is enlarged six times, so the strips at 490 x 108 come out at 2940 x 648.
    const Crop crops[] = {
        {"staff", QRect(0, 0, 131, 230)},       {"durations", QRect(130, 0, 130, 36)},
        {"rests", QRect(468, 0, 140, 70)},      {"menus", QRect(105, 0, 335, 172)},
        {"buttons", QRect(350, 68, 258, 110)},  {"lower-left", QRect(0, 170, 300, 112)},
        {"lower-right", QRect(300, 170, 308, 112)},
        {"strips", QRect(0, 278, 490, 108)},    {"degrees", QRect(540, 100, 68, 218)},
        {"chords", QRect(44, 60, 90, 118)},     {"wide-durations", QRect(390, 68, 60, 38)},
    };
    const QImage staff = gen::staffPreview(sheet);
    staff.scaled(staff.width() * 3, staff.height() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(folder + QStringLiteral("/staff-in-use-3x.png"));
    for (const Crop& crop : crops) {
        const QImage part = sheet.copy(crop.area);
        part.scaled(part.width() * 6, part.height() * 6, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(folder + QStringLiteral("/") + QString::fromLatin1(crop.name) + QStringLiteral("-6x.png"));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application object is built, which is when Qt chooses its platform
    // plugin. It lets the tool run without a display, and a platform already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QString assets;
    QString fonts;
    QString preview;
    // Taken from the application rather than argv, because Qt has by then removed the options it
    // handles itself.
    const QStringList arguments = application.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--fonts") && i + 1 < arguments.size())
            fonts = arguments[++i];
        else if (arguments[i] == QStringLiteral("--preview") && i + 1 < arguments.size())
            preview = arguments[++i];
        else
            assets = arguments[i];
    }
    if (assets.isEmpty()) {
        std::fprintf(stderr, "usage: make_glyphs <assets folder> [--fonts <folder>] [--preview <folder>]\n");
        return 2;
    }
    if (fonts.isEmpty())
        fonts = findEmmentaler();
    const gen::MusicFont music(fonts);
    if (!music.isValid()) {
        std::fprintf(stderr, "make_glyphs: the Emmentaler font was not found (apt-get install lilypond-fonts)\n");
        return 1;
    }

    QImage sheet(kGlyphSheetWidth, kGlyphSheetHeight, QImage::Format_RGB32);
    // A new QImage has undefined contents, and white is also the value that the blank check
    // compares with.
    sheet.fill(Qt::white);
    gen::drawStaffPictures(sheet, music);
    gen::drawChordPictures(sheet);
    gen::drawDurationPictures(sheet, music);
    gen::drawDegreeMarks(sheet);
    gen::drawVariantStrips(sheet);
    gen::drawMenuItems(sheet, music);
    gen::drawButtonPictures(sheet, music);
    // Comes after all drawing, since it works on finished pictures, and before the check, so that
    // the check sees the sheet as it will be saved.
    for (const TGlyphEntry& entry : glyphCatalogue)
        if (entry.draw == TGlyphDraw::Masked)
            gen::whiten(sheet, entry.rect);

    // Blank pictures are counted and reported but do not stop the run; the sheet is still written
    // and can be looked at.
    int missing = 0;
    for (const TGlyphEntry& entry : glyphCatalogue) {
        // The string_view makes this a comparison of characters instead of pointers.
        const bool blankByDesign = std::string_view(entry.name) == "empty";
        if (!blankByDesign && !pictureIsDrawn(sheet, entry)) {
            std::fprintf(stderr, "make_glyphs: %s.%s is blank\n", entry.group, entry.name);
            ++missing;
        }
    }

    QDir().mkpath(assets);
    const QString sheetPath = QDir(assets).filePath(QStringLiteral("glyphs.bmp"));
    // Saved with three bytes a pixel, without the unused fourth byte of RGB32. If the folder could
    // not be created, that shows up here as a failed save.
    if (!sheet.convertToFormat(QImage::Format_RGB888).save(sheetPath, "BMP")) {
        std::fprintf(stderr, "make_glyphs: cannot write %s\n", qPrintable(sheetPath));
        return 1;
    }
    const QString cursorFolder = QDir(assets).filePath(QStringLiteral("cursors"));
    QDir().mkpath(cursorFolder);
    // The first failure ends the run; the sheet and the cursors saved before it stay on disk.
    for (const gen::CursorPicture& cursor : gen::drawCursors(music))
        if (!cursor.image.save(QDir(cursorFolder).filePath(cursor.file), "PNG")) {
            std::fprintf(stderr, "make_glyphs: cannot write %s\n", qPrintable(cursor.file));
            return 1;
        }
    if (!preview.isEmpty())
        writePreviews(sheet, preview);
    std::printf("make_glyphs: wrote %s and %s/\n", qPrintable(sheetPath), qPrintable(cursorFolder));
    // One blank picture is enough for exit code 1, even though all files have been written, so a
    // build script notices it.
    return missing == 0 ? 0 : 1;
}
