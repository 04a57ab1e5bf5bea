#include "pattern/grain_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace pattern {
namespace {

using core::Vec2;

const std::vector<Vec2> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(PolygonHelpers, InteriorAndInnermostPoints)
{
    const std::vector<Vec2> u{{0, 0},   {30, 0},  {30, 30}, {20, 30},
                              {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    EXPECT_EQ(interiorPoint(u), (Vec2{5, 15}));
    EXPECT_EQ(interiorPoint(kSquare), (Vec2{5, 5}));
    EXPECT_EQ(interiorPoint({}), (Vec2{0, 0}));

    double clearance = -1.0;
    EXPECT_EQ(innermostPoint(kSquare, &clearance), (Vec2{5, 5}));
    EXPECT_DOUBLE_EQ(clearance, 5.0);
    // Two points: the start point, clearance 0.
    EXPECT_EQ(innermostPoint({{0, 0}, {4, 0}}, &clearance), (Vec2{2, 0}));
    EXPECT_EQ(clearance, 0.0);
}

TEST(PolygonHelpers, BoundaryDistance)
{
    struct Case
    {
        Vec2 p;
        double d;
    };
    const Case cases[] = {{{5, 5}, 5.0}, {{15, 5}, 5.0}, {{13, 14}, 5.0}, {{0, 3}, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_DOUBLE_EQ(boundaryDistance(kSquare, c.p), c.d);
    }
    EXPECT_EQ(boundaryDistance({}, {1, 1}), 1e300);
}

TEST(PolygonHelpers, GrainInside)
{
    struct Case
    {
        const char* name;
        Vec2 a, b;
        bool inside;
    };
    const Case cases[] = {{"within the square", {5, 1}, {5, 9}, true},
                          {"end outside", {5, 1}, {5, 12}, false},
                          {"no length", {5, 5}, {5, 5}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grainInside(kSquare, {c.a, c.b, GrainMode::Reto}), c.inside);
    }
    // Both ends inside a U but the segment crosses its gap.
    const std::vector<Vec2> u{{0, 0},   {30, 0},  {30, 30}, {20, 30},
                              {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    EXPECT_FALSE(grainInside(u, {{5, 20}, {25, 20}, GrainMode::Reto}));
    EXPECT_TRUE(grainInside({{0, 0}, {1, 0}}, {{7, 7}, {7, 7}, GrainMode::Reto}));
}

TEST(PolygonHelpers, FitGrainLineKeepsDirectionAndSense)
{
    GrainLine g{{0, 0}, {0, 1}, GrainMode::Livre};
    fitGrainLine({{0, 0}, {1, 0}}, g);
    EXPECT_EQ(g.a, (Vec2{0, 0}));
    EXPECT_EQ(g.b, (Vec2{0, 1}));

    // Pointing down, outside: moved into the rectangle, still pointing down.
    const std::vector<Vec2> rect{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    g = {{200, 80}, {200, 60}, GrainMode::Reto};
    fitGrainLine(rect, g);
    EXPECT_NEAR(g.a.x, 50.0, 1e-9);
    EXPECT_NEAR(g.a.y, 40.0, 1e-9);
    EXPECT_NEAR(g.b.y, 10.0, 1e-9);
    EXPECT_TRUE(grainInside(rect, g));
    // Horizontal: capped by 60 % of the 100 mm extent.
    g = {{0, 0}, {1, 0}, GrainMode::Reto};
    fitGrainLine(rect, g);
    EXPECT_NEAR(g.a.x, 20.0, 1e-9);
    EXPECT_NEAR(g.b.x, 80.0, 1e-9);
    EXPECT_NEAR(g.a.y, 25.0, 1e-9);
}

// A contour that runs out to (100, 0) and back along the same line, around a sliver to (1, 25):
// its innermost point lies on the boundary, so no chord can hold a grain line. The line keeps
// its place and direction, and fitting again changes nothing.
TEST(PolygonHelpers, FitOnADegenerateContourKeepsTheGrainLine)
{
    const std::vector<Vec2> spike{{0, 0}, {100, 0}, {0, 0}, {1, 25}};
    const GrainLine given{{49.92, 13.0}, {18.92, 52.0}, GrainMode::Reto};
    GrainLine g = given;
    fitGrainLine(spike, g);
    EXPECT_EQ(g.a, given.a);
    EXPECT_EQ(g.b, given.b);
    GrainLine zero{{0.2, 5}, {0.2, 5}, GrainMode::Reto};
    fitGrainLine(spike, zero);
    const GrainLine once = zero;
    fitGrainLine(spike, zero);
    EXPECT_EQ(zero.a, once.a);
    EXPECT_EQ(zero.b, once.b);
}

} // namespace
} // namespace pattern
