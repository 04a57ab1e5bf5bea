// Reference form of the self-crossing clean-up of the cut line, for tests: every segment pair
// scanned in order. removeSelfCrossings finds the candidate pairs through a grid and must give
// the same result.
#pragma once

#include <vector>

#include "core/geometry/vec2.h"

namespace pattern::detail {

std::vector<core::Vec2> removeSelfCrossingsPlainScan(const std::vector<core::Vec2>& polygon);

} // namespace pattern::detail
