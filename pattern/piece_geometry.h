// Polylines and polygons of a pattern piece's contour, and the piece in another size.
// Tolerances are millimetres: the largest distance of a curve piece's controls from its chord
// (0.01 for lengths, 0.05 for outlines handed on, 0.2 for painting graded sizes).
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/records.h"

#include <string>
#include <vector>

namespace pattern {

// Same test as core::geom::contains, bit for bit.
bool insidePolygon(const std::vector<core::Vec2>& poly, core::Vec2 p);
// +1.0 inside (core::geom::contains), -1.0 outside.
double insideSign(const std::vector<core::Vec2>& poly, core::Vec2 p);

// From vertex i to vertex i + 1: two points for a straight edge, the flattened curve otherwise.
std::vector<core::Vec2> edgePolyline(const PatternPiece& piece, int i, double tolerance);
// Length of edge i's polyline at tolerance 0.01.
double edgeLength(const PatternPiece& piece, int i);
// The closed contour polygon, starting at vertex 0.
std::vector<core::Vec2> pieceOutline(const PatternPiece& piece, double tolerance);
// The contour turns by at most angleDeg degrees at vertex i.
bool isSmoothVertex(const PatternPiece& piece, int i, double angleDeg);
// The piece in the given size: explicit grading offsets, smooth vertices interpolated by
// length between anchors; baseSize set to the size.
PatternPiece pieceInSize(const PatternPiece& piece, const std::string& size);

} // namespace pattern
