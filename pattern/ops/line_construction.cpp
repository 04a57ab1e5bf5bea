/*
 * Builds new straight lines and cubic curves in a draft from points, clicks, distances and
 * existing lines. A construction works out its geometry first, refuses bad input or a non-finite
 * result, and only then adds points and the lines between their ids. Arcs and circles go through
 * arcToCubics and then addCubicChain, which also receives the output of offsetCurve for the
 * parallel of a curve. Operations that take a click or a side get their foot from nearestOnLine,
 * and insertPoint passes both halves of a split line to addLinePart.
 */
#include "pattern/ops/line_construction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pattern/curve.h"
#include "pattern/ops/internal/line_shape.h"

namespace pattern {

using core::Vec2;
using detail::fail;
using detail::failId;
using detail::finite;
using detail::kOutOfReach;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kReuse = 0.01; // mm within which an existing point is reused

// Left normal of a unit tangent.
Vec2 leftOf(Vec2 t)
{
    // A quarter turn counter-clockwise with y up: (1, 0) becomes (0, 1). The side tests and signed
    // offsets below rest on this direction.
    return {-t.y, t.x};
}

// Callers run this on the finished geometry before they add to the draft, so an overflowing result
// is refused with the draft unchanged.
bool segmentsFinite(const std::vector<CubicSegment>& segments)
{
    return std::all_of(segments.begin(), segments.end(),
                       [](const CubicSegment& s) { return finite(s.p0, s.c1, s.c2, s.p1); });
}

// The offset of the curve at t, and the unit tangent there.
struct OffsetAt
{
    // Both members are references, so an OffsetAt must not outlive the draft or the line it was
    // built from.
    const Draft& draft;
    const DraftLine& curve;
    double d;

    Vec2 tangent(double t) const { return draft.lineTangent(curve, t); }
    Vec2 operator()(double t) const { return draft.pointOnLine(curve, t) + d * leftOf(tangent(t)); }
};

} // namespace

double nearestOnLine(const Draft& draft, const DraftLine& line, Vec2 pos, Vec2* foot,
                     double* distance)
{
    const detail::LineShape s = detail::shapeOf(draft, line);
    double t = 0.0;
    if (!s.curve) {
        const Vec2 d = s.p1 - s.p0;
        const double len2 = core::dot(d, d);
        // A zero-length line would divide by zero, so it keeps t = 0. For (0, 0) to (100, 0) and
        // the position (150, -3) the fraction is 15000 / 10000 = 1.5, clamped to 1.
        if (len2 > 0)
            t = std::clamp(core::dot(pos - s.p0, d) / len2, 0.0, 1.0);
    } else {
        // The distance to a cubic can have several local minima, so a coarse scan picks the
        // neighbourhood of the lowest sample and the refinement stays inside it.
        int best = 0;
        double bestDist = 1e300;
        for (int i = 0; i <= 96; ++i) {
            const double dist = (s.at(i / 96.0) - pos).length();
            if (dist < bestDist) {
                bestDist = dist;
                best = i;
            }
        }
        double lo = std::max((best - 1) / 96.0, 0.0);
        double hi = std::min((best + 1) / 96.0, 1.0);
        // Each round keeps about 0.618 of the bracket, so 80 rounds shrink it by a factor near
        // 1e-17, down to the limit of double precision.
        for (int round = 0; round < 80; ++round) {
            const double t1 = lo + 0.381966 * (hi - lo);
            const double t2 = lo + 0.618034 * (hi - lo);
            if ((s.at(t1) - pos).length() < (s.at(t2) - pos).length())
                hi = t2;
            else
                lo = t1;
        }
        t = (lo + hi) / 2.0;
    }
    if (!(t >= 0.0 && t <= 1.0)) // a NaN position or an overflowing line
        t = 0.0;
    const Vec2 f = s.at(t);
    if (foot)
        *foot = f;
    if (distance)
        *distance = (f - pos).length();
    return t;
}

std::vector<CubicSegment> arcToCubics(Vec2 centre, double radius, double startAngle, double sweep)
{
    std::vector<CubicSegment> out;
    // The negated comparison also rejects a NaN sweep, and the bound keeps n at 8 or less, so the
    // conversion to int below cannot overflow.
    if (!finite(centre) || !finite(radius) || !finite(startAngle) || !(std::fabs(sweep) <= 4 * kPi))
        return out;
    // The 1e-9 absorbs rounding, so a quarter turn computed slightly too large still gives one
    // segment, while π/2 + 1e-6 gives two. The minimum of 1 keeps a zero sweep from dividing by
    // zero.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    const double delta = sweep / n;
    // Arm length with which a cubic follows an arc of angle delta: for a quarter turn at radius 10
    // it is 4/3 · tan(π/8) · 10 ≈ 5.5228. A negative sweep makes k negative, which reverses both
    // arms without a separate case.
    const double k = 4.0 / 3.0 * std::tan(delta / 4.0) * radius;
    for (int i = 0; i < n; ++i) {
        const double a = startAngle + i * delta;
        const double b = a + delta;
        CubicSegment s;
        s.p0 = centre + radius * Vec2{std::cos(a), std::sin(a)};
        s.c1 = s.p0 + k * Vec2{-std::sin(a), std::cos(a)};
        s.p1 = centre + radius * Vec2{std::cos(b), std::sin(b)};
        s.c2 = s.p1 + k * Vec2{std::sin(b), -std::cos(b)};
        out.push_back(s);
    }
    return out;
}

std::vector<int> addCubicChain(Draft& draft, const std::vector<CubicSegment>& segments, int startId,
                               int lastEndId)
{
    std::vector<int> ids;
    int s = startId;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const CubicSegment& seg = segments[i];
        const bool last = i + 1 == segments.size();
        // A given end id lets a loop close on its own first point, or an arc end on the requested
        // one, even where rounding puts the last p1 slightly elsewhere.
        const int e = last && lastEndId != -1 ? lastEndId : draft.findOrAddPoint(seg.p1, kReuse);
        // The arm is kept as a vector and attached to the actual point: if (100.005, 0) is reused
        // for a p1 of (100, 0), c2 moves by 0.005 too and the direction at the joint is kept.
        Vec2 c1 = draft.pointPos(s) + (seg.c1 - seg.p0);
        Vec2 c2 = draft.pointPos(e) + (seg.c2 - seg.p1);
        // Reused points lie within 0.01 of the segment's ends; only at the very edge of the
        // double range could the shift round to infinity, and then the plain control serves.
        if (!finite(c1))
            c1 = seg.c1;
        if (!finite(c2))
            c2 = seg.c2;
        ids.push_back(draft.addCurve(s, e, c1, c2));
        s = e;
    }
    return ids;
}

// Fits one cubic with fixed ends and end tangents, measures how far it strays, and replaces it by
// the results of two halves when that is too much. The first half is finished before the second
// starts, so out stays in travel order.
void offsetCurve(const Draft& draft, const DraftLine& curve, double t0, double t1, double distance,
                 int depth, std::vector<CubicSegment>& out)
{
    const OffsetAt offset{draft, curve, distance};
    const Vec2 s0 = offset(t0);
    const Vec2 s1 = offset(t1);
    const Vec2 dir0 = offset.tangent(t0);
    const Vec2 dir1 = offset.tangent(t1);

    Vec2 q[8];
    double u[8];
    for (int i = 1; i <= 7; ++i) {
        u[i] = i / 8.0;
        q[i] = offset(t0 + (t1 - t0) * u[i]);
    }
    double alpha = 0, beta = 0;
    // Only the two arm lengths are unknown. If the fit fails, a third of the chord stands in and
    // the error test below judges it like a fitted result.
    if (!fitCubicArms(s0, dir0, s1, dir1, q, u, 1, 7, alpha, beta))
        alpha = beta = (s1 - s0).length() / 3.0;

    const Vec2 k1 = s0 + alpha * dir0;
    const Vec2 k2 = s1 - beta * dir1;
    Vec2 samples[65];
    for (int k = 0; k <= 64; ++k)
        samples[k] = offset(t0 + (t1 - t0) * k / 64.0);
    double error = 0;
    for (int j = 1; j <= 15; ++j) {
        const Vec2 p = bezierPoint(s0, k1, k2, s1, j / 16.0);
        // The nearest sample is used, not the one at the same parameter, because the cubic may
        // follow the same path at a different speed. A NaN distance never replaces 1e300, so a
        // non-finite offset counts as a large error.
        double nearest = 1e300;
        for (const Vec2& sample : samples)
            nearest = std::min(nearest, (p - sample).length());
        error = std::max(error, nearest);
    }
    // A negative arm would make the curve set off backwards, so it forces a split even when the
    // error is small. At depth 7 the piece is taken as it is, which ends the recursion.
    if ((error > 0.02 || alpha < 0 || beta < 0) && depth < 7) {
        const double tm = (t0 + t1) / 2.0;
        offsetCurve(draft, curve, t0, tm, distance, depth + 1, out);
        offsetCurve(draft, curve, tm, t1, distance, depth + 1, out);
        return;
    }
    out.push_back({s0, k1, k2, s1});
}

int addLinePart(Draft& draft, const DraftLine& line, Vec2 endA, Vec2 endB, double t0, double t1,
                int startId, int endId)
{
    if (startId == endId)
        return -1;
    if (line.tipo != LineKind::Curva)
        return draft.addLine(startId, endId);
    Vec2 q0, q1, q2, q3;
    bezierSegment(endA, line.c1, line.c2, endB, t0, t1, q0, q1, q2, q3);
    return draft.addCurve(startId, endId, q1 + (draft.pointPos(startId) - q0),
                          q2 + (draft.pointPos(endId) - q3));
}

std::vector<int> addArcThrough(Draft& draft, int startId, Vec2 through, int endId,
                               std::string* message)
{
    if (!draft.findPoint(startId) || !draft.findPoint(endId) || startId == endId) {
        fail(message, "Escolha início e fim diferentes.");
        return {};
    }
    const Vec2 p1 = draft.pointPos(startId);
    const Vec2 p2 = draft.pointPos(endId);
    const Vec2 p3 = through;
    // Twice the cross product of the chords from p1, hence zero when the points are collinear or
    // two coincide. For start (0, 0), through (10, 10) and end (20, 0) it is 400, giving the
    // centre (10, 0) and radius 10.
    const double m = 2 * ((p3.y - p1.y) * (p2.x - p1.x) - (p3.x - p1.x) * (p2.y - p1.y));
    if (std::fabs(m) < 1e-9)
        return {draft.addLine(startId, endId)};

    const double l2 = core::dot(p2 - p1, p2 - p1);
    const double l3 = core::dot(p3 - p1, p3 - p1);
    const Vec2 centre{p1.x + ((p3.y - p1.y) * l2 - (p2.y - p1.y) * l3) / m,
                      p1.y + ((p2.x - p1.x) * l3 - (p3.x - p1.x) * l2) / m};
    const double radius = (p1 - centre).length();
    auto angleOf = [&](Vec2 p) { return std::atan2(p.y - centre.y, p.x - centre.x); };
    auto wrap = [](double a) {
        if (a < 0)
            a += 2 * kPi;
        // A tiny negative angle can round up to exactly 2π in the step above; this brings it back
        // to 0.
        if (a >= 2 * kPi)
            a -= 2 * kPi;
        return a;
    };
    const double start = angleOf(p1);
    const double w = wrap(angleOf(p2) - start);
    const double h = wrap(angleOf(p3) - start);
    // w and h are the counter-clockwise angles from the start to the end and to `through`. In the
    // example above w = π and h = 3π/2, so `through` is not on that arc and the sweep becomes -π.
    const double sweep = h <= w ? w : w - 2 * kPi;

    const std::vector<CubicSegment> segments = arcToCubics(centre, radius, start, sweep);
    if (segments.empty() || !segmentsFinite(segments)) {
        fail(message, kOutOfReach);
        return {};
    }
    return addCubicChain(draft, segments, startId, endId);
}

std::vector<int> addCircle(Draft& draft, Vec2 centre, double radius)
{
    if (!(radius > 0.01))
        return {};
    const std::vector<CubicSegment> segments = arcToCubics(centre, radius, -kPi / 2, 2 * kPi);
    if (segments.empty() || !segmentsFinite(segments))
        return {};
    // One id serves as start and end of the chain, so the loop closes on a single point.
    const int first = draft.findOrAddPoint(segments.front().p0, kReuse);
    return addCubicChain(draft, segments, first, first);
}

std::vector<int> addRectangle(Draft& draft, Vec2 corner, double width, double height)
{
    if (!(std::fabs(width) >= 1e-9) || !(std::fabs(height) >= 1e-9))
        return {};
    const Vec2 corners[4] = {corner, corner + Vec2{width, 0}, corner + Vec2{width, height},
                             corner + Vec2{0, height}};
    if (!finite(corners[0], corners[1], corners[2], corners[3]))
        return {};
    int ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = draft.findOrAddPoint(corners[i], kReuse);
    return {draft.addLine(ids[0], ids[1]), draft.addLine(ids[1], ids[2]),
            draft.addLine(ids[2], ids[3]), draft.addLine(ids[3], ids[0])};
}

std::vector<int> addCurveThrough(Draft& draft, const std::vector<int>& pointIds)
{
    std::vector<int> ids;
    // Each id is compared with the last one kept, not the last one given, so a missing id between
    // two equal ones does not hide the repeat.
    for (int id : pointIds)
        if (draft.findPoint(id) && (ids.empty() || ids.back() != id))
            ids.push_back(id);
    const std::size_t n = ids.size();
    if (n < 2)
        return {};
    if (n == 2)
        return {draft.addLine(ids[0], ids[1])};
    std::vector<Vec2> p(n);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = draft.pointPos(ids[i]);
    if (n == 3) {
        if (ids[0] == ids[2])
            return {-1};
        Vec2 c1, c2;
        cubicThrough(p[0], p[1], p[2], c1, c2);
        if (!finite(c1, c2))
            return {};
        return {draft.addCurve(ids[0], ids[2], c1, c2)};
    }

    std::vector<Vec2> t(n);
    // Parallel to the chord between the two neighbours. Both adjoining segments use this tangent,
    // which makes the joint smooth.
    for (std::size_t k = 1; k + 1 < n; ++k)
        t[k] = core::unit(p[k + 1] - p[k - 1]);
    if (ids.front() == ids.back()) {
        t[0] = t[n - 1] = core::unit(p[1] - p[n - 2]);
    } else {
        // The end tangents mirror their neighbours across the end chords.
        const Vec2 u0 = core::unit(p[1] - p[0]);
        // For a chain beginning (0, 0), (40, 30), (80, 0), t[1] = (1, 0) and u0 = (0.8, 0.6), so
        // t[0] = 1.6 · (0.8, 0.6) - (1, 0) = (0.28, 0.96).
        t[0] = core::unit(2 * core::dot(t[1], u0) * u0 - t[1]);
        const Vec2 un = core::unit(p[n - 2] - p[n - 1]);
        t[n - 1] = core::unit(2 * core::dot(t[n - 2], un) * un - t[n - 2]);
    }
    std::vector<CubicSegment> segments(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double h = (p[k + 1] - p[k]).length() / 3.0;
        segments[k] = {p[k], p[k] + h * t[k], p[k + 1] - h * t[k + 1], p[k + 1]};
    }
    if (!segmentsFinite(segments))
        return {};
    std::vector<int> out;
    for (std::size_t k = 0; k + 1 < n; ++k)
        out.push_back(draft.addCurve(ids[k], ids[k + 1], segments[k].c1, segments[k].c2));
    return out;
}

std::vector<int> parallelLine(Draft& draft, int lineId, double distance, Vec2 sidePoint,
                              std::string* message)
{
    const DraftLine* found = draft.findLine(lineId);
    if (!found || !(distance > 0)) {
        fail(message, "Escolha uma linha e uma distância maior que zero.");
        return {};
    }
    // A copy, because the draft changes below and the pointer into it need not stay valid.
    const DraftLine line = *found;
    Vec2 foot;
    const double t = nearestOnLine(draft, line, sidePoint, &foot);
    // The sign carries the side: (50, -3) beside a line from (0, 0) to (100, 0) gives -3, hence
    // -distance. A point on the line itself counts as left.
    const double d =
        core::dot(sidePoint - foot, leftOf(draft.lineTangent(line, t))) >= 0 ? distance : -distance;

    if (line.tipo != LineKind::Curva) {
        const Vec2 n = leftOf(draft.lineTangent(line, 0));
        const Vec2 a = draft.pointPos(line.a) + d * n;
        const Vec2 b = draft.pointPos(line.b) + d * n;
        if (!finite(a, b)) {
            fail(message, kOutOfReach);
            return {};
        }
        const int ia = draft.findOrAddPoint(a, kReuse);
        const int ib = draft.findOrAddPoint(b, kReuse);
        return {draft.addLine(ia, ib)};
    }
    std::vector<CubicSegment> segments;
    offsetCurve(draft, line, 0, 1, d, 0, segments);
    if (!segmentsFinite(segments)) {
        fail(message, kOutOfReach);
        return {};
    }
    const int first = draft.findOrAddPoint(segments.front().p0, kReuse);
    return addCubicChain(draft, segments, first, -1);
}

int perpendicularLine(Draft& draft, int lineId, Vec2 footClick, double length, Vec2 sidePoint,
                      std::string* message)
{
    const DraftLine* found = draft.findLine(lineId);
    if (!found || !(length > 0))
        return failId(message, "Escolha uma linha e um comprimento maior que zero.");
    const DraftLine line = *found;
    Vec2 foot;
    const double t = nearestOnLine(draft, line, footClick, &foot);
    const Vec2 n = leftOf(draft.lineTangent(line, t));
    const double s = core::dot(sidePoint - foot, n) >= 0 ? 1.0 : -1.0;
    const Vec2 far = foot + s * length * n;
    if (!finite(foot, far))
        return failId(message, kOutOfReach);
    const int start = draft.findOrAddPoint(foot, kReuse);
    return draft.addLine(start, draft.findOrAddPoint(far, kReuse));
}

int pointAtDistance(Draft& draft, int lineId, double distance, bool fromEnd, std::string* message)
{
    const DraftLine* found = draft.findLine(lineId);
    if (!found)
        return -1;
    const DraftLine line = *found;
    const double length = draft.lineLength(line);
    // The 1e-9 lets the full length be asked for despite rounding, and the negated form refuses
    // NaN.
    if (!(distance >= 0 && distance <= length + 1e-9))
        return failId(message, "A distância passa do comprimento da linha.");
    const Vec2 p =
        draft.pointOnLine(line, draft.paramAtLength(line, fromEnd ? length - distance : distance));
    if (!finite(p))
        return failId(message, kOutOfReach);
    return draft.findOrAddPoint(p, kReuse);
}

std::vector<int> divideLine(Draft& draft, int lineId, int parts)
{
    const DraftLine* found = draft.findLine(lineId);
    if (!found || parts < 2 || parts > kMaxDivideParts)
        return {};
    const DraftLine line = *found;
    const double length = draft.lineLength(line);
    std::vector<Vec2> at;
    for (int i = 1; i < parts; ++i)
        at.push_back(draft.pointOnLine(line, draft.paramAtLength(line, i * length / parts)));
    if (!std::all_of(at.begin(), at.end(), [](Vec2 p) { return finite(p); }))
        return {};
    std::vector<int> ids;
    // Divisions closer together than 0.01 can land on the same point, so the list may repeat an
    // id.
    for (const Vec2& p : at)
        ids.push_back(draft.findOrAddPoint(p, kReuse));
    return ids;
}

int insertPoint(Draft& draft, int lineId, Vec2 click)
{
    const DraftLine* found = draft.findLine(lineId);
    if (!found)
        return -1;
    const DraftLine line = *found;
    const double t = nearestOnLine(draft, line, click);
    const Vec2 p = draft.pointOnLine(line, t);
    const double before = draft.lengthAt(line, t);
    if (!(before > 0.01) || !(draft.lineLength(line) - before > 0.01))
        return -1;
    if (t <= 1e-9 || t >= 0.999999999 || !finite(p))
        return -1;
    // Saved before removeLine, which can also drop end points that no other line uses.
    const Vec2 a = draft.pointPos(line.a);
    const Vec2 b = draft.pointPos(line.b);
    const int e = draft.findOrAddPoint(p, kReuse);
    // A curve that bends back can pass close to its own end far along its length, so the arc
    // length test alone does not exclude this. Refusing here, before the removal, keeps the line.
    if (e == line.a || e == line.b)
        return -1;
    draft.removeLine(line.id);
    const int ia = draft.findPoint(line.a) ? line.a : draft.findOrAddPoint(a, kReuse);
    const int ib = draft.findPoint(line.b) ? line.b : draft.findOrAddPoint(b, kReuse);
    const int first = addLinePart(draft, line, a, b, 0, t, ia, e);
    addLinePart(draft, line, a, b, t, 1, e, ib);
    return first < 0 ? -1 : draft.nearestPoint(p, kReuse);
}

} // namespace pattern
