#pragma once
// The face every window of the program is laid out for: a narrow sans serif of
// 11 pixels. A window does not take its owner's font, so each sets this one.

#include <QFont>

inline QFont formFont()
{
    // The program maps the name to the nearest installed face (see main.cpp).
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}
