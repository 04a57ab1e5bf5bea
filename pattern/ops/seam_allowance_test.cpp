/*
 * Checks the cut line of small pieces against coordinates worked by hand, then some of the
 * geometry functions on their own. Pieces come from polygonPiece, which takes the corners, one
 * allowance and one corner kind; a test then adjusts single edges through arestas before it calls
 * seamAllowanceOutline. Results are compared as a whole outline, as a run of consecutive points
 * wherever it starts, or by bounding box and sign of area. Loop removal is also compared with a
 * plain scan on seeded random polygons.
 */
#include "pattern/ops/seam_allowance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/ops/internal/self_crossings.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace pattern {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using testing::polygonPiece;

// Counter-clockwise, so outward is down for edge 0, which runs from (0, 0) to (100, 0): with an
// allowance of 10 its cut line lies at y = -10.
const Points kRect{{0, 0}, {100, 0}, {100, 50}, {0, 50}};

void expectPoints(const Points& got, const Points& want, double tol)
{
    // A fatal size check leaves this helper before the loop can index past the shorter list; the
    // calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_NEAR(got[i].x, want[i].x, tol);
        EXPECT_NEAR(got[i].y, want[i].y, tol);
    }
}

// Whether `run` appears in `outline` as consecutive points (cyclically).
bool containsRun(const Points& outline, const Points& run, double tol)
{
    const size_t n = outline.size();
    // Tries each point as the start and wraps past the end, so a run may span the place where the
    // outline closes. An empty outline gives false.
    for (size_t s = 0; s < n; ++s) {
        bool ok = true;
        for (size_t k = 0; k < run.size() && ok; ++k) {
            const Vec2 p = outline[(s + k) % n];
            ok = std::fabs(p.x - run[k].x) <= tol && std::fabs(p.y - run[k].y) <= tol;
        }
        if (ok)
            return true;
    }
    return false;
}

TEST(SeamAllowanceOutline, WorkedOutlinesPerCornerKind)
{
    // Three points per corner: the end of one offset edge, the corner itself and the start of the
    // next offset edge. At (100, 0) these are (100, -10), (110, -10) and (110, 0). The mirrored
    // kind gives the same points here because a line mirrored about a side perpendicular to it
    // falls on itself.
    const Points rect12{{0, -10},  {100, -10}, {110, -10}, {110, 0},  {110, 50}, {110, 60},
                        {100, 60}, {0, 60},    {-10, 60},  {-10, 50}, {-10, 0},  {-10, -10}};
    // A chamfer joins the two offset ends directly, so a corner gives two points. At right angles
    // the squared kind is expected to give the same eight.
    const Points rect8{{0, -10},  {100, -10}, {110, 0},  {110, 50},
                       {100, 60}, {0, 60},    {-10, 50}, {-10, 0}};
    struct Case
    {
        std::string name;
        Points corners;
        int canto;
        Points want;
    };
    // The triangle's right side has the unit normal (0.848, 0.530), so its offset starts at
    // (108.48, 5.30); carried down to y = -10 it moves 15.30 * 50 / 80 = 9.56 to the right, which
    // gives the corner at 118.04. In the L shape the offsets y = 50 and x = 50 cross at (50, 50),
    // one point that replaces both offset ends of the concave corner.
    const std::vector<Case> cases{
        {"rectangle prolongado", kRect, 0, rect12},
        {"rectangle espelhado", kRect, 3, rect12},
        {"rectangle chanfrado", kRect, 1, rect8},
        {"rectangle esquadro", kRect, 2, rect8},
        {"triangle prolongado",
         {{0, 0}, {100, 0}, {50, 80}},
         0,
         {{0, -10},
          {100, -10},
          {118.04, -10},
          {108.48, 5.30},
          {58.48, 85.30},
          {50, 98.87},
          {41.52, 85.30},
          {-8.48, 5.30},
          {-18.04, -10}}},
        {"L shape chanfrado (concave corner trimmed)",
         {{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}},
         1,
         {{0, -10},
          {100, -10},
          {110, 0},
          {110, 40},
          {100, 50},
          {50, 50},
          {50, 100},
          {40, 110},
          {0, 110},
          {-10, 100},
          {-10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CutOutline cut = seamAllowanceOutline(
            polygonPiece(c.corners, 10, static_cast<CornerKind>(c.canto)), 0.05);
        expectPoints(cut.outline, c.want, 0.01);
        EXPECT_TRUE(cut.hemMarks.empty());
    }
}

TEST(SeamAllowanceOutline, CornerDetails)
{
    struct Case
    {
        std::string name;
        Points corners;
        int canto;
        Points run; // consecutive points of the cut line
    };
    // In the mirrored case the bottom cut line runs to (106.25, -10), where the extended right
    // seam line meets it, and is folded there about that seam line; it then meets the right side's
    // cut line at (111.42, 0.60). In the sharp case the mitre would reach 10 / sin(10 degrees) =
    // 57.6 mm, past the 40 mm limit, so the two offset ends are joined directly.
    const std::vector<Case> cases{
        {"mirrored corner of the triangle",
         {{0, 0}, {100, 0}, {50, 80}},
         3,
         {{100, -10}, {106.25, -10}, {111.42, 0.60}}},
        // 20 degrees at (100, 0): the mitre would reach beyond four allowances.
        {"sharp corner loses its mitre",
         {{0, 0}, {100, 0}, {0, 36.4}},
         0,
         {{100, -10}, {103.42, 9.40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CutOutline cut = seamAllowanceOutline(
            polygonPiece(c.corners, 10, static_cast<CornerKind>(c.canto)), 0.05);
        EXPECT_TRUE(containsRun(cut.outline, c.run, 0.01));
    }
}

TEST(SeamAllowanceOutline, ClockwisePieceKeepsItsOrientation)
{
    // The rectangle walked clockwise has a negative area, which flips the normal so that the
    // offset still goes outwards. The sign check shows that the order was kept; the box shows the
    // growth, since an offset to the wrong side would shrink it.
    const Points cw{{0, 50}, {100, 50}, {100, 0}, {0, 0}};
    const CutOutline cut = seamAllowanceOutline(polygonPiece(cw, 10, CornerKind::Chanfrado), 0.05);
    ASSERT_EQ(cut.outline.size(), 8u);
    EXPECT_LT(core::geom::signedArea(cut.outline), 0);
    const auto box = core::geom::bbox(cut.outline);
    EXPECT_EQ(box, (core::geom::Bounds{-10, -10, 110, 60}));
}

// Turns edge 0 into a hem with its own allowance of 30, the given number of folds and fold marks.
// The other edges keep the piece's 10.
PatternPiece hemmedRectangle(const Points& corners, int folds)
{
    PatternPiece p = polygonPiece(corners, 10, CornerKind::Prolongado);
    p.arestas[0].barraDobras = folds;
    p.arestas[0].margem = 30;
    p.arestas[0].barraPiques = true;
    return p;
}

TEST(SeamAllowanceOutline, SingleFoldHem)
{
    const CutOutline cut = seamAllowanceOutline(hemmedRectangle(kRect, 1), 0.05);
    expectPoints(cut.outline,
                 {{0, -30},
                  {100, -30},
                  {110, -30},
                  {110, 0},
                  {110, 50},
                  {110, 60},
                  {100, 60},
                  {0, 60},
                  {-10, 60},
                  {-10, 50},
                  {-10, 0},
                  {-10, -30}},
                 1e-9);
    ASSERT_EQ(cut.hemMarks.size(), 2u);
    expectPoints(cut.hemMarks[0], {{110, 0}, {105, 0}}, 1e-9);
    expectPoints(cut.hemMarks[1], {{-10, 0}, {-5, 0}}, 1e-9);
}

// The folds lie at y = 0 and y = -20, which leaves 10 of the 30 mm to turn in. Each corner gains
// the point at -20 and a second mark; marks go from the seam line outwards, right corner first.
TEST(SeamAllowanceOutline, DoubleFoldHem)
{
    const CutOutline cut = seamAllowanceOutline(hemmedRectangle(kRect, 2), 0.05);
    EXPECT_TRUE(containsRun(cut.outline, {{100, -30}, {110, -30}, {110, -20}, {110, 0}}, 1e-9));
    EXPECT_TRUE(containsRun(cut.outline, {{-10, 0}, {-10, -20}, {-10, -30}, {0, -30}}, 1e-9));
    ASSERT_EQ(cut.hemMarks.size(), 4u);
    const std::vector<Points> want{{{110, 0}, {105, 0}},
                                   {{110, -20}, {105, -20}},
                                   {{-10, 0}, {-5, 0}},
                                   {{-10, -20}, {-5, -20}}};
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("mark " + std::to_string(i));
        expectPoints(cut.hemMarks[i], want[i], 1e-9);
    }
}

TEST(SeamAllowanceOutline, DoubleFoldHemOnSlantedSides)
{
    // The side allowance is mirrored at y = 0 and again at y = -20.
    const Points trapezoid{{0, 0}, {100, 0}, {90, 60}, {10, 60}};
    // The right side leans in by 1 mm in 6, so its cut line crosses y = 0 at 110.14. Mirrored
    // there, it moves in by 20 / 6 = 3.33 to 106.80 at y = -20; mirrored again, it moves out by 10
    // / 6 = 1.67 to 108.47 at y = -30. Once folded, the layers follow the slope of the side.
    const CutOutline cut = seamAllowanceOutline(hemmedRectangle(trapezoid, 2), 0.05);
    EXPECT_TRUE(containsRun(cut.outline,
                            {{100, -30}, {108.47, -30}, {106.80, -20}, {110.14, 0}, {109.86, 1.64}},
                            0.01));
}

TEST(SeamAllowanceOutline, UnsewnEdgeStaysOnTheSeamLine)
{
    PatternPiece p = polygonPiece(kRect, 10, CornerKind::Chanfrado);
    // An unsewn edge outweighs both the piece's allowance and its own hem: the bottom stays at y =
    // 0 while the other three sides move out by 10.
    p.arestas[0].costura = false;
    p.arestas[0].barraDobras = 1; // a hem on an unsewn edge is ignored
    p.arestas[0].barraPiques = true;
    const CutOutline cut = seamAllowanceOutline(p, 0.05);
    EXPECT_TRUE(containsRun(cut.outline, {{0, 0}, {100, 0}}, 1e-9));
    EXPECT_TRUE(cut.hemMarks.empty());
    EXPECT_EQ(core::geom::bbox(cut.outline), (core::geom::Bounds{-10, 0, 110, 60}));
}

TEST(SeamAllowanceOutline, OwnEdgeAllowanceOverridesThePiece)
{
    PatternPiece p = polygonPiece(kRect, 10, CornerKind::Chanfrado);
    // Zero counts as an allowance of its own and does not fall back to the piece's 10, so the box
    // ends at x = 100.
    p.arestas[1].margem = 0; // the right side is cut on its seam line
    const CutOutline cut = seamAllowanceOutline(p, 0.05);
    EXPECT_EQ(core::geom::bbox(cut.outline), (core::geom::Bounds{-10, -10, 100, 60}));
}

TEST(SeamAllowanceOutline, UnusableEdgeListGivesNothing)
{
    // One corner makes fewer than two edges; the rectangle without its last edge has four vertices
    // against three edges.
    PatternPiece one = polygonPiece({{0, 0}}, 10, CornerKind::Prolongado);
    PatternPiece mismatch = polygonPiece(kRect, 10, CornerKind::Prolongado);
    mismatch.arestas.pop_back();
    for (const PatternPiece* p : {&one, &mismatch}) {
        const CutOutline cut = seamAllowanceOutline(*p, 0.05);
        EXPECT_TRUE(cut.outline.empty());
        EXPECT_TRUE(cut.hemMarks.empty());
    }
}

TEST(SeamAllowanceOutline, CurvedEdgeStaysAtTheAllowance)
{
    // A half disc: the curved top edge bulges upwards; its cut line lies 10 mm outside it.
    PatternPiece p = polygonPiece({{0, 0}, {100, 0}}, 10, CornerKind::Chanfrado);
    // Edge 1 runs back from (100, 0) to (0, 0), and the control points raise it into an arch. The
    // size check below tells a flattened curve from a straight chord, and the 0.1 on the top
    // leaves room for the flattening tolerance.
    p.arestas[1].tipo = LineKind::Curva;
    p.arestas[1].c1 = {100, 66.67};
    p.arestas[1].c2 = {0, 66.67};
    const CutOutline cut = seamAllowanceOutline(p, 0.05);
    ASSERT_GT(cut.outline.size(), 6u);
    const auto box = core::geom::bbox(cut.outline);
    EXPECT_NEAR(box.minY, -10, 1e-9);
    EXPECT_NEAR(box.maxY, 50.0 + 10, 0.1); // the curve's top is at 0.75 * 66.67
    EXPECT_GT(core::geom::signedArea(cut.outline), 0);
}

TEST(OffsetPolyline, MitresInnerPointsAndCapsSharpTurns)
{
    // At the right-angle turn the offsets y = -1 and x = 11 meet in the mitre (11, -1). The end
    // points have a single segment and just move along its normal.
    const Points open{{0, 0}, {10, 0}, {10, 10}};
    expectPoints(offsetPolyline(open, 1, 1), {{0, -1}, {11, -1}, {11, 10}}, 1e-12);
    // Turning straight back: the mitre is capped at four times the distance.
    const Points back{{0, 0}, {10, 0}, {0, 0.0001}};
    const Points out = offsetPolyline(back, 1, 1);
    EXPECT_LE((out[1] - Vec2{10, 0}).length(), 4.0 + 1e-9);
}

TEST(IntersectSegments, TouchingEndsCountParallelDoNot)
{
    struct Case
    {
        std::string name;
        Vec2 a1, a2, b1, b2;
        bool found;
        Vec2 at;
    };
    // A collinear overlap counts as parallel: it has no single meeting point to return. With NaN
    // input the range tests must end in "not found", not in a crossing at a NaN point.
    const std::vector<Case> cases{
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {"shared end", {0, 0}, {1, 0}, {1, 0}, {2, 1}, true, {1, 0}},
        {"T junction", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true, {1, 0}},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},
        {"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}},
        {"NaN never meets", {std::nan(""), 0}, {2, 2}, {0, 2}, {2, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [found, at] = intersectSegments(c.a1, c.a2, c.b1, c.b2);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_NEAR(at.x, c.at.x, 1e-12);
            EXPECT_NEAR(at.y, c.at.y, 1e-12);
        }
    }
}

TEST(RemoveSelfCrossings, CutsReversedAndNestedLoops)
{
    struct Case
    {
        std::string name;
        Points in;
        Points want;
    };
    // In the last case the segment from (12, 4) to (8, 4) crosses x = 10 at (10, 4). The points
    // between the two passes, (10, 6), (12, 6) and (12, 4), go, and the crossing takes their
    // place.
    const std::vector<Case> cases{
        {"fewer than four points", {{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}}},
        {"simple square unchanged",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        // The right side makes a small clockwise loop that crosses it at (10, 4).
        {"reversed loop cut out",
         {{0, 0}, {10, 0}, {10, 6}, {12, 6}, {12, 4}, {8, 4}, {8, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 4}, {8, 4}, {8, 10}, {0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoints(removeSelfCrossings(c.in), c.want, 1e-9);
    }
}

TEST(RemoveSelfCrossings, ResultHasNoProperCrossings)
{
    // An offset that overshoots a narrow notch crosses itself; after clean-up it does not.
    PatternPiece p =
        polygonPiece({{0, 0}, {100, 0}, {100, 60}, {52, 60}, {52, 10}, {48, 10}, {48, 60}, {0, 60}},
                     10, CornerKind::Prolongado);
    // The notch is 4 mm wide and each wall's offset moves 10 mm into it, to x = 58 and x = 42, so
    // the two pass each other by 16 mm.
    const Points out = seamAllowanceOutline(p, 0.05).outline;
    // Without this an empty outline would pass, as the loops below would compare nothing.
    ASSERT_GE(out.size(), 4u);
    const size_t n = out.size();
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 2; b < n; ++b) {
            // The first and last segments share the closing point, just as the neighbours skipped
            // by a + 2 share an end.
            if (a == 0 && b == n - 1)
                continue;
            EXPECT_FALSE(
                core::geom::segmentsCross(out[a], out[(a + 1) % n], out[b], out[(b + 1) % n]))
                << a << " " << b;
        }
}

// The grid-driven clean-up must visit the same pairs in the same order as the plain scan.
TEST(RemoveSelfCrossings, AgreesWithThePlainScanOnSeededPolygons)
{
    std::mt19937 rng(5150);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int scene = 0; scene < 300; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        // Gives 4 to 63 points; the fixed seed makes a failing scene repeatable by its number.
        const int n = 4 + static_cast<int>(rng() % 60);
        Points poly;
        if (scene % 2 == 0) {
            // Random points: many crossings of every kind.
            for (int i = 0; i < n; ++i)
                poly.push_back({100 * unit(rng), 100 * unit(rng)});
        } else {
            // A wavy star whose cut line loops at the troughs.
            for (int i = 0; i < n; ++i) {
                const double a = 2 * 3.14159265358979 * i / n;
                const double r = 50 + 30 * unit(rng);
                poly.push_back({r * std::cos(a), r * std::sin(a)});
            }
            poly = seamAllowanceOutline(
                       polygonPiece(poly, 5 + 10 * unit(rng), static_cast<CornerKind>(scene % 4)),
                       0.05)
                       .outline;
        }
        // Compared exactly, without a tolerance: both versions must compute the same crossings in
        // the same order, since cutting another loop first can leave a different polygon.
        EXPECT_EQ(removeSelfCrossings(poly), detail::removeSelfCrossingsPlainScan(poly));
    }
}

} // namespace
} // namespace pattern
