// Nesting items for the tests and the comparison tool: rectangles and generated outlines.
#pragma once

#include <numeric>
#include <utility>
#include <vector>

#include "core/geometry/generated_shapes.h"
#include "core/nest/greedy.h"
#include "core/nest/run_records.h"

namespace core::nest::testing {

// A w x h rectangle centred on the item origin, counter-clockwise.
inline Item rectItem(double w, double h, int32_t index = 0)
{
    Item item;
    item.index = index;
    item.polygon = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    return item;
}

// `count` generated outlines (seed as given), one free item each with index = its position:
// the outlines of the marker's generated pieces of that seed.
inline std::vector<Item> generatedItems(int count, int seed = 42)
{
    std::vector<Item> items;
    for (GeneratedShape& shape : core::generateShapes(count, seed)) {
        Item item;
        item.index = static_cast<int32_t>(items.size());
        item.polygon = std::move(shape.contour);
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
    m.items = generatedItems(count);
    m.params.width = 1500;
    m.params.gap = 2;
    m.prepared = prepareItems(m.items, m.params);
    m.order.resize(m.items.size());
    std::iota(m.order.begin(), m.order.end(), 0);
    return m;
}

} // namespace core::nest::testing
