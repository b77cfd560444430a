#pragma once
// Text at the boundary between Qt's strings and the model's standard strings.

#include <QString>

#include <string>

namespace platform {

// UTF-8 text of the string; a null string gives "".
std::string toStdString(const QString& text);
// Strict decimal conversion (see strToInt); raises EConvertError.
int toInt(const QString& text);

}  // namespace platform
