#pragma once

#include <QImage>

namespace gen {

// A grand staff with notes, rests, accidentals and chord boxes drawn from the sheet.
QImage staffPreview(const QImage& sheet);

}  // namespace gen
