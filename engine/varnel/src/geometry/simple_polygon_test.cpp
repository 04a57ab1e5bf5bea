/*
 * Checks how simple polygons are built, refused and measured, together with the hull, diameter and
 * text helpers and the search for the pole, a circle inside the outline. Construction tests
 * compare stored fields or exact error texts, so a reworded message or a changed order of checks
 * fails here. Pole tests take the pole stored in a built polygon and hold it against edge
 * distances, a follow-up search or the full search. Random scenes use fixed seeds, so a failing
 * trial number can be run again, and point containment is compared with a plain crossing count
 * kept next to its test.
 */
#include "engine/varnel/src/geometry/internal/pole_search.h"
#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace varnel {
namespace {

using Pts = std::vector<Point>;

// Builds an outline the test expects to be accepted; a refusal is logged with its message as a
// test failure before value() is reached.
SimplePolygon make(Pts pts)
{
    auto r = SimplePolygon::try_new(std::move(pts));
    if (!r)
        ADD_FAILURE() << r.error().message();
    return std::move(r).value();
}

TEST(SimplePolygon, SquareFromPointsIsMeasured)
{
    // The fifth point closes the ring by repeating the first and must not be stored, hence four
    // vertices. The diameter is the diagonal, sqrt(10 * 10 + 10 * 10) = 14.142136.
    auto r = SimplePolygon::from_points({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(r->vertex_count(), 4u);
    EXPECT_EQ(r->area, 100.0f);
    EXPECT_EQ(r->diameter, 14.142136f);
    EXPECT_EQ(r->bbox, (Rect{0, 0, 10, 10}));
    EXPECT_EQ(r->pole.center, Point(5, 5));
    EXPECT_EQ(r->pole.radius, 5.0f);
    // Construction alone makes no surrogate; generate_surrogate has to be called for one.
    EXPECT_FALSE(r->surrogate.has_value());
}

TEST(SimplePolygon, ClockwiseInputIsReversed)
{
    // The whole list is reversed to make it counter-clockwise, so the first input point ends up
    // last. Anything that holds vertex indices from before construction must allow for this.
    const auto p = make({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(p.vertices, (Pts{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    EXPECT_EQ(p.area, 100.0f);
}

TEST(SimplePolygon, NearDuplicateIsMerged)
{
    // Of two neighbours 0.00001 apart the earlier one stays, so (10, 0) survives with its exact
    // coordinates.
    const auto p = make({{0, 0}, {10, 0}, {10, 0.00001f}, {10, 10}, {0, 10}});
    EXPECT_EQ(p.vertices, (Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(SimplePolygon, MergeDropsTrailingPointsNearTheFirst)
{
    // The list is treated as a ring: both points at the end lie within tolerance of (0, 0), and
    // both go while the first point stays.
    Pts pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.00001f}, {0.00001f, 0}};
    merge_near_duplicates(pts);
    EXPECT_EQ(pts, (Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(SimplePolygon, ConstructionErrorsInOrder)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        Pts points;
        const char* message;
    };
    // Each input is picked so that the order of checks shows in the message. Merging comes before
    // counting, so three points with a near duplicate are reported as two. In the fourth duplicate
    // case both pairs (0, 4) and (1, 3) match; scanning by the smaller index first gives 0 and 4,
    // while scanning by the larger would give 1 and 3. In the bow tie, edge 0 from (0, 0) to (10,
    // 10) meets edge 2 from (10, 0) to (0, 10) at (5, 5).
    const Case cases[] = {
        {"two points", {{0, 0}, {1, 0}}, "simple polygon must have at least 3 points, it has 2"},
        {"merged below three",
         {{0, 0}, {10, 0}, {10, 0.00001f}},
         "simple polygon must have at least 3 points, it has 2"},
        {"touching at repeated vertex",
         {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}},
         "simple polygon contains duplicate points 2 and 5"},
        {"duplicates reported by smallest i",
         {{0, 0}, {4, 0}, {4, 4}, {4, 0}, {0, 0}, {0, 4}},
         "simple polygon contains duplicate points 0 and 4"},
        {"bow tie",
         {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
         "simple polygon contains intersecting edges 0 and 2"},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, "simple polygon has no area"},
        {"infinite coordinate",
         {{0, 0}, {inf, 0}, {1, 1}},
         "simple polygon has a non-finite coordinate in point 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = SimplePolygon::try_new(c.points);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), c.message);
        // Both ways of construction must refuse with the same text, so from_points may not add or
        // reorder checks that these inputs can reach.
        auto f = SimplePolygon::from_points(c.points);
        ASSERT_FALSE(f.has_value());
        EXPECT_EQ(f.error().message(), c.message);
    }
}

TEST(SimplePolygon, ErrorKindsAreTyped)
{
    auto r = SimplePolygon::try_new({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    ASSERT_NE(r.error().polygon_error(), nullptr);
    EXPECT_EQ(*r.error().polygon_error(), PolygonError::intersecting_edges(0, 2));
}

TEST(SimplePolygon, NaNAndHugeCoordinatesAreRefusedNotAborted)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(SimplePolygon::from_points({{0, 0}, {1, 0}, {nan, 1}}).has_value());
    // The last point repeats the first, which leaves two, and the count is reported ahead of the
    // infinite coordinates.
    EXPECT_EQ(SimplePolygon::from_points({{inf, 0}, {inf, 1}, {inf, 0}}).error().message(),
              "simple polygon must have at least 3 points, it has 2");
    // Every coordinate is finite here, but the width, max - (-max), overflows to infinity, so
    // checking the input coordinates alone would not be enough.
    EXPECT_FALSE(SimplePolygon::from_points({{-big, -big}, {big, -big}, {big, big}, {-big, big}})
                     .has_value());
}

// A sliver 5 wide and 1e18 long (from the instance fuzzer): its pole search kept millions of
// cells alive down to 22 levels (seconds and ~700 MB per item); it is refused within a bounded
// search instead.
TEST(SimplePolygon, SliverWithoutPoleIsRefusedWithinBoundedSearch)
{
    const auto r = SimplePolygon::from_points({{2, 0}, {0, 0}, {0, 1e13f}, {5, 1e18f}});
    ASSERT_FALSE(r.has_value());
    // rfind with position 0 matches only at the start, so the rest of the message is left open.
    EXPECT_EQ(r.error().message().rfind("no pole found with up to 22 levels of recursion", 0), 0u);
}

TEST(ConvexHull, MonotoneChain)
{
    struct Case
    {
        const char* name;
        Pts input;
        Pts hull;
    };
    // Hulls run counter-clockwise from the point with the smallest x, then the smallest y, which
    // is why the two-point input comes back swapped. One point gives an empty hull, and repeated
    // points appear once. The notch at (1, 0.5) lies inside the square and drops out.
    const Case cases[] = {
        {"collinear middle left out", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, {{0, 0}, {2, 0}, {1, 1}}},
        {"empty", {}, {}},
        {"single point", {{3, 3}}, {}},
        {"two points", {{1, 1}, {0, 0}}, {{0, 0}, {1, 1}}},
        {"repeated points", {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}}},
        {"notched square",
         {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convex_hull_from_points(c.input), c.hull);
    }
}

TEST(PointsDiameter, HullPairs)
{
    // One point or none has no pair to measure and gives zero; otherwise the farthest pair counts,
    // here (0, 0) and (3, 4) with sqrt(9 + 16) = 5.
    EXPECT_EQ(points_diameter(Pts{{1, 1}}), 0.0f);
    EXPECT_EQ(points_diameter(Pts{}), 0.0f);
    EXPECT_EQ(points_diameter(Pts{{0, 0}, {3, 4}, {1, 1}}), 5.0f);
}

TEST(SimplePolygon, ContainsPointOnEdgesAndCorners)
{
    const auto sq = make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    struct Case
    {
        Point p;
        bool inside;
    };
    // The boundary is only half included: points on the top and right sides count as inside, those
    // on the bottom and left sides as outside. This follows from casting the ray towards larger x,
    // see reference_contains.
    const Case cases[] = {
        {{0.5f, 0.5f}, true}, {{0.5f, 1}, true},  {{1, 0.5f}, true},      {{0.5f, 0}, false},
        {{0, 0.5f}, false},   {{2, 0.5f}, false}, {{-0.1f, 0.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(sq.contains_point(c.p), c.inside);
    }
    // A ray through a vertex of a concave outline must count it once.
    const auto notch = make({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
    // The ray at y = 2 touches the notch tip (2, 2), whose two edges both rise from it and add
    // nothing, then crosses the right side: one crossing, inside. From (2, 3) it crosses the slope
    // at (3, 3) and the right side: two, outside.
    EXPECT_TRUE(notch.contains_point({1, 2}));
    EXPECT_FALSE(notch.contains_point({2, 3}));
    EXPECT_TRUE(notch.contains_point({3.5f, 3}));
}

TEST(ComputePole, RectangleTieKeepsFirstCentre)
{
    // Any centre from (5, 5) to (15, 5) allows radius 5, so the radius alone does not settle the
    // answer; the middle one is expected.
    const auto r = make({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    EXPECT_EQ(r.pole.center, Point(10, 5));
    EXPECT_EQ(r.pole.radius, 5.0f);
}

TEST(ComputePole, EarlierCirclesAreAvoided)
{
    const auto sq = make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const Circle first = sq.pole;
    auto next = compute_pole(sq, std::span<const Circle>(&first, 1), 10);
    ASSERT_TRUE(next.has_value());
    EXPECT_GT(next->radius, 0.0f);
    // Two circles are clear of each other when their centres are at least the sum of the radii
    // apart; the 1e-4 allows for rounding.
    EXPECT_GE(next->center.distance(first.center), first.radius + next->radius - 1e-4f);
    EXPECT_TRUE(sq.contains_point(next->center));
}

// Property: on random star polygons the pole lies inside and its circle clears every edge.
TEST(ComputePole, PoleIsInsideOnRandomStars)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> radius(2.0f, 10.0f);
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE(trial);
        Pts pts;
        // The trials cover 5 to 16 vertices. Angles grow steadily around the origin, so the
        // outline does not cross itself whatever radii are drawn.
        const int n = 5 + trial % 12;
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831855f * static_cast<float>(k) / static_cast<float>(n);
            const float r = radius(rng);
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        const auto p = make(pts);
        EXPECT_TRUE(p.contains_point(p.pole.center));
        // Distances are taken to whole edges, not just corners. The factor 0.9999 absorbs rounding
        // in the distance and radius.
        for (std::size_t k = 0; k < p.vertex_count(); ++k)
            EXPECT_GE(p.edge(k).distance_to(p.pole.center), p.pole.radius * 0.9999f);
    }
}

// Rectangles take their pole in closed form; it must be the full search's answer bit for bit,
// strips of every proportion and position included.
TEST(ComputePole, RectangleShortcutGivesTheSearchsPole)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> side(0.001f, 1.0f);
    std::uniform_real_distribution<float> scale_exp(-3.0f, 5.0f);
    std::uniform_real_distribution<float> shift(-1.0f, 1.0f);
    std::vector<Rect> boxes = {{0, 0, 20, 10},    {0, 0, 10, 20},    {0, 0, 7, 7},
                               {0, 0, 60000, 40}, {2, 2, 61.3f, 38}, {-5e4f, 3, 5e4f, 4}};
    for (int trial = 0; trial < 120; ++trial) {
        // Sizes spread over powers of ten from 1e-3 to 1e5, and the shift reaches 100 times the
        // scale, so that rounding of coordinates far from the origin is covered too.
        const float s = std::pow(10.0f, scale_exp(rng));
        const float x = shift(rng) * 100.0f * s;
        const float y = shift(rng) * 100.0f * s;
        boxes.push_back({x, y, x + side(rng) * s, y + side(rng) * s});
    }
    for (const Rect& b : boxes) {
        SCOPED_TRACE(::testing::Message()
                     << b.x_min << " " << b.y_min << " " << b.x_max << " " << b.y_max);
        const auto r = SimplePolygon::try_new(
            {{b.x_min, b.y_min}, {b.x_max, b.y_min}, {b.x_max, b.y_max}, {b.x_min, b.y_max}});
        ASSERT_TRUE(r.has_value()) << r.error().message();
        // Calls the search directly, with no circles to avoid and no memo, because the pole stored
        // by try_new may have come from the closed form. The comparisons below are exact on
        // purpose.
        const auto searched = internal::compute_pole_search(*r, {}, 10, nullptr);
        ASSERT_TRUE(searched.has_value());
        EXPECT_EQ(r->pole.center, searched->center);
        EXPECT_EQ(r->pole.radius, searched->radius);
    }
}

TEST(SimplePolygon, PointsText)
{
    EXPECT_EQ(points_text(Pts{{0, 0}, {10, 0}, {10, 10}}),
              "[Point(0.0, 0.0), Point(10.0, 0.0), Point(10.0, 10.0)]");
}

} // namespace
} // namespace varnel

namespace varnel {
namespace {

Result<float> area_of(std::vector<Point> pts)
{
    // VARNEL_TRY leaves the function early with the converted error, so the area is read only from
    // a valid polygon.
    VARNEL_TRY(auto poly, SimplePolygon::from_points(std::move(pts)).into_result());
    return poly.area;
}

TEST(SimplePolygon, ErrorsBecomeEngineErrors)
{
    auto bad = area_of({{0, 0}, {1, 0}});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().to_string(), "simple polygon must have at least 3 points, it has 2");
    // Half of a unit square; shows that the value passes through the same conversion unharmed.
    auto good = area_of({{0, 0}, {1, 0}, {0, 1}});
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 0.5f);
}

} // namespace
} // namespace varnel

namespace varnel {
namespace {

// The containment rule written out literally, as the reference for the optimised one.
bool reference_contains(const SimplePolygon& poly, Point p)
{
    const Rect& b = poly.bbox;
    // Points exactly on the box pass this test, so boundary points are decided by the count below.
    if (p.x < b.x_min || p.x > b.x_max || p.y < b.y_min || p.y > b.y_max)
        return false;
    // The ray ends one box width beyond the right side, so its far end cannot touch the outline.
    // For the unit square it ends at x = 2.
    const Edge ray{p, {b.x_max + (b.x_max - b.x_min), p.y}};
    auto on_ray = [&](Point q) {
        // A vertex at p itself, within tolerance, is not on the ray.
        return approx_equal(q.y, p.y) && q.x > p.x && !approx_equal(q.x, p.x);
    };
    auto below = [&](Point q) { return !approx_equal(q.y, p.y) && q.y < p.y; };
    int count = 0;
    for (std::size_t k = 0; k < poly.vertex_count(); ++k) {
        const Edge e = poly.edge(k);
        // An edge with an end on the ray counts only if its other end lies below. A vertex passed
        // from below to above thus counts once, and one merely touched from above counts zero. On
        // the unit square, (0.5, 1) has the corner (1, 1) on its ray and the right side below it:
        // one, inside. From (0.5, 0) no edge goes below: zero, outside.
        if (on_ray(e.start) || on_ray(e.end)) {
            count += (below(e.start) || below(e.end)) ? 1 : 0;
        } else if (ray.collides_with(e)) {
            ++count;
        }
    }
    return count % 2 == 1;
}

TEST(SimplePolygon, ContainsPointMatchesReferenceOnRandomScenes)
{
    std::mt19937 rng(99);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const int n = 5 + trial * 3;
        std::vector<Point> pts;
        std::uniform_real_distribution<float> radius(1.0f, 50.0f);
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831855f * static_cast<float>(k) / static_cast<float>(n);
            // Round to a coarse grid so that many query points fall on vertices and edges.
            const float r = std::round(radius(rng));
            pts.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
        }
        auto poly = SimplePolygon::try_new(pts);
        // Rounding to whole numbers can make vertices coincide or edges cross; such outlines are
        // refused and skipped.
        if (!poly)
            continue;
        std::uniform_int_distribution<int> coord(-52, 52);
        // Queries lie on a grid of halves from -26 to 26, so many share a y with some vertex.
        for (int q = 0; q < 400; ++q) {
            const Point p{static_cast<float>(coord(rng)) * 0.5f,
                          static_cast<float>(coord(rng)) * 0.5f};
            ASSERT_EQ(poly->contains_point(p), reference_contains(*poly, p)) << p.x << "," << p.y;
        }
        // Queries at each vertex and a hair beside it exercise the tolerance of approx_equal,
        // where a faster rule would most easily differ.
        for (const Point& v : poly->vertices) {
            for (const Point& d :
                 {Point(0, 0), Point(1e-7f, 0), Point(0, -1e-7f), Point(3e-6f, 0)}) {
                const Point p = v + d;
                ASSERT_EQ(poly->contains_point(p), reference_contains(*poly, p))
                    << p.x << "," << p.y;
            }
        }
    }
}

} // namespace
} // namespace varnel
