/*
 * Checks the tracker against real layouts of small rectangles on a strip. Each test places items
 * through the problem, builds a tracker from the resulting layout and compares its entries with
 * the loss functions or with sums written out plainly. Moves follow the order the tracker needs:
 * remove the item, place it again, then rekey. Sums that must agree bit for bit are compared with
 * EXPECT_EQ, and several values worked out by a separate formula with a float tolerance.
 */
#include "engine/quenby/src/quantify/tracker.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/quenby/src/quantify/collision_loss.h"
#include "engine/quenby/src/quantify/testing/problems.h"

namespace quenby {
namespace {

using testing::at;
using testing::keys_of;
using testing::make_problem;
using testing::rect_item;

// Four 4 x 4 squares on a 100 x 20 strip: a and b overlap, c is free, d sticks out on the left.
struct Scene
{
    varnel::SPProblem problem = make_problem(100, 20, {{rect_item(0, 4, 4), 4}});
    varnel::PlacedItemKey a, b, c, d;
    Scene()
    {
        // The order of placement fixes the indices the tests use: a is 0, b is 1, c is 2 and d is
        // 3. In x, a spans 3 to 7 and b 5 to 9, so they share a 2 x 4 area; d spans -1 to 3 and
        // sticks out by 1.
        a = problem.place_item(0, at(5, 5));
        b = problem.place_item(0, at(7, 5));
        c = problem.place_item(0, at(50, 10));
        d = problem.place_item(0, at(1, 15));
    }
    const varnel::SimplePolygon& shape(varnel::PlacedItemKey k) const
    {
        return *problem.layout().placed_item(k).shape;
    }
    varnel::Rect container_box() const { return problem.layout().cde().exterior().shape->bbox; }
};

TEST(OverlapTracker, BuildMeasuresPairsAndExterior)
{
    Scene s;
    const OverlapTracker t = OverlapTracker::build(s.problem.layout());
    ASSERT_EQ(t.size(), 4u);
    // Indices follow slot order.
    EXPECT_EQ(t.index_of(s.a), 0u);
    EXPECT_EQ(t.index_of(s.d), 3u);

    // The shapes are passed in the order of the last measurement, that of b, since swapping them
    // changes the order in which pole terms are added.
    const float ab = pair_overlap(s.shape(s.b), s.shape(s.a));
    EXPECT_FLOAT_EQ(t.pair(0, 1).overlap, ab);
    // Both index orders lead to the same cell of the upper triangle.
    EXPECT_FLOAT_EQ(t.pair(1, 0).overlap, ab);
    const float dx = exterior_overlap(s.shape(s.d), s.container_box());
    EXPECT_FLOAT_EQ(t.exterior(3).overlap, dx);
    for (std::uint64_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.pair(i, i).overlap, 0.0f);
        // Index 2 is the free item c, so its whole row must be zero, whichever side it is read
        // from.
        EXPECT_EQ(t.pair(i, 2).overlap, 0.0f);
        if (i != 3) {
            EXPECT_EQ(t.exterior(i).overlap, 0.0f);
        }
    }
    EXPECT_FLOAT_EQ(t.overlap_of(s.a), ab);
    EXPECT_FLOAT_EQ(t.overlap_of(s.b), ab);
    EXPECT_EQ(t.overlap_of(s.c), 0.0f);
    EXPECT_FLOAT_EQ(t.overlap_of(s.d), dx);
    // The pair a, b appears in the row sums of both items but counts once in the total.
    EXPECT_FLOAT_EQ(t.total_overlap(), ab + dx);
    EXPECT_FLOAT_EQ(t.total_weighted_overlap(), ab + dx);
}

TEST(OverlapTracker, FreeLayoutHasNoOverlapAndWeightsStayAtOne)
{
    varnel::SPProblem p = make_problem(100, 20, {{rect_item(0, 4, 4), 3}});
    p.place_item(0, at(5, 5));
    p.place_item(0, at(20, 5));
    p.place_item(0, at(40, 5));
    OverlapTracker t = OverlapTracker::build(p.layout());
    EXPECT_EQ(t.total_overlap(), 0.0f);
    // With no overlap the largest is 0 as well, so this also covers the case where dividing by it
    // would give NaN. The decay to 0.95 is cut off at 1.
    t.update_weights();
    for (std::uint64_t i = 0; i < 3; ++i) {
        for (std::uint64_t j = i; j < 3; ++j)
            EXPECT_EQ(t.pair(i, j).weight, 1.0f);
        EXPECT_EQ(t.exterior(i).weight, 1.0f);
    }
}

TEST(OverlapTracker, WeightsGrowWithOverlapDecayWithoutAndStayCapped)
{
    Scene s;
    OverlapTracker t = OverlapTracker::build(s.problem.layout());
    const float ab = t.pair(0, 1).overlap;
    const float dx = t.exterior(3).overlap;
    // Equal overlaps would both double, and the check of the growth between 1.2 and 2.0 would then
    // show nothing.
    ASSERT_NE(ab, dx);
    const float largest = std::max(ab, dx);
    const float smaller = std::min(ab, dx);
    t.update_weights();
    const float w_ab = t.pair(0, 1).weight;
    const float w_dx = t.exterior(3).weight;
    // The largest overlap doubles its weight exactly; the smaller grows by 1.2 .. 2.0.
    EXPECT_EQ(std::max(w_ab, w_dx), 2.0f);
    EXPECT_FLOAT_EQ(std::min(w_ab, w_dx), 1.2f + 0.79999995f * (smaller / largest));
    EXPECT_EQ(t.pair(0, 2).weight, 1.0f); // no overlap: 0.95, but never below 1
    // Item a overlaps only b, so its weighted sum is a single product.
    EXPECT_FLOAT_EQ(t.weighted_overlap_of(s.a), ab * w_ab);

    // The largest overlap doubles its weight each time: 2^33 is about 8.6e9 and 2^34 passes 1e10,
    // so 41 updates in all are enough to reach the cap.
    for (int k = 0; k < 40; ++k)
        t.update_weights();
    EXPECT_EQ(std::max(t.pair(0, 1).weight, t.exterior(3).weight), 1e10f);

    // Once apart, the pair's weight decays by 5 % per update.
    OverlapTracker u = OverlapTracker::build(s.problem.layout());
    // Three updates raise the weight to at least 1.2^3 = 1.728, so one decay of 5 % stays above
    // the floor of 1 and can be seen.
    for (int k = 0; k < 3; ++k)
        u.update_weights();
    const float before = u.pair(0, 1).weight;
    const varnel::ItemPlacement moved = s.problem.remove_item(s.b);
    const varnel::PlacedItemKey nb = s.problem.place_item(moved.item_id, at(80, 10));
    // Rekeying sets the pair's overlap to 0 but leaves its weight, so the next update takes the
    // decay branch for it.
    u.rekey_item(s.problem.layout(), s.b, nb);
    u.update_weights();
    EXPECT_FLOAT_EQ(u.pair(0, 1).weight, before * 0.95f);
}

TEST(OverlapTracker, RekeyKeepsIndexAndWeightsAndMeasuresTheNewPlace)
{
    Scene s;
    OverlapTracker t = OverlapTracker::build(s.problem.layout());
    // Raises the weight above its starting value, so that a rekey which reset weights to 1 would
    // be noticed.
    t.update_weights();
    const float w = t.pair(0, 1).weight;
    const std::uint64_t index = t.index_of(s.b);

    // Moved onto c instead of a.
    const varnel::ItemPlacement moved = s.problem.remove_item(s.b);
    // Now b spans 49 to 53 in x and c spans 48 to 52, so they overlap, while a is left free.
    const varnel::PlacedItemKey nb = s.problem.place_item(moved.item_id, at(51, 10));
    t.rekey_item(s.problem.layout(), s.b, nb);
    EXPECT_EQ(t.index_of(nb), index);
    EXPECT_EQ(t.pair(0, 1).weight, w);
    EXPECT_EQ(t.pair(0, 1).overlap, 0.0f);
    EXPECT_GT(t.pair(1, 2).overlap, 0.0f);
    // The measurement of b also wrote the cell that c reads, so c needs no measurement of its own.
    EXPECT_EQ(t.overlap_of(s.c), t.pair(1, 2).overlap);

    // The rekey took the old key out of the index, so looking it up ends the process.
    EXPECT_DEATH((void)t.index_of(s.b), "invalid SecondaryMap key used");
}

TEST(OverlapTracker, CopiesAreIndependentValues)
{
    Scene s;
    const OverlapTracker t = OverlapTracker::build(s.problem.layout());
    OverlapTracker copy = t;
    copy.update_weights();
    EXPECT_EQ(t.pair(0, 1).weight, 1.0f);
    EXPECT_GT(copy.pair(0, 1).weight, 1.0f);
    // Raising weights leaves the overlaps alone, so the plain totals still agree exactly.
    EXPECT_EQ(copy.total_overlap(), t.total_overlap());
}

// An item's sums walk its row of the triangle: they equal the plain sums over pair(e, j) in
// index order, bit for bit, for every item of a crowded layout.
TEST(OverlapTracker, ItemSumsAreThePlainSumsOverItsRow)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> x(3, 40);
    std::uniform_real_distribution<float> y(3, 17);
    varnel::SPProblem p = make_problem(40, 20, {{rect_item(0, 5, 4), 30}});
    for (int k = 0; k < 30; ++k)
        p.place_item(0, at(x(rng), y(rng)));
    OverlapTracker t = OverlapTracker::build(p.layout());
    // At weight 1 the weighted and plain sums would be equal, so one update is made to tell them
    // apart.
    t.update_weights();
    for (const varnel::PlacedItemKey key : keys_of(p.layout())) {
        const std::uint64_t e = t.index_of(key);
        float plain = 0.0f;
        float weighted = 0.0f;
        // Float addition depends on order, so this loop must run j upwards from 0 and add the
        // exterior entry last, as row_sum does.
        for (std::uint64_t j = 0; j < t.size(); ++j) {
            plain += t.pair(e, j).overlap;
            weighted += t.pair(e, j).overlap * t.pair(e, j).weight;
        }
        EXPECT_EQ(t.overlap_of(key), plain + t.exterior(e).overlap);
        EXPECT_EQ(t.weighted_overlap_of(key),
                  weighted + t.exterior(e).overlap * t.exterior(e).weight);
    }
}

// The separator reads its totals in one pass and raises the weights while the workers copy the
// table: both must give the bits of the plain functions, or runs would change with the worker
// count. A crowded layout with weights raised a few times already.
TEST(OverlapTracker, OnePassTotalsAndRaisedCopyMatchThePlainFunctions)
{
    std::mt19937 rng(7);
    // Centres from -2 to 42 let the 5-wide items stick out on both sides of the 40-wide strip, so
    // exterior entries take part in the totals too.
    std::uniform_real_distribution<float> x(-2, 42);
    std::uniform_real_distribution<float> y(1, 19);
    varnel::SPProblem p = make_problem(40, 20, {{rect_item(0, 5, 4), 30}});
    for (int k = 0; k < 30; ++k)
        p.place_item(0, at(x(rng), y(rng)));
    OverlapTracker t = OverlapTracker::build(p.layout());
    for (int k = 0; k < 3; ++k)
        t.update_weights();

    const OverlapTracker::Totals totals = t.totals();
    EXPECT_EQ(totals.overlap, t.total_overlap());
    EXPECT_EQ(totals.weighted, t.total_weighted_overlap());
    float largest = 0.0f;
    for (std::uint64_t i = 0; i < t.size(); ++i) {
        largest = std::max(largest, t.exterior(i).overlap);
        // Starting at the diagonal visits each stored cell once.
        for (std::uint64_t j = i; j < t.size(); ++j)
            largest = std::max(largest, t.pair(i, j).overlap);
    }
    EXPECT_EQ(totals.largest, largest);

    OverlapTracker updated = t;
    updated.update_weights();
    // Starts from a tracker of size 0, so assign_raised has to resize the tables and replace the
    // index. The temporary problem may go away after this line because the tracker keeps no
    // reference to its layout.
    OverlapTracker raised = OverlapTracker::build(make_problem(10, 10, {}).layout());
    raised.assign_raised(t, totals.largest);
    ASSERT_EQ(raised.size(), updated.size());
    for (std::uint64_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(raised.exterior(i).weight, updated.exterior(i).weight);
        EXPECT_EQ(raised.exterior(i).overlap, updated.exterior(i).overlap);
        for (std::uint64_t j = i; j < t.size(); ++j) {
            EXPECT_EQ(raised.pair(i, j).weight, updated.pair(i, j).weight) << i << " " << j;
            EXPECT_EQ(raised.pair(i, j).overlap, updated.pair(i, j).overlap);
        }
    }
    // Equal tables are not enough: the keys must also lead to the same rows.
    for (const varnel::PlacedItemKey key : keys_of(p.layout()))
        EXPECT_EQ(raised.index_of(key), updated.index_of(key));
    EXPECT_EQ(raised.total_weighted_overlap(), updated.total_weighted_overlap());
}

} // namespace
} // namespace quenby
