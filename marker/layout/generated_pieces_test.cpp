/*
 * Checks makeTestPieces from outside, through the pieces it returns and their right edge.
 * Repeatability and one pinned seed guard the random draws; the other tests check names, shape
 * rules, column spacing and the empty result. The tests share no state, each building its own
 * sets.
 */
#include "marker/layout/generated_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/geometry/geom.h"

namespace core {
namespace {

TEST(MakeTestPieces, SameSeedSamePiecesOtherSeedOthers)
{
    const TestPieceSet a = makeTestPieces(40, 1600, 42);
    const TestPieceSet b = makeTestPieces(40, 1600, 42);
    ASSERT_EQ(a.pieces.size(), 40u);
    ASSERT_EQ(b.pieces.size(), 40u);
    EXPECT_EQ(a.rightEdge, b.rightEdge);
    for (size_t i = 0; i < a.pieces.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared exactly, without a tolerance: the same seed has to repeat the same doubles.
        EXPECT_EQ(a.pieces[i].contour, b.pieces[i].contour);
        EXPECT_EQ(a.pieces[i].state, b.pieces[i].state);
        EXPECT_EQ(a.pieces[i].name, b.pieces[i].name);
    }
    const TestPieceSet c = makeTestPieces(40, 1600, 43);
    // One differing number is enough to show that the seed reaches the shapes.
    EXPECT_NE(a.rightEdge, c.rightEdge);
}

// Pins the generator's draw order. The values were checked against an independent model of
// the engine and the draws, and hold on every platform (up to the last bits of cos and sin).
TEST(MakeTestPieces, SeedFortyTwoIsPinned)
{
    const TestPieceSet s = makeTestPieces(12, 1600, 42);
    std::string kinds;
    for (const MarkerPiece& p : s.pieces)
        kinds += p.piece == "TIRA" ? 'T' : 'P';
    EXPECT_EQ(kinds, "PPPTPPPPPPPP");
    // The right edge depends on the column rules too, so a change to the 6 mm gaps moves it even
    // when the draws stay the same.
    EXPECT_NEAR(s.rightEdge, 877.6466211936862, 1e-6);
    EXPECT_EQ(s.pieces[0].contour.size(), 56u);
    EXPECT_NEAR(s.pieces[0].area, 22796.78679, 1e-4);
}

TEST(MakeTestPieces, NamesKindsAndShapes)
{
    const TestPieceSet s = makeTestPieces(500, 1600, 42);
    int strips = 0;
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        SCOPED_TRACE(i);
        const MarkerPiece& p = s.pieces[i];
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(p.index, static_cast<int>(i));
        EXPECT_TRUE(p.size.empty() && p.model.empty());
        EXPECT_EQ(p.copy, 0);
        EXPECT_EQ(p.copies, 0);
        EXPECT_FALSE(p.state.rot180 || p.state.mirrored || p.state.fixed);
        EXPECT_EQ(p.state.angle, 0);
        if (p.piece == "TIRA") {
            ++strips;
            EXPECT_EQ(p.name, "Tira " + n);
            EXPECT_EQ(p.contour.size(), 19u);
        } else {
            EXPECT_EQ(p.piece, "PEÇA " + n);
            EXPECT_EQ(p.name, "Peça " + n);
            EXPECT_GE(p.contour.size(), 40u);
            EXPECT_LE(p.contour.size(), 72u);
            // Together with the two limits above this allows 40, 48, 56, 64 or 72 points.
            EXPECT_EQ(p.contour.size() % 8, 0u);
        }
        const geom::Bounds own = geom::bbox(p.contour);
        EXPECT_NEAR(own.minX + own.maxX, 0, 1e-9); // centred on its own box
        EXPECT_NEAR(own.minY + own.maxY, 0, 1e-9);
        EXPECT_GT(p.area, 0);
    }
    // Of 500 pieces, 76 to 124 may be strips, around the expected 100.
    EXPECT_GT(strips, 500 * 0.15);
    EXPECT_LT(strips, 500 * 0.25);
}

TEST(MakeTestPieces, ColumnsStartSixFromTheEdgesAndKeepSixApart)
{
    const TestPieceSet s = makeTestPieces(60, 1000, 7);
    double right = 0;
    std::map<double, std::vector<geom::Bounds>> columns; // by left edge
    for (const MarkerPiece& p : s.pieces) {
        EXPECT_GE(p.bounds.minX, 6 - 1e-9);
        EXPECT_GE(p.bounds.minY, 6 - 1e-9);
        right = std::max(right, p.bounds.maxX);
        // The left edge is recomputed from a centre and may differ in its last bits within a
        // column. Rounding to a millionth gives such pieces one map key.
        columns[std::round(p.bounds.minX * 1e6) / 1e6].push_back(p.bounds);
    }
    EXPECT_EQ(s.rightEdge, right);
    EXPECT_GT(columns.size(), 1u);
    // Boxes were added in generation order, so k - 1 and k are neighbours in the column.
    for (const auto& [x, boxes] : columns)
        for (size_t k = 1; k < boxes.size(); ++k)
            EXPECT_NEAR(boxes[k].minY - boxes[k - 1].maxY, 6, 1e-9);
}

TEST(MakeTestPieces, NoCountNoPieces)
{
    for (int n : {0, -3}) {
        const TestPieceSet s = makeTestPieces(n, 1600, 42);
        EXPECT_TRUE(s.pieces.empty());
        EXPECT_EQ(s.rightEdge, 0);
    }
}

} // namespace
} // namespace core
