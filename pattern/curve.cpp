/*
 * Computes points, lengths, tangents and polylines of cubic Bézier curves, and answers the same
 * questions for the lines of a draft. The Draft methods look up a line's end points with pointPos,
 * then use the Bézier functions for a Curva line and the straight chord for any other kind. A
 * place on a line is given either by its parameter t or by its arc length; lengthAt goes from the
 * first to the second and paramAtLength goes back.
 */
#include "pattern/curve.h"

#include "pattern/draft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pattern {

using core::Vec2;

Vec2 bezierPoint(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, double t)
{
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * u * u * t * c1 + 3.0 * u * t * t * c2 + t * t * t * p1;
}

Vec2 bezierDerivative(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, double t)
{
    const double u = 1.0 - t;
    return 3.0 * u * u * (c1 - p0) + 6.0 * u * t * (c2 - c1) + 3.0 * t * t * (p1 - c2);
}

// Integrates the speed over t with five-point Gauss-Legendre quadrature on 16 equal panels, 80
// derivatives per call. The result is negative when t1 lies below t0.
double bezierArcLength(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, double t0, double t1)
{
    static constexpr double nodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                        -0.906179845938664, 0.906179845938664};
    static constexpr double weights[5] = {0.5688888888888889, 0.4786286704993665,
                                          0.4786286704993665, 0.2369268850561891,
                                          0.2369268850561891};
    const double h = (t1 - t0) / 16.0;
    double sum = 0.0;
    for (int i = 0; i < 16; ++i) {
        const double mid = t0 + i * h + h / 2.0;
        for (int j = 0; j < 5; ++j)
            sum += weights[j] * bezierDerivative(p0, c1, c2, p1, mid + h * nodes[j] / 2.0).length();
    }
    // The weights add up to 2, the width of the interval the nodes are defined on, hence the half.
    return h * sum / 2.0;
}

void bezierSegment(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, double t0, double t1, Vec2& q0, Vec2& k1,
                   Vec2& k2, Vec2& q1)
{
    q0 = bezierPoint(p0, c1, c2, p1, t0);
    q1 = bezierPoint(p0, c1, c2, p1, t1);
    // A cubic's end derivative is three times its first arm, so a third of the derivative, scaled
    // by the span of t, gives the new arm. From 0 to 1 this returns the original control points.
    const double h = (t1 - t0) / 3.0;
    k1 = q0 + h * bezierDerivative(p0, c1, c2, p1, t0);
    k2 = q1 - h * bezierDerivative(p0, c1, c2, p1, t1);
}

namespace {

// Distance of c from the chord line p0-p1, or from p0 when the chord has no length.
double deviation(Vec2 c, Vec2 p0, Vec2 p1)
{
    const Vec2 chord = p1 - p0;
    const double len = chord.length();
    if (len < 1e-12)
        return (c - p0).length();
    return std::abs(core::cross(c - p0, chord)) / len;
}

void flattenStep(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, double tol, int depth, std::vector<Vec2>& out)
{
    // The curve stays within the hull of its control points, so their distance from the chord
    // bounds its own. The depth limit caps the output at 2^18 points. Only the end is pushed; the
    // start is left to the caller.
    if (depth >= 18 || tol >= std::max(deviation(c1, p0, p1), deviation(c2, p0, p1))) {
        out.push_back(p1);
        return;
    }
    // De Casteljau's split at t = 0.5: m lies on the curve and ends the first half. Recursing into
    // that half first keeps the points in order.
    const Vec2 a = (p0 + c1) / 2.0;
    const Vec2 b = (c1 + c2) / 2.0;
    const Vec2 c = (c2 + p1) / 2.0;
    const Vec2 ab = (a + b) / 2.0;
    const Vec2 bc = (b + c) / 2.0;
    const Vec2 m = (ab + bc) / 2.0;
    flattenStep(p0, a, ab, m, tol, depth + 1, out);
    flattenStep(m, bc, c, p1, tol, depth + 1, out);
}

} // namespace

void flattenCubic(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, double tolerance, std::vector<Vec2>& out)
{
    // The floor keeps a zero or negative tolerance from splitting all the way to the depth limit.
    flattenStep(p0, c1, c2, p1, std::max(tolerance, 1e-4), 0, out);
}

// Least-squares arm lengths for a cubic from s0 to s1 with fixed tangents: the control points are
// s0 + alpha * t0 and s1 - beta * t1, so t1 points along the direction of travel. Samples first to
// last, both included, have parameters u.
bool fitCubicArms(Vec2 s0, Vec2 t0, Vec2 s1, Vec2 t1, const Vec2* q, const double* u, int first,
                  int last, double& alpha, double& beta)
{
    double m11 = 0, m12 = 0, m22 = 0, r1 = 0, r2 = 0;
    for (int i = first; i <= last; ++i) {
        const double w = 1.0 - u[i];
        const double b0 = w * w * w, b1 = 3 * w * w * u[i], b2 = 3 * w * u[i] * u[i],
                     b3 = u[i] * u[i] * u[i];
        const Vec2 a1 = b1 * t0;
        const Vec2 a2 = -b2 * t1;
        const Vec2 r = q[i] - (b0 + b1) * s0 - (b2 + b3) * s1;
        m11 += core::dot(a1, a1);
        m12 += core::dot(a1, a2);
        m22 += core::dot(a2, a2);
        r1 += core::dot(r, a1);
        r2 += core::dot(r, a2);
    }
    const double det = m11 * m22 - m12 * m12;
    // Written as a negation so that NaN fails too. The system is singular when, for example, every
    // u is 0 or 1; alpha and beta are then left untouched.
    if (!(std::fabs(det) > 1e-12))
        return false;
    alpha = (r1 * m22 - r2 * m12) / det;
    beta = (m11 * r2 - m12 * r1) / det;
    return true;
}

void cubicThrough(Vec2 a, Vec2 m, Vec2 b, Vec2& c1, Vec2& c2)
{
    // Control point of the quadratic that passes m at t = 0.5, then raised to a cubic. For a
    // (0,0), m (1,1), b (2,0) it is (1,2), giving arms at (2/3, 4/3) and (4/3, 4/3).
    const Vec2 q = 2.0 * m - (a + b) / 2.0;
    c1 = a + (2.0 / 3.0) * (q - a);
    c2 = b + (2.0 / 3.0) * (q - b);
}

Vec2 polarPoint(Vec2 origin, double distance, double angleDeg)
{
    // Folds the angle into 0 to 360, so -90 becomes 270. Quarter turns get exact directions, since
    // the cosine of a rounded pi/2 is not quite zero.
    const double reduced = std::fmod(std::fmod(angleDeg, 360.0) + 360.0, 360.0);
    Vec2 dir;
    if (reduced == 0.0)
        dir = {1.0, 0.0};
    else if (reduced == 90.0)
        dir = {0.0, 1.0};
    else if (reduced == 180.0)
        dir = {-1.0, 0.0};
    else if (reduced == 270.0)
        dir = {0.0, -1.0};
    else {
        const double theta = angleDeg * std::numbers::pi / 180.0;
        dir = {std::cos(theta), std::sin(theta)};
    }
    return origin + distance * dir;
}

double angleDegrees(Vec2 a, Vec2 b)
{
    double deg = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / std::numbers::pi;
    if (deg < 0.0)
        deg += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360; this keeps the result below it.
    if (deg >= 360.0)
        deg -= 360.0;
    return deg;
}

// --- line geometry of a draft ---

Vec2 Draft::pointOnLine(const DraftLine& l, double t) const
{
    const Vec2 p0 = pointPos(l.a);
    const Vec2 p3 = pointPos(l.b);
    if (l.tipo == LineKind::Curva)
        return bezierPoint(p0, l.c1, l.c2, p3, t);
    return p0 + t * (p3 - p0);
}

double Draft::lineLength(const DraftLine& l) const
{
    const Vec2 p0 = pointPos(l.a);
    const Vec2 p3 = pointPos(l.b);
    if (l.tipo == LineKind::Curva)
        return bezierArcLength(p0, l.c1, l.c2, p3, 0.0, 1.0);
    return (p3 - p0).length();
}

double Draft::lengthAt(const DraftLine& l, double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    const Vec2 p0 = pointPos(l.a);
    const Vec2 p3 = pointPos(l.b);
    if (l.tipo == LineKind::Curva)
        return bezierArcLength(p0, l.c1, l.c2, p3, 0.0, t);
    return (p3 - p0).length() * t;
}

double Draft::paramAtLength(const DraftLine& l, double s) const
{
    const double L = lineLength(l);
    // Lengths outside the line pin to its ends, and a line without length gives 0 before the
    // division below.
    if (L <= 0.0 || s <= 0.0)
        return 0.0;
    if (s >= L)
        return 1.0;
    if (l.tipo != LineKind::Curva)
        return s / L;
    const Vec2 p0 = pointPos(l.a);
    const Vec2 p3 = pointPos(l.b);
    double lo = 0.0;
    double hi = 1.0;
    // Arc length grows with t, so bisection finds it; 50 halvings narrow the interval to 2^-50.
    for (int round = 0; round < 50; ++round) {
        const double mid = std::clamp((lo + hi) / 2.0, 0.0, 1.0);
        if (s > bezierArcLength(p0, l.c1, l.c2, p3, 0.0, mid))
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2.0;
}

Vec2 Draft::lineTangent(const DraftLine& l, double t) const
{
    const Vec2 p0 = pointPos(l.a);
    const Vec2 p3 = pointPos(l.b);
    const Vec2 chord = p3 - p0;
    Vec2 dir = chord;
    if (l.tipo == LineKind::Curva) {
        dir = bezierDerivative(p0, l.c1, l.c2, p3, t);
        // The derivative vanishes at an end whose control point coincides with it; the chord then
        // stands in as the direction.
        if (dir.length() < 1e-12)
            dir = chord;
    }
    return core::unit(dir);
}

Vec2 Draft::lineMidpoint(const DraftLine& l) const
{
    const Vec2 p0 = pointPos(l.a);
    const Vec2 p3 = pointPos(l.b);
    if (l.tipo != LineKind::Curva)
        return (p0 + p3) / 2.0;
    // The middle by arc length, which on a curve with uneven arms differs from the point at t =
    // 0.5.
    const double half = bezierArcLength(p0, l.c1, l.c2, p3, 0.0, 1.0) / 2.0;
    double lo = 0.0;
    double hi = 1.0;
    for (int round = 0; round < 50; ++round) {
        const double mid = (lo + hi) / 2.0;
        if (half > bezierArcLength(p0, l.c1, l.c2, p3, 0.0, mid))
            lo = mid;
        else
            hi = mid;
    }
    return bezierPoint(p0, l.c1, l.c2, p3, (lo + hi) / 2.0);
}

core::geom::Bounds Draft::lineBounds(const DraftLine& l) const
{
    // The box of the control points contains the curve but may be larger than it; bounds()
    // flattens curves for a closer fit.
    if (l.tipo == LineKind::Curva)
        return core::geom::bbox({pointPos(l.a), pointPos(l.b), l.c1, l.c2});
    return core::geom::bbox({pointPos(l.a), pointPos(l.b)});
}

core::geom::Bounds Draft::bounds() const
{
    std::vector<Vec2> all;
    all.reserve(points.size());
    for (const DraftPoint& p : points)
        all.push_back(p.pos);
    for (const DraftLine& l : lines) {
        if (l.tipo != LineKind::Curva)
            continue;
        const Vec2 p0 = pointPos(l.a);
        // flattenCubic does not push the start point.
        all.push_back(p0);
        flattenCubic(p0, l.c1, l.c2, pointPos(l.b), 0.5, all);
    }
    return core::geom::bbox(all);
}

void Draft::lineToPolyline(const DraftLine& l, std::vector<Vec2>& out, double tol) const
{
    out.clear();
    const Vec2 p0 = pointPos(l.a);
    const Vec2 p3 = pointPos(l.b);
    out.push_back(p0);
    if (l.tipo == LineKind::Curva)
        flattenCubic(p0, l.c1, l.c2, p3, tol, out);
    else
        out.push_back(p3);
}

} // namespace pattern
