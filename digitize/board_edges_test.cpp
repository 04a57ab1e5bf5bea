#include "digitize/board_edges.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace digitize;

namespace {

// A w × h mask of 1 with a 0 rectangle (the dark panel) and optional 1 rectangles on it.
ByteMask panelMask(int w, int h, QRect panel, const std::vector<QRect>& lightPieces = {})
{
    ByteMask m;
    m.width = w;
    m.height = h;
    m.data.assign(static_cast<std::size_t>(w) * h, 1);
    auto fill = [&](QRect r, std::uint8_t v) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                m.data[static_cast<std::size_t>(w) * y + x] = v;
    };
    fill(panel, 0);
    for (const QRect& r : lightPieces)
        fill(r, 1);
    return m;
}

// Height of the line at x.
double yAt(const EdgeLine& line, double x)
{
    return line.point.y() + (x - line.point.x()) * line.direction.y() / line.direction.x();
}

} // namespace

TEST(FitLineRobust, IgnoresOutliers)
{
    std::vector<QPointF> points;
    for (int i = 0; i < 40; ++i)
        points.emplace_back(i * 5.0, 100.0 + 0.05 * i * 5.0 + ((i % 3) - 1) * 0.3);
    points.emplace_back(50.0, 160.0);
    points.emplace_back(120.0, 20.0);
    EdgeLine line;
    ASSERT_TRUE(fitLineRobust(points, line));
    EXPECT_NEAR(line.direction.y() / line.direction.x(), 0.05, 0.002);
    EXPECT_NEAR(yAt(line, 100.0), 105.0, 0.3);

    points.resize(9);
    EXPECT_FALSE(fitLineRobust(points, line));
}

TEST(FindBoardEdge, PanelSides)
{
    const ByteMask m = panelMask(400, 300, QRect(40, 30, 320, 240));
    EdgeLine top, bottom, left, right;
    ASSERT_TRUE(findBoardEdge(m, Top, top, true));
    ASSERT_TRUE(findBoardEdge(m, Bottom, bottom, true));
    ASSERT_TRUE(findBoardEdge(m, Left, left, true));
    ASSERT_TRUE(findBoardEdge(m, Right, right, true));
    // Transitions lie midway between the last panel pixel and the first light one.
    EXPECT_NEAR(yAt(top, 200), 29.5, 1e-9);
    EXPECT_NEAR(yAt(bottom, 200), 269.5, 1e-9);
    EXPECT_NEAR(left.point.x(), 39.5, 1e-9);
    EXPECT_NEAR(right.point.x(), 359.5, 1e-9);

    QPointF corners[4];
    ASSERT_TRUE(findBoardCorners(m, corners, true));
    EXPECT_NEAR(corners[0].x(), 39.5, 1e-9);
    EXPECT_NEAR(corners[0].y(), 29.5, 1e-9);
    EXPECT_NEAR(corners[2].x(), 359.5, 1e-9);
    EXPECT_NEAR(corners[2].y(), 269.5, 1e-9);
}

TEST(FindBoardEdge, PanelTakesItsOwnEdgeOverALongLightPiece)
{
    // A light strip along the whole top of the panel, its lower edge facing the middle: an
    // equally strong line that lies further in.
    const ByteMask m = panelMask(400, 300, QRect(40, 30, 320, 240), {QRect(45, 40, 310, 20)});
    EdgeLine top;
    ASSERT_TRUE(findBoardEdge(m, Top, top, true));
    EXPECT_NEAR(yAt(top, 200), 29.5, 1e-9);
}

TEST(FindBoardEdge, StripModeNeedsAnEdgeEnteredFromBothSides)
{
    // The panel's edge is entered from one side only (the light surrounding).
    const ByteMask m = panelMask(400, 300, QRect(40, 30, 320, 240));
    EdgeLine line;
    EXPECT_FALSE(findBoardEdge(m, Top, line, false));
}

TEST(FindBoardEdge, TooFewScanLines)
{
    for (int width : {94, 95}) {
        SCOPED_TRACE(width);
        const ByteMask m = panelMask(width, 300, QRect(5, 30, width - 10, 240));
        EdgeLine line;
        EXPECT_EQ(findBoardEdge(m, Top, line, true), width >= 95);
    }
}
