/*
 * Writes XML straight to a stream, one call after another, with no record of which elements are
 * open: the caller supplies the level and pairs start tags with end tags. The element writers
 * share writeIndent() and writeAttributes() and end their own line. writeTextElement() escapes its
 * text but does not filter it, so text from outside has to go through xmlCharacters() before it is
 * passed in.
 */
#include "model/XmlWriting.h"

#include "model/CommonConsts.h"

namespace {

void writeAttributes(std::ostream& out, const TXmlAttributes& attributes)
{
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // Blanks go between attributes only; the caller writes the one after the tag, and just
        // when there are attributes. TO_ATTRIBUTE has to bring the equals sign and the opening
        // quote, as only the closing quote is added here.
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
    // One pass over the input, so the ampersand of an entity just written is not escaped again.
    // Bytes of multi-byte characters take the default branch unchanged.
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

namespace {

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when none starts there.
std::size_t utf8Sequence(std::string_view text, std::size_t at, char32_t& codePoint)
{
    // The cast matters where char is signed: a byte from 0x80 up would be negative and pass the
    // test for a single-byte character.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // The smallest code point that needs this many bytes. The bytes C0 AF decode to 0x2F, below
    // 0x80, and are refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each further byte adds six bits: E2 82 AC grows from 0x2 over 0x82 to 0x20AC, the euro
        // sign.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are not UTF-8.
    if (codePoint < minimum || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

// Needs no test for surrogates or an upper limit, because utf8Sequence() has already refused
// those.
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

}  // namespace

std::string xmlCharacters(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = utf8Sequence(text, at, codePoint);
        if (length == 0) {
            kept += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            // Moves on by one byte only, so that a valid character right after a broken lead byte
            // survives: E2 41 becomes U+FFFD and "A". A sequence cut off after two bytes yields
            // two replacement characters.
            ++at;
            continue;
        }
        if (allowedInXml(codePoint))
            kept.append(text.substr(at, length));
        at += length;
    }
    return kept;
}
