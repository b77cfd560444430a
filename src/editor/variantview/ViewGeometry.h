#pragma once
// The variant view's layout and colours, shared by the view and both strategies: two
// halves of 240 x 450 around the middle line, the picture strip along the bottom.

#include "platform/Types.h"

namespace viewgeometry {

inline constexpr int kHalfWidth = 240;
inline constexpr int kHalfHeight = 450;
inline constexpr int kInnerEdge = 239;    // half 0's side toward the middle; where half 1 is drawn
inline constexpr int kStripTop = 430;     // the picture strip under the rows
inline constexpr int kColumnWidth = 30;   // the waiting half's column by the middle line

inline constexpr platform::COLORREF kGrey = 0x808080;
inline constexpr platform::COLORREF kWhite = 0xFFFFFF;
inline constexpr platform::COLORREF kCurrentFill = 0xF0FBFF;  // the current half
inline constexpr platform::COLORREF kChordToneFill = 0xFFD0DA; // chord tones, the chord band

}  // namespace viewgeometry
