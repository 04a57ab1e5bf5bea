/*
 * Checks the contour functions on small pieces whose lengths, turns and graded positions can be
 * worked out by hand, and compares the containment wrappers with the geometry kernel on random
 * polygons. Pieces start as straight-edged polygons from pieceOf, and a test then bends single
 * edges or adds grading. Because vertices are named v1, v2 and so on in input order, a grading
 * entry for v3 means the third point listed.
 */
#include "pattern/piece_geometry.h"

#include "core/geometry/geom.h"
#include "pattern/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using core::Vec2;
using pattern::PatternPiece;

// Edge i starts at point i, so the last edge closes the polygon. Everything but ids, positions and
// the two lists keeps its default, including the base size M that the grading tests rely on.
PatternPiece pieceOf(const std::vector<Vec2>& pts)
{
    PatternPiece p;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        p.vertices.push_back({"v" + std::to_string(i + 1), pts[i]});
        pattern::PieceEdge e;
        e.id = "a" + std::to_string(i + 1);
        p.arestas.push_back(e);
    }
    return p;
}

PatternPiece square10()
{
    return pieceOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

TEST(PieceOutline, StraightEdges)
{
    const PatternPiece sq = square10();
    // Edge 3 is the closing one and must wrap round to vertex 0.
    EXPECT_EQ(pattern::edgePolyline(sq, 3, 0.05), (std::vector<Vec2>{{0, 10}, {0, 0}}));
    EXPECT_EQ(pattern::pieceOutline(sq, 0.05),
              (std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(pattern::edgeLength(sq, i), 10.0);
    }
}

TEST(PieceOutline, CurvedEdgeIsFlattenedOnce)
{
    // Two vertices joined by a straight edge and a bulging curve back.
    PatternPiece p = pieceOf({{0, 0}, {40, 0}});
    p.arestas[1].tipo = pattern::LineKind::Curva;
    p.arestas[1].c1 = {40, 30};
    p.arestas[1].c2 = {0, 30};
    const std::vector<Vec2> curve = pattern::edgePolyline(p, 1, 0.05);
    EXPECT_EQ(curve.front(), (Vec2{40, 0}));
    EXPECT_EQ(curve.back(), (Vec2{0, 0}));
    const std::vector<Vec2> outline = pattern::pieceOutline(p, 0.05);
    // The straight edge gives one point, and the curve gives all of its points but the last.
    EXPECT_EQ(outline.size(), curve.size()); // 2 + curve - 2 shared ends
    EXPECT_EQ(outline.front(), (Vec2{0, 0}));
    EXPECT_NE(outline.back(), (Vec2{0, 0})); // closed implicitly
    // The curve bulges upwards on the way back from (40, 0) to (0, 0), so the contour runs
    // counter-clockwise and its area is positive.
    EXPECT_GT(core::geom::signedArea(outline), 0);
    // At tolerance 0.01 the chords fall short of the true length by less than 0.01.
    const double arc = pattern::bezierArcLength({40, 0}, {40, 30}, {0, 30}, {0, 0}, 0, 1);
    EXPECT_NEAR(pattern::edgeLength(p, 1), arc, 0.01);
    EXPECT_LE(pattern::edgeLength(p, 1), arc);
}

TEST(IsSmoothVertex, TurnAgainstLimit)
{
    const PatternPiece line5 = pieceOf({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    const PatternPiece sq = square10();
    PatternPiece curved = square10();
    // Edge 0 curves into vertex 1 along the next edge's direction: smooth there.
    curved.arestas[0].tipo = pattern::LineKind::Curva;
    // With c2 at (10, -5) the curve enters vertex 1 along (0, 5), the same direction as the next
    // edge (0, 10), so the turn is 0.
    curved.arestas[0].c1 = {5, -5};
    curved.arestas[0].c2 = {10, -5};
    PatternPiece controlOnVertex = curved;
    controlOnVertex.arestas[0].c2 = {10, 0}; // falls back to c1: tangent (5, 5), 45 degrees
    // Three edges for four vertices: the vertex index is valid, but the edge list is too short to
    // be used.
    PatternPiece tooFewEdges = square10();
    tooFewEdges.arestas.pop_back();
    struct Case
    {
        const char* name;
        const PatternPiece* piece;
        int vertex;
        double angle;
        bool smooth;
    };
    // A limit of 180 would accept every turn, so the false results at 180 come from the index and
    // size checks, not from the angle. The case at 45 has a sliver added to its limit so that
    // rounding in the computed turn cannot decide it.
    const Case cases[] = {
        {"collinear", &line5, 1, 12, true},
        {"square corner at 12", &sq, 2, 12, false},
        {"square corner at 90", &sq, 2, 90, true},
        {"curve tangent to next edge", &curved, 1, 12, true},
        {"control on the vertex", &controlOnVertex, 1, 12, false},
        {"control on the vertex at 45", &controlOnVertex, 1, 45.000001, true},
        {"index past the end", &sq, 4, 180, false},
        {"missing edges", &tooFewEdges, 1, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pattern::isSmoothVertex(*c.piece, c.vertex, c.angle), c.smooth);
    }
    // A contour of two vertices is refused before its tangents are looked at.
    PatternPiece two = pieceOf({{0, 0}, {10, 0}});
    two.arestas[0].tipo = pattern::LineKind::Curva;
    EXPECT_FALSE(pattern::isSmoothVertex(two, 0, 180));
}

void expectPositions(const PatternPiece& p, const std::vector<Vec2>& want)
{
    // A failed ASSERT leaves only this helper, which keeps the loop from reading past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(p.vertices.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.vertices[i].pos.x, want[i].x, 1e-9);
        EXPECT_NEAR(p.vertices[i].pos.y, want[i].y, 1e-9);
    }
}

TEST(PieceInSize, SmoothVertexFollowsItsAnchors)
{
    PatternPiece p = pieceOf({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Only v3 is graded. The smooth vertex v2 lies halfway between the ungraded corner v1 and v3,
    // so it takes half of v3's offset: 5 + 1 = 6.
    p.graduacao = {{"v3", {{"G", {2, 0}}}}};
    const PatternPiece g = pattern::pieceInSize(p, "G");
    expectPositions(g, {{0, 0}, {6, 0}, {12, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(g.baseSize, "G");
    EXPECT_EQ(p.baseSize, "M");
    EXPECT_EQ(p.vertices[2].pos, (Vec2{10, 0})); // input untouched

    // Weights follow the lengths: 2 behind, 8 ahead of the smooth vertex.
    PatternPiece q = pieceOf({{0, 0}, {2, 0}, {10, 0}, {10, 10}, {0, 10}});
    // v2 has v1 2 mm behind and v3 8 mm ahead, so it takes 0.2 of v3's offset: 2 + 0.2 * 10 = 4.
    q.graduacao = {{"v3", {{"G", {10, 0}}}}};
    expectPositions(pattern::pieceInSize(q, "G"), {{0, 0}, {4, 0}, {20, 0}, {10, 10}, {0, 10}});
    // Both anchors graded: 0.2·10 + 0.8·(-10); the corner (0, 10) has no entry and stays.
    q.graduacao.push_back({"v1", {{"G", {-10, 0}}}});
    // v2 now moves by 2 - 8 = -6, from 2 to -4.
    expectPositions(pattern::pieceInSize(q, "G"), {{-10, 0}, {-4, 0}, {20, 0}, {10, 10}, {0, 10}});
}

// Two requests leave every vertex in place for different reasons: the base size returns the copy
// at once, while a size without entries goes through the grading with zero offsets and only
// changes baseSize.
TEST(PieceInSize, UnchangedGeometry)
{
    PatternPiece p = pieceOf({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.graduacao = {{"v3", {{"G", {2, 0}}}}};
    // One notch is added to show that fields unrelated to the grading are carried into the copy.
    p.piques.resize(1);
    {
        SCOPED_TRACE("base size asked for");
        const PatternPiece same = pattern::pieceInSize(p, "M");
        expectPositions(same, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
        EXPECT_EQ(same.baseSize, "M");
        EXPECT_EQ(same.graduacao.size(), 1u);
    }
    {
        SCOPED_TRACE("size without entries");
        const PatternPiece gg = pattern::pieceInSize(p, "GG");
        expectPositions(gg, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
        EXPECT_EQ(gg.baseSize, "GG");
        EXPECT_EQ(gg.piques.size(), 1u);
    }
}

TEST(PieceInSize, ControlsMoveWithTheirVertices)
{
    PatternPiece p = square10();
    p.arestas[1].tipo = pattern::LineKind::Curva; // from v2 (10,0) to v3 (10,10)
    p.arestas[1].c1 = {14, 3};
    p.arestas[1].c2 = {14, 7};
    // v3 is listed twice for G, and the offsets are not added up: (3, 3) replaces (0, 2).
    p.graduacao = {{"v2", {{"G", {1, 0}}}}, {"v3", {{"G", {0, 2}}}}, {"v3", {{"G", {3, 3}}}}};
    const PatternPiece g = pattern::pieceInSize(p, "G");
    expectPositions(g, {{0, 0}, {11, 0}, {13, 13}, {0, 10}}); // the later v3 entry wins
    // c1 follows v2 by (1, 0), from (14, 3) to (15, 3), and c2 follows v3 by (3, 3), from (14, 7)
    // to (17, 10).
    EXPECT_EQ(g.arestas[1].c1, (Vec2{15, 3}));
    EXPECT_EQ(g.arestas[1].c2, (Vec2{17, 10}));
}

TEST(PieceInSize, TwoVerticesTakeExplicitOffsetsOnly)
{
    PatternPiece p = pieceOf({{0, 0}, {40, 0}});
    p.arestas[1].tipo = pattern::LineKind::Curva;
    p.arestas[1].c1 = {40, 30};
    p.arestas[1].c2 = {0, 30};
    // With two vertices nothing is interpolated, so v1 stays even though v2 moves. The curved edge
    // starts at v2, so its c1 shifts by 4 while c2, at the v1 end, stays.
    p.graduacao = {{"v2", {{"G", {4, 0}}}}};
    const PatternPiece g = pattern::pieceInSize(p, "G");
    expectPositions(g, {{0, 0}, {44, 0}});
    EXPECT_EQ(g.arestas[1].c1, (Vec2{44, 30}));
    EXPECT_EQ(g.arestas[1].c2, (Vec2{0, 30}));
}

TEST(InsideSign, AgreesWithKernelContainment)
{
    // The fixed seed makes a failing trial number reproducible.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> coord(-10, 10);
    std::uniform_int_distribution<int> grid(-4, 4);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<Vec2> poly;
        // Sizes run from 0 to 8. As 9 is odd, every size turns up both with grid and with real
        // coordinates.
        const int n = trial % 9; // empty, single point and degenerate polygons included
        for (int i = 0; i < n; ++i) {
            // Half the polygons on an integer grid, so that points hit vertices and edges.
            if (trial % 2)
                poly.push_back({double(grid(rng)), double(grid(rng))});
            else
                poly.push_back({coord(rng), coord(rng)});
        }
        for (int k = 0; k < 20; ++k) {
            // Test points come from the same source as the polygon. On the grid there are just 81
            // positions, so many points fall exactly on a vertex or an edge, where two different
            // containment tests would be most likely to disagree.
            const Vec2 p = trial % 2 ? Vec2{double(grid(rng)), double(grid(rng))}
                                     : Vec2{coord(rng), coord(rng)};
            const bool in = core::geom::contains(poly, p);
            EXPECT_EQ(pattern::insidePolygon(poly, p), in);
            EXPECT_EQ(pattern::insideSign(poly, p), in ? 1.0 : -1.0);
        }
    }
    // An empty polygon contains nothing, so the sign is the outside one.
    EXPECT_EQ(pattern::insideSign({}, {0, 0}), -1.0);
}

} // namespace
