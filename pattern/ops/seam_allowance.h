// Cut line of a pattern piece.
//
// The vertices and edges of a piece are its seam line. The cut line moves every sewn edge out
// by its seam allowance, closes each corner as the edge's corner kind asks (extended, chamfered,
// squared, mirrored, or shaped for a folded hem), trims concave corners where the offsets
// cross, and removes the loops that remain. It is derived on demand and never stored.
//
// Lengths are millimetres. The cut line keeps the orientation of the seam line; the outward
// normal of a direction d is s (d.y, -d.x) with s the sign of the seam line's signed area
// (+1 counter-clockwise, -1 otherwise, zero area counting as clockwise).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace pattern {

// The cut line of a piece and the fold marks of its hems.
struct CutOutline
{
    std::vector<core::Vec2> outline;               // closed implicitly
    std::vector<std::vector<core::Vec2>> hemMarks; // two-point polylines, 5 mm long
};

// The cut line of `piece`; curved edges are flattened to `tolerance` (mm). A piece with fewer
// than two edges, or with a vertex count that differs from its edge count, gives an empty
// outline and no marks.
[[nodiscard]] CutOutline seamAllowanceOutline(const PatternPiece& piece, double tolerance);

// Offsets an open polyline (at least two points) by `distance` along the outward normal of
// side `side` (+1 or -1), one output point per input point; inner points get a mitre capped
// at four times the distance. A shorter polyline is returned unchanged.
[[nodiscard]] std::vector<core::Vec2> offsetPolyline(const std::vector<core::Vec2>& polyline,
                                                     double distance, double side);

// The points of one hem corner: starting on the neighbouring edge's cut line at `start` with
// direction `startDirection`, the line is folded at each fold line of hem edge `hemEdge`
// (direction `hemDirection`, through `corner`) and ends on the hem's cut line. Empty when a
// line runs parallel to the hem edge. `allowances` are the per-edge allowances in use.
[[nodiscard]] std::vector<core::Vec2> hemCorner(const PatternPiece& piece,
                                                const std::vector<double>& allowances, double side,
                                                core::Vec2 start, core::Vec2 startDirection,
                                                size_t hemEdge, core::Vec2 corner,
                                                core::Vec2 hemDirection);

// Appends a 5 mm mark along `direction` at every point of a hem corner but the last, when
// the hem edge asks for fold marks.
void addHemMarks(const PatternPiece& piece, const std::vector<core::Vec2>& points, size_t hemEdge,
                 core::Vec2 direction, std::vector<std::vector<core::Vec2>>& marks);

// Removes reversed, flat and nested loops from a closed polygon, one per pass, at most 200
// passes.
[[nodiscard]] std::vector<core::Vec2> removeSelfCrossings(const std::vector<core::Vec2>& polygon);

// Whether segments a1-a2 and b1-b2 meet (touching ends count), and where.
[[nodiscard]] std::pair<bool, core::Vec2> intersectSegments(core::Vec2 a1, core::Vec2 a2,
                                                            core::Vec2 b1, core::Vec2 b2);

} // namespace pattern
