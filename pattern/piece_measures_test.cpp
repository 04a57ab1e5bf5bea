/*
 * Checks the choice of a length axis, and the measures taken along a given axis, on a 420 by 40
 * strip and a few small polygons, upright and turned. The axis cases sit in one table that a
 * single loop runs through. The turned strip is then measured along the axis the table expects for
 * it, so both tests rest on the same geometry.
 */
#include "pattern/piece_measures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using core::Vec2;

std::vector<Vec2> turned(std::vector<Vec2> points, double degrees)
{
    const double a = degrees * std::acos(-1.0) / 180;
    // Both coordinates are computed from the old p before it is assigned, so no copy is needed.
    for (Vec2& p : points)
        p = {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
    return points;
}

// The long side lies on x, so an expected (1, 0) cannot be met by the (0, 1) fallback.
const std::vector<Vec2> kStrip = {{0, 0}, {420, 0}, {420, 40}, {0, 40}};

// Which way a piece is measured: along its grain when it has one (along its own axes at 45° to
// a bias grain), else along the long side of its tightest box, kept on the draft's axes when
// those are as tight.
TEST(PieceMeasures, LengthAxis)
{
    struct Case
    {
        const char* name;
        std::vector<Vec2> outline;
        std::optional<Vec2> grain;
        Vec2 axis;
        bool bias = false;
    };
    const double r = std::sqrt(0.5);
    // The turned square's sides run along (0.87, 0.5) and (-0.5, 0.87); the steeper one is flipped
    // into x > 0. The trapezoid's upright box is 201 by 1000, while a box along a slanted side is
    // about 202 by 1000.4 and so is not taken.
    const std::vector<Case> cases = {
        {"a grain line, whatever the outline", kStrip, Vec2{0, -30}, {0, 1}},
        {"a grain line pointing down-left is taken up-right", kStrip, Vec2{-3, -3}, {r, r}},
        {"a grain line of no length counts as none", kStrip, Vec2{0, 1e-7}, {1, 0}},
        {"a bias grain: the strip's own long side", kStrip, Vec2{1, 1}, {1, 0}, true},
        {"a bias grain on a strip turned by 45°", turned(kStrip, 45), Vec2{0, 1}, {r, r}, true},
        {"no grain: the long side of an upright strip", kStrip, std::nullopt, {1, 0}},
        {"no grain: the long side of a strip turned by 45°",
         turned(kStrip, 45),
         std::nullopt,
         {r, r}},
        {"no grain: a square turned by 30° keeps its own sides, the steeper one",
         turned({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 30),
         std::nullopt,
         {0.5, -std::sqrt(0.75)}},
        {"no grain: an upright square keeps the y axis",
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         std::nullopt,
         {0, 1}},
        {"no grain: an upright trapezoid keeps the draft's axes when no box is tighter",
         {{0, 0}, {200, 0}, {200, 1000}, {0, 1000}, {-1, 500}},
         std::nullopt,
         {0, 1}},
        {"no grain and under 3 points", {{0, 0}, {100, 0}}, std::nullopt, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 u = pattern::lengthAxis(c.outline, c.grain, c.bias);
        // Signed components are compared, so the right line pointing the wrong way fails too.
        EXPECT_NEAR(u.x, c.axis.x, 1e-9);
        EXPECT_NEAR(u.y, c.axis.y, 1e-9);
    }
}

TEST(PieceMeasures, MeasureAlong)
{
    const PieceMeasures upright = pattern::measureAlong(kStrip, {0, 1});
    EXPECT_DOUBLE_EQ(upright.height, 40);
    EXPECT_DOUBLE_EQ(upright.width, 420);
    EXPECT_DOUBLE_EQ(upright.perimeter, 920);
    EXPECT_DOUBLE_EQ(upright.area, 16800);
    const double r = std::sqrt(0.5);
    const PieceMeasures slanted = pattern::measureAlong(turned(kStrip, 45), {r, r});
    EXPECT_NEAR(slanted.height, 420, 1e-9);
    EXPECT_NEAR(slanted.width, 40, 1e-9);
    EXPECT_NEAR(slanted.area, 16800, 1e-6);
    const PieceMeasures none = pattern::measureAlong({}, {0, 1});
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.perimeter, 0);
    // Walked there and back this would be 20, but a perimeter needs three points.
    EXPECT_EQ(pattern::measureAlong({{0, 0}, {10, 0}}, {0, 1}).perimeter, 0);
}

} // namespace
