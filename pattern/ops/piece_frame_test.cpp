/*
 * Checks the contour editing and measuring functions on small polygons whose results can be worked
 * out by hand. The editing tests build a piece, turn it into a ring of nodes with toNodes, change
 * that ring in place or reverse it, and read positions, notches, corners and grading back from the
 * nodes. fromNodes closes the loop by rebuilding a piece, which renumbers its ids and makes it
 * counter-clockwise, so an index or id taken before a rebuild may not hold after it. The later
 * tests query a contour without changing it: parameters by arc length, chords, nearest points,
 * normals, dart tips and distances along the outline.
 */
#include "pattern/ops/piece_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/curve.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using namespace testing; // piece fixtures and point checks

// Counter-clockwise, 100 wide and 50 high. In pieces made from it, edge i runs from vertex i to
// the next: a1 is the bottom, a2 the right side, a3 the top and a4 the left side, and v1 to v4 are
// their start vertices.
const Points kRect{{0, 0}, {100, 0}, {100, 50}, {0, 50}};

// With the last argument false the result is a piece of its own: only the name survives here,
// while the link flag, the displacement and the edge origins go back to their neutral values.
TEST(FromNodes, ClockwiseRingComesOutCounterClockwiseFromTheSameFirstVertex)
{
    PatternPiece templ = polygonPiece({{0, 0}, {0, 50}, {100, 50}, {100, 0}});
    templ.nome = "Frente";
    templ.ligado = true;
    templ.deslocamento = {3, 4};
    // A value other than -1, so that the check below can tell a reset origin from one that was
    // never set.
    templ.arestas[0].origem = 7;
    const PatternPiece out = fromNodes(templ, toNodes(templ), false);
    expectPoints(positions(out), {{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    // A positive signed area means counter-clockwise. The outline is flattened first, with 0.05 as
    // the tolerance.
    EXPECT_GT(core::geom::signedArea(pieceOutline(out, 0.05)), 0.0);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out.vertices[i].id, "v" + std::to_string(i + 1));
        EXPECT_EQ(out.arestas[i].id, "a" + std::to_string(i + 1));
        EXPECT_EQ(out.arestas[i].origem, -1);
    }
    EXPECT_EQ(out.nome, "Frente");
    EXPECT_FALSE(out.ligado);
    EXPECT_EQ(out.deslocamento, (Vec2{0, 0}));
}

// The same call with true. The input already runs counter-clockwise, so edge 2 is still edge 2
// afterwards and its origin can be checked by index.
TEST(FromNodes, KeepLinksKeepsOriginsAndLinkFields)
{
    PatternPiece templ = polygonPiece(kRect);
    templ.ligado = true;
    templ.detached = true;
    templ.deslocamento = {3, 4};
    templ.arestas[2].origem = 12;
    const PatternPiece out = fromNodes(templ, toNodes(templ), true);
    EXPECT_TRUE(out.ligado);
    EXPECT_TRUE(out.detached);
    EXPECT_EQ(out.deslocamento, (Vec2{3, 4}));
    EXPECT_EQ(out.arestas[2].origem, 12);
}

TEST(FromNodes, NotchesTextsAndGradingFollowTheirNodesUnderNewIds)
{
    PatternPiece p = polygonPiece(kRect);
    // Ids unlike the v and a names that fromNodes hands out, so a reference left untranslated
    // would show up in the checks.
    for (size_t i = 0; i < 4; ++i) {
        p.vertices[i].id = "q" + std::to_string(i);
        p.arestas[i].id = "e" + std::to_string(i);
    }
    // Deliberately out of contour order, with one notch on an edge that doesn't exist. Notches
    // travel with their nodes, so they come back in edge order: e0 becomes a1 and e2 becomes a3.
    p.piques = {notchAt("e2", 10), notchAt("gone", 5), notchAt("e0", 40)};
    PieceText text;
    text.aresta = "e3";
    text.pos = 7;
    text.texto = "FRENTE";
    p.textos = {text};
    // q1 appears twice, q3 has an empty map and nobody names no vertex, so four records shrink to
    // one.
    p.graduacao = {{"q1", {{"G", {2, 0}}}}, {"q3", {}}, {"q1", {{"G", {5, 0}}}}, {"nobody", {}}};

    const PatternPiece out = fromNodes(p, toNodes(p), false);
    ASSERT_EQ(out.piques.size(), 2u); // the notch on no edge is gone
    EXPECT_EQ(out.piques[0].aresta, "a1");
    EXPECT_EQ(out.piques[0].pos, 40);
    EXPECT_EQ(out.piques[1].aresta, "a3");
    EXPECT_EQ(out.piques[1].pos, 10);
    ASSERT_EQ(out.textos.size(), 1u);
    EXPECT_EQ(out.textos[0].aresta, "a4");
    EXPECT_EQ(out.textos[0].texto, "FRENTE");
    // Only vertex q1 has offsets (its last record wins); empty maps are not written back.
    ASSERT_EQ(out.graduacao.size(), 1u);
    EXPECT_EQ(out.graduacao[0].vertice, "v2");
    EXPECT_EQ(out.graduacao[0].deslocamentos.at("G"), (Vec2{5, 0}));
}

// Reversing keeps the first vertex in front and turns the others round. Each edge is then stored
// on the node at its former end, which moves everything an edge carries to another index.
TEST(ReverseNodes, EdgeAttributesAndPositionsRunTheOtherWay)
{
    PatternPiece p = polygonPiece(kRect);
    // Three different corner kinds, with edge 2 left alone, so that a corner shifted by one edge
    // can't pass unnoticed.
    p.arestas[0].canto = CornerKind::Chanfrado;
    p.arestas[1].canto = CornerKind::Esquadro;
    p.arestas[3].canto = CornerKind::Espelhado;
    p.arestas[0].margem = 4;
    p.piques = {notchAt("a1", 10)};
    p.graduacao = {{"v2", {{"G", {1, 1}}}}};
    const NodeRing r = reverseNodes(toNodes(p));
    expectPoints(positions(r), {{0, 0}, {0, 50}, {100, 50}, {100, 0}});
    // Reversed node 3 runs (100,0) -> (0,0), the old edge 0 with its allowance and notch.
    EXPECT_EQ(r[3].edge.margem, 4);
    ASSERT_EQ(r[3].notches.size(), 1u);
    // Notch positions are measured from the start of the edge, so 10 on an edge of length 100
    // becomes 100 - 10 = 90.
    EXPECT_DOUBLE_EQ(r[3].notches[0].pos, 90);
    // The corner at the end of a reversed edge is the one that ended the edge before it.
    EXPECT_EQ(r[3].edge.canto, CornerKind::Espelhado); // ends at (0,0): old edge 3 ended there
    EXPECT_EQ(r[2].edge.canto,
              CornerKind::Chanfrado); // old edge 1 reversed ends at (100,0), where old edge 0 ended
    EXPECT_EQ(r[3].grading.at("G"), (Vec2{1, 1})); // old vertex 1, (100,0)
}

// A curve run backwards meets its second control point first. Without the exchange the shape
// itself would change, not just its direction.
TEST(ReverseNodes, CurveControlsAreExchanged)
{
    PatternPiece p = polygonPiece({{0, 0}, {100, 0}, {50, 80}});
    p.arestas[0].tipo = LineKind::Curva;
    p.arestas[0].c1 = {30, -20};
    p.arestas[0].c2 = {70, -20};
    const NodeRing r = reverseNodes(toNodes(p));
    EXPECT_EQ(r[2].edge.tipo, LineKind::Curva);
    EXPECT_EQ(r[2].edge.c1, (Vec2{70, -20}));
    EXPECT_EQ(r[2].edge.c2, (Vec2{30, -20}));
    // The same region traversed the other way has the same area with the opposite sign.
    EXPECT_NEAR(nodesArea(r), -nodesArea(toNodes(p)), 1e-6);
}

// The edge is 100 long and is cut at a quarter, 25 along. The notch at 20 stays where it is; the
// one at 30 goes to the new edge and is measured from its start, 30 - 25 = 5.
TEST(SplitNode, NotchesPastTheSplitMoveToTheNewEdge)
{
    PatternPiece p = polygonPiece(kRect);
    p.piques = {notchAt("a1", 20), notchAt("a1", 30)};
    NodeRing nodes = toNodes(p);
    // The answer is the index of the new node, which directly follows the one that was split.
    EXPECT_EQ(splitNode(nodes, 0, 0.25), 1u);
    ASSERT_EQ(nodes.size(), 5u);
    expectNear(nodes[1].pos, {25, 0});
    EXPECT_EQ(nodes[1].edge.id, "a1+");
    ASSERT_EQ(nodes[0].notches.size(), 1u);
    EXPECT_DOUBLE_EQ(nodes[0].notches[0].pos, 20);
    ASSERT_EQ(nodes[1].notches.size(), 1u);
    EXPECT_DOUBLE_EQ(nodes[1].notches[0].pos, 5);
}

TEST(SplitNode, GradingIsInterpolatedLinearly)
{
    struct Case
    {
        std::string name;
        std::map<std::string, Vec2> start, end;
        std::map<std::string, Vec2> want;
    };
    // At t = 0.25 the new offset is 0.75 of the start plus 0.25 of the end, and a size missing on
    // one side counts as zero. So P gives -4 * 0.75 = -3 and G gives (4, 8) * 0.25 = (1, 2). In
    // the last case 0.75 - 0.75 = 0, and the size is left out.
    const std::vector<Case> cases{
        {"only the end graded", {}, {{"G", {2, 0}}}, {{"G", {0.5, 0}}}},
        {"neither graded", {}, {}, {}},
        {"both, different sizes",
         {{"P", {-4, 0}}},
         {{"G", {4, 8}}},
         {{"P", {-3, 0}}, {"G", {1, 2}}}},
        {"cancelling offsets leave no entry", {{"G", {1, 0}}}, {{"G", {-3, 0}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatternPiece p = polygonPiece(kRect);
        p.graduacao = {{"v1", c.start}, {"v2", c.end}};
        NodeRing nodes = toNodes(p);
        splitNode(nodes, 0, 0.25);
        EXPECT_EQ(nodes[0].grading, c.start);
        // Comparing the sizes first catches a zero offset stored as an entry, which the loop over
        // the wanted values would miss.
        ASSERT_EQ(nodes[1].grading.size(), c.want.size());
        for (const auto& [size, offset] : c.want)
            expectNear(nodes[1].grading.at(size), offset, 1e-12);
    }
}

TEST(SplitNode, CurveHalvesLieOnTheOriginalCurve)
{
    PatternPiece p = polygonPiece({{0, 0}, {100, 0}, {50, 80}});
    p.arestas[0].tipo = LineKind::Curva;
    p.arestas[0].c1 = {30, -40};
    p.arestas[0].c2 = {90, -10};
    NodeRing nodes = toNodes(p);
    const double before = nodeEdgeLength(nodes[0], nodes[1].pos);
    splitNode(nodes, 0, 0.3);
    const Vec2 at = bezierPoint({0, 0}, {30, -40}, {90, -10}, {100, 0}, 0.3);
    expectNear(nodes[1].pos, at, 1e-9);
    // Halfway along the second part is 0.3 + 0.7 * 0.5 = 0.65 on the original curve. Agreement
    // there shows that the new control points are right, not only the split point.
    const Vec2 mid = bezierPoint(nodes[1].pos, nodes[1].edge.c1, nodes[1].edge.c2, {100, 0}, 0.5);
    expectNear(mid, bezierPoint({0, 0}, {30, -40}, {90, -10}, {100, 0}, 0.65), 1e-9);
    const double after =
        nodeEdgeLength(nodes[0], nodes[1].pos) + nodeEdgeLength(nodes[1], {100, 0});
    // The tolerance is much wider than for the points, since only the measured lengths are
    // compared here.
    EXPECT_NEAR(after, before, 0.01);
}

// The graded vertex (100, 0) + (5, 0) = (105, 0) turns to (0, 105). Measured from the turned
// vertex (0, 100), the offset must therefore be (0, 5); left at (5, 0), the larger size would be
// distorted.
TEST(TransformNodes, GradedVerticesKeepTheirGradedPlace)
{
    PatternPiece p = polygonPiece(kRect);
    p.arestas[1].tipo = LineKind::Curva;
    p.arestas[1].c1 = {110, 10};
    p.arestas[1].c2 = {110, 40};
    p.graduacao = {{"v2", {{"G", {5, 0}}}}};
    NodeRing nodes = toNodes(p);
    transformNodes(nodes, [](Vec2 q) { return Vec2{-q.y, q.x}; }); // a quarter turn
    expectNear(nodes[1].pos, {0, 100});
    expectNear(nodes[1].grading.at("G"), {0, 5});
    expectNear(nodes[1].edge.c1, {-10, 110});
    expectNear(nodes[1].edge.c2, {-40, 110});
}

// A vertex on a straight run goes only if the edges on both sides agree in their attributes,
// because the merged edge can carry just one set of them.
TEST(DropCollinearNodes, MergesStraightRunsWithEqualAttributes)
{
    const Points square{{0, 0}, {40, 0}, {100, 0}, {100, 100}, {0, 100}};
    {
        SCOPED_TRACE("equal attributes");
        PatternPiece p = polygonPiece(square);
        // Only the second of the two edges gets this corner. A differing corner does not prevent
        // the merge, and the second edge's value is the one to survive.
        p.arestas[1].canto = CornerKind::Esquadro;
        p.piques = {notchAt("a1", 10), notchAt("a2", 15)};
        NodeRing nodes = toNodes(p);
        dropCollinearNodes(nodes);
        expectPoints(positions(nodes), {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        ASSERT_EQ(nodes[0].notches.size(), 2u);
        EXPECT_DOUBLE_EQ(nodes[0].notches[0].pos, 10);
        // The second edge began 40 along the merged one, so its notch at 15 is now at 40 + 15 =
        // 55.
        EXPECT_DOUBLE_EQ(nodes[0].notches[1].pos, 55);
        EXPECT_EQ(nodes[0].edge.canto,
                  CornerKind::Esquadro); // the corner at the far end of the merged edge
    }
    struct Case
    {
        std::string name;
        void (*change)(PieceEdge&);
    };
    // Each change touches only the edge from (40, 0) to (100, 0), which is enough to keep the
    // vertex at (40, 0).
    const std::vector<Case> kept{
        {"different allowance", [](PieceEdge& e) { e.margem = 5; }},
        {"not sewn", [](PieceEdge& e) { e.costura = false; }},
        {"hem folds", [](PieceEdge& e) { e.barraDobras = 1; }},
        {"curved", [](PieceEdge& e) { e.tipo = LineKind::Curva; }},
    };
    for (const Case& c : kept) {
        SCOPED_TRACE(c.name);
        PatternPiece p = polygonPiece(square);
        c.change(p.arestas[1]);
        // The controls lie on the line between the edge's ends, so the curve looks straight. It is
        // kept all the same: the line kind decides, not the shape.
        if (p.arestas[1].tipo == LineKind::Curva) {
            p.arestas[1].c1 = {60, 0};
            p.arestas[1].c2 = {80, 0};
        }
        NodeRing nodes = toNodes(p);
        dropCollinearNodes(nodes);
        EXPECT_EQ(nodes.size(), 5u);
    }
}

TEST(DropCollinearNodes, RemovesSpikesOfZeroLengthButNotTurnBacks)
{
    {
        SCOPED_TRACE("repeated vertex");
        NodeRing nodes = toNodes(polygonPiece({{0, 0}, {100, 0}, {100, 0}, {100, 50}, {0, 50}}));
        dropCollinearNodes(nodes);
        EXPECT_EQ(nodes.size(), 4u);
    }
    {
        SCOPED_TRACE("contour goes back on itself");
        NodeRing nodes = toNodes(polygonPiece({{0, 0}, {100, 0}, {50, 0}, {50, 50}, {0, 50}}));
        // At (100, 0) the contour reverses direction. Its neighbours are on one line with it, but
        // dropping it would lose the stretch from 50 to 100.
        dropCollinearNodes(nodes);
        EXPECT_EQ(nodes.size(), 5u);
    }
    {
        SCOPED_TRACE("never below three nodes");
        NodeRing nodes = toNodes(polygonPiece({{0, 0}, {50, 0}, {100, 0}}));
        // All three points are on one line, so (50, 0) would qualify for removal, but a ring of
        // two nodes encloses nothing.
        dropCollinearNodes(nodes);
        EXPECT_EQ(nodes.size(), 3u);
    }
}

TEST(EnsureNodeAt, FindsSplitsOrRefuses)
{
    struct Case
    {
        std::string name;
        Vec2 p;
        double pick;
        int want;
        size_t size;
        Vec2 at;
    };
    // Columns are the point, the pick distance, the expected index, the ring size afterwards and
    // the node's position. The last point is about 0.36 from the corner, within 0.5, and its
    // projection falls on the edge's end, so the existing node answers and nothing is split.
    const std::vector<Case> cases{
        {"near a vertex", {100.005, 0}, 0.5, 1, 4, {100, 0}},
        {"near the middle of an edge", {50, 0.3}, 0.5, 1, 5, {50, 0}},
        {"beyond the pick distance", {50, 0.3}, 0.2, -1, 4, {}},
        {"projection at an edge's end", {100.3, -0.2}, 0.5, 1, 4, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeRing nodes = toNodes(polygonPiece(kRect));
        const int k = ensureNodeAt(nodes, c.p, c.pick);
        EXPECT_EQ(k, c.want);
        // The size tells a found vertex from a split: 4 means that the ring gained no node, also
        // when the answer is -1.
        EXPECT_EQ(nodes.size(), c.size);
        if (k >= 0)
            expectNear(nodes[static_cast<size_t>(k)].pos, c.at);
    }
}

TEST(EnsureVertexAt, RebuildsThePieceAndFindsTheVertexByPosition)
{
    // A clockwise piece comes back counter-clockwise, so the index is looked up afresh.
    PatternPiece p = polygonPiece({{0, 0}, {0, 50}, {100, 50}, {100, 0}});
    // In the clockwise input the new vertex would come third, at index 2. After the rebuild the
    // top edge runs from (100, 50) to (0, 50), which puts it at index 3.
    EXPECT_EQ(ensureVertexAt(p, {50, 50.2}, 1), 3);
    expectPoints(positions(p), {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {0, 50}});
    EXPECT_EQ(p.vertices[3].id, "v4");
    // The nearest edge is the bottom one, 20 away, far beyond the pick distance of 1.
    EXPECT_EQ(ensureVertexAt(p, {50, 20}, 1), -1);
}

TEST(SplitEdgeAt, SplitsInsideAndAnswersTheEndsWithoutSplitting)
{
    struct Case
    {
        size_t edge;
        double t;
        int want;
        size_t size;
    };
    // Columns are the edge, the parameter, the expected vertex index and the vertex count.
    // Parameters next to 0 or 1 answer the edge's own end, which for the last edge wraps round to
    // vertex 0. NaN counts as the start, and edge 4 doesn't exist, hence -1.
    for (const Case& c : std::vector<Case>{{1, 1e-7, 1, 4},
                                           {1, 0.9999995, 2, 4},
                                           {3, 0.9999995, 0, 4},
                                           {1, 0.5, 2, 5},
                                           {1, std::nan(""), 1, 4},
                                           {4, 0.5, -1, 4}}) {
        SCOPED_TRACE(std::to_string(c.edge) + " at " + std::to_string(c.t));
        PatternPiece p = polygonPiece(kRect);
        EXPECT_EQ(splitEdgeAt(p, c.edge, c.t), c.want);
        EXPECT_EQ(p.vertices.size(), c.size);
    }
    PatternPiece p = polygonPiece(kRect);
    splitEdgeAt(p, 1, 0.5);
    expectNear(p.vertices[2].pos, {100, 25});
}

TEST(ParamAtLength, StraightAndCurvedEdges)
{
    ContourNode straight = makeNode({0, 0});
    EXPECT_DOUBLE_EQ(paramAtLength(straight, {100, 0}, 25), 0.25);
    // Lengths past either end are clamped to the range 0 to 1.
    EXPECT_DOUBLE_EQ(paramAtLength(straight, {100, 0}, 150), 1.0);
    EXPECT_DOUBLE_EQ(paramAtLength(straight, {100, 0}, -5), 0.0);
    // An edge of no length answers 0 instead of dividing by its length.
    EXPECT_DOUBLE_EQ(paramAtLength(straight, {0, 0}, 5), 0.0);

    ContourNode curve = makeNode({0, 0});
    curve.edge.tipo = LineKind::Curva;
    curve.edge.c1 = {0, 60};
    curve.edge.c2 = {100, 60};
    const Vec2 end{100, 0};
    const double total = nodeEdgeLength(curve, end);
    // On a curve the parameter isn't proportional to length, so points near both ends and the
    // middle are tried. Each is checked by measuring the arc from 0 to the parameter found, which
    // must give the length back.
    for (double s : {10.0, 0.5 * total, total - 3}) {
        SCOPED_TRACE(s);
        const double t = paramAtLength(curve, end, s);
        EXPECT_NEAR(bezierArcLength({0, 0}, curve.edge.c1, curve.edge.c2, end, 0, t), s, 0.02);
    }
    EXPECT_DOUBLE_EQ(paramAtLength(curve, end, total + 10), 1.0);
}

TEST(SegmentInside, CrossingsAndTheHalfOpenMidpointRule)
{
    const Points square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct Case
    {
        std::string name;
        Vec2 a, b;
        bool want;
    };
    // The midpoint decides for segments that only touch the outline: (50, 0) on the bottom side
    // counts as inside, (50, 100) on the top side does not. The near-point is refused for its
    // length, although it lies in the middle of the square.
    const std::vector<Case> cases{
        {"across", {0, 50}, {100, 50}, true},
        {"leaves through a side", {0, 50}, {150, 50}, false},
        {"along the bottom side", {0, 0}, {100, 0}, true},
        {"along the top side", {0, 100}, {100, 100}, false},
        {"a point", {50, 50}, {50, 50.0000005}, false},
        {"outside", {150, 50}, {200, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentInside(square, c.a, c.b), c.want);
    }
    EXPECT_FALSE(segmentInside({}, {0, 0}, {1, 1}));
    // A concave notch: the chord between the two prongs leaves the piece.
    const Points u{{0, 0},   {100, 0}, {100, 100}, {60, 100},
                   {60, 40}, {40, 40}, {40, 100},  {0, 100}};
    // The gap between the prongs spans x from 40 to 60 above y = 40, so the chord at y = 90
    // crosses it, while the one at y = 30 passes beneath.
    EXPECT_FALSE(segmentInside(u, {20, 90}, {80, 90}));
    EXPECT_TRUE(segmentInside(u, {20, 30}, {80, 30}));
}

TEST(NearestOnContour, StraightAndCurvedEdges)
{
    PatternPiece p = polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    // The top edge bulges upwards through (50, 80).
    p.arestas[2].tipo = LineKind::Curva;
    cubicThrough({100, 50}, {50, 80}, {0, 50}, p.arestas[2].c1, p.arestas[2].c2);
    struct Case
    {
        std::string name;
        Vec2 at;
        int edge;
        double t, distance;
    };
    // Point (104, -3) is 4 and 3 away from the corner (100, 0), so 5 from the end of edge 0 and
    // from the start of edge 1 alike; the lower index wins.
    const std::vector<Case> cases{
        {"below the bottom", {30, -4}, 0, 0.3, 4},
        {"beyond a corner", {104, -3}, 0, 1.0, 5}, // first of equally near edges
        {"above the bulge", {50, 90}, 2, 0.5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double t = -1;
        double d = -1;
        EXPECT_EQ(nearestOnContour(p, c.at, &t, &d), c.edge);
        EXPECT_NEAR(t, c.t, 1e-6);
        EXPECT_NEAR(d, c.distance, 1e-6);
    }
    double t = -1;
    double d = -1;
    // Without edges both outputs are still written: 0 for the parameter and a huge distance that
    // loses any comparison for the nearest.
    EXPECT_EQ(nearestOnContour(PatternPiece{}, {0, 0}, &t, &d), -1);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(d, 1e300);
}

// The point need not lie on the contour or inside it; the nearest edge supplies the normal. Both
// windings must agree, so the direction can't be taken from the edge's direction alone.
TEST(InwardNormalAt, PointsIntoThePieceWhateverItsOrientation)
{
    const PatternPiece ccw = polygonPiece(kRect);
    const PatternPiece cw = polygonPiece({{0, 0}, {0, 50}, {100, 50}, {100, 0}});
    for (const PatternPiece* p : {&ccw, &cw}) {
        expectNear(inwardNormalAt(*p, {50, -1}), {0, 1});
        expectNear(inwardNormalAt(*p, {101, 25}), {-1, 0});
        expectNear(inwardNormalAt(*p, {50, 48}), {0, -1});
    }
    // No edge means no direction, so callers must be ready for a zero vector.
    expectNear(inwardNormalAt(PatternPiece{}, {0, 0}), {0, 0});
}

TEST(IsDartApex, NarrowConcaveVerticesOnly)
{
    const PatternPiece darted =
        polygonPiece({{0, 0}, {100, 0}, {100, 200}, {60, 200}, {50, 100}, {40, 200}, {0, 200}});
    PatternPiece clockwise = darted;
    // Vertex i of the seven moves to 6 - i, so the apex at index 4 is at index 2 in this copy.
    std::reverse(clockwise.vertices.begin(), clockwise.vertices.end());
    const PatternPiece wideNotch =
        polygonPiece({{0, 0}, {100, 0}, {100, 100}, {80, 100}, {50, 90}, {20, 100}, {0, 100}});
    struct Case
    {
        std::string name;
        const PatternPiece* piece;
        size_t vertex;
        bool want;
    };
    // The V opens by about 11 degrees at (50, 100), the wide notch by about 143 degrees at (50,
    // 90). Both are concave, so only the opening tells them apart.
    const std::vector<Case> cases{
        {"V apex", &darted, 4, true},
        {"V leg end", &darted, 3, false},
        {"other leg end", &darted, 5, false},
        {"convex corner", &darted, 1, false},
        {"V apex, clockwise", &clockwise, 2, true},
        {"wide concave vertex", &wideNotch, 4, false},
        {"out of range", &darted, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDartApex(*c.piece, c.vertex), c.want);
    }
    const PatternPiece triangle = polygonPiece({{0, 0}, {100, 0}, {50, 80}});
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(isDartApex(triangle, i));
}

TEST(ContourPath, MeasuresTheRectangle)
{
    const PatternPiece p = polygonPiece(kRect);
    const ContourPath path = contourPath(p);
    expectPoints(path.points, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}});
    // The first point is repeated at the end, so there is one more running length than there are
    // edges, and the last one equals the perimeter.
    EXPECT_EQ(path.cumulative, (std::vector<double>{0, 100, 150, 250, 300}));
    EXPECT_EQ(path.edgeStart, (std::vector<double>{0, 100, 150, 250}));
    EXPECT_EQ(path.perimeter, 300);

    struct Case
    {
        double s;
        Vec2 point, tangent;
    };
    // Distances wrap round the perimeter of 300: 310 is 10, -10 is 290 and 600 is 0. Exactly at a
    // corner the tangent belongs to the edge that starts there, so 100 already points up.
    for (const Case& c : std::vector<Case>{{310, {10, 0}, {1, 0}},
                                           {-10, {0, 10}, {0, -1}},
                                           {100, {100, 0}, {0, 1}},
                                           {600, {0, 0}, {1, 0}},
                                           {275, {0, 25}, {0, -1}}}) {
        SCOPED_TRACE(c.s);
        expectNear(path.pointAt(c.s), c.point);
        expectNear(path.tangentAt(c.s), c.tangent);
    }
    size_t edge = 99;
    double offset = -1;
    path.edgeAt(160, &edge, &offset);
    EXPECT_EQ(edge, 2u);
    EXPECT_DOUBLE_EQ(offset, 10);
    // -50 wraps to 250, where edge 2 ends and edge 3 starts; the later edge is chosen, with offset
    // 0 rather than 100.
    path.edgeAt(-50, &edge, &offset);
    EXPECT_EQ(edge, 3u);
    EXPECT_DOUBLE_EQ(offset, 0);

    EXPECT_DOUBLE_EQ(path.positionOf(p, "a3", 20), 170);
    // Edge a4 starts at 250, so 60 along it gives 310, which wraps to 10.
    EXPECT_DOUBLE_EQ(path.positionOf(p, notchAt("a4", 60)), 10);
    EXPECT_EQ(path.positionOf(p, "a9", 20), -1);
    EXPECT_EQ(path.positionOf(PatternPiece{}, "a1", 0), -1);

    double d = -1;
    EXPECT_DOUBLE_EQ(path.project({40, -3}, &d), 40);
    EXPECT_DOUBLE_EQ(d, 3);
    // The nearest point is (0, 30) on the left side, which runs downwards from (0, 50) at 250, so
    // 250 + 20 = 270.
    EXPECT_DOUBLE_EQ(path.project({-2, 30}), 270);
}

TEST(ContourPath, EmptyAndDegeneratePaths)
{
    const ContourPath empty = contourPath(PatternPiece{});
    EXPECT_EQ(empty.perimeter, 0);
    // With a perimeter of 0 there is nothing to wrap by, so any distance becomes 0.
    EXPECT_EQ(empty.wrap(5), 0);
    expectNear(empty.pointAt(5), {0, 0});
    expectNear(empty.tangentAt(5), {1, 0});
    double d = 0;
    EXPECT_EQ(empty.project({1, 1}, &d), 0);
    EXPECT_EQ(d, 1e300);
    // A repeated vertex makes a segment of zero length at the start.
    const ContourPath path = contourPath(polygonPiece({{0, 0}, {0, 0}, {100, 0}, {100, 50}}));
    // The first segment has no direction, so the tangent comes from the next one that has a
    // length.
    expectNear(path.tangentAt(0), {1, 0});
    expectNear(path.pointAt(0), {0, 0});
    expectNear(path.pointAt(150), {100, 50});
}

TEST(RigidMove, RotatesAboutTheOriginThenTranslates)
{
    // A quarter turn takes (1, 0) to (0, 1), and the shift then gives (10, 1). Shifting first
    // would end at (0, 11), so the order matters.
    expectNear(RigidMove{3.14159265358979 / 2, 10, 0}.apply({1, 0}), {10, 1});
    expectNear(RigidMove{0, -2, 3}.apply({1, 1}), {-1, 4});
}

TEST(KeepGrainInside, RefitsOnlyAGrainLineThatLeftThePiece)
{
    PatternPiece p = polygonPiece(kRect);
    p.fio = {{50, 10}, {50, 40}, GrainMode::Reto};
    keepGrainInside(p);
    // Compared exactly, since a grain line already inside must not be moved even slightly.
    EXPECT_EQ(p.fio.a, (Vec2{50, 10}));
    p.fio = {{150, 10}, {150, 40}, GrainMode::Reto};
    keepGrainInside(p);
    EXPECT_TRUE(pattern::insidePolygon(pieceOutline(p, 0.05), p.fio.a));
    EXPECT_TRUE(pattern::insidePolygon(pieceOutline(p, 0.05), p.fio.b));
    EXPECT_NEAR(p.fio.a.x, p.fio.b.x, 1e-9); // direction kept
}

} // namespace
} // namespace pattern::pieceops
