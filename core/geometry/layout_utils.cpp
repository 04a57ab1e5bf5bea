/*
 * Turns engine draws into doubles and rounds off closed polygons, with smoothClosed making one
 * cubic Bezier per edge for appendBezier to sample into a shared vector.
 */
#include "core/geometry/layout_utils.h"

#include <cstdint>

namespace core::geom {

double uniform01(std::mt19937& engine)
{
    // Separate statements fix the order of the two draws; within one expression it would be
    // unspecified.
    const uint64_t a = static_cast<uint32_t>(engine());
    const uint64_t b = static_cast<uint32_t>(engine());
    return static_cast<double>((b << 21) + (a >> 11)) * 0x1p-53;
}

void appendBezier(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, int n, std::vector<Vec2>& polyline)
{
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double s = 1 - t;
        const double k0 = s * s * s, k1 = 3 * s * s * t, k2 = 3 * s * t * t, k3 = t * t * t;
        polyline.push_back(Vec2{k0 * p0.x + k1 * c1.x + k2 * c2.x + k3 * p1.x,
                                k0 * p0.y + k1 * c1.y + k2 * c2.y + k3 * p1.y});
    }
}

std::vector<Vec2> smoothClosed(const std::vector<Vec2>& p, int n)
{
    const size_t m = p.size();
    if (m < 3)
        return p;
    std::vector<Vec2> out;
    if (n > 0)
        out.reserve(m * static_cast<size_t>(n));
    for (size_t i = 0; i < m; ++i) {
        const Vec2 prev = p[(i + m - 1) % m], a = p[i], b = p[(i + 1) % m], next = p[(i + 2) % m];
        // The tangent at a is (b - prev) / 2 and a Bezier handle is a third of it, hence the
        // sixth.
        appendBezier(a, a + (b - prev) / 6, b - (next - a) / 6, b, n, out);
    }
    return out;
}

} // namespace core::geom
