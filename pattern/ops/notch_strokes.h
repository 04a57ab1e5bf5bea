// Notch and mark strokes of a pattern piece, and the frame at a distance along an edge.
//
// Notches ("piques") are short cuts from the cut line into the seam allowance (kinds V, T, I)
// or marks inside the piece (X, button). A notch names an edge and a distance along it; here
// it becomes the polylines that are drawn and cut. Lengths are millimetres.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace pattern {

// The point at `distance` along edge `edge` (clamped to the edge's ends), the unit tangent in
// the edge's direction ((0, 0) on a zero-length segment) and the unit normal pointing out of
// the piece. False when the edge index is out of range or its polyline has fewer than two
// points. Curved edges are flattened to `tolerance` (mm).
[[nodiscard]] bool edgeFrameAt(const PatternPiece& piece, size_t edge, double distance,
                               core::Vec2& point, core::Vec2& tangent, core::Vec2& normal,
                               double tolerance);

// The strokes of all notches of `piece`, in notch order. `cutOutline` is the piece's cut line
// (seamAllowanceOutline); cut notches start where the outward normal meets it, or on the seam
// line when it is empty or not met.
[[nodiscard]] std::vector<std::vector<core::Vec2>>
notchStrokes(const PatternPiece& piece, const std::vector<core::Vec2>& cutOutline,
             double tolerance);

// The mark of a piece kept on its fold, on every fold edge (a straight edge that is not sewn):
// a line parallel to the edge inside the piece over its middle half, with legs ending in
// arrowheads on the edge, and "DOBRA" in the stroke font beyond it. Empty for a piece without
// fold edges. Curved edges are flattened to `tolerance` (mm).
[[nodiscard]] std::vector<std::vector<core::Vec2>> foldMarks(const PatternPiece& piece,
                                                             double tolerance);

} // namespace pattern
