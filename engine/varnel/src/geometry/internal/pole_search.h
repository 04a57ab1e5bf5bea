// Pole search with a memo of the polygon's part of each cell's value (containment and distance
// to the nearest edge of the cell centre), which depends on the centre alone. The surrogate runs
// many searches over the same polygon; the memo lets them share cells. Not thread safe: one memo
// per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "engine/varnel/src/geometry/simple_polygon.h"

namespace varnel::internal {

struct CentreFacts
{
    bool inside = false;
    float edge_distance = 0.0f;
};

using PoleMemo = std::unordered_map<std::uint64_t, CentreFacts>;

// compute_pole with a memo; the result is the same as without it.
std::optional<Circle> compute_pole_memo(const SimplePolygon& polygon,
                                        std::span<const Circle> earlier, std::uint64_t levels,
                                        PoleMemo* memo);

// The quadtree search itself, without the shortcut compute_pole takes on rectangles (whose
// answer it gives in closed form: the centre, at the distance to the nearer side).
std::optional<Circle> compute_pole_search(const SimplePolygon& polygon,
                                          std::span<const Circle> earlier, std::uint64_t levels,
                                          PoleMemo* memo);

} // namespace varnel::internal
