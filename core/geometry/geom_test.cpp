/*
 * Tests the geometry kernel with tables of small hand-checked cases and with seeded random
 * polygons. The tables run symmetric or reversed variants too, so that a result cannot depend on
 * argument order or winding. The overlap test is additionally compared with a slower reference
 * that skips pruning, and a replaced global operator new counts allocations to show that it makes
 * none. SCOPED_TRACE names the failing case or trial in loops.
 */
#include "core/geometry/geom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

// Counts every allocation of the test program, so that a test can check that a function does
// not allocate. The replacements pair malloc with free, which GCC cannot see across the
// standard allocator's inlined calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Atomic because operator new may be called from any thread; relaxed order suffices for a bare
// count.
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    // This form of operator new must throw on failure; callers do not check for null.
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
// The compiler may call this sized form instead of the one above, so it has to release memory the
// same way.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using core::Vec2;
using core::geom::Bounds;
using Poly = std::vector<Vec2>;

// Counter-clockwise from the lower left corner; the offset tests rely on this starting point when
// they compare vertex by vertex.
Poly square(double x0, double y0, double side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// Flips the winding and also the starting vertex: the last point becomes the first.
Poly reversed(Poly p)
{
    return Poly(p.rbegin(), p.rend());
}

// A star-shaped polygon around the origin with random radii, counter-clockwise.
Poly randomStar(std::mt19937& rng, int n, double rMin, double rMax)
{
    std::uniform_real_distribution<double> r(rMin, rMax);
    Poly p;
    for (int i = 0; i < n; ++i) {
        // Evenly spaced, increasing angles keep the outline free of self-crossings whatever the
        // radii; n must be at least 3 for a polygon.
        const double a = 2.0 * 3.141592653589793 * i / n;
        const double rad = r(rng);
        p.push_back({rad * std::cos(a), rad * std::sin(a)});
    }
    return p;
}

TEST(Bbox, EmptySingleAndSeveralPoints)
{
    EXPECT_EQ(core::geom::bbox({}), (Bounds{0, 0, -1, -1}));
    EXPECT_TRUE(core::geom::bbox({}).empty());
    const Bounds one = core::geom::bbox({{3, -4}});
    EXPECT_EQ(one, (Bounds{3, -4, 3, -4}));
    EXPECT_FALSE(one.empty());
    // A first point far below the empty box's -1 must not be mixed with it.
    EXPECT_EQ(core::geom::bbox({{-5, -7}, {2, -9}, {1, 3}}), (Bounds{-5, -9, 2, 3}));
}

TEST(Bbox, UnitedSkipsEmptyBoxes)
{
    const Bounds a{0, 0, 10, 5};
    const Bounds b{-3, 2, 4, 9};
    const Bounds empty{};
    const Bounds otherEmpty{5, 5, 4, 4};
    EXPECT_EQ(a.united(b), (Bounds{-3, 0, 10, 9}));
    EXPECT_EQ(a.united(empty), a);
    EXPECT_EQ(empty.united(a), a);
    // Two empty boxes yield the argument, not the object itself, which is visible here because the
    // two have different bounds.
    EXPECT_EQ(otherEmpty.united(empty), empty);
    EXPECT_EQ(Bounds({7, 7, 7, 7}).united(otherEmpty), (Bounds{7, 7, 7, 7}));
}

TEST(BoxesMeet, ClosedBoxesTouchingCountsNaNNever)
{
    const Bounds unit{0, 0, 1, 1};
    struct Case
    {
        const char* name;
        Bounds other;
        bool meet;
    };
    const double nan = std::nan("");
    // All cases meet the unit box. Touching counts because the comparisons are closed, and NaN
    // fails because any ordered comparison with it is false.
    const Case cases[] = {
        {"inside", {0.25, 0.25, 0.75, 0.75}, true},
        {"overlapping corner", {0.5, 0.5, 2, 2}, true},
        {"touching side", {1, 0.2, 2, 0.8}, true},
        {"touching corner only", {1, 1, 2, 2}, true},
        {"apart in x", {1.001, 0, 2, 1}, false},
        {"apart in y", {0, -2, 1, -0.001}, false},
        {"NaN bound", {nan, 0, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::geom::boxesMeet(unit, c.other), c.meet);
        // Swapping the boxes must not change the answer.
        EXPECT_EQ(core::geom::boxesMeet(c.other, unit), c.meet);
    }
    // The ends come in no particular order, so each coordinate has to be sorted on its own.
    EXPECT_EQ(core::geom::segmentBounds({3, -1}, {-2, 4}), (Bounds{-2, -1, 3, 4}));
}

TEST(SegmentDistance, ProjectionClampedToTheEnds)
{
    struct Case
    {
        const char* name;
        Vec2 p, a, b;
        double distance;
    };
    // The distances of 5 are 3-4-5 triangles: (-3,4) is measured to the end (0,0), (13,-4) to the
    // end (10,0). The slanted case projects onto (1,1).
    const Case cases[] = {
        {"above the middle", {5, 3}, {0, 0}, {10, 0}, 3.0},
        {"before the start", {-3, 4}, {0, 0}, {10, 0}, 5.0},
        {"past the end", {13, -4}, {0, 0}, {10, 0}, 5.0},
        {"on the segment", {7, 0}, {0, 0}, {10, 0}, 0.0},
        {"slanted", {0, 2}, {0, 0}, {2, 2}, std::sqrt(2.0)},
        {"zero length", {4, 5}, {1, 1}, {1, 1}, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(core::geom::segmentDistance(c.p, c.a, c.b), c.distance, 1e-12);
    }
}

TEST(Unit, LengthOneOrNoDirection)
{
    const Vec2 u = core::unit({3, -4});
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.y, -0.8);
    EXPECT_EQ(core::unit({0, 0}), (Vec2{0, 0}));
    // This length and the next one bracket the limit below which a vector has no direction: 1e-13
    // gives zero, 2e-12 is still normalised.
    EXPECT_EQ(core::unit({1e-13, 0}), (Vec2{0, 0}));
    EXPECT_DOUBLE_EQ(core::unit({2e-12, 0}).x, 1.0);
}

TEST(SignedArea, OrientationAndDegenerateInput)
{
    struct Case
    {
        const char* name;
        Poly poly;
        double area;
    };
    // The triangle has legs 4 and 3, hence area 6; away from the origin, the terms of all three
    // edges contribute.
    const Case cases[] = {
        {"ccw unit square", square(0, 0, 1), 1.0},
        {"cw unit square", reversed(square(0, 0, 1)), -1.0},
        {"two points", {{0, 0}, {5, 5}}, 0.0},
        {"empty", {}, 0.0},
        {"triangle away from origin", {{10, 10}, {14, 10}, {10, 13}}, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(core::geom::signedArea(c.poly), c.area);
    }
}

TEST(Contains, HalfOpenEvenOddRule)
{
    const Poly sq = square(0, 0, 1);
    struct Case
    {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{0.5, 0.5}, true},   {{1.5, 0.5}, false},
        {{0.5, 1.5}, false},  {{0.0, 0.5}, true}, // left edge counts
        {{1.0, 0.5}, false},                      // right edge does not
        {{-0.5, 0.5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(core::geom::contains(sq, c.p), c.inside);
        // Even-odd counting ignores winding, so the reversed square must agree, on its borders as
        // well.
        EXPECT_EQ(core::geom::contains(reversed(sq), c.p), c.inside);
    }
    EXPECT_FALSE(core::geom::contains({}, {0, 0}));
    EXPECT_FALSE(core::geom::contains({{1, 1}}, {1, 1}));
    // Even-odd: the inner square of a self-overlapping double loop is outside.
    const Poly ring = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                       {2, 2}, {2, 8},  {8, 8},   {8, 2},  {2, 2}};
    // A ray towards +x from (1,5) crosses the sides at x = 2, 8 and 10, an odd number, so it is
    // inside. From (5,5) it crosses only 8 and 10. The bridge between the loops is walked twice
    // and cancels out.
    EXPECT_TRUE(core::geom::contains(ring, {1, 5}));
    EXPECT_FALSE(core::geom::contains(ring, {5, 5}));
}

TEST(SegmentsCross, OnlyProperCrossings)
{
    struct Case
    {
        const char* name;
        Vec2 a1, a2, b1, b2;
        bool crosses;
    };
    // In the two epsilon cases a has length 1, so the cross product equals the height of b's end
    // above a: 5e-10 is under the tolerance, 2e-9 over it.
    const Case cases[] = {
        {"x", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"shared end", {0, 0}, {1, 0}, {1, 0}, {2, 1}, false},
        {"t junction", {0, 0}, {2, 0}, {1, 0}, {1, 1}, false},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
        {"zero length", {1, 1}, {1, 1}, {0, 2}, {2, 0}, false},
        {"disjoint", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
        {"parallel", {0, 0}, {2, 2}, {1, 0}, {3, 2}, false},
        // The end of b sits 5e-10 above a: within the 1e-9 tolerance, so a touch.
        {"within epsilon", {0, 0}, {1, 0}, {0.5, 5e-10}, {0.5, -1}, false},
        {"beyond epsilon", {0, 0}, {1, 0}, {0.5, 2e-9}, {0.5, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::geom::segmentsCross(c.a1, c.a2, c.b1, c.b2), c.crosses);
        // Swapping the segments and reversing one must not matter; reversal flips the signs of the
        // cross products and so reaches the other half of each condition.
        EXPECT_EQ(core::geom::segmentsCross(c.b1, c.b2, c.a1, c.a2), c.crosses);
        EXPECT_EQ(core::geom::segmentsCross(c.a2, c.a1, c.b1, c.b2), c.crosses);
    }
}

// Compares vertices in order, so the starting vertex has to match too.
void expectPoly(const Poly& got, const Poly& want)
{
    // A fatal assertion leaves this helper at once, which keeps the loop from indexing past the
    // shorter polygon; the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12);
    }
}

TEST(Offset, SquareCornersAreMitres)
{
    // Each corner turns by 90°, whose half-angle cosine of 0.707 lies just above the 0.7 limit for
    // round joins, so four corners give four points.
    const Poly sq = square(0, 0, 10);
    expectPoly(core::geom::offset(sq, 1), {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}});
    expectPoly(core::geom::offset(reversed(sq), 1),
               reversed({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}));
    expectPoly(core::geom::offset(sq, -1), {{1, 1}, {9, 1}, {9, 9}, {1, 9}});
    expectPoly(core::geom::offset(reversed(sq), -1), reversed({{1, 1}, {9, 1}, {9, 9}, {1, 9}}));
}

TEST(Offset, TriangleGetsRoundJoins)
{
    const Poly tri = {{0, 0}, {10, 0}, {0, 10}};
    const Poly out = core::geom::offset(tri, 1);
    // The right angle at (0,0) gives one mitre point. The other two corners turn by 135° and give
    // 5 arc points plus 2 end points each: 1 + 7 + 7 = 15.
    ASSERT_EQ(out.size(), 15u);
    EXPECT_NEAR(out[0].x, -1, 1e-12);
    EXPECT_NEAR(out[0].y, -1, 1e-12);
    EXPECT_NEAR(out[1].x, 10, 1e-12);
    EXPECT_NEAR(out[1].y, -1, 1e-12);
    EXPECT_NEAR(out[14].x, -1, 1e-12);
    EXPECT_NEAR(out[14].y, 10, 1e-12);
    // The join at (10, 0): its points lie on or outside the unit circle about the corner, and
    // its middle points no further out than the circumscribed polygon allows.
    const double step = (135.0 / 5.0) * 3.141592653589793 / 180.0;
    // Indices 1 to 7 are the whole join at (10,0), with its two end points at exactly distance 1.
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        const double r = (out[i] - Vec2{10, 0}).length();
        EXPECT_GE(r, 1.0 - 1e-12);
        EXPECT_LE(r, 1.0 / std::cos(step / 2) + 1e-12);
    }
    EXPECT_GT(core::geom::signedArea(out), 0.0);
}

TEST(Offset, ReturnsInputWhenNothingToDo)
{
    const Poly two = {{0, 0}, {5, 0}};
    const Poly sq = square(0, 0, 10);
    // Every edge has zero length, so no vertex yields a point and the input comes back.
    const Poly same = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    EXPECT_EQ(core::geom::offset(sq, 0.0), sq);
    EXPECT_EQ(core::geom::offset(two, 2.0), two);
    EXPECT_EQ(core::geom::offset(same, 2.0), same);
}

TEST(Offset, ConcaveCornerGetsMitreWhenGrowing)
{
    // An L shape: the inner corner at (5, 5) is concave, so growing gives one mitre point
    // there, at distance sqrt(2) inwards along the bisector.
    const Poly L = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    const Poly out = core::geom::offset(L, 1);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_NEAR(out[3].x, 6, 1e-12);
    EXPECT_NEAR(out[3].y, 6, 1e-12);
}

TEST(Offset, KeepsOrientationAndGrowsOrShrinks)
{
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 rng(20261219);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        // Between 3 and 14 corners; the odd trials below turn the star clockwise.
        Poly p = randomStar(rng, 3 + trial % 12, 20, 40);
        if (trial % 2)
            p = reversed(p);
        const double a = core::geom::signedArea(p);
        const Poly grown = core::geom::offset(p, 2.0);
        // Half a millimetre is little beside radii of 20 to 40, so the outline shrinks without
        // turning inside out.
        const Poly shrunk = core::geom::offset(p, -0.5);
        EXPECT_EQ(core::geom::signedArea(grown) > 0, a > 0);
        EXPECT_EQ(core::geom::signedArea(shrunk) > 0, a > 0);
        // Areas of clockwise stars are negative, so sizes are compared by magnitude.
        EXPECT_GT(std::abs(core::geom::signedArea(grown)), std::abs(a));
        EXPECT_LT(std::abs(core::geom::signedArea(shrunk)), std::abs(a));
        // Every original vertex stays inside the grown outline.
        for (const Vec2& v : p)
            EXPECT_TRUE(core::geom::contains(grown, v));
    }
}

// Passes the box of the unshifted a, because overlaps adds oA to it itself.
bool overlapsAt(const Poly& a, Vec2 oA, const Poly& b)
{
    return core::geom::overlaps(a, core::geom::bbox(a), oA, b, core::geom::bbox(b));
}

TEST(Overlaps, ContactIsNotOverlap)
{
    const Poly sq10 = square(0, 0, 10);
    struct Case
    {
        const char* name;
        Poly a;
        Vec2 oA;
        Poly b;
        bool overlap;
    };
    // At an offset of 9.9 the squares share a strip 0.1 wide, yet their edges are only collinear
    // or meet in T-junctions. The vertex test decides: (9.9,0) moves inwards to about
    // (9.914,0.014), inside the other square. At an offset of 10 the same step ends outside.
    const Case cases[] = {
        {"side by side", sq10, {10, 0}, sq10, false},
        {"corner to corner", sq10, {10, 10}, sq10, false},
        {"far apart", sq10, {30, 0}, sq10, false},
        {"edges cross", sq10, {5, 5}, sq10, true},
        {"nudged vertex, no crossing", sq10, {9.9, 0}, sq10, true},
        {"identical", sq10, {0, 0}, sq10, true},
        {"small inside big", square(0, 0, 2), {4, 4}, sq10, true},
        {"big around small", sq10, {-4, -4}, square(0, 0, 2), true},
        {"clockwise copy", reversed(sq10), {5, 0}, sq10, true},
        {"too few points", {{0, 0}, {10, 10}}, {0, 0}, sq10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(overlapsAt(c.a, c.oA, c.b), c.overlap);
    }
}

TEST(Overlaps, DoesNotAllocate)
{
    const Poly a = square(0, 0, 10);
    const Poly b = {{0, 0}, {10, 0}, {5, 9}};
    const Bounds ba = core::geom::bbox(a);
    const Bounds bb = core::geom::bbox(b);
    // Polygons and boxes are built before this reading, so only the overlaps calls lie between the
    // two counts.
    const long before = g_allocations.load();
    bool any = false;
    // The call stands left of the ||, so it runs for every shift even after any is true.
    for (double dx = -12; dx <= 12; dx += 0.5)
        any = core::geom::overlaps(a, ba, {dx, 3}, b, bb) || any;
    EXPECT_EQ(g_allocations.load(), before);
    // Shows that at least one shift got past the box test to a real overlap.
    EXPECT_TRUE(any);
}

// The same answer without any pruning: every edge pair, every vertex.
bool overlapsReference(const Poly& A, Vec2 oA, const Poly& B)
{
    if (A.size() < 3 || B.size() < 3)
        return false;
    // Works on a shifted copy, so the offset plays no further part below.
    Poly a = A;
    for (Vec2& p : a)
        p += oA;
    for (std::size_t i = 0, pi = a.size() - 1; i < a.size(); pi = i++)
        for (std::size_t j = 0, pj = B.size() - 1; j < B.size(); pj = j++)
            if (core::geom::segmentsCross(a[pi], a[i], B[pj], B[j]))
                return true;
    // Repeats the 0.02 inset and the fallback to the first edge's normal with its own arithmetic
    // instead of unit() and anyVertexInside, but without the box test.
    auto poke = [](const Poly& X, const Poly& Y) {
        const double g = core::geom::signedArea(X) > 0 ? 1.0 : -1.0;
        const std::size_t n = X.size();
        for (std::size_t i = 0; i < n; ++i) {
            Vec2 u = X[i] - X[(i + n - 1) % n];
            Vec2 v = X[(i + 1) % n] - X[i];
            u = u.length() > 1e-12 ? u / u.length() : Vec2{};
            v = v.length() > 1e-12 ? v / v.length() : Vec2{};
            Vec2 m = g * Vec2{u.y + v.y, -(u.x + v.x)};
            m = m.length() > 1e-12 ? m / m.length() : g * Vec2{u.y, -u.x};
            if (core::geom::contains(Y, X[i] - 0.02 * m))
                return true;
        }
        return false;
    };
    // Both directions, since either polygon may lie wholly inside the other.
    return poke(a, B) || poke(B, a);
}

TEST(Overlaps, AgreesWithUnprunedReference)
{
    std::mt19937 rng(7);
    // Two stars of radius up to 35 reach at most 70 towards each other, so the shifts range from
    // deep overlap to clear separation.
    std::uniform_real_distribution<double> shift(-70, 70);
    int hits = 0;
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        const Poly a = randomStar(rng, 3 + trial % 9, 10, 35);
        // b's corner count changes every nine trials while a's cycles through 3 to 11, so the
        // first 81 trials cover each pairing of the two.
        const Poly b = randomStar(rng, 3 + (trial / 9) % 9, 10, 35);
        const Vec2 o{shift(rng), shift(rng)};
        const bool ref = overlapsReference(a, o, b);
        EXPECT_EQ(overlapsAt(a, o, b), ref);
        hits += ref;
    }
    // The scenes must exercise both answers.
    EXPECT_GT(hits, 50);
    EXPECT_LT(hits, 350);
}

} // namespace
