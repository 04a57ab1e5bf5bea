/*
 * Computes measurements, containment, crossings, offsets and overlaps of implicitly closed
 * polygons. The overlap test runs from cheap to costly: boxes first, then edge pairs that survive
 * box pruning, and finally slightly inset vertices tested with contains. Offsetting and the vertex
 * test take the outward side from the sign of signedArea, so both windings work. Loops over edges
 * pair each point with its predecessor, starting with the closing edge.
 */
#include "core/geometry/geom.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace core::geom {

namespace {

// Exact comparison is enough here because unit() returns exactly (0, 0) for a vector too short to
// have a direction.
bool isZero(Vec2 v)
{
    return v.x == 0.0 && v.y == 0.0;
}

// Counter-clockwise rotation by a radians.
Vec2 rotate(Vec2 w, double a)
{
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {w.x * c - w.y * s, w.x * s + w.y * c};
}

} // namespace

Bounds bbox(const std::vector<Vec2>& pts)
{
    Bounds b;
    for (const Vec2& p : pts) {
        // The empty box doubles as the "no point yet" mark. The first point replaces it whole,
        // since its -1 maxima would otherwise stretch the box of points lying below -1.
        if (b.empty()) {
            b = {p.x, p.y, p.x, p.y};
        } else {
            b.minX = std::min(b.minX, p.x);
            b.minY = std::min(b.minY, p.y);
            b.maxX = std::max(b.maxX, p.x);
            b.maxY = std::max(b.maxY, p.y);
        }
    }
    return b;
}

double segmentDistance(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 d = b - a;
    const double len2 = dot(d, d);
    if (len2 <= 0.0)
        return (p - a).length();
    // The fraction along a-b of the nearest point; clamping makes an end the nearest point when
    // the projection falls outside the segment.
    const double f = std::clamp(dot(p - a, d) / len2, 0.0, 1.0);
    return (p - (a + d * f)).length();
}

double signedArea(const std::vector<Vec2>& poly)
{
    const std::size_t n = poly.size();
    if (n < 3)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        sum += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
    return sum / 2.0;
}

bool contains(const std::vector<Vec2>& poly, Vec2 p)
{
    const std::size_t n = poly.size();
    bool inside = false;
    if (n < 2)
        return false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = poly[i];
        const Vec2 b = poly[j];
        // The strict comparison counts a vertex level with p for just one of two edges passing
        // through that height. Horizontal edges fail it, so the division never sees b.y == a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::optional<SegmentMeeting> segmentMeeting(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2,
                                             double parallelBelow, double lo, double hi)
{
    const Vec2 d1 = a2 - a1;
    const Vec2 d2 = b2 - b1;
    const double g = cross(d1, d2);
    if (std::fabs(g) < parallelBelow)
        return std::nullopt;
    const Vec2 ab = b1 - a1;
    // Solves a1 + t * d1 = b1 + r * d2. For (0,0)-(2,2) and (0,2)-(2,0), g is -8 and both
    // numerators are -4, so t = r = 0.5.
    const double t = cross(ab, d2) / g;
    const double r = cross(ab, d1) / g;
    if (!(t >= lo && t <= hi && r >= lo && r <= hi)) // written so that NaN never meets
        return std::nullopt;
    return SegmentMeeting{t, r};
}

std::optional<Vec2> segmentIntersection(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2)
{
    const std::optional<SegmentMeeting> m =
        segmentMeeting(a1, a2, b1, b2, 1e-12, -1e-9, 1.000000001);
    if (!m)
        return std::nullopt;
    return a1 + (a2 - a1) * m->t;
}

bool segmentsCross(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2)
{
    constexpr double eps = 1e-9;
    const double o1 = cross(a2 - a1, b1 - a1);
    const double o2 = cross(a2 - a1, b2 - a1);
    if (!((o1 > eps && o2 < -eps) || (o1 < -eps && o2 > eps)))
        return false;
    // The ends of b lie on opposite sides of a's line, but the crossing may be beyond a's ends;
    // the same test with the roles swapped rules that out.
    const double o3 = cross(b2 - b1, a1 - b1);
    const double o4 = cross(b2 - b1, a2 - b1);
    return (o3 > eps && o4 < -eps) || (o3 < -eps && o4 > eps);
}

std::vector<Vec2> offset(const std::vector<Vec2>& poly, double d)
{
    const std::size_t n = poly.size();
    if (n < 3 || d == 0.0)
        return poly;
    const double s = signedArea(poly) > 0.0 ? 1.0 : -1.0;
    constexpr double joinStep = std::numbers::pi / 6.0; // one step for every started 30°

    std::vector<Vec2> out;
    out.reserve(n + n / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 P = poly[i];
        const Vec2 prev = poly[(i + n - 1) % n];
        const Vec2 next = poly[(i + 1) % n];
        const Vec2 u = unit(P - prev);
        const Vec2 v = unit(next - P);
        if (isZero(u) || isZero(v))
            continue;
        // Outward unit normals of the incoming and outgoing edges: a counter-clockwise edge
        // running along +x gets (0, -1).
        const Vec2 N1 = s * Vec2{u.y, -u.x};
        const Vec2 N2 = s * Vec2{v.y, -v.x};
        Vec2 b = unit(N1 + N2);
        if (isZero(b))
            b = N1; // the edge turns straight back
        // Cosine of half the turn. A right angle gives 0.707 and stays a mitre; the 0.7 limit
        // corresponds to about 91°.
        const double c = dot(b, N1);
        if (cross(u, v) * s * d > 0.0 && c < 0.7) {
            const double theta = 2.0 * std::acos(std::clamp(c, -1.0, 1.0));
            // A turn of 135° gives ceil(4.5) = 5 steps of 27°. Points at the half steps are pushed
            // out to d / cos(13.5°), about 1.028 d, so the chords touch the circle of radius d
            // instead of cutting into it.
            const int k = std::max(1, static_cast<int>(std::ceil(theta / joinStep)));
            const double step = theta / k;
            const double sigma = cross(N1, N2) >= 0.0 ? 1.0 : -1.0;
            const double reach = d / std::cos(step / 2.0);
            out.push_back(P + d * N1);
            for (int j = 0; j < k; ++j)
                out.push_back(P + reach * rotate(N1, sigma * (j + 0.5) * step));
            out.push_back(P + d * N2);
        } else {
            // The mitre length is d / c: at a right angle 1.414 d, which puts the corner (0,0) of
            // a square grown by 1 at (-1,-1). The floor of 0.25 keeps sharp corners from shooting
            // out.
            out.push_back(P + b * d / std::max(c, 0.25));
        }
    }
    if (out.size() < 3)
        return poly;
    return out;
}

bool anyVertexInside(const std::vector<Vec2>& X, Vec2 oX, const std::vector<Vec2>& Y,
                     const Bounds& boxY, Vec2 oY)
{
    const std::size_t n = X.size();
    if (n < 3)
        return false;
    const double g = signedArea(X) > 0.0 ? 1.0 : -1.0;
    // Must exceed the 0.02 inset below, or the box test could drop a vertex that the inset carries
    // into Y.
    constexpr double grow = 0.05;
    const double minX = boxY.minX + oY.x - grow;
    const double minY = boxY.minY + oY.y - grow;
    const double maxX = boxY.maxX + oY.x + grow;
    const double maxY = boxY.maxY + oY.y + grow;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 P = X[i] + oX;
        if (P.x < minX || P.x > maxX || P.y < minY || P.y > maxY)
            continue;
        const Vec2 u = unit(X[i] - X[(i + n - 1) % n]);
        const Vec2 v = unit(X[(i + 1) % n] - X[i]);
        Vec2 m = unit(g * Vec2{u.y + v.y, -(u.x + v.x)});
        if (isZero(m))
            m = g * Vec2{u.y, -u.x};
        // The inset keeps mere contact from counting as overlap. Subtracting oY brings the point
        // into Y's own coordinates, so no shifted copy is needed.
        if (contains(Y, P - 0.02 * m - oY))
            return true;
    }
    return false;
}

bool overlaps(const std::vector<Vec2>& A, const Bounds& boxA, Vec2 oA, const std::vector<Vec2>& B,
              const Bounds& boxB)
{
    const Bounds a{boxA.minX + oA.x, boxA.minY + oA.y, boxA.maxX + oA.x, boxA.maxY + oA.y};
    if (!boxesMeet(a, boxB))
        return false;
    const std::size_t na = A.size();
    const std::size_t nb = B.size();
    if (na < 3 || nb < 3)
        return false;

    // Only edges that reach into the common box can cross.
    const Bounds common{std::max(a.minX, boxB.minX), std::max(a.minY, boxB.minY),
                        std::min(a.maxX, boxB.maxX), std::min(a.maxY, boxB.maxY)};
    for (std::size_t i = 0, pi = na - 1; i < na; pi = i++) {
        const Vec2 a1 = A[pi] + oA;
        const Vec2 a2 = A[i] + oA;
        const Bounds e = segmentBounds(a1, a2);
        if (!boxesMeet(e, common))
            continue;
        for (std::size_t j = 0, pj = nb - 1; j < nb; pj = j++) {
            const Vec2 b1 = B[pj];
            const Vec2 b2 = B[j];
            if (!boxesMeet(segmentBounds(b1, b2), e))
                continue;
            if (segmentsCross(a1, a2, b1, b2))
                return true;
        }
    }
    // Without a proper crossing one polygon may still contain the other, or they may overlap along
    // collinear edges. Both directions are needed, as a large A around a small B has no vertex
    // inside B.
    if (anyVertexInside(A, oA, B, boxB, Vec2{}))
        return true;
    return anyVertexInside(B, Vec2{}, A, boxA, oA);
}

} // namespace core::geom
