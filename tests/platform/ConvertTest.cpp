/*
 * Checks that strToInt turns a whole decimal text into an int or throws EConvertError quoting it.
 */
#include "platform/Convert.h"

#include <gtest/gtest.h>

namespace {

struct GoodCase {
    const char* text;
    int value;
};

TEST(StrToInt, AcceptsSignedDecimalText)
{
    // The lowest int is spelled -2147483647 - 1 because 2147483648 by itself overflows int.
    const GoodCase cases[] = {
        {"0", 0}, {"42", 42}, {"-17", -17}, {"+5", 5}, {"007", 7},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::strToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RaisesConvertErrorOnAnythingElse)
{
    // The last three are well-formed but out of range: one past either int limit, then one beyond
    // even 64 bits.
    const char* bad[] = {"", " ", "12abc", "abc", " 12", "12 ", "1.5", "0x10", "+-3", "--3", "+",
                         "2147483648", "-2147483649", "99999999999999999999"};
    for (const char* text : bad)
        EXPECT_THROW(platform::strToInt(text), platform::EConvertError) << '"' << text << '"';
}

TEST(StrToInt, ErrorNamesTheText)
{
    try {
        platform::strToInt("12x");
        FAIL() << "no error raised";
    } catch (const platform::EConvertError& error) {
        EXPECT_NE(std::string(error.what()).find("'12x'"), std::string::npos);
    }
}

}  // namespace
