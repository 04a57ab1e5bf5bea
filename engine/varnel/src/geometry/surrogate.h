// Fail-fast surrogate of a collision shape: poles (circles inside the shape, largest first), the
// indices and area of its convex hull, and how many leading poles the fail-fast tests use.
//
// A surrogate belongs to its SimplePolygon (field `surrogate`), is copied with it and follows its
// transformations (pole centres move, hull indices are renumbered on mirroring); radii,
// ff_pole_count, convex_hull_area and config never change after generation.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/varnel/src/geometry/primitives.h"

namespace varnel {

class SimplePolygon;

struct SPSurrogateConfig
{
    // (max_poles, coverage): at most max_poles poles once the poles cover more than `coverage`
    // of the shape's area.
    std::array<std::pair<std::uint64_t, float>, 3> pole_limits{};
    // Fraction of the shape's area the fail-fast poles cover together, 0.0 to 1.0.
    float ff_pole_area_ratio = 0.0f;

    friend bool operator==(const SPSurrogateConfig&, const SPSurrogateConfig&) = default;
};

struct SPSurrogate
{
    std::vector<Circle> poles;                      // generation order; poles[0] = polygon pole
    std::vector<std::uint64_t> convex_hull_indices; // into the polygon's vertices, CCW
    SPSurrogateConfig config;
    std::uint64_t ff_pole_count = 0;
    float convex_hull_area = 0.0f;
    bool hull_mirrored = false; // parity of the hull index list under mirroring

    // Generates the surrogate of `polygon`. Error: the ratio is outside [0, 1] (or NaN).
    // Reaching 1000 poles ends the process.
    static ShapeResult<SPSurrogate> try_new(const SimplePolygon& polygon,
                                            const SPSurrogateConfig& config);

    // The first ff_pole_count poles.
    std::span<const Circle> ff_poles() const
    {
        return std::span<const Circle>(poles).first(static_cast<std::size_t>(ff_pole_count));
    }
};

} // namespace varnel
