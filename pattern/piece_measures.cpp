#include "pattern/piece_measures.h"

#include "core/geometry/geom.h"

#include <algorithm>
#include <cmath>

namespace pattern {

namespace {

using core::Vec2;

// Within this share of a box's area two boxes count as equal.
constexpr double kSameArea = 1e-9;

// Turned, when needed, to point into x > 0 or straight up.
Vec2 rightOrUp(Vec2 u)
{
    if (u.x < -1e-12 || (std::abs(u.x) <= 1e-12 && u.y < 0))
        return {-u.x, -u.y};
    return u;
}

struct Extent
{
    double along = 0;
    double across = 0;
};

// Extents of the points along u and along its normal.
Extent extentOf(const std::vector<Vec2>& points, Vec2 u)
{
    const Vec2 n{u.y, -u.x};
    double lo = 0, hi = 0, nlo = 0, nhi = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double a = core::dot(points[i], u);
        const double b = core::dot(points[i], n);
        lo = i == 0 ? a : std::min(lo, a);
        hi = i == 0 ? a : std::max(hi, a);
        nlo = i == 0 ? b : std::min(nlo, b);
        nhi = i == 0 ? b : std::max(nhi, b);
    }
    return {hi - lo, nhi - nlo};
}

// The convex hull, counter-clockwise (Andrew's monotone chain); collinear points dropped.
std::vector<Vec2> convexHull(std::vector<Vec2> points)
{
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3)
        return points;
    std::vector<Vec2> hull(2 * points.size());
    std::size_t k = 0;
    const auto turnsLeft = [&hull, &k](Vec2 p) {
        return core::cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) > 0;
    };
    for (const Vec2 p : points) {
        while (k >= 2 && !turnsLeft(p))
            --k;
        hull[k++] = p;
    }
    const std::size_t lower = k + 1;
    for (std::size_t i = points.size() - 1; i-- > 0;) {
        while (k >= lower && !turnsLeft(points[i]))
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Of the axis u and its normal, the one the outline is longer along; of two equal ones the
// nearer to the y axis.
Vec2 longerOf(Vec2 u, const Extent& box)
{
    const Vec2 across{u.y, -u.x};
    if (std::abs(box.along - box.across) <= kSameArea * std::max(box.along, box.across))
        return std::abs(u.y) >= std::abs(across.y) ? u : across;
    return box.along >= box.across ? u : across;
}

// The long side of the smallest box around the outline (see lengthAxis).
Vec2 longSideOfSmallestBox(const std::vector<Vec2>& outline)
{
    Vec2 best{0, 1};
    Extent box = extentOf(outline, best);
    const std::vector<Vec2> hull = convexHull(outline);
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Vec2 side = core::unit(hull[(i + 1) % hull.size()] - hull[i]);
        if (side.length() == 0)
            continue;
        const Extent e = extentOf(outline, side);
        if (e.along * e.across < box.along * box.across * (1 - kSameArea)) {
            best = side;
            box = e;
        }
    }
    return longerOf(best, box);
}

} // namespace

Vec2 lengthAxis(const std::vector<Vec2>& outline, std::optional<Vec2> grainDirection, bool bias)
{
    if (grainDirection && grainDirection->length() > 1e-6) {
        const Vec2 g = core::unit(*grainDirection);
        if (!bias)
            return rightOrUp(g);
        const double r = std::sqrt(0.5);
        const Vec2 own{r * (g.x - g.y), r * (g.x + g.y)}; // the grain turned by 45°
        return rightOrUp(longerOf(own, extentOf(outline, own)));
    }
    if (outline.size() < 3)
        return {0, 1};
    return rightOrUp(longSideOfSmallestBox(outline));
}

PieceMeasures measureAlong(const std::vector<Vec2>& points, Vec2 axis)
{
    PieceMeasures m;
    if (!points.empty()) {
        const Extent e = extentOf(points, axis);
        m.height = e.along;
        m.width = e.across;
    }
    if (points.size() >= 3) {
        for (std::size_t i = 0; i < points.size(); ++i)
            m.perimeter += (points[(i + 1) % points.size()] - points[i]).length();
    }
    m.area = std::abs(core::geom::signedArea(points));
    return m;
}

} // namespace pattern
