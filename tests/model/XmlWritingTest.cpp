// Text taken from outside (a file's name) goes into files others read only as
// characters XML takes, in valid UTF-8.

#include "model/XmlWriting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two kinds of bad input are treated differently. Validly encoded characters that XML forbids
// vanish without trace, while bytes that are not valid UTF-8 are each replaced by U+FFFD.
TEST(XmlWriting, KeepsOnlyCharactersXmlTakesInValidUtf8)
{
    const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* name;
        std::string text;
        std::string kept;
    };
    // Replacement goes byte by byte: the cut-off pair E2 82 gives two marks, the three-byte
    // surrogate three. Markup characters pass unchanged, since escaping is not tested here. The
    // strings given a length need it for the NUL, and the split literals stop a hex escape from
    // swallowing the letter b or c after it.
    const Case cases[] = {
        {"plain text and markup characters", "Étude & <Lied>", "Étude & <Lied>"},
        {"tab, line feed and carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"other control characters go", std::string("a\x01" "b\x1F" "c\x7F", 6), "abc\x7F"},
        {"a NUL goes", std::string("a\0b", 3), "ab"},
        {"four-byte characters stay", "\xF0\x9D\x84\x9E clef", "\xF0\x9D\x84\x9E clef"},
        {"a stray continuation byte", "a\x80z", "a" + replacement + "z"},
        {"a sequence cut short at the end", "ab\xC3", "ab" + replacement},
        {"a lead byte without its continuation", "\xE2\x82z", replacement + replacement + "z"},
        {"an overlong form", "\xC0\xAF", replacement + replacement},
        {"a surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond Unicode", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"U+FFFE and U+FFFF go", "a\xEF\xBF\xBE\xEF\xBF\xBFz", "az"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlCharacters(c.text), c.kept) << c.name;
}

}  // namespace
