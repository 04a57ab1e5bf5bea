#include "pattern/ops/piece_edits.h"

#include <gtest/gtest.h>

#include <numbers>

#include "pattern/ops/testing/piece_fixture.h"

namespace pattern::pieceops {
namespace {

using core::Vec2;

Draft draftWith(std::vector<Vec2> corners)
{
    Draft d;
    d.addPiece(testing::polygonPiece(corners));
    return d;
}

TEST(PieceEdits, ANotchGoesOnTheEdgeAtItsOffsetInTheGivenStyle)
{
    Draft d = draftWith({{0, 0}, {100, 0}, {100, 50}});
    const std::string id = d.pieces[0].id;
    PieceNotch style;
    style.tipo = NotchKind::V;
    style.largura = 4;
    ASSERT_TRUE(addNotchOnEdge(d, id, 1, 12.5, style));
    ASSERT_EQ(d.pieces[0].piques.size(), 1u);
    const PieceNotch& n = d.pieces[0].piques[0];
    EXPECT_EQ(n.aresta, "a2");
    EXPECT_DOUBLE_EQ(n.pos, 12.5);
    EXPECT_EQ(n.tipo, NotchKind::V);
    EXPECT_DOUBLE_EQ(n.largura, 4);
    // An edge past the last one names none; a piece that is gone takes nothing.
    ASSERT_TRUE(addNotchOnEdge(d, id, 3, 1, style));
    EXPECT_EQ(d.pieces[0].piques[1].aresta, "");
    EXPECT_FALSE(addNotchOnEdge(d, "nenhum", 0, 1, style));
    EXPECT_EQ(d.pieces[0].piques.size(), 2u);
}

TEST(PieceEdits, APlacedPieceTurnsAboutTheOriginThenShiftsAndLeavesTheDrawing)
{
    Draft d = draftWith({{10, 0}, {20, 0}, {20, 10}});
    PatternPiece& p = d.pieces[0];
    p.ligado = true;
    p.deslocamento = {5, 5};
    ASSERT_TRUE(placePiece(d, p.id, {std::numbers::pi / 2, 100, 0}));
    EXPECT_NEAR(d.pieces[0].vertices[0].pos.x, 100, 1e-9);
    EXPECT_NEAR(d.pieces[0].vertices[0].pos.y, 10, 1e-9);
    EXPECT_FALSE(d.pieces[0].ligado) << "turned, it no longer follows the drawing";
    EXPECT_EQ(d.pieces[0].deslocamento, (Vec2{0, 0}));
    EXPECT_FALSE(placePiece(d, "nenhum", {}));
}

} // namespace
} // namespace pattern::pieceops
