// The final compaction pass of the internal engine: pieces at the end of the marker slide left
// and down or are laid again further back, so that the marker ends earlier. Only movable
// pieces change, and every move is checked against all other pieces.
#pragma once

#include <vector>

#include "core/nest/greedy.h"

namespace core::nest {

// Compacts `layout` (a complete layout of the prepared items) in place until the deadline, a
// stop request, four rounds or a round without change; returns the length gained (>= 0, mm).
double compactTail(const std::vector<PreparedItem>& items, RunOut& layout, const Params& params,
                   Clock::time_point deadline);

} // namespace core::nest
