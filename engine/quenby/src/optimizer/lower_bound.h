// The strip width below which no layout of a problem can exist.
#pragma once

#include "engine/varnel/src/probs/spp/entities/strip_problem.h"

namespace quenby {

// The larger of an area bound (total demand-weighted collision-shape area over the usable
// height, times 0.999999) and an item bound (each item's narrowest width among the orientations
// that fit the usable height, less a millionth of its diameter; items with continuous rotation
// skipped), both inside the strip's collision shape, plus the width the strip loses to that
// shape. +infinity when some item fits the usable height in none of its orientations.
// Reads the problem only; call once per phase.
float strip_width_lower_bound(const varnel::SPProblem& problem);

} // namespace quenby
