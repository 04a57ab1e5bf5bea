/*
 * Checks face extraction and point lookup on small drawings whose areas can be worked out by hand.
 * Most cases start from a 100 by 50 rectangle and add a stroke that splits it, dangles, repeats
 * another or is auxiliary; others use curves or a corner left slightly open. Shared helpers build
 * the lines, check that the sides of a face join up, and collect line ids so that a face can be
 * matched to the strokes it came from.
 */
#include "pattern/faces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pattern {
namespace {

using core::Vec2;

// Adds a straight line between two new or reused points (reuse within 1e-9).
int line(Draft& d, Vec2 a, Vec2 b)
{
    // Reusing points makes neighbouring lines share corners exactly, so the rectangle closes
    // without help from the extraction tolerance. The gaps tested further down are far above 1e-9
    // and stay open here.
    return d.addLine(d.findOrAddPoint(a, 1e-9), d.findOrAddPoint(b, 1e-9));
}

// The rectangle (0,0)-(100,50) as four lines; returns the line ids bottom, right, top, left.
std::vector<int> rectangle(Draft& d)
{
    // Braced lists are evaluated left to right, which fixes the order of the ids; the tests rely
    // on index 0 being the bottom and 2 the top.
    return {line(d, {0, 0}, {100, 0}), line(d, {100, 0}, {100, 50}), line(d, {100, 50}, {0, 50}),
            line(d, {0, 50}, {0, 0})};
}

// Exact equality is fair because both ends are copies of the same merged vertex position. The
// modulo also compares the last side with the first.
void expectClosedChain(const Face& f)
{
    ASSERT_FALSE(f.edges.empty());
    for (std::size_t i = 0; i < f.edges.size(); ++i)
        EXPECT_EQ(f.edges[i].b, f.edges[(i + 1) % f.edges.size()].a) << "side " << i;
    EXPECT_GT(f.area, 1e-6);
}

// Sorted, since a face may start at any of its sides. A line bounding a face twice would appear
// twice.
std::vector<int> lineIds(const Face& f)
{
    std::vector<int> ids;
    for (const FaceEdge& e : f.edges)
        ids.push_back(e.lineId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(ExtractFaces, NothingClosedGivesNoFaces)
{
    Draft empty;
    EXPECT_TRUE(extractFaces(empty, 0.01).empty());

    Draft aux;
    for (int id : rectangle(aux))
        ASSERT_TRUE(aux.setAuxiliary(id, true));
    EXPECT_TRUE(extractFaces(aux, 0.01).empty());

    Draft open; // three sides of the rectangle and a dangling stroke
    line(open, {0, 0}, {100, 0});
    line(open, {100, 0}, {100, 50});
    line(open, {100, 50}, {0, 50});
    line(open, {50, 0}, {50, -20});
    // The free ends at (0,0), (0,50) and (50,-20) unravel the drawing edge by edge until nothing
    // is left.
    EXPECT_TRUE(extractFaces(open, 0.01).empty());
}

TEST(ExtractFaces, RectangleOfFourLinesIsOneFace)
{
    Draft d;
    std::vector<int> ids = rectangle(d);
    const auto faces = extractFaces(d, 0.01);
    // The walk around the outside has negative area and must not show up as a second face.
    ASSERT_EQ(faces.size(), 1u);
    const Face& f = faces[0];
    expectClosedChain(f);
    ASSERT_EQ(f.edges.size(), 4u);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(lineIds(f), ids);
    EXPECT_DOUBLE_EQ(f.area, 5000.0);
    EXPECT_EQ(f.bounds, (core::geom::Bounds{0, 0, 100, 50}));
    for (const FaceEdge& e : f.edges) {
        EXPECT_EQ(e.tipo, LineKind::Reta);
        EXPECT_EQ(e.c1, Vec2{});
        EXPECT_EQ(e.c2, Vec2{});
    }
}

TEST(ExtractFaces, SplitsAtTJunctionsAndCrossings)
{
    struct Case
    {
        const char* name;
        Vec2 a, b;
    };
    const Case cases[] = {
        {"ends exactly on top and bottom", {50, 50}, {50, 0}},
        {"crosses and sticks out", {50, 80}, {50, -30}},
        {"ends within the tolerance", {50, 50.004}, {50, -0.004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        const std::vector<int> ids = rectangle(d);
        const int mid = line(d, c.a, c.b);
        const auto faces = extractFaces(d, 0.01);
        ASSERT_EQ(faces.size(), 2u);
        int bottomSides = 0;
        int topSides = 0;
        for (const Face& f : faces) {
            expectClosedChain(f);
            EXPECT_NEAR(f.area, 2500.0, 1.0);
            const std::vector<int> l = lineIds(f);
            EXPECT_EQ(std::count(l.begin(), l.end(), mid), 1);
            bottomSides += static_cast<int>(std::count(l.begin(), l.end(), ids[0]));
            topSides += static_cast<int>(std::count(l.begin(), l.end(), ids[2]));
            // The parts sticking out are pruned: every side stays within the rectangle.
            EXPECT_GE(f.bounds.minY, -0.01);
            EXPECT_LE(f.bounds.maxY, 50.01);
        }
        // Both halves of a split side keep the id of the line they came from, so each face counts
        // the bottom once and the top once.
        EXPECT_EQ(bottomSides, 2);
        EXPECT_EQ(topSides, 2);
    }
}

TEST(ExtractFaces, GapRules)
{
    struct Case
    {
        const char* name;
        double gap;
        std::size_t faces;
    };
    const Case cases[] = {{"ends 0.005 apart are joined", 0.005, 1},
                          {"ends 0.02 apart stay open", 0.02, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        line(d, {0, 0}, {100, 0});
        line(d, {100, 0}, {100, 50});
        line(d, {100, 50}, {0, 50});
        // The left side stops short of the bottom-left corner, down and to the left of it, so
        // that neither end lies within 0.01 of the other line either.
        line(d, {0, 50}, {-c.gap * 0.6, -c.gap * 0.8});
        EXPECT_EQ(extractFaces(d, 0.01).size(), c.faces);
    }
}

TEST(ExtractFaces, DuplicateStrokeCountsOnce)
{
    Draft once;
    rectangle(once);
    line(once, {50, 50}, {50, 0});
    Draft twice = once;
    // The second stroke uses the same two points, so its middle coincides with the first and just
    // one edge is kept. Comparing face by face also expects the order of the walks to stay the
    // same.
    twice.addLine(twice.nearestPoint({50, 50}, 1e-9), twice.nearestPoint({50, 0}, 1e-9));
    const auto a = extractFaces(once, 0.01);
    const auto b = extractFaces(twice, 0.01);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].edges.size(), b[i].edges.size());
        EXPECT_DOUBLE_EQ(a[i].area, b[i].area);
    }
}

TEST(ExtractFaces, TwoCurvesBetweenTwoPoints)
{
    Draft d;
    const int p = d.addPoint({0, 0});
    const int q = d.addPoint({100, 0});
    // Both curves join the same two vertices, but their middles are (50,30) and (50,-30), 60 mm
    // apart, so neither is taken for a repeat of the other.
    d.addCurve(p, q, {30, 40}, {70, 40});
    d.addCurve(p, q, {30, -40}, {70, -40});
    const auto faces = extractFaces(d, 0.01);
    ASSERT_EQ(faces.size(), 1u);
    expectClosedChain(faces[0]);
    ASSERT_EQ(faces[0].edges.size(), 2u);
    for (const FaceEdge& e : faces[0].edges)
        EXPECT_EQ(e.tipo, LineKind::Curva);
    // Each half of the lens: the integral of y dx along the cubic, 2040 mm².
    EXPECT_NEAR(faces[0].area, 4080.0, 1.0);
}

TEST(ExtractFaces, CurveCutByALineKeepsTheExactPieces)
{
    Draft d;
    const int p = d.addPoint({0, 0});
    const int q = d.addPoint({100, 0});
    const int curve = d.addCurve(p, q, {0, 60}, {100, 60});
    // The base closes the arch. The upright then cuts both, and its parts above the arch and below
    // the base are pruned.
    d.addLine(p, q);
    line(d, {50, -10}, {50, 80});
    const auto faces = extractFaces(d, 0.01);
    ASSERT_EQ(faces.size(), 2u);
    for (const Face& f : faces) {
        expectClosedChain(f);
        // The arch encloses 60 · 60 = 3600 mm² (integral of y dx); each half holds 1800.
        EXPECT_NEAR(f.area, 1800.0, 0.5);
        const auto side = std::find_if(f.edges.begin(), f.edges.end(),
                                       [&](const FaceEdge& e) { return e.lineId == curve; });
        ASSERT_NE(side, f.edges.end());
        EXPECT_EQ(side->tipo, LineKind::Curva);
        // The split point of the arch is its top, (50, 45).
        const Vec2 top = side->a.y > side->b.y ? side->a : side->b;
        // Tighter than the 0.003 allowed in flattening: the vertex is computed on the curve
        // itself, at parameter 0.5, where the flattening also has a break.
        EXPECT_NEAR(top.x, 50.0, 1e-6);
        EXPECT_NEAR(top.y, 45.0, 1e-6);
    }
}

TEST(ExtractFaces, AuxiliaryLineDoesNotSplit)
{
    Draft d;
    rectangle(d);
    // As an ordinary line this stroke would cut the rectangle into two faces of 2500.
    ASSERT_TRUE(d.setAuxiliary(line(d, {50, 80}, {50, -30}), true));
    const auto faces = extractFaces(d, 0.01);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_DOUBLE_EQ(faces[0].area, 5000.0);
}

TEST(FaceAt, ChoosesTheInnermostFace)
{
    Draft d;
    rectangle(d);
    // The inner rectangle, 20 by 10, touches nothing and forms a separate part of the graph, so
    // the outer face keeps its full area and also contains the point (50,25).
    line(d, {40, 20}, {60, 20});
    line(d, {60, 20}, {60, 30});
    line(d, {60, 30}, {40, 30});
    line(d, {40, 30}, {40, 20});
    const auto faces = extractFaces(d, 0.01);
    ASSERT_EQ(faces.size(), 2u);
    // Found by area, because the order of the faces depends on where their walks start.
    const int small = faces[0].area < faces[1].area ? 0 : 1;
    struct Case
    {
        const char* name;
        Vec2 p;
        int face;
    };
    const Case cases[] = {{"inside the small shape", {50, 25}, small},
                          {"in the large one only", {10, 10}, 1 - small},
                          {"outside everything", {150, 25}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(faceAt(faces, c.p), c.face);
    }
    EXPECT_EQ(faceAt({}, {0, 0}), -1);
}

} // namespace
} // namespace pattern
