// What the piece clicks of the drafting canvas decide without a widget: whether a closed region
// of the drawing already has its piece, and how far along a piece's side a click lies.
//
// Millimetres, y up. Pure functions of their arguments (the geometry cache is filled as it is
// read); GUI thread.
#pragma once

#include "pattern/draft.h"
#include "pattern/faces.h"
#include "ui/drafting/model/piece_geometry_cache.h"

namespace drafting {

// Index of the first piece whose seam line has the region's area within 0.5 mm² and the centre
// of its box within 0.5 mm of the centre of the region's box; -1 when none.
int pieceOfRegion(const pattern::Draft& draft, const GeometryOf& geometry,
                  const pattern::Face& region);

// The distance from the start vertex of side `side` to its point at parameter t: on a curved
// side the length of 200 chords of the cubic through its controls, on a straight one t times
// the distance between its vertices. 0 for a side out of range.
double distanceAlongSide(const pattern::PatternPiece& piece, int side, double t);

} // namespace drafting
