/*
 * Checks the fan's angle against openings with known results, and the notch list in both
 * directions, including values outside its range.
 */
#include "ui/drafting/model/piece_tool_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace drafting {
namespace {

TEST(FanAngle, TypedOrFromTheOpeningAtTheEnd)
{
    const double degree = std::numbers::pi / 180;
    FanOptions o;
    o.fanAngle = -12;
    EXPECT_DOUBLE_EQ(fanAngle(o, {0, 0}, {0, 300}), -12 * degree);
    o.byMeasure = true;
    struct Case
    {
        double opening, r, degrees;
    };
    // An opening of 50 at r = 25 is the full diameter, so 2·asin(1) = 180°; at r = 20 it is capped
    // there, and at r = 0 the angle is 0.
    const Case cases[] = {{50, 25, 180},
                          {50, 20, 180},
                          {50, 0, 0},
                          {-50, 25, -180},
                          {2 * 300 * std::sin(5 * degree), 300, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opening << " over " << c.r);
        o.fanOpening = c.opening;
        const double theta = fanAngle(o, {10, 10}, {10, 10 + c.r});
        EXPECT_NEAR(theta / degree, c.degrees, 1e-9);
        // The width is taken from the angle's size, so a closing fan also gives a positive one.
        EXPECT_GE(fanOpeningAt(theta, c.r), 0);
    }
}

TEST(NotchShapes, ListIndexAndKind)
{
    const int kinds[] = {2, 1, 0, 3, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(notchKindOfShape(i), kinds[i]);
        EXPECT_EQ(shapeOfNotchKind(kinds[i]), i);
    }
    EXPECT_EQ(notchKindOfShape(9), 4);
    EXPECT_EQ(shapeOfNotchKind(7), 4);
    EXPECT_EQ(clampedHemFolds(0), 1);
    EXPECT_EQ(clampedHemFolds(5), 2);
}

} // namespace
} // namespace drafting
