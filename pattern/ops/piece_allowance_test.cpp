/*
 * Runs each operation on small polygons whose results can be worked out by hand, and compares
 * corners, edge ids and the places of notches. Pairs of opposite operations are also run one after
 * the other, removeAllowance with allowanceToContour and unfold with closeFold, to show that the
 * second restores the shape the first started from. The refusal tests match the exact message,
 * which also shows which check stopped the call.
 */
#include "pattern/ops/piece_allowance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/ops/seam_allowance.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/piece_geometry.h"

namespace pattern::pieceops {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;
using namespace testing; // piece fixtures and point checks

// A 120 by 70 cut line, which is a 100 by 50 seam line with 10 added on every side.
const Points kCut{{0, 0}, {120, 0}, {120, 70}, {0, 70}};

TEST(RemoveAllowance, MovesTheContourInAndScalesPlacesOnEdges)
{
    const std::vector<std::pair<std::string, Points>> cases{
        {"counter-clockwise", kCut},
        {"clockwise", {{0, 0}, {0, 70}, {120, 70}, {120, 0}}},
    };
    // Both windings must give the same result, because the ring is made counter-clockwise first.
    // The notch sits halfway along its side, so its distance is 60 from either end.
    for (const auto& [name, corners] : cases) {
        SCOPED_TRACE(name);
        PatternPiece in = polygonPiece(corners, 0);
        // The link and the edge allowances of 3 are set only so that the test can see them being
        // reset.
        in.ligado = true;
        for (PieceEdge& e : in.arestas)
            e.margem = 3;
        // Halfway along the bottom side, edge a1 or a4 depending on the winding.
        in.piques = {notchAt(name == "clockwise" ? "a4" : "a1", 60)};
        in.graduacao = {{"v2", {{"G", {1, 2}}}}};
        PatternPiece out;
        std::string err;
        ASSERT_TRUE(removeAllowance(in, 10, out, &err)) << err;
        expectPoints(positions(out), {{10, 10}, {110, 10}, {110, 60}, {10, 60}});
        EXPECT_EQ(out.margem, 10);
        for (const PieceEdge& e : out.arestas)
            EXPECT_EQ(e.margem, -1);
        EXPECT_FALSE(out.ligado);
        ASSERT_EQ(out.piques.size(), 1u);
        EXPECT_EQ(out.piques[0].aresta, "a1");
        // The bottom side shrinks from 120 to 100, so the notch goes to 60 · 100 / 120 = 50.
        EXPECT_NEAR(out.piques[0].pos, 50, 1e-9);
        EXPECT_EQ(out.graduacao.size(), 1u);
    }
}

TEST(RemoveAllowance, VerySharpCornerTakesTheMiddleOfTheMovedEnds)
{
    // The corner at (0,0) opens by under 3 degrees: the moved edges would meet 40 away.
    PatternPiece out;
    // With an allowance of 1 a corner may move at most 6, so the crossing 40 away is rejected in
    // favour of the middle.
    std::string err;
    ASSERT_TRUE(removeAllowance(polygonPiece({{0, 0}, {100, 0}, {100, 5}}), 1, out, &err)) << err;
    // The direction of the long side arriving at (0,0). Its left normal is where that side's end
    // goes, and the bottom side's start goes to (0,1). The expected corner is halfway between
    // them.
    const Vec2 d = core::unit(Vec2{-100, -5});
    const Vec2 movedEnd = Vec2{-d.y, d.x};
    expectNear(out.vertices[0].pos, (movedEnd + Vec2{0, 1}) / 2.0, 1e-9);
    // The right angle at (100,0) is not affected by the limit and moves to the ordinary crossing.
    expectNear(out.vertices[1].pos, {99, 1}, 1e-9);
}

TEST(RemoveAllowance, CurveControlsMoveWithTheirEnds)
{
    PatternPiece in = polygonPiece(kCut);
    in.arestas[2].tipo = LineKind::Curva; // top side, (120,70) to (0,70), bulging up
    in.arestas[2].c1 = {80, 90};
    in.arestas[2].c2 = {40, 90};
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(removeAllowance(in, 10, out, &err)) << err;
    // The top side leaves (120,70) towards c1, so its moved start lies 10 from that direction,
    // and the corner is where that line meets the moved right side x = 110.
    expectNear(out.vertices[2].pos, {110, 63.81966}, 1e-5);
    // The control point keeps its offset from the start of the curve, (−40,20), so the curve
    // leaves the new corner in the old direction.
    expectNear(out.arestas[2].c1 - out.vertices[2].pos, Vec2{80, 90} - Vec2{120, 70}, 1e-9);
    // The curve is symmetric about x = 60, so both upper corners end at the same height.
    expectNear(out.vertices[3].pos, {10, 63.81966}, 1e-5);
}

TEST(RemoveAllowance, Refusals)
{
    struct Case
    {
        std::string name;
        Points corners;
        double allowance;
        std::string message;
    };
    // 40 from the top and 40 from the bottom exceed the height of 70, so the contour turns over.
    // The last case has only two corners, which is too few for a contour.
    const std::vector<Case> cases{
        {"too large", kCut, 40, "Margem grande demais para este molde."},
        {"zero", kCut, 0, "Diga a margem que já está no contorno (maior que zero)."},
        {"negative", kCut, -2, "Diga a margem que já está no contorno (maior que zero)."},
        {"no contour", {{0, 0}, {10, 0}}, 1, "Molde sem contorno."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The piece is built inside the call from each case's corners, and only the output and the
        // message come from expectRefused.
        expectRefused(
            [&](PatternPiece& out, std::string* err) {
                return removeAllowance(polygonPiece(c.corners), c.allowance, out, err);
            },
            c.message);
    }
}

TEST(AllowanceToContour, CutLineBecomesTheContourWithNotchesPlacedAgain)
{
    // Extended corners keep the cut line a plain rectangle, 10 larger on each side, so that the
    // expected corners are whole numbers.
    PatternPiece in =
        polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 10, CornerKind::Prolongado);
    in.piques = {notchAt("a1", 50), notchAt("nowhere", 5)};
    PieceText text;
    text.aresta = "a3";
    text.pos = 25;
    in.textos = {text};
    in.graduacao = {{"v1", {{"G", {1, 1}}}}};
    // Set by hand, without a real fold, to check that the flag does not survive.
    in.dobraAberta = true;
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(allowanceToContour(in, out, &err)) << err;
    expectPoints(positions(out), {{110, -10}, {110, 60}, {-10, 60}, {-10, -10}});
    EXPECT_EQ(out.margem, 0);
    EXPECT_TRUE(out.graduacao.empty());
    EXPECT_FALSE(out.dobraAberta);
    // The bottom side is now the last edge, from (-10,-10); the notch that named no edge is gone.
    ASSERT_EQ(out.piques.size(), 1u);
    EXPECT_EQ(out.piques[0].aresta, "a4");
    // The notch at (50,0) goes to the nearest point (50,−10), which is 60 from the start of that
    // side at (−10,−10).
    EXPECT_NEAR(out.piques[0].pos, 60, 1e-9);
    ASSERT_EQ(out.textos.size(), 1u);
    EXPECT_EQ(out.textos[0].aresta, "a2");
    EXPECT_NEAR(out.textos[0].pos, 35, 1e-9); // (75,50) of the old top side, seen from (110,60)
}

TEST(AllowanceToContour, EdgesAreResetAndHemFoldsBecomeNotches)
{
    PatternPiece in =
        polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 10, CornerKind::Esquadro);
    in.arestas[0].barraDobras = 2;
    in.arestas[0].barraPiques = true;
    // One side is marked as not sewn, so that the check for costura below has something to reset.
    in.arestas[1].costura = false;
    // The marks are computed from the same piece with the same 0.2 as inside allowanceToContour,
    // so the counts can be compared.
    const CutOutline co = seamAllowanceOutline(in, 0.2);
    // Without any marks the comparison of counts would pass as 0 = 0 and prove nothing. The input
    // has no notches of its own, so those in the result come from the marks.
    ASSERT_FALSE(co.hemMarks.empty());
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(allowanceToContour(in, out, &err)) << err;
    EXPECT_EQ(out.piques.size(), co.hemMarks.size());
    for (const PieceEdge& e : out.arestas) {
        EXPECT_EQ(e.margem, -1);
        EXPECT_TRUE(e.costura);
        EXPECT_EQ(e.barraDobras, 0);
        EXPECT_FALSE(e.barraPiques);
        EXPECT_EQ(e.canto, CornerKind::Prolongado);
    }
    // Only the place of a fold notch is filled in, so it has the default kind.
    for (const PieceNotch& n : out.piques)
        EXPECT_EQ(n.tipo, NotchKind::I);
}

TEST(AllowanceToContour, UndoesRemoveAllowance)
{
    PatternPiece seam;
    PatternPiece back;
    std::string err;
    ASSERT_TRUE(removeAllowance(polygonPiece(kCut), 10, seam, &err)) << err;
    ASSERT_TRUE(allowanceToContour(seam, back, &err)) << err;
    // The bounding box is compared instead of the list of corners, because the rebuilt contour may
    // start at another corner. The vertex count then shows that no extra points were left on the
    // sides.
    const core::geom::Bounds box = core::geom::bbox(positions(back));
    EXPECT_NEAR(box.minX, 0, 1e-9);
    EXPECT_NEAR(box.maxX, 120, 1e-9);
    EXPECT_NEAR(box.maxY, 70, 1e-9);
    EXPECT_EQ(back.vertices.size(), 4u);
}

TEST(Unfold, MirrorsTheHalfAcrossTheFoldSide)
{
    PatternPiece in = polygonPiece({{0, 0}, {50, 0}, {50, 100}, {0, 100}});
    // The first notch lies at (20,0) on the bottom side, the second on the side that becomes the
    // fold.
    in.piques = {notchAt("a1", 20), notchAt("a4", 50)};
    in.graduacao = {{"v2", {{"G", {2, 0}}}}};
    PatternPiece out;
    std::string err;
    ASSERT_TRUE(unfold(in, 3, out, &err)) << err;
    // Four corners and not six: at (0,0) and (0,100) the sides run straight on into their images,
    // so those two vertices are dropped.
    expectPoints(positions(out), {{50, 0}, {50, 100}, {-50, 100}, {-50, 0}});
    EXPECT_TRUE(out.dobraAberta);
    EXPECT_EQ(out.dobraA, (Vec2{0, 100}));
    EXPECT_EQ(out.dobraB, (Vec2{0, 0}));
    // The bottom notch appears on both halves; the one on the fold side is gone.
    std::vector<double> bottom;
    for (const PieceNotch& n : out.piques)
        if (n.aresta == "a4")
            bottom.push_back(n.pos);
    EXPECT_EQ(out.piques.size(), 2u);
    ASSERT_EQ(bottom.size(), 2u);
    // The bottom side now runs from (−50,0) to (50,0). The mirrored notch at (−20,0) is 30 from
    // its start and the original at (20,0) is 70.
    EXPECT_NEAR(bottom[0], 30, 1e-9);
    EXPECT_NEAR(bottom[1], 70, 1e-9);
    // The graded corner is graded on both halves, mirrored.
    ASSERT_EQ(out.graduacao.size(), 2u);
    expectNear(out.graduacao[0].deslocamentos.at("G"), {2, 0});
    expectNear(out.graduacao[1].deslocamentos.at("G"), {-2, 0});
}

TEST(Unfold, Refusals)
{
    PatternPiece curved = polygonPiece({{0, 0}, {50, 0}, {50, 100}, {0, 100}});
    curved.arestas[3].tipo = LineKind::Curva;
    curved.arestas[3].c1 = {-10, 60};
    curved.arestas[3].c2 = {-10, 40};
    // Side 2 runs from (100,100) to (50,50), along the line y = x, with (100,0) on one side of it
    // and (0,100) on the other.
    const PatternPiece crossed = polygonPiece({{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}});
    // Two equal corners in a row make side 1 a side of length zero.
    const PatternPiece repeated = polygonPiece({{0, 0}, {50, 0}, {50, 0}, {0, 100}});
    const PatternPiece line = polygonPiece({{0, 0}, {50, 0}});
    struct Case
    {
        std::string name;
        const PatternPiece* piece;
        size_t edge;
        std::string message;
    };
    // The cases point to the pieces above, which must stay alive until the loop ends. The
    // two-vertex piece is given the valid index 0, so that it is refused for its vertex count and
    // not for the index.
    const std::vector<Case> cases{
        {"side out of range", &crossed, 5, "Escolha um lado do molde."},
        {"two vertices", &line, 0, "Escolha um lado do molde."},
        {"curved side", &curved, 3, "A dobra tem que ser um lado reto."},
        {"side without length", &repeated, 1, "Lado sem comprimento."},
        {"piece on both sides", &crossed, 2,
         "O molde passa dos dois lados dessa linha: não dá para abrir nela."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(
            [&](PatternPiece& out, std::string* err) { return unfold(*c.piece, c.edge, out, err); },
            c.message);
    }
}

TEST(CloseFold, CutsTheUnfoldedPieceBackToTheGivenHalf)
{
    PatternPiece half = polygonPiece({{0, 0}, {50, 0}, {50, 100}, {0, 100}});
    half.piques = {notchAt("a1", 20)};
    PatternPiece whole;
    PatternPiece back;
    std::string err;
    ASSERT_TRUE(unfold(half, 3, whole, &err)) << err;
    ASSERT_TRUE(closeFold(whole, back, &err)) << err;
    // (0,0) and (0,100) are not vertices of the opened piece. They come back because the cut is
    // made between the stored ends of the fold.
    expectPoints(positions(back), {{0, 0}, {50, 0}, {50, 100}, {0, 100}});
    EXPECT_FALSE(back.dobraAberta);
    // The axis is still stored after closing, although the piece no longer counts as opened.
    EXPECT_EQ(back.dobraA, (Vec2{0, 100}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(back.arestas[i].costura);
    EXPECT_FALSE(back.arestas[3].costura); // the fold, (0,100) to (0,0)
    EXPECT_EQ(back.arestas[3].margem, -1);
    // The opened piece carries two bottom notches, at 30 and 70. Only the one on the kept half
    // returns, at its old distance of 20 from (0,0).
    ASSERT_EQ(back.piques.size(), 1u);
    EXPECT_EQ(back.piques[0].aresta, "a1");
    EXPECT_NEAR(back.piques[0].pos, 20, 1e-9);
}

TEST(CloseFold, RefusesAPieceThatWasNotUnfolded)
{
    // A piece that was never unfolded does not have dobraAberta set, so it is refused before any
    // cut is tried.
    expectRefused(
        [](PatternPiece& out, std::string* err) { return closeFold(polygonPiece(kCut), out, err); },
        "Este molde não foi aberto na dobra.");
}

} // namespace
} // namespace pattern::pieceops
