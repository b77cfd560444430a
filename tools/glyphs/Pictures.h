#pragma once
// The painters of the sheet's picture groups and of the cursors.

#include "Draw.h"

#include <QImage>
#include <QString>

#include <vector>

namespace gen {

void drawStaffPictures(QImage& sheet, const MusicFont& music);
void drawChordPictures(QImage& sheet);
void drawDurationPictures(QImage& sheet, const MusicFont& music);
void drawDegreeMarks(QImage& sheet);
void drawVariantStrips(QImage& sheet);
void drawMenuItems(QImage& sheet, const MusicFont& music);
void drawButtonPictures(QImage& sheet, const MusicFont& music);

struct CursorPicture {
    QString file;
    QImage image;  // 32 x 32, transparent around the shape
};
std::vector<CursorPicture> drawCursors(const MusicFont& music);

}  // namespace gen
