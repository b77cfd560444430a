/*
 * Checks that text leaves QString as UTF-8 and that toInt() takes a signed number but throws on an
 * inner space.
 */
#include "platform/qt/QtText.h"

#include "platform/Convert.h"

#include <gtest/gtest.h>

namespace {

TEST(QtText, ConvertsAtTheBoundary)
{
    EXPECT_EQ(platform::toStdString(QString()), "");
    EXPECT_EQ(platform::toStdString(QString::fromUtf8("D\xc3\xbcr")), "D\xc3\xbcr");
    EXPECT_EQ(platform::toInt(QStringLiteral("-120")), -120);
    EXPECT_THROW(platform::toInt(QStringLiteral("1 20")), platform::EConvertError);
}

}  // namespace
