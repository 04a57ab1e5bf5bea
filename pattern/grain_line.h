// The polygon helpers that keep a piece's grain line inside its contour: an interior point, the
// point farthest from the boundary, crossings along a line, the grain line fit and its check.
// Used by the pattern file's reader, by pieces made from the drawing and by the piece
// operations after a contour changes.
//
// Lengths in millimetres, y up. Polygons are closed implicitly. Every function is a pure
// function of its arguments (fitGrainLine changes only the grain line it is given).
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/records.h"

#include <vector>

namespace pattern {

// A point inside the polygon when one is found: the average of the points, else the middle of
// the widest span on one of five horizontal scan lines, else the average.
core::Vec2 interiorPoint(const std::vector<core::Vec2>& poly);

// Distance from the point to the closed boundary (inside or outside alike); 1e300 when empty.
double boundaryDistance(const std::vector<core::Vec2>& poly, core::Vec2 p);

// A point far from the boundary (grid search refined five times around interiorPoint); the
// clearance is stored through the pointer when given.
core::Vec2 innermostPoint(const std::vector<core::Vec2>& poly, double* clearance = nullptr);

// Signed positions along the line origin + s·dir (dir of unit length) where the boundary
// crosses it; not sorted.
std::vector<double> crossingsAlong(const std::vector<core::Vec2>& poly, core::Vec2 origin,
                                   core::Vec2 dir);

// Keeps the grain line's direction and sense and centres it on the chord through the
// innermost point: at most 75 % of that chord and 60 % of the contour's extent along it. A fit
// that would not lie inside the outline (a degenerate contour) leaves the line unchanged, so a
// second fit never changes what the first one gave.
void fitGrainLine(const std::vector<core::Vec2>& outline, GrainLine& grain);

// Both ends inside and the segment crosses no side; true for an outline under three points.
bool grainInside(const std::vector<core::Vec2>& outline, const GrainLine& grain);

} // namespace pattern
