#include "engine/varnel/src/geometry/simple_polygon.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>

#include "engine/varnel/src/geometry/internal/measures.h"
#include "engine/varnel/src/geometry/internal/pole_search.h"
#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

namespace {

float cross(Point u, Point v)
{
    return u.x * v.y - u.y * v.x;
}

// The first equal pair (i ascending, then j ascending), if any.
std::optional<std::pair<std::size_t, std::size_t>> first_duplicate(std::span<const Point> pts)
{
    std::vector<std::size_t> order(pts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (pts[a].x != pts[b].x)
            return pts[a].x < pts[b].x;
        if (pts[a].y != pts[b].y)
            return pts[a].y < pts[b].y;
        return a < b;
    });
    std::optional<std::pair<std::size_t, std::size_t>> best;
    for (std::size_t k = 0; k + 1 < order.size();) {
        std::size_t end = k + 1;
        while (end < order.size() && pts[order[end]] == pts[order[k]])
            ++end;
        // Within a group the indices ascend: the pair is its two smallest.
        if (end - k >= 2 && (!best || order[k] < best->first))
            best = {{order[k], order[k + 1]}};
        k = end;
    }
    return best;
}

std::optional<std::pair<std::size_t, std::size_t>> first_intersection(std::span<const Point> pts)
{
    const std::size_t n = pts.size();
    auto edge = [&](std::size_t k) { return Edge{pts[k], pts[k + 1 == n ? 0 : k + 1]}; };
    for (std::size_t i = 0; i < n; ++i) {
        const Edge ei = edge(i);
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // neighbours through the closing edge
            if (ei.collides_with(edge(j)))
                return {{i, j}};
        }
    }
    return std::nullopt;
}

// The checks that come before anything is measured: too few points, then a non-finite
// coordinate. Infinite or NaN coordinates would turn the measures into NaN, which the guarded
// arithmetic treats as a broken invariant; they are refused as bad input instead.
std::optional<ShapeError> unmeasurable(std::span<const Point> pts)
{
    if (pts.size() < 3)
        return ShapeError(PolygonError::too_few_points(pts.size()));
    for (std::size_t k = 0; k < pts.size(); ++k)
        if (!std::isfinite(pts[k].x) || !std::isfinite(pts[k].y))
            return ShapeError("simple polygon has a non-finite coordinate in point " +
                              std::to_string(k));
    return std::nullopt;
}

} // namespace

std::string points_text(std::span<const Point> points)
{
    std::string out = "[";
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k)
            out += ", ";
        out += point_text(points[k]);
    }
    return out + "]";
}

std::vector<Point> convex_hull_from_points(std::span<const Point> points)
{
    std::vector<Point> sorted(points.begin(), points.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](Point a, Point b) {
        if (a.x != b.x)
            return a.x < b.x;
        return a.y < b.y;
    });
    auto chain = [](auto first, auto last) {
        std::vector<Point> c;
        for (auto it = first; it != last; ++it) {
            const Point p = *it;
            while (c.size() >= 2 && cross(c.back() - c[c.size() - 2], p - c[c.size() - 2]) <= 0.0f)
                c.pop_back();
            c.push_back(p);
        }
        return c;
    };
    std::vector<Point> lower = chain(sorted.begin(), sorted.end());
    std::vector<Point> upper = chain(sorted.rbegin(), sorted.rend());
    std::vector<Point> hull;
    if (!lower.empty())
        hull.insert(hull.end(), lower.begin(), lower.end() - 1);
    if (!upper.empty())
        hull.insert(hull.end(), upper.begin(), upper.end() - 1);
    return hull;
}

float points_diameter(std::span<const Point> points)
{
    const std::vector<Point> hull = convex_hull_from_points(points);
    if (hull.size() < 2)
        return 0.0f;
    NotNan best;
    for (std::size_t i = 0; i < hull.size(); ++i)
        for (std::size_t j = i + 1; j < hull.size(); ++j)
            best = std::max(best, NotNan(hull[i].sq_distance(hull[j]), "NaN in polygon diameter"));
    return std::sqrt(best.get());
}

void merge_near_duplicates(std::vector<Point>& points)
{
    if (points.empty())
        return;
    const float tol = points_diameter(points) * 1e-5f;
    const float tol2 = tol * tol;
    std::vector<Point> kept;
    kept.reserve(points.size());
    kept.push_back(points.front());
    for (std::size_t k = 1; k < points.size(); ++k)
        if (!(points[k].sq_distance(kept.back()) < tol2))
            kept.push_back(points[k]);
    while (kept.size() >= 2 && kept.back().sq_distance(kept.front()) < tol2)
        kept.pop_back();
    points = std::move(kept);
}

ShapeResult<SimplePolygon> SimplePolygon::from_points(std::vector<Point> points)
{
    if (points.size() >= 2 && points.back() == points.front())
        points.pop_back();
    // Merging cannot add points, so a list refused here is refused by try_new the same way; the
    // check must come first because merging measures the list.
    if (auto refused = unmeasurable(points))
        return *refused;
    merge_near_duplicates(points);
    return try_new(std::move(points));
}

ShapeResult<SimplePolygon> SimplePolygon::try_new(std::vector<Point> points)
{
    if (auto refused = unmeasurable(points))
        return *refused;
    merge_near_duplicates(points);
    if (points.size() < 3)
        return ShapeError(PolygonError::too_few_points(points.size()));
    if (auto d = first_duplicate(points))
        return ShapeError(PolygonError::duplicate_points(d->first, d->second));
    if (auto x = first_intersection(points))
        return ShapeError(PolygonError::intersecting_edges(x->first, x->second));

    float a = internal::signed_area(points);
    if (a == 0.0f)
        return ShapeError(PolygonError::no_area());
    if (a < 0.0f) {
        std::reverse(points.begin(), points.end());
        a = -a;
    }
    const float diameter = points_diameter(points);
    // Finite coordinates near the float range can still overflow the measures.
    if (!std::isfinite(a) || !std::isfinite(diameter))
        return ShapeError("simple polygon is too large to be measured: " + points_text(points));

    SimplePolygon poly;
    poly.vertices = std::move(points);
    poly.area = a;
    poly.diameter = diameter;
    poly.bbox = Rect::bounding(poly.vertices);
    for (std::uint64_t levels : {10u, 14u, 18u, 22u}) {
        if (auto pole = compute_pole(poly, {}, levels)) {
            poly.pole = *pole;
            return poly;
        }
    }
    return ShapeError(
        "no pole found with up to 22 levels of recursion. Please check the input shape: " +
        points_text(poly.vertices));
}

namespace {

// approx_equal with a quick exit for values clearly apart: more than 2^-23 apart and more than
// 1e-6 relative is also more than 4 ULPs apart, so the full test would say no.
inline bool near_equal(float a, float b)
{
    const float d = std::fabs(a - b);
    if (d > 1.1920929e-7f && d > 1e-6f * std::max(std::fabs(a), std::fabs(b)))
        return false;
    return approx_equal(a, b);
}

} // namespace

bool SimplePolygon::contains_point(Point p) const
{
    if (p.x < bbox.x_min || p.x > bbox.x_max || p.y < bbox.y_min || p.y > bbox.y_max)
        return false;
    const Edge ray{p, Point{bbox.x_max + (bbox.x_max - bbox.x_min), p.y}};
    // A vertex lies on the ray (level with p, to its right) or strictly below p, or neither.
    auto classify = [&](Point q, bool& on, bool& below) {
        const bool level = near_equal(q.y, p.y);
        on = level && q.x > p.x && !near_equal(q.x, p.x);
        below = !level && q.y < p.y;
    };
    std::size_t count = 0;
    const std::size_t n = vertices.size();
    // Each vertex is the end of one edge and the start of the next: classify it once.
    bool s_on = false, s_below = false;
    classify(vertices[0], s_on, s_below);
    for (std::size_t k = 0; k < n; ++k) {
        const Point s = vertices[k];
        const Point e = vertices[k + 1 == n ? 0 : k + 1];
        bool e_on = false, e_below = false;
        classify(e, e_on, e_below);
        if (s_on || e_on) {
            if (s_below || e_below)
                ++count;
        } else if (std::min(s.y, e.y) <= p.y && p.y <= std::max(s.y, e.y) &&
                   std::max(s.x, e.x) >= p.x && ray.collides_with(Edge{s, e})) {
            // The first three tests are the bounding-box step of collides_with, which always
            // fails for edges off the ray's line or left of p.
            ++count;
        }
        s_on = e_on;
        s_below = e_below;
    }
    return count % 2 == 1;
}

const SPSurrogate& SimplePolygon::surrogate_ref() const
{
    if (!surrogate)
        invariant_failure("surrogate not generated");
    return *surrogate;
}

std::optional<ShapeError> SimplePolygon::generate_surrogate(const SPSurrogateConfig& config)
{
    if (surrogate && surrogate->config == config)
        return std::nullopt;
    auto s = SPSurrogate::try_new(*this, config);
    if (!s)
        return s.error();
    surrogate = std::move(*s);
    return std::nullopt;
}

// ---- pole of inaccessibility ----------------------------------------------------------------

namespace {

// Squared distance from p to the nearest edge of the polygon, the square of the smallest
// Edge::distance_to.
float min_sq_edge_distance(const SimplePolygon& poly, Point p)
{
    const auto& v = poly.vertices;
    const std::size_t n = v.size();
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t k = 0; k < n; ++k)
        best = std::min(
            best, p.sq_distance(internal::nearest_on_segment(v[k], v[k + 1 == n ? 0 : k + 1], p)));
    return best;
}

internal::CentreFacts centre_facts(const SimplePolygon& poly, Point c, internal::PoleMemo* memo)
{
    if (!memo)
        return {poly.contains_point(c), std::sqrt(min_sq_edge_distance(poly, c))};
    const std::uint64_t key =
        (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(c.x)) << 32) |
        std::bit_cast<std::uint32_t>(c.y);
    auto [it, fresh] = memo->try_emplace(key);
    if (fresh)
        it->second = {poly.contains_point(c), std::sqrt(min_sq_edge_distance(poly, c))};
    return it->second;
}

PoleCell evaluate_cell(const SimplePolygon& poly, std::span<const Circle> earlier, const Rect& r,
                       std::uint64_t depth, internal::PoleMemo* memo)
{
    const Point c = r.centre();
    const internal::CentreFacts facts = centre_facts(poly, c, memo);
    bool usable = facts.inside;
    // The smallest edge distance is taken on squared distances with one square root: the same
    // value as the minimum of Edge::distance_to, since the square root is monotonic.
    float dist = std::min(std::numeric_limits<float>::max(), facts.edge_distance);
    for (const Circle& e : earlier) {
        const float sq = c.sq_distance(e.center);
        if (!(e.radius * e.radius < sq))
            usable = false;
        const float diff = std::fabs(std::sqrt(sq) - e.radius);
        if (std::isnan(diff))
            invariant_failure("NaN distance in pole search");
        dist = std::min(dist, diff);
    }
    return PoleCell{r, depth, 0.5f * r.diagonal(), usable ? dist : -dist, c};
}

} // namespace

std::optional<Circle> compute_pole(const SimplePolygon& polygon, std::span<const Circle> earlier,
                                   std::uint64_t levels)
{
    return internal::compute_pole_memo(polygon, earlier, levels, nullptr);
}

namespace {

// The polygon's bbox made square around its centre: the root cell of the search.
Rect pole_root(const SimplePolygon& polygon)
{
    Rect root = polygon.bbox;
    const float w = root.width();
    const float h = root.height();
    if (w > h) {
        const float d = (w - h) * 0.5f;
        root = Rect::ordered(root.x_min, root.y_min - d, root.x_max, root.y_max + d);
    } else if (h > w) {
        const float d = (h - w) * 0.5f;
        root = Rect::ordered(root.x_min - d, root.y_min, root.x_max + d, root.y_max);
    }
    return root;
}

// Four vertices joined by horizontal and vertical edges.
bool is_axis_rectangle(const SimplePolygon& polygon)
{
    const auto& v = polygon.vertices;
    if (v.size() != 4)
        return false;
    for (std::size_t k = 0; k < 4; ++k) {
        const Point a = v[k];
        const Point b = v[(k + 1) % 4];
        if (a.x != b.x && a.y != b.y)
            return false;
    }
    return true;
}

} // namespace

std::optional<Circle> internal::compute_pole_memo(const SimplePolygon& polygon,
                                                  std::span<const Circle> earlier,
                                                  std::uint64_t levels, internal::PoleMemo* memo)
{
    // On a rectangle the root cell's centre is the answer: every deeper cell's centre lies off
    // the rectangle's middle line by at least a 2^-levels share of the root, far more than
    // rounding, so its distance to the nearer long side is smaller and it never wins. The
    // strip's rectangle is built anew at every change of strip width, and its long ridge kept
    // thousands of cells of the search alive each time.
    if (earlier.empty() && is_axis_rectangle(polygon)) {
        const PoleCell root = evaluate_cell(polygon, earlier, pole_root(polygon), levels, memo);
        if (root.value > 0.0f)
            return Circle{root.centre, root.value};
    }
    return compute_pole_search(polygon, earlier, levels, memo);
}

std::optional<Circle> internal::compute_pole_search(const SimplePolygon& polygon,
                                                    std::span<const Circle> earlier,
                                                    std::uint64_t levels, internal::PoleMemo* memo)
{
    const Rect root = pole_root(polygon);
    // A sliver whose width vanishes next to its length keeps every cell along it alive down to
    // the last level (about 2^(levels+1) cells): at 22 levels that is seconds and most of a
    // gigabyte for one item. Garment outlines need a few thousand cells; past the budget the
    // search gives up as if it had found no pole.
    constexpr std::size_t kMaxCells = std::size_t{1} << 20;
    std::size_t cells = 1;
    std::deque<PoleCell> queue;
    queue.push_back(evaluate_cell(polygon, earlier, root, levels, memo));
    std::optional<Circle> best;
    while (!queue.empty()) {
        const PoleCell cell = queue.front();
        queue.pop_front();
        const float best_radius = best ? best->radius : 0.0f;
        if (cell.value > best_radius)
            best = Circle{cell.centre, cell.value};
        const float bound = best ? best->radius : 0.0f;
        const Point c = cell.centre;
        const Rect& r = cell.rect;
        if (cell.value + cell.half_diagonal > bound && cell.depth > 0 && r.x_min < c.x &&
            c.x < r.x_max && r.y_min < c.y && c.y < r.y_max) {
            cells += 4;
            if (cells > kMaxCells)
                return std::nullopt;
            for (const Rect& q : r.quadrants())
                queue.push_back(evaluate_cell(polygon, earlier, q, cell.depth - 1, memo));
        }
    }
    return best;
}

} // namespace varnel
