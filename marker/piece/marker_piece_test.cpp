#include "marker/piece/marker_piece.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using core::Vec2;

// An L-shaped contour: asymmetric in x and y, so every transform shows.
MarkerPiece lPiece()
{
    MarkerPiece p;
    p.contour = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    return p;
}

TEST(MarkerPiece, NewPieceHasEmptyBounds)
{
    const MarkerPiece p;
    EXPECT_TRUE(p.bounds.empty());
    EXPECT_EQ(p.bounds, (core::geom::Bounds{0, 0, -1, -1}));
}

TEST(MarkerPiece, UpdateOutlineAppliesMirrorTurnAngleThenPosition)
{
    struct Case
    {
        std::string name;
        PieceState state;
        Vec2 second; // where own point (20, 0) lands
        Vec2 third;  // where own point (20, 10) lands
    };
    const std::vector<Case> cases{
        {"plain move", {5, 7, false, false, 0, false}, {25, 7}, {25, 17}},
        {"mirrored", {0, 0, false, true, 0, false}, {-20, 0}, {-20, 10}},
        {"turned", {0, 0, true, false, 0, false}, {-20, 0}, {-20, -10}},
        // mirror then turn: flipped in y only
        {"mirrored and turned", {0, 0, true, true, 0, false}, {20, 0}, {20, -10}},
        {"quarter turn", {100, 0, false, false, 90, false}, {100, 20}, {90, 20}},
        {"mirror before the angle", {0, 0, false, true, 90, false}, {0, -20}, {-10, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerPiece p = lPiece();
        p.state = c.state;
        p.updateOutline();
        ASSERT_EQ(p.outline.size(), p.contour.size());
        EXPECT_NEAR(p.outline[1].x, c.second.x, 1e-12);
        EXPECT_NEAR(p.outline[1].y, c.second.y, 1e-12);
        EXPECT_NEAR(p.outline[2].x, c.third.x, 1e-12);
        EXPECT_NEAR(p.outline[2].y, c.third.y, 1e-12);
        EXPECT_EQ(p.bounds, core::geom::bbox(p.outline));
        EXPECT_DOUBLE_EQ(p.area, 400); // of the own contour, whatever the state
    }
}

TEST(MarkerPiece, UpdateOutlineOfEmptyContour)
{
    MarkerPiece p;
    p.state.x = 10;
    p.updateOutline();
    EXPECT_TRUE(p.outline.empty());
    EXPECT_TRUE(p.bounds.empty());
    EXPECT_EQ(p.area, 0);
}

TEST(MarkerPiece, MoveLeavesTheSourceEmpty)
{
    MarkerPiece a = lPiece();
    a.index = 3;
    a.name = "Peça 4";
    a.state.x = 12;
    a.updateOutline();
    MarkerPiece b(std::move(a));
    EXPECT_EQ(b.index, 3);
    EXPECT_EQ(b.name, "Peça 4");
    EXPECT_EQ(b.contour.size(), 6u);
    EXPECT_EQ(b.state.x, 12);
    EXPECT_EQ(a.index, 0);
    EXPECT_TRUE(a.name.empty());
    EXPECT_TRUE(a.contour.empty());
    EXPECT_TRUE(a.outline.empty());
    EXPECT_EQ(a.state, PieceState{});
    EXPECT_TRUE(a.bounds.empty());
}

TEST(PieceState, EqualityComparesAllFieldsAndNaNNeverEqual)
{
    PieceState a{1, 2, false, true, 30, false};
    PieceState b = a;
    EXPECT_EQ(a, b);
    b.fixed = true;
    EXPECT_NE(a, b);
    a.angle = b.angle = std::nan("");
    b.fixed = false;
    EXPECT_NE(a, b);
}

} // namespace
