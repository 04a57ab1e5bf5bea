// Pattern pieces from the closed regions of the drawing, and the polygon helpers that keep a
// piece's grain line inside its contour and find the drawing lines that lie inside a piece.
//
// Lengths in millimetres, y up. Polygons are closed implicitly. Every function is a pure
// function of its arguments (fitGrainLine changes only the grain line it is given).
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/faces.h"
#include "pattern/records.h"

#include <string>
#include <vector>

namespace pattern {

// A piece whose contour follows the face: collinear straight sides merged, vertices "v1"…,
// edges "a1"… with the origin line of each side, the piece's own allowance on every edge and a
// vertical grain line centred in the piece. ligado, pontoInterno and deslocamento are left to
// the caller.
PatternPiece pieceFromFace(const Face& face, std::string id, std::string nome, double margem);

// pieceFromFace without the grain line fit (the grain line stays (0, 0)-(0, 1)), for callers
// that set the grain line themselves: relinking moves the old piece's. The fit is most of
// pieceFromFace's cost.
PatternPiece pieceContourFromFace(const Face& face, std::string id, std::string nome,
                                  double margem);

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
// innermost point: at most 75 % of that chord and 60 % of the contour's extent along it.
void fitGrainLine(const std::vector<core::Vec2>& outline, GrainLine& grain);

// Both ends inside and the segment crosses no side; true for an outline under three points.
bool grainInside(const std::vector<core::Vec2>& outline, const GrainLine& grain);

// The drawing's lines and loose points (as small crosses) that lie well inside the piece, in
// the piece's frame; empty when the piece's linhasInternas is off.
std::vector<std::vector<core::Vec2>> drawingInnerLines(const Draft& draft,
                                                       const PatternPiece& piece);

// The inner lines shown on a piece: its own region's, or those of its opposite-side source
// mirrored into this piece's frame, followed by its free-line marks.
std::vector<std::vector<core::Vec2>> pieceInnerLines(const Draft& draft, const PatternPiece& piece);

} // namespace pattern
