// Where a dimension of the drafting canvas stands: the offset of its measure line from the
// mouse, and which dimension lies under a point.
//
// Millimetres, y up. Pure functions; GUI thread.
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/draft.h"

namespace drafting {

// The signed distance of `mouse` from the line a → b, positive on its left; 0 when a and b lie
// within 1e-12 of each other.
double dimensionOffset(core::Vec2 a, core::Vec2 b, core::Vec2 mouse);

// Index of the first dimension whose measure line (the segment between its ends moved by its
// offset along the left normal) passes within 1.5 × radius of p; -1 when none. Dimensions whose
// ends lie closer than 1e-9 are skipped.
int dimensionIndexAt(const pattern::Draft& draft, core::Vec2 p, double radius);

} // namespace drafting
