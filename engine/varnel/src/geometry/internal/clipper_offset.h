// Thin wrapper over the Clipper library's polygon offset: one closed ring of 64-bit float points
// offset by a signed distance with round joins, returned as polygons (outer ring plus holes) in
// the library's order. Coordinates are scaled to integers internally.
#pragma once

#include <optional>
#include <vector>

namespace varnel::internal {

struct DPoint
{
    double x = 0.0;
    double y = 0.0;
};

struct DPolygon
{
    std::vector<DPoint> outer;
    std::vector<std::vector<DPoint>> holes;
};

// Offsets the closed ring `ring` by `delta` (positive grows). Round joins are drawn in steps of
// `arc_step` radians (the number of steps of a join is its turn angle divided by arc_step,
// rounded, at least one), with the arc vertices on the circle of radius |delta|.
// nullopt when the library refuses the input (coordinates out of its range).
std::optional<std::vector<DPolygon>> offset_ring(const std::vector<DPoint>& ring, double delta,
                                                 double arc_step);

} // namespace varnel::internal
