/*
 * Tests the greedy decode from its parts upward: the shapes a prepared item gets, snapping to a
 * repeat, slides within a layout, the place found for one item, and last whole decodes. The small
 * tests assert coordinates worked out by hand. The whole decodes check the counts and, where a
 * finished layout is judged, expect an empty text from faultText. They mostly go through decode(),
 * which prepares the items and orders the movable ones by position, so a position means the same
 * item in the items, the order and the placements.
 */
#include "core/nest/greedy.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/nest/testing/fixtures.h"
#include "core/nest/testing/layout_check.h"

namespace core::nest {
namespace {

using core::Vec2;
using testing::faultText;
using testing::generatedItems;
using testing::rectItem;

// Fixed items are left out of the order, yet the decode still places and counts them: with 2 of 16
// items fixed, the order holds 14 positions and placed is 16.
std::vector<int> movableOrder(const std::vector<Item>& items)
{
    std::vector<int> order;
    for (size_t k = 0; k < items.size(); ++k)
        if (!items[k].fixed)
            order.push_back(static_cast<int>(k));
    return order;
}

// The arguments after params keep their defaults, so a test that needs progress, a callback or a
// deadline calls decodeOrder itself.
RunOut decode(const std::vector<Item>& items, const Params& params)
{
    return decodeOrder(prepareItems(items, params), movableOrder(items), params);
}

// The order is part of the contract, since other code refers to a shape by its index: upright
// shapes first, then the half-turned ones, each as 0, +tilt, -tilt. A tilt of 0.05 adds no shapes,
// and one of 25 is cut to 10.
TEST(PrepareItem, ShapesComeInTheirFixedOrder)
{
    struct Case
    {
        bool allow180;
        double tilt;
        bool matchStripe;
        double repeat;
        // Expected (rot180, angle) pairs, in index order.
        std::vector<std::pair<bool, double>> shapes;
    } cases[] = {
        {true,
         2,
         false,
         0,
         {{false, 0}, {false, 2}, {false, -2}, {true, 0}, {true, 2}, {true, -2}}},
        {false, 2, false, 0, {{false, 0}, {false, 2}, {false, -2}}},
        {true, 0.05, false, 0, {{false, 0}, {true, 0}}},
        {true,
         25,
         false,
         0,
         {{false, 0}, {false, 10}, {false, -10}, {true, 0}, {true, 10}, {true, -10}}},
        {true, 2, true, 30, {{false, 0}, {true, 0}}}, // on the stripes: no tilt
        {true,
         2,
         true,
         0.5,
         {{false, 0}, {false, 2}, {false, -2}, {true, 0}, {true, 2}, {true, -2}}}, // no repeat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allow180) + " " + std::to_string(c.tilt) + " " +
                     std::to_string(c.repeat));
        Item item = rectItem(50, 20);
        item.allow180 = c.allow180;
        item.matchStripe = c.matchStripe;
        Params params;
        params.tiltDegrees = c.tilt;
        params.repeatWidth = c.repeat;
        const PreparedItem p = prepareItem(item, params);
        // Must be an ASSERT, because the loop below indexes p.shapes up to the expected count.
        ASSERT_EQ(p.shapes.size(), c.shapes.size());
        for (size_t k = 0; k < c.shapes.size(); ++k) {
            EXPECT_EQ(p.shapes[k].rot180, c.shapes[k].first);
            EXPECT_EQ(p.shapes[k].angle, c.shapes[k].second);
        }
        // A repeat of 0.5 or less counts as none, so the item is then not matched and keeps its
        // tilted shapes.
        EXPECT_EQ(p.matchStripe, c.matchStripe && c.repeat > 0.5);
        // 50 x 20: the area is that of the item itself, without the growth of its outline.
        EXPECT_EQ(p.area, 1000);
    }
}

// The angle of 4 lies outside the tilt of 2 and must still be kept, as a fixed item gets just the
// one shape it was given.
TEST(PrepareItem, FixedItemHasItsOwnTurnAndTheOwnGapWins)
{
    Item item = rectItem(50, 20);
    item.fixed = true;
    item.rot180 = true;
    item.angle = 4;
    item.x = 300;
    item.y = 40;
    Params params;
    params.gap = 20;
    params.tiltDegrees = 2;
    PreparedItem p = prepareItem(item, params);
    ASSERT_EQ(p.shapes.size(), 1u);
    EXPECT_TRUE(p.shapes[0].rot180);
    EXPECT_EQ(p.shapes[0].angle, 4);
    EXPECT_EQ(p.fixedPosition, (Vec2{300, 40}));
    // The own gap of 6 grows the outline by 3.01, not 10.01.
    item.angle = 0;
    // The rectangle is centred on the origin, so its upper edge lies at 10 before the growth,
    // which is half the gap plus 0.01. The angle is back at 0 because a turned rectangle would
    // reach higher.
    item.ownGap = 6;
    p = prepareItem(item, params);
    EXPECT_NEAR(core::geom::bbox(p.shapes[0].outline).maxY, 10 + 3.01, 1e-9);
}

// The six shapes are 0, 3, -3 and the same half-turned, so upright -3 has index 2 and half-turned
// +3 has index 4. The angle is compared with a tolerance, which lets 3 + 1e-10 match, while 5
// matches nothing and gives 0.
TEST(FindShape, MatchesTurnAndAngleOrFallsBackToTheFirst)
{
    Params params;
    params.tiltDegrees = 3;
    const PreparedItem p = prepareItem(rectItem(40, 20), params);
    EXPECT_EQ(findShape(p, false, 0), 0);
    EXPECT_EQ(findShape(p, false, -3), 2);
    EXPECT_EQ(findShape(p, true, 3), 4);
    EXPECT_EQ(findShape(p, true, 3 + 1e-10), 4);
    EXPECT_EQ(findShape(p, true, 5), 0);
}

TEST(SnapToRepeat, LandsOnTheNearestLineInsideTheBounds)
{
    struct Case
    {
        // Lines lie at start - offset + k x repeat. With offset 4 and repeat 10 they are at 6, 16,
        // 26, so 13 goes to 16. A line outside [low, high] is passed over: 99 with high 95 gives
        // 90, not 100, and 3 with low 4 gives 10, not 0. A repeat of 0.5 leaves v as it is.
        double v, low, high, offset, repeat, start, expected;
    } cases[] = {
        {13, 0, 100, 0, 10, 0, 10},     {-3, 0, 100, 0, 10, 0, 0}, {13, 0, 100, 0, 0.5, 0, 13},
        {16, 0, 100, 0, 10, 0, 20},     {99, 0, 95, 0, 10, 0, 90}, {13, 0, 100, 4, 10, 0, 16},
        {13, 0, 100, 0, 10, 2.5, 12.5}, {3, 4, 100, 0, 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " " + std::to_string(c.offset) + " " +
                     std::to_string(c.start));
        EXPECT_NEAR(snapToRepeat(c.v, c.low, c.high, c.offset, c.repeat, c.start), c.expected,
                    1e-9);
    }
}

// Each axis takes its own smallest extent over the items: x from 12 gives 4, y from 2 gives 0.67,
// raised to 1. For the large square, 300 / 3 = 100 is cut to 10.
TEST(SlideSteps, AThirdOfTheSmallestExtentClamped)
{
    Params params;
    std::vector<PreparedItem> items{prepareItem(rectItem(12, 600), params),
                                    prepareItem(rectItem(90, 2), params)};
    EXPECT_EQ(slideSteps(items), (Vec2{4, 1}));
    items = {prepareItem(rectItem(300, 300), params)};
    EXPECT_EQ(slideSteps(items), (Vec2{10, 10}));
}

TEST(LayoutSlide, StopsAtContactOrAtTheStripEdge)
{
    Params params;
    params.width = 100;
    const Shape s = prepareShape(rectItem(10, 10).polygon, 0, false, 0, 0);
    // The steps of 3 are far coarser than the 0.05 expected below, so a slide has to refine its
    // last step to pass.
    Layout layout(params, {3, 3});
    layout.add(s, {20, 50});
    // Towards the placed square: stops within 0.05 mm of the outlines touching (offset
    // outlines 10.02 wide each, so the centres end 10.02 apart).
    const Vec2 p = layout.slide(s, {80, 50}, {-1, 0}, 200);
    EXPECT_GE(p.x, 30.02);
    EXPECT_LT(p.x, 30.02 + 0.05);
    EXPECT_FALSE(layout.collides(s, p));
    // Towards the lower edge: the box stays inside.
    const Vec2 q = layout.slide(s, {80, 50}, {0, -1}, 200);
    // The box is relative to the shape's origin, hence the sum with the position. The small
    // negative bound allows for rounding.
    EXPECT_GE(q.y + s.box.minY, -1e-6);
    EXPECT_LT(q.y + s.box.minY, 0.05);
    // A free slide goes the whole distance; a distance of 0 stays.
    EXPECT_EQ(layout.slide(s, {80, 50}, {1, 0}, 40), (Vec2{120, 50}));
    // The width of 100 bounds y alone: the free slide above ends at x = 120.
    EXPECT_EQ(layout.slide(s, {80, 50}, {1, 0}, 0), (Vec2{80, 50}));
}

// Positions are those of the centre: a 40 x 30 item in the corner sits at (20, 15), plus 0.01 for
// the grown outline. The tolerance of 0.06 leaves room for where a slide stops.
TEST(PlaceItem, FillsFromTheLeftEndAndTheLowerEdge)
{
    Params params;
    params.width = 100;
    const std::vector<PreparedItem> items{prepareItem(rectItem(40, 30), params)};
    Layout layout(params, slideSteps(items));
    const GroupTable groups = makeGroupTable(items);
    const PlaceResult first = placeItem(layout, items[0], params, groups, false, -1);
    ASSERT_TRUE(first.found);
    EXPECT_NEAR(first.position.x, 20.01, 0.06);
    EXPECT_NEAR(first.position.y, 15.01, 0.06);
    // The found place has to be added to the layout before the next search, or the second item
    // would not meet the first.
    layout.add(items[0].shapes[first.shape], first.position);
    // The second goes on top of the first, not beside it: same right end, lower left end.
    const PlaceResult second = placeItem(layout, items[0], params, groups, false, -1);
    ASSERT_TRUE(second.found);
    EXPECT_NEAR(second.position.x, 20.01, 0.06);
    // Two items of height 30 fit in the width of 100, and the second centre lies near 15.01 +
    // 30.02 = 45.03.
    EXPECT_GT(second.position.y, 45);
}

TEST(PlaceItem, GroupTurnAndRequiredTurnLimitTheShapes)
{
    Params params;
    params.width = 300;
    Item item = rectItem(60, 20);
    item.polygon[2].y += 15; // not symmetric, so the turn shows
    item.group = 0;
    const std::vector<PreparedItem> items{prepareItem(item, params)};
    Layout layout(params, slideSteps(items));
    GroupTable groups = makeGroupTable(items);
    ASSERT_EQ(groups.size(), 1u);
    // A group's entry is 1 once its turn is settled as half-turned, and -1 while it is open. The
    // last argument of placeItem limits the turn in the same way, with -1 for no limit.
    groups[0] = 1;
    const PlaceResult turned = placeItem(layout, items[0], params, groups, false, -1);
    ASSERT_TRUE(turned.found);
    EXPECT_TRUE(items[0].shapes[turned.shape].rot180);
    groups[0] = -1;
    const PlaceResult required = placeItem(layout, items[0], params, groups, false, 0);
    ASSERT_TRUE(required.found);
    EXPECT_FALSE(items[0].shapes[required.shape].rot180);
}

TEST(DecodeOrder, GeneratedMarkersAreFreeOfOverlapAndInsideTheFabric)
{
    struct Case
    {
        int count;
        double width, gap, tilt;
    } cases[] = {{30, 1000, 0, 0}, {24, 800, 10, 0}, {20, 1200, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pieces, gap " + std::to_string(c.gap) + ", tilt " +
                     std::to_string(c.tilt));
        const std::vector<Item> items = generatedItems(c.count);
        Params params;
        params.width = c.width;
        params.gap = c.gap;
        params.tiltDegrees = c.tilt;
        const RunOut out = decode(items, params);
        // complete and placed are checked apart, because a decode can complete with items left
        // over, as the tall item further down shows.
        EXPECT_TRUE(out.complete);
        EXPECT_EQ(out.placed, c.count);
        EXPECT_EQ(faultText(items, out.placements, params, out.length), "");
        // The same input decodes to the same layout.
        const RunOut again = decode(items, params);
        // Compared exactly, without a tolerance: repeated decodes must agree to the last bit.
        for (size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(again.placements[k].x, out.placements[k].x);
            EXPECT_EQ(again.placements[k].y, out.placements[k].y);
            EXPECT_EQ(again.placements[k].rot180, out.placements[k].rot180);
        }
    }
}

TEST(DecodeOrder, FixedItemsStayAndOthersGoAroundThem)
{
    std::vector<Item> items = generatedItems(16);
    for (const int k : {2, 7}) {
        items[k].fixed = true;
        // Puts the two fixed items at x = 350 and x = 850, halfway across the width of 600, with
        // one of them turned by 5 degrees.
        items[k].x = 150 + 100 * k;
        items[k].y = 300;
        items[k].rot180 = k == 7;
        items[k].angle = k == 7 ? 5 : 0;
    }
    Params params;
    params.width = 600;
    params.gap = 2;
    const RunOut out = decode(items, params);
    EXPECT_TRUE(out.complete);
    EXPECT_EQ(out.placed, 16);
    EXPECT_EQ(faultText(items, out.placements, params, out.length), "");
}

// A height of 120 cannot fit a width of 100, and no shape lies on its side. Such an item is
// skipped rather than ending the decode, so the item after it is still placed.
TEST(DecodeOrder, TallItemStaysUnplacedAndTheDecodeCompletes)
{
    std::vector<Item> items{rectItem(50, 40, 0), rectItem(30, 120, 1), rectItem(60, 30, 2)};
    Params params;
    params.width = 100;
    const RunOut out = decode(items, params);
    EXPECT_TRUE(out.complete);
    EXPECT_EQ(out.placed, 2);
    EXPECT_FALSE(out.placements[1].placed);
    EXPECT_EQ(faultText(items, out.placements, params, out.length), "");
}

TEST(DecodeOrder, GroupsShareTheTurnOfTheirFirstPlacedItem)
{
    std::vector<Item> items = generatedItems(24);
    // Three groups of eight items, interleaved in the order, so that a group's turn has to last
    // across items of the other groups.
    for (size_t k = 0; k < items.size(); ++k)
        items[k].group = static_cast<int32_t>(k % 3);
    Params params;
    params.width = 700;
    const RunOut out = decode(items, params);
    EXPECT_EQ(out.placed, 24);
    EXPECT_EQ(faultText(items, out.placements, params, out.length), "");
}

TEST(DecodeOrder, StripeMatchedItemsSitOnTheGrid)
{
    struct Case
    {
        // A repeat of 0 leaves that axis without a grid, so the cases cover both axes together and
        // each one alone.
        double repeatLength, repeatWidth;
    } cases[] = {{37, 23}, {41, 0}, {0, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.repeatLength) + " x " + std::to_string(c.repeatWidth));
        std::vector<Item> items = generatedItems(18);
        // Only every second item is matched, so free items that may tilt are mixed with ones held
        // to the grid. Offsets and starts differ between the axes, which makes swapped axes show.
        for (size_t k = 0; k < items.size(); k += 2) {
            items[k].matchStripe = true;
            items[k].stripeX = 3;
            items[k].stripeY = -7;
        }
        Params params;
        params.width = 800;
        params.gap = 2;
        params.tiltDegrees = 3;
        params.repeatLength = c.repeatLength;
        params.repeatWidth = c.repeatWidth;
        params.repeatStartLength = 5;
        params.repeatStartWidth = 11;
        const RunOut out = decode(items, params);
        EXPECT_EQ(out.placed, 18);
        EXPECT_EQ(faultText(items, out.placements, params, out.length), "");
    }
}

// The flag is set before the decode begins, so nothing at all may be placed.
TEST(DecodeOrder, StopRequestLeavesTheLayoutIncomplete)
{
    const std::vector<Item> items = generatedItems(10);
    std::atomic<bool> stop{true};
    Params params;
    params.width = 800;
    params.stop = &stop;
    const RunOut out = decode(items, params);
    EXPECT_FALSE(out.complete);
    EXPECT_EQ(out.placed, 0);
    // A deadline in the past does the same.
    params.stop = nullptr;
    // The stop flag is cleared first, which leaves the deadline as the one thing that can end this
    // decode.
    const RunOut late = decodeOrder(prepareItems(items, params), movableOrder(items), params,
                                    nullptr, 0, {}, Clock::now());
    EXPECT_FALSE(late.complete);
}

TEST(DecodeOrder, ReportsProgressAndEachPlacedItem)
{
    const std::vector<Item> items = generatedItems(12);
    Params params;
    params.width = 800;
    std::atomic<int> progress{0};
    std::vector<int> seen;
    const std::vector<int> order = movableOrder(items);
    // 300 is the value progress must reach at the end, the same share that runInternal gives its
    // first pass when there is a budget.
    const RunOut out = decodeOrder(prepareItems(items, params), order, params, &progress, 300,
                                   [&](const RunOut& layout, int position) {
                                       EXPECT_TRUE(layout.placements[position].placed);
                                       // seen does not hold this position yet, hence the + 1: the
                                       // callback runs after the item has been counted.
                                       EXPECT_EQ(layout.placed, static_cast<int>(seen.size()) + 1);
                                       seen.push_back(position);
                                   });
    EXPECT_EQ(progress.load(), 300);
    EXPECT_EQ(seen, order);
    EXPECT_EQ(out.placed, 12);
}

} // namespace
} // namespace core::nest
