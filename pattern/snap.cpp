/*
 * Finds the place a cursor position should jump to, and the line lying under a position. snap
 * gathers the lines whose boxes meet a square around the cursor and tries the kinds of place in a
 * fixed order: end points, crossings, midpoints, perpendicular feet, tangent points, grid nodes.
 * The first kind with a place in reach wins, even if a later kind has a nearer one. Within a kind,
 * Best keeps the nearest offer, and the curve cases get theirs from the root search in curveRoots.
 */
#include "pattern/snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/geom.h"
#include "pattern/curve.h"

namespace pattern {
namespace {

using core::Vec2;
using core::geom::Bounds;
using core::geom::boxesMeet;
using core::geom::segmentBounds;

// The nearest place within reach of one kind; replaced only by a strictly nearer one.
struct Best
{
    Best(Vec2 c, double radius) : cursor(c), r(radius) {}
    Vec2 cursor;
    double r;
    // Starts at the largest double, so the first place within reach is accepted.
    double dist = std::numeric_limits<double>::max();
    Vec2 pos;
    int id = -1;
    int other = -1;
    bool found = false;

    void offer(Vec2 place, int lineOrPoint, int second = -1)
    {
        const double d = (place - cursor).length();
        // A place exactly on the radius still counts. Of two equally near places the one offered
        // first stays, so the order of lines and points in the draft decides ties.
        if (d <= r && d < dist) {
            dist = d;
            pos = place;
            id = lineOrPoint;
            other = second;
            found = true;
        }
    }
};

// Best does not know what its ids mean; the kind decides it. An end point hit carries a point id,
// the others a line id, and otherLineId stays -1 except for crossings, the only offers with a
// second id.
SnapHit hitOf(int kind, const Best& b)
{
    SnapHit h;
    h.kind = kind;
    h.pos = b.pos;
    if (kind == SnapKind::End) {
        h.pointId = b.id;
    } else {
        h.lineId = b.id;
        h.otherLineId = b.other;
    }
    return h;
}

// The nearest crossing of the candidates' polylines (flattened at 0.005 mm).
void findCrossings(const Draft& draft, const std::vector<const DraftLine*>& lines,
                   const Bounds& queryBox, Best& best)
{
    // Each candidate is flattened once here, because the loop over pairs would otherwise do it
    // again for every partner.
    std::vector<std::vector<Vec2>> polys(lines.size());
    std::vector<Bounds> boxes(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        draft.lineToPolyline(*lines[i], polys[i], 0.005);
        boxes[i] = draft.lineBounds(*lines[i]);
    }
    for (size_t ia = 0; ia < lines.size(); ++ia) {
        // Starting at ia + 1 visits each pair once and never pairs a line with itself, so a curve
        // crossing itself gives no hit.
        for (size_t ic = ia + 1; ic < lines.size(); ++ic) {
            const auto& pa = polys[ia];
            const auto& pc = polys[ic];
            if (!boxesMeet(boxes[ia], boxes[ic]) || pa.size() < 2 || pc.size() < 2)
                continue;
            for (size_t i = 0; i + 1 < pa.size(); ++i) {
                const Bounds sa = segmentBounds(pa[i], pa[i + 1]);
                // A crossing lies on both lines, so it is enough to hold one line's segments
                // against the square around the cursor; this skips the inner loop for the far
                // parts of a long curve.
                if (!boxesMeet(sa, queryBox))
                    continue;
                for (size_t k = 0; k + 1 < pc.size(); ++k) {
                    if (!boxesMeet(segmentBounds(pc[k], pc[k + 1]), sa))
                        continue;
                    if (const auto x =
                            core::geom::segmentIntersection(pa[i], pa[i + 1], pc[k], pc[k + 1]))
                        best.offer(*x, lines[ia]->id, lines[ic]->id);
                }
            }
        }
    }
}

// Feet of the perpendiculars from ref onto the candidates.
void findPerpendiculars(const Draft& draft, const std::vector<const DraftLine*>& lines, Vec2 ref,
                        Best& best)
{
    std::vector<double> roots;
    for (const DraftLine* l : lines) {
        const Vec2 a = draft.pointPos(l->a), b = draft.pointPos(l->b);
        if (l->tipo == LineKind::Reta) {
            const Vec2 ab = b - a;
            const double len2 = core::dot(ab, ab);
            // A line of zero length has no direction and would divide by zero below; written this
            // way the test also drops a NaN length.
            if (!(len2 > 0))
                continue;
            // Position of the foot along the line, 0 at a and 1 at b; beyond these it lies on the
            // extension and is dropped. For a (0, 0), b (100, 0) and ref (30, 40), u = 3000 /
            // 10000 = 0.3 and the foot is (30, 0).
            const double u = core::dot(ref - a, ab) / len2;
            if (u >= 0 && u <= 1)
                best.offer(a + ab * u, l->id);
        } else {
            // The foot on a curve is where the vector from ref to the point is at right angles to
            // the derivative, that is where their dot product is zero.
            curveRoots(
                a, l->c1, l->c2, b, [&](Vec2 p, Vec2 d) { return core::dot(p - ref, d); }, roots);
            for (double t : roots)
                best.offer(bezierPoint(a, l->c1, l->c2, b, t), l->id);
        }
    }
}

// Points of the candidate curves whose tangent passes through ref.
void findTangents(const Draft& draft, const std::vector<const DraftLine*>& lines, Vec2 ref,
                  Best& best)
{
    std::vector<double> roots;
    for (const DraftLine* l : lines) {
        if (l->tipo != LineKind::Curva)
            continue;
        const Vec2 a = draft.pointPos(l->a), b = draft.pointPos(l->b);
        // The tangent passes through ref where the derivative is parallel to the vector from ref,
        // that is where their cross product is zero.
        curveRoots(
            a, l->c1, l->c2, b, [&](Vec2 p, Vec2 d) { return core::cross(p - ref, d); }, roots);
        for (double t : roots) {
            const Vec2 place = bezierPoint(a, l->c1, l->c2, b, t);
            // With ref on the curve this vector vanishes there and the cross product is zero
            // whatever the direction, so the root says nothing about a tangent.
            if ((place - ref).length() < 1e-6)
                continue; // the reference itself
            best.offer(place, l->id);
        }
    }
}

} // namespace

// Collects the parameters t in 0 to 1 where h is zero on the curve, in rising order. h is sampled
// at 97 evenly spaced values and each change of sign is narrowed by bisection; two roots inside
// one step of 1/96 show no change and add nothing. A value may repeat, which does not matter to
// Best.
void curveRoots(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1,
                const std::function<double(Vec2 point, Vec2 derivative)>& h,
                std::vector<double>& roots)
{
    roots.clear();
    auto at = [&](double t) {
        return h(bezierPoint(p0, c1, c2, p1, t), bezierDerivative(p0, c1, c2, p1, t));
    };
    constexpr int kSamples = 96;
    double prev = at(0);
    for (int i = 1; i <= kSamples; ++i) {
        const double t0 = static_cast<double>(i - 1) / kSamples;
        const double t1 = static_cast<double>(i) / kSamples;
        const double cur = at(t1);
        if (prev == 0) {
            roots.push_back(t0);
        } else if ((cur < 0) != (prev < 0)) {
            double lo = t0, hi = t1, hLo = prev;
            for (int k = 0; k < 60; ++k) {
                const double m = (lo + hi) / 2;
                const double hm = at(m);
                // The root stays between lo and hi because lo always keeps the sign it began with.
                // Sixty halvings of a 1/96 step go down to the resolution of a double.
                if ((hm < 0) != (hLo < 0)) {
                    hi = m;
                } else {
                    lo = m;
                    hLo = hm;
                }
            }
            roots.push_back((lo + hi) / 2);
        }
        prev = cur;
    }
    // The loop looks for an exact zero only at the start of each step, so the end of the curve
    // needs its own check.
    if (prev == 0)
        roots.push_back(1);
}

SnapHit snap(const Draft& draft, const SnapQuery& q)
{
    const Vec2 p = q.pos;
    // The floor lets a zero or negative radius still catch a place right under the cursor.
    const double r = std::max(q.radius, 1e-6);
    const Bounds queryBox{p.x - r, p.y - r, p.x + r, p.y + r};
    const SnapOptions& o = q.options;
    // Each kind starts from a fresh copy, so the ids and distance of one never reach the next.
    const Best empty(p, r);

    std::vector<const DraftLine*> candidates;
    for (const DraftLine& l : draft.lines) {
        // The excluded point takes its lines with it: nothing that moves along with that point can
        // attract the cursor.
        if (q.excludePoint >= 0 && (l.a == q.excludePoint || l.b == q.excludePoint))
            continue;
        if (boxesMeet(draft.lineBounds(l), queryBox))
            candidates.push_back(&l);
    }

    if (o.endpoint) {
        Best best = empty;
        // Goes through all points of the draft, not just ends of candidates, so a point without a
        // line can be hit too.
        for (const DraftPoint& pt : draft.points)
            if (pt.id != q.excludePoint)
                best.offer(pt.pos, pt.id);
        if (best.found)
            return hitOf(SnapKind::End, best);
    }
    if (o.intersection && candidates.size() >= 2) {
        Best best = empty;
        findCrossings(draft, candidates, queryBox, best);
        if (best.found)
            return hitOf(SnapKind::Intersection, best);
    }
    if (o.midpoint) {
        Best best = empty;
        for (const DraftLine* l : candidates)
            best.offer(draft.lineMidpoint(*l), l->id);
        if (best.found)
            return hitOf(SnapKind::Midpoint, best);
    }
    if (o.perpendicular && q.hasRef) {
        Best best = empty;
        findPerpendiculars(draft, candidates, q.ref, best);
        if (best.found)
            return hitOf(SnapKind::Perpendicular, best);
    }
    if (o.tangent && q.hasRef) {
        Best best = empty;
        findTangents(draft, candidates, q.ref, best);
        if (best.found)
            return hitOf(SnapKind::Tangent, best);
    }
    if (o.grid && o.gridStep > 0) {
        const double s = o.gridStep;
        // Nodes are multiples of the step from the drawing origin. With a step of 10, the cursor
        // (23, 48) goes to (20, 50), about 3.6 away, and snaps only if the radius reaches that
        // far.
        const Vec2 node{std::round(p.x / s) * s, std::round(p.y / s) * s};
        if ((node - p).length() <= r) {
            SnapHit h;
            h.kind = SnapKind::Grid;
            h.pos = node;
            return h;
        }
    }
    SnapHit none;
    // Without a hit the cursor position itself is returned, so callers can use pos without looking
    // at the kind.
    none.pos = p;
    return none;
}

// Id of the line nearest to pos within radius, or -1. Curves are measured on their polyline
// flattened at 0.05.
int Draft::lineAt(Vec2 pos, double radius, double* distanceOut) const
{
    const double r = radius;
    const Bounds box{pos.x - r, pos.y - r, pos.x + r, pos.y + r};
    // Starting at the radius makes one comparison serve both as the reach limit and as the search
    // for the nearest line.
    double best = r;
    int answer = -1;
    std::vector<Vec2> poly;
    for (const DraftLine& l : lines) {
        if (!boxesMeet(lineBounds(l), box))
            continue;
        lineToPolyline(l, poly, 0.05);
        if (poly.size() < 2)
            continue;
        for (size_t i = 0; i + 1 < poly.size(); ++i) {
            const double d = core::geom::segmentDistance(pos, poly[i], poly[i + 1]);
            if (d <= best) { // among equal distances the later segment and line win
                best = d;
                answer = l.id;
            }
        }
    }
    // Written on a miss too, and then holds the radius; the pointer may be null.
    if (distanceOut)
        *distanceOut = best;
    return answer;
}

// Label for a snap kind. A value outside the six kinds gives an empty text, never null, and the
// literals need no freeing.
const char* snapKindName(int kind)
{
    switch (kind) {
    case SnapKind::End:
        return "ponta";
    case SnapKind::Intersection:
        return "interseção";
    case SnapKind::Midpoint:
        return "meio";
    case SnapKind::Perpendicular:
        return "perpendicular";
    case SnapKind::Tangent:
        return "tangente";
    case SnapKind::Grid:
        return "grade";
    default:
        return "";
    }
}

} // namespace pattern
