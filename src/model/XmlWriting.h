#pragma once
// Hand-written XML: four blanks per level, attributes in the caller's order.
// Attribute values are written as they are (every value is a number or a fixed
// word); text content is escaped, since names come from the user's files.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TXmlAttributes = std::vector<std::pair<std::string_view, std::string>>;

void writeIndent(std::ostream& out, int level);
// <TAG> or <TAG A="v"> alone on its line.
void writeStartTag(std::ostream& out, int level, std::string_view tag, const TXmlAttributes& attributes = {});
void writeEndTag(std::ostream& out, int level, std::string_view tag);
// <TAG A="v" B="w"/> on one line; <TAG/> without attributes.
void writeEmptyElement(std::ostream& out, int level, std::string_view tag, const TXmlAttributes& attributes = {});
// <TAG A="v">text</TAG> on one line, the text escaped.
void writeTextElement(std::ostream& out, int level, std::string_view tag, std::string_view text,
                      const TXmlAttributes& attributes = {});
// The text with &, <, >, " and ' written as XML's entities.
std::string escapeXmlText(std::string_view text);
// The text as characters XML takes, in valid UTF-8: a byte that starts no valid
// UTF-8 sequence becomes U+FFFD; characters XML 1.0 forbids (control characters but
// tab, line feed and carriage return; U+FFFE, U+FFFF) are left out. For text taken
// from outside, such as a file's name, that goes into a file others read.
std::string xmlCharacters(std::string_view text);
