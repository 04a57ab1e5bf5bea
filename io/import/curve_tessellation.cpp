/*
 * Turns arcs, ellipses, bulged polylines and splines into point lists. arcSegments fixes the chord
 * count that appendArc and ellipsePoints step through, and expandBulges asks it beforehand so that
 * it can stop at its limit before appendArc adds anything. splinePoints sends control points to
 * evalNurbs and fit points to fitOpenSpline or geom::smoothClosed, then drops the repeated end of
 * a closed curve. splinePointBound needs only the point counts, so it can be asked before a curve
 * is built. No state is kept between calls.
 */
#include "io/import/curve_tessellation.h"

#include "core/geometry/layout_utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace core::dxf {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Shared by splinePoints and splinePointBound, so that the bound follows a change of the sampling.
constexpr int kSplineSamples = 8;

bool finite(Vec2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

double distance(Vec2 a, Vec2 b)
{
    return (a - b).length();
}

// A control point with x and y already multiplied by its weight w; evalNurbs blends all three
// alike and divides by w only at the end.
struct Homogeneous
{
    double x, y, w;
};

} // namespace

int arcSegments(double sweep)
{
    if (!std::isfinite(sweep))
        return 2;
    // Capping the sweep before the cast keeps the quotient within int. A sweep of 1 rad gives
    // 19.1, hence 20 chords.
    const int n =
        static_cast<int>(std::ceil(std::min(std::fabs(sweep), kTwoPi) / (std::numbers::pi / 60.0)));
    return std::max(n, 2);
}

void appendArc(std::vector<Vec2>& out, Vec2 centre, double radius, double start, double sweep,
               bool includeFirst)
{
    const int n = arcSegments(sweep);
    for (int i = includeFirst ? 0 : 1; i <= n; ++i) {
        // Each angle is computed from i, not by adding steps, so rounding errors do not pile up
        // towards the end.
        const double a = start + i * sweep / n;
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

double normalizeSweep(double angle)
{
    if (!std::isfinite(angle))
        return kTwoPi;
    // fmod keeps the sign of its argument: -π/2 stays -π/2 and becomes 3π/2 below.
    double y = std::fmod(angle, kTwoPi);
    if (y <= 1e-12)
        y += kTwoPi;
    return y;
}

std::vector<Vec2> ellipsePoints(Vec2 centre, Vec2 majorAxis, double ratio, double startParam,
                                double endParam, bool& closed)
{
    double sweep = endParam - startParam;
    // Whole turns are caught first, since normalizeSweep would reduce a sweep of 3π to π.
    sweep = sweep >= kTwoPi - 1e-9 ? kTwoPi : normalizeSweep(sweep);
    const int n = arcSegments(sweep);
    const Vec2 minor{-ratio * majorAxis.y, ratio * majorAxis.x};
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j <= n; ++j) {
        const double t = startParam + j * sweep / n;
        out.push_back(centre + majorAxis * std::cos(t) + minor * std::sin(t));
    }
    closed = std::fabs(sweep - kTwoPi) < 1e-6;
    if (closed)
        out.pop_back();
    return out;
}

bool expandBulges(const std::vector<Vec2>& P, const std::vector<double>& B, bool closed,
                  std::size_t maxPoints, std::vector<Vec2>& out)
{
    out.clear();
    const std::size_t n = P.size();
    if (n == 0)
        return true;
    if (maxPoints == 0)
        return false;
    out.push_back(P[0]);
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = P[i];
        const Vec2 q = P[(i + 1) % n];
        const double b = i < B.size() ? B[i] : 0.0;
        // Written as a negation so that a NaN bulge also takes the straight branch.
        if (!(std::fabs(b) >= 1e-9)) {
            if (out.size() >= maxPoints)
                return false;
            out.push_back(q);
            continue;
        }
        const double c = distance(q, a);
        // Without this, the division by c below would have no usable direction.
        if (c < 1e-12)
            continue;
        // A bulge of 1 gives π, a half circle: with c = 2, r is 1, h is 0 and the centre is the
        // chord's midpoint.
        const double theta = 4.0 * std::atan(b);
        if (out.size() + static_cast<std::size_t>(arcSegments(theta)) > maxPoints)
            return false;
        const double r = c / (2.0 * std::sin(std::fabs(theta) / 2.0));
        // Near a half circle rounding can push the difference just below zero, and the root would
        // be NaN.
        const double h = std::sqrt(std::max(r * r - c * c / 4.0, 0.0));
        const Vec2 u = Vec2{-(q.y - a.y), q.x - a.x} / c;
        // u points left of the chord. The centre lies left for a counter-clockwise arc below a
        // half turn and right for a larger one; clockwise arcs swap the sides.
        const double side = (std::fabs(theta) < std::numbers::pi) != (theta > 0) ? -1.0 : 1.0;
        const Vec2 centre = (a + q) / 2.0 + u * (side * h);
        appendArc(out, centre, r, std::atan2(a.y - centre.y, a.x - centre.x), theta, false);
        out.back() = q;
    }
    // The closing segment ended on P[0] again, or was too short to add a point because the last
    // vertex already lies there.
    if (closed && out.size() >= 2)
        out.pop_back();
    return true;
}

std::vector<Vec2> expandBulges(const std::vector<Vec2>& vertices, const std::vector<double>& bulges,
                               bool closed)
{
    std::vector<Vec2> out;
    (void)expandBulges(vertices, bulges, closed, static_cast<std::size_t>(-1), out);
    return out;
}

std::vector<Vec2> fitOpenSpline(const std::vector<Vec2>& P, int k)
{
    const std::size_t n = P.size();
    if (n < 3)
        return P;
    std::vector<Vec2> out;
    out.reserve((n - 1) * static_cast<std::size_t>(std::max(k, 0)) + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec2 prev = P[i == 0 ? 0 : i - 1];
        const Vec2 next = P[std::min(i + 2, n - 1)];
        // Bézier handles are a third of the Catmull-Rom tangent, itself half the neighbours'
        // difference, hence the sixth. For x = 0, 6, 12 the first span gets handles at 1 and 4; at
        // the ends, the end point stands in for the missing neighbour.
        const Vec2 b1 = P[i] + (P[i + 1] - prev) / 6.0;
        const Vec2 b2 = P[i + 1] - (next - P[i]) / 6.0;
        geom::appendBezier(P[i], b1, b2, P[i + 1], k, out);
    }
    out.push_back(P[n - 1]);
    return out;
}

std::size_t nurbsPointCount(std::size_t controlPoints)
{
    return std::max<std::size_t>(16, 10 * controlPoints) + 1;
}

std::vector<Vec2> evalNurbs(int p, const std::vector<double>& U, const std::vector<Vec2>& P,
                            const std::vector<double>& W)
{
    const std::size_t n = P.size();
    // These checks also keep the indexing below in range; n < 2 comes first so that n - 1 cannot
    // wrap.
    if (n < 2 || p < 1 || p > kMaxNurbsDegree || static_cast<std::size_t>(p) > n - 1 ||
        U.size() != n + static_cast<std::size_t>(p) + 1)
        return P;
    if (!std::all_of(U.begin(), U.end(), [](double u) { return std::isfinite(u); }))
        return P;
    const std::size_t deg = static_cast<std::size_t>(p);
    const double lo = U[deg];
    const double hi = U[n];
    // Finite knots can still overflow here, as with -1e308 and 1e308.
    const double range = hi - lo;
    if (!std::isfinite(range))
        return P;
    const bool weighted = W.size() == n;

    // The span of u is the first i from p with u < U[i + 1], or n - 1. The running maximum of
    // those knots turns that scan into a binary search, so that unsorted knots stay cheap.
    std::vector<double> reach;
    reach.reserve(n - 1 - deg);
    for (std::size_t i = deg; i + 1 < n; ++i)
        reach.push_back(reach.empty() ? U[i + 1] : std::max(reach.back(), U[i + 1]));

    const std::size_t samples = nurbsPointCount(n) - 1;
    std::vector<Vec2> out;
    out.reserve(samples + 1);
    std::vector<Homogeneous> d(deg + 1);
    for (std::size_t k = 0; k <= samples; ++k) {
        // The last parameter is pulled inside by an amount that grows with hi, because a fixed
        // 1e-12 would vanish in rounding for large knots.
        const double u = k == samples
                             ? hi - std::max(std::fabs(hi), 1.0) * 1e-12
                             : lo + static_cast<double>(k) * range / static_cast<double>(samples);
        // With 5 control points, degree 3 and knots 0,0,0,0,1,2,2,2,2, reach is {1}: u = 0.5 gives
        // span 3 and u = 1 gives span 4. An empty reach gives deg.
        const std::size_t i =
            deg + static_cast<std::size_t>(std::upper_bound(reach.begin(), reach.end(), u) -
                                           reach.begin());
        for (std::size_t j = 0; j <= deg; ++j) {
            const Vec2 c = P[i - deg + j];
            const double w = weighted ? W[i - deg + j] : 1.0;
            d[j] = {w * c.x, w * c.y, w};
        }
        // j runs downwards because d[j] needs d[j - 1] from the previous round; upwards it would
        // read a value already replaced.
        for (std::size_t r = 1; r <= deg; ++r)
            for (std::size_t j = deg; j >= r; --j) {
                const double u0 = U[i - deg + j];
                const double den = U[i + 1 + j - r] - u0;
                // Repeated knots make den zero; alpha 0 then takes d[j - 1] instead of dividing.
                const double alpha = den > 1e-15 ? (u - u0) / den : 0.0;
                d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x,
                        (1 - alpha) * d[j - 1].y + alpha * d[j].y,
                        (1 - alpha) * d[j - 1].w + alpha * d[j].w};
            }
        const double w = std::fabs(d[deg].w) <= 1e-15 ? 1.0 : d[deg].w;
        const Vec2 point{d[deg].x / w, d[deg].y / w};
        // Wild knots or weights can overflow; such a curve is as malformed as a wrong knot count.
        if (!finite(point))
            return P;
        out.push_back(point);
    }
    return out;
}

std::vector<Vec2> splinePoints(const Spline& s, bool& closed)
{
    const std::vector<Vec2>& fit = s.fitPoints;
    closed = s.closedFlag || (s.controlPoints.empty() && fit.size() >= 3 &&
                              distance(fit.front(), fit.back()) < 1e-9);
    std::vector<Vec2> out;
    if (!s.controlPoints.empty()) {
        out = evalNurbs(s.degree, s.knots, s.controlPoints, s.weights);
    } else if (closed) {
        // A repeated end point would give the closed curve a span of zero length, so it is removed
        // from a copy first.
        std::vector<Vec2> loop = fit;
        if (loop.size() >= 3 && distance(loop.front(), loop.back()) < 1e-9)
            loop.pop_back();
        out = geom::smoothClosed(loop, kSplineSamples);
    } else {
        out = fitOpenSpline(fit, kSplineSamples);
    }
    if (closed && out.size() >= 3 && distance(out.front(), out.back()) < 1e-9)
        out.pop_back();
    return out;
}

std::size_t splinePointBound(const Spline& s)
{
    if (!s.controlPoints.empty())
        return nurbsPointCount(s.controlPoints.size());
    // An open curve gives 8(n - 1) + 1 points and fewer than three fit points come back as they
    // are, both within this bound.
    return s.fitPoints.size() * kSplineSamples + 1;
}

} // namespace core::dxf
