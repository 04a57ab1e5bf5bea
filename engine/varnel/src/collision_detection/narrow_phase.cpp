/*
 * Decides whether a polygon or a circle collides with a hazard or with the exterior. Each test
 * first looks for contact between boundaries; when there is none, the position of a single point,
 * such as a pole's centre, tells containment from separation. Hazard edges arrive through visitors
 * that read edge bounds or chains and screen them by box, while polygon edges are gathered in a
 * buffer and tested against them, four at a time where SSE2 is present. For the exterior the
 * meaning turns round: being inside its boundary is free, being outside collides.
 */
#include "engine/varnel/src/collision_detection/narrow_phase.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/varnel/src/collision_detection/box_mask.h"
#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

// Near equality is asked first, so two values within the tolerance give Equal even when one is
// smaller. Unordered is left for pairs that fail every comparison, as NaN does.
ApproxOrdering approx_cmp(float a, float b)
{
    if (approx_equal(a, b))
        return ApproxOrdering::Equal;
    if (a < b)
        return ApproxOrdering::Less;
    if (a > b)
        return ApproxOrdering::Greater;
    if (a == b)
        return ApproxOrdering::Equal;
    return ApproxOrdering::Unordered;
}

namespace {

bool approx_le(float a, float b)
{
    // Unordered counts as no, so a NaN bound makes approx_contains false.
    const ApproxOrdering o = approx_cmp(a, b);
    return o == ApproxOrdering::Less || o == ApproxOrdering::Equal;
}

// Closed boxes meet; a comparison with NaN fails.
bool box_meets(float x_min, float y_min, float x_max, float y_max, const Rect& q)
{
    return x_min <= q.x_max && y_min <= q.y_max && x_max >= q.x_min && y_max >= q.y_min;
}

bool edge_box_meets(const Edge& e, const Rect& q)
{
    // std::fmin and std::fmax return the other operand when one is NaN, so an edge with a NaN in
    // one end is screened by its other end on that axis.
    return box_meets(std::fmin(e.start.x, e.end.x), std::fmin(e.start.y, e.end.y),
                     std::fmax(e.start.x, e.end.x), std::fmax(e.start.y, e.end.y), q);
}

// Calls f(edge) for every hazard edge whose box meets q; f returns true to stop. Returns
// whether it stopped.
template <class F> bool visit_chain_edges(const EdgeChains& ch, const Rect& q, F&& f)
{
    for (const EdgeChain& c : ch.chains) {
        if (!box_meets(c.box.x_min, c.box.y_min, c.box.x_max, c.box.y_max, q))
            continue;
        for (std::uint64_t i = c.first; i < c.end; ++i) {
            const Edge& e = ch.edges[static_cast<std::size_t>(i)];
            if (edge_box_meets(e, q) && f(e))
                return true;
        }
    }
    return false;
}

// With `scalar` the edge boxes are screened one by one (the reference), else four at a time.
template <class F>
bool visit_bounds_edges(const EdgeBounds& eb, const SimplePolygon& shape, const Rect& q, F&& f,
                        bool scalar = false)
{
    const std::size_t n = shape.vertex_count();
    // The pointers below split the values into four runs of n floats, so a shorter array would be
    // read past its end.
    if (eb.values.size() < 4 * n)
        invariant_failure("edge bounds do not match the hazard shape");
    const float* xmn = eb.values.data();
    const float* ymn = xmn + n;
    const float* xmx = ymn + n;
    const float* ymx = xmx + n;
    const Point* v = shape.vertices.data();
    for (std::size_t g = 0; g < n; g += 64) {
        // The mask has 64 bits, so edges go in groups of 64; 70 edges make groups of 64 and 6.
        const std::size_t count = std::min<std::size_t>(64, n - g);
        std::uint64_t mask = box_mask(xmn + g, ymn + g, xmx + g, ymx + g, count, q, scalar);
        while (mask != 0) {
            const std::size_t k = g + static_cast<std::size_t>(std::countr_zero(mask));
            // Clears the lowest set bit, so edges are visited in ascending order: 10100 in binary
            // becomes 10000.
            mask &= mask - 1;
            // The edge after the last vertex closes the polygon back to vertex 0.
            if (f(Edge{v[k], v[k + 1 == n ? 0 : k + 1]}))
                return true;
        }
    }
    return false;
}

// A hazard must hold one of the two edge forms: without edge bounds, its chains are dereferenced
// directly. `scalar` only matters for edge bounds.
template <class F>
bool visit_hazard_edges(const Hazard& h, const Rect& q, F&& f, bool scalar = false)
{
    if (const EdgeBounds* eb = h.edge_bounds())
        return visit_bounds_edges(*eb, *h.shape, q, f, scalar);
    return visit_chain_edges(*h.edge_chains(), q, f);
}

// Sets one bit for each side of b that p lies strictly beyond: 1 left, 2 right, 4 below, 8 above.
// A point left of and above the box gives 1 + 8 = 9, and a point on the border gives 0. A NaN
// coordinate sets no bit for its axis.
unsigned outcode(Point p, const Rect& b)
{
    return (p.x < b.x_min ? 1u : 0u) | (p.x > b.x_max ? 2u : 0u) | (p.y < b.y_min ? 4u : 0u) |
           (p.y > b.y_max ? 8u : 0u);
}

constexpr std::size_t kEdgeBuffer = 64;

// The buffered polygon edges, one array per coordinate so that four consecutive edges fill one
// vector register: ends, the edge's box (std::min/std::max of its ends) and its direction.
struct EdgeBuffer
{
    // _mm_load_ps needs addresses that are multiples of 16, which is why these arrays are aligned
    // and lanes start at multiples of four.
    alignas(16) float sx[kEdgeBuffer], sy[kEdgeBuffer], ex[kEdgeBuffer], ey[kEdgeBuffer];
    alignas(16) float x_lo[kEdgeBuffer], x_hi[kEdgeBuffer], y_lo[kEdgeBuffer], y_hi[kEdgeBuffer];
    alignas(16) float dx[kEdgeBuffer], dy[kEdgeBuffer];
    std::size_t count = 0;

    // The caller must reset count once it reaches kEdgeBuffer, before adding again.
    void add(Point s, Point e)
    {
        const std::size_t i = count++;
        sx[i] = s.x;
        sy[i] = s.y;
        ex[i] = e.x;
        ey[i] = e.y;
        x_lo[i] = std::min(s.x, e.x);
        x_hi[i] = std::max(s.x, e.x);
        y_lo[i] = std::min(s.y, e.y);
        y_hi[i] = std::max(s.y, e.y);
        dx[i] = e.x - s.x;
        dy[i] = e.y - s.y;
    }
    Edge edge(std::size_t i) const { return Edge{Point{sx[i], sy[i]}, Point{ex[i], ey[i]}}; }
};

#if defined(__SSE2__)
// Edge::collides_with of buffered edges i .. i + 3 (as `this`) against hazard edge b: bit k for
// edge i + k. Every lane does the scalar test's operations in its order on the same floats, so
// the answers are the same; the lanes of parallel edges divide by 1 instead of 0 (their answer
// is no in any case) so that no lane makes a NaN the scalar test would not make.
unsigned four_lanes(const EdgeBuffer& a, std::size_t i, const Edge& b)
{
    const __m128 b_xlo = _mm_set1_ps(std::min(b.start.x, b.end.x));
    const __m128 b_xhi = _mm_set1_ps(std::max(b.start.x, b.end.x));
    const __m128 b_ylo = _mm_set1_ps(std::min(b.start.y, b.end.y));
    const __m128 b_yhi = _mm_set1_ps(std::max(b.start.y, b.end.y));
    // std::max(x, y) is _mm_max_ps(y, x) and std::min(x, y) is _mm_min_ps(y, x), NaN included.
    const __m128 x_apart = _mm_cmpgt_ps(_mm_max_ps(b_xlo, _mm_load_ps(a.x_lo + i)),
                                        _mm_min_ps(b_xhi, _mm_load_ps(a.x_hi + i)));
    const __m128 y_apart = _mm_cmpgt_ps(_mm_max_ps(b_ylo, _mm_load_ps(a.y_lo + i)),
                                        _mm_min_ps(b_yhi, _mm_load_ps(a.y_hi + i)));
    const __m128 apart = _mm_or_ps(x_apart, y_apart);
    // With all four boxes apart the divisions below are not needed.
    if (_mm_movemask_ps(apart) == 0xf)
        return 0;
    const __m128 dax = _mm_load_ps(a.dx + i);
    const __m128 day = _mm_load_ps(a.dy + i);
    const __m128 dbx = _mm_set1_ps(b.end.x - b.start.x);
    const __m128 dby = _mm_set1_ps(b.end.y - b.start.y);
    const __m128 wx = _mm_sub_ps(_mm_load_ps(a.ex + i), _mm_set1_ps(b.end.x));
    const __m128 wy = _mm_sub_ps(_mm_load_ps(a.ey + i), _mm_set1_ps(b.end.y));
    // The cross product of the two directions, zero when the edges are parallel.
    const __m128 den = _mm_sub_ps(_mm_mul_ps(dax, dby), _mm_mul_ps(day, dbx));
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 parallel = _mm_cmpeq_ps(den, zero);
    const __m128 safe_den = _mm_or_ps(_mm_andnot_ps(parallel, den), _mm_and_ps(parallel, one));
    // t and u are the shares of each edge, counted back from its end, at which the two lines
    // cross. For (0,0)->(2,2) against (0,2)->(2,0), den is -8, w is (0, 2), and both come out as
    // -4 / -8 = 0.5, the middle of each edge.
    const __m128 t = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(dby, wx), _mm_mul_ps(dbx, wy)), safe_den);
    const __m128 u = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(wx, day), _mm_mul_ps(wy, dax)), safe_den);
    const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(t, zero), _mm_cmple_ps(t, one)),
                                     _mm_and_ps(_mm_cmpge_ps(u, zero), _mm_cmple_ps(u, one)));
    // Lanes that are apart or parallel are cleared whatever t and u say.
    return static_cast<unsigned>(
        _mm_movemask_ps(_mm_andnot_ps(_mm_or_ps(apart, parallel), inside)));
}
#endif

// Whether hazard edge b meets any buffered edge: four at a time where the processor has the
// lanes, the rest (and everything with `scalar`) one by one with Edge::collides_with.
bool buffer_meets(const EdgeBuffer& a, const Edge& b, bool scalar)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    if (!scalar) {
        for (; i + 4 <= a.count; i += 4) {
            if (four_lanes(a, i, b) != 0)
                return true;
        }
    }
#endif
    // Takes what is left after the groups of four: with 10 edges, numbers 8 and 9. Lanes are never
    // loaded from slots beyond count.
    for (; i < a.count; ++i) {
        if (a.edge(i).collides_with(b))
            return true;
    }
    return false;
}

// Walks the polygon's edges (last vertex to first, then 0->1, 1->2, ...), drops those wholly on
// one side of b and hands full buffers (and a non-empty last one) to flush. Returns true when a
// flush reports a hit.
template <class Flush> bool buffered_edges(const SimplePolygon& poly, const Rect& b, Flush&& flush)
{
    EdgeBuffer buf;
    const std::size_t n = poly.vertex_count();
    const Point* v = poly.vertices.data();
    // Starting from the last vertex makes the closing edge the first one tested. The polygon needs
    // at least one vertex for this index to be valid.
    Point prev = v[n - 1];
    unsigned prev_code = outcode(prev, b);
    for (std::size_t i = 0; i < n; ++i) {
        const Point cur = v[i];
        const unsigned code = outcode(cur, b);
        // A shared bit means both ends lie beyond the same side of b, so the edge cannot reach it.
        // Codes 1 and 4 share none, so such an edge is kept even if it only passes the corner.
        if ((prev_code & code) == 0) {
            buf.add(prev, cur);
            if (buf.count == kEdgeBuffer) {
                if (flush(buf))
                    return true;
                buf.count = 0;
            }
        }
        prev = cur;
        prev_code = code;
    }
    // The buffer may have been emptied by the last full flush: 128 kept edges give two flushes,
    // not three.
    return buf.count > 0 && flush(buf);
}

bool edge_phase(const SimplePolygon& poly, const Hazard& h, bool scalar)
{
    const Rect& pb = poly.bbox;
    const Rect& hb = h.shape->bbox;
    // A contact point must lie in both bounding boxes, so only edges reaching their common part
    // matter. Boxes spanning 0 to 4 and 3 to 8 in x leave 3 to 4. The collision functions check
    // that the boxes overlap before coming here, since otherwise a minimum would exceed its
    // maximum.
    const Rect b{std::max(pb.x_min, hb.x_min), std::max(pb.y_min, hb.y_min),
                 std::min(pb.x_max, hb.x_max), std::min(pb.y_max, hb.y_max)};
    return buffered_edges(poly, b, [&](const EdgeBuffer& buf) {
        return visit_hazard_edges(h, b,
                                  [&](const Edge& he) { return buffer_meets(buf, he, scalar); });
    });
}

// The crossing rule of SimplePolygon::contains_point for one edge against the ray p -> r.
int crossing(const Edge& e, Point p, const Edge& ray)
{
    auto on_ray = [&](Point q) {
        return approx_equal(q.y, p.y) && q.x > p.x && !approx_equal(q.x, p.x);
    };
    auto below = [&](Point q) { return q.y < p.y && !approx_equal(q.y, p.y); };
    // A vertex on the ray belongs to two edges, and each counts only if its other end is below. A
    // boundary passing through the ray there counts once, a peak twice and a valley not at all, so
    // the parity stays right. A horizontal edge along the ray counts zero.
    if (on_ray(e.start) || on_ray(e.end))
        return (below(e.start) || below(e.end)) ? 1 : 0;
    return ray.collides_with(e) ? 1 : 0;
}

// Sets ext to the exterior hazard and returns its chains; an exterior without chains ends in
// invariant_failure.
const EdgeChains& exterior_chains(const CDEngine& engine, const Hazard*& ext)
{
    ext = &engine.exterior();
    const EdgeChains* ch = ext->edge_chains();
    if (ch == nullptr) {
        invariant_failure(
            "internal error: entered unreachable code: the exterior has exterior geometry");
    }
    return *ch;
}

Rect circle_box(const Circle& c)
{
    const float r = c.radius;
    return Rect{c.center.x - r, c.center.y - r, c.center.x + r, c.center.y + r};
}

bool box_contains_plain(const Rect& outer, const Rect& inner)
{
    return outer.x_min <= inner.x_min && outer.y_min <= inner.y_min && inner.x_max <= outer.x_max &&
           inner.y_max <= outer.y_max;
}

bool point_in_box(Point p, const Rect& b)
{
    return p.x >= b.x_min && p.x <= b.x_max && p.y >= b.y_min && p.y <= b.y_max;
}

} // namespace

// Each side may stick out by the tolerance of approx_equal, so a true result does not prove exact
// containment.
bool approx_contains(const Rect& r, const Rect& s)
{
    return approx_le(r.x_min, s.x_min) && approx_le(r.y_min, s.y_min) &&
           approx_le(s.x_max, r.x_max) && approx_le(s.y_max, r.y_max);
}

namespace narrow {

// Counts by parity the edges crossed going from p towards larger x; an odd number means inside.
// Chains wholly above, below or left of p are skipped by their boxes.
bool point_inside_chains(const EdgeChains& chains, Point p)
{
    const float px = p.x;
    const float py = p.y;
    bool parity = false;
    for (const EdgeChain& c : chains.chains) {
        if (c.box.y_min > py || py > c.box.y_max || px > c.box.x_max)
            continue;
        // The whole chain lies right of p and never turns back in y, so it crosses p's height at
        // most once and its end heights suffice. With first_y 0, last_y 16 and py 5, exactly one
        // comparison holds and the parity flips.
        if (c.box.x_min > px) {
            if ((py < c.last_y) != (py < c.first_y))
                parity = !parity;
            continue;
        }
        for (std::uint64_t i = c.first; i < c.end; ++i) {
            const Edge& e = chains.edges[static_cast<std::size_t>(i)];
            const Point s = e.start;
            const Point t = e.end;
            // The first part demands ends on different sides of py, which leaves out horizontal
            // edges before the division by t.y - s.y. A vertex exactly at py counts as not above,
            // the same for both its edges. For (0,0)->(4,2) at py 1 the crossing is at x = 2,
            // which is then compared with px.
            if ((s.y > py) != (t.y > py) && s.x + (py - s.y) * (t.x - s.x) / (t.y - s.y) > px) {
                parity = !parity;
            }
        }
    }
    return parity;
}

bool ray_contained(const Hazard& h, Point p)
{
    const Rect& hb = h.shape->bbox;
    // The ray ends one box width beyond the hazard's right side: for a box from 2 to 10 it ends at
    // 18.
    const Edge ray{p, Point{2.0f * hb.x_max - hb.x_min, p.y}};
    // crossing treats vertices near p.y as lying on the ray, so the band needs some height to let
    // their edges through the box screen. It grows with |p.y| and stays above zero at p.y = 0.
    const float tol = std::fabs(p.y) * 9.5367431640625e-7f + 1.1920929e-7f;
    const Rect band{p.x, p.y - tol, std::numeric_limits<float>::infinity(), p.y + tol};
    int total = 0;
    visit_hazard_edges(h, band, [&](const Edge& e) {
        total += crossing(e, p, ray);
        // Never stops early, because the parity needs the total over all visited edges.
        return false;
    });
    return (total & 1) == 1;
}

// Finds the point of the segment nearest to the centre by projection and compares squared
// distances. For (0,0)->(4,0), centre (1,2) and radius 2, t is 4 / 16 = 0.25, the nearest point is
// (1,0), and 4 >= 4 counts as a touch.
bool edge_touches_circle(Point s, Point e, const Circle& c)
{
    const Point d = e - s;
    const float len = d.x * d.x + d.y * d.y;
    Point q = s;
    // An edge of zero length has no direction to project on, so its start serves as the nearest
    // point.
    if (len != 0.0f) {
        const Point cs = c.center - s;
        const float t = (cs.x * d.x + cs.y * d.y) / len;
        if (t > 1.0f) {
            // Past either end the nearest point is that end; for t below 0, q keeps its initial
            // value s.
            q = e;
        } else if (!(t < 0.0f)) {
            q = Point{s.x + t * d.x, s.y + t * d.y};
        }
    }
    const float dx = c.center.x - q.x;
    const float dy = c.center.y - q.y;
    return c.radius * c.radius >= dx * dx + dy * dy;
}

bool edge_phase_with(const SimplePolygon& polygon, const Hazard& hazard, EdgeLanes lanes)
{
    return edge_phase(polygon, hazard, lanes == EdgeLanes::Scalar);
}

// Bit k of the result belongs to a[k], with or without SSE2.
unsigned four_lane_hits(const std::array<Edge, 4>& a, const Edge& b)
{
    EdgeBuffer buf;
    for (const Edge& e : a)
        buf.add(e.start, e.end);
#if defined(__SSE2__)
    return four_lanes(buf, 0, b);
#else
    unsigned hits = 0;
    for (std::size_t k = 0; k < 4; ++k)
        hits |= buf.edge(k).collides_with(b) ? 1u << k : 0u;
    return hits;
#endif
}

std::uint64_t edge_phase_flushes(const SimplePolygon& polygon, const Rect& b)
{
    std::uint64_t flushes = 0;
    // The callback never reports a hit, so the walk covers the whole polygon and counts each
    // flush.
    buffered_edges(polygon, b, [&](const EdgeBuffer&) {
        ++flushes;
        return false;
    });
    return flushes;
}

} // namespace narrow

bool poly_poly_collision(const SimplePolygon& p, const Hazard& h)
{
    const Rect& pb = p.bbox;
    const Rect& hb = h.shape->bbox;
    // Callers must pass only pairs whose bounding boxes meet; others end in invariant_failure.
    if (!Rect::closed_overlap(pb, hb)) {
        invariant_failure("the index reports overlapping bounding boxes");
    }
    if (edge_phase(p, h, false))
        return true;
    // With no edge contact, the shapes are apart or one holds the other, so a single point of the
    // inner one settles it. The exact box test comes first because approx_contains allows a
    // tolerance, and it spares the ray when it fails.
    if (approx_contains(hb, pb)) {
        const Point c = p.pole.center;
        return point_in_box(c, hb) && narrow::ray_contained(h, c);
    }
    // The opposite case, a hazard within the polygon, is decided by the hazard's own pole.
    if (approx_contains(pb, hb))
        return p.contains_point(h.shape->pole.center);
    return false;
}

bool poly_exterior_collision(const CDEngine& engine, const SimplePolygon& p)
{
    const Hazard* ext = nullptr;
    const EdgeChains& ch = exterior_chains(engine, ext);
    const Rect& eb = ext->shape->bbox;
    const Rect& pb = p.bbox;
    // A box strictly inside a rectangular exterior cannot touch its boundary. In an exterior from
    // 0 to 10, a polygon starting at x = 0 fails the strict test and goes on to the edge test.
    if (ch.is_rectangle && eb.x_min < pb.x_min && eb.y_min < pb.y_min && pb.x_max < eb.x_max &&
        pb.y_max < eb.y_max) {
        return false;
    }
    if (!Rect::closed_overlap(eb, pb))
        return true;
    if (edge_phase(p, *ext, false))
        return true;
    // Without edge contact, a box that still sticks out of the exterior's box means the polygon is
    // not inside.
    if (!approx_contains(eb, pb))
        return true;
    return !narrow::point_inside_chains(ch, p.pole.center);
}

bool pole_hazard_collision(const Circle& c, const Hazard& h)
{
    const Rect cb = circle_box(c);
    // Distance is taken to the nearest point of an edge, so a hazard lying wholly within the
    // circle is also found here.
    const bool touched = visit_hazard_edges(
        h, cb, [&](const Edge& e) { return narrow::edge_touches_circle(e.start, e.end, c); });
    if (touched)
        return true;
    const Rect& hb = h.shape->bbox;
    // A circle that lies inside the hazard has its box inside the hazard's box, so if that fails
    // and no edge was touched there is no collision.
    if (box_contains_plain(hb, cb) && point_in_box(c.center, hb)) {
        return narrow::ray_contained(h, c.center);
    }
    return false;
}

bool pole_exterior_collision(const CDEngine& engine, const Circle& c)
{
    const Hazard* ext = nullptr;
    const EdgeChains& ch = exterior_chains(engine, ext);
    const Rect& eb = ext->shape->bbox;
    const float x = c.center.x;
    const float y = c.center.y;
    const float r = c.radius;
    // All four comparisons are strict, so a circle touching a side is left to the edge test below.
    if (ch.is_rectangle && y + r < eb.y_max && y - r > eb.y_min && x - r > eb.x_min &&
        x + r < eb.x_max) {
        return false;
    }
    const Rect cb = circle_box(c);
    if (visit_chain_edges(ch, cb, [&](const Edge& e) {
            return narrow::edge_touches_circle(e.start, e.end, c);
        })) {
        return true;
    }
    // No edge is within reach of the circle, so it lies wholly on one side of the boundary and its
    // centre decides.
    return !narrow::point_inside_chains(ch, c.center);
}

} // namespace varnel
