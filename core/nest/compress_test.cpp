/*
 * Checks overlap removal and the shrink loop from the bottom up: circle covers and the overlap
 * measure first, then clamping, then whole layouts. The layout tests prepare the items, build
 * covers from them, make a greedy or hand-written start layout and hand it to a Compressor, whose
 * result faultText judges against the original items. Two kinds of control keep the runs short: a
 * stop flag raised from the improvement callback, and a zero iteration limit under which the
 * loop's own decisions show in its stderr trace.
 */
#include "core/nest/compress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <string>
#include <vector>

#include "core/nest/testing/fixtures.h"
#include "core/nest/testing/layout_check.h"
#include "core/nest/testing/scoped_env.h"

namespace core::nest {
namespace {

using core::Vec2;
using testing::faultText;
using testing::rectItem;
using testing::ScopedEnv;

// Fixed items stay out of the order, which otherwise follows the input, so the start layout is the
// same on each run.
RunOut greedy(const std::vector<PreparedItem>& prepared, const Params& params)
{
    std::vector<int> order;
    for (size_t k = 0; k < prepared.size(); ++k)
        if (!prepared[k].fixed)
            order.push_back(static_cast<int>(k));
    return decodeOrder(prepared, order, params);
}

TEST(CircleCover, CirclesLieInsideTheOutlineLargestFirst)
{
    const std::vector<Item> items = testing::generatedItems(6);
    Params params;
    for (const Item& item : items) {
        const Shape s = prepareItem(item, params).shapes[0];
        const std::vector<Circle> cover = circleCover(s);
        ASSERT_FALSE(cover.empty());
        EXPECT_LE(cover.size(), 40u);
        for (size_t k = 0; k < cover.size(); ++k) {
            EXPECT_TRUE(s.contains(cover[k].centre));
            if (k > 0) {
                EXPECT_LE(cover[k].radius, cover[k - 1].radius);
            }
            // Small circles are bounded relative to the largest one: with a first radius of 10,
            // none may be under 2.
            EXPECT_GE(cover[k].radius, 0.2 * cover[0].radius);
        }
    }
}

// The sliver is only 0.1 high, so half its height is 0.05. The expected radius of 0.5 is larger
// than that: this fallback circle reaches outside the outline, unlike those of a normal cover.
TEST(CircleCover, SliverGetsOneCircleAtItsBoxCentre)
{
    Shape s;
    s.outline = {{0, 0}, {100, 0}, {100, 0.1}, {0, 0.1}};
    // The shape is built by hand instead of by prepareItem, so both boxes and the index have to be
    // filled in after the outline.
    s.box = s.trueBox = core::geom::bbox(s.outline);
    s.buildIndex();
    const std::vector<Circle> cover = circleCover(s);
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(cover[0].centre, (Vec2{50, 0.05}));
    EXPECT_EQ(cover[0].radius, 0.5);
}

// Owns what a Compressor holds only by reference, so it must outlive the Compressor and must not
// be moved or copied from under it. The fixed engine seed makes the random draws repeatable.
struct Pair
{
    std::vector<PreparedItem> items;
    Covers covers;
    Params params;
    std::mt19937 engine{5};
};

Pair twoSquares()
{
    Pair p;
    p.params.width = 200;
    p.items = {prepareItem(rectItem(40, 40), p.params), prepareItem(rectItem(40, 40), p.params)};
    p.covers = buildCovers(p.items);
    return p;
}

TEST(OverlapMeasure, ZeroApartAndGrowingWithTheDepth)
{
    Pair p = twoSquares();
    Compressor c(p.items, p.covers, p.params, p.engine, Clock::now() + std::chrono::hours(1));
    // Only item 1 needs a place: the measure reads item j where it stands, but takes the position
    // of item i as an argument.
    c.setItem(1, 0, {100, 100});
    // The prepared outline reaches 20.01 from the centre, so item 0 ends at 59.98 + 20.01 = 79.99,
    // exactly where item 1 begins (100 - 20.01).
    EXPECT_EQ(c.overlapMeasure(0, 0, {59.98, 100}, 1), 0); // touching offset outlines
    const double shallow = c.overlapMeasure(0, 0, {70, 100}, 1);
    const double deep = c.overlapMeasure(0, 0, {95, 100}, 1);
    EXPECT_GT(shallow, 0.05);
    EXPECT_GT(deep, shallow);
    // Weighted, and summed only up to the cap.
    c.weights[0 * 2 + 1] = 3;
    // A cap of 1e300 is never reached, so this is the full sum.
    EXPECT_DOUBLE_EQ(c.weightedOverlap(0, 0, {95, 100}, 1e300), 3 * deep);
    // The cap ends the sum between items and does not clip it: the term that reaches it is still
    // added whole. A result at or above the cap therefore only says "too much" and need not be the
    // full total.
    EXPECT_DOUBLE_EQ(c.weightedOverlap(0, 0, {95, 100}, 1), 3 * deep);
    EXPECT_EQ(c.weightedOverlap(0, 0, {20, 20}, 1e300), 0);
}

TEST(ClampToStrip, KeepsTheShapeInTheBandAndOnTheStripes)
{
    Pair p = twoSquares();
    p.params.repeatLength = 30;
    p.params.repeatWidth = 25;
    Item striped = rectItem(40, 40);
    striped.matchStripe = true;
    striped.stripeX = 5;
    p.items[1] = prepareItem(striped, p.params);
    // Covers are indexed by item and shape, so they are rebuilt once item 1 has been replaced.
    p.covers = buildCovers(p.items);
    Compressor c(p.items, p.covers, p.params, p.engine, Clock::now() + std::chrono::hours(1));
    c.L = 500;
    // Half of the 40 mm side plus the 0.01 by which the prepared outline is larger.
    const double half = 20.01;
    const Vec2 low = c.clampToStrip(0, 0, {-50, 300});
    EXPECT_NEAR(low.x, half, 1e-9);
    EXPECT_NEAR(low.y, 200 - half, 1e-9);
    const Vec2 high = c.clampToStrip(0, 0, {900, -4});
    // The right end is limited by the true box (20), not by the offset outline (20.01), matching
    // the rule x + trueBox.maxX <= L. The other three sides keep the 0.01.
    EXPECT_NEAR(high.x, 500 - 20, 1e-9);
    EXPECT_NEAR(high.y, half, 1e-9);
    // On the stripes the stripe point (x + 5) lands on a multiple of 30, y on one of 25.
    const Vec2 q = c.clampToStrip(1, 0, {101, 63});
    EXPECT_NEAR(q.x, 115, 1e-9); // 106 is nearest to 120
    // 63 lies 12 from 75 and 13 from 50, and 75 is well within the band of 20.01 to 179.99.
    EXPECT_NEAR(q.y, 75, 1e-9);
    EXPECT_TRUE(c.inBounds(1, 0, q));
    // The true box would end at 490 + 20 = 510, past L = 500.
    EXPECT_FALSE(c.inBounds(0, 0, {490, 100})); // beyond the length limit
}

TEST(Separate, RemovesTheOverlapsOfAPushedLayout)
{
    const std::vector<Item> items = testing::generatedItems(10);
    Params params;
    params.width = 500;
    params.gap = 2;
    const std::vector<PreparedItem> prepared = prepareItems(items, params);
    const Covers covers = buildCovers(prepared);
    RunOut layout = greedy(prepared, params);
    std::mt19937 engine(3);
    Compressor c(prepared, covers, params, engine, Clock::now() + std::chrono::seconds(30));
    ASSERT_TRUE(c.load(layout));
    // Generous room (10 % longer), with every piece moved onto the first one's place.
    c.L = layout.length * 1.1;
    // The first piece's position is only known to suit its own size, so each piece is clamped with
    // its own shape. The pile that results is a far harder start than the small push of a normal
    // cut.
    for (int i = 1; i < 10; ++i)
        c.setItem(i, c.shapeChoice[i], c.clampToStrip(i, c.shapeChoice[i], c.positions[0]));
    ASSERT_TRUE(c.separate());
    // Separation changes only the compressor's own state, so positions are copied back by hand.
    // Rotation and angle come from the shape now chosen, not from the greedy placement.
    for (size_t i = 0; i < items.size(); ++i) {
        const Shape& s = prepared[i].shapes[static_cast<size_t>(c.shapeChoice[i])];
        layout.placements[i] = {static_cast<int32_t>(i), true,     c.positions[i].x,
                                c.positions[i].y,        s.rot180, s.angle};
        EXPECT_LE(c.positions[i].x + s.trueBox.maxX, c.L + 1e-6);
    }
    // layout.length still holds the greedy value, so the length to check against is measured from
    // the placed true boxes.
    double reach = 0;
    for (size_t i = 0; i < items.size(); ++i)
        reach = std::max(reach, c.placedShapes[i].trueBox.maxX);
    EXPECT_EQ(faultText(items, layout.placements, params, reach), "");
}

TEST(Compress, ShortensAGreedyLayoutWithoutOverlap)
{
    const std::vector<Item> items = testing::generatedItems(14);
    std::atomic<bool> stop{false};
    Params params;
    params.width = 600;
    params.gap = 1;
    // Params keeps a pointer to the flag, so raising it inside the callback is seen by the running
    // compressor.
    params.stop = &stop;
    const std::vector<PreparedItem> prepared = prepareItems(items, params);
    const Covers covers = buildCovers(prepared);
    RunOut layout = greedy(prepared, params);
    const double before = layout.length;
    std::mt19937 engine(11);
    Compressor c(prepared, covers, params, engine, Clock::now() + std::chrono::seconds(10));
    int improvements = 0;
    // Stops at the first shorter layout; the ten seconds only bound a very slow machine.
    c.compress(layout, Clock::now() + std::chrono::seconds(10),
               [&](const RunOut& shorter) {
                   ++improvements;
                   EXPECT_LT(shorter.length, before);
                   stop = true;
               },
               {});
    // Exactly one means that a shorter layout was found and also that the stop was honoured before
    // a second one could be reported.
    ASSERT_EQ(improvements, 1);
    EXPECT_LT(layout.length, before);
    EXPECT_EQ(faultText(items, layout.placements, params, layout.length), "");
}

TEST(Compress, ShorterLayoutsKeepFixedPiecesGroupsAndStripes)
{
    struct Case
    {
        const char* name;
        bool fixedAndGroups;
        double repeatLength, repeatWidth;
    } cases[] = {{"fixed and grouped", true, 0, 0}, {"striped", false, 40, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Item> items = testing::generatedItems(14);
        if (c.fixedAndGroups) {
            items[4].fixed = true;
            items[4].x = 300;
            items[4].y = 300;
            // Groups are spread over all the pieces, the fixed one included: index 4 gives 4 % 3 -
            // 1 = 0.
            for (size_t k = 0; k < items.size(); ++k)
                items[k].group = static_cast<int32_t>(k % 3) - 1; // none, 0, 1
        }
        // Every second piece is matched, so striped and free pieces have to be separated together.
        // In the first case this sets false throughout.
        for (size_t k = 0; k < items.size(); k += 2)
            items[k].matchStripe = c.repeatLength > 0;
        std::atomic<bool> stop{false};
        Params params;
        params.width = 600;
        params.gap = 1;
        params.repeatLength = c.repeatLength;
        params.repeatWidth = c.repeatWidth;
        params.stop = &stop;
        const std::vector<PreparedItem> prepared = prepareItems(items, params);
        const Covers covers = buildCovers(prepared);
        RunOut layout = greedy(prepared, params);
        // The start must be faultless, otherwise a fault found later could not be blamed on
        // compression.
        ASSERT_EQ(faultText(items, layout.placements, params, layout.length), "");
        const double before = layout.length;
        std::mt19937 engine(11);
        Compressor compressor(prepared, covers, params, engine,
                              Clock::now() + std::chrono::seconds(10));
        int improvements = 0;
        compressor.compress(
            layout, Clock::now() + std::chrono::seconds(10),
            [&](const RunOut& shorter) {
                ++improvements;
                // The reported layout is checked here and the one updated in place after the
                // return, since they are handed over by different routes.
                EXPECT_EQ(faultText(items, shorter.placements, params, shorter.length), "");
                stop = true;
            },
            {});
        EXPECT_EQ(improvements, 1);
        EXPECT_LT(layout.length, before);
        EXPECT_EQ(faultText(items, layout.placements, params, layout.length), "");
    }
}

TEST(Compress, WithoutIterationsEveryAttemptFailsAndTheCutsFollowTheRule)
{
    // With no iterations allowed, separation gives up at once and every cut counts as a failure,
    // which leaves only the cut rule to observe.
    const ScopedEnv maxit("ZQ_NEST_MAXIT", "0");
    const ScopedEnv trace("ZQ_DEBUG_COMPRESS", "1");
    Params params;
    params.width = 300;
    // Two pieces side by side make a 1000 mm layout.
    Item a = rectItem(500 - 0.02, 100);
    const std::vector<PreparedItem> prepared{prepareItem(a, params), prepareItem(a, params)};
    const Covers covers = buildCovers(prepared);
    RunOut layout;
    // Each piece is 499.98 long, 500 with its offset, so the offset outlines meet at x = 500 and
    // the last true edge is 750 + 249.99 = 999.99.
    layout.placements = {{0, true, 250, 60, false, 0}, {1, true, 750, 60, false, 0}};
    layout.placed = 2;
    layout.length = 1000 - 0.01;
    layout.complete = true;
    const RunOut before = layout;
    std::mt19937 engine(1);
    Compressor c(prepared, covers, params, engine, Clock::now() + std::chrono::seconds(1));
    ::testing::internal::CaptureStderr();
    // The 30 ms deadline ends the loop, as no attempt succeeds and no stop flag is set. It has to
    // leave time for at least six attempts.
    c.compress(layout, Clock::now() + std::chrono::milliseconds(30),
               [](const RunOut&) { ADD_FAILURE() << "no attempt can succeed"; }, {});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(layout.length, before.length);
    EXPECT_EQ(layout.placements[1].x, before.placements[1].x);
    // 1.5 %, then halved after each failure until D falls below 0.0008.
    std::vector<double> cuts;
    for (std::size_t at = err.find("comprimir L="); at != std::string::npos && cuts.size() < 6;
         at = err.find("comprimir L=", at + 1)) {
        // "comprimir L=<length> (<cut>%) possivel=<0|1> ok=0 iter=0 sobra=0.0"
        const std::size_t open = err.find(" (", at);
        const std::size_t close = err.find("%)", at);
        const std::size_t eol = err.find('\n', at);
        // Requires the percentage to close before the line ends, so that a cut is not read from a
        // later trace line.
        ASSERT_TRUE(open != std::string::npos && close != std::string::npos && close < eol)
            << err.substr(at, 120);
        EXPECT_NE(err.substr(close, eol - close).find(" ok=0 iter=0 sobra=0.0"),
                  std::string::npos)
            << err.substr(at, eol - at);
        // Skips the space and the bracket: from " (1.50%)" the text taken is "1.50".
        cuts.push_back(std::stod(err.substr(open + 2, close - open - 2)));
    }
    // Fatal on purpose, because the checks below index up to cuts[5].
    ASSERT_EQ(cuts.size(), 6u) << err.substr(0, 400);
    const double expected[] = {1.5, 0.75, 0.375, 0.1875, 0.09375};
    // The trace prints two decimals, so 0.375 can be off by 0.005 after rounding; the tolerance is
    // just above that.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(cuts[k], expected[k], 0.0051) << k;
    // The fifth failure in a row halves D below 0.0008: the next cut is drawn in 0.4..1.2 %.
    EXPECT_GE(cuts[5], 0.4 - 0.005);
    EXPECT_LE(cuts[5], 1.2 + 0.005);
    // 999.99 x 0.985 = 984.99, printed as 985.0. The second cut is taken from the same full
    // length, not from the failed one: 999.99 x 0.9925 = 992.49.
    EXPECT_NE(err.find("comprimir L=985.0 (1.50%)"), std::string::npos);
    EXPECT_NE(err.find("comprimir L=992.5 (0.75%)"), std::string::npos);
}

TEST(Compress, FixedPieceAtTheEndMakesEveryCutImpossible)
{
    const ScopedEnv trace("ZQ_DEBUG_COMPRESS", "1");
    Params params;
    params.width = 300;
    Item fixed = rectItem(100, 100);
    fixed.fixed = true;
    // The fixed piece ends at 900 + 50 = 950, the layout's length, so any shorter limit would need
    // it to move.
    fixed.x = 900;
    fixed.y = 60;
    const std::vector<PreparedItem> prepared{prepareItem(rectItem(100, 100), params),
                                             prepareItem(fixed, params)};
    const Covers covers = buildCovers(prepared);
    RunOut layout;
    layout.placements = {{0, true, 60, 60, false, 0}, {1, true, 900, 60, false, 0}};
    layout.placed = 2;
    layout.length = 950;
    layout.complete = true;
    std::mt19937 engine(1);
    Compressor c(prepared, covers, params, engine, Clock::now() + std::chrono::seconds(1));
    ::testing::internal::CaptureStderr();
    c.compress(layout, Clock::now() + std::chrono::milliseconds(20),
               [](const RunOut&) { ADD_FAILURE() << "the fixed piece ends the marker"; }, {});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(layout.length, 950);
    EXPECT_EQ(err.find("possivel=1"), std::string::npos);
    // Shows that attempts were traced at all; without it the check above would also pass on an
    // empty trace.
    EXPECT_NE(err.find("possivel=0"), std::string::npos);
}

TEST(Compress, AdoptsASharedShorterLayoutAfterItsStrikes)
{
    const ScopedEnv maxit("ZQ_NEST_MAXIT", "0");
    Params params;
    params.width = 300;
    const std::vector<PreparedItem> prepared{prepareItem(rectItem(100, 100), params),
                                             prepareItem(rectItem(100, 100), params)};
    const Covers covers = buildCovers(prepared);
    RunOut layout;
    layout.placements = {{0, true, 60, 60, false, 0}, {1, true, 400, 60, false, 0}};
    layout.placed = 2;
    layout.length = 450;
    layout.complete = true;
    RunOut shorter = layout;
    // The second piece now ends at 170 + 50 = 220 and starts at 120, clear of the first, which
    // ends at 110.
    shorter.placements[1].x = 170;
    shorter.length = 220;
    std::mt19937 engine(1);
    Compressor c(prepared, covers, params, engine, Clock::now() + std::chrono::seconds(1));
    int asked = 0;
    c.compress(layout, Clock::now() + std::chrono::milliseconds(20), {},
               [&](double mine, RunOut& candidate) {
                   ++asked;
                   // At 450 the candidate is handed over, since 449.5 > 220. Once adopted, 219.5
                   // <= 220 refuses it, so the same layout is not taken again and again.
                   if (mine - 0.5 <= shorter.length)
                       return false;
                   candidate = shorter;
                   return true;
               });
    // How often the loop asks depends on the machine's speed within the 20 ms, so only a lower
    // bound is checked.
    EXPECT_GE(asked, 1);
    EXPECT_EQ(layout.length, 220);
    EXPECT_EQ(layout.placements[1].x, 170);
}

} // namespace
} // namespace core::nest
