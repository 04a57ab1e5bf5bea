// Distance from a point to a closed outline, with the nearest segment and the parameter of the
// nearest point on it: what the cutter writers need to attach a notch to its side.
//
// Millimetres; the outline is closed implicitly, segment k runs from vertex k to vertex
// (k + 1) mod n. Pure and reentrant.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/vec2.h"

namespace core {

// Smallest distance from p to the outline's segments. The first segment with the strictly
// smallest distance wins; `segment` (when not null) receives its index and `t` (when not
// null) the parameter 0..1 of the nearest point on it (0 on a segment of length 0). An empty
// outline gives 1e18 and leaves both outputs unchanged.
double distanceToOutline(const std::vector<Vec2>& outline, Vec2 p, size_t* segment, double* t);

} // namespace core
