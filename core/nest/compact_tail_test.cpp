/*
 * Checks the tail compaction on small hand-placed layouts and on shuffled generated ones. layoutOf
 * builds a layout with the same length rule as the code under test, compactTail changes it in
 * place, and faultText, where used, must then return an empty text. The cases cover a piece that
 * can fill a hole, a layout with no room, pieces with placement rules, shuffled orders and a stop
 * request.
 */
#include "core/nest/compact_tail.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/nest/sampling.h"
#include "core/nest/testing/fixtures.h"
#include "core/nest/testing/layout_check.h"

namespace core::nest {
namespace {

using testing::faultText;
using testing::rectItem;

// A layout of the given placements (index = position), its length from the true boxes.
RunOut layoutOf(const std::vector<PreparedItem>& items, std::vector<Placement> placements)
{
    // Expects one placement for each item, in item order. The index given in the braces is
    // overwritten, which is why the tests can write 0 everywhere.
    RunOut out;
    out.placements = std::move(placements);
    out.complete = true;
    for (size_t k = 0; k < items.size(); ++k) {
        Placement& p = out.placements[k];
        p.index = static_cast<int32_t>(k);
        if (!p.placed)
            continue;
        ++out.placed;
        const Shape& s =
            items[k].shapes[static_cast<size_t>(findShape(items[k], p.rot180, p.angle))];
        out.length = std::max(out.length, p.x + s.trueBox.maxX);
    }
    return out;
}

// An hour after program start, so that the deadline does not cut a pass short and the results do
// not depend on the machine's speed.
const Clock::time_point kLater = Clock::now() + std::chrono::hours(1);

TEST(CompactTail, PieceAtTheEndMovesIntoAHoleNearTheStart)
{
    // A full-height piece, one in the upper half beside it, the lower half free; a small piece
    // far out at the end.
    Params params;
    // The small piece ends at 400 + 20 = 420. Once it sits in the hole, the second piece decides
    // the length: 150.03 + 50 = 200.03.
    params.width = 200;
    const std::vector<Item> items{rectItem(100, 200 - 0.03), rectItem(100, 100), rectItem(40, 40)};
    const std::vector<PreparedItem> prepared = prepareItems(items, params);
    RunOut layout = layoutOf(prepared, {{0, true, 50.01, 100, false, 0},
                                        {0, true, 150.03, 149.99, false, 0},
                                        {0, true, 400, 20.01, false, 0}});
    ASSERT_EQ(faultText(items, layout.placements, params, layout.length), "");
    const double gain = compactTail(prepared, layout, params, kLater);
    EXPECT_NEAR(layout.length, 200.03, 1e-9); // the next largest right end
    EXPECT_NEAR(gain, 420 - 200.03, 1e-9);
    EXPECT_LT(layout.placements[2].x + 20, 150);
    EXPECT_EQ(layout.placements[1].x, 150.03);
    EXPECT_EQ(faultText(items, layout.placements, params, layout.length), "");
}

TEST(CompactTail, NothingToMoveGivesNoGain)
{
    Params params;
    params.width = 100;
    const std::vector<Item> items{rectItem(50, 100 - 0.03), rectItem(50, 100 - 0.03)};
    const std::vector<PreparedItem> prepared = prepareItems(items, params);
    // Only 0.01 mm is free before the first piece (25.01 - 25) and 0.02 mm between the two (50.03
    // - 50.01), far less than the 0.5 mm a move must gain.
    RunOut layout =
        layoutOf(prepared, {{0, true, 25.01, 50, false, 0}, {0, true, 75.03, 50, false, 0}});
    // A copy is needed because the pass edits its argument.
    const RunOut before = layout;
    EXPECT_EQ(compactTail(prepared, layout, params, kLater), 0);
    EXPECT_EQ(layout.placements[1].x, before.placements[1].x);
    EXPECT_EQ(layout.length, before.length);
}

TEST(CompactTail, FixedGroupedAndStripedPiecesKeepTheirRules)
{
    Params params;
    params.width = 200;
    params.repeatLength = 30;
    Item fixed = rectItem(40, 40);
    fixed.fixed = true;
    fixed.x = 500;
    fixed.y = 100;
    Item grouped = rectItem(60, 30);
    grouped.polygon[2].y += 10; // the turn shows
    grouped.group = 0;
    Item striped = rectItem(30, 30);
    striped.matchStripe = true;
    const std::vector<Item> items{fixed, grouped, striped};
    const std::vector<PreparedItem> prepared = prepareItems(items, params);
    // The fixed piece holds the length at 520 and the longest movable piece measures 60, so pieces
    // ending at 520 - 120 = 400 or later are laid again; the striped one ends at 465.
    RunOut layout = layoutOf(prepared, {{0, true, 500, 100, false, 0},
                                        {0, true, 400, 100, true, 0},
                                        {0, true, 450, 100, false, 0}});
    compactTail(prepared, layout, params, kLater);
    EXPECT_EQ(layout.placements[0].x, 500);
    EXPECT_EQ(layout.placements[0].y, 100);
    EXPECT_TRUE(layout.placements[1].rot180); // re-placed only in its own turn
    EXPECT_LT(layout.placements[1].x, 400);
    EXPECT_LT(layout.placements[2].x, 450); // re-placed on the stripe grid, never slid off it
    // std::remainder gives the signed distance to the nearest multiple of 30, so a value just
    // below a multiple passes as well as one just above.
    EXPECT_NEAR(std::remainder(layout.placements[2].x, 30), 0, 1e-6);
    EXPECT_EQ(faultText(items, layout.placements, params, layout.length), "");
}

TEST(CompactTail, NeverLengthensAndKeepsLayoutsSoundOnShuffledOrders)
{
    const std::vector<Item> items = testing::generatedItems(16);
    Params params;
    params.width = 700;
    params.gap = 3;
    const std::vector<PreparedItem> prepared = prepareItems(items, params);
    std::mt19937 engine(9);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        shuffle(order, engine);
        RunOut layout = decodeOrder(prepared, order, params);
        const double before = layout.length;
        const double gain = compactTail(prepared, layout, params, kLater);
        EXPECT_LE(layout.length, before);
        // The returned gain is cut off at zero, so equality with the plain difference would fail
        // if the layout had grown.
        EXPECT_DOUBLE_EQ(gain, before - layout.length);
        EXPECT_EQ(faultText(items, layout.placements, params, layout.length), "");
    }
}

// The flag is set before the call, so the first check ends the slides and the laying-again loop is
// not entered. The length is still computed anew, and it comes out as the same 620.
TEST(CompactTail, StopRequestEndsThePassWithoutChange)
{
    Params params;
    params.width = 200;
    std::atomic<bool> stop{true};
    params.stop = &stop;
    const std::vector<Item> items{rectItem(40, 40), rectItem(40, 40)};
    const std::vector<PreparedItem> prepared = prepareItems(items, params);
    RunOut layout =
        layoutOf(prepared, {{0, true, 20.01, 20.01, false, 0}, {0, true, 600, 100, false, 0}});
    EXPECT_EQ(compactTail(prepared, layout, params, kLater), 0);
    EXPECT_EQ(layout.placements[1].x, 600);
}

} // namespace
} // namespace core::nest
