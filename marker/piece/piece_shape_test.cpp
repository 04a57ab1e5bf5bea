/*
 * Checks the contour helpers on shapes whose answers can be worked out by hand, then stresses
 * triangulation with pseudo-random contours from fixed seeds. Simple polygons are judged by
 * triangle count, winding and area. Tangled contours have no such answer, so they are compared
 * index by index with plainTriangulate, a direct version of the same walk. Because that comparison
 * is exact, a change to the starting corner, the tolerances or the forced-clipping threshold must
 * be made in both.
 */
#include "marker/piece/piece_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/geometry/geom.h"

namespace {

using core::Vec2;

// Centred on the origin and counter-clockwise, so the expected label anchor is (0, 0).
std::vector<Vec2> rectangle(double w, double h)
{
    return {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
}

// A star-shaped simple polygon around the origin, counter-clockwise, with random radii.
std::vector<Vec2> randomStar(std::mt19937& rng, int n)
{
    // The radius stays positive and the angle grows by 2π/n per point. With n of at least 5, as
    // here, each step is under half a turn, so edges cannot cross however the radii jump.
    std::uniform_real_distribution<double> radius(20, 100);
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        const double r = radius(rng);
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// The area keeps its sign: a clockwise triangle gives a negative value and a flat one zero.
double triangleArea(Vec2 a, Vec2 b, Vec2 c)
{
    return cross(b - a, c - a) / 2;
}

TEST(DistanceToOutline, NearestEdgeIncludingTheClosingOne)
{
    const std::vector<Vec2> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_DOUBLE_EQ(distanceToOutline(sq, {-3, 5}), 3); // closing edge (0,10)-(0,0)
    EXPECT_DOUBLE_EQ(distanceToOutline(sq, {5, 2}), 2);
    // The nearest point is the corner (10, 10), 3 across and 4 up, hence 5. Distance to the edges'
    // infinite lines would give 3.
    EXPECT_DOUBLE_EQ(distanceToOutline(sq, {13, 14}), 5);             // beyond a corner
    EXPECT_DOUBLE_EQ(distanceToOutline({{1, 1}, {1, 1}}, {4, 5}), 5); // zero-length edges
    EXPECT_EQ(distanceToOutline({}, {0, 0}), 1e300);
}

TEST(FindLabelAnchor, CentreOfARectangleAndInsideAnArmOfAU)
{
    // Points on the long axis with |x| up to 30 are all 20 from the outline, so it is the small
    // penalty for distance to the box centre that settles the anchor at 0.
    const Vec2 a = findLabelAnchor(rectangle(100, 40));
    EXPECT_NEAR(a.x, 0, 1e-9);
    EXPECT_NEAR(a.y, 0, 1e-9);
    // A U open at the top: the box centre (50, 50) lies in the gap between the arms.
    const std::vector<Vec2> u{{0, 0},   {100, 0}, {100, 100}, {70, 100},
                              {70, 30}, {30, 30}, {30, 100},  {0, 100}};
    ASSERT_FALSE(core::geom::contains(u, {50, 50}));
    const Vec2 b = findLabelAnchor(u);
    EXPECT_TRUE(core::geom::contains(u, b));
    // The arms and the base are 30 wide, so their middles lie 15 from the nearest edge. The bound
    // of 5 rejects a point hugging the outline without fixing which part is chosen.
    EXPECT_GT(distanceToOutline(u, b), 5);
}

TEST(ClipToContour, KeepsThePartsInsideTheOutline)
{
    // A 100 x 60 rectangle with a notch 20 wide cut 30 deep into its top edge (y = -30) at x 0.
    const std::vector<Vec2> notched = {{-50, -30}, {-10, -30}, {-10, 0}, {10, 0},
                                       {10, -30},  {50, -30},  {50, 30}, {-50, 30}};
    using Lines = std::vector<std::vector<Vec2>>;
    struct Case
    {
        const char* what;
        std::vector<Vec2> line;
        Lines parts;
    };
    // The notch spans x -10 to 10 and y -30 to 0, so a line at y = -20 breaks at both its walls.
    // The "out and back in" line leaves at (-40, 30), runs outside at y = 50 and returns at (40,
    // 30), giving two parts. The line at y = 30 lies on the outline itself and must be kept
    // between the corners.
    const std::vector<Case> cases = {
        {"inside", {{-40, 10}, {0, 10}, {40, 20}}, {{{-40, 10}, {0, 10}, {40, 20}}}},
        {"runs out at the left", {{-80, 10}, {0, 10}}, {{{-50, 10}, {0, 10}}}},
        {"across the notch",
         {{-40, -20}, {40, -20}},
         {{{-40, -20}, {-10, -20}}, {{10, -20}, {40, -20}}}},
        {"along the bottom edge", {{-60, 30}, {60, 30}}, {{{-50, 30}, {50, 30}}}},
        {"outside", {{-80, 50}, {80, 50}}, {}},
        {"out and back in",
         {{-40, 20}, {-40, 50}, {40, 50}, {40, 20}},
         {{{-40, 20}, {-40, 30}}, {{40, 30}, {40, 20}}}},
        {"one point", {{0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines got = clipToContour(c.line, notched);
        // Both size checks are fatal because the loops below index the two lists in step.
        ASSERT_EQ(got.size(), c.parts.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].size(), c.parts[i].size()) << i;
            for (size_t k = 0; k < got[i].size(); ++k) {
                EXPECT_NEAR(got[i][k].x, c.parts[i][k].x, 1e-9);
                EXPECT_NEAR(got[i][k].y, c.parts[i][k].y, 1e-9);
            }
        }
    }
    // Without a contour to cut against, the line stays whole.
    EXPECT_EQ(clipToContour({{0, 0}, {500, 0}}, {{0, 0}, {1, 1}}).front().size(), 2u);
}

TEST(Triangulate, ConvexCounterClockwiseGivesTheFanAroundTheLastVertex)
{
    const std::vector<Vec2> hexagon{{0, 0}, {10, 0}, {15, 8}, {10, 16}, {0, 16}, {-5, 8}};
    // Corner 0 is clipped first, between 5 and 1. The cursor stays at list position 0, which now
    // holds 1, so 5 remains the previous corner for the next two clips. The last three entries, 3,
    // 4 and 5, are written in list order.
    EXPECT_EQ(triangulate(hexagon), (std::vector<uint32_t>{5, 0, 1, 5, 1, 2, 5, 2, 3, 3, 4, 5}));
    EXPECT_TRUE(triangulate({{0, 0}, {1, 0}}).empty());
    EXPECT_EQ(triangulate({{0, 0}, {1, 0}, {0, 1}}), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(Triangulate, ClockwiseGivesTheTrianglesOfItsReversal)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        const std::vector<Vec2> ccw = randomStar(rng, 7 + round);
        std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
        const uint32_t last = static_cast<uint32_t>(ccw.size() - 1);
        std::vector<uint32_t> expected = triangulate(ccw);
        // Point i of the counter-clockwise contour sits at last - i in the reversed one. With 7
        // points, index 0 becomes 6. The walk starts at the same point either way, so even the
        // order of the triangles must agree.
        for (uint32_t& i : expected)
            i = last - i;
        EXPECT_EQ(triangulate(cw), expected);
    }
}

TEST(Triangulate, SimplePolygonsAreCoveredByCounterClockwiseTriangles)
{
    std::mt19937 rng(11);
    std::vector<std::vector<Vec2>> shapes{
        {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},                           // L
        {{0, 0}, {100, 0}, {100, 100}, {70, 100}, {70, 30}, {30, 30}, {30, 100}, {0, 100}}, // U
    };
    for (int i = 0; i < 30; ++i)
        shapes.push_back(randomStar(rng, 5 + i * 3));
    for (const std::vector<Vec2>& s : shapes) {
        SCOPED_TRACE(s.size());
        const std::vector<uint32_t> t = triangulate(s);
        ASSERT_EQ(t.size(), 3 * (s.size() - 2));
        double sum = 0;
        for (size_t k = 0; k < t.size(); k += 3) {
            const double a = triangleArea(s[t[k]], s[t[k + 1]], s[t[k + 2]]);
            // Cutting off a corner takes its signed area from the remainder, so the sum would
            // match even if a reflex corner had been cut. The sign of each triangle is what
            // exposes that; the sum catches lost or repeated triangles.
            EXPECT_GT(a, 0);
            sum += a;
        }
        EXPECT_NEAR(sum, core::geom::signedArea(s), 1e-9 * std::fabs(sum));
    }
}

// The walk exactly as written, one step at a time: the reference for the skipped rounds.
std::vector<uint32_t> plainTriangulate(const std::vector<Vec2>& pts)
{
    std::vector<uint32_t> out;
    const size_t n = pts.size();
    if (n < 3)
        return out;
    std::vector<uint32_t> list(n);
    for (size_t i = 0; i < n; ++i)
        list[i] = static_cast<uint32_t>(i);
    // The list is reversed, not the points, so the output still indexes the caller's contour.
    if (core::geom::signedArea(pts) < 0)
        std::reverse(list.begin(), list.end());
    // Forced clipping begins after n² steps and then removes one corner per step, so the walk
    // finishes well below this limit. For n = 5 it starts at step 26, and the limit is 66.
    const uint64_t limit = 2 * uint64_t{n} * n + 16;
    uint64_t s = 0;
    size_t c = 0;
    while (s < limit && list.size() > 3) {
        const size_t m = list.size();
        // Adding m before subtracting 1 keeps the unsigned index from wrapping when c is 0.
        const uint32_t ip = list[(m + c - 1) % m], ic = list[c % m], in = list[(c + 1) % m];
        ++s;
        const Vec2 p = pts[ip], q = pts[ic], r = pts[in];
        // Positive for a left turn: (0, 0), (10, 0), (10, 10) gives 100. Straight corners and
        // repeated points give 0 and are not ears.
        bool ear = (r.y - q.y) * (q.x - p.x) - (r.x - q.x) * (q.y - p.y) > 1e-12;
        // A point inside the triangle or on its border blocks the ear. The corners are excluded by
        // index, not by position, so a different vertex at the same place as a corner still
        // blocks.
        for (size_t k = 0; ear && k < m; ++k) {
            const uint32_t it = list[k];
            const Vec2 t = pts[it];
            if (it != ip && it != ic && it != in &&
                (t.y - p.y) * (q.x - p.x) - (t.x - p.x) * (q.y - p.y) >= -1e-12 &&
                (r.x - q.x) * (t.y - q.y) - (r.y - q.y) * (t.x - q.x) >= -1e-12 &&
                (p.x - r.x) * (t.y - r.y) - (p.y - r.y) * (t.x - r.x) >= -1e-12)
                ear = false;
        }
        if (ear || s > uint64_t{n} * n) {
            out.insert(out.end(), {ip, ic, in});
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(c % m));
            // After the erase, position c holds the following corner, so the cursor stays put.
            // Removing the last entry wraps it to 0.
            c %= m - 1;
        } else {
            c = (c + 1) % m;
        }
    }
    if (list.size() == 3)
        out.insert(out.end(), {list[0], list[1], list[2]});
    return out;
}

TEST(Triangulate, SameAsTheStepByStepWalkOnTangledContours)
{
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> coord(0, 20); // a coarse grid: collinear and equal points
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 3 to 27, so contours that need no clipping are included.
        std::vector<Vec2> pts(static_cast<size_t>(3 + round % 25));
        for (Vec2& p : pts)
            p = {static_cast<double>(coord(rng)), static_cast<double>(coord(rng))};
        ASSERT_EQ(triangulate(pts), plainTriangulate(pts)) << "round " << round;
    }
}

TEST(Triangulate, SelfCrossingContourStillEnds)
{
    // A pentagram drawn in one stroke crosses itself five times.
    std::vector<Vec2> star;
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * (2 * i) / 5;
        star.push_back({std::cos(a), std::sin(a)});
    }
    const std::vector<uint32_t> t = triangulate(star);
    EXPECT_EQ(t.size() % 3, 0u);
    // Five points give at most three triangles, nine indices.
    EXPECT_LE(t.size(), 9u);
    // Many points on one line: no corner is ever convex, so only forced clipping ends the walk.
    std::vector<Vec2> flat;
    for (int i = 0; i < 40; ++i)
        flat.push_back({static_cast<double>(i % 2 ? 40 - i : i), 0});
    // The 40 points give 38 triangles: 37 forced clips, starting at step 1601, and the three
    // corners left over.
    EXPECT_EQ(triangulate(flat).size(), 3u * 38);
}

} // namespace
