#pragma once
// Strict decimal conversion: the whole text must be one integer.

#include "platform/Exception.h"

#include <string>
#include <string_view>

namespace platform {

// Raised for text that is not a decimal integer in the range of int.
class EConvertError : public Exception {
public:
    explicit EConvertError(const std::string& text);
};

// An optional sign and decimal digits, nothing else: no blanks, no hexadecimal,
// no trailing characters; "12abc", "" and values beyond int raise EConvertError.
int strToInt(std::string_view text);

}  // namespace platform
