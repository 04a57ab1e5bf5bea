// Nesting items from the marker's generated test pieces, for the tests and the comparison tool.
#pragma once

#include <vector>

#include "core/nest/run_records.h"
#include "marker/layout/generated_pieces.h"

namespace core::nest::testing {

// `count` generated pieces for a fabric of `width` (seed as given), one free item each with
// index = its position.
inline std::vector<Item> generatedItems(int count, double width, int seed = 42)
{
    std::vector<Item> items;
    for (const MarkerPiece& p : core::makeTestPieces(count, width, seed).pieces) {
        Item item;
        item.index = static_cast<int32_t>(items.size());
        item.polygon = p.contour;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace core::nest::testing
