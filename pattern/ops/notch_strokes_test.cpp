/*
 * Checks notch strokes and edge frames against coordinates worked out by hand on a 100 by 50
 * rectangle. Its bottom edge runs along +x with the inside at positive y, so the outward normal
 * there is (0, -1) and the 10 mm allowance puts the cut line at y = -10. Most notch tests alter
 * one field of a standard notch, pass it through `strokesOf` and compare every point of the
 * result.
 */
#include "pattern/ops/notch_strokes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/ops/seam_allowance.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace pattern {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using Strokes = std::vector<Points>;

PatternPiece rectangle()
{
    return testing::polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 10,
                                 CornerKind::Prolongado);
}

// Width, depth and inner distance keep the record's defaults. The expected strokes depend on them:
// 2 wide, 5 deep and 15 inside, so changing a default breaks these tests.
PieceNotch notchOnBottom(NotchKind tipo)
{
    PieceNotch n;
    n.aresta = "a1";
    n.pos = 50;
    n.tipo = tipo;
    return n;
}

void expectStrokes(const Strokes& got, const Strokes& want)
{
    // The sizes are asserted before any indexing, since a shorter result would otherwise be read
    // past its end.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("stroke " + std::to_string(i));
        ASSERT_EQ(got[i].size(), want[i].size());
        for (size_t k = 0; k < want[i].size(); ++k) {
            EXPECT_NEAR(got[i][k].x, want[i][k].x, 1e-9);
            EXPECT_NEAR(got[i][k].y, want[i][k].y, 1e-9);
        }
    }
}

Strokes strokesOf(const PieceNotch& notch, bool withCutLine = true)
{
    PatternPiece p = rectangle();
    p.piques = {notch};
    // The outline is computed from the same piece that carries the notch, so both use the same
    // edges and margins.
    const Points cut = withCutLine ? seamAllowanceOutline(p, 0.05).outline : Points{};
    return notchStrokes(p, cut, 0.05);
}

TEST(NotchStrokes, KindsOnTheBottomEdge)
{
    struct Case
    {
        std::string name;
        NotchKind tipo;
        Strokes want;
    };
    // Cut notches begin at (50, -10) and go 5 inwards to (50, -5), with 1 to each side for the
    // width. The X ignores the cut line and is centred on (50, 15). Value 7 matches no kind and
    // must give no strokes.
    const std::vector<Case> cases{
        {"V", NotchKind::V, {{{51, -10}, {50, -5}, {49, -10}}}},
        {"T", NotchKind::T, {{{50, -10}, {50, -5}}, {{49, -5}, {51, -5}}}},
        {"I", NotchKind::I, {{{50, -10}, {50, -5}}}},
        {"X", NotchKind::X, {{{51, 14}, {49, 16}}, {{51, 16}, {49, 14}}}},
        {"unknown kind", static_cast<NotchKind>(7), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectStrokes(strokesOf(notchOnBottom(c.tipo)), c.want);
    }
}

TEST(NotchStrokes, ButtonIsACircleAndABar)
{
    const Strokes s = strokesOf(notchOnBottom(NotchKind::Botao));
    ASSERT_EQ(s.size(), 2u);
    ASSERT_EQ(s[0].size(), 33u);
    // The circle starts in the tangent direction, at (50 + 1, 15), and the 33rd point returns
    // there after a full turn.
    EXPECT_NEAR(s[0].front().x, 51, 1e-9);
    EXPECT_NEAR(s[0].front().y, 15, 1e-9);
    EXPECT_NEAR(s[0].back().x, 51, 1e-9);
    EXPECT_NEAR(s[0].back().y, 15, 1e-9);
    for (const Vec2& q : s[0])
        EXPECT_NEAR((q - Vec2{50, 15}).length(), 1, 1e-9);
    expectStrokes({s[1]}, {{{49.65, 15}, {50.35, 15}}});
}

TEST(NotchStrokes, DoubleNotchDrawsTwoCentredOnPos)
{
    PieceNotch n = notchOnBottom(NotchKind::I);
    n.duplo = true;
    n.distancia = 5;
    expectStrokes(strokesOf(n), {{{47.5, -10}, {47.5, -5}}, {{52.5, -10}, {52.5, -5}}});
}

TEST(NotchStrokes, WithoutCutLineStartsOnTheSeamLine)
{
    // With no outline the start falls back to the seam point (50, 0), and the same depth of 5 now
    // ends inside the piece.
    expectStrokes(strokesOf(notchOnBottom(NotchKind::I), false), {{{50, 0}, {50, 5}}});
}

TEST(NotchStrokes, UnknownEdgeDrawsNothing)
{
    PieceNotch n = notchOnBottom(NotchKind::I);
    n.aresta = "nenhuma";
    EXPECT_TRUE(strokesOf(n).empty());
}

TEST(NotchStrokes, CutPointFollowsTheEdgeAllowance)
{
    PatternPiece p = rectangle();
    // Only the bottom edge gets the wider margin, and it must be set before the outline is
    // computed. The start moves to y = -25 while the depth stays 5, which ends the notch at y =
    // -20.
    p.arestas[0].margem = 25;
    p.piques = {notchOnBottom(NotchKind::I)};
    const Strokes s = notchStrokes(p, seamAllowanceOutline(p, 0.05).outline, 0.05);
    expectStrokes(s, {{{50, -25}, {50, -20}}});
}

TEST(EdgeFrameAt, PointTangentAndOutwardNormal)
{
    const PatternPiece p = rectangle();
    struct Case
    {
        std::string name;
        size_t edge;
        double distance;
        Vec2 point, tangent, normal;
    };
    // Distances outside 0 to 100 are clamped to the ends of the bottom edge. Edge 1 starts at
    // (100, 0), so 20 along it is (100, 20).
    const std::vector<Case> cases{
        {"middle of the bottom", 0, 50, {50, 0}, {1, 0}, {0, -1}},
        {"beyond the end", 0, 150, {100, 0}, {1, 0}, {0, -1}},
        {"negative distance", 0, -5, {0, 0}, {1, 0}, {0, -1}},
        {"right side", 1, 20, {100, 20}, {0, 1}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 pt, t, nrm;
        ASSERT_TRUE(edgeFrameAt(p, c.edge, c.distance, pt, t, nrm, 0.05));
        EXPECT_EQ(pt, c.point);
        EXPECT_EQ(t, c.tangent);
        EXPECT_EQ(nrm, c.normal);
    }
    Vec2 pt, t, nrm;
    // An index equal to the number of edges is the first invalid one.
    EXPECT_FALSE(edgeFrameAt(p, p.arestas.size(), 10, pt, t, nrm, 0.05));
}

TEST(EdgeFrameAt, NormalPointsOutOfAClockwisePiece)
{
    // Listed in this order the first edge is the top one, and it runs along +x just like the
    // bottom edge of `rectangle`. The tangent is therefore equal, and only the sign of the area
    // turns the normal to (0, 1).
    const PatternPiece p = testing::polygonPiece({{0, 50}, {100, 50}, {100, 0}, {0, 0}});
    Vec2 pt, t, nrm;
    ASSERT_TRUE(edgeFrameAt(p, 0, 30, pt, t, nrm, 0.05));
    EXPECT_EQ(pt, (Vec2{30, 50}));
    EXPECT_EQ(nrm, (Vec2{0, 1}));
}

} // namespace
} // namespace pattern
