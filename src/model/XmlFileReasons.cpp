/*
 * Turns the error texts of the reading and XML layers into sentences by matching their fixed
 * wording. xmlParseReason() handles parse errors and hands any other text to fileReadReason(),
 * whose last return takes whatever matched nothing. The prefixes must therefore stay in step with
 * the layers that produce them, or an error falls through to that general sentence.
 */
#include "model/XmlFileReasons.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string fileReadReason(const std::string& error, std::string_view kind)
{
    constexpr std::string_view cannotOpen = "cannot open the file: ";
    constexpr std::string_view cannotRead = "cannot read the file: ";
    if (startsWith(error, cannotOpen))
        return "The file cannot be opened (" + error.substr(cannotOpen.size()) + ").";
    if (startsWith(error, cannotRead))
        return "The file cannot be read (" + error.substr(cannotRead.size()) + ").";
    if (error.find("larger than") != std::string::npos || error.find("more than") != std::string::npos)
        return "The file is far larger than any " + std::string(kind) + " (" + error + ").";
    return "The file cannot be read (" + error + ").";
}

std::string xmlParseReason(const std::string& error, std::string_view text, std::string_view kind)
{
    constexpr std::string_view notWellFormed = "not well-formed XML";
    if (error == "no root element") {
        // Also true for a text of no characters at all.
        const bool blank =
            std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        return blank ? "The file is empty." : "The file is not a well-formed XML document (it holds no element).";
    }
    if (!startsWith(error, notWellFormed))
        return fileReadReason(error, kind);
    std::string detail = error.substr(notWellFormed.size());
    constexpr std::string_view atByte = " at byte ";
    if (startsWith(detail, atByte)) {
        const std::size_t colon = detail.find(": ");
        std::size_t offset = 0;
        std::from_chars(detail.data() + atByte.size(), detail.data() + detail.size(), offset);
        offset = std::min(offset, text.size());
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n') + 1;
        detail = "line " + std::to_string(line) + (colon == std::string::npos ? "" : detail.substr(colon));
    } else if (startsWith(detail, ": ")) {
        detail = detail.substr(2);
    }
    return "The file is not a well-formed XML document (" + detail + ").";
}
