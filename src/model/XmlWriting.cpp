#include "model/XmlWriting.h"

#include "model/CommonConsts.h"

namespace {

void writeAttributes(std::ostream& out, const TXmlAttributes& attributes)
{
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (i > 0)
            out << ' ';
        out << attributes[i].first << TO_ATTRIBUTE << attributes[i].second << '"';
    }
}

}  // namespace

void writeIndent(std::ostream& out, int level)
{
    for (int i = 0; i < level; ++i)
        out << "    ";
}

void writeStartTag(std::ostream& out, int level, std::string_view tag, const TXmlAttributes& attributes)
{
    writeIndent(out, level);
    out << OPEN_BRACKET << tag;
    if (!attributes.empty()) {
        out << ' ';
        writeAttributes(out, attributes);
    }
    out << CLOSE_BRACKET << '\n';
}

void writeEndTag(std::ostream& out, int level, std::string_view tag)
{
    writeIndent(out, level);
    out << OPEN_BRACKET_WITH_END << tag << CLOSE_BRACKET << '\n';
}

void writeEmptyElement(std::ostream& out, int level, std::string_view tag, const TXmlAttributes& attributes)
{
    writeIndent(out, level);
    out << OPEN_BRACKET << tag;
    if (!attributes.empty()) {
        out << ' ';
        writeAttributes(out, attributes);
    }
    out << CLOSE_BRACKET_WITH_END << '\n';
}

void writeTextElement(std::ostream& out, int level, std::string_view tag, std::string_view text,
                      const TXmlAttributes& attributes)
{
    writeIndent(out, level);
    out << OPEN_BRACKET << tag;
    if (!attributes.empty()) {
        out << ' ';
        writeAttributes(out, attributes);
    }
    out << CLOSE_BRACKET << escapeXmlText(text) << OPEN_BRACKET_WITH_END << tag << CLOSE_BRACKET << '\n';
}

std::string escapeXmlText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}
