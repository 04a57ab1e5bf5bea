#include "ui/marker/canvas_geometry.h"

#include <gtest/gtest.h>

#include "marker/document.h"
#include "marker/size_colors.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/canvas/canvas_view.h"

namespace {

using marker_testing::square;

CanvasView viewAt(double cx, double cy, double scale)
{
    CanvasView v;
    v.centerX = cx;
    v.centerY = cy;
    v.scale = scale;
    return v;
}

// The x (vertical lines) or y (horizontal lines) of every line of a range.
std::vector<double> lineCoordinates(const FabricGeometry& g, const FabricGeometry::Range& r,
                                    bool vertical)
{
    std::vector<double> at;
    for (int k = r.first; k < r.first + r.count; k += 2) {
        const size_t i = static_cast<size_t>(k) * kPlainVertexFloats;
        const float x0 = g.vertices[i], y0 = g.vertices[i + 1];
        const float x1 = g.vertices[i + 2], y1 = g.vertices[i + 3];
        if (vertical && x0 == x1)
            at.push_back(x0);
        if (!vertical && y0 == y1)
            at.push_back(y0);
    }
    return at;
}

TEST(CanvasGeometry, GridStepKeepsLinesFourteenPixelsApart)
{
    struct Case
    {
        double scale;
        double step;
    };
    const Case cases[] = {{2, 10},         {1.4, 10},     {1.39, 50},    {0.5, 50},
                          {0.28, 50},      {0.1, 500},    {0.014, 1000}, {0.0028, 5000},
                          {0.0014, 10000}, {0.001, 10000}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(gridStep(c.scale), c.step) << c.scale;
}

TEST(CanvasGeometry, FabricLinesCoverOnlyTheVisibleFabric)
{
    FabricGeometry g;
    // 800 x 600 px at 0.5 px/mm centred on (1000, 750): x 200..1800, y 150..1350 visible; the
    // fabric is 1200 long and 1500 wide, so lines run over x 200..1200, y 150..1350.
    buildFabricGeometry(1200, 1500, viewAt(1000, 750, 0.5), StripeRepeat{}, g);
    EXPECT_EQ(g.area.count, 6);
    EXPECT_EQ(g.border.count, 8);
    EXPECT_EQ(g.stripes.count, 0);
    const std::vector<double> xs = lineCoordinates(g, g.grid, true);
    ASSERT_FALSE(xs.empty());
    EXPECT_DOUBLE_EQ(xs.front(), 200);
    EXPECT_DOUBLE_EQ(xs.back(), 1200);
    EXPECT_EQ(xs.size(), 21u); // every 50 mm
    const std::vector<double> ys = lineCoordinates(g, g.grid, false);
    EXPECT_DOUBLE_EQ(ys.front(), 150);
    EXPECT_DOUBLE_EQ(ys.back(), 1350);

    // Scrolled away from the fabric: area and border stay (they are cheap), no lines.
    buildFabricGeometry(1200, 1500, viewAt(5000, 750, 0.5), StripeRepeat{}, g);
    EXPECT_EQ(g.area.count, 6);
    EXPECT_EQ(g.border.count, 8);
    EXPECT_EQ(g.grid.count, 0);

    // No length: nothing at all.
    buildFabricGeometry(0, 1500, viewAt(1000, 750, 0.5), StripeRepeat{}, g);
    EXPECT_TRUE(g.vertices.empty());
    EXPECT_EQ(g.area.count + g.grid.count + g.stripes.count + g.border.count, 0);
}

TEST(CanvasGeometry, StripesShowFromFourPixelsApart)
{
    StripeRepeat r;
    r.repeatWidth = 100;
    r.repeatStartWidth = 30;
    struct Case
    {
        double scale;
        bool shown;
    };
    const Case cases[] = {{0.04, true}, {0.039, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        FabricGeometry g;
        buildFabricGeometry(1000, 1500, viewAt(500, 750, c.scale), r, g);
        const std::vector<double> ys = lineCoordinates(g, g.stripes, false);
        EXPECT_EQ(!ys.empty(), c.shown);
        if (!ys.empty()) {
            const double first = c.scale == 1 ? 530 : 30; // the first at or below the clip top
            EXPECT_DOUBLE_EQ(ys.front(), first);
        }
        EXPECT_TRUE(lineCoordinates(g, g.stripes, true).empty());
    }
    // Repeats of 0.5 mm or less are no stripes.
    r.repeatWidth = 0.5;
    r.repeatLength = 0.4;
    FabricGeometry g;
    buildFabricGeometry(1000, 1500, viewAt(500, 750, 100), r, g);
    EXPECT_EQ(g.stripes.count, 0);
}

TEST(CanvasGeometry, DrawnFabricLength)
{
    Document d;
    EXPECT_DOUBLE_EQ(drawnFabricLength(d, -1), 0); // nothing in the marker: no fabric
    EXPECT_DOUBLE_EQ(drawnFabricLength(d, 2500), 2500);
    marker_testing::place(d, {square(100, 300, 200)});
    EXPECT_DOUBLE_EQ(drawnFabricLength(d, -1), 350); // the used length
    // A display length of 0 draws no fabric of its own, so the marker's bound shows.
    EXPECT_DOUBLE_EQ(drawnFabricLength(d, 0), std::max(d.lengthBound(), 1000.0));
    // Only a parked piece beyond the far selvage: the length bound, at least 1000 mm.
    marker_testing::place(d, {square(100, 300, 1700)});
    EXPECT_DOUBLE_EQ(d.usedLength(), 0);
    EXPECT_DOUBLE_EQ(drawnFabricLength(d, -1), std::max(d.lengthBound(), 1000.0));
}

TEST(CanvasGeometry, PiecesTakeTheirSizeColourWithDarkerOutlines)
{
    Document d;
    std::vector<MarkerPiece> pieces;
    // 17 sizes: the 17th (index 16) reuses the first colour; one piece without a size.
    const char* sizes[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8", "9",
                           "10", "11", "12", "13", "14", "15", "16", "17"};
    for (int k = 0; k < 17; ++k)
        pieces.push_back(square(10, 20.0 * k + 10, 10, "P", "M", sizes[k]));
    pieces.push_back(square(10, 500, 10, "P", "M", ""));
    marker_testing::place(d, pieces);
    ASSERT_EQ(d.sizeIndex("17"), 16);

    std::vector<float> lines, fills;
    PieceRanges ranges;
    buildMarkerGeometry(d, lines, fills, ranges);
    ASSERT_EQ(ranges.size(), 18);
    const auto fillColour = [&](int i) {
        const size_t at = static_cast<size_t>(ranges.fillFirst[static_cast<size_t>(i)]) * 5 + 2;
        return QColor::fromRgbF(fills[at], fills[at + 1], fills[at + 2]);
    };
    const auto lineRed = [&](int i) {
        return lines[static_cast<size_t>(ranges.lineFirst[static_cast<size_t>(i)]) * 5 + 2];
    };
    EXPECT_EQ(fillColour(0), QColor(255, 209, 77));
    EXPECT_EQ(fillColour(16), QColor(255, 209, 77));
    EXPECT_EQ(fillColour(17), QColor(219, 227, 235));
    EXPECT_FLOAT_EQ(lineRed(17), 0.3f * 219 / 255);

    // Ranges are contiguous and in piece order; a square has 4 edges and a 5-segment arrow.
    for (int i = 0; i < ranges.size(); ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_EQ(ranges.lineCount[k], 18);
        EXPECT_EQ(ranges.fillCount[k], 6);
        if (i > 0) {
            EXPECT_EQ(ranges.lineFirst[k], ranges.lineFirst[k - 1] + ranges.lineCount[k - 1]);
            EXPECT_EQ(ranges.fillFirst[k], ranges.fillFirst[k - 1] + ranges.fillCount[k - 1]);
        }
    }
    EXPECT_EQ(ranges.lineTotal, 18 * 18);
    EXPECT_EQ(static_cast<size_t>(ranges.fillTotal) * 5, fills.size());
}

TEST(CanvasGeometry, InternalLinesAndArrowFollowThePieceState)
{
    MarkerPiece p = square(100, 0, 0);
    p.internals = {{{-10, 0}, {10, 0}, {10, 20}}};
    p.grainArrow.clear();
    p.state = {500, 200, false, true, 90, false}; // mirrored, then turned a quarter
    p.updateOutline();
    std::vector<float> lines, fills;
    appendPieceGeometry(p, QColor(255, 0, 0), lines, fills);
    ASSERT_EQ(lines.size(), (8u + 4u) * 5u); // 4 outline edges, 2 internal segments
    // The internal line's first point (-10, 0): mirrored (10, 0), turned (0, 10), moved.
    EXPECT_NEAR(lines[40], 500, 1e-4);
    EXPECT_NEAR(lines[41], 210, 1e-4);
    EXPECT_TRUE(fills.empty()); // no triangles prepared for this piece
}

TEST(CanvasGeometry, InternalLinesEndAtTheOutline)
{
    // A line the file carries 60 mm past the left edge of a 100 mm square.
    MarkerPiece p = square(100, 500, 200);
    p.internals = {{{-110, 0}, {20, 0}}};
    p.grainArrow.clear();
    std::vector<float> lines, fills;
    appendPieceGeometry(p, QColor(255, 0, 0), lines, fills);
    ASSERT_EQ(lines.size(), (8u + 2u) * 5u);
    EXPECT_NEAR(lines[40], 450, 1e-4); // the outline's left edge, not 390
    EXPECT_NEAR(lines[45], 520, 1e-4);
}

} // namespace
