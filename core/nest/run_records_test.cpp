/*
 * Checks the defaults of an answer, the copy of a layout into the live view and the efficiency
 * figure. The layouts are filled in by hand and no nest is run, so each expected value follows
 * from the sides of a few squares.
 */
#include "core/nest/run_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace core::nest {
namespace {

Item square(int32_t index, double side)
{
    Item item;
    item.index = index;
    item.polygon = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    return item;
}

TEST(Result, DefaultIsAnEmptyAcceptableAnswerOfTheInternalEngine)
{
    const Result r;
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.engine, "interno");
    EXPECT_TRUE(r.placements.empty());
    EXPECT_EQ(r.placed, 0);
    EXPECT_EQ(r.length, 0);
    EXPECT_TRUE(r.message.empty());
}

TEST(PublishLive, MapsPositionsToItemIndices)
{
    // Indices differ from positions 0, 1, 2 and are unsorted, so an untranslated position would
    // show. The areas 100, 400 and 900 differ too, which exposes a sum over the wrong item.
    const std::vector<Item> items{square(7, 10), square(3, 20), square(9, 30)};
    RunOut layout;
    layout.placements.resize(3);
    for (int k = 0; k < 3; ++k)
        layout.placements[k].index = k;
    layout.placements[1].placed = true;
    layout.placements[1].x = 15;
    layout.placed = 1;
    // Taken as given, not measured: the square at x = 15 ends at 35, yet the efficiency is 400 /
    // (40 x 100) = 0.1.
    layout.length = 40;
    layout.complete = true;

    LiveView live;
    Params params;
    params.width = 100;
    params.live = &live;
    const std::vector<double> areas = itemAreas(items);
    publishLive(items, areas, params, layout, 1, true);

    ASSERT_EQ(live.placements.size(), 3u);
    EXPECT_EQ(live.placements[0].index, 7);
    EXPECT_EQ(live.placements[1].index, 3);
    EXPECT_EQ(live.placements[2].index, 9);
    EXPECT_FALSE(live.placements[0].placed);
    EXPECT_TRUE(live.placements[1].placed);
    EXPECT_FALSE(live.placements[2].placed);
    EXPECT_EQ(live.placements[1].x, 15);
    EXPECT_EQ(live.placed, 1);
    EXPECT_EQ(live.current, 3);
    EXPECT_TRUE(live.building);
    EXPECT_EQ(live.length, 40);
    EXPECT_DOUBLE_EQ(live.efficiency, 400.0 / (40 * 100)); // only the placed item's area
    EXPECT_EQ(live.version, 1);

    // Any negative position is published as -1, and a second call on the same view raises its
    // version again.
    publishLive(items, areas, params, layout, -5, false);
    EXPECT_EQ(live.current, -1);
    EXPECT_FALSE(live.building);
    EXPECT_EQ(live.version, 2);
}

TEST(PublishLive, WithoutLiveViewDoesNothingAndZeroLengthHasNoEfficiency)
{
    const std::vector<Item> items{square(1, 10)};
    RunOut layout;
    layout.placements.resize(1);
    layout.placements[0].index = 0;
    layout.placements[0].placed = true;
    Params params;
    publishLive(items, itemAreas(items), params, layout, 0, true); // no live view: no crash

    // The item is placed but the length is still 0, so the guard must answer before 100 is divided
    // by 0.
    EXPECT_EQ(layoutEfficiency(layout, itemAreas(items), 100), 0); // length 0
    layout.length = 10;
    // One square of 10 x 10 on a strip of 10 x 100 gives 0.1.
    EXPECT_DOUBLE_EQ(layoutEfficiency(layout, itemAreas(items), 100), 100.0 / 1000);
    EXPECT_EQ(layoutEfficiency(layout, itemAreas(items), 0), 0);
}

} // namespace
} // namespace core::nest
