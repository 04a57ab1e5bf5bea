/*
 * Checks the line constructions on small drafts whose results can be worked out by hand, and the
 * curve routines against dense sampling. Most cases sit in tables, with SCOPED_TRACE naming the
 * failing row. Refusals are checked by comparing the draft with a copy taken beforehand, so a
 * stray point or line fails the test as well as a wrong return value. offsetError measures offset
 * chains both straight from offsetCurve and after parallelLine has stored them in a draft.
 */
#include "pattern/ops/line_construction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "pattern/curve.h"
#include "pattern/ops/testing/line_fixture.h"

namespace pattern {
namespace {

using core::Vec2;
using testing::curve;
using testing::expectNear;
using testing::sameDrawing;
using testing::segment;

constexpr double kPi = std::numbers::pi;

// Returns a reference into the draft, so tests that go on to change the draft copy the line first.
const DraftLine& lineOf(const Draft& d, int id)
{
    const DraftLine* l = d.findLine(id);
    EXPECT_NE(l, nullptr) << "line " << id;
    return *l;
}

TEST(NearestOnLine, StraightLineProjectionIsClamped)
{
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    const int zero = segment(d, {5, 5}, {5, 5});
    struct Case
    {
        int line;
        Vec2 pos;
        double t;
        Vec2 foot;
    };
    // The rows cover a projection inside the line (3000 / 10000 = 0.3), both clamped ends (1.5 and
    // -0.2), a zero-length line, and a NaN position, which must fall back to the start of the
    // line.
    const std::vector<Case> cases{
        {l, {30, 7}, 0.3, {30, 0}},  {l, {150, -3}, 1.0, {100, 0}}, {l, {-20, 1}, 0.0, {0, 0}},
        {zero, {9, 9}, 0.0, {5, 5}}, {l, {NAN, 0}, 0.0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos.x) + "," + std::to_string(c.pos.y));
        Vec2 foot;
        double dist = -1;
        EXPECT_DOUBLE_EQ(nearestOnLine(d, lineOf(d, c.line), c.pos, &foot, &dist), c.t);
        expectNear(foot, c.foot, 1e-12);
        // With a NaN position the distance is NaN too, so only t and the foot are compared for
        // that row.
        if (std::isfinite(c.pos.x)) {
            EXPECT_NEAR(dist, (foot - c.pos).length(), 1e-12);
        }
    }
}

TEST(NearestOnLine, CurveMatchesDenseSearch)
{
    Draft d;
    const int l = curve(d, {0, 0}, {20, 80}, {90, -40}, {100, 30});
    const DraftLine& line = lineOf(d, l);
    const Vec2 probes[] = {{50, 50}, {-10, -10}, {120, 40}, {40, 10}, {70, -5}};
    for (Vec2 p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        double best = 1e300;
        for (int i = 0; i <= 200000; ++i)
            best = std::min(best, (d.pointOnLine(line, i / 200000.0) - p).length());
        // The distance is compared rather than the parameter, because it hardly changes around the
        // minimum while t can differ from the best grid value by up to half a grid step.
        double dist = 0;
        nearestOnLine(d, line, p, nullptr, &dist);
        EXPECT_NEAR(dist, best, 1e-6);
    }
}

TEST(ArcToCubics, SegmentCountAndShape)
{
    struct Case
    {
        double sweep;
        std::size_t segments;
    };
    // A sweep of exactly π/2 must stay one segment, and 1e-6 more lies well beyond the rounding
    // allowance of 1e-9 and needs two. Negative sweeps are counted by magnitude.
    const std::vector<Case> cases{
        {kPi / 2, 1}, {kPi / 2 + 1e-6, 2}, {-kPi, 2}, {2 * kPi, 4}, {0.3, 1}, {-0.3, 1}};
    const Vec2 centre{10, -5};
    const double r = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweep);
        const auto segs = arcToCubics(centre, r, 0.4, c.sweep);
        ASSERT_EQ(segs.size(), c.segments);
        expectNear(segs.front().p0, centre + r * Vec2{std::cos(0.4), std::sin(0.4)}, 1e-12);
        // The end is computed from the whole sweep, so this also shows that the segments together
        // cover it, in the right direction.
        const double end = 0.4 + c.sweep;
        expectNear(segs.back().p1, centre + r * Vec2{std::cos(end), std::sin(end)}, 1e-12);
        for (const CubicSegment& s : segs) {
            // A cubic arc of at most a quarter turn stays within 0.03 % of the radius.
            for (int i = 0; i <= 16; ++i) {
                const Vec2 p = bezierPoint(s.p0, s.c1, s.c2, s.p1, i / 16.0);
                EXPECT_NEAR((p - centre).length(), r, 3e-4 * r);
            }
            // The first control turns the way the arc sweeps.
            EXPECT_GT(core::cross(s.p0 - centre, s.c1 - s.p0) * c.sweep, 0);
        }
    }
    const auto quarter = arcToCubics({0, 0}, 10, 0, kPi / 2);
    EXPECT_NEAR((quarter[0].c1 - quarter[0].p0).length(), 5.5228, 1e-4);
    EXPECT_TRUE(arcToCubics({0, 0}, NAN, 0, 1).empty());
    // A huge sweep has to be refused before the segment count is converted to int.
    EXPECT_TRUE(arcToCubics({0, 0}, 1, 0, 1e300).empty());
}

TEST(AddArcThrough, WorkedArcs)
{
    struct Case
    {
        std::string name;
        Vec2 start, through, end;
        std::size_t lines;
        int tipo;                 // of every line: 0 straight, 1 curve
        std::vector<Vec2> joints; // the points between consecutive curves
    };
    // In the first two rows only the side of the through point differs, and it alone turns the
    // sweep from -π to +π; the joint at half the sweep shows which arc was taken. The next two
    // rows make the cross product zero, once with three distinct points and once with `through` on
    // the end, and expect a single straight line. The last two lie on either side of the quarter
    // turn limit, at π/2 and π/2 + 0.001.
    const std::vector<Case> cases{
        {"upper half, sweep -pi", {0, 0}, {10, 10}, {20, 0}, 2, 1, {{10, 10}}},
        {"lower half, sweep +pi", {0, 0}, {10, -10}, {20, 0}, 2, 1, {{10, -10}}},
        {"collinear through point", {0, 0}, {5, 0}, {20, 0}, 1, 0, {}},
        {"through point on an end", {0, 0}, {20, 0}, {20, 0}, 1, 0, {}},
        {"quarter circle", {10, 0}, {10 * std::cos(0.7), 10 * std::sin(0.7)}, {0, 10}, 1, 1, {}},
        {"just over a quarter",
         {10, 0},
         {10 * std::cos(0.8), 10 * std::sin(0.8)},
         {10 * std::cos(kPi / 2 + 0.001), 10 * std::sin(kPi / 2 + 0.001)},
         2,
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        const int s = d.addPoint(c.start);
        const int e = d.addPoint(c.end);
        std::string msg;
        const std::vector<int> ids = addArcThrough(d, s, c.through, e, &msg);
        ASSERT_EQ(ids.size(), c.lines);
        EXPECT_EQ(lineOf(d, ids.front()).a, s);
        EXPECT_EQ(lineOf(d, ids.back()).b, e);
        // Rows with an empty joints list have only their line count, ends and kind checked.
        for (std::size_t i = 0; i < c.joints.size(); ++i)
            expectNear(d.pointPos(lineOf(d, ids[i]).b), c.joints[i], 1e-9);
        for (int id : ids)
            EXPECT_EQ(static_cast<int>(lineOf(d, id).tipo), c.tipo);
        EXPECT_TRUE(msg.empty());
    }
}

TEST(AddArcThrough, RefusesMissingOrEqualEnds)
{
    Draft d;
    const int p = d.addPoint({0, 0});
    const Draft before = d;
    // The draft holds one point, so 99 is an id it does not have; it is tried at both ends.
    for (auto [s, e] : {std::pair{p, p}, std::pair{p, 99}, std::pair{99, p}}) {
        std::string msg;
        EXPECT_TRUE(addArcThrough(d, s, {5, 5}, e, &msg).empty());
        EXPECT_EQ(msg, "Escolha início e fim diferentes.");
        EXPECT_TRUE(sameDrawing(d, before));
    }
}

TEST(AddCircle, QuarterPointsAndSizeLimit)
{
    Draft d;
    // The limit is strict: a radius of exactly 0.01 is refused and 0.011 is accepted.
    EXPECT_TRUE(addCircle(d, {0, 0}, 0.01).empty());
    EXPECT_TRUE(addCircle(d, {0, 0}, NAN).empty());
    EXPECT_TRUE(d.points.empty());

    // Neighbouring quarter points are 0.011 · √2 ≈ 0.0156 apart, just beyond the 0.01 reuse
    // distance, so they stay four separate points and no curve collapses.
    const std::vector<int> small = addCircle(d, {3, 4}, 0.011);
    ASSERT_EQ(small.size(), 4u);
    expectNear(d.pointPos(lineOf(d, small[0]).a), {3, 4 - 0.011}, 1e-12);
    EXPECT_EQ(lineOf(d, small[3]).b, lineOf(d, small[0]).a); // closed loop

    Draft r;
    const int existing = r.addPoint({100.005, 0}); // within 0.01 of the quarter point (100, 0)
    const std::vector<int> ids = addCircle(r, {0, 0}, 100);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(lineOf(r, ids[0]).b, existing);
    // The existing point serves as one of the four joints, so only three were added.
    EXPECT_EQ(r.points.size(), 4u);
    // The modulo compares the last curve's end with the first curve's start, which checks that the
    // loop closes by id and not just by position.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(lineOf(r, ids[i]).b, lineOf(r, ids[(i + 1) % 4]).a);
}

TEST(AddRectangle, CornersInOrderAndMirroring)
{
    struct Case
    {
        double w, h;
        std::vector<Vec2> corners;
    };
    // A negative width keeps the given corner first and mirrors the others, so the outline runs
    // the opposite way round.
    const std::vector<Case> cases{
        {30, 20, {{10, 10}, {40, 10}, {40, 30}, {10, 30}}},
        {-30, 20, {{10, 10}, {-20, 10}, {-20, 30}, {10, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Draft d;
        const std::vector<int> ids = addRectangle(d, {10, 10}, c.w, c.h);
        ASSERT_EQ(ids.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            expectNear(d.pointPos(lineOf(d, ids[i]).a), c.corners[i], 1e-12);
            EXPECT_EQ(lineOf(d, ids[i]).b, lineOf(d, ids[(i + 1) % 4]).a);
        }
    }
    Draft d;
    EXPECT_TRUE(addRectangle(d, {0, 0}, 0, 10).empty());
    EXPECT_TRUE(addRectangle(d, {0, 0}, 10, 1e-10).empty());
    EXPECT_TRUE(addRectangle(d, {NAN, 0}, 10, 10).empty());
    // The NaN corner is found out before any corner is added, so none of the three refusals leaves
    // a point behind.
    EXPECT_TRUE(d.points.empty());
}

TEST(AddCurveThrough, PointCountsDecideTheShape)
{
    Draft d;
    const int a = d.addPoint({0, 0});
    const int b = d.addPoint({40, 30});
    const int c = d.addPoint({80, 0});
    const int e = d.addPoint({120, 20});

    // Each shape is built on its own copy of the four points, so the ids stay usable and no case
    // sees another's lines.
    Draft two = d;
    // The repeated a and the missing 999 are dropped, which leaves two points and hence a straight
    // line.
    const std::vector<int> straight = addCurveThrough(two, {a, a, 999, b});
    ASSERT_EQ(straight.size(), 1u);
    EXPECT_EQ(lineOf(two, straight[0]).tipo, LineKind::Reta);

    Draft three = d;
    const std::vector<int> one = addCurveThrough(three, {a, b, b, c});
    ASSERT_EQ(one.size(), 1u);
    const DraftLine& l = lineOf(three, one[0]);
    EXPECT_EQ(l.tipo, LineKind::Curva);
    expectNear(three.pointOnLine(l, 0.5), {40, 30}, 1e-12);
    EXPECT_TRUE(three.linesAt(b).empty()); // the middle point stays free

    Draft back = d;
    // Three usable points remain, but the first and last are the same, so the answer is the single
    // id -1 and not an empty list.
    EXPECT_EQ(addCurveThrough(back, {a, b, a}), std::vector<int>{-1});
    EXPECT_TRUE(sameDrawing(back, d));

    Draft few = d;
    EXPECT_TRUE(addCurveThrough(few, {a, a, 12345}).empty());

    Draft open = d;
    const std::vector<int> chain = addCurveThrough(open, {a, b, c, e});
    ASSERT_EQ(chain.size(), 3u);
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
        // Smooth at the inner points: the tangents on both sides agree.
        expectNear(open.lineTangent(lineOf(open, chain[k]), 1),
                   open.lineTangent(lineOf(open, chain[k + 1]), 0), 1e-12);
    }

    Draft closed = d;
    // Four entries give three cubics. The tangent shared at a follows its neighbours b and c: (40,
    // 30) - (80, 0) = (-40, 30), which is (-0.8, 0.6) as a unit vector.
    const std::vector<int> loop = addCurveThrough(closed, {a, b, c, a});
    ASSERT_EQ(loop.size(), 3u);
    EXPECT_EQ(lineOf(closed, loop[2]).b, a);
    expectNear(closed.lineTangent(lineOf(closed, loop[2]), 1),
               closed.lineTangent(lineOf(closed, loop[0]), 0), 1e-12);
}

TEST(ParallelLine, StraightLineOnTheClickedSide)
{
    struct Case
    {
        Vec2 side;
        Vec2 a, b;
    };
    // The line runs along +x, so its left is +y. The last row gives a side product of exactly 0,
    // which counts as left.
    const std::vector<Case> cases{
        {{50, 3}, {0, 5}, {100, 5}},
        {{50, -3}, {0, -5}, {100, -5}},
        {{50, 0}, {0, 5}, {100, 5}}, // on the line: the left side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side.y);
        Draft d;
        const int l = segment(d, {0, 0}, {100, 0});
        const std::vector<int> ids = parallelLine(d, l, 5, c.side);
        ASSERT_EQ(ids.size(), 1u);
        expectNear(d.pointPos(lineOf(d, ids[0]).a), c.a, 1e-12);
        expectNear(d.pointPos(lineOf(d, ids[0]).b), c.b, 1e-12);
    }
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    const int near = d.addPoint({100.006, 5}); // within 0.01 of the parallel's end
    const std::vector<int> ids = parallelLine(d, l, 5, {1, 1});
    // The computed end is (100, 5) and the existing point is 0.006 away, so it is reused instead
    // of a second point being added beside it.
    EXPECT_EQ(lineOf(d, ids[0]).b, near);
}

TEST(ParallelLine, RefusesMissingLineOrDistance)
{
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    const Draft before = d;
    // NaN is refused together with zero and negative distances, because the operation asks whether
    // the distance is greater than zero and not whether it is too small.
    for (auto [line, dist] :
         {std::pair{l, 0.0}, std::pair{l, -2.0}, std::pair{l, double(NAN)}, std::pair{77, 5.0}}) {
        std::string msg;
        EXPECT_TRUE(parallelLine(d, line, dist, {0, 1}, &msg).empty());
        EXPECT_EQ(msg, "Escolha uma linha e uma distância maior que zero.");
        EXPECT_TRUE(sameDrawing(d, before));
    }
    Draft far;
    // Every input here is finite, but 1.5e308 + 1e308 exceeds the largest double, about 1.8e308,
    // so only the computed ends overflow. The refusal must come before either end is added.
    const int high = segment(far, {0, 1.5e308}, {100, 1.5e308});
    const Draft farBefore = far;
    std::string msg;
    EXPECT_TRUE(parallelLine(far, high, 1e308, {0, 1.6e308}, &msg).empty());
    EXPECT_EQ(msg, "Resultado fora do alcance do desenho.");
    EXPECT_TRUE(sameDrawing(far, farBefore));
}

// Largest distance of the chain from the true offset, measured on dense samples of the chain:
// a point Q lies on the offset at distance |d| when its nearest point on the curve is |d| away
// on the offset's side.
double offsetError(const Draft& d, const DraftLine& line, double dist,
                   const std::vector<CubicSegment>& segs)
{
    double worst = 0;
    for (const CubicSegment& s : segs) {
        for (int i = 0; i <= 40; ++i) {
            const Vec2 q = bezierPoint(s.p0, s.c1, s.c2, s.p1, i / 40.0);
            Vec2 foot;
            double away = 0;
            const double t = nearestOnLine(d, line, q, &foot, &away);
            const Vec2 left{-d.lineTangent(line, t).y, d.lineTangent(line, t).x};
            // A point on the wrong side counts with a negative distance: at 8 on the wrong side
            // for an offset of 8 the error is |-8 - 8| = 16, where the bare distance would look
            // perfect.
            const double side = core::dot(q - foot, left) * dist >= 0 ? 1 : -1;
            worst = std::max(worst, std::fabs(side * away - std::fabs(dist)));
        }
    }
    return worst;
}

TEST(OffsetCurve, WithinToleranceOfTheTrueOffset)
{
    struct Case
    {
        std::string name;
        Vec2 a, c1, c2, b;
        double distance;
    };
    // The arch is offset to both sides, and the S shape is too, so that each sign of the distance
    // meets both directions of bending.
    const std::vector<Case> cases{
        {"arch outward", {0, 0}, {30, 60}, {90, 60}, {120, 0}, 8},
        {"arch inward", {0, 0}, {30, 60}, {90, 60}, {120, 0}, -15},
        {"gentle S", {0, 0}, {60, 40}, {100, -40}, {160, 0}, 4},
        {"gentle S other side", {0, 0}, {60, 40}, {100, -40}, {160, 0}, -4},
        {"long flat sleeve cap", {0, 0}, {150, 80}, {300, 80}, {450, 0}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        const DraftLine line = lineOf(d, curve(d, c.a, c.c1, c.c2, c.b));
        std::vector<CubicSegment> segs;
        offsetCurve(d, line, 0, 1, c.distance, 0, segs);
        ASSERT_FALSE(segs.empty());
        // Seven levels of halving give at most 2^7 = 128 pieces.
        EXPECT_LE(segs.size(), 128u);
        const Vec2 n0{-d.lineTangent(line, 0).y, d.lineTangent(line, 0).x};
        expectNear(segs.front().p0, c.a + c.distance * n0, 1e-9);
        // Exact equality is right here: both halves of a split evaluate the offset at the same
        // parameter, so the shared end is the same value bit for bit.
        for (std::size_t i = 0; i + 1 < segs.size(); ++i)
            EXPECT_EQ(segs[i].p1, segs[i + 1].p0);
        EXPECT_LE(offsetError(d, line, c.distance, segs), 0.02);
    }
}

TEST(ParallelLine, CurveBecomesAChainOfOffsetCurves)
{
    Draft d;
    const int l = curve(d, {0, 0}, {30, 60}, {90, 60}, {120, 0});
    const DraftLine line = lineOf(d, l);
    const std::vector<int> ids = parallelLine(d, l, 6, {60, 80});
    ASSERT_FALSE(ids.empty());
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
        EXPECT_EQ(lineOf(d, ids[i]).b, lineOf(d, ids[i + 1]).a);
    // The side of the click (outside the arch) and the side of a at the start.
    expectNear(d.pointPos(lineOf(d, ids.front()).a), Vec2{0, 0} + 6 * unit(Vec2{-60, 30}), 1e-9);
    // The chain is rebuilt from the stored curves, so the tolerance is checked after the ends were
    // turned into draft points and the controls moved with them.
    std::vector<CubicSegment> chain;
    for (int id : ids) {
        const DraftLine& p = lineOf(d, id);
        chain.push_back({d.pointPos(p.a), p.c1, p.c2, d.pointPos(p.b)});
    }
    EXPECT_LE(offsetError(d, line, 6, chain), 0.02);
}

TEST(PerpendicularLine, StandsOnTheFootTowardsTheSide)
{
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    // The side point (70, 9) only chooses the direction; the foot comes from the click and the
    // height from the length of 25.
    const int up = perpendicularLine(d, l, {40, 3}, 25, {70, 9});
    ASSERT_GE(up, 0);
    expectNear(d.pointPos(lineOf(d, up).a), {40, 0}, 1e-12);
    expectNear(d.pointPos(lineOf(d, up).b), {40, 25}, 1e-12);
    const int down = perpendicularLine(d, l, {60, 3}, 10, {0, -1});
    expectNear(d.pointPos(lineOf(d, down).b), {60, -10}, 1e-12);
    EXPECT_EQ(d.findLine(l)->a, 1); // the line stood on is not split
    // The original line and the two perpendiculars.
    EXPECT_EQ(d.lines.size(), 3u);

    const Draft before = d;
    std::string msg;
    EXPECT_EQ(perpendicularLine(d, l, {1, 1}, 0, {0, 1}, &msg), -1);
    EXPECT_EQ(msg, "Escolha uma linha e um comprimento maior que zero.");
    EXPECT_TRUE(sameDrawing(d, before));
}

TEST(PointAtDistance, ArcLengthFromEitherEnd)
{
    Draft d;
    const int l = segment(d, {0, 0}, {90, 0});
    const DraftLine line = lineOf(d, l);
    // At distance 0 the computed position falls on an end, so the id of that end comes back and no
    // duplicate point is made.
    EXPECT_EQ(pointAtDistance(d, l, 0, false), line.a);
    EXPECT_EQ(pointAtDistance(d, l, 0, true), line.b);
    // 20 from the end of a line of length 90 is 70 from its start.
    expectNear(d.pointPos(pointAtDistance(d, l, 20, true)), {70, 0}, 1e-12);
    EXPECT_EQ(d.lines.size(), 1u);

    const int c = curve(d, {0, 50}, {30, 90}, {60, 10}, {90, 50});
    const int mid = pointAtDistance(d, c, d.lineLength(lineOf(d, c)) / 2, false);
    expectNear(d.pointPos(mid), d.lineMidpoint(lineOf(d, c)), 1e-6);

    const Draft before = d;
    // 0.001 beyond either end is far more than the 1e-9 allowed for rounding, so both are refused,
    // and NaN with them.
    for (double dist : {-0.001, 90.001, double(NAN)}) {
        std::string msg;
        EXPECT_EQ(pointAtDistance(d, l, dist, false, &msg), -1);
        EXPECT_EQ(msg, "A distância passa do comprimento da linha.");
    }
    std::string msg;
    EXPECT_EQ(pointAtDistance(d, 999, 1, false, &msg), -1);
    EXPECT_TRUE(msg.empty());
    EXPECT_TRUE(sameDrawing(d, before));
}

TEST(DivideLine, EqualArcLengthsFromTheStart)
{
    Draft d;
    const int l = segment(d, {0, 0}, {90, 0});
    const std::vector<int> ids = divideLine(d, l, 3);
    ASSERT_EQ(ids.size(), 2u);
    expectNear(d.pointPos(ids[0]), {30, 0}, 1e-12);
    expectNear(d.pointPos(ids[1]), {60, 0}, 1e-12);
    EXPECT_EQ(d.lines.size(), 1u);

    const int c = curve(d, {0, 50}, {30, 120}, {60, 0}, {90, 50});
    const DraftLine cl = lineOf(d, c);
    const std::vector<int> parts = divideLine(d, c, 5);
    ASSERT_EQ(parts.size(), 4u);
    const double len = d.lineLength(cl);
    // Works backwards from each point: its nearest parameter on the curve is turned into an arc
    // length, which must be i + 1 fifths of the whole.
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_NEAR(d.lengthAt(cl, nearestOnLine(d, cl, d.pointPos(parts[i]))), len * (i + 1) / 5,
                    1e-6);

    const Draft before = d;
    EXPECT_TRUE(divideLine(d, l, 1).empty());
    EXPECT_TRUE(divideLine(d, 999, 3).empty());
    EXPECT_TRUE(divideLine(d, l, kMaxDivideParts + 1).empty());
    EXPECT_TRUE(sameDrawing(d, before));
}

TEST(InsertPoint, SplitsIntoTwoNewLines)
{
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    const DraftLine old = lineOf(d, l);
    // This second line keeps the shared start in use when the first line is removed, so the test
    // sees one end kept and the other re-created.
    d.addLine(old.a, d.addPoint({0, 50})); // the start is shared, the end is not
    const int p = insertPoint(d, l, {40, 2});
    ASSERT_GE(p, 0);
    expectNear(d.pointPos(p), {40, 0}, 1e-12);
    EXPECT_EQ(d.findLine(l), nullptr);
    const std::vector<int> at = d.linesAt(p);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(lineOf(d, at[0]).a, old.a);
    // The end was used by the removed line only, so it comes back as a new point.
    EXPECT_NE(lineOf(d, at[1]).b, old.b);
    // No tolerance is allowed, since the end is re-created from the position saved before the
    // removal.
    expectNear(d.pointPos(lineOf(d, at[1]).b), {100, 0}, 0);
    EXPECT_GT(at[0], old.id);
    // The kept start, the far end of the second line, the inserted point and the re-created end.
    EXPECT_EQ(d.points.size(), 4u);
}

TEST(InsertPoint, CurvePartsKeepTheShape)
{
    Draft d;
    const int l = curve(d, {0, 0}, {20, 80}, {90, -40}, {100, 30});
    const DraftLine old = lineOf(d, l);
    // The split removes the line and may remove its end points, so the old shape has to be
    // evaluated on an untouched copy.
    const Draft original = d;
    const Vec2 click = d.pointOnLine(old, 0.37) + Vec2{0.5, 0.5};
    const double t = nearestOnLine(d, old, click);
    const int p = insertPoint(d, l, click);
    ASSERT_GE(p, 0);
    const std::vector<int> at = d.linesAt(p);
    ASSERT_EQ(at.size(), 2u);
    for (int i = 0; i <= 20; ++i) {
        const double u = i / 20.0;
        // The first part covers [0, t] of the old curve, so its parameter u matches u · t there;
        // the second covers [t, 1] and matches t + u · (1 - t).
        expectNear(d.pointOnLine(lineOf(d, at[0]), u), original.pointOnLine(old, u * t), 1e-9);
        expectNear(d.pointOnLine(lineOf(d, at[1]), u), original.pointOnLine(old, t + u * (1 - t)),
                   1e-9);
    }
}

TEST(InsertPoint, NothingWithinTheEndZone)
{
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    const Draft before = d;
    // The first click is exactly 0.01 from the start, which is not enough; the second projects to
    // 0.005 before the end; the other two are clamped onto the ends.
    for (Vec2 click : {Vec2{0.01, 0}, Vec2{99.995, 3}, Vec2{-5, 0}, Vec2{150, 0}}) {
        EXPECT_EQ(insertPoint(d, l, click), -1);
        EXPECT_TRUE(sameDrawing(d, before));
    }
    EXPECT_EQ(insertPoint(d, 999, {50, 0}), -1);
    // At 0.02 the position is past the end zone and too far from the start point to reuse it, so
    // the split goes through.
    EXPECT_GE(insertPoint(d, l, {0.02, 0}), 0);
}

} // namespace
} // namespace pattern
