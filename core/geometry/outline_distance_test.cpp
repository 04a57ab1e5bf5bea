#include "core/geometry/outline_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using core::Vec2;

TEST(DistanceToOutline, NearestSegmentAndParameter)
{
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case
    {
        Vec2 p;
        double distance;
        size_t segment;
        double t;
    };
    const Case cases[] = {
        {{4, -3}, 3, 0, 0.4},             // below the first side
        {{13, 5}, 3, 1, 0.5},             // right of the second
        {{-2, 7.5}, 2, 3, 0.25},          // the closing segment runs from (0, 10) down to (0, 0)
        {{12, 12}, std::sqrt(8.0), 1, 1}, // beyond a corner: segments 1 and 2 tie, 1 wins
        {{0, 0}, 0, 0, 0},                // on a vertex shared by segments 3 and 0: the first wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        size_t segment = 99;
        double t = -1;
        EXPECT_NEAR(core::distanceToOutline(square, c.p, &segment, &t), c.distance, 1e-12);
        EXPECT_EQ(segment, c.segment);
        EXPECT_NEAR(t, c.t, 1e-12);
    }
}

TEST(DistanceToOutline, DegenerateOutlines)
{
    size_t segment = 7;
    double t = 0.5;
    EXPECT_EQ(core::distanceToOutline({}, {1, 1}, &segment, &t), 1e18);
    EXPECT_EQ(segment, 7u);
    EXPECT_EQ(t, 0.5);
    // Segments of length 0 measure to their start with t = 0.
    EXPECT_DOUBLE_EQ(core::distanceToOutline({{1, 1}, {1, 1}}, {4, 5}, &segment, &t), 5);
    EXPECT_EQ(segment, 0u);
    EXPECT_EQ(t, 0);
}

} // namespace
