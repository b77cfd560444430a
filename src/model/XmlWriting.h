#pragma once
// Hand-written XML: four blanks per level, attributes in the caller's order,
// values written as they are (every value is a number or a fixed word).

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
// <TAG A="v" B="w"/> on one line.
void writeEmptyElement(std::ostream& out, int level, std::string_view tag, const TXmlAttributes& attributes);
