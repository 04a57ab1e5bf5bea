/*
 * Runs the shaping operations on small polygon pieces and compares the results with coordinates
 * worked out by hand. Besides the outline, the tests check what must travel with it: allowances,
 * drawing links, notches, texts, grading and marks. The tests of moved darts start from a piece
 * that addDart has already cut, so a failure in addDart shows up there too. Refusals are tables of
 * named cases, each pairing one bad input with the exact message expected.
 */
#include "pattern/ops/piece_darts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/curve.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using namespace testing; // piece fixtures and point checks

// Counter-clockwise from the origin, so edge a1 is the bottom, a2 the right, a3 the top and a4 the
// left side. Positions along a1 therefore equal x.
const Points kRect{{0, 0}, {200, 0}, {200, 100}, {0, 100}};

// The piece with the dart at (100,0), apex (100,60), opening 20.
PatternPiece dartedRect()
{
    // The result has seven vertices: (0,0), (90,0), the apex at index 2, (110,0), then the other
    // three corners. The moveDart tests rely on that index.
    PatternPiece out;
    std::string err;
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_TRUE(addDart(polygonPiece(kRect), {100, 0}, {100, 60}, 20, out, &err)) << err;
    return out;
}

TEST(AddDart, CutsTheOpeningAndMeetsAtTheApex)
{
    PatternPiece in = polygonPiece(kRect);
    // Set so that the check for a cleared flag further down has something to detect.
    in.ligado = true;
    in.arestas[0].margem = 5;
    in.arestas[0].origem = 3;
    // The opening spans 90 to 110 on a1. The notch at 95 falls inside it, 150 lies beyond it and
    // 30 before it, one for each possible outcome.
    in.piques = {notchAt("a1", 95), notchAt("a1", 150), notchAt("a1", 30)};
    PieceText text;
    text.aresta = "a1";
    // Same position as the notch that gets removed, which shows that texts are treated differently
    // from notches.
    text.pos = 95;
    in.textos = {text};
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(addDart(in, {100, 0}, {100, 60}, 20, out, &err)) << err;
    // The feet are half the opening either side of x = 100, at 90 and 110.
    expectPoints(positions(out),
                 {{0, 0}, {90, 0}, {100, 60}, {110, 0}, {200, 0}, {200, 100}, {0, 100}});
    for (size_t i = 0; i < out.vertices.size(); ++i) {
        EXPECT_EQ(out.vertices[i].id, "v" + std::to_string(i + 1));
        EXPECT_EQ(out.arestas[i].tipo, LineKind::Reta);
    }
    // The legs take the darted side's allowance; the side's pieces keep their drawing link.
    EXPECT_EQ(out.arestas[1].margem, 5);
    EXPECT_EQ(out.arestas[2].margem, 5);
    // A leg has no counterpart in the drawing, so it carries -1 instead of the side's link 3.
    EXPECT_EQ(out.arestas[1].origem, -1);
    EXPECT_EQ(out.arestas[3].origem, 3);
    EXPECT_FALSE(out.ligado);
    // The notch in the opening is gone; the others stay on their part of the side.
    ASSERT_EQ(out.piques.size(), 2u);
    EXPECT_EQ(out.piques[0].aresta, "a1");
    EXPECT_DOUBLE_EQ(out.piques[0].pos, 30);
    EXPECT_EQ(out.piques[1].aresta, "a4");
    // Positions restart at the second foot: 150 - 110 = 40.
    EXPECT_DOUBLE_EQ(out.piques[1].pos, 40);
    // A text in the opening stays on the first leg.
    ASSERT_EQ(out.textos.size(), 1u);
    EXPECT_EQ(out.textos[0].aresta, "a2");
    // Measured from the first foot: 95 - 90 = 5.
    EXPECT_NEAR(out.textos[0].pos, 5, 1e-9);
    // The wedge is taken out of the area.
    EXPECT_NEAR(core::geom::signedArea(pieceOutline(out, 0.05)), 20000 - 600, 1e-6);
}

TEST(AddDart, Refusals)
{
    struct Case
    {
        std::string name;
        Vec2 at, apex;
        double opening;
        std::string message;
    };
    // The first case puts a foot at 5 - 10 = -5, past the corner. In the second the feet are at
    // 0.025 and 199.975, still on the side but too close to its ends. The leg case has its apex
    // above the top side at y = 100, and 0.1 already counts as no opening.
    const std::vector<Case> cases{
        {"near a corner",
         {5, 0},
         {5, 60},
         20,
         "A pence não cabe nesse lado: afaste do canto ou diminua a abertura."},
        {"wider than the side",
         {100, 0},
         {100, 60},
         199.95,
         "A pence não cabe nesse lado: afaste do canto ou diminua a abertura."},
        {"apex outside",
         {100, 0},
         {100, -60},
         20,
         "O bico da pence tem que ficar dentro do molde."},
        {"leg leaves the piece",
         {100, 0},
         {100, 160},
         20,
         "O bico da pence tem que ficar dentro do molde."},
        {"no opening", {100, 0}, {100, 60}, 0.1, "A abertura da pence tem que ser maior que zero."},
        {"opening NaN",
         {100, 0},
         {100, 60},
         std::nan(""),
         "A abertura da pence tem que ser maior que zero."},
        {"off the contour",
         {100, 0.6},
         {100, 60},
         20,
         "Clique no contorno do molde, onde a pence abre."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // expectRefused supplies the output piece and the message string, so the lambda only has
        // to forward them.
        expectRefused(
            [&](PatternPiece& out, std::string* err) {
                return addDart(polygonPiece(kRect), c.at, c.apex, c.opening, out, err);
            },
            c.message);
    }
}

TEST(AddDart, OpeningIsMeasuredAlongACurvedSide)
{
    PatternPiece in = polygonPiece(kRect);
    // The control points mirror each other about x = 100, so parameter 0.5 is also the middle by
    // length. The clicked point works out at (100,-30).
    in.arestas[0].tipo = LineKind::Curva;
    in.arestas[0].c1 = {60, -40};
    in.arestas[0].c2 = {140, -40};
    // Grades one end of the curved side, (200,0). The cut adds three vertices before it, so that
    // corner leaves as v5 and the apex takes the name v3.
    in.graduacao = {{"v2", {{"G", {10, 0}}}}};
    const Vec2 at = bezierPoint({0, 0}, {60, -40}, {140, -40}, {200, 0}, 0.5);
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(addDart(in, at, {100, 50}, 30, out, &err)) << err;
    ASSERT_EQ(out.vertices.size(), 7u);
    // Both legs start 15 along the curve from the clicked point.
    const double half = bezierArcLength({0, 0}, {60, -40}, {140, -40}, {200, 0}, 0, 0.5);
    // Edges 0 and 3 are what is left of the curve on each side of the dart; edges 1 and 2 are the
    // legs. Measuring the opening along the chord instead of the curve would leave them too short.
    EXPECT_NEAR(edgeLength(out, 0), half - 15, 0.02);
    EXPECT_NEAR(edgeLength(out, 3), half - 15, 0.02);
    expectNear(out.vertices[2].pos, {100, 50});
    // The feet of the legs are graded between the side's ends; the apex is not graded.
    for (const VertexGrading& g : out.graduacao)
        EXPECT_NE(g.vertice, "v3");
}

TEST(MoveDart, TurnsThePartBetweenTheNewAndTheOldPlaceAboutTheApex)
{
    const PatternPiece in = dartedRect();
    const Vec2 C{100, 60};
    // From the apex the legs are (-10,-60) and (10,-60). Their cross product is 600 + 600 = 1200
    // and their dot product -100 + 3600 = 3500.
    const double theta = std::atan2(1200.0, 3500.0); // the dart's angle, about 18.9 degrees
    // Counter-clockwise rotation about the apex, the direction that carries the left leg onto the
    // right one.
    auto turn = [&](Vec2 p) {
        const Vec2 d = p - C;
        return Vec2{C.x + d.x * std::cos(theta) - d.y * std::sin(theta),
                    C.y + d.x * std::sin(theta) + d.y * std::cos(theta)};
    };
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(moveDart(in, 2, {200, 50}, out, &err)) << err;
    // Legs of equal length close exactly: (90,0) comes onto (110,0).
    expectNear(turn({90, 0}), {110, 0}, 1e-9);
    // The first four points stay where they were. The target then appears again, turned, followed
    // by the turned corners. The turned (90,0) coincides with (110,0) and is not repeated, which
    // gives eight points and not nine.
    Points want{{110, 0},        {200, 0},         {200, 50},      {100, 60},
                turn({200, 50}), turn({200, 100}), turn({0, 100}), turn({0, 0})};
    // fromNodes keeps the first node first; find where (110,0) landed.
    const Points got = positions(out);
    ASSERT_EQ(got.size(), want.size());
    size_t start = 0;
    while (start < got.size() && (got[start] - want[0]).length() > 1e-6)
        ++start;
    // Stops here if no vertex matched, since the comparisons below would otherwise start from a
    // meaningless index.
    ASSERT_LT(start, got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        // The modulo makes the comparison cyclic, so the vertex the result begins with does not
        // matter.
        expectNear(got[(start + i) % got.size()], want[i], 1e-9);
    }
    // Offset 3 is the apex in the expected list, and the edge at offset 2 runs into it from
    // (200,50).
    EXPECT_TRUE(isDartApex(out, (start + 3) % got.size()));
    EXPECT_EQ(out.arestas[(start + 2) % got.size()].margem, -1); // the new legs
}

// The legs measure about 60.8 and 63.2, so after the turn the left foot stops some 2.3 short of
// the right one and both vertices remain.
TEST(MoveDart, LegsOfDifferentLengthLeaveAStep)
{
    PatternPiece in =
        polygonPiece({{0, 0}, {90, 0}, {100, 60}, {112, -2}, {200, 0}, {200, 100}, {0, 100}});
    // Set beforehand to show that moving a dart clears it.
    in.dobraAberta = true;
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(moveDart(in, 2, {200, 50}, out, &err)) << err;
    EXPECT_EQ(out.vertices.size(), 9u); // the turned (90,0) is not on (112,-2)
    EXPECT_FALSE(out.dobraAberta);
}

TEST(MoveDart, Refusals)
{
    // Seven vertices, so index 7 in the table is the first one out of range.
    const PatternPiece darted = dartedRect();
    // At index 4, (100,40), both neighbours lie straight above, at y = 100 and y = 80. The angle
    // between the legs is zero and there is nothing to turn by.
    const PatternPiece flat =
        polygonPiece({{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 40}, {100, 80}, {0, 100}});
    // Index 1 is a valid vertex here, so the refusal comes from the piece having only three.
    const PatternPiece triangle = polygonPiece({{0, 0}, {100, 0}, {50, 80}});
    struct Case
    {
        std::string name;
        // Points at the pieces declared above, which outlive the table.
        const PatternPiece* piece;
        size_t apex;
        Vec2 target;
        std::string message;
    };
    // The target cases separate three conditions: (250,50) is outside the piece, (150,50) is
    // inside but not on the contour, and (110,0) and (105,30) are on the contour but belong to the
    // existing dart.
    const std::vector<Case> cases{
        {"three vertices", &triangle, 1, {50, 0}, "Escolha o bico da pence (um vértice do molde)."},
        {"vertex out of range",
         &darted,
         7,
         {200, 50},
         "Escolha o bico da pence (um vértice do molde)."},
        {"legs point the same way", &flat, 4, {200, 50}, "Esse vértice não é bico de pence."},
        {"target outside",
         &darted,
         2,
         {250, 50},
         "A pence nova tem que ir do contorno até o bico, por dentro do molde."},
        {"target inside, off the contour",
         &darted,
         2,
         {150, 50},
         "O ponto da pence nova tem que estar no contorno."},
        {"target at a leg's foot",
         &darted,
         2,
         {110, 0},
         "O ponto da pence nova não pode ser na pence de agora."},
        {"target on a leg",
         &darted,
         2,
         {105, 30},
         "O ponto da pence nova não pode ser na pence de agora."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(
            [&](PatternPiece& out, std::string* err) {
                return moveDart(*c.piece, c.apex, c.target, out, err);
            },
            c.message);
    }
}

TEST(AddInnerDart, AddsTheDiamondItsAxisAndFourHoles)
{
    PatternPiece piece = polygonPiece({{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    std::string err;
    ASSERT_TRUE(addInnerDart(piece, {100, 100}, 20, 100, 90, &err)) << err;
    // One diamond, one axis and four holes, in that order.
    ASSERT_EQ(piece.marcasInternas.size(), 6u);
    const auto& m = piece.marcasInternas;
    // At 90 degrees the length runs along y: tips at 100 ± 50 and sides at 100 ± 10. The first
    // point is repeated at the end to close the outline.
    expectPoints(m[0].pontos, {{100, 150}, {90, 100}, {100, 50}, {110, 100}, {100, 150}}, 1e-9);
    expectPoints(m[1].pontos, {{100, 150}, {100, 50}}, 1e-9);
    // Holes sit inside the diamond, 10 in from each tip (150 to 140, 50 to 60) and 3 in from each
    // side corner (90 to 93, 110 to 107).
    const Points centres{{100, 140}, {100, 60}, {93, 100}, {107, 100}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(m[2 + k].pontos.size(), 17u);
        // A hole's polygon starts at angle zero, so its first point is the centre plus the radius,
        // 1.5.
        expectNear(m[2 + k].pontos[0], centres[k] + Vec2{1.5, 0}, 1e-9);
        EXPECT_EQ(m[2 + k].tipo, 4);
    }
    EXPECT_EQ(piece.vertices.size(), 4u);
}

TEST(AddInnerDart, RefusesWithoutAddingAnything)
{
    struct Case
    {
        std::string name;
        Vec2 centre;
        double width, length;
        std::string message;
    };
    // With the centre at y = 170 and a half length of 50, the upper tip reaches 220, outside the
    // 200 square.
    const std::vector<Case> cases{
        {"tip outside", {100, 170}, 20, 100, "A pence tem que caber dentro do molde."},
        {"no width", {100, 100}, 0, 100, "Largura e comprimento da pence maiores que zero."},
        {"negative length", {100, 100}, 20, -1, "Largura e comprimento da pence maiores que zero."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh piece for each case, because the operation edits in place and a leftover mark
        // would spoil the next check.
        PatternPiece piece = polygonPiece({{0, 0}, {200, 0}, {200, 200}, {0, 200}});
        std::string err;
        EXPECT_FALSE(addInnerDart(piece, c.centre, c.width, c.length, 90, &err));
        EXPECT_EQ(err, c.message);
        EXPECT_TRUE(piece.marcasInternas.empty());
    }
}

TEST(AddPleat, KnifeAndBoxPleatsOpenTheSideOfTheSecondPoint)
{
    struct Case
    {
        bool box;
        double opening;
        std::vector<double> notches;
        std::vector<double> foldX;
    };
    // With depth 10 the knife pleat opens 2·10 = 20 and the box pleat 4·10 = 40. Fold lines come
    // at each depth across the opening, notches at each double depth.
    const std::vector<Case> cases{
        {false, 20, {0, 20}, {100, 90, 80}},
        {true, 40, {0, 20, 40}, {100, 90, 80, 70, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box ? "box" : "knife");
        PatternPiece out;
        std::string err;
        ASSERT_TRUE(addPleat(polygonPiece(kRect), {100, 0}, {100, 100}, 10, c.box, out, &err))
            << err;
        const double o = c.opening;
        // The contour from (100,100) round to (100,0) is the left half, so that half shifts left
        // by the opening while the right half keeps its coordinates.
        expectPoints(positions(out), {{100, 0},
                                      {200, 0},
                                      {200, 100},
                                      {100, 100},
                                      {100 - o, 100},
                                      {-o, 100},
                                      {-o, 0},
                                      {100 - o, 0}});
        const core::geom::Bounds box = core::geom::bbox(positions(out));
        EXPECT_DOUBLE_EQ(box.maxX - box.minX, 200 + o);
        // Notches on the two gap edges, (100,100)-(100-o,100) and (100-o,0)-(100,0).
        for (const std::string edge : {"a4", "a8"}) {
            std::vector<double> got;
            for (const PieceNotch& n : out.piques)
                if (n.aresta == edge)
                    got.push_back(n.pos);
            // Compares whole vectors, so order and exact values count, as does a missing or extra
            // notch.
            EXPECT_EQ(got, c.notches) << edge;
        }
        ASSERT_EQ(out.marcasInternas.size(), c.foldX.size());
        for (size_t k = 0; k < c.foldX.size(); ++k) {
            expectNear(out.marcasInternas[k].pontos[0], {c.foldX[k], 0});
            expectNear(out.marcasInternas[k].pontos[1], {c.foldX[k], 100});
        }
    }
}

TEST(AddPleat, GapEdgesTakeTheAttributesOfTheSidesTheyOpen)
{
    PatternPiece in = polygonPiece(kRect);
    in.arestas[2].margem = 15;     // top side, leaves B = (100,100) once split
    in.arestas[0].barraDobras = 2; // bottom side, ends at A = (100,0) once split
    // Grades only the right end of the top side; the left end has no entry and counts as zero,
    // hence half of (5,5) at the middle.
    in.graduacao = {{"v3", {{"G", {5, 5}}}}};
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(addPleat(in, {100, 0}, {100, 100}, 10, false, out, &err)) << err;
    EXPECT_EQ(out.arestas[3].margem, 15);
    EXPECT_EQ(out.arestas[7].barraDobras, 2);
    // The bottom gap edge must not pick up the top side's 15.
    EXPECT_EQ(out.arestas[7].margem, -1);
    // B = (100,100) is halfway along the graded top side; the gap's first node keeps that.
    bool found = false;
    for (const VertexGrading& g : out.graduacao)
        if (g.vertice == "v4") {
            // Without this flag the test would pass when v4 has no grading at all.
            found = true;
            expectNear(g.deslocamentos.at("G"), {2.5, 2.5});
        }
    EXPECT_TRUE(found);
}

TEST(AddPleat, Refusals)
{
    struct Case
    {
        std::string name;
        Vec2 first, second;
        double depth;
        std::string message;
    };
    // The "line outside" case runs along the top side itself, so it never enters the interior. A
    // first point 3 away is off the contour, whereas one 0.5 away gets a different refusal.
    const std::vector<Case> cases{
        {"no depth", {100, 0}, {100, 100}, 0, "Profundidade da prega maior que zero."},
        {"points too close",
         {100, 0},
         {104, 0},
         10,
         "Marque dois pontos do contorno, um de cada lado do molde."},
        {"line outside",
         {50, 100},
         {150, 100},
         10,
         "A linha da prega tem que passar por dentro do molde."},
        {"first off the contour",
         {100, 3},
         {100, 100},
         10,
         "O primeiro ponto não está no contorno."},
        {"second off the contour",
         {100, 0},
         {100, 97},
         10,
         "O segundo ponto não está no contorno."},
        {"click beside the contour", {100, 0.5}, {100, 100}, 10, "Pontos repetidos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(
            [&](PatternPiece& out, std::string* err) {
                return addPleat(polygonPiece(kRect), c.first, c.second, c.depth, false, out, err);
            },
            c.message);
    }
}

TEST(AddNotchSeries, BySpacingOrByCount)
{
    struct Case
    {
        std::string name;
        size_t edge;
        int count;
        double spacing;
        std::vector<double> want;
    };
    // Edge 0 of the square is 100 long.
    const std::vector<Case> cases{
        {"spacing 30", 0, 5, 30, {30, 60, 90}}, {"spacing that does not fit", 0, 5, 99, {}},
        {"count 3", 0, 3, 0, {25, 50, 75}},     {"no count", 0, 0, 0.5, {}},
        {"edge out of range", 4, 3, 0, {}},
    };
    // Kind and depth must reach the copies, while edge and position come from the operation.
    PieceNotch model;
    model.tipo = NotchKind::V;
    model.profundidade = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatternPiece piece = polygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        EXPECT_EQ(addNotchSeries(piece, c.edge, c.count, c.spacing, model),
                  static_cast<int>(c.want.size()));
        ASSERT_EQ(piece.piques.size(), c.want.size());
        for (size_t k = 0; k < c.want.size(); ++k) {
            EXPECT_NEAR(piece.piques[k].pos, c.want[k], 1e-9);
            EXPECT_EQ(piece.piques[k].aresta, "a1");
            EXPECT_EQ(piece.piques[k].tipo, NotchKind::V);
            EXPECT_EQ(piece.piques[k].profundidade, 7);
        }
    }
}

TEST(CirclePolygon, SeventeenPointsClosingOnTheFirst)
{
    const Points c = circlePolygon({10, 20}, 2);
    ASSERT_EQ(c.size(), 17u);
    expectNear(c[0], {12, 20});
    // Sixteen steps of 22.5 degrees make index 4 the quarter turn. The tolerance absorbs rounding
    // in the sine and cosine.
    expectNear(c[4], {10, 22}, 1e-12);
    expectNear(c[16], c[0], 1e-12);
}

} // namespace
} // namespace pattern::pieceops
