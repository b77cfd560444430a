/*
 * Parses with std::from_chars after taking off a leading plus, and turns each failure into an
 * EConvertError that quotes the text as it was given.
 */
#include "platform/Convert.h"

#include <charconv>

namespace platform {

EConvertError::EConvertError(const std::string& text)
    : Exception("'" + text + "' is not a valid integer value")
{
}

int strToInt(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);  // from_chars takes a minus sign only
        // Without this check "+-5" would lose its plus and pass as -5.
        if (!digits.empty() && digits.front() == '-')
            throw EConvertError(std::string(text));
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        throw EConvertError(std::string(text));
    return value;
}

}  // namespace platform
