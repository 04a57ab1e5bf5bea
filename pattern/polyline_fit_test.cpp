/*
 * Tests the polyline fitter on outlines whose right answer is known: straight runs, a square, a
 * circle, a half disc, an open arc and random noisy shapes. Helpers generate the input points, the
 * fitter turns them into a chain of segments, and two checks judge the result: expectWellFormed
 * looks at the structure of the chain, deviation at its distance from the input. Both are needed,
 * since a chain can join up correctly and still stray from the points. The FitPieces tests call
 * the lower-level steps directly, so a failure there narrows down where a whole fit goes wrong.
 */
#include "pattern/polyline_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/testing/seeded_rng.h"

namespace pattern {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using testing::Rng;

constexpr double kPi = 3.141592653589793;

// Works for straight segments too: with c1 = a and c2 = b the result stays on the chord, only
// unevenly spaced (t = 0.25 lies 0.156 of the way to b). deviation can therefore sample both kinds
// alike.
Vec2 bezierAt(const FitSeg& s, double t)
{
    const double u = 1 - t;
    return s.a * (u * u * u) + s.c1 * (3 * u * u * t) + s.c2 * (3 * u * t * t) + s.b * (t * t * t);
}

// Largest distance from an input point (every stride-th) to the fit, curves sampled finely.
double deviation(const Points& input, const std::vector<FitSeg>& fit, std::size_t stride = 1)
{
    // The samples of all segments form one polyline. In a chained fit the last sample of a segment
    // coincides with the first of the next, so joining them adds no false bridge. The distance is
    // one-way, from the input to the fit.
    Points samples;
    for (const FitSeg& s : fit)
        for (int j = 0; j <= 200; ++j)
            samples.push_back(bezierAt(s, j / 200.0));
    double worst = 0;
    for (std::size_t k = 0; k < input.size(); k += stride) {
        const Vec2 p = input[k];
        // Stays this large when there are no samples, so an empty fit fails every limit instead of
        // scoring 0.
        double best = 1e300;
        for (std::size_t i = 1; i < samples.size(); ++i)
            best = std::min(best, core::geom::segmentDistance(p, samples[i - 1], samples[i]));
        worst = std::max(worst, best);
    }
    return worst;
}

bool isInputPoint(const Points& input, Vec2 p)
{
    return std::find(input.begin(), input.end(), p) != input.end();
}

// Segments chain end to start, every end is an input point, straight ones carry their ends as
// controls, and a closed fit returns to its start.
void expectWellFormed(const Points& input, const std::vector<FitSeg>& fit, bool closed)
{
    // An empty fit ends the check here, because front() and back() below need an element.
    ASSERT_FALSE(fit.empty());
    for (std::size_t i = 0; i < fit.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        EXPECT_TRUE(isInputPoint(input, fit[i].a));
        EXPECT_TRUE(isInputPoint(input, fit[i].b));
        if (i + 1 < fit.size()) {
            EXPECT_EQ(fit[i].b, fit[i + 1].a);
        }
        if (!fit[i].curve) {
            EXPECT_EQ(fit[i].c1, fit[i].a);
            EXPECT_EQ(fit[i].c2, fit[i].b);
        }
    }
    if (closed) {
        EXPECT_EQ(fit.back().b, fit.front().a);
    }
}

// The square (0,0)-(100,100), counter-clockwise, traced every `step` mm from (50, 0).
Points tracedSquare(double step)
{
    // Each leg leaves out its end, which the next leg adds as its start at i = 0, so corners come
    // out exact and appear once. The last leg stops short of (50, 0), leaving the outline
    // implicitly closed. With step 0.5 that is 100 + 3 * 200 + 100 = 800 points.
    Points out;
    const Vec2 corners[] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    Vec2 at{50, 0};
    for (const Vec2& c : corners) {
        const Vec2 d = c - at;
        const int n = static_cast<int>(std::round(d.length() / step));
        for (int i = 0; i < n; ++i)
            out.push_back(at + d * (static_cast<double>(i) / n));
        at = c;
    }
    const int n = static_cast<int>(std::round(50 / step));
    for (int i = 0; i < n; ++i)
        out.push_back(at + Vec2{50, 0} * (static_cast<double>(i) / n));
    return out;
}

// Both ends are included, hence the division by n - 1; n must be at least 2.
Points tracedArc(double radius, double from, double to, int n)
{
    Points out;
    for (int i = 0; i < n; ++i) {
        const double a = from + (to - from) * i / (n - 1);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

TEST(FitPolyline, FewerThanTwoDistinctPointsGiveNothing)
{
    // The third input has two points 5e-7 apart, which must count as one point.
    const std::vector<Points> inputs{
        {}, {{1, 2}}, {{1, 2}, {1, 2 + 5e-7}}, {{0, 0}, {0, 0}, {0, 0}}};
    for (const Points& p : inputs) {
        EXPECT_TRUE(fitPolyline(p, false, 1.0, 28.0).empty());
        EXPECT_TRUE(fitPolyline(p, true, 1.0, 28.0).empty());
    }
}

TEST(FitPolyline, StraightInputs)
{
    struct Case
    {
        const char* name;
        Points points;
        std::size_t segments;
    };
    // In the last case (10, 0) lies 30 / sqrt(409), about 1.48, off the chord from (0, 0) to (20,
    // 3). That exceeds the tolerance of 1.0, so one line is not enough.
    const Case cases[] = {
        {"two points", {{0, 0}, {30, 40}}, 1},
        {"repeats dropped", {{0, 0}, {0, 0}, {1e-7, 0}, {30, 40}}, 1},
        {"collinear within the tolerance",
         {{0, 0}, {10, 0.6}, {20, -0.7}, {30, 0.9}, {40, -0.2}, {50, 0}},
         1},
        {"a kink of 16.7 degrees", {{0, 0}, {10, 0}, {20, 3}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FitSeg> fit = fitPolyline(c.points, false, 1.0, 28.0);
        ASSERT_EQ(fit.size(), c.segments);
        expectWellFormed(c.points, fit, false);
        for (const FitSeg& s : fit)
            EXPECT_FALSE(s.curve);
        EXPECT_EQ(fit.front().a, c.points.front());
        EXPECT_EQ(fit.back().b, c.points.back());
    }
}

TEST(FitPolyline, DenseSquareGivesFourLinesFromACorner)
{
    // The trace starts in the middle of a side, but the fit must start at a corner; starting at
    // (50, 0) would cut the bottom side into two segments.
    const Points square = tracedSquare(0.5);
    const std::vector<FitSeg> fit = fitPolyline(square, true, 1.0, 28.0);
    ASSERT_EQ(fit.size(), 4u);
    expectWellFormed(square, fit, true);
    const Points corners{{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(fit[i].curve);
        EXPECT_EQ(fit[i].a, corners[i]);
    }
}

TEST(FitPolyline, DenseCircleGivesFourCubicsWithinTheTolerance)
{
    // 721 points give steps of half a degree, and the last one repeats the first.
    Points circle = tracedArc(100, 0, 2 * kPi, 721);
    circle.pop_back(); // closed implicitly
    const std::vector<FitSeg> fit = fitPolyline(circle, true, 1.0, 28.0);
    ASSERT_EQ(fit.size(), 4u);
    expectWellFormed(circle, fit, true);
    // The chord limits, 141.4 plus or minus 5, admit arcs of roughly 86 to 94 degrees.
    for (const FitSeg& s : fit) {
        EXPECT_TRUE(s.curve);
        // Each quarter spans about a quarter of the circle.
        EXPECT_NEAR((s.b - s.a).length(), 100 * std::sqrt(2.0), 5.0);
    }
    EXPECT_LT(deviation(circle, fit), 1.0);
}

TEST(FitPolyline, CornersStayCornersBetweenCurves)
{
    // A "D": a half circle of radius 100 closed by its diameter, traced from the arc's middle.
    Points d = tracedArc(100, kPi / 2, kPi, 200);
    // Dropping the last point of this arc avoids repeating the top of the D, where the trace
    // began. At (-100, 0) the first arc and the diameter both contribute a point, equal up to
    // rounding, so the corner checks below allow 1e-9.
    const Points rest = tracedArc(100, 0, kPi / 2, 200);
    for (int i = 0; i < 200; ++i)
        d.push_back({-100.0 + i, 0.0});
    d.insert(d.end(), rest.begin(), rest.end() - 1);
    const std::vector<FitSeg> fit = fitPolyline(d, true, 1.0, 28.0);
    expectWellFormed(d, fit, true);
    EXPECT_LT(deviation(d, fit), 1.0);
    // Starts at a sharp corner; the diameter is one straight segment between the two corners.
    const auto at = [](Vec2 p, double x) { return (p - Vec2{x, 0}).length() < 1e-9; };
    EXPECT_TRUE(at(fit.front().a, -100) || at(fit.front().a, 100));
    // The trace runs along the diameter from -100 to 100, so only that direction is accepted.
    const auto diameter = std::find_if(fit.begin(), fit.end(), [&at](const FitSeg& s) {
        return !s.curve && at(s.a, -100) && at(s.b, 100);
    });
    EXPECT_NE(diameter, fit.end());
    for (const FitSeg& s : fit)
        if (&s != &*diameter) {
            EXPECT_TRUE(s.curve);
        }
}

TEST(FitPolyline, OpenArcKeepsItsEnds)
{
    const Points arc = tracedArc(80, 0, 2.5, 300);
    const std::vector<FitSeg> fit = fitPolyline(arc, false, 0.5, 28.0);
    expectWellFormed(arc, fit, false);
    EXPECT_EQ(fit.front().a, arc.front());
    EXPECT_EQ(fit.back().b, arc.back());
    // Without a limit on the count, a fit chopped into many tiny segments would also pass the
    // distance check.
    EXPECT_LE(fit.size(), 3u);
    EXPECT_LT(deviation(arc, fit), 0.5);
}

TEST(FitPolyline, NonFiniteInputEndsWithoutHanging)
{
    // Returning at all is the pass condition, so the results are discarded. Comparisons with NaN
    // are false and differences of infinities are NaN, which could keep a loop from reaching its
    // end.
    Points p = tracedArc(50, 0, 3, 40);
    p[17] = {std::nan(""), 1.0};
    p[25] = {INFINITY, 0.0};
    (void)fitPolyline(p, true, 1.0, 28.0);
    (void)fitPolyline(p, false, 1.0, 28.0);
}

TEST(FitPieces, StraightRunAndDouglasPeucker)
{
    // The middle point is exactly 1 from the chord, which pins the boundary: a distance equal to
    // the tolerance counts as straight and is not marked.
    const Points v{{0, 0}, {5, 1}, {10, 0}};
    EXPECT_TRUE(isStraightRun(v, 0, 2, 1.0)); // not farther than the tolerance
    EXPECT_FALSE(isStraightRun(v, 0, 2, 0.999));
    EXPECT_TRUE(isStraightRun({{0, 0}, {5, 9}, {0, 1e-10}}, 0, 2, 0.1)); // no chord

    std::vector<bool> marked(3, false);
    markDouglasPeucker(v, 0, 2, 0.5, marked);
    EXPECT_EQ(marked, (std::vector<bool>{false, true, false}));
    marked.assign(3, false);
    markDouglasPeucker(v, 0, 2, 1.0, marked);
    EXPECT_EQ(marked, (std::vector<bool>{false, false, false}));

    // A chord of no length measures from the start point; the farthest is kept, then the
    // spans on both sides are searched again.
    const Points loop{{0, 0}, {3, 4}, {6, 8}, {3, 4.2}, {0, 0}};
    // Distances from the start are 5, 10 and about 5.16, so index 2 is marked first. Index 1 then
    // lies on the chord from (0, 0) to (6, 8), while index 3 is 0.12 off it and exceeds 0.1.
    marked.assign(5, false);
    markDouglasPeucker(loop, 0, 4, 0.1, marked);
    EXPECT_EQ(marked, (std::vector<bool>{false, false, true, true, false}));
}

TEST(FitPieces, CubicRecoversACubicFromItsPoints)
{
    const FitSeg truth{true, {0, 0}, {30, 60}, {70, 60}, {100, 0}};
    Points pts;
    for (int i = 0; i <= 40; ++i)
        pts.push_back(bezierAt(truth, i / 40.0));
    // Both directions are unit vectors pointing forward along the curve, the second one from c2
    // towards b.
    const CubicFit fit =
        fitCubic(pts, 0, 40, core::unit(truth.c1 - truth.a), core::unit(truth.b - truth.c2));
    EXPECT_LT(fit.error, 0.05);
    EXPECT_TRUE(fit.segment.curve);
    EXPECT_EQ(fit.segment.a, truth.a);
    EXPECT_EQ(fit.segment.b, truth.b);
    // The worst index must be an interior one, so that splitting there leaves a shorter run on
    // each side.
    EXPECT_GE(fit.worst, 1u);
    EXPECT_LE(fit.worst, 39u);

    // Without interior points: no error, the middle index, controls a third along the chord.
    const CubicFit bare = fitCubic(pts, 3, 4, {1, 0}, {1, 0});
    EXPECT_EQ(bare.error, 0.0);
    EXPECT_EQ(bare.worst, 3u);
    const double third = (pts[4] - pts[3]).length() / 3;
    EXPECT_NEAR((bare.segment.c1 - pts[3]).length(), third, 1e-12);
}

TEST(FitPieces, SubdivisionGivesUpAfterTenLevels)
{
    // A zigzag no cubic follows within 0.01.
    Points zig;
    for (int i = 0; i <= 60; ++i)
        zig.push_back({i * 2.0, (i % 2) * 3.0});
    std::vector<FitSeg> out;
    fitBySubdivision(zig, 0, 60, {1, 0}, {1, 0}, 0.01, 10, out);
    ASSERT_EQ(out.size(), 1u); // at the last level the cubic is kept even though it misses
    EXPECT_TRUE(out[0].curve);

    out.clear();
    // Starting at level 0 leaves room to split, and the resulting parts must still chain.
    fitBySubdivision(zig, 0, 60, {1, 0}, {1, 0}, 0.01, 0, out);
    expectWellFormed(zig, out, false);
    EXPECT_GT(out.size(), 1u);
}

// Traced outlines of pieces: corners joined by straight or bulging sides, sampled densely with
// a little noise, closed or open. The fit stays well formed and, away from the fallback, within
// the tolerance (plus the thinning's 0.05).
TEST(FitProperty, TracedOutlinesAreFittedWithinTheTolerance)
{
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Rng rng(seed);
        const int corners = 3 + static_cast<int>(rng.uniform(0, 6));
        Points traced;
        for (int c = 0; c < corners; ++c) {
            const double a0 = 2 * kPi * c / corners, a1 = 2 * kPi * (c + 1) / corners;
            // Both radii are drawn anew for each side, so one side's end and the next side's start
            // share a ray but usually not a radius. The outline then steps along that ray with no
            // samples between.
            const double r0 = rng.uniform(80, 200), r1 = rng.uniform(80, 200);
            const Vec2 p0{r0 * std::cos(a0), r0 * std::sin(a0)};
            const Vec2 p1{r1 * std::cos(a1), r1 * std::sin(a1)};
            const Vec2 d = p1 - p0;
            // The bulge is a fraction of the side's length: 4t(1 - t) peaks at 1 in the middle, so
            // 0.3 on a 100 mm side pushes it out by 30 mm. Positive values go outward. A straight
            // side uses one random draw fewer, so changing the draws here changes the rest of that
            // seed's outline.
            const double bulge = rng.uniform(0, 1) < 0.5 ? 0.0 : rng.uniform(-0.2, 0.3);
            const int n = static_cast<int>(d.length() / 0.7);
            for (int i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / n;
                const Vec2 q = p0 + d * t + Vec2{d.y, -d.x} * (bulge * 4 * t * (1 - t));
                // The braces fix the order of the two draws, x before y, which a seed needs to
                // give the same outline everywhere.
                traced.push_back(q + Vec2{rng.uniform(-0.02, 0.02), rng.uniform(-0.02, 0.02)});
            }
        }
        const bool closed = seed % 3 != 0;
        const std::vector<FitSeg> fit = fitPolyline(traced, closed, 1.0, 28.0);
        expectWellFormed(traced, fit, closed);
        // Checking every fifth point keeps the search over all samples affordable.
        EXPECT_LT(deviation(traced, fit, 5), 1.05);
        EXPECT_LT(fit.size(), 4u * static_cast<std::size_t>(corners)); // short chains
    }
}

} // namespace
} // namespace pattern
