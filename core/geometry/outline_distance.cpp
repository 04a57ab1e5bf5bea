#include "core/geometry/outline_distance.h"

#include <algorithm>
#include <cmath>

namespace core {

double distanceToOutline(const std::vector<Vec2>& outline, Vec2 p, size_t* segment, double* t)
{
    if (outline.empty())
        return 1e18;
    // The smallest square distance, one square root at the end: sqrt is monotonic and
    // correctly rounded, so this is the smallest of the distances.
    double best = 0;
    const size_t n = outline.size();
    for (size_t k = 0; k < n; ++k) {
        const Vec2 a = outline[k];
        const Vec2 ab = outline[(k + 1) % n] - a;
        const double len2 = dot(ab, ab);
        const double u = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        const Vec2 d = p - (a + ab * u);
        const double square = d.x * d.x + d.y * d.y;
        if (k == 0 || square < best) {
            best = square;
            if (segment)
                *segment = k;
            if (t)
                *t = u;
        }
    }
    return std::sqrt(best);
}

} // namespace core
