/*
 * Checks which edits change a piece's geometry hash, and that the cache follows it. The first test
 * works on the hash alone, the one get compares to decide on a rebuild. The others go through get,
 * for a rectangle with a margin and for a piece with no contour.
 */
#include "ui/drafting/model/piece_geometry_cache.h"

#include <gtest/gtest.h>

#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/piece_hash.h"

namespace drafting {
namespace {

pattern::PatternPiece rectangle()
{
    // The last argument is the 10 mm margin that pushes the cut line out to −10 and 60 in the box
    // checks below.
    pattern::PatternPiece p =
        pattern::testing::polygonPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 10);
    p.id = "m1";
    return p;
}

TEST(PieceContentHash, FollowsTheGeometryOnly)
{
    const pattern::PatternPiece base = rectangle();
    const std::uint64_t h = pattern::pieceGeometryHash(base);
    // Each edit works on a fresh copy of base, so the cases don't add up.
    auto changed = [&](auto edit) {
        pattern::PatternPiece p = base;
        edit(p);
        return pattern::pieceGeometryHash(p) != h;
    };
    EXPECT_TRUE(changed([](auto& p) { p.vertices[1].pos.x += 1e-5; }));
    EXPECT_TRUE(changed([](auto& p) { p.margem = 12; }));
    EXPECT_TRUE(changed([](auto& p) { p.arestas[2].costura = false; }));
    EXPECT_TRUE(changed([](auto& p) { p.piques.push_back({}); }));
    EXPECT_TRUE(changed([](auto& p) { p.textos.push_back({"a1", 20, "FRENTE"}); }));
    // Name, quantity, grain line and link flag leave the hash alone, so changing them does not
    // rebuild a cache entry.
    EXPECT_FALSE(changed([](auto& p) { p.nome = "Frente"; }));
    EXPECT_FALSE(changed([](auto& p) { p.quantidade = 3; }));
    EXPECT_FALSE(changed([](auto& p) { p.fio.b = {5, 5}; }));
    EXPECT_FALSE(changed([](auto& p) { p.ligado = true; }));
    EXPECT_FALSE(changed([](auto& p) { p.vertices[1].pos.x += 1e-8; })); // below 1e-6 mm
}

TEST(PieceGeometryCache, BuildsOnceAndAgainAfterAChange)
{
    PieceGeometryCache cache;
    pattern::PatternPiece p = rectangle();
    p.textos.push_back({"a1", 50, "FRENTE"});
    const PieceGeometry& g = cache.get(p);
    ASSERT_EQ(g.seam.size(), 4u);
    EXPECT_EQ(g.edges.size(), 4u);
    EXPECT_FALSE(g.marks.empty());  // the text strokes
    EXPECT_NEAR(g.minX, -10, 1e-9); // the box holds the cut line
    EXPECT_NEAR(g.maxY, 60, 1e-9);
    EXPECT_TRUE(g.boxContains(g.labelAt));
    // Copied, because g refers to the cache's own entry and a rebuild would change it along with
    // the value it is compared to.
    const std::vector<core::Vec2> firstSeam = g.seam;
    const PieceGeometry& again = cache.get(p);
    // The same address shows that the entry was reused, not stored twice.
    EXPECT_EQ(&again, &g);
    EXPECT_EQ(again.seam, firstSeam);
    // Moving a vertex under the same id must rebuild the entry through the hash, with no call to
    // clear.
    p.vertices[2].pos = {120, 50};
    const PieceGeometry& moved = cache.get(p);
    EXPECT_EQ(moved.seam[2], (core::Vec2{120, 50}));
    EXPECT_EQ(moved.hash, pattern::pieceGeometryHash(p));
    EXPECT_GE(cache.lastBuildMs(), 0.0);
}

TEST(PieceGeometryCache, APieceWithoutContourHasAnEmptyBox)
{
    PieceGeometryCache cache;
    pattern::PatternPiece p;
    p.id = "x";
    // With no points to grow from, the box keeps its default maximum of −1 below its minimum of 0.
    const PieceGeometry& g = cache.get(p);
    EXPECT_TRUE(g.emptyBox());
    EXPECT_FALSE(g.boxContains({0, 0}));
}

} // namespace
} // namespace drafting
