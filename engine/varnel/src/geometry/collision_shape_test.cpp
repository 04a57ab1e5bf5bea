#include "engine/varnel/src/geometry/collision_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/varnel/src/geometry/testing/polygons.h"

namespace varnel {
namespace {

using Pts = std::vector<Point>;
using testshapes::boundary_distance;
using testshapes::make;

const Pts kSquare10{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

ShapeSource source(Pts pts, CollisionShapeConfig cfg, ModifyDirection dir,
                   DTransformation pre = DTransformation::identity())
{
    ShapeSource s;
    s.shape = std::make_shared<const SimplePolygon>(make(std::move(pts)));
    s.pre_transform = pre;
    s.config = cfg;
    s.direction = dir;
    return s;
}

CollisionShapeConfig item_config(float half_separation)
{
    CollisionShapeConfig c;
    c.max_area_change = 0.001f;
    if (half_separation > 0)
        c.offset_distance = half_separation;
    c.concavity_closing = ConcavityClosing{0.01f, 0.01f};
    return c;
}

CollisionShapeConfig strip_config(float half_separation)
{
    CollisionShapeConfig c;
    if (half_separation > 0)
        c.offset_distance = half_separation;
    return c;
}

// Smallest distance from the sampled boundary of `grown` to the boundary of `input`.
float min_clearance(const SimplePolygon& grown, const SimplePolygon& input)
{
    float d = INFINITY;
    for (std::size_t k = 0; k < grown.vertex_count(); ++k) {
        const Edge e = grown.edge(k);
        for (int s = 0; s <= 8; ++s) {
            const float t = static_cast<float>(s) / 8.0f;
            const Point q{e.start.x + t * (e.end.x - e.start.x),
                          e.start.y + t * (e.end.y - e.start.y)};
            d = std::fmin(d, boundary_distance(input, q));
        }
    }
    return d;
}

TEST(OffsetOutline, GrownSquareHasRoundCornersOfSixteenSteps)
{
    const auto sq = make(kSquare10);
    auto r = offset_outline(sq.vertices, ModifyDirection::Grow, 1.0f);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    // Four straight sides joined by quarter circles of 16 steps each (17 vertices per corner).
    EXPECT_EQ(r->vertex_count(), 68u);
    EXPECT_NEAR(r->bbox.x_min, -1.0f, 0.005f);
    EXPECT_NEAR(r->bbox.x_max, 11.0f, 0.005f);
    EXPECT_NEAR(r->bbox.y_min, -1.0f, 0.005f);
    EXPECT_NEAR(r->bbox.y_max, 11.0f, 0.005f);
    // The arcs never come closer than the asked distance, and not much farther.
    EXPECT_GE(min_clearance(*r, sq), 1.0f);
    EXPECT_LE(min_clearance(*r, sq), 1.005f);
    EXPECT_TRUE(testshapes::covers(*r, sq, 0.0f));
}

TEST(OffsetOutline, ShrunkRectangleHasSharpCorners)
{
    auto r =
        offset_outline(Pts{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, ModifyDirection::Shrink, 2.5f);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(r->vertex_count(), 4u);
    EXPECT_EQ(r->bbox, (Rect{2.5f, 2.5f, 97.5f, 47.5f}));
    EXPECT_EQ(r->area, 95.0f * 45.0f);
}

TEST(OffsetOutline, FailuresGiveEmptyPolygonMessage)
{
    const Pts thin{{0, 0}, {100, 0}, {100, 4}, {0, 4}};
    for (float d :
         {2.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(d);
        auto r = offset_outline(thin, ModifyDirection::Shrink, d);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), "Offset resulted in an empty polygon");
    }
}

TEST(OffsetOutline, ClosedUpGapIsFilled)
{
    // A C whose opening (1 wide) is narrower than twice the offset: the inside becomes a hole of
    // the offset result, which is dropped.
    const Pts c{{0, 0},    {10, 0}, {10, 10}, {0, 10},   {0, 5.5f},
                {8, 5.5f}, {8, 2},  {2, 2},   {2, 4.5f}, {0, 4.5f}};
    auto r = offset_outline(c, ModifyDirection::Grow, 1.0f);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_TRUE(r->contains_point({5, 3.5f})); // inside the former pocket
    EXPECT_GT(r->area, 144.0f - 4.0f);         // about the 12 x 12 rounded square
}

TEST(OffsetOutline, ShrinkThatSplitsKeepsLargestPiece)
{
    // A 10 x 10 and a 4 x 4 square joined by a bar 1 high; shrinking by 1 cuts the bar.
    const Pts dumbbell{{0, 0},  {10, 0}, {10, 4.5f}, {14, 4.5f}, {14, 3},  {18, 3},
                       {18, 7}, {14, 7}, {14, 5.5f}, {10, 5.5f}, {10, 10}, {0, 10}};
    auto r = offset_outline(dumbbell, ModifyDirection::Shrink, 1.0f);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    // The 8 x 8 inner square plus a small cusp where the bar was; the 2 x 2 piece is dropped.
    EXPECT_NEAR(r->area, 64.0f, 0.5f);
    EXPECT_LT(r->bbox.x_max, 10.0f);
}

// Property: growing seeded random star polygons keeps at least the distance everywhere.
TEST(OffsetOutline, GrowKeepsDistanceOnRandomStars)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> dist(0.05f, 2.0f);
    for (int trial = 0; trial < 25; ++trial) {
        SCOPED_TRACE(trial);
        const auto star = make(testshapes::random_star(rng, 8 + trial % 20));
        const float d = dist(rng);
        auto r = offset_outline(star.vertices, ModifyDirection::Grow, d);
        ASSERT_TRUE(r.has_value()) << r.error().message();
        EXPECT_GE(min_clearance(*r, star), d);
        EXPECT_TRUE(testshapes::covers(*r, star, 0.0f));
    }
}

TEST(PrepareCdShape, WithoutOffsetTheOutlineGoesStraightToReduction)
{
    CollisionShapeConfig none;
    CollisionShapeConfig zero;
    zero.offset_distance = 0.0f;
    const Pts l{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (const auto& cfg : {none, zero}) {
        auto r = prepare_cd_shape(source(l, cfg, ModifyDirection::Grow));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->vertices, l);
        EXPECT_FALSE(r->surrogate.has_value());
    }
    CollisionShapeConfig reduce;
    reduce.max_area_change = 0.2f;
    auto r = prepare_cd_shape(source(l, reduce, ModifyDirection::Grow));
    EXPECT_EQ(r->vertex_count(), 5u);
}

TEST(PrepareCdShape, PreTransformMirrorsAndMoves)
{
    const Pts tri{{0, 0}, {4, 0}, {0, 2}};
    auto r = prepare_cd_shape(source(tri, CollisionShapeConfig{}, ModifyDirection::Grow,
                                     DTransformation(0.0f, {1, 1}, true)));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->vertices, (Pts{{1, -1}, {5, 1}, {1, 1}})); // mirrored, reversed: still CCW
    EXPECT_EQ(r->area, 4.0f);
}

TEST(PrepareCdShape, StripInsetAndTooNarrowStrip)
{
    auto strip = prepare_cd_shape(source({{0, 0}, {200, 0}, {200, 150}, {0, 150}},
                                         strip_config(1.5f), ModifyDirection::Shrink));
    ASSERT_TRUE(strip.has_value()) << strip.error().message();
    EXPECT_EQ(strip->vertex_count(), 4u);
    EXPECT_EQ(strip->bbox, (Rect{1.5f, 1.5f, 198.5f, 148.5f}));
    auto narrow = prepare_cd_shape(
        source({{0, 0}, {200, 0}, {200, 2}, {0, 2}}, strip_config(1.5f), ModifyDirection::Shrink));
    ASSERT_FALSE(narrow.has_value());
    EXPECT_EQ(narrow.error().message(), "Offset resulted in an empty polygon");
}

// Items: the collision shape covers the grown outline (so the full separation is kept) while
// reduction removes most arc vertices.
TEST(PrepareCdShape, ItemShapeCoversGrownOutline)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        const Pts pts = trial == 0 ? kSquare10 : testshapes::random_star(rng, 10 + trial * 3);
        const auto src = source(pts, item_config(1.0f), ModifyDirection::Grow);
        auto shape = prepare_cd_shape(src);
        ASSERT_TRUE(shape.has_value()) << shape.error().message();
        auto grown = offset_outline(src.shape->vertices, ModifyDirection::Grow, 1.0f);
        ASSERT_TRUE(grown.has_value());
        EXPECT_TRUE(testshapes::covers(*shape, *grown, 1e-4f));
        EXPECT_GE(min_clearance(*shape, *src.shape), 1.0f * 0.9999f);
        EXPECT_LE(shape->vertex_count(), grown->vertex_count());
        EXPECT_LE(shape->area, grown->area * 1.0012f);
    }
}

} // namespace
} // namespace varnel
