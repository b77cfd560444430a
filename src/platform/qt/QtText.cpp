/*
 * Converts Qt strings to standard strings, and from there to integers through strToInt.
 */
#include "platform/qt/QtText.h"

#include "platform/Convert.h"

namespace platform {

std::string toStdString(const QString& text)
{
    return text.isNull() ? std::string() : text.toStdString();
}

int toInt(const QString& text)
{
    return strToInt(toStdString(text));
}

}  // namespace platform
