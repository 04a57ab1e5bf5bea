/*
 * Checks arrangeColumns on centred boxes in a column height of 100 with a gap of 6: slot
 * positions, the returned right edge, and that orientation is left alone.
 */
#include "marker/layout/arrange_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core::geom {
namespace {

MarkerPiece box(double w, double h)
{
    MarkerPiece p;
    // Centred on the origin, as arrangeColumns expects, so the state position is the centre of the
    // slot.
    p.contour = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    return p;
}

TEST(ArrangeColumns, StacksThenOpensColumns)
{
    struct Case
    {
        std::string name;
        std::vector<Vec2> sizes; // w, h
        double startX;
        std::vector<Bounds> want;
        double right;
    };
    // In the tall case the first box ends at y = 156, so the next would start at 162 and opens a
    // column at 106 + 10 + 6 = 122. With no pieces the start x comes back unchanged.
    const std::vector<Case> cases{
        // 98 + 40 = 138 > 100 - 6: the third piece opens a second column.
        {"three of height 40",
         {{30, 40}, {50, 40}, {20, 40}},
         0,
         {{6, 6, 36, 46}, {6, 52, 56, 92}, {62, 6, 82, 46}},
         82},
        {"a piece taller than the height gets its own column",
         {{10, 150}, {10, 20}},
         100,
         {{106, 6, 116, 156}, {122, 6, 132, 26}},
         132},
        {"nothing to lay", {}, 40, {}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MarkerPiece> pieces;
        for (Vec2 s : c.sizes)
            pieces.push_back(box(s.x, s.y));
        EXPECT_DOUBLE_EQ(arrangeColumns(pieces, 100, c.startX, 6), c.right);
        ASSERT_EQ(pieces.size(), c.want.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces[i].bounds, c.want[i]);
        }
    }
}

TEST(ArrangeColumns, KeepsOrientationAndUsesTheUnrotatedSlot)
{
    std::vector<MarkerPiece> pieces{box(40, 10)};
    // The slot stays 40 wide and 10 high although the turned outline is 40 high, so around y = 11
    // it reaches from -9 to 31, beyond its slot.
    pieces[0].state.angle = 90;
    pieces[0].state.fixed = true;
    arrangeColumns(pieces, 100, 0, 6);
    EXPECT_EQ(pieces[0].state.angle, 90);
    EXPECT_TRUE(pieces[0].state.fixed);
    EXPECT_DOUBLE_EQ(pieces[0].state.x, 26);                              // 6 + 40 / 2
    EXPECT_DOUBLE_EQ(pieces[0].state.y, 11);                              // 6 + 10 / 2
    EXPECT_NEAR(pieces[0].bounds.maxY - pieces[0].bounds.minY, 40, 1e-9); // turned outline
}

} // namespace
} // namespace core::geom
