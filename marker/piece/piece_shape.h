// Shape helpers of a placed piece's own contour: distance to the outline, the label anchor (a
// point well inside, near the box centre) and an ear-clipping triangulation for filled drawing.
//
// Contours are closed implicitly, millimetres, any orientation. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/vec2.h"

// Smallest distance from q to the contour's edges, the closing edge included; 1e300 for an
// empty contour.
double distanceToOutline(const std::vector<core::Vec2>& contour, core::Vec2 q);

// The point of a 17 x 17 grid over the contour's box (then three finer grids of 9 x 9 around
// the best point) that lies inside and scores best by distance to the outline minus 0.05 x its
// distance to the box centre. The box centre when no tested point lies inside. Needs at least
// three points.
core::Vec2 findLabelAnchor(const std::vector<core::Vec2>& contour);

// The parts of an open polyline that lie inside the contour, the contour's own edges counted as
// inside (within 0.01 mm): each part an open polyline of at least two points, in the order met.
// Files carry internal lines that run past their piece's outline; drawn whole they read as a
// piece lying off the fabric. A contour of fewer than three points clips nothing (the polyline
// comes back whole); a polyline of fewer than two points gives nothing.
std::vector<std::vector<core::Vec2>> clipToContour(const std::vector<core::Vec2>& polyline,
                                                   const std::vector<core::Vec2>& contour);

// Every polyline clipped to the contour, the parts in the order of their lines (as clipToContour
// gives them): how the screens draw a piece's internal lines.
std::vector<std::vector<core::Vec2>>
clipLinesToContour(const std::vector<std::vector<core::Vec2>>& polylines,
                   const std::vector<core::Vec2>& contour);

// Ear clipping over the contour walked counter-clockwise: vertex index triples into the given
// contour. Always ends: after n² steps every corner is clipped whatever its shape, and the
// walk stops after 2n² + 16 steps. Empty below three points.
std::vector<uint32_t> triangulate(const std::vector<core::Vec2>& contour);
