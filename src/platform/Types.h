#pragma once
// Small value types of the windowing layer that the model's helpers also speak.

#include <cstdint>
#include <ostream>

namespace platform {

// A colour as 0x00BBGGRR: red in the low byte.
using COLORREF = std::uint32_t;

// A rectangle of pixels; right and bottom are inclusive where the caller says so.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const TRect&) const = default;
};

// For test messages and logs.
inline std::ostream& operator<<(std::ostream& out, const TRect& rect)
{
    return out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

}  // namespace platform
