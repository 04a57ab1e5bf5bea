// Nesting items for the tests and the comparison tool: rectangles and the marker's generated
// test pieces.
#pragma once

#include <numeric>
#include <vector>

#include "core/nest/greedy.h"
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

// The marker the benchmarks lay: `count` generated pieces on a 1500 mm fabric with a 2 mm gap,
// prepared, and the order of the item list.
struct BenchMarker
{
    std::vector<Item> items;
    Params params;
    std::vector<PreparedItem> prepared;
    std::vector<int> order;
};

inline BenchMarker benchMarker(int count)
{
    BenchMarker m;
    m.items = generatedItems(count, 1500);
    m.params.width = 1500;
    m.params.gap = 2;
    m.prepared = prepareItems(m.items, m.params);
    m.order.resize(m.items.size());
    std::iota(m.order.begin(), m.order.end(), 0);
    return m;
}

} // namespace core::nest::testing
