// Measures shared by the polygon sources: the shoelace area of a point list and the point of a
// segment nearest to a given point. Inline because they sit in the inner loops of the pole
// search and the vertex reduction. Plain 32-bit float arithmetic in the order written.
#pragma once

#include <span>

#include "engine/varnel/src/geometry/primitives.h"

namespace varnel::internal {

// Signed shoelace area in mm²: 0.5 * sum of (x_k - x_k+1) * (y_k + y_k+1), in list order with
// the closing term last. Positive for a counter-clockwise outline; 0 for fewer than two points.
inline float signed_area(std::span<const Point> pts)
{
    const std::size_t n = pts.size();
    if (n < 2)
        return 0.0f;
    float sum = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        const Point a = pts[k];
        const Point b = pts[k + 1 == n ? 0 : k + 1];
        sum += (a.x - b.x) * (a.y + b.y);
    }
    return sum * 0.5f;
}

// The point of the segment s-e nearest to p: the projection of p clamped to the ends, s for a
// segment of zero length.
inline Point nearest_on_segment(Point s, Point e, Point p)
{
    const Point d = e - s;
    const float len2 = d.x * d.x + d.y * d.y;
    if (len2 == 0.0f)
        return s;
    const Point ps = p - s;
    const float t = (ps.x * d.x + ps.y * d.y) / len2;
    if (t < 0.0f)
        return s;
    if (t > 1.0f)
        return e;
    return Point{s.x + t * d.x, s.y + t * d.y};
}

} // namespace varnel::internal
