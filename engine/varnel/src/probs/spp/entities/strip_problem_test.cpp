/*
 * Tests strip problems made of small square items, from container creation through placing,
 * removing, width changes, saving and restoring. The helpers centre each item on the origin, so
 * its translation is also its centroid and the expected moves can be read from the numbers.
 * Besides positions, the tests follow item keys, the identity of the container's engine and the
 * remaining demand, which show whether state was kept, replaced or restored.
 */
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/varnel/src/entities/testing/items.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

namespace varnel {
namespace {

using testing::make_item;
using testing::rect;

DTransformation at(float x, float y)
{
    return DTransformation(0.0f, Point{x, y}, false);
}

// The shape settings stay at their defaults; the width test relies on this when it expects the
// collision shape to end exactly at the strip's width.
Strip strip_of(float w, float h)
{
    Strip s;
    s.surrogate_config = testing::test_surrogate_config();
    s.width = w;
    s.height = h;
    return s;
}

SPProblem problem(std::vector<std::uint64_t> demands, float w = 100, float h = 20)
{
    SPInstance inst;
    for (std::size_t i = 0; i < demands.size(); ++i) {
        // The loop index serves as item id, which keeps ids equal to list positions as the problem
        // requires. Each item is a 2 by 2 square.
        inst.items.emplace_back(make_item(i, rect(-1, -1, 1, 1)), demands[i]);
    }
    inst.strip = strip_of(w, h);
    auto p = SPProblem::create(std::move(inst));
    if (!p)
        invariant_failure(p.error().to_string());
    return std::move(p).value();
}

// Every item's remaining demand equals its demand minus its placed copies.
void expect_demand_balance(const SPProblem& p)
{
    // Counts are indexed by item id, one entry per item, so items with no placed copy are checked
    // as well.
    std::vector<std::uint64_t> placed(p.items().size(), 0);
    for (auto e : p.layout().placed_items())
        placed[e.value.item->id] += 1;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(p.remaining_demand()[i] + placed[i], p.items()[i].second) << "item " << i;
    }
}

TEST(SeparationOffset, HalfTheSeparationOrNone)
{
    EXPECT_EQ(separation_offset(4.0f), std::optional<float>(2.0f));
    EXPECT_EQ(separation_offset(0.0f), std::nullopt);
    EXPECT_EQ(separation_offset(-0.0f), std::nullopt);
}

TEST(StripContainer, NonPositiveSidesAreInvalidRects)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    struct Case
    {
        float w, h;
    };
    for (const Case c : {Case{0, 20}, Case{-5, 20}, Case{10, 0}, Case{NAN, 20}}) {
        SCOPED_TRACE(c.w);
        const auto r = make_strip_container(strip_of(c.w, c.h));
        ASSERT_FALSE(r.has_value());
        // The pointer must be checked before the next line dereferences it, hence ASSERT rather
        // than EXPECT.
        ASSERT_NE(r.error().polygon_error(), nullptr);
        EXPECT_EQ(r.error().polygon_error()->kind(), PolygonError::Kind::InvalidRect);
    }
    const auto ok = make_strip_container(strip_of(100, 20));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->base_engine->hazards().size(), 1u);
    EXPECT_TRUE(ok->base_engine->is_static(ok->base_engine->exterior_key()));
    EXPECT_EQ(ok->outer_source->shape->bbox, (Rect{0, 0, 100, 20}));
}

TEST(SPProblem, CreateReportsTheContainerError)
{
    SPInstance inst;
    inst.items.emplace_back(make_item(0, rect(-1, -1, 1, 1)), 3);
    inst.strip = strip_of(0, 20);
    // The instance is passed by value, so inst stays intact and can be corrected and used again
    // below.
    const auto p = SPProblem::create(inst);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().message(), PolygonError::invalid_rect(0, 0, 0, 20).message());
    inst.strip = strip_of(100, 20);
    const auto good = SPProblem::create(inst);
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(good->layout().placed_items().empty());
    EXPECT_EQ(good->remaining_demand(), std::vector<std::uint64_t>{3});
}

TEST(SPProblem, DemandIsCountedOnPlaceAndRemove)
{
    SPProblem p = problem({2, 1});
    const PlacedItemKey a = p.place_item(0, at(10, 10));
    p.place_item(0, at(20, 10));
    EXPECT_EQ(p.remaining_demand(), (std::vector<std::uint64_t>{0, 1}));
    // The death test runs in a child process, so the count in this process stays at 0 for the
    // failed attempt.
    EXPECT_DEATH(p.place_item(0, at(30, 10)), "item demand exhausted");
    const ItemPlacement removed = p.remove_item(a);
    EXPECT_EQ(removed.item_id, 0u);
    EXPECT_EQ(removed.d_transf, at(10, 10));
    EXPECT_EQ(p.remaining_demand(), (std::vector<std::uint64_t>{1, 1}));
    // Uses up the copy just given back. The new placement does not revive the old key, which the
    // last check expects to be stale.
    p.place_item(0, at(30, 10));
    expect_demand_balance(p);
    EXPECT_DEATH((void)p.remove_item(a), "key is not valid anymore");
}

TEST(SPProblem, InvalidWidthChangeChangesNothing)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    SPProblem p = problem({2});
    // At x = 80 the item lies right of the default split of 50. A width change that went ahead
    // would remove and place it again, so the surviving key shows that nothing was touched.
    const PlacedItemKey k = p.place_item(0, at(80, 10));
    const auto base = p.layout().container().base_engine;
    for (float w : {-1.0f, 0.0f, NAN}) {
        SCOPED_TRACE(w);
        const Result<void> r = p.change_strip_width(w);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "strip width must be positive");
        EXPECT_EQ(p.strip_width(), 100.0f);
        EXPECT_EQ(p.layout().container().base_engine, base);
        EXPECT_TRUE(p.layout().placed_items().contains(k));
    }
}

TEST(SPProblem, WidthChangeMovesItemsRightOfTheSplit)
{
    SPProblem p = problem({3});
    const PlacedItemKey left = p.place_item(0, at(20, 10));
    const PlacedItemKey middle = p.place_item(0, at(50, 10)); // centroid exactly at the split
    const PlacedItemKey right = p.place_item(0, at(60, 10));
    // The split is 50 and the shift is -10. The comparison is strict, so the item at 50 stays
    // while the one at 60 moves to 50 and loses its key.
    ASSERT_TRUE(p.change_strip_width(90).ok());
    EXPECT_EQ(p.strip_width(), 90.0f);
    EXPECT_EQ(p.layout().container().outer_cd->bbox.x_max, 90.0f);
    EXPECT_EQ(p.layout().placed_item(left).d_transf, at(20, 10));
    EXPECT_EQ(p.layout().placed_item(middle).d_transf, at(50, 10));
    EXPECT_FALSE(p.layout().placed_items().contains(right));
    std::vector<float> xs;
    for (auto e : p.layout().placed_items()) {
        xs.push_back(e.value.d_transf.translation[0].get());
        EXPECT_EQ(e.value.d_transf.translation[1].get(), 10.0f);
        EXPECT_EQ(e.value.d_transf.rotation.get(), 0.0f);
    }
    // Sorted so that the check does not depend on where re-placed items appear in the iteration.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{20, 50, 50})); // the right item moved by -10
    expect_demand_balance(p);
    // An explicit split position.
    ASSERT_TRUE(p.change_strip_width(95, 10.0f).ok());
    for (auto e : p.layout().placed_items())
        EXPECT_GT(e.value.d_transf.translation[0].get(), 24.0f);
}

TEST(SPProblem, RestoreAcrossWidthChangeRebuildsTheSavedLayout)
{
    SPProblem p = problem({3});
    const PlacedItemKey a = p.place_item(0, at(20, 10));
    p.place_item(0, at(70, 10));
    const SPSolution sol = p.save();
    const auto saved_base = p.layout().container().base_engine;
    // The item at 70 lies right of 50 and moves to 50 under a new key. The placement that follows
    // then takes the last of the three copies, so restoring has to undo the position, the key and
    // the count.
    ASSERT_TRUE(p.change_strip_width(80).ok());
    p.place_item(0, at(40, 10));
    p.restore(sol);
    EXPECT_EQ(p.strip_width(), 100.0f);
    // Compares pointers: the layout must go back to the very engine it was saved with, not to an
    // equal one built anew.
    EXPECT_EQ(p.layout().container().base_engine, saved_base);
    EXPECT_EQ(p.remaining_demand(), std::vector<std::uint64_t>{1});
    EXPECT_EQ(p.layout().placed_items().size(), 2u);
    EXPECT_EQ(p.layout().placed_item(a).d_transf, at(20, 10));
    expect_demand_balance(p);
}

TEST(SPProblem, RestoreOnTheSameContainerKeepsUnchangedKeys)
{
    SPProblem p = problem({4});
    const PlacedItemKey a = p.place_item(0, at(20, 10));
    const PlacedItemKey b = p.place_item(0, at(40, 10));
    const SPSolution sol = p.save();
    (void)p.remove_item(b);
    p.place_item(0, at(60, 10));
    p.place_item(0, at(80, 10));
    p.restore(sol);
    // The removed item returns under its original key b, and the two later placements are gone.
    // Two of four copies are placed again, leaving a demand of 2.
    EXPECT_EQ(p.layout().placed_items().keys(), (std::vector<PlacedItemKey>{a, b}));
    EXPECT_EQ(p.remaining_demand(), std::vector<std::uint64_t>{2});
    // Copies are independent.
    SPProblem copy = p;
    // The copy has its own layout and counts, so this placement must not appear in p.
    copy.place_item(0, at(90, 10));
    EXPECT_EQ(p.layout().placed_items().size(), 2u);
    EXPECT_EQ(copy.layout().placed_items().size(), 3u);
}

TEST(SPSolution, DensityOfPlacedOutlineAreas)
{
    SPProblem p = problem({10}, 10, 4); // strip area 40, items of area 4
    EXPECT_EQ(p.save().density(), 0.0f);
    // Centres at x = 1, 3, 5, 7 and 9 fill the width from 0 to 10 without overlap. Five areas of 4
    // over 40 give 0.5.
    for (int i = 0; i < 5; ++i)
        p.place_item(0, at(1.0f + 2.0f * static_cast<float>(i), 2));
    EXPECT_FLOAT_EQ(p.save().density(), 0.5f);
}

TEST(CentroidX, OfPlacedShapes)
{
    // The square lies away from the origin, so the offset of the first vertex has to be added
    // back: 49 + 1 = 50.
    EXPECT_EQ(centroid_x(rect(49, 9, 51, 11)), 50.0f);
    EXPECT_FLOAT_EQ(centroid_x(testing::polygon({{0, 0}, {3, 0}, {0, 3}})), 1.0f);
}

} // namespace
} // namespace varnel
