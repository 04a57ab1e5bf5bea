// A piece's own length and width, as the technical sheet gives them: along the piece's grain
// line and across it, however the piece lies in the draft, so a piece turned or mirrored in
// the draft measures what it measured upright.
//
// Millimetres, y up. Pure functions of their arguments.
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/tech_sheet_mould.h"

#include <optional>
#include <vector>

namespace pattern {

// The unit direction a piece's length is taken along, pointing into x > 0 or straight up (its
// angle in (−90°, 90°]).
// - With a grain direction (b − a of its grain line; ignored when not longer than 1e-6 mm): that
//   direction; for a piece cut on the bias (`bias`, its grain line at 45° to the piece), the
//   piece's own axes lie at 45° to it, and the length runs along the one of them the outline
//   is longer along (of two equal ones the nearer to the y axis).
// - Without one: the long side of the smallest-area rectangle that holds the outline. The
//   rectangles along the outline's convex hull's sides are tried after the one along the
//   draft's axes, and only a smaller one is taken, so an upright piece keeps the draft's axes;
//   of two equal sides the one nearer the y axis.
// (0, 1) for an outline of fewer than 3 points without a grain direction.
core::Vec2 lengthAxis(const std::vector<core::Vec2>& outline,
                      std::optional<core::Vec2> grainDirection, bool bias = false);

// The measures of a point list along `axis` (a unit vector): height = its extent along the
// axis (the length), width = its extent across it, the closed perimeter (0 below 3 points) and
// the absolute shoelace area. With the axis (0, 1) these are the height and width of its box.
PieceMeasures measureAlong(const std::vector<core::Vec2>& points, core::Vec2 axis);

} // namespace pattern
