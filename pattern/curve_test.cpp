/*
 * Checks the free Bezier and angle functions, and the geometry members of Draft, against values
 * that can be worked out by hand or by a second route. The functions serve as references for one
 * another: bezierPoint supplies the samples that flattening must stay close to, and a finely
 * flattened curve supplies the length that the arc length must match. Tests of Draft members go
 * through OneLine, which builds a small draft with the ordinary add calls and keeps the resulting
 * line beside it. No state is shared between tests, so they can run in any order.
 */
#include "pattern/curve.h"

#include "pattern/draft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using core::Vec2;
using pattern::Draft;
using pattern::DraftLine;

// A draft with one line from a to b; curved when controls are given.
struct OneLine
{
    Draft draft;
    // A copy of the record, taken after the add calls, so it stays usable however the vectors
    // inside draft are later moved or copied.
    DraftLine line;

    // Coincident ends still give a line: addPoint does not merge equal positions, so pa and pb are
    // different ids and addLine accepts them. The degenerate cases below rely on this.
    OneLine(Vec2 a, Vec2 b)
    {
        const int pa = draft.addPoint(a);
        const int pb = draft.addPoint(b);
        line = *draft.findLine(draft.addLine(pa, pb));
    }
    OneLine(Vec2 a, Vec2 c1, Vec2 c2, Vec2 b)
    {
        const int pa = draft.addPoint(a);
        const int pb = draft.addPoint(b);
        line = *draft.findLine(draft.addCurve(pa, pb, c1, c2));
    }
};

double polylineLength(const std::vector<Vec2>& pl)
{
    // Starting at index 1 makes an empty list or a single point measure 0.
    double len = 0;
    for (std::size_t i = 1; i < pl.size(); ++i)
        len += (pl[i] - pl[i - 1]).length();
    return len;
}

TEST(FlattenCubic, CollinearCurveGivesItsEnd)
{
    // The seed point shows that existing contents are kept. With both controls on the chord the
    // deviation is 0, so the curve is not split and one point is added.
    std::vector<Vec2> out{{-1, -1}};
    pattern::flattenCubic({0, 0}, {3, 0}, {7, 0}, {10, 0}, 0.01, out);
    ASSERT_EQ(out.size(), 2u); // appended to what was there, p0 left out
    EXPECT_EQ(out[1], (Vec2{10, 0}));
}

TEST(FlattenCubic, ToleranceBoundsTheDeviation)
{
    const Vec2 p0{0, 0}, c1{0, 40}, c2{60, 40}, p1{60, 0};
    for (double tol : {0.5, 0.05, 0.01}) {
        SCOPED_TRACE(tol);
        // flattenCubic leaves p0 out, so the polyline has to be started with it or its first
        // segment would be missing from the distance check.
        std::vector<Vec2> out{p0};
        pattern::flattenCubic(p0, c1, c2, p1, tol, out);
        EXPECT_EQ(out.back(), p1);
        // Every sample of the curve lies within tol of the polyline.
        for (int k = 0; k <= 200; ++k) {
            const Vec2 q = pattern::bezierPoint(p0, c1, c2, p1, k / 200.0);
            double best = 1e9;
            for (std::size_t i = 1; i < out.size(); ++i) {
                const Vec2 d = out[i] - out[i - 1];
                // Projects the sample onto the segment's line; clamping to [0, 1] measures from
                // the nearer end when the projection falls outside the segment.
                const double t =
                    std::clamp(core::dot(q - out[i - 1], d) / core::dot(d, d), 0.0, 1.0);
                best = std::min(best, (q - (out[i - 1] + t * d)).length());
            }
            EXPECT_LE(best, tol);
        }
    }
}

TEST(FlattenCubic, ToleranceIsRaisedToItsFloor)
{
    const Vec2 p0{0, 0}, c1{0, 40}, c2{60, 40}, p1{60, 0};
    std::vector<Vec2> atFloor, zero, negative;
    pattern::flattenCubic(p0, c1, c2, p1, 1e-4, atFloor);
    pattern::flattenCubic(p0, c1, c2, p1, 0.0, zero);
    pattern::flattenCubic(p0, c1, c2, p1, -5.0, negative);
    // Exact equality is meant: after raising, the three calls work with the same tolerance and
    // must produce identical points.
    EXPECT_EQ(zero, atFloor);
    EXPECT_EQ(negative, atFloor);
}

TEST(FlattenCubic, LoopAndRunawayCurvesStayBounded)
{
    // Ends coincide: deviation is measured from p0 and the curve is split until small.
    std::vector<Vec2> loop;
    pattern::flattenCubic({0, 0}, {10, 10}, {-10, 10}, {0, 0}, 0.1, loop);
    EXPECT_GT(loop.size(), 8u);
    EXPECT_EQ(loop.back(), (Vec2{0, 0}));
    // Huge controls with the smallest tolerance hit the depth cap, never more than 2^18 pieces.
    std::vector<Vec2> big;
    pattern::flattenCubic({0, 0}, {1e9, 1e9}, {-1e9, 1e9}, {1, 0}, 0.0, big);
    // Each level of splitting at most doubles the pieces and each piece appends one point, so 18
    // levels give at most 262144 points.
    EXPECT_LE(big.size(), 1u << 18);
    EXPECT_EQ(big.back(), (Vec2{1, 0}));
}

TEST(BezierSegment, WholeRangeAndPieces)
{
    const Vec2 p0{0, 0}, c1{2, 8}, c2{9, -3}, p1{12, 4};
    Vec2 q0, k1, k2, q1;
    pattern::bezierSegment(p0, c1, c2, p1, 0.0, 1.0, q0, k1, k2, q1);
    // The ends are compared exactly, while the controls may carry rounding from the computation.
    EXPECT_EQ(q0, p0);
    EXPECT_EQ(q1, p1);
    EXPECT_NEAR((k1 - c1).length(), 0, 1e-12);
    EXPECT_NEAR((k2 - c2).length(), 0, 1e-12);
    // The piece between 0.3 and 0.7 traces the same points as the original there.
    pattern::bezierSegment(p0, c1, c2, p1, 0.3, 0.7, q0, k1, k2, q1);
    for (double s : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(s);
        const Vec2 a = pattern::bezierPoint(q0, k1, k2, q1, s);
        // The piece's own parameter s in [0, 1] maps linearly onto [0.3, 0.7]; s = 0.25, for
        // instance, is t = 0.4 on the whole curve.
        const Vec2 b = pattern::bezierPoint(p0, c1, c2, p1, 0.3 + 0.4 * s);
        EXPECT_NEAR((a - b).length(), 0, 1e-12);
    }
}

TEST(BezierArcLength, MatchesAFinePolyline)
{
    // Close to a quarter circle of radius 100, whose length is about 157.08.
    const Vec2 p0{0, 0}, c1{0, 55.228}, c2{44.772, 100}, p1{100, 100};
    std::vector<Vec2> fine{p0};
    pattern::flattenCubic(p0, c1, c2, p1, 1e-4, fine);
    EXPECT_NEAR(pattern::bezierArcLength(p0, c1, c2, p1, 0, 1), polylineLength(fine), 1e-4);
    // Swapping the limits only changes the sign.
    EXPECT_NEAR(pattern::bezierArcLength(p0, c1, c2, p1, 1, 0),
                -pattern::bezierArcLength(p0, c1, c2, p1, 0, 1), 1e-12);
    // Looser than the check above because the two parts are integrated over different pieces than
    // the whole, so their quadrature errors differ.
    EXPECT_NEAR(pattern::bezierArcLength(p0, c1, c2, p1, 0, 0.4) +
                    pattern::bezierArcLength(p0, c1, c2, p1, 0.4, 1),
                pattern::bezierArcLength(p0, c1, c2, p1, 0, 1), 1e-6);
}

TEST(LineLength, StraightLine)
{
    const OneLine s({0, 0}, {3, 4});
    EXPECT_DOUBLE_EQ(s.draft.lineLength(s.line), 5.0);
    struct Case
    {
        double t, length;
    };
    // The line is 5 long, so t = 0.5 gives 2.5; t = 2 and t = -1 are clamped to the ends and give
    // 5 and 0.
    for (const Case c : {Case{0.5, 2.5}, Case{2, 5}, Case{-1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_DOUBLE_EQ(s.draft.lengthAt(s.line, c.t), c.length);
    }
}

TEST(LineLength, CurveWithEvenControlsIsItsChord)
{
    // Controls at one and two thirds of the chord make x = 90t, a constant speed, so half the
    // parameter is also half the length.
    const OneLine c({0, 0}, {30, 0}, {60, 0}, {90, 0});
    EXPECT_NEAR(c.draft.lineLength(c.line), 90.0, 1e-9);
    const Vec2 mid = c.draft.lineMidpoint(c.line);
    EXPECT_NEAR(mid.x, 45.0, 1e-9);
    EXPECT_NEAR(mid.y, 0.0, 1e-12);
    EXPECT_NEAR(c.draft.lengthAt(c.line, 5.0), 90.0, 1e-9);
}

TEST(ParamAtLength, EndsAndInterior)
{
    const OneLine s({0, 0}, {3, 4});
    const OneLine c({0, 0}, {0, 30}, {40, 30}, {40, 0});
    struct Case
    {
        const char* name;
        const OneLine* line;
        double s, t;
    };
    const double L = c.draft.lineLength(c.line);
    // Lengths outside the line are held to its ends. On the straight line of length 5, length 1 is
    // t = 1/5 = 0.2.
    const Case cases[] = {
        {"straight zero", &s, 0, 0}, {"straight negative", &s, -2, 0},
        {"straight full", &s, 5, 1}, {"straight beyond", &s, 9, 1},
        {"straight 1", &s, 1, 0.2},  {"curve zero", &c, 0, 0},
        {"curve full", &c, L, 1},    {"curve beyond", &c, L + 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_DOUBLE_EQ(k.line->draft.paramAtLength(k.line->line, k.s), k.t);
    }
    // Inside a curve the parameter found runs the length asked for.
    for (double f : {0.1, 0.5, 0.77}) {
        SCOPED_TRACE(f);
        const double t = c.draft.paramAtLength(c.line, f * L);
        EXPECT_NEAR(c.draft.lengthAt(c.line, t), f * L, 1e-9);
    }
    // A line of zero length must give 0, not the result of dividing by its length.
    const OneLine degenerate({2, 2}, {2, 2});
    EXPECT_EQ(degenerate.draft.paramAtLength(degenerate.line, 1), 0.0);
}

TEST(LineMidpoint, IsHalfTheLengthNotHalfTheParameter)
{
    // At t = 0.5, x = (0 + 3·1 + 3·2 + 90) / 8 = 12.375, while half the length is at x = 45, as x
    // only increases along this curve.
    const OneLine c({0, 0}, {1, 0}, {2, 0}, {90, 0}); // controls bunched near the start
    const Vec2 mid = c.draft.lineMidpoint(c.line);
    EXPECT_NEAR(mid.x, 45.0, 1e-6);
    EXPECT_GT((mid - c.draft.pointOnLine(c.line, 0.5)).length(), 1.0);
    const OneLine s({0, 0}, {10, 4});
    EXPECT_EQ(s.draft.lineMidpoint(s.line), (Vec2{5, 2}));
}

TEST(LineTangent, DegenerateDerivativeFallsBackToTheChord)
{
    const OneLine c({0, 0}, {0, 0}, {10, 10}, {10, 0}); // first control on the start
    // The derivative at the start is 3·(c1 - p0) = (0, 0), which has no direction, so the chord
    // towards (10, 0) gives (1, 0).
    const Vec2 t0 = c.draft.lineTangent(c.line, 0.0);
    EXPECT_DOUBLE_EQ(t0.x, 1.0);
    EXPECT_DOUBLE_EQ(t0.y, 0.0);
    // At the end the derivative is 3·(p1 - c2) = (0, -30), so no fallback is needed.
    const Vec2 t1 = c.draft.lineTangent(c.line, 1.0);
    EXPECT_NEAR(t1.x, 0.0, 1e-12);
    EXPECT_NEAR(t1.y, -1.0, 1e-12);
    const OneLine s({1, 1}, {1, 4});
    EXPECT_EQ(s.draft.lineTangent(s.line, 0.3), (Vec2{0, 1}));
    const OneLine point({1, 1}, {1, 1});
    EXPECT_EQ(point.draft.lineTangent(point.line, 0.3), (Vec2{0, 0}));
}

TEST(LineGeometry, BoxesPolylinesAndMissingEnds)
{
    const OneLine c({0, 0}, {-5, 20}, {15, -8}, {10, 0});
    EXPECT_EQ(c.draft.lineBounds(c.line), (core::geom::Bounds{-5, -8, 15, 20}));
    // Unlike flattenCubic, lineToPolyline replaces what the vector held and includes the start
    // point; the stale (99, 99) must be gone.
    std::vector<Vec2> pl{{99, 99}};
    c.draft.lineToPolyline(c.line, pl, 0.05);
    EXPECT_EQ(pl.front(), (Vec2{0, 0}));
    EXPECT_EQ(pl.back(), (Vec2{10, 0}));
    EXPECT_GT(pl.size(), 3u);
    const OneLine s({1, 2}, {3, 4});
    s.draft.lineToPolyline(s.line, pl, 0.05);
    EXPECT_EQ(pl, (std::vector<Vec2>{{1, 2}, {3, 4}}));
    EXPECT_EQ(s.draft.lineBounds(s.line), (core::geom::Bounds{1, 2, 3, 4}));
    // Ends that name no point read as (0, 0).
    DraftLine orphan;
    // Id 77 does not exist and id 2 is the second point of s, at (3, 4), so halfway from (0, 0) is
    // (1.5, 2).
    orphan.a = 77;
    orphan.b = 2;
    EXPECT_EQ(s.draft.pointOnLine(orphan, 0.5), (Vec2{1.5, 2}));
}

TEST(DraftBounds, PointsAndFlattenedCurves)
{
    Draft one;
    one.addPoint({5, 5});
    EXPECT_EQ(one.bounds(), (core::geom::Bounds{5, 5, 5, 5}));
    EXPECT_TRUE(Draft().bounds().empty());
    // The curve bulges to y = 30 (controls at 40), beyond its end points.
    const OneLine c({0, 0}, {0, 40}, {60, 40}, {60, 0});
    const core::geom::Bounds b = c.draft.bounds();
    EXPECT_EQ(b.minX, 0);
    EXPECT_EQ(b.maxX, 60);
    EXPECT_NEAR(b.maxY, 30, 0.5);
    // Flattened points lie on the curve, so the box may fall short of the peak by up to the
    // tolerance but may pass it only by rounding.
    EXPECT_LT(b.maxY, 30.0 + 1e-9);
}

TEST(CubicThrough, PassesThroughTheMiddlePoint)
{
    Vec2 c1, c2;
    // At t = 1/2 the height is (3·20/3 + 3·20/3) / 8 = 40/8 = 5, the height of the middle point.
    pattern::cubicThrough({0, 0}, {5, 5}, {10, 0}, c1, c2);
    EXPECT_NEAR(c1.x, 10.0 / 3, 1e-12);
    EXPECT_NEAR(c1.y, 20.0 / 3, 1e-12);
    EXPECT_NEAR(c2.x, 20.0 / 3, 1e-12);
    EXPECT_NEAR(c2.y, 20.0 / 3, 1e-12);
    const Vec2 m = pattern::bezierPoint({0, 0}, c1, c2, {10, 0}, 0.5);
    EXPECT_NEAR(m.x, 5, 1e-12);
    EXPECT_NEAR(m.y, 5, 1e-12);
}

TEST(PolarPoint, ExactOnTheAxes)
{
    struct Case
    {
        double angle;
        Vec2 expected;
    };
    // A plain cosine of 90 degrees in radians is about 6e-17, not 0, so these exact results need
    // the axis angles handled apart. Angles beyond one turn and negative ones must reduce first:
    // 450 counts as 90.
    const Case cases[] = {{0, {10, 0}},    {90, {0, 10}},  {180, {-10, 0}}, {270, {0, -10}},
                          {-90, {0, -10}}, {450, {0, 10}}, {-360, {10, 0}}, {720, {10, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(pattern::polarPoint({0, 0}, 10, c.angle), c.expected); // exact, no rounding
    }
    const Vec2 p = pattern::polarPoint({1, 2}, 2, 45);
    EXPECT_NEAR(p.x, 1 + std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(p.y, 2 + std::sqrt(2.0), 1e-12);
}

TEST(AngleDegrees, RangeIsZeroTo360)
{
    struct Case
    {
        Vec2 b;
        double angle;
    };
    // Coincident points read as 0. The last case has a negative zero in y, which must not be
    // turned into 360, since the range excludes it.
    const Case cases[] = {{{1, 0}, 0},    {{0, 1}, 90}, {{-1, 0}, 180},     {{0, -1}, 270},
                          {{1, -1}, 315}, {{0, 0}, 0},  {{1e-300, -0.0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.b.x) + "," + std::to_string(c.b.y));
        const double a = pattern::angleDegrees({0, 0}, c.b);
        EXPECT_NEAR(a, c.angle, 1e-12);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 360.0);
    }
}

} // namespace
