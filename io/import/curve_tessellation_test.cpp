/*
 * Pins down how arcs, ellipses, bulged segments and splines are turned into point lists. The
 * expected sizes follow from one rule, a chord for each started three degrees of sweep, so a
 * change to that step shifts most of the counts here. Curve ends are compared exactly where the
 * next segment has to meet them, and inner points within a tolerance. Spline evaluation is also
 * compared with a slower reference on seeded random knots, and malformed curves are expected to
 * fall back to their control points.
 */
#include "io/import/curve_tessellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace core::dxf {
namespace {

constexpr double kPi = std::numbers::pi;

// The tolerance applies to x and y separately, not to the distance between the points.
void expectNear(Vec2 a, Vec2 b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// The count is the sweep's size divided by three degrees, rounded up and held between 2 and 120.
// So 20 degrees gives 6.67, hence 7, and one and a half turns give the same 120 as one turn. The
// sign does not matter, and a NaN or infinite sweep falls to the minimum of 2.
TEST(ArcTessellation, OneChordPerStartedThreeDegrees)
{
    const struct
    {
        double sweep;
        int chords;
    } rows[] = {{0, 2},
                {std::numeric_limits<double>::quiet_NaN(), 2},
                {std::numeric_limits<double>::infinity(), 2},
                {kPi / 2, 30},
                {-kPi / 2, 30},
                {2 * kPi, 120},
                {3 * kPi, 120},
                {20 * kPi / 180, 7},
                {5 * kPi / 180, 2},
                {3.0001 * kPi / 180, 2},
                {3.01 * kPi / 180, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sweep);
        EXPECT_EQ(arcSegments(r.sweep), r.chords);
    }
    // 6.01 / 3 is just over 2 and rounds up to 3. The rows near three degrees cannot show this
    // rounding, because the minimum of two chords gives 2 there anyway.
    EXPECT_EQ(arcSegments(6.01 * kPi / 180), 3);
}

// Whole turns are added or removed until the sweep lies above zero and at most at 2π: -π/2 becomes
// 1.5π and 5π becomes π. Zero and multiples of a turn give a full turn, not an empty arc, and so
// does NaN.
TEST(ArcTessellation, SweepIsPositiveAndAtMostATurn)
{
    const struct
    {
        double angle, sweep;
    } rows[] = {{0, 2 * kPi},
                {-kPi / 2, 1.5 * kPi},
                {5 * kPi, kPi},
                {2 * kPi, 2 * kPi},
                {-2 * kPi, 2 * kPi},
                {kPi / 3, kPi / 3},
                {std::numeric_limits<double>::quiet_NaN(), 2 * kPi}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.angle);
        EXPECT_NEAR(normalizeSweep(r.angle), r.sweep, 1e-12);
    }
}

TEST(ArcTessellation, ArcRunsFromStartOverSignedSweep)
{
    std::vector<Vec2> out{{9, 9}};
    // With the last argument false the start point is left out, so an arc can continue a path that
    // already ends there. The first point added is one chord along, at π/60.
    appendArc(out, {1, 2}, 3, 0, kPi / 2, false);
    ASSERT_EQ(out.size(), 31u); // the point already there plus 30 chord ends
    expectNear(out[1], {1 + 3 * std::cos(kPi / 60), 2 + 3 * std::sin(kPi / 60)});
    expectNear(out.back(), {1, 5});

    std::vector<Vec2> cw;
    // With true the start point is added as well: 30 chords give 31 points. The negative sweep
    // runs clockwise, from (1, 0) down to (0, -1).
    appendArc(cw, {0, 0}, 1, 0, -kPi / 2, true);
    ASSERT_EQ(cw.size(), 31u);
    expectNear(cw.front(), {1, 0});
    expectNear(cw.back(), {0, -1});
}

TEST(EllipseTessellation, FullAndPartialSweeps)
{
    bool closed = false;
    // A full turn has 120 points, not 121, since the end would repeat the first. Index 30 is a
    // quarter turn: the minor axis is 10 · 0.5 = 5 long, so the point is 5 above the centre (1,
    // 1).
    const std::vector<Vec2> full = ellipsePoints({1, 1}, {10, 0}, 0.5, 0, 2 * kPi, closed);
    EXPECT_TRUE(closed);
    ASSERT_EQ(full.size(), 120u);
    expectNear(full[0], {11, 1});
    expectNear(full[30], {1, 6});

    const std::vector<Vec2> half = ellipsePoints({0, 0}, {0, 4}, 0.25, 0, kPi, closed);
    EXPECT_FALSE(closed);
    ASSERT_EQ(half.size(), 61u);
    expectNear(half[0], {0, 4});
    expectNear(half[30], {-1, 0}); // minor axis is the major one turned a quarter, scaled
    expectNear(half.back(), {0, -4});

    // More than a turn is one turn; a reversed range wraps to the positive sweep.
    EXPECT_EQ(ellipsePoints({0, 0}, {1, 0}, 1, 0, 20, closed).size(), 120u);
    EXPECT_TRUE(closed);
    // From π/2 to 0 the difference -π/2 wraps to 270 degrees, which makes 90 chords and 91 points.
    EXPECT_EQ(ellipsePoints({0, 0}, {1, 0}, 1, kPi / 2, 0, closed).size(), 91u);
    EXPECT_FALSE(closed);
}

// The sweep is 4·atan(bulge), so a bulge of 1 is a half turn of 60 chords. A positive bulge runs
// counterclockwise and therefore passes to the right of the direction of travel, here below the x
// axis.
TEST(BulgeExpansion, HalfCirclesBendToTheSideOfTheirSign)
{
    for (const double bulge : {1.0, -1.0}) {
        SCOPED_TRACE(bulge);
        const std::vector<Vec2> out = expandBulges({{0, 0}, {10, 0}}, {bulge}, false);
        ASSERT_EQ(out.size(), 61u);
        EXPECT_EQ(out.front(), (Vec2{0, 0}));
        EXPECT_EQ(out.back(), (Vec2{10, 0})); // exactly the next vertex
        expectNear(out[30], {5, bulge > 0 ? -5.0 : 5.0});
        for (const Vec2 p : out)
            EXPECT_NEAR((p - Vec2{5, 0}).length(), 5, 1e-9);
    }
}

TEST(BulgeExpansion, StraightClosedAndDegenerateSegments)
{
    const std::vector<Vec2> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // An empty bulge list means straight segments, so the list may be shorter than the vertices.
    EXPECT_EQ(expandBulges(square, {}, true), square); // no repeated first point
    EXPECT_EQ(expandBulges(square, {}, false), square);
    EXPECT_TRUE(expandBulges({}, {}, true).empty());

    // A bulged segment of zero length adds nothing; the next segment goes on from there.
    const std::vector<Vec2> out = expandBulges({{0, 0}, {0, 0}, {5, 0}}, {0.5, 0}, false);
    EXPECT_EQ(out, (std::vector<Vec2>{{0, 0}, {5, 0}}));

    // A small bulge: a shallow arc of two chords (sweep 4·atan(0.01) is about 2.3°).
    EXPECT_EQ(expandBulges({{0, 0}, {10, 0}}, {0.01}, false).size(), 3u);

    // Closing segment with a bulge: the arc back to the first vertex is kept, its end dropped.
    const std::vector<Vec2> lens = expandBulges({{0, 0}, {10, 0}}, {0, 1}, true);
    // Two vertices and the 59 inner points of the 60 chord arc make 61. Index 1 is (10, 0), so
    // index 31 lies halfway along the arc.
    ASSERT_EQ(lens.size(), 61u);
    expectNear(lens[31], {5, 5}); // (0,0), (10,0), then the arc
}

// The limit is inclusive: the half circle needs 61 points, which fit in 61 but not in 60. Plain
// vertices count too, so three straight ones do not fit in 2.
TEST(BulgeExpansion, GivesUpPastThePointLimit)
{
    std::vector<Vec2> out;
    EXPECT_TRUE(expandBulges({{0, 0}, {10, 0}}, {1}, false, 61, out));
    EXPECT_EQ(out.size(), 61u);
    EXPECT_FALSE(expandBulges({{0, 0}, {10, 0}}, {1}, false, 60, out));
    EXPECT_FALSE(expandBulges({{0, 0}, {1, 0}, {2, 0}}, {}, false, 2, out));
}

TEST(FitSpline, OpenCurvePassesThroughEveryFitPoint)
{
    const std::vector<Vec2> fit{{0, 0}, {10, 5}, {20, 0}, {30, 8}};
    // Three spans of 8 steps and the first point make 25, with fit point i at index 8·i. Two fit
    // points are a straight line and come back undivided.
    const std::vector<Vec2> out = fitOpenSpline(fit, 8);
    ASSERT_EQ(out.size(), 25u);
    for (std::size_t i = 0; i < fit.size(); ++i)
        EXPECT_EQ(out[8 * i], fit[i]);
    const std::vector<Vec2> two{{0, 0}, {1, 1}};
    EXPECT_EQ(fitOpenSpline(two, 8), two);
}

TEST(FitSpline, ClosedByFlagOrByMeetingEnds)
{
    Spline s;
    s.fitPoints = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    bool closed = false;
    std::vector<Vec2> out = splinePoints(s, closed);
    EXPECT_TRUE(closed);
    ASSERT_EQ(out.size(), 24u); // three fit points after the repeated end, 8 per span
    EXPECT_EQ(out[8], (Vec2{10, 0}));

    // Without the repeated end the curve is open, with 2 · 8 + 1 = 17 points. Setting the flag
    // adds a third span back to the start, whose end is not repeated, hence 24.
    s.fitPoints = {{0, 0}, {10, 0}, {10, 10}};
    out = splinePoints(s, closed);
    EXPECT_FALSE(closed);
    EXPECT_EQ(out.size(), 17u);
    s.closedFlag = true;
    out = splinePoints(s, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(out.size(), 24u);
    // The DXF reader tests this bound against its remaining output before it evaluates the spline,
    // so the bound must not lie below the real count.
    EXPECT_LE(out.size(), splinePointBound(s));
}

// The span search written as a plain scan, as a reference for the binary search.
std::vector<Vec2> referenceNurbs(int p, const std::vector<double>& U, const std::vector<Vec2>& P)
{
    const std::size_t n = P.size();
    // Ten steps per control point, at least 16, give S + 1 samples: 4 control points make 41.
    const std::size_t S = std::max<std::size_t>(16, 10 * n);
    std::vector<Vec2> out;
    for (std::size_t k = 0; k <= S; ++k) {
        // The last sample is taken just inside the end of the range, at 1 - 1e-12 for a range
        // ending in 1. The curve's end is therefore close to the last control point but not equal
        // to it.
        const double u = k == S ? U[n] - std::max(std::fabs(U[n]), 1.0) * 1e-12
                                : U[p] + static_cast<double>(k) * (U[n] - U[p]) / S;
        // Starts at the first valid span and stops at n - 1 at the latest, so that U[i + 1] stays
        // within the range. The >= steps over spans of zero length left by repeated knots.
        std::size_t i = p;
        while (i < n - 1 && u >= U[i + 1])
            ++i;
        std::vector<Vec2> d(P.begin() + (i - p), P.begin() + (i + 1));
        // Each round blends neighbouring points in place. j runs downwards because d[j - 1] must
        // still hold its value from the round before.
        for (int r = 1; r <= p; ++r)
            for (int j = p; j >= r; --j) {
                const double den = U[i + 1 + j - r] - U[i - p + j];
                // Repeated knots make the denominator zero and unsorted ones can make it negative;
                // both take d[j - 1] unchanged instead of dividing.
                const double a = den > 1e-15 ? (u - U[i - p + j]) / den : 0.0;
                d[j] = d[j - 1] * (1 - a) + d[j] * a;
            }
        out.push_back(d[p]);
    }
    return out;
}

TEST(NurbsEvaluation, CubicBezierFromClampedKnots)
{
    const std::vector<Vec2> P{{0, 0}, {10, 20}, {30, 20}, {40, 0}};
    const std::vector<Vec2> out = evalNurbs(3, {0, 0, 0, 0, 1, 1, 1, 1}, P, {});
    ASSERT_EQ(out.size(), 41u);
    EXPECT_EQ(out.front(), P.front());
    expectNear(out.back(), P.back(), 1e-9);
    // The weights 1, 3, 3, 1 over 8 give (20, 15). It is sample 20 of 40, so the parameter is one
    // half.
    expectNear(out[20], (P[0] + P[1] * 3 + P[2] * 3 + P[3]) / 8); // Bézier at t = 1/2
}

TEST(NurbsEvaluation, WeightsMakeAnExactQuarterCircle)
{
    const double w = std::sqrt(0.5);
    const std::vector<Vec2> out =
        evalNurbs(2, {0, 0, 0, 1, 1, 1}, {{1, 0}, {1, 1}, {0, 1}}, {1, w, 1});
    ASSERT_EQ(out.size(), 31u);
    for (const Vec2 p : out)
        EXPECT_NEAR(p.length(), 1, 1e-12);
    // A weight list of the wrong length is ignored: the plain parabola leaves the circle.
    EXPECT_GT(
        std::fabs(evalNurbs(2, {0, 0, 0, 1, 1, 1}, {{1, 0}, {1, 1}, {0, 1}}, {1, w})[15].length() -
                  1),
        0.01);
}

// The knot count must be control points + degree + 1, which is 8 for a cubic on these four points,
// so seven are refused. In the last row the knots are finite, but the range from -1.7e308 to
// 1.7e308 is too wide for a double.
TEST(NurbsEvaluation, MalformedCurvesGiveTheirControlPoints)
{
    const std::vector<Vec2> P{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* what;
        int degree;
        std::vector<double> knots;
    } rows[] = {
        {"seven knots", 3, {0, 0, 0, 1, 1, 1, 1}},
        {"degree 0", 0, {0, 1, 2, 3}},
        {"degree not below the control count", 4, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"degree over the limit", kMaxNurbsDegree + 1, {}},
        {"infinite knot", 3, {0, 0, 0, 0, 1, 1, 1, inf}},
        {"overflowing range", 1, {-1.7e308, -1.7e308, 1.7e308, 1.7e308, 1.7e308, 1.7e308}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(evalNurbs(r.degree, r.knots, P, {}), P);
    }
    EXPECT_EQ(evalNurbs(1, {0, 1, 2}, {{5, 5}}, {}), (std::vector<Vec2>{{5, 5}}));
    // A falling knot range drives the blend factors to about -1e14, which overflows on points
    // near the largest double: the curve is given as its control points, never infinities.
    const std::vector<Vec2> huge{{1e300, 0}, {-1e300, 0}, {0, 0}};
    EXPECT_EQ(evalNurbs(1, {0, 1, 1 + 1e-14, 0, 0}, huge, {}), huge);
}

TEST(NurbsEvaluation, SpanSearchAgreesWithPlainScanOnSeededKnots)
{
    // The fixed seed makes a failing trial repeatable, and its number appears in the trace.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-100, 100);
    std::uniform_real_distribution<double> knot(0, 10);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const int p = 1 + static_cast<int>(rng() % 4);
        const std::size_t n = static_cast<std::size_t>(p) + 1 + rng() % 12;
        std::vector<Vec2> P(n);
        for (Vec2& c : P)
            c = {coord(rng), coord(rng)};
        std::vector<double> U(n + p + 1);
        for (double& u : U)
            u = std::round(knot(rng)); // repeated knots are common
        // Odd trials keep the knots in the order drawn, so both searches must pick the same span
        // even where the knots fall.
        if (trial % 2 == 0)
            std::sort(U.begin(), U.end());
        const std::vector<Vec2> fast = evalNurbs(p, U, P, {});
        const std::vector<Vec2> slow = referenceNurbs(p, U, P);
        ASSERT_EQ(fast.size(), slow.size());
        // The tolerance grows with the distance from the origin, as rounding errors do. Samples
        // where the reference is not finite are not compared.
        for (std::size_t k = 0; k < fast.size(); ++k)
            if (std::isfinite(slow[k].x) && std::isfinite(slow[k].y))
                expectNear(fast[k], slow[k], 1e-9 * (1 + slow[k].length()));
    }
}

} // namespace
} // namespace core::dxf
