/*
 * Edits draft lines where they meet, resting on a numeric intersection of two lines: rejection by
 * bounding boxes, then sampled polylines, then Newton steps. Trimming takes the sorted crossings
 * of a line and rebuilds the kept pieces as new lines, while corners and extends compute a target
 * position and give one end of an existing line a new place. Computed positions are checked for
 * finiteness before the first change to the draft, so a refusal can return with nothing half done.
 * Lines are passed by id and looked up at the start of an edit; no state is kept between calls.
 */
#include "pattern/ops/line_editing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/geometry/geom.h"
#include "pattern/ops/internal/line_shape.h"
#include "pattern/ops/internal/vec_ops.h"
#include "pattern/ops/line_construction.h"

namespace pattern {

using core::Vec2;
using core::geom::Bounds;
using detail::fail;
using detail::finite;
using detail::kOutOfReach;
using detail::LineShape;

namespace {

constexpr double kReuse = 0.01; // mm within which an existing point is reused
constexpr double kRay = 100000; // mm, reach of extendToNext

Bounds grown(Bounds b, double by)
{
    return {b.minX - by, b.minY - by, b.maxX + by, b.maxY + by};
}

// A line as a polyline at equal parameter steps, with the parameter of every sample.
struct Sampled
{
    // p and t run in parallel: p[i] is the point of the line at parameter t[i]. intersect relies
    // on this to turn a place on a segment back into a line parameter.
    std::vector<Vec2> p;
    std::vector<double> t;
    Bounds box;
};

Sampled sample(const LineShape& s)
{
    Sampled out;
    // A straight line is its own polyline, so one step with parameters 0 and 1 is exact. A curve
    // gets steps equal in parameter, not in length, so its segments may differ in size.
    const int n = s.curve ? 160 : 1;
    for (int j = 0; j <= n; ++j) {
        const double t = static_cast<double>(j) / n;
        out.t.push_back(t);
        out.p.push_back(s.at(t));
    }
    out.box = core::geom::bbox(out.p);
    return out;
}

void refine(const LineShape& a, const LineShape& b, double& tA, double& tB)
{
    for (int step = 0; step < 30; ++step) {
        const Vec2 p = a.at(tA);
        const Vec2 q = b.at(tB);
        const Vec2 g = p - q;
        if (g.length() < 1e-11)
            return;
        const Vec2 dA = a.derivative(tA);
        const Vec2 dB = b.derivative(tB);
        const double h = dA.y * dB.x - dA.x * dB.y;
        // h is the determinant of the step and vanishes for parallel tangents, where the division
        // would blow up. The negated comparison also stops on a NaN.
        if (!(std::fabs(h) >= 1e-14))
            return;
        const double nextA = std::clamp(tA + (g.x * dB.y - g.y * dB.x) / h, 0.0, 1.0);
        const double nextB = std::clamp(tB + (g.x * dA.y - g.y * dA.x) / h, 0.0, 1.0);
        // A NaN passes through the clamp, so it is caught here and tA and tB keep the last usable
        // pair.
        if (!finite(nextA) || !finite(nextB)) // overflowing coordinates
            return;
        tA = nextA;
        tB = nextB;
    }
}

// Box of the ends and, for a curve, the controls: it holds the whole line.
Bounds hullBox(const LineShape& s)
{
    return s.curve ? core::geom::bbox({s.p0, s.c1, s.c2, s.p1})
                   : core::geom::segmentBounds(s.p0, s.p1);
}

// Narrows down in stages: hull boxes, segment of A against all of B, segment pair boxes, segment
// meeting, and only then the refinement on the true shapes. The boxes are grown by the slack so
// that lines that merely touch are not discarded by rounding.
std::vector<LineIntersection> intersect(const LineShape& a, const LineShape& b)
{
    constexpr double slack = 0.01;
    // Lines whose hulls are apart have no segment pair within the slack: skip the sampling.
    if (!core::geom::boxesMeet(grown(hullBox(a), slack), hullBox(b)))
        return {};
    const Sampled sa = sample(a);
    const Sampled sb = sample(b);
    const Bounds reachB = grown(sb.box, slack);
    std::vector<LineIntersection> out;
    for (std::size_t i = 0; i + 1 < sa.p.size(); ++i) {
        const Bounds segA = core::geom::segmentBounds(sa.p[i], sa.p[i + 1]);
        // A segment that misses the whole of B (with the slack) misses each of its segments.
        if (!core::geom::boxesMeet(segA, reachB))
            continue;
        const Bounds reachA = grown(segA, slack);
        for (std::size_t j = 0; j + 1 < sb.p.size(); ++j) {
            if (!core::geom::boxesMeet(core::geom::segmentBounds(sb.p[j], sb.p[j + 1]), reachA))
                continue;
            // The accepted range reaches slightly past both segment ends, so a meeting right at a
            // sample point is not lost between two neighbouring segments. Both neighbours may then
            // report it, which the check on tA further down removes.
            const auto m = core::geom::segmentMeeting(sa.p[i], sa.p[i + 1], sb.p[j], sb.p[j + 1],
                                                      1e-14, -1e-6, 1.000001);
            if (!m)
                continue;
            const double s = std::clamp(m->t, 0.0, 1.0);
            const double u = std::clamp(m->r, 0.0, 1.0);
            // Maps the fraction along the segment to the line's parameter: halfway along segment
            // 80 of a curve gives 80/160 + 0.5/160 = 0.503125. This is only the starting guess for
            // refine.
            double tA = sa.t[i] + s * (sa.t[i + 1] - sa.t[i]);
            double tB = sb.t[j] + u * (sb.t[j + 1] - sb.t[j]);
            refine(a, b, tA, tB);
            // The polylines may meet where the true curves do not, and refine may stop without
            // converging, so the gap is measured on the shapes. Written negated, the test also
            // drops a NaN distance.
            if (!((a.at(tA) - b.at(tB)).length() <= 0.01))
                continue;
            const bool seen = std::any_of(out.begin(), out.end(), [&](const LineIntersection& k) {
                return std::fabs(k.tA - tA) <= 1e-7;
            });
            if (!seen)
                out.push_back({tA, tB});
        }
    }
    return out;
}

// Whether t lies more than 0.01 mm of arc length away from both ends of the line.
bool awayFromEnds(const Draft& draft, const DraftLine& line, double length, double t)
{
    // Measured in arc length because equal parameter steps on a curve can cover very different
    // distances. A line of 0.02 mm or less has no parameter that passes.
    const double s = draft.lengthAt(line, t);
    return s > 0.01 && length - s > 0.01;
}

// The unit direction from the other end towards the given end of a straight line.
Vec2 outward(const Draft& draft, const DraftLine& line, int end)
{
    const Vec2 a = draft.pointPos(line.a);
    const Vec2 b = draft.pointPos(line.b);
    return core::unit(end == 1 ? b - a : a - b);
}

int endId(const DraftLine& line, int end)
{
    return end == 0 ? line.a : line.b;
}

// Common checks of both extends; the line when it can be extended.
const DraftLine* extendable(const Draft& draft, int lineId, std::string* message)
{
    const DraftLine* line = draft.findLine(lineId);
    if (!line)
        fail(message, "Clique perto da ponta da reta.");
    else if (line->tipo == LineKind::Curva)
        fail(message, "Estender funciona em retas (para curvas, use Ajustar comprimento).");
    else
        return line;
    return nullptr;
}

} // namespace

std::vector<LineIntersection> lineIntersections(const Draft& draft, const DraftLine& a,
                                                const DraftLine& b)
{
    return intersect(detail::shapeOf(draft, a), detail::shapeOf(draft, b));
}

void refineIntersection(const Draft& draft, const DraftLine& a, const DraftLine& b, double& tA,
                        double& tB)
{
    refine(detail::shapeOf(draft, a), detail::shapeOf(draft, b), tA, tB);
}

std::vector<double> lineCrossings(const Draft& draft, int lineId)
{
    const DraftLine* line = draft.findLine(lineId);
    if (!line)
        return {};
    const double length = draft.lineLength(*line);
    // Grown by the same 0.01 mm that the point test below accepts; a smaller margin would reject
    // points that still count as lying on the line.
    const Bounds box = grown(draft.lineBounds(*line), 0.01);
    std::vector<double> ts;
    for (const DraftLine& other : draft.lines) {
        if (other.id == line->id || !core::geom::boxesMeet(draft.lineBounds(other), box))
            continue;
        for (const LineIntersection& x : lineIntersections(draft, *line, other))
            if (awayFromEnds(draft, *line, length, x.tA))
                ts.push_back(x.tA);
    }
    // Besides free points, this catches the end of another line that stops up to 0.01 mm short of
    // this one, where the lines themselves do not cross.
    for (const DraftPoint& p : draft.points) {
        if (p.id == line->a || p.id == line->b)
            continue;
        // A point outside the grown box is farther than 0.01 from the line, which stays inside
        // the box of its ends and controls.
        if (p.pos.x < box.minX || p.pos.x > box.maxX || p.pos.y < box.minY || p.pos.y > box.maxY)
            continue;
        double dist = 0;
        const double t = nearestOnLine(draft, *line, p.pos, nullptr, &dist);
        if (dist <= 0.01 && awayFromEnds(draft, *line, length, t))
            ts.push_back(t);
    }
    std::sort(ts.begin(), ts.end());
    std::vector<double> out;
    // The comparison is with the last value kept, so 0.5, 0.50000005 and 0.6 become 0.5 and 0.6.
    // trimLine's binary searches need this ascending order.
    for (double t : ts)
        if (out.empty() || t > out.back() + 1e-7)
            out.push_back(t);
    return out;
}

int nearerEnd(const Draft& draft, const DraftLine& line, Vec2 pos)
{
    return (pos - draft.pointPos(line.b)).length() < (pos - draft.pointPos(line.a)).length() ? 1
                                                                                             : 0;
}

bool moveLineEnd(Draft& draft, int lineId, int end, Vec2 pos)
{
    const DraftLine* line = draft.findLine(lineId);
    if (!line || !finite(pos))
        return false;
    const int e = endId(*line, end);
    const int near = draft.nearestPoint(pos, kReuse);
    // The nearest point may be the moved end itself, as when an end at x = 10 goes to 10.005. That
    // is no point to join, so the code falls through to moving or replacing the end.
    if (near >= 0 && near != e)
        return draft.reconnectLine(lineId, end, near);
    // A count of one is this line alone, so moving the point drags no other line along. The
    // finiteness check runs first and keeps movePoint from being called when it fails.
    if (draft.linesAt(e).size() <= 1)
        return detail::moveStaysFinite(draft, e, pos) && draft.movePoint(e, pos);
    return draft.reconnectLine(lineId, end, draft.addPoint(pos));
}

bool filletCorner(Draft& draft, int lineA, Vec2 clickA, int lineB, Vec2 clickB, double radius,
                  std::string* message)
{
    const DraftLine* la = draft.findLine(lineA);
    const DraftLine* lb = draft.findLine(lineB);
    if (!la || !lb || lineA == lineB)
        return fail(message, "Escolha duas retas diferentes.");
    if (la->tipo == LineKind::Curva || lb->tipo == LineKind::Curva)
        return fail(message, "O canto funciona entre duas retas.");
    const Vec2 a0 = draft.pointPos(la->a), a1 = draft.pointPos(la->b);
    const Vec2 b0 = draft.pointPos(lb->a), b1 = draft.pointPos(lb->b);
    const Vec2 dA = a1 - a0, dB = b1 - b0;
    const std::optional<Vec2> corner = detail::lineIntersection(a0, dA, b0, dB);
    if (!corner)
        return fail(message, "As retas são paralelas: não se encontram.");
    const Vec2 x = *corner;
    if (!finite(x))
        return fail(message, kOutOfReach);

    // Each direction is turned to point from the corner towards its click, so what follows no
    // longer depends on which way the line was drawn. A click exactly level with the corner leaves
    // the direction from a to b.
    Vec2 uA = core::unit(dA), uB = core::unit(dB);
    if (core::dot(clickA - x, uA) < 0)
        uA = -uA;
    if (core::dot(clickB - x, uB) < 0)
        uB = -uB;
    // The far end has the larger projection on u; the other end is the one that moves.
    const double pa0 = core::dot(a0 - x, uA), pa1 = core::dot(a1 - x, uA);
    const double pb0 = core::dot(b0 - x, uB), pb1 = core::dot(b1 - x, uB);
    // For a line from (0,0) to (10,0) with the corner at (8,0) and a click at (3,0), u is (-1,0)
    // and the projections are 8 and -2. End 1 therefore moves back to the corner, and 8 mm remain.
    const int nearA = pa1 > pa0 ? 0 : 1;
    const int nearB = pb1 > pb0 ? 0 : 1;
    const double gA = std::max(pa0, pa1), gB = std::max(pb0, pb1);
    // When both ends lie on the other side of the corner from the click, both projections are
    // negative and there is no piece to keep.
    if (!(gA > 0.01) || !(gB > 0.01))
        return fail(message, "Clique no pedaço de cada reta que deve ficar.");

    if (radius <= 0) {
        const int k = draft.findOrAddPoint(x, kReuse);
        // An end already on the corner point is left as it is, so two lines already joined there
        // pass through unchanged and still count as a success.
        if (endId(*draft.findLine(lineA), nearA) != k)
            draft.reconnectLine(lineA, nearA, k);
        if (endId(*draft.findLine(lineB), nearB) != k)
            draft.reconnectLine(lineB, nearB, k);
        return true;
    }
    constexpr double pi = std::numbers::pi;
    // Rounding can push the dot product of two unit vectors just past 1, for which acos would give
    // NaN.
    const double phi = std::acos(std::clamp(core::dot(uA, uB), -1.0, 1.0));
    if (phi < 1e-6 || phi > pi - 1e-6)
        return fail(message, "Ângulo sem canto para arredondar.");
    // Distance from the corner to the tangent points. At a right angle with radius 5, tan(45°) is
    // 1, so j is 5; with the corner at the origin and directions (1,0) and (0,1), the tangent
    // points are (5,0) and (0,5) and the centre is (5,5). More than 0.01 mm of both lines must
    // remain beyond them.
    const double j = radius / std::tan(phi / 2);
    if (!(j < gA - 0.01 && j < gB - 0.01))
        return fail(message, "Raio grande demais para essas retas.");
    const Vec2 tA = x + j * uA;
    const Vec2 tB = x + j * uB;
    const Vec2 centre = x + (radius / std::sin(phi / 2)) * core::unit(uA + uB);
    const double start = std::atan2(tA.y - centre.y, tA.x - centre.x);
    double sweep = std::atan2(tB.y - centre.y, tB.x - centre.x) - start;
    // The difference of two atan2 results can go the long way round. In the right-angle example it
    // is 180° - (-90°) = 270°, which becomes -90°, the short arc facing the corner.
    while (sweep > pi)
        sweep -= 2 * pi;
    while (sweep < -pi)
        sweep += 2 * pi;
    const std::vector<CubicSegment> arc = arcToCubics(centre, radius, start, sweep);
    const bool arcFinite = std::all_of(arc.begin(), arc.end(), [](const CubicSegment& s) {
        return finite(s.p0, s.c1, s.c2, s.p1);
    });
    if (!finite(tA, tB) || arc.empty() || !arcFinite)
        return fail(message, kOutOfReach);
    // The draft changes only from here on, after the arc has been checked. The arc is attached to
    // the same two points as the shortened lines, which keeps the outline connected.
    const int r = draft.findOrAddPoint(tA, kReuse);
    const int q = draft.findOrAddPoint(tB, kReuse);
    draft.reconnectLine(lineA, nearA, r);
    draft.reconnectLine(lineB, nearB, q);
    addCubicChain(draft, arc, r, q);
    return true;
}

bool trimLine(Draft& draft, int lineId, Vec2 click, std::string* message)
{
    const DraftLine* found = draft.findLine(lineId);
    if (!found)
        return fail(message, "Clique na parte da linha que vai sair.");
    // A copy, because the line is removed from the draft below while its ends and attributes are
    // still needed for the kept pieces.
    const DraftLine line = *found;
    const std::vector<double> crossings = lineCrossings(draft, lineId);
    const double t = nearestOnLine(draft, line, click);
    // The crossings are ascending: hi is the first one above t, lo the last one below it.
    const auto above = std::upper_bound(crossings.begin(), crossings.end(), t);
    // With crossings 0.3 and 0.6 and a click at 0.4, lo is 0.3 and hi is 0.6, so 0 to 0.3 and 0.6
    // to 1 are kept. A crossing exactly at t bounds neither side. The exact comparisons with 0 and
    // 1 below work because lineCrossings leaves out the line's ends.
    const double hi = above == crossings.end() ? 1.0 : *above;
    const auto below = std::lower_bound(crossings.begin(), crossings.end(), t);
    const double lo = below == crossings.begin() ? 0.0 : *(below - 1);
    if (lo != 0 || hi != 1) {
        // Read before the removal, since the end points may no longer be in the draft afterwards.
        const Vec2 a = draft.pointPos(line.a);
        const Vec2 b = draft.pointPos(line.b);
        const Vec2 atLo = draft.pointOnLine(line, lo);
        const Vec2 atHi = draft.pointOnLine(line, hi);
        if (!finite(atLo, atHi))
            return fail(message, kOutOfReach);
        draft.removeLine(lineId);
        if (lo > 0) {
            // An end point that went with the removed line is found or made again at its saved
            // position; one that is still there keeps its id and so its links to other lines.
            const int start = draft.findPoint(line.a) ? line.a : draft.findOrAddPoint(a, kReuse);
            const int cut = draft.findOrAddPoint(atLo, kReuse);
            addLinePart(draft, line, a, b, 0, lo, start, cut);
        }
        if (hi < 1) {
            const int cut = draft.findOrAddPoint(atHi, kReuse);
            const int end = draft.findPoint(line.b) ? line.b : draft.findOrAddPoint(b, kReuse);
            addLinePart(draft, line, a, b, hi, 1, cut, end);
        }
        return true;
    }
    // No crossing around the click: the whole line goes when it touches other drawing.
    auto touches = [&](int pointId) {
        // The line being trimmed counts as one itself, so more than one means a shared end.
        if (draft.linesAt(pointId).size() > 1)
            return true;
        const Vec2 p = draft.pointPos(pointId);
        const Bounds near{p.x - 0.01, p.y - 0.01, p.x + 0.01, p.y + 0.01};
        for (const DraftLine& other : draft.lines) {
            if (other.id == lineId || !core::geom::boxesMeet(draft.lineBounds(other), near))
                continue;
            double dist = 0;
            nearestOnLine(draft, other, p, nullptr, &dist);
            if (dist <= 0.01)
                return true;
        }
        return false;
    };
    if (touches(line.a) || touches(line.b)) {
        draft.removeLine(lineId);
        return true;
    }
    return fail(message, "Essa linha não encosta em nenhuma outra: nada para aparar (use Apagar).");
}

bool extendLine(Draft& draft, int lineId, Vec2 click, double amount, std::string* message)
{
    const DraftLine* line = extendable(draft, lineId, message);
    if (!line)
        return false;
    const int end = nearerEnd(draft, *line, click);
    // A negative amount may not use up the line: 50 mm with -49.995 would leave 0.005 mm and is
    // refused. A NaN amount fails the test too.
    if (!(draft.lineLength(*line) + amount > 0.01))
        return fail(message, "A reta ficaria sem comprimento.");
    const Vec2 to = draft.pointPos(endId(*line, end)) + amount * outward(draft, *line, end);
    if (!finite(to))
        return fail(message, kOutOfReach);
    moveLineEnd(draft, lineId, end, to);
    return true;
}

bool extendToNext(Draft& draft, int lineId, Vec2 click, std::string* message)
{
    const DraftLine* line = extendable(draft, lineId, message);
    if (!line)
        return false;
    const int end = nearerEnd(draft, *line, click);
    const Vec2 e = draft.pointPos(endId(*line, end));
    const Vec2 u = outward(draft, *line, end);
    // The ray is evaluated as a plain shape; it never enters the draft.
    const LineShape ray{false, e, {}, {}, e + kRay * u};
    const Bounds reach = grown(core::geom::segmentBounds(ray.p0, ray.p1), 0.01);
    std::optional<double> best;
    for (const DraftLine& other : draft.lines) {
        if (other.id == lineId || !core::geom::boxesMeet(draft.lineBounds(other), reach))
            continue;
        for (const LineIntersection& x : intersect(ray, detail::shapeOf(draft, other))) {
            const double dist = kRay * x.tA;
            // Lines already joined at this end meet the ray at distance 0 and would otherwise win
            // as the nearest hit, leaving the line where it is.
            if (dist > 0.01 && (!best || dist < *best))
                best = dist;
        }
    }
    if (!best)
        return fail(message, "Nenhuma linha na frente dessa ponta.");
    const Vec2 to = e + *best * u;
    if (!finite(to))
        return fail(message, kOutOfReach);
    moveLineEnd(draft, lineId, end, to);
    return true;
}

} // namespace pattern
