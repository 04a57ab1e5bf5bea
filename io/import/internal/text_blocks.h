// The first step of pen-stroke text recognition, apart so that its grid can be checked against
// the plain all-pairs rule: which strokes, by their boxes, form one text block.
#pragma once

#include "core/geometry/geom.h"

#include <cstdint>
#include <vector>

namespace core::ocr_detail {

// Two strokes join when the larger size (larger box side) is at most 4 times the smaller one, or
// the smaller box lies within the larger, and both the horizontal and the vertical gap between
// the boxes are below 1.6 times the larger size; blocks are the connected groups. Groups come in
// order of their lowest member, members in index order. Gives nothing and sets `exhausted` when
// more than `pairBudget` candidate pairs would have to be looked at.
std::vector<std::vector<int>> joinBlocks(const std::vector<geom::Bounds>& boxes,
                                         std::int64_t pairBudget, bool& exhausted);

} // namespace core::ocr_detail
