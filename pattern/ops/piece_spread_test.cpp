/*
 * Checks spread, translate and walkTransform on a 100 by 50 rectangle, where the expected
 * coordinates follow from simple trigonometry. The spread tests compare the whole contour, the
 * properties of the new edge and the text of each refusal. The translate test moves a piece with
 * every kind of carried data and then moves it back. The walk test lays a contour on itself, so
 * the expected motion can be read off the rectangle's sides.
 */
#include "pattern/ops/piece_spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using namespace testing; // piece fixtures and point checks

// Counter-clockwise with y up: area 5000, perimeter 300, and sides a1 to a4 running bottom, right,
// top, left.
const Points kRect{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
constexpr double kPi = 3.14159265358979;

TEST(Spread, PositiveAngleOpensTheWedgeNegativeClosesIt)
{
    struct Case
    {
        double angle;
        Points want;
        double area;
    };
    // The left half turns about (50, 0). At 0.1 radians (50, 50) goes to (50 - 50·sin 0.1, 50·cos
    // 0.1) = (45.008, 49.750). The wedge measures 50²·sin(0.1)/2 = 124.79, added for the positive
    // angle and taken away for the negative one.
    const std::vector<Case> cases{
        {0.1,
         {{50, 0},
          {100, 0},
          {100, 50},
          {50, 50},
          {45.008, 49.750},
          {-4.742, 44.759},
          {0.250, -4.992}},
         5000 + 124.79},
        {-0.1,
         {{50, 0},
          {100, 0},
          {100, 50},
          {50, 50},
          {54.992, 49.750},
          {5.241, 54.742},
          {0.250, 4.992}},
         5000 - 124.79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Both flags are set beforehand so that finding them false afterwards proves that spread
        // cleared them.
        PatternPiece in = polygonPiece(kRect);
        in.dobraAberta = true;
        in.ligado = true;
        PatternPiece out;
        std::string err;
        ASSERT_TRUE(spread(in, {50, 0}, {50, 50}, c.angle, out, &err)) << err;
        // The order matters as well: the result starts at the hinge, runs through the half that
        // stays, then through the turned one.
        expectPoints(positions(out), c.want, 1e-3);
        EXPECT_NEAR(core::geom::signedArea(pieceOutline(out, 0.05)), c.area, 0.01);
        EXPECT_FALSE(out.dobraAberta);
        EXPECT_FALSE(out.ligado);
        // The straight edge across the opening is 2·50·sin(0.05) wide.
        EXPECT_NEAR(edgeLength(out, 3), 2 * 50 * std::sin(0.05), 1e-9);
    }
}

TEST(Spread, TheEdgeAcrossTheOpeningTakesTheSideItSplits)
{
    // A 30 mm hem with one fold on the bottom side; the opening is cut from the top to it.
    PatternPiece in = polygonPiece(kRect);
    in.arestas[0].margem = 30;
    in.arestas[0].barraDobras = 1;
    in.arestas[0].barraVirada = 12;
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(spread(in, {50, 50}, {50, 0}, 0.1, out, &err)) << err;
    // The result is renumbered from the hinge, so the opening is looked up by position. Only the
    // unturned end is at (50, 0); its turned copy lies about 5 mm off.
    int across = -1;
    for (std::size_t i = 0; i < out.vertices.size(); ++i)
        if ((out.vertices[i].pos - Vec2{50, 0}).length() < 1e-6)
            across = static_cast<int>(i);
    ASSERT_GE(across, 0);
    const PieceEdge& e = out.arestas[static_cast<std::size_t>(across)];
    EXPECT_NEAR(edgeLength(out, across), 2 * 50 * std::sin(0.05), 1e-9);
    EXPECT_EQ(e.margem, 30);
    EXPECT_EQ(e.barraDobras, 1);
    EXPECT_EQ(e.barraVirada, 12);
    EXPECT_TRUE(e.costura);
    // It stands for the hem in the seam links too.
    ASSERT_EQ(out.edgeSources.size(), out.arestas.size());
    ASSERT_EQ(out.edgeSources[static_cast<std::size_t>(across)].size(), 1u);
    // "a1" is the id the bottom side had in the input, whatever number the new edge has in the
    // result.
    EXPECT_EQ(out.edgeSources[static_cast<std::size_t>(across)][0].lado, "a1");
}

TEST(Spread, Refusals)
{
    struct Case
    {
        std::string name;
        Vec2 hinge, end;
        double angle;
        std::string message;
    };
    const std::string inside =
        "O corte tem que ir de um ponto do contorno a outro, por dentro do molde.";
    const std::string onContour = "Os dois pontos têm que estar no contorno do molde.";
    // 5e-10 is under the limit of 1e-9. The cut to (50, 60) leaves through the top side. A hinge
    // at (50, 2) gives a cut that stays inside, but it is 2 mm from the contour and the tolerance
    // is 0.5. Points 0.005 apart pass the inside test and then end up on one node.
    const std::vector<Case> cases{
        {"no angle", {50, 0}, {50, 50}, 0, "Abertura zero."},
        {"tiny angle", {50, 0}, {50, 50}, 5e-10, "Abertura zero."},
        {"NaN angle", {50, 0}, {50, 50}, std::nan(""), "Abertura zero."},
        {"cut leaves the piece", {50, 0}, {50, 60}, 0.1, inside},
        {"points coincide", {50, 0}, {50, 0}, 0.1, inside},
        {"hinge inside the piece", {50, 2}, {50, 50}, 0.1, onContour},
        {"points on one node", {50, 0}, {50.005, 0}, 0.1, onContour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(
            [&](PatternPiece& out, std::string* err) {
                return spread(polygonPiece(kRect), c.hinge, c.end, c.angle, out, err);
            },
            c.message);
    }
}

TEST(Translate, MovesGeometryAndCarriedPointsButNotPlacementsOnEdges)
{
    PatternPiece p = polygonPiece(kRect);
    p.arestas[1].c1 = {110, 10};
    p.fio = {{50, 10}, {50, 40}, GrainMode::Reto};
    p.dobraA = {0, 0};
    p.dobraB = {0, 50};
    p.marcasInternas = {PieceMark{4, {{20, 20}, {30, 30}}, ""}};
    // A start value other than zero shows that the offset is added to deslocamento, which becomes
    // (11, -4), and does not replace it.
    p.deslocamento = {1, 1};
    p.pontoInterno = {7, 7};
    p.piques = {testing::notchAt("a1", 30)};
    p.graduacao = {{"v2", {{"G", {3, 0}}}}};
    // Kept for the return trip below, which must restore the positions up to rounding.
    const PatternPiece before = p;

    translate(p, {10, -5});
    expectPoints(positions(p), {{10, -5}, {110, -5}, {110, 45}, {10, 45}});
    EXPECT_EQ(p.arestas[1].c1, (Vec2{120, 5}));
    EXPECT_EQ(p.arestas[0].c2, (Vec2{10, -5})); // straight edges' controls move too
    EXPECT_EQ(p.fio.b, (Vec2{60, 35}));
    EXPECT_EQ(p.dobraB, (Vec2{10, 45}));
    EXPECT_EQ(p.marcasInternas[0].pontos[1], (Vec2{40, 25}));
    EXPECT_EQ(p.deslocamento, (Vec2{11, -4}));
    EXPECT_EQ(p.pontoInterno, (Vec2{7, 7}));
    EXPECT_EQ(p.piques[0].pos, 30);
    EXPECT_EQ(p.graduacao[0].deslocamentos.at("G"), (Vec2{3, 0}));
    EXPECT_EQ(p.vertices[0].id, "v1");

    translate(p, {-10, 5});
    expectPoints(positions(p), positions(before), 1e-12);
    expectNear(p.fio.a, before.fio.a, 1e-12);
    expectNear(p.deslocamento, before.deslocamento, 1e-12);
}

TEST(WalkTransform, PutsBsPointOnAsWithBsTravelAlongAs)
{
    // One path serves as both a and b, so with equal starts and a forward walk the motion must be
    // zero.
    const ContourPath path = contourPath(polygonPiece(kRect));
    struct Case
    {
        std::string name;
        double startB, distance;
        int direction;
        RigidMove want;
    };
    // In the last case a is at (30, 0) and b at (40, 0) on the same side, so b only slides back by
    // 10.
    const std::vector<Case> cases{
        {"at the start, forwards", 0, 0, 1, {0, 0, 0}},
        // Backwards, b arrives at (0,0) along its closing edge (0,50)-(0,0), reversed (0,1).
        {"at the start, backwards", 0, 0, -1, {-kPi / 2, 0, 0}},
        {"along the first side", 0, 30, 1, {0, 0, 0}},
        {"b started 10 further on", 10, 30, 1, {0, -10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RigidMove m = walkTransform(path, 0, path, c.startB, c.distance, c.direction);
        EXPECT_NEAR(m.angle, c.want.angle, 1e-9);
        EXPECT_NEAR(m.dx, c.want.dx, 1e-9);
        EXPECT_NEAR(m.dy, c.want.dy, 1e-9);
    }
    // Walking b backwards round a corner: its point lands on a's, its travel along a's.
    const RigidMove m = walkTransform(path, 0, path, 0, 120, -1);
    // Position -120 wraps to 180, the point (70, 50) on the top side, while a is at (100, 20)
    // going up. Backwards, b travels along (1, 0), so it turns by a quarter and (70, 50) lands on
    // (100, 20) with a shift of (150, -50).
    expectNear(m.apply(path.pointAt(-120)), path.pointAt(120), 1e-9);
    // For a backward walk -121 is the next point after -120, so this difference is b's direction
    // of travel after the motion.
    const Vec2 ahead = m.apply(path.pointAt(-121)) - m.apply(path.pointAt(-120));
    expectNear(core::unit(ahead), path.tangentAt(120), 1e-9);
}

} // namespace
} // namespace pattern::pieceops
