// Column layout of marker pieces across the fabric.
#pragma once

#include <vector>

#include "marker/piece/marker_piece.h"

namespace core::geom {

// Stacks the pieces from low y to high y in columns of `height` (the fabric width), columns
// running left to right from `startX`, with `gap` between pieces and at the column edges.
// Each piece's state position becomes the centre of its slot (contours are centred on their
// own boxes) and its outline is recomputed; rotation, mirror and angle are left as they are
// and the slot comes from the unrotated contour. A piece taller than the column gets one of
// its own and sticks out. Returns the right-most x reached (startX when nothing goes
// further). Millimetres.
double arrangeColumns(std::vector<MarkerPiece>& pieces, double height, double startX, double gap);

} // namespace core::geom
