/*
 * Checks shape preparation and the overlap test in two ways: on rectangles whose answers are
 * worked out by hand, and on seeded random outlines compared with contains and overlaps of
 * core::geom. Where the offset matters the rectangles pass through prepareShape; elsewhere bare
 * indexes an outline unchanged, so that contact can be placed exactly.
 */
#include "core/nest/shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/generated_shapes.h"
#include "core/geometry/layout_utils.h"

namespace core::nest {
namespace {

using core::Vec2;

std::vector<Vec2> rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The polygon itself as a shape (no offset), as the brute-force kernel sees it.
Shape bare(std::vector<Vec2> poly)
{
    Shape s;
    s.outline = std::move(poly);
    s.trueBox = s.box = core::geom::bbox(s.outline);
    // Must follow the outline: contains and overlaps rely on this index, and without bands
    // contains answers false for every point.
    s.buildIndex();
    return s;
}

TEST(RotatePolygon, HalfTurnThenCounterClockwiseTilt)
{
    struct Case
    {
        bool rot180;
        double angle;
        Vec2 expected;
    } cases[] = {
        {false, 0, {2, 1}},  {true, 0, {-2, -1}},   {false, 90, {-1, 2}},
        {true, 90, {1, -2}}, {false, -90, {1, -2}},
    };
    // In the case {true, 90} the half turn takes (2, 1) to (-2, -1), and the quarter turn takes
    // that to (1, -2).
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rot180) + " " + std::to_string(c.angle));
        const std::vector<Vec2> out = rotatePolygon({{2, 1}}, c.rot180, c.angle);
        EXPECT_NEAR(out[0].x, c.expected.x, 1e-12);
        EXPECT_NEAR(out[0].y, c.expected.y, 1e-12);
    }
}

TEST(PrepareShape, OffsetByHalfTheGapLessTheShrinkPlusAHundredth)
{
    const std::vector<Vec2> square = rect(-50, -50, 50, 50);
    struct Case
    {
        double gap, shrink, grow;
    } cases[] = {
        {0, 0, 0.01},     // contact keeps 0.02 mm between true outlines
        {10, 0, 5.01},    // the true outlines end 10.02 mm apart
        {10, 2, 3.01},    // a shrink below the half gap reduces the growth
        {0, 0.01, 0},     // exactly 0: the turned polygon itself
        {0, 1000, -12.5}, // never more than half the area over the perimeter (100² / 400 / 2)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gap) + " " + std::to_string(c.shrink));
        const Shape s = prepareShape(square, c.gap, false, 0, c.shrink);
        const core::geom::Bounds b = core::geom::bbox(s.outline);
        EXPECT_NEAR(b.minY, -50 - c.grow, 1e-9);
        EXPECT_NEAR(b.maxX, 50 + c.grow, 1e-9);
        EXPECT_EQ(s.trueBox, (core::geom::Bounds{-50, -50, 50, 50}));
        // The last case tells the two boxes apart: the outline shrinks to 37.5 mm either side of
        // the origin while box stays at 50.
        EXPECT_EQ(s.box, b.united(s.trueBox));
        // The round joins keep the whole distance beyond every corner too.
        if (c.grow > 0) {
            // A corner cut straight across would reach only about 0.71 of the growth along the
            // diagonal, 3.54 of 5.01 mm, and the point would fall outside.
            for (const Vec2 corner : square)
                EXPECT_TRUE(s.contains(corner + core::unit(corner) * (c.grow - 0.001)));
        }
    }
    EXPECT_EQ(prepareShape(square, 0, false, 0, 0.01).outline, square);
}

TEST(PrepareShape, TurnedShapeKeepsItsTurnAndIndex)
{
    const Shape s = prepareShape(rect(0, 0, 40, 10), 2, true, 3, 0);
    EXPECT_TRUE(s.rot180);
    EXPECT_EQ(s.angle, 3);
    EXPECT_EQ(s.trueBox, core::geom::bbox(rotatePolygon(rect(0, 0, 40, 10), true, 3)));
    // The largest x comes from corner (0, 10): the half turn takes it to (0, -10), and the 3
    // degree tilt to x = 10 sin 3° = 0.52.
    EXPECT_LT(s.trueBox.maxX, 1); // turned to the negative side
    EXPECT_EQ(s.orientation, 1.0);
    // The division rounds up, since a last run of fewer than 8 edges still gets its own box.
    EXPECT_EQ(s.chunkBoxes.size(), (s.outline.size() + 7) / 8);
    ASSERT_EQ(s.inset.size(), s.outline.size());
    for (const Vec2 v : s.inset)
        EXPECT_TRUE(s.contains(v));
}

TEST(ShapeIndex, InsetVerticesLieInsideWhateverTheOrientation)
{
    std::vector<Vec2> cw = rect(0, 0, 10, 10);
    // Reversing the rectangle makes it clockwise. If orientation did not flip the normals, the
    // inset vertices would move outward and fail the containment check.
    std::reverse(cw.begin(), cw.end());
    const Shape s = bare(cw);
    EXPECT_EQ(s.orientation, -1.0);
    for (const Vec2 v : s.inset)
        EXPECT_TRUE(s.contains(v));
}

TEST(ShapeOverlaps, TouchingOutlinesDoNotOverlap)
{
    const Shape a = bare(rect(0, 0, 10, 10));
    struct Case
    {
        std::vector<Vec2> other;
        bool overlaps;
        const char* what;
    } cases[] = {
        {rect(10, 0, 20, 10), false, "shared edge"},
        {rect(10, 10, 20, 20), false, "shared corner"},
        {rect(10, 3, 20, 7), false, "part of an edge"},
        {rect(9.9, 3, 20, 7), true, "0.1 mm in"},
        {rect(2, 2, 8, 8), true, "inside"},
        {rect(-5, -5, 15, 15), true, "around"},
        {rect(10.001, 0, 20, 10), false, "apart"},
    };
    // The inside and around cases have no crossing edges, so only the inset vertices can decide
    // them. Asking both ways round exercises both containment passes, and moving both shapes by
    // (5, 5) checks that the translated index gives the same answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shape b = bare(c.other);
        EXPECT_EQ(a.overlaps({0, 0}, b), c.overlaps);
        EXPECT_EQ(b.overlaps({0, 0}, a), c.overlaps);
        EXPECT_EQ(a.translated({5, 5}).overlaps({0, 0}, b.translated({5, 5})), c.overlaps);
    }
}

// The chunked test against the kernel's plain one, which compares every edge pair.
TEST(ShapeOverlaps, AgreesWithThePlainKernelTestOnSeededScenes)
{
    std::mt19937 rng(2024);
    int overlapping = 0;
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Vec2> pa = core::makeTestShape(rng, 30 + 40 * core::geom::uniform01(rng),
                                                         20 + 40 * core::geom::uniform01(rng));
        const std::vector<Vec2> pb = core::makeTestShape(rng, 30, 50);
        const Shape a = bare(pa);
        // b goes through translated as a placed shape does, so the comparison covers shifted boxes
        // and bands and not just freshly built ones.
        const Shape b = bare(pb).translated(
            {100 * core::geom::uniform01(rng), 100 * core::geom::uniform01(rng)});
        const Vec2 d{100 * core::geom::uniform01(rng), 100 * core::geom::uniform01(rng)};
        const bool expected = core::geom::overlaps(a.outline, a.box, d, b.outline, b.box);
        overlapping += expected;
        ASSERT_EQ(a.overlaps(d, b), expected);
        // q lies within 30 mm of d along each axis; q - d is then a point around a's origin, in
        // a's own coordinates.
        const Vec2 q{d.x + 60 * core::geom::uniform01(rng) - 30,
                     d.y + 60 * core::geom::uniform01(rng) - 30};
        ASSERT_EQ(a.contains(q - d), core::geom::contains(a.outline, q - d));
    }
    // If nearly all rounds gave one answer, agreement would prove little, so overlaps must make up
    // between 20 and 80 percent of the 1500 rounds.
    EXPECT_GT(overlapping, 300); // both answers are well represented
    EXPECT_LT(overlapping, 1200);
}

} // namespace
} // namespace core::nest
