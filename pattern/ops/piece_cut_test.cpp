/*
 * Tests for cutting, joining, mirroring, rotating and splitting pieces, built on small polygons
 * whose results can be worked out by hand. The success cases check the order of the vertices as
 * well as their positions, then follow notches, grading, marks and the grain line to their new
 * edges and ids. The refusal tables pair each bad input with its exact message, which shows which
 * check stopped it, and use sentinel values to prove what was or was not written.
 */
#include "pattern/ops/piece_cut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using namespace testing; // piece fixtures and point checks

// Counter-clockwise from the origin, so a1 is the bottom side, a2 the right, a3 the top and a4 the
// left.
const Points kRect{{0, 0}, {200, 0}, {200, 100}, {0, 100}};

// The area is signed, so a positive value also proves that the contour runs counter-clockwise.
double area(const PatternPiece& p)
{
    return core::geom::signedArea(pieceOutline(p, 0.05));
}

TEST(Cut, DividesAlongTheLineAndCarriesWhatHangsOnTheContour)
{
    PatternPiece in = polygonPiece(kRect, 10, CornerKind::Chanfrado);
    in.id = "m3";
    in.nome = "Frente";
    in.dobraAberta = true;
    // The cut at x = 100 falls between these two: the notch at 150 goes to the first part, 50 past
    // its new start, and the one at 30 stays with the second.
    in.piques = {notchAt("a1", 150), notchAt("a1", 30)};
    in.graduacao = {{"v2", {{"G", {4, 0}}}}};
    // This mark crosses the cut line. It is neither split nor dropped, so both parts are expected
    // to hold it.
    in.marcasInternas = {PieceMark{4, {{20, 20}, {180, 80}}, ""}};
    in.fio = {{50, 20}, {50, 80}, GrainMode::Reto};
    PatternPiece first;
    PatternPiece second;
    std::string err;
    ASSERT_TRUE(cut(in, {100, 0}, {100, 100}, first, second, &err)) << err;

    // Each part starts at the cut point its slice begins with and ends with the closing node at
    // the other one, so the last edge is the cut edge.
    expectPoints(positions(first), {{100, 0}, {200, 0}, {200, 100}, {100, 100}});
    expectPoints(positions(second), {{100, 100}, {0, 100}, {0, 0}, {100, 0}});
    EXPECT_NEAR(area(first) + area(second), area(in), 1e-9);
    for (const PatternPiece* part : {&first, &second}) {
        EXPECT_EQ(part->id, "m3");
        EXPECT_EQ(part->nome, "Frente");
        EXPECT_FALSE(part->dobraAberta);
        EXPECT_EQ(part->marcasInternas.size(), 1u);
        // The cut edge is the last one: straight, sewn, on the piece's allowance, no corner.
        const PieceEdge& cutEdge = part->arestas.back();
        EXPECT_EQ(cutEdge.tipo, LineKind::Reta);
        EXPECT_TRUE(cutEdge.costura);
        EXPECT_EQ(cutEdge.margem, -1);
        EXPECT_EQ(cutEdge.canto, CornerKind::Prolongado);
        // The edge that ends at the cut has its corner reset; the others keep theirs.
        EXPECT_EQ(part->arestas[2].canto, CornerKind::Prolongado);
        // Edge 0 ends at an original corner in both parts, (200,0) in the first and (0,100) in the
        // second.
        EXPECT_EQ(part->arestas[0].canto, CornerKind::Chanfrado);
    }
    // The grain line at x = 50 lies outside the first part and is refitted inside it.
    EXPECT_GT(first.fio.a.x, 100);
    // Compared exactly, because a grain line that already lies inside its part must not be
    // touched.
    EXPECT_EQ(second.fio.a, (Vec2{50, 20}));
    ASSERT_EQ(first.piques.size(), 1u);
    EXPECT_EQ(first.piques[0].aresta, "a1");
    EXPECT_DOUBLE_EQ(first.piques[0].pos, 50);
    ASSERT_EQ(second.piques.size(), 1u);
    // The second part runs (100,100), (0,100), (0,0), (100,0), so what is left of the old bottom
    // side is its third edge, still measured from (0,0).
    EXPECT_EQ(second.piques[0].aresta, "a3");
    EXPECT_DOUBLE_EQ(second.piques[0].pos, 30);
    // The cut point on the graded bottom side is graded halfway; both parts carry it.
    ASSERT_EQ(first.graduacao.size(), 2u);
    EXPECT_EQ(first.graduacao[0].vertice, "v1");
    // Halfway between v1, which has no offset, and v2 with 4, the inserted node gets 2.
    expectNear(first.graduacao[0].deslocamentos.at("G"), {2, 0});
    EXPECT_EQ(first.graduacao[1].vertice, "v2");
    expectNear(first.graduacao[1].deslocamentos.at("G"), {4, 0});
    ASSERT_EQ(second.graduacao.size(), 1u);
    // v4 is the closing node at (100,0). Its grading is there only because cutPart copies it from
    // the ring.
    EXPECT_EQ(second.graduacao[0].vertice, "v4");
    expectNear(second.graduacao[0].deslocamentos.at("G"), {2, 0});
}

// The cases reach each refusal of cut in turn. The message is compared in full, so a case that
// starts failing at an earlier check is noticed.
TEST(Cut, Refusals)
{
    const PatternPiece rect = polygonPiece(kRect);
    const PatternPiece ell =
        polygonPiece({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}});
    struct Case
    {
        std::string name;
        // Points at the local pieces above, which must outlive the table.
        const PatternPiece* piece;
        Vec2 first, second;
        std::string message;
    };
    // Inputs have to pass all the checks before the one they aim at. The "same vertex" points are
    // about 0.55 apart, enough for the 0.5 minimum, yet each is about 0.4 from (40,40), so both
    // snap to that vertex. "Along a side" yields a first part of two nodes.
    const std::vector<Case> cases{
        {"points together", &rect, {100, 0}, {100, 0.3}, "Os dois pontos estão juntos."},
        {"line leaves the piece",
         &rect,
         {100, 0},
         {100, 150},
         "A linha de corte tem que ir de um ponto do contorno a outro, por dentro do molde."},
        {"along a side", &rect, {0, 0}, {200, 0}, "Corte em cima do contorno: nada para dividir."},
        {"first inside",
         &rect,
         {100, 20},
         {100, 100},
         "O primeiro ponto não está no contorno do molde."},
        {"second inside",
         &rect,
         {100, 0},
         {100, 80},
         "O segundo ponto não está no contorno do molde."},
        // Both points lie inside the concave corner, nearest to its vertex.
        {"same vertex",
         &ell,
         {39.6, 39.99},
         {39.99, 39.6},
         "Os dois pontos caem no mesmo vértice."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatternPiece first;
        PatternPiece second;
        // A sentinel name shows that a refusal leaves both outputs as they were.
        first.nome = second.nome = "untouched";
        std::string err;
        EXPECT_FALSE(cut(*c.piece, c.first, c.second, first, second, &err));
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(first.nome, "untouched");
        EXPECT_EQ(second.nome, "untouched");
    }
}

// Two 100 x 100 squares: a at the origin, b elsewhere, turned or run the other way.
struct JoinCase
{
    std::string name;
    Points b;
    // Counted in b as listed, before join reorients a clockwise ring.
    size_t edgeB;
};

TEST(Join, SquaresBecomeOneRectangleWhateverBsPlaceAndOrientation)
{
    // In the first case the sides already run against each other, so b is only shifted by -200. In
    // the second, b's side runs upwards like a's, which takes a half turn. In the third, b's ring
    // is reversed and its edge 0 becomes edge 3.
    const std::vector<JoinCase> cases{
        {"b to the right, left side", {{300, 0}, {400, 0}, {400, 100}, {300, 100}}, 3},
        {"b turned a quarter", {{500, 500}, {500, 600}, {400, 600}, {400, 500}}, 0},
        {"b clockwise", {{300, 0}, {300, 100}, {400, 100}, {400, 0}}, 0},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        PatternPiece a = polygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        a.nome = "Frente";
        a.marcasInternas = {PieceMark{4, {{10, 10}, {20, 20}}, ""}};
        PatternPiece b = polygonPiece(c.b);
        b.nome = "Costas";
        b.marcasInternas = {PieceMark{4, {{1, 1}, {2, 2}}, ""}};
        PatternPiece out;
        // Starts at -1, which join cannot produce since it writes an absolute value.
        double diff = -1;
        std::string err;
        ASSERT_TRUE(join(a, 1, b, c.edgeB, out, &diff, &err)) << err;
        EXPECT_NEAR(diff, 0, 1e-9);
        EXPECT_EQ(out.vertices.size(), 4u); // the vertices on the joined line are dropped
        // Four vertices, this box and an area of 20000 together leave only the 200 x 100
        // rectangle, whichever vertex comes first.
        const core::geom::Bounds box = core::geom::bbox(positions(out));
        EXPECT_NEAR(box.minX, 0, 1e-9);
        EXPECT_NEAR(box.maxX, 200, 1e-9);
        EXPECT_NEAR(box.minY, 0, 1e-9);
        EXPECT_NEAR(box.maxY, 100, 1e-9);
        EXPECT_NEAR(area(out), 20000, 1e-6);
        EXPECT_EQ(out.nome, "Frente");
        // The single mark is a's own; b's inner marks are not taken over.
        ASSERT_EQ(out.marcasInternas.size(), 1u);
        EXPECT_EQ(out.marcasInternas[0].pontos[0], (Vec2{10, 10}));
    }
}

TEST(Join, SidesOfDifferentLengthLeaveAStraightStep)
{
    const PatternPiece a = polygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    PatternPiece b = polygonPiece({{300, 0}, {400, 0}, {400, 90}, {300, 90}});
    b.piques = {notchAt("a1", 40)};
    b.graduacao = {{"v4", {{"G", {0, 3}}}}};
    PatternPiece out;
    double diff = -1;
    std::string err;
    ASSERT_TRUE(join(a, 1, b, 3, out, &diff, &err)) << err;
    EXPECT_NEAR(diff, 10, 1e-9);
    // The ring starts at the end of a's side, (100,100), goes round a, then round b from (100,0),
    // and closes with the step node at (100,90). The point (100,0) is missing because it lies on
    // the merged bottom edge.
    expectPoints(positions(out), {{100, 100}, {0, 100}, {0, 0}, {200, 0}, {200, 90}, {100, 90}});
    // b's bottom notch is carried onto the merged bottom edge, 100 further along.
    ASSERT_EQ(out.piques.size(), 1u);
    EXPECT_EQ(out.piques[0].aresta, "a3");
    EXPECT_DOUBLE_EQ(out.piques[0].pos, 140);
    // The step starts at b's side's end, which keeps its grading.
    ASSERT_EQ(out.graduacao.size(), 1u);
    EXPECT_EQ(out.graduacao[0].vertice, "v6");
    // The two areas add up, 10000 + 9000, so the step neither adds nor removes any.
    EXPECT_NEAR(area(out), 19000, 1e-6);
    EXPECT_EQ(joinReport(diff, "1,0 cm"),
              "Moldes unidos. Atenção: os dois lados tinham 1,0 cm de diferença (ficou um degrau "
              "reto).");
}

TEST(Join, Refusals)
{
    const PatternPiece square = polygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // The point (400,0) is doubled, which makes edge 1 a side of zero length.
    const PatternPiece withPoint =
        polygonPiece({{300, 0}, {400, 0}, {400, 0}, {400, 100}, {300, 100}});
    const PatternPiece ell =
        polygonPiece({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}});
    // The L's edge 2 runs left from (100,40) to (40,40), 60 long. The strip's 100 long side laid
    // on it reaches x = 0 and covers part of the upright arm, between y = 40 and 70.
    const PatternPiece strip = polygonPiece({{0, 0}, {100, 0}, {100, 30}, {0, 30}});
    struct Case
    {
        std::string name;
        const PatternPiece* a;
        size_t edgeA;
        const PatternPiece* b;
        size_t edgeB;
        // The expected difference after the refusal. It stays at -1 when an edge index is out of
        // range, but is already written for the later refusals: |100 - 0| = 100 and |60 - 100| =
        // 40.
        double diff;
        std::string message;
    };
    const std::vector<Case> cases{
        {"edge of a out of range", &square, 4, &square, 0, -1, "Escolha um lado em cada molde."},
        {"edge of b out of range", &square, 0, &square, 9, -1, "Escolha um lado em cada molde."},
        {"side without length", &square, 1, &withPoint, 1, 100, "Lado sem comprimento."},
        // b (100 x 30) on the top of the L's lower arm reaches over its upright arm.
        {"b would overlap a", &ell, 2, &strip, 0, 40,
         "Os moldes ficariam um em cima do outro: escolha os lados que se encostam."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double diff = -1;
        // The lambda fixes the case's arguments and leaves the output piece and the message to the
        // shared helper.
        expectRefused(
            [&](PatternPiece& out, std::string* err) {
                return join(*c.a, c.edgeA, *c.b, c.edgeB, out, &diff, err);
            },
            c.message);
        EXPECT_NEAR(diff, c.diff, 1e-9);
    }
}

TEST(JoinReport, WarnsOnlyAboveTheTolerance)
{
    EXPECT_EQ(joinReport(0.0, "0 mm"), "Moldes unidos.");
    // Below the 0.05 tolerance the formatted text is ignored, even though it is not zero.
    EXPECT_EQ(joinReport(0.04, "0,04 mm"), "Moldes unidos.");
    EXPECT_EQ(joinReport(2, "2 mm"), "Moldes unidos. Atenção: os dois lados tinham 2 mm de "
                                     "diferença (ficou um degrau reto).");
}

TEST(JoinedName, TheTwoPartsOfACutJoinBackUnderTheNameBeforeTheCut)
{
    // Only the second row takes the branch that returns b; in the others a is returned, either as
    // the base name or because the names are unrelated.
    const struct
    {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"COSTAS", "COSTAS (2)", "COSTAS"},
        {"COSTAS (2)", "COSTAS", "COSTAS"},
        {"COSTAS (2)", "COSTAS (2) (2)", "COSTAS (2)"}, // a part cut again
        {"FRENTE", "COSTAS (2)", "FRENTE"},             // other pieces: the first one's name
        {"COSTAS (2)", "FRENTE", "COSTAS (2)"},
        {"COSTAS", "COSTAS", "COSTAS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        EXPECT_EQ(joinedName(c.a, c.b), c.joined);
    }
    EXPECT_EQ(secondPartName("BOLSO"), "BOLSO (2)");
}

TEST(Mirror, ReflectsContourGrainFoldAndMarksAndStaysCounterClockwise)
{
    // Kept off the mirror line x = 0, so a point left unreflected would show up with a positive x.
    PatternPiece p = polygonPiece({{10, 5}, {60, 5}, {60, 40}, {10, 40}});
    p.ligado = true;
    p.fio = {{30, 10}, {30, 30}, GrainMode::Reto};
    p.dobraA = {10, 5};
    p.dobraB = {10, 40};
    p.marcasInternas = {PieceMark{4, {{20, 20}, {40, 25}}, ""}};
    p.piques = {notchAt("a1", 10)};
    mirror(p, {0, 0}, {0, 1});
    // Vertex 0 remains the image of (10,5), and the next vertex is the image of (10,40), the
    // former last one: this is the reversed order.
    expectPoints(positions(p), {{-10, 5}, {-10, 40}, {-60, 40}, {-60, 5}});
    EXPECT_GT(area(p), 0);
    EXPECT_FALSE(p.ligado);
    EXPECT_EQ(p.fio.a, (Vec2{-30, 10}));
    EXPECT_EQ(p.fio.b, (Vec2{-30, 30}));
    EXPECT_EQ(p.dobraB, (Vec2{-10, 40}));
    EXPECT_EQ(p.marcasInternas[0].pontos[1], (Vec2{-40, 25}));
    // The notch 10 from (10,5) towards (60,5) is now 40 from (-60,5) towards (-10,5).
    ASSERT_EQ(p.piques.size(), 1u);
    EXPECT_EQ(p.piques[0].aresta, "a4");
    // The side is 50 long, so a notch 10 from one end is 50 - 10 = 40 from the other once the
    // direction flips.
    EXPECT_DOUBLE_EQ(p.piques[0].pos, 40);
}

TEST(Mirror, DegenerateLineLeavesThePieceAlone)
{
    PatternPiece p = polygonPiece({{10, 5}, {60, 5}, {60, 40}, {10, 40}});
    // The odd id and the link act as probes: any rebuild would renumber the vertex to v1 and clear
    // `ligado`.
    p.vertices[0].id = "x";
    p.ligado = true;
    mirror(p, {0, 0}, {0, 1e-10});
    EXPECT_EQ(p.vertices[0].id, "x");
    EXPECT_TRUE(p.ligado);
    EXPECT_EQ(p.vertices[1].pos, (Vec2{60, 5}));
}

TEST(Rotate, TurnsThePieceAndWhatItCarries)
{
    PatternPiece p = polygonPiece({{10, 0}, {20, 0}, {20, 10}, {10, 10}});
    // A curved edge is used so that the control points are checked as well as the vertices.
    p.arestas[0].tipo = LineKind::Curva;
    p.arestas[0].c1 = {13, -2};
    p.arestas[0].c2 = {17, -2};
    p.fio = {{15, 2}, {15, 8}, GrainMode::Reto};
    p.graduacao = {{"v1", {{"G", {1, 0}}}}};
    rotate(p, {0, 0}, 3.14159265358979 / 2);
    // A quarter turn about the origin takes (x, y) to (-y, x), which gives every expected value
    // here. The grading offset turns with the piece, from (1,0) to (0,1).
    expectNear(p.vertices[0].pos, {0, 10});
    expectNear(p.arestas[0].c1, {2, 13});
    expectNear(p.fio.a, {-2, 15});
    expectNear(p.graduacao[0].deslocamentos.at("G"), {0, 1});
}

TEST(Rotate, ZeroAngleStillRebuildsThePiece)
{
    // The clockwise input also shows that the rebuild orients the contour when the turn itself
    // changes nothing.
    PatternPiece p = polygonPiece({{0, 0}, {0, 50}, {100, 50}, {100, 0}}); // clockwise
    p.vertices[0].id = "x";
    p.ligado = true;
    p.arestas[0].origem = 4;
    rotate(p, {5, 5}, 0);
    EXPECT_EQ(p.vertices[0].id, "v1");
    EXPECT_FALSE(p.ligado);
    EXPECT_EQ(p.arestas[0].origem, -1);
    EXPECT_GT(area(p), 0);
}

TEST(SplitSizes, OneUngradedPiecePerOtherSize)
{
    PatternPiece in = polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    in.id = "m1";
    in.nome = "Frente";
    in.ligado = true;
    in.ladoOpostoDe = "m0";
    in.graduacao = {{"v2", {{"P", {-5, 0}}, {"G", {5, 0}}}}};
    // The base size M sits between the other two, so the test also covers skipping it without
    // disturbing the order.
    const std::vector<PatternPiece> out = splitSizes(in, {"P", "M", "G"}, "M");
    ASSERT_EQ(out.size(), 2u);
    const std::vector<std::string> names{"Frente P", "Frente G"};
    // v2 starts at x = 100 and is moved by -5 in P and by +5 in G.
    const std::vector<double> xs{95, 105};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(out[k].nome, names[k]);
        EXPECT_TRUE(out[k].id.empty());
        EXPECT_TRUE(out[k].graduacao.empty());
        EXPECT_FALSE(out[k].ligado);
        EXPECT_TRUE(out[k].ladoOpostoDe.empty());
        EXPECT_EQ(out[k].vertices[1].pos, (Vec2{xs[k], 0}));
    }
    EXPECT_TRUE(splitSizes(in, {}, "M").empty());
}

} // namespace
} // namespace pattern::pieceops
