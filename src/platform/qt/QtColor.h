#pragma once
// Colours cross from the model's COLORREF (0x00BBGGRR, red in the low byte) to Qt
// here and nowhere else.

#include "platform/Types.h"

#include <QColor>

namespace platform {

inline QColor toQColor(COLORREF color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                  static_cast<int>(color >> 16 & 0xFF));
}

inline COLORREF toColorRef(const QColor& color)
{
    return static_cast<COLORREF>(color.red()) | static_cast<COLORREF>(color.green()) << 8
        | static_cast<COLORREF>(color.blue()) << 16;
}

}  // namespace platform
