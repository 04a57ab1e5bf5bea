// Pattern pieces from the closed regions of the drawing, and the drawing lines that lie inside
// a piece. The grain-line helpers they use are in grain_line.h.
//
// Lengths in millimetres, y up. Polygons are closed implicitly. Every function is a pure
// function of its arguments.
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/faces.h"
#include "pattern/grain_line.h"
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

// The drawing's lines and loose points (as small crosses) that lie well inside the piece, in
// the piece's frame; empty when the piece's linhasInternas is off.
std::vector<std::vector<core::Vec2>> drawingInnerLines(const Draft& draft,
                                                       const PatternPiece& piece);

// The inner lines shown on a piece: its own region's, or those of its opposite-side source
// mirrored into this piece's frame, followed by its free-line marks.
std::vector<std::vector<core::Vec2>> pieceInnerLines(const Draft& draft, const PatternPiece& piece);

} // namespace pattern
