/*
 * Checks the geometry primitives mostly through tables of small cases whose results can be worked
 * out by hand. Refusal tests first assert that an Outcome holds no value and then read its error,
 * while measuring tests compare with exact or nearly exact floats. Several tests build Rect and
 * Edge directly as aggregates, which skips the checks in try_new and lets invalid or degenerate
 * shapes be used as input. Tests that feed NaN to comparisons hold an AllowInvalid object for
 * their whole scope.
 */
#include "engine/varnel/src/geometry/primitives.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnel {
namespace {

TEST(ApproxEqual, EpsilonAndUlpRules)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    struct Case
    {
        float a, b;
        bool equal;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.0f, 1.0000001f, true},    // within epsilon
        {1000.0f, 1000.0001f, true}, // one ULP
        {1000.0f, 1000.001f, false}, // > 4 ULPs and > epsilon
        {0.0f, -0.0f, true},
        {1.0f, std::nextafter(std::nextafter(1.0f, 2.0f), 2.0f), true},
        {1e10f, 1e10f + 4096.0f, true},  // 4 ULPs at 1e10 (ULP 1024)
        {1e10f, 1e10f + 5120.0f, false}, // 5 ULPs
        {-1e-30f, 1e-30f, true},         // tiny values across zero: within epsilon
        {-1e30f, 1e30f, false},          // opposite signs far apart: no wrap-around
        {nan, nan, true},                // identical NaN patterns
        {nan, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        // Both argument orders are tried because the step difference changes sign when they are
        // swapped, and the result must not.
        EXPECT_EQ(approx_equal(c.a, c.b), c.equal);
        EXPECT_EQ(approx_equal(c.b, c.a), c.equal);
    }
}

TEST(PolygonError, MessagesAndDebugForms)
{
    struct Case
    {
        PolygonError error;
        const char* message;
        const char* debug;
    };
    // The expected texts fix two number styles: message() writes rectangle bounds and radii
    // plainly, as in 0 or -1, while points and all floats in debug() keep a decimal, as in 1.0.
    const Case cases[] = {
        {PolygonError::too_few_points(2), "simple polygon must have at least 3 points, it has 2",
         "TooFewPoints(2)"},
        {PolygonError::duplicate_points(1, 4), "simple polygon contains duplicate points 1 and 4",
         "DuplicatePoints(1, 4)"},
        {PolygonError::intersecting_edges(0, 2),
         "simple polygon contains intersecting edges 0 and 2", "IntersectingEdges(0, 2)"},
        {PolygonError::no_area(), "simple polygon has no area", "NoArea"},
        {PolygonError::invalid_rect(0, 0, 0, 1),
         "invalid rectangle, x_min: 0, x_max: 0, y_min: 0, y_max: 1",
         "InvalidRect { x_min: 0.0, y_min: 0.0, x_max: 0.0, y_max: 1.0 }"},
        {PolygonError::invalid_circle({1, 2}, -1),
         "invalid circle, center: Point(1.0, 2.0), radius: -1",
         "InvalidCircle { center: Point(1.0, 2.0), radius: -1.0 }"},
        {PolygonError::degenerate_edge({1, 2}),
         "degenerate edge, Point(1.0, 2.0) == Point(1.0, 2.0)", "DegenerateEdge(Point(1.0, 2.0))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debug);
        EXPECT_EQ(c.error.message(), c.message);
        EXPECT_EQ(c.error.debug(), c.debug);
    }
}

TEST(Rect, ConstructionRefusesDegenerateAndNaN)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Rect::try_new(0, 0, 1, 1).has_value());
    // Each rectangle breaks one rule: zero width, zero height, reversed x bounds, and NaN as a
    // bound. They are only carriers for the four numbers, which try_new then judges.
    for (auto r : {Rect{0, 0, 0, 1}, Rect{0, 0, 1, 0}, Rect{2, 0, 1, 1}, Rect{nan, 0, 1, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << r.x_min << "," << r.y_min << "," << r.x_max << "," << r.y_max);
        auto res = Rect::try_new(r.x_min, r.y_min, r.x_max, r.y_max);
        // ASSERT leaves the test on failure; going on would call error() on an Outcome that holds
        // a value, and std::get would throw.
        ASSERT_FALSE(res.has_value());
        EXPECT_EQ(res.error().kind(), PolygonError::Kind::InvalidRect);
    }
    EXPECT_EQ(Rect::try_new(0, 0, 0, 1).error().message(),
              "invalid rectangle, x_min: 0, x_max: 0, y_min: 0, y_max: 1");
}

TEST(Rect, MeasuresQuadrantsAndOverlap)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const Rect r{0, 0, 4, 2};
    EXPECT_EQ(r.centre(), Point(2, 1));
    EXPECT_FLOAT_EQ(r.diagonal(), std::sqrt(20.0f));
    // The split point is (2, 1), and the order is fixed as top right, top left, bottom left,
    // bottom right, so callers may index the parts.
    const auto q = r.quadrants();
    EXPECT_EQ(q[0], (Rect{2, 1, 4, 2}));
    EXPECT_EQ(q[1], (Rect{0, 1, 2, 2}));
    EXPECT_EQ(q[2], (Rect{0, 0, 2, 1}));
    EXPECT_EQ(q[3], (Rect{2, 0, 4, 1}));
    EXPECT_TRUE(Rect::closed_overlap(r, Rect{4, 2, 5, 3})); // corners touch
    EXPECT_FALSE(Rect::closed_overlap(r, Rect{4.001f, 0, 5, 1}));
    // The NaN point still offers its y of 0, which lies within -1 to 5 and changes nothing; its x
    // is ignored, leaving -2 to 4.
    const Point pts[] = {{1, 5}, {-2, 3}, {std::numeric_limits<float>::quiet_NaN(), 0}, {4, -1}};
    EXPECT_EQ(Rect::bounding(pts), (Rect{-2, -1, 4, 5}));
}

TEST(Rect, CentreOfLargeBoundsDoesNotOverflow)
{
    // The sum of the x bounds is 1.5 times the largest float, which would be infinite in 32-bit
    // arithmetic; the midpoint of 0.75 times that float is representable.
    const float big = std::numeric_limits<float>::max();
    EXPECT_EQ((Rect{big * 0.5f, 0, big, 1}).centre().x, big * 0.75f);
}

TEST(Circle, Validity)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(Circle::try_new({1, 2}, 0.0f).has_value());
    EXPECT_TRUE(Circle::try_new({1, 2}, -0.0f).has_value());
    // Covers a negative radius, an infinite centre, an infinite radius and a NaN radius; the
    // infinite radius would pass the sign test alone and needs the finiteness test.
    for (auto [c, r] : {std::pair{Point(1, 2), -1.0f}, std::pair{Point(inf, 0), 1.0f},
                        std::pair{Point(0, 0), inf},
                        std::pair{Point(0, 0), std::numeric_limits<float>::quiet_NaN()}}) {
        SCOPED_TRACE(r);
        auto res = Circle::try_new(c, r);
        ASSERT_FALSE(res.has_value());
        EXPECT_EQ(res.error().kind(), PolygonError::Kind::InvalidCircle);
    }
    EXPECT_EQ(Circle::try_new({1, 2}, -1).error().message(),
              "invalid circle, center: Point(1.0, 2.0), radius: -1");
}

TEST(Edge, DegenerateRefused)
{
    auto e = Edge::try_new({1, 2}, {1, 2});
    ASSERT_FALSE(e.has_value());
    EXPECT_EQ(e.error().message(), "degenerate edge, Point(1.0, 2.0) == Point(1.0, 2.0)");
    // A difference in one coordinate is enough to make an edge valid.
    EXPECT_TRUE(Edge::try_new({1, 2}, {1, 3}).has_value());
}

TEST(Edge, CollidesWith)
{
    struct Case
    {
        const char* name;
        Edge a, b;
        bool collide;
    };
    // In "end on interior", den is 2, t is 0.5 and u is exactly 1, so the closed range limit is
    // what makes it collide. "collinear overlapping" has overlapping boxes but den 0, hence false.
    const Case cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true},
        {"touching end points", {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, true},
        {"end on interior", {{0, 0}, {2, 0}}, {{1, 0}, {1, 1}}, true},
        {"collinear overlapping", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, false},
        {"parallel", {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, false},
        {"disjoint boxes", {{0, 0}, {1, 1}}, {{2, 2}, {3, 4}}, false},
        {"lines cross outside", {{0, 0}, {1, 1}}, {{0, 3}, {1.5f, 1.4f}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.collides_with(c.b), c.collide);
        // Swapping the edges swaps the roles of t and u, and the answer must stay the same.
        EXPECT_EQ(c.b.collides_with(c.a), c.collide);
    }
}

TEST(Edge, DistanceToPoint)
{
    const Edge e{{0, 0}, {10, 0}};
    EXPECT_FLOAT_EQ(e.distance_to({5, 3}), 3.0f);  // interior projection
    EXPECT_FLOAT_EQ(e.distance_to({-3, 4}), 5.0f); // before start
    EXPECT_FLOAT_EQ(e.distance_to({13, 4}), 5.0f); // after end
    // try_new would refuse this edge, so it is built as an aggregate. The offset to (4, 5) is 3
    // and 4, giving 5.
    const Edge zero{{1, 1}, {1, 1}};
    EXPECT_FLOAT_EQ(zero.distance_to({4, 5}), 5.0f); // zero length: distance to start
}

} // namespace
} // namespace varnel
