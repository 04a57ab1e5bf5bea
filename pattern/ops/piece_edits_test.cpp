/*
 * Runs each piece edit on small polygon pieces in a fresh draft and checks what it leaves there.
 * Piece ids are read back from the draft, while edge ids are written out as a1, a2, a3 because the
 * fixture numbers them by position. Most edits are also tried with the id "nenhum", which no piece
 * has, and must then return false. The side edits go through one table, and the other tests follow
 * a single edit from input to stored field.
 */
#include "pattern/ops/piece_edits.h"

#include <gtest/gtest.h>

#include <functional>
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

// What each finishing edit leaves on the side, and that a missing piece or side is refused.
TEST(PieceEdits, SidesAreFinishedAndMissingOnesRefused)
{
    // One row per edit. A margem of -1 means the side uses the piece's allowance, so the fold row
    // passes 7 and still expects -1. Refused rows never have their last three values read.
    struct Case
    {
        const char* name;
        std::function<bool(Draft&, const std::string&, int)> edit;
        int side;
        bool done;
        bool sewn;
        double margem;
        int folds;
    };
    const Case cases[] = {
        {"own allowance", [](Draft& d, const std::string& id,
                             int s) { return setSideAllowance(d, id, s, 7, false); },
         1, true, true, 7, 0},
        {"a fold", [](Draft& d, const std::string& id,
                      int s) { return setSideAllowance(d, id, s, 7, true); },
         1, true, false, -1, 0},
        {"a hem", [](Draft& d, const std::string& id,
                     int s) { return setHem(d, id, s, 30, 2, 10, true); },
         2, true, true, 30, 2},
        {"a side past the last", [](Draft& d, const std::string& id,
                                    int s) { return setHem(d, id, s, 30, 2, 10, true); },
         3, false, true, -1, 0},
        {"a negative side", [](Draft& d, const std::string& id,
                               int s) { return setSideAllowance(d, id, s, 7, false); },
         -1, false, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d = draftWith({{0, 0}, {100, 0}, {100, 50}});
        // Only side 1 starts with folds, so the first two rows prove that they are reset to 0,
        // while the hem row starts from a side without any.
        d.pieces[0].arestas[1].barraDobras = 2; // a hem a side edit takes away
        const std::string id = d.pieces[0].id;
        EXPECT_FALSE(c.edit(d, "nenhum", c.side));
        ASSERT_EQ(c.edit(d, id, c.side), c.done);
        EXPECT_EQ(hasSide(d, id, c.side), c.done);
        // Sides 3 and -1 have no edge to read: cast to size_t, -1 would index far past the vector.
        if (!c.done)
            continue;
        const PieceEdge& e = d.pieces[0].arestas[static_cast<size_t>(c.side)];
        EXPECT_EQ(e.costura, c.sewn);
        EXPECT_DOUBLE_EQ(e.margem, c.margem);
        EXPECT_EQ(e.barraDobras, c.folds);
    }
    // The table does not look at the turn-under or the notch flag, so a hem with values of its own
    // checks both. The turn-under is stored even with a single fold.
    Draft d = draftWith({{0, 0}, {100, 0}, {100, 50}});
    ASSERT_TRUE(setHem(d, d.pieces[0].id, 0, 30, 1, 12, false));
    EXPECT_DOUBLE_EQ(d.pieces[0].arestas[0].barraVirada, 12);
    EXPECT_FALSE(d.pieces[0].arestas[0].barraPiques);
}

TEST(PieceEdits, ATextGoesOnTheSideItNames)
{
    Draft d = draftWith({{0, 0}, {100, 0}, {100, 50}});
    PieceText text;
    // A foreign edge id that must be overwritten: side 2 is edge a3.
    text.aresta = "outra";
    text.pos = 20;
    text.texto = "1 cm";
    ASSERT_TRUE(addTextOnSide(d, d.pieces[0].id, 2, text));
    ASSERT_EQ(d.pieces[0].textos.size(), 1u);
    EXPECT_EQ(d.pieces[0].textos[0].aresta, "a3");
    EXPECT_EQ(d.pieces[0].textos[0].texto, "1 cm");
    EXPECT_FALSE(addTextOnSide(d, d.pieces[0].id, 3, text));
    EXPECT_EQ(d.pieces[0].textos.size(), 1u);
}

TEST(PieceEdits, ReplacedPiecesKeepTheirIdOrTakeFreshOnes)
{
    Draft d = draftWith({{0, 0}, {100, 0}, {100, 50}});
    d.addPiece(testing::polygonPiece({{200, 0}, {300, 0}, {300, 50}}));
    const std::string first = d.pieces[0].id, second = d.pieces[1].id;
    PatternPiece result = testing::polygonPiece({{0, 0}, {50, 0}, {50, 50}});
    // This id must be lost, since the replaced piece keeps its own. The x of 50 below, where the
    // old piece had 100, shows that the contour did change.
    result.id = "outro";
    ASSERT_TRUE(replacePiece(d, first, result));
    EXPECT_EQ(d.pieces[0].id, first);
    EXPECT_DOUBLE_EQ(d.pieces[0].vertices[1].pos.x, 50);
    EXPECT_FALSE(replacePiece(d, "nenhum", result));

    PatternPiece half = testing::polygonPiece({{0, 0}, {10, 0}, {10, 10}});
    half.id = first; // a result keeps its input's id; the draft gives it a fresh one
    // The unknown id is skipped: two pieces less one, plus two halves, makes three. The survivor
    // moves to the front and the new ones follow it.
    const std::string made = replacePieces(d, {first, "nenhum"}, {half, half});
    ASSERT_EQ(d.pieces.size(), 3u);
    EXPECT_EQ(d.pieces[0].id, second);
    EXPECT_EQ(made, d.pieces[1].id);
    EXPECT_NE(made, first);
    EXPECT_NE(d.pieces[2].id, made);
    EXPECT_TRUE(replacePieces(d, {}, {}).empty());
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
    // Two, because the notch past the last edge was still appended, with an empty edge id, and
    // only the missing piece was refused.
    EXPECT_EQ(d.pieces[0].piques.size(), 2u);
}

TEST(PieceEdits, APlacedPieceTurnsAboutTheOriginThenShiftsAndLeavesTheDrawing)
{
    Draft d = draftWith({{10, 0}, {20, 0}, {20, 10}});
    PatternPiece& p = d.pieces[0];
    p.ligado = true;
    p.deslocamento = {5, 5};
    // A quarter turn takes (10, 0) to (0, 10) and the shift then gives (100, 10). Shifting first
    // would give (0, 110), so the result fixes the order.
    ASSERT_TRUE(placePiece(d, p.id, {std::numbers::pi / 2, 100, 0}));
    EXPECT_NEAR(d.pieces[0].vertices[0].pos.x, 100, 1e-9);
    EXPECT_NEAR(d.pieces[0].vertices[0].pos.y, 10, 1e-9);
    EXPECT_FALSE(d.pieces[0].ligado) << "turned, it no longer follows the drawing";
    EXPECT_EQ(d.pieces[0].deslocamento, (Vec2{0, 0}));
    EXPECT_FALSE(placePiece(d, "nenhum", {}));
}

} // namespace
} // namespace pattern::pieceops
