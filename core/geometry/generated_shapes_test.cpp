/*
 * Checks point order, size, bulge height and orientation of a strip outline on one 200 x 60
 * example.
 */
#include "core/geometry/generated_shapes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/geom.h"

namespace core {
namespace {

TEST(MakeTestStrip, BottomCornersThenBulgedTop)
{
    const std::vector<Vec2> s = makeTestStrip(200, 60, 20);
    ASSERT_EQ(s.size(), 19u);
    EXPECT_EQ(s[0], (Vec2{-100, -30}));
    EXPECT_EQ(s[1], (Vec2{100, -30}));
    EXPECT_EQ(s[2], (Vec2{100, 30}));
    EXPECT_EQ(s[18], (Vec2{-100, 30}));
    EXPECT_NEAR(s[10].y, 30 + 0.75 * 20, 1e-12); // middle of the top side, t = 1/2
    const geom::Bounds b = geom::bbox(s);
    EXPECT_DOUBLE_EQ(b.maxX - b.minX, 200);
    // The curve is sampled at t = 1/2, its highest point, so the box reaches the full rise of 15
    // and is 75 high.
    EXPECT_DOUBLE_EQ(b.maxY - b.minY, 60 + 0.75 * 20);
    EXPECT_GT(geom::signedArea(s), 0);
}

} // namespace
} // namespace core
