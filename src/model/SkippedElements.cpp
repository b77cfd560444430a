/*
 * Builds the wording of the report on what a reader passed over. The two name functions turn raw
 * file text into a short name for one part, and text() joins the listed parts into a single line,
 * taking the number of unlisted ones from the counter.
 */
#include "model/SkippedElements.h"

#include "model/Utilities.h"
#include "platform/XmlDocument.h"

#include <cctype>
#include <utility>

namespace {

constexpr std::size_t kShownText = 40;  // characters of a text left out that the list shows

}  // namespace

std::string TSkippedElements::text() const
{
    std::string out;
    for (const TSkippedElement& part : listed) {
        if (!out.empty())
            out += "; ";
        out += part.name;
        if (!part.element.empty())
            out += " of " + part.element;
        if (!part.readAs.empty())
            out += ", read as " + part.readAs;
        out += " (" + part.place + ")";
    }
    // With count at 15 and ten parts listed this is 5, written as "and 5 more".
    const int more = count - static_cast<int>(listed.size());
    if (more > 0)
        out += "; and " + intToString(more) + " more";
    return out;
}

std::string skippedAttributeName(std::string_view name, std::string_view value)
{
    return platform::excerpt(name) + "=\"" + platform::excerpt(value) + "\"";
}

std::string skippedTextName(std::string_view text)
{
    std::string line;
    bool space = false;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !line.empty();
            continue;
        }
        // A pending space is written only once another character follows, so white space at either
        // end vanishes and a run inside shrinks to one blank.
        if (std::exchange(space, false))
            line += ' ';
        line += c;
        if (line.size() > kShownText)  // enough for the excerpt to mark the cut
            break;
    }
    return line.empty() ? std::string() : "text \"" + platform::excerpt(line, kShownText) + "\"";
}
