#include "engine/varnel/src/geometry/shape_modification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/varnel/src/geometry/testing/polygons.h"

namespace varnel {
namespace {

using Pts = std::vector<Point>;
using testshapes::make;

const Pts kLHexagon{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TEST(ReduceVertices, LHexagonWorkedExample)
{
    const auto l = make(kLHexagon);
    struct Case
    {
        float tolerance;
        Pts expected;
    };
    const Case cases[] = {
        {0.1f, kLHexagon}, // the cheapest edit changes the area by 1/6
        {0.2f, {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 2}}},
        {0.4f, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tolerance);
        EXPECT_EQ(reduce_vertices(l, ModifyDirection::Grow, c.tolerance).vertices, c.expected);
    }
}

TEST(ReduceVertices, TriangleAndRectangleKeepTheirCorners)
{
    const auto tri = make({{0, 0}, {4, 0}, {1, 3}});
    EXPECT_EQ(reduce_vertices(tri, ModifyDirection::Grow, 1.0f).vertices, tri.vertices);
    // The mid-side vertex goes (collinear, no area change); the convex pairs of a rectangle
    // have parallel neighbouring edges, so no apex exists.
    const auto sq = make({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    for (auto dir : {ModifyDirection::Grow, ModifyDirection::Shrink}) {
        SCOPED_TRACE(static_cast<int>(dir));
        EXPECT_EQ(reduce_vertices(sq, dir, 0.4f).vertices,
                  (Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    }
}

TEST(ReduceVertices, ShrinkCutsConvexCorners)
{
    // Shrink removes a convex vertex of a pentagon roof when the triangle cut off is small.
    const auto roof = make({{0, 0}, {10, 0}, {10, 10}, {5, 10.1f}, {0, 10}});
    const auto r = reduce_vertices(roof, ModifyDirection::Shrink, 0.01f);
    EXPECT_EQ(r.vertices, (Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // Grow may not add the apex above the roof: it lies outside the input's bounding box.
    EXPECT_EQ(reduce_vertices(roof, ModifyDirection::Grow, 0.01f).vertex_count(), 5u);
}

TEST(ReduceVertices, StopsBeforeExceedingTolerance)
{
    const auto l = make(kLHexagon);
    EXPECT_EQ(reduce_vertices(l, ModifyDirection::Grow, 0.001f).vertices, kLHexagon);
    EXPECT_EQ(reduce_vertices(l, ModifyDirection::Shrink, 0.001f).vertices, kLHexagon);
}

TEST(ReduceVertices, EditLeavingShortEdgeIsSkipped)
{
    // A notch 2e-5 wide and 5 deep in the top side: removing its tip is the cheapest edit but
    // would leave the mouth as an edge shorter than 1e-5 x diameter; no other edit is valid.
    const Pts notched{{0, 0},          {10, 0}, {10, 10}, {5.00002f, 10},
                      {5.00001f, 5}, {5, 10}, {0, 10}};
    EXPECT_EQ(reduce_vertices(make(notched), ModifyDirection::Grow, 0.001f).vertices, notched);
}

TEST(ConvexPairApex, MeetsContinuedEdges)
{
    const Pts pentagon{{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 2}};
    auto apex = convex_pair_apex(pentagon, Corner{1, 2, 3}, Corner{2, 3, 4});
    ASSERT_TRUE(apex.has_value());
    EXPECT_EQ(*apex, Point(2, 2));
    // Parallel neighbouring edges: no apex.
    const Pts sq{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_FALSE(convex_pair_apex(sq, Corner{0, 1, 2}, Corner{1, 2, 3}).has_value());
    EXPECT_EQ(candidate_area_change(sq, ConvexPair{Corner{0, 1, 2}, Corner{1, 2, 3}}),
              std::numeric_limits<float>::infinity());
    EXPECT_EQ(candidate_area_change(kLHexagon, ConcaveCorner{Corner{2, 3, 4}}), 0.5f);
}

TEST(ConvexPairApexDeathTest, NonConsecutiveCorners)
{
    const Pts sq{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_DEATH((void)convex_pair_apex(sq, Corner{0, 1, 2}, Corner{2, 3, 0}),
                 "non-consecutive corners Corner\\(0, 1, 2\\),Corner\\(2, 3, 0\\)");
}

// A 100 x 100 square with a slot `width` wide and 50 deep in the middle of its top side.
Pts slotted_square(float width)
{
    const float l = 50.0f - width / 2, r = 50.0f + width / 2;
    return {{0, 0}, {100, 0}, {100, 100}, {r, 100}, {r, 50}, {l, 50}, {l, 100}, {0, 100}};
}

TEST(CloseConcavities, NarrowSlotClosesWideSlotStays)
{
    const auto narrow =
        close_concavities(make(slotted_square(0.5f)), ModifyDirection::Grow, 0.01f, 0.01f);
    EXPECT_EQ(narrow.vertices,
              (Pts{{0, 0}, {100, 0}, {100, 100}, {50.25f, 100}, {49.75f, 100}, {0, 100}}));
    const auto wide_in = make(slotted_square(2.0f));
    EXPECT_EQ(close_concavities(wide_in, ModifyDirection::Grow, 0.01f, 0.01f).vertices,
              wide_in.vertices);
    // A pocket too large for the area ratio stays open too.
    EXPECT_EQ(close_concavities(make(slotted_square(0.5f)), ModifyDirection::Grow, 0.01f, 0.001f)
                  .vertex_count(),
              8u);
}

TEST(CloseConcavities, ShrinkCutsNarrowSpike)
{
    // A thin spike sticking out of the top side: in Shrink its base is bridged from inside.
    const Pts spiked{{0, 0},    {100, 0},      {100, 100}, {50.25f, 100},
                     {50, 140}, {49.75f, 100}, {0, 100}};
    const auto r = close_concavities(make(spiked), ModifyDirection::Shrink, 0.01f, 0.01f);
    EXPECT_EQ(r.vertices,
              (Pts{{0, 0}, {100, 0}, {100, 100}, {50.25f, 100}, {49.75f, 100}, {0, 100}}));
}

// Property: on seeded random star polygons Grow results cover the input and Shrink results lie
// inside it, and the area change stays within the tolerance.
TEST(ShapeModification, GrowCoversShrinkStaysInside)
{
    std::mt19937 rng(20261219);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const auto input = make(testshapes::random_star(rng, 12 + trial % 30));
        for (auto dir : {ModifyDirection::Grow, ModifyDirection::Shrink}) {
            SCOPED_TRACE(dir == ModifyDirection::Grow ? "grow" : "shrink");
            const float tol = 0.05f;
            const auto reduced = reduce_vertices(input, dir, tol);
            EXPECT_LE(std::fabs(reduced.area - input.area) / input.area, tol * 1.0001f);
            const auto closed = close_concavities(input, dir, 0.2f, 0.05f);
            for (const auto* out : {&reduced, &closed}) {
                if (dir == ModifyDirection::Grow) {
                    EXPECT_GE(out->area, input.area * 0.99999f);
                    EXPECT_TRUE(testshapes::covers(*out, input, 1e-4f));
                } else {
                    EXPECT_LE(out->area, input.area * 1.00001f);
                    EXPECT_TRUE(testshapes::covers(input, *out, 1e-4f));
                }
            }
        }
    }
}

} // namespace
} // namespace varnel
