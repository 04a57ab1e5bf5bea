#include "app/shell/live_view.h"

#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

#include <gtest/gtest.h>

namespace {

using marker_testing::place;
using marker_testing::rectangle;

TEST(LiveView, QueueBelowTheFabricByDecreasingArea)
{
    Document d;
    d.setFabricWidth(1000);
    // Areas: 0: 600 x 400, 1: 800 x 350 (the largest), 2: 100 x 100 (fixed in the run),
    // 3: 700 x 200; all turned, which the queue ignores.
    std::vector<MarkerPiece> pieces = {rectangle(600, 400, 300, 300), rectangle(800, 350, 900, 300),
                                       rectangle(100, 100, 50, 50), rectangle(700, 200, 500, 800)};
    for (MarkerPiece& p : pieces)
        p.state.rot180 = true;
    place(d, pieces);
    const QueueLayout q = queueLayout(d, {0, 1, 3});
    EXPECT_EQ(q.order, (std::vector<int>{1, 0, 3}));
    // Area 280000 + 240000 + 140000 over 1000 x 0.8 is below 1500: rows 1500 mm wide.
    EXPECT_EQ(q.rowWidth, 1500);
    // Row 1 from y = 1120: 800 wide at x 0, 600 wide at x 830 (ends at 1430); the 700 mm piece
    // does not fit after 1460 and starts row 2 at y = 1120 + 400 + 30 (the tallest of row 1).
    ASSERT_EQ(q.places.size(), 3u);
    EXPECT_EQ(q.places.at(1), (core::Vec2{400, 1120 + 175}));
    EXPECT_EQ(q.places.at(0), (core::Vec2{830 + 300, 1320}));
    EXPECT_EQ(q.places.at(3), (core::Vec2{350, 1550 + 100}));
    EXPECT_EQ(q.bottom, 1550 + 200);
}

TEST(LiveView, WideQueuesForLargeAreas)
{
    Document d;
    d.setFabricWidth(500);
    std::vector<MarkerPiece> pieces;
    for (int i = 0; i < 10; ++i)
        pieces.push_back(rectangle(400, 400, 250 + 450.0 * i, 250));
    place(d, pieces);
    std::set<int> all;
    for (int i = 0; i < 10; ++i)
        all.insert(i);
    // 1.6 m² over 500 x 0.8 mm: rows 4000 mm wide, nine pieces in the first.
    const QueueLayout q = queueLayout(d, all);
    EXPECT_EQ(q.rowWidth, 4000);
    EXPECT_EQ(q.places.at(8).y, 620 + 200);
    EXPECT_EQ(q.places.at(9), (core::Vec2{200, 620 + 430 + 200}));
}

} // namespace
