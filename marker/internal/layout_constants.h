// Distances the document's row and column layouts share, millimetres.
#pragma once

namespace marker_layout {

// Gap between pieces laid in columns, and from the selvage.
inline constexpr double kColumnGap = 6;
// Parking rows: top edges this far beyond the far selvage, pieces this far apart.
inline constexpr double kParkingOffset = 80;
inline constexpr double kParkingGap = 20;
// After a column layout the slide limit is the larger of these two: a minimum, or the right
// edge of the layout times the factor.
inline constexpr double kMinLengthBound = 3000;
inline constexpr double kColumnBoundFactor = 1.15;

} // namespace marker_layout
