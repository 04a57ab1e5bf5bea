/*
 * Simplifies a polygon in one direction, either growing or shrinking it, by removing vertices or
 * by cutting across narrow pockets. reduce_vertices repeats one round: list the candidates, sort
 * them by area change, apply the first one that passes the validity and short-edge checks, and
 * stop once the total area change is too large. close_concavities instead searches vertex pairs
 * for a short string that crosses no edge and replaces the run between them, taking the longest
 * run in each pass. Both work on copies, leave the input as it is, and treat a final outline that
 * SimplePolygon refuses as a broken invariant.
 */
#include "engine/varnel/src/geometry/shape_modification.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/varnel/src/geometry/internal/measures.h"
#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

namespace {

// Names hold for a counterclockwise walk. For Shrink the corners are walked backwards, so a corner
// that sticks out of the polygon is classed as Concave.
enum class CornerClass { Concave, Collinear, Convex };

CornerClass classify(std::span<const Point> pts, const Corner& c)
{
    const Point p = pts[c.previous], q = pts[c.current], r = pts[c.next];
    // Cross product of the steps from p to q and from p to r: positive for a left turn. (0,0),
    // (1,0), (1,1) gives 1 and is Convex; the same points backwards give -1 and are Concave.
    const float cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    if (std::isnan(cross))
        invariant_failure("cross product is NaN");
    if (cross < 0.0f)
        return CornerClass::Concave;
    if (cross == 0.0f)
        return CornerClass::Collinear;
    return CornerClass::Convex;
}

float triangle_area(Point a, Point b, Point c)
{
    // Shoelace formula; the absolute value makes the result independent of the order of the
    // corners.
    return std::fabs(a.x * b.y + b.x * c.y + c.x * a.y - a.x * c.y - b.x * a.y - c.x * b.y) * 0.5f;
}

// Whether `seg` intersects an edge of the closed outline that has none of `avoid` as endpoint.
bool crosses_outline(std::span<const Point> pts, const Edge& seg, std::span<const Point> avoid)
{
    const std::size_t n = pts.size();
    for (std::size_t k = 1; k <= n; ++k) {
        const Point s = pts[k - 1];
        const Point e = pts[k % n];
        // Edges that end in an avoided point meet the segment there by construction and would
        // count as collisions. Matching is by coordinates, not by index. The loop's last round, k
        // == n, tests the closing edge.
        const bool touches =
            std::any_of(avoid.begin(), avoid.end(), [&](Point v) { return v == s || v == e; });
        if (!touches && seg.collides_with(Edge{s, e}))
            return true;
    }
    return false;
}

bool in_closed_rect(const Rect& b, Point v)
{
    return b.x_min <= v.x && v.x <= b.x_max && b.y_min <= v.y && v.y <= b.y_max;
}

bool candidate_valid(std::span<const Point> pts, const Candidate& cand, const Rect& input_bbox)
{
    // Dropping a vertex on the line through its neighbours adds no new line to test.
    if (std::holds_alternative<CollinearCorner>(cand))
        return true;
    if (const auto* cc = std::get_if<ConcaveCorner>(&cand)) {
        const Point a = pts[cc->c.previous], b = pts[cc->c.current], c = pts[cc->c.next];
        // With equal neighbours the replacing edge would have no length.
        if (a == c)
            return false;
        const Point avoid[] = {a, b, c};
        return !crosses_outline(pts, Edge{a, c}, avoid);
    }
    const auto& cp = std::get<ConvexPair>(cand);
    const auto apex = convex_pair_apex(pts, cp.first, cp.second);
    if (!apex)
        return false;
    const Point v = *apex;
    // The box is that of the original input, not of the current points, so repeated edits cannot
    // push an apex beyond the input's extent.
    if (!in_closed_rect(input_bbox, v))
        return false;
    const Point a = pts[cp.first.previous], b = pts[cp.first.current], c = pts[cp.second.current],
                d = pts[cp.second.next];
    // An apex on an outer neighbour would create an edge of zero length.
    if (a == v || v == d)
        return false;
    const Point avoid[] = {a, b, c, d};
    return !crosses_outline(pts, Edge{a, v}, avoid) && !crosses_outline(pts, Edge{v, d}, avoid);
}

std::vector<Point> execute(std::span<const Point> pts, const Candidate& cand)
{
    std::vector<Point> out(pts.begin(), pts.end());
    if (const auto* cc = std::get_if<ConcaveCorner>(&cand)) {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(cc->c.current));
    } else if (const auto* cl = std::get_if<CollinearCorner>(&cand)) {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(cl->c.current));
    } else {
        const auto& cp = std::get<ConvexPair>(cand);
        const auto apex = convex_pair_apex(pts, cp.first, cp.second);
        if (!apex)
            invariant_failure("invalid candidate cannot be executed");
        // Erasing b first moves c down by one if it came later. With b = 1 and c = 2, o is 1 and
        // the result is p0, apex, p3 and so on; with b = 4 and c = 0 across the end of five
        // points, o stays 0 and the apex becomes the first point.
        const std::uint64_t b = cp.first.current;
        const std::uint64_t c = cp.second.current;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(b));
        const std::uint64_t o = b < c ? c - 1 : c;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(o));
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(o), *apex);
    }
    return out;
}

// An edit that leaves an edge shorter than 1e-5 x diameter is refused.
bool passes_short_edge_rule(std::span<const Point> pts)
{
    // The limit follows the edited outline: a points_diameter of 1000 gives min_len 0.01 and
    // min_sq 0.0001. Comparing squares saves a square root per edge.
    const float min_len = points_diameter(pts) * 0.00001f;
    const float min_sq = min_len * min_len;
    const std::size_t n = pts.size();
    for (std::size_t k = 0; k < n; ++k)
        if (pts[k].sq_distance(pts[k + 1 == n ? 0 : k + 1]) < min_sq)
            return false;
    return true;
}

std::vector<Candidate> candidates(std::span<const Point> pts, ModifyDirection direction)
{
    const std::size_t n = pts.size();
    std::vector<Corner> corners(n);
    for (std::size_t i = 0; i < n; ++i)
        corners[i] = Corner{(i + n - 1) % n, i, (i + 1) % n};
    // Walking backwards with previous and next swapped flips the sign of every cross product, so
    // the same rules that add area for Grow remove it for Shrink. The swap is needed to keep each
    // corner consistent with the new order.
    if (direction == ModifyDirection::Shrink) {
        std::reverse(corners.begin(), corners.end());
        for (Corner& c : corners)
            std::swap(c.previous, c.next);
    }
    std::vector<Candidate> out;
    // Starting from the last corner lets the first one form a pair across the end of the list. The
    // list must not be empty.
    Corner prev = corners.back();
    CornerClass prev_class = classify(pts, prev);
    for (const Corner& c : corners) {
        const CornerClass cls = classify(pts, c);
        if (cls == CornerClass::Concave) {
            out.push_back(ConcaveCorner{c});
        } else if (cls == CornerClass::Collinear) {
            // A convex corner gives a candidate only together with a convex predecessor; after a
            // concave or collinear one it gives none.
            out.push_back(CollinearCorner{c});
        } else if (prev_class == CornerClass::Convex) {
            out.push_back(ConvexPair{prev, c});
        }
        prev = c;
        prev_class = cls;
    }
    return out;
}

SimplePolygon build_or_abort(std::vector<Point> pts, const char* what)
{
    auto poly = SimplePolygon::try_new(std::move(pts));
    if (!poly)
        invariant_failure(std::string(what) + ": " + poly.error().message());
    return std::move(poly).value();
}

} // namespace

std::string corner_text(const Corner& c)
{
    return "Corner(" + std::to_string(c.previous) + ", " + std::to_string(c.current) + ", " +
           std::to_string(c.next) + ")";
}

Outcome<Point, InvalidCandidate> convex_pair_apex(std::span<const Point> points,
                                                  const Corner& first, const Corner& second)
{
    // The corners must share the edge between them, in walking order; this also holds for the
    // reversed corners of Shrink.
    if (first.next != second.current || first.current != second.previous)
        invariant_failure("non-consecutive corners " + corner_text(first) + "," +
                          corner_text(second));
    // c and d are swapped against candidate_valid: here d is the second corner itself and c the
    // point after it, so both edges run from the outer point towards the shared edge.
    const Point a = points[first.previous], b = points[first.current];
    const Point c = points[second.next], d = points[second.current];
    if (a == b)
        invariant_failure(PolygonError::degenerate_edge(a).message());
    if (c == d)
        invariant_failure(PolygonError::degenerate_edge(c).message());
    const float den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
    if (den == 0.0f)
        return InvalidCandidate{};
    const float t = ((b.x - d.x) * (d.y - c.y) - (b.y - d.y) * (d.x - c.x)) / den;
    const float u = ((b.x - d.x) * (b.y - a.y) - (b.y - d.y) * (b.x - a.x)) / den;
    // Negative t and u mean that the lines meet beyond b and beyond d, on the far side of the
    // shared edge. For a (0,0), b (4,0), d (5,1), c (5,5), den is -16, t and u are -0.25, and the
    // apex is (5, 0).
    if (t < 0.0f && u < 0.0f)
        return Point{b.x + t * (a.x - b.x), b.y + t * (a.y - b.y)};
    return InvalidCandidate{};
}

float candidate_area_change(std::span<const Point> points, const Candidate& candidate)
{
    if (const auto* cc = std::get_if<ConcaveCorner>(&candidate))
        return triangle_area(points[cc->c.previous], points[cc->c.current], points[cc->c.next]);
    if (std::holds_alternative<CollinearCorner>(candidate))
        return 0.0f;
    const auto& cp = std::get<ConvexPair>(candidate);
    const auto apex = convex_pair_apex(points, cp.first, cp.second);
    // Infinity sorts a pair without an apex behind each finite candidate; candidate_valid refuses
    // it if its turn comes.
    if (!apex)
        return std::numeric_limits<float>::infinity();
    // The area gained or lost is the triangle over the replaced edge: with (4,0), apex (5,0) and
    // (5,1) it is 0.5.
    return triangle_area(points[cp.first.current], *apex, points[cp.second.current]);
}

SimplePolygon reduce_vertices(const SimplePolygon& polygon, ModifyDirection direction,
                              float max_area_change)
{
    std::vector<Point> points = polygon.vertices;
    const float a0 = polygon.area;
    const Rect input_bbox = polygon.bbox;
    const std::size_t n0 = polygon.vertex_count();
    // Each edit lowers the vertex count by exactly one, as a pair loses two points and gains the
    // apex, so n0 rounds are enough, and the size test keeps at least three points.
    for (std::size_t iter = 0; iter < n0; ++iter) {
        if (points.size() <= 3)
            break;
        std::vector<Candidate> cands = candidates(points, direction);
        if (cands.empty())
            break;
        std::vector<std::pair<float, std::size_t>> keyed;
        keyed.reserve(cands.size());
        for (std::size_t k = 0; k < cands.size(); ++k)
            keyed.emplace_back(candidate_area_change(points, cands[k]), k);
        // Stability makes ties, such as several collinear corners at 0, resolve in walking order,
        // so the result is repeatable.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& l, const auto& r) { return l.first < r.first; });
        std::optional<std::vector<Point>> edited;
        for (const auto& [key, k] : keyed) {
            if (!candidate_valid(points, cands[k], input_bbox))
                continue;
            std::vector<Point> e = execute(points, cands[k]);
            if (!passes_short_edge_rule(e))
                continue;
            edited = std::move(e);
            break;
        }
        if (!edited)
            break;
        // Measured against the input's area, so small edits add up. With a0 = 100 and a limit of
        // 0.01, reaching 100.8 passes; a next edit reaching 101.3 stops the loop and is discarded,
        // without trying dearer candidates.
        const float r = std::fabs(internal::signed_area(*edited) - a0) / a0;
        if (!(r <= max_area_change))
            break; // also stops on NaN
        points = std::move(*edited);
    }
    return build_or_abort(std::move(points), "invalid shape after vertex reduction");
}

SimplePolygon close_concavities(const SimplePolygon& polygon, ModifyDirection direction,
                                float max_width_ratio, float max_area_ratio)
{
    // Pulls each end of a string towards the other by about 0.005 % of its length.
    const float pull = (1.0f - 1.0001f) * 0.5f;
    SimplePolygon s = polygon;
    const std::size_t n0 = polygon.vertex_count();
    std::vector<Point> pocket;
    for (std::size_t pass = 0; pass < n0; ++pass) {
        const std::size_t n = s.vertex_count();
        const float d = s.diameter;
        const float a = s.area;
        // p refers into s and must not be used after s is replaced at the end of the pass. The
        // length and area limits therefore follow the current shape, unlike the fixed a0 in
        // reduce_vertices.
        const auto& p = s.vertices;
        std::optional<std::pair<std::size_t, std::size_t>> best;
        std::size_t best_span = 0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                // Neighbours already share an edge, so a string between them would enclose
                // nothing. What remains spans at least two edges, so each closing drops a vertex
                // and n0 passes suffice.
                if (j == i || j == (i + 1) % n || i == (j + 1) % n)
                    continue;
                if (p[i] == p[j])
                    invariant_failure("invalid edge in string candidate");
                const Point delta = p[j] - p[i];
                // pull is negative, so subtracting k at i and adding it at j both move inwards.
                // This takes the ends off the vertices, where the string would touch the outline's
                // own edges and collide at once.
                const Point k{delta.x * pull, delta.y * pull};
                const Point s0 = p[i] - k;
                const Point s1 = p[j] + k;
                const float len = s0.distance(s1);
                if (len > max_width_ratio * d || len < 0.00001f * d)
                    continue;
                const bool want_inside = direction == ModifyDirection::Shrink;
                // For Grow both ends must lie outside the polygon, so the string bridges a gap;
                // for Shrink both must lie inside, so it cuts through material.
                if (s.contains_point(s0) != want_inside || s.contains_point(s1) != want_inside)
                    continue;
                const Edge string{s0, s1};
                bool crosses = false;
                for (std::size_t e = 0; e < n && !crosses; ++e)
                    crosses = string.collides_with(s.edge(e));
                if (crosses)
                    continue;
                pocket.clear();
                // Walks forward from i to j, wrapping at n; the string from j back to i closes the
                // pocket.
                for (std::size_t v = i;; v = (v + 1) % n) {
                    pocket.push_back(p[v]);
                    if (v == j)
                        break;
                }
                const float ac = internal::signed_area(pocket);
                // The sign tells which side of the string the run lies on. Each pair is tried in
                // both orders, so this also picks the order that fits the direction.
                if (direction == ModifyDirection::Grow ? ac >= 0.0f : ac <= 0.0f)
                    continue;
                if (std::fabs(ac) > max_area_ratio * a)
                    continue;
                const std::size_t span = (j + n - i) % n;
                // The run with the most edges wins, not the one with the largest area; on a tie
                // the first pair found stays.
                if (!best || span > best_span) {
                    best = {{i, j}};
                    best_span = span;
                }
            }
        }
        if (!best)
            break;
        const auto [i, j] = *best;
        std::vector<Point> next;
        // Keeps both pocket ends and drops what lies between. For n = 8, i = 3, j = 6 keeps 0 to 3
        // and 6 to 7; i = 6, j = 1 has a pocket across the end of the list and keeps 1 to 6.
        if (j > i) {
            next.assign(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            next.insert(next.end(), p.begin() + static_cast<std::ptrdiff_t>(j), p.end());
        } else {
            next.assign(p.begin() + static_cast<std::ptrdiff_t>(j),
                        p.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        auto built = SimplePolygon::try_new(std::move(next));
        if (!built)
            invariant_failure("invalid shape after closing concavity");
        s = std::move(built).value();
    }
    return s;
}

} // namespace varnel
