// Small vector helpers shared by the marking-geometry code of pattern/ops (not for other areas).
#pragma once

#include <cmath>
#include <optional>

#include "core/geometry/vec2.h"

namespace pattern::detail {

using core::unit;

// The outward normal of direction d on side s: s (d.y, -d.x).
inline core::Vec2 outwardNormal(core::Vec2 d, double s)
{
    return core::Vec2{s * d.y, -s * d.x};
}

// Intersection of the infinite lines (p, d) and (q, e); none when |cross(d, e)| < 1e-12.
inline std::optional<core::Vec2> lineIntersection(core::Vec2 p, core::Vec2 d, core::Vec2 q,
                                                  core::Vec2 e)
{
    const double g = core::cross(d, e);
    if (std::fabs(g) < 1e-12)
        return std::nullopt;
    return p + d * (core::cross(q - p, e) / g);
}

} // namespace pattern::detail
