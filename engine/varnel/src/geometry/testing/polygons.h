// Helpers shared by the geometry tests: building polygons, seeded random star polygons and a
// sampled coverage check.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "engine/varnel/src/geometry/simple_polygon.h"

namespace varnel {
inline void PrintTo(const Point& p, std::ostream* os)
{
    *os << point_text(p);
}
} // namespace varnel

namespace varnel::testshapes {

inline SimplePolygon make(std::vector<Point> pts)
{
    auto r = SimplePolygon::try_new(std::move(pts));
    if (!r)
        ADD_FAILURE() << r.error().message();
    return std::move(r).value();
}

// A star polygon around the origin: n vertices at increasing angles with radii in [3, 10],
// some spokes deep enough to make narrow pockets.
inline std::vector<Point> random_star(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<float> radius(3.0f, 10.0f);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k) {
        const float a =
            (6.2831855f * (static_cast<float>(k) + jitter(rng))) / static_cast<float>(n);
        const float r = radius(rng);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

inline float boundary_distance(const SimplePolygon& p, Point q)
{
    float d = INFINITY;
    for (std::size_t k = 0; k < p.vertex_count(); ++k)
        d = std::fmin(d, p.edge(k).distance_to(q));
    return d;
}

// Whether `outer` covers `inner`: every vertex of inner and every grid sample inside inner (farther
// than `tol` from its boundary) lies inside outer or within `tol` of its boundary.
inline bool covers(const SimplePolygon& outer, const SimplePolygon& inner, float tol)
{
    auto in_outer = [&](Point q) {
        return outer.contains_point(q) || boundary_distance(outer, q) <= tol;
    };
    for (Point v : inner.vertices)
        if (!in_outer(v))
            return false;
    const Rect b = inner.bbox;
    const int steps = 60;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const Point q{b.x_min + b.width() * static_cast<float>(i) / steps,
                          b.y_min + b.height() * static_cast<float>(j) / steps};
            if (inner.contains_point(q) && boundary_distance(inner, q) > tol && !in_outer(q))
                return false;
        }
    }
    return true;
}

} // namespace varnel::testshapes
