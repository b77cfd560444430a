#pragma once
// The variant view's layout, shared by the view and both strategies: two halves of
// 240 x 450 around the middle line, the picture strip along the bottom.

namespace viewgeometry {

inline constexpr int kHalfWidth = 240;
inline constexpr int kHalfHeight = 450;
inline constexpr int kInnerEdge = 239;    // half 0's side toward the middle; where half 1 is drawn
inline constexpr int kStripTop = 430;     // the picture strip under the rows
inline constexpr int kColumnWidth = 30;   // the waiting half's column by the middle line

}  // namespace viewgeometry
