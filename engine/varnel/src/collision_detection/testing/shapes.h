// Shapes for the collision tests and benchmarks: rectangles, regular polygons and seeded random
// star-shaped outlines (simple by construction), built as SimplePolygons.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/util/not_nan.h"

namespace varnel::testing {

inline SimplePolygon polygon(std::vector<Point> pts)
{
    auto r = SimplePolygon::try_new(std::move(pts));
    if (!r)
        invariant_failure("test polygon refused: " + r.error().message());
    return std::move(r).value();
}

inline SimplePolygon rect(float x0, float y0, float x1, float y1)
{
    return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

inline SharedPolygon shared(SimplePolygon p)
{
    return std::make_shared<const SimplePolygon>(std::move(p));
}

// A star-shaped outline about (cx, cy): n vertices at sorted random angles with radii in
// [r_min, r_max].
inline SimplePolygon random_star(std::mt19937& rng, float cx, float cy, float r_min, float r_max,
                                 int n)
{
    std::uniform_real_distribution<double> ang(0.0, 2.0 * M_PI);
    std::uniform_real_distribution<double> rad(r_min, r_max);
    std::vector<double> a(static_cast<std::size_t>(n));
    for (double& x : a)
        x = ang(rng);
    std::sort(a.begin(), a.end());
    std::vector<Point> pts;
    for (double t : a) {
        const double r = rad(rng);
        pts.push_back({static_cast<float>(static_cast<double>(cx) + r * std::cos(t)),
                       static_cast<float>(static_cast<double>(cy) + r * std::sin(t))});
    }
    auto res = SimplePolygon::try_new(pts);
    if (!res)
        return random_star(rng, cx, cy, r_min, r_max, n); // rare near-duplicates: redraw
    return std::move(res).value();
}

inline SPSurrogateConfig test_surrogate_config()
{
    SPSurrogateConfig c;
    c.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.ff_pole_area_ratio = 0.5f;
    return c;
}

inline SimplePolygon with_surrogate(SimplePolygon p)
{
    if (auto e = p.generate_surrogate(test_surrogate_config())) {
        invariant_failure("test surrogate refused: " + e->message());
    }
    return p;
}

// Brute-force reference of the narrow phase: does any edge of a touch any edge of b?
inline bool any_edge_pair(const SimplePolygon& a, const SimplePolygon& b)
{
    for (std::size_t i = 0; i < a.vertex_count(); ++i) {
        for (std::size_t j = 0; j < b.vertex_count(); ++j) {
            if (a.edge(i).collides_with(b.edge(j)))
                return true;
        }
    }
    return false;
}

} // namespace varnel::testing
