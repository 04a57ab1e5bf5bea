// Nesting items for the tests and the comparison tool: rectangles and the marker's generated
// test pieces.
#pragma once

#include <vector>

#include "core/nest/run_records.h"
#include "marker/layout/generated_pieces.h"

namespace core::nest::testing {

// `count` generated pieces for a fabric of `width` (seed as given), one free item each with
// index = its position.
// A w x h rectangle centred on the item origin, counter-clockwise.
inline Item rectItem(double w, double h, int32_t index = 0)
{
    Item item;
    item.index = index;
    item.polygon = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    return item;
}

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
