/*
 * Checks the start-layout constructor and the score it minimises on small problems of rectangles
 * and L-shapes. The construction tests seed their own generator and judge a finished layout by
 * counts, collisions and strip width, or against a second run, instead of by fixed coordinates.
 * Two tests cover failing paths: an item that cannot fit and a strip with nothing placed.
 */
#include "engine/quenby/src/optimizer/lbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/quenby/src/eval/lbf_eval.h"
#include "engine/quenby/src/sample/testing/test_items.h"
#include "engine/varnel/src/probs/spp/io/solution_io.h"

namespace quenby {
namespace {

using testing::make_item;
using varnel::RotationSet;
using varnel::SharedItem;

constexpr float pi = 3.14159265358979f;
const SamplingCounts kLbfCounts{1000, 0, 3};

// Centred on the origin, so a translation gives the rectangle's centre. The external id is 100
// more than the index, which shows which of the two a message prints.
SharedItem rect(float w, float h, std::uint64_t id, RotationSet r = RotationSet::fixed())
{
    const float x = w / 2.0f, y = h / 2.0f;
    return make_item({{-x, -y}, {x, -y}, {x, y}, {-x, y}}, std::move(r), std::nullopt, {}, id,
                     100 + id);
}

SharedItem ell(std::uint64_t id)
{
    return make_item({{0, 0}, {30, 0}, {30, 8}, {8, 8}, {8, 30}, {0, 30}},
                     RotationSet::discrete({0.0f, pi / 2.0f, pi, 1.5f * pi}), std::nullopt,
                     {-10.0f, -10.0f}, id, 100 + id);
}

float largest_x_max(const varnel::SPProblem& p)
{
    float x = -std::numeric_limits<float>::infinity();
    for (auto e : p.layout().placed_items())
        x = std::max(x, e.value.shape->bbox.x_max);
    return x;
}

// The 20 x 20 items have the larger key, but item 3 has demand 0 and adds no entry. Items 0 and 2
// tie and keep index order.
TEST(LbfCopyOrder, LargestFirstTiesInItemOrder)
{
    const auto problem = testing::make_problem(
        {{rect(10, 10, 0), 2}, {rect(20, 20, 1), 1}, {rect(10, 10, 2), 2}, {rect(20, 20, 3), 0}},
        100.0f, 100.0f);
    EXPECT_EQ(lbf_copy_order(problem), (std::vector<std::uint64_t>{1, 0, 0, 2, 2}));
}

TEST(ConstructLbf, PlacesEveryCopyWithoutOverlapAndFitsTheStrip)
{
    struct Case
    {
        const char* name;
        float start_width;
        float separation;
    };
    // At width 20 neither side of the 40 x 30 rectangle fits, so the strip has to grow through 24
    // and 28.8 to at least 34.56.
    const Case cases[] = {
        {"fits the initial strip", 200.0f, 0.0f},
        {"needs widening", 20.0f, 0.0f},
        {"with separation", 200.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto problem = testing::make_problem(
            {{rect(40, 30, 0, RotationSet::discrete({0.0f, pi / 2.0f})), 3}, {ell(1), 4}}, 100.0f,
            c.start_width, c.separation);
        varnel::Rng rng(17);
        auto built = construct_lbf(std::move(problem), rng, kLbfCounts);
        ASSERT_TRUE(built.ok()) << built.error().to_string();
        EXPECT_EQ(built->layout().placed_items().size(), 7u);
        EXPECT_EQ(built->remaining_demand(), (std::vector<std::uint64_t>{0, 0}));
        EXPECT_EQ(varnel::count_colliding_items(built->layout()), 0u);
        const float d = c.separation > 0.0f ? 0.5f * c.separation : 0.0f;
        // Exact equality works because this repeats fit_strip's float arithmetic in the same
        // order.
        EXPECT_EQ(built->strip_width(), largest_x_max(*built) * 1.00001f + d);
    }
}

TEST(ConstructLbf, EqualSeedsGiveEqualLayouts)
{
    auto run = [](std::uint64_t seed) {
        auto problem = testing::make_problem({{ell(0), 5}}, 80.0f, 100.0f);
        varnel::Rng rng(seed);
        auto built = construct_lbf(std::move(problem), rng, kLbfCounts);
        // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and this
        // lambda returns a string.
        EXPECT_TRUE(built.ok());
        return varnel::solution_json(varnel::export_solution(built->save()));
    };
    EXPECT_EQ(run(5), run(5));
}

// The 150 tall item goes first because of its larger key, and no width makes it fit a height of
// 100. The limit is about 329, so the strip grows ten times, from 50 to about 310, before the
// error.
TEST(ConstructLbf, ItemTallerThanTheStripFails)
{
    auto problem =
        testing::make_problem({{rect(10, 10, 0), 1}, {rect(10, 150, 1), 1}}, 100.0f, 50.0f);
    varnel::Rng rng(1);
    auto built = construct_lbf(std::move(problem), rng, SamplingCounts{50, 0, 3});
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error().to_string(), "could not construct an initial placement for item 101");
    EXPECT_EQ(ConstructionError{101}.debug(), "ConstructionError { external_id: 101 }");
}

TEST(FitStrip, EmptyLayoutCannotBeFitted)
{
    auto problem = testing::make_problem({{rect(10, 10, 0), 1}}, 100.0f, 50.0f);
    auto r = fit_strip(problem);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().to_string(), "cannot fit an empty strip");
}

TEST(LbfEvaluator, LeftOutweighsBottomAndCollisionsAreRejected)
{
    auto problem = testing::make_problem({{rect(10, 10, 0), 2}}, 100.0f, 100.0f);
    (void)problem.place_item(0, varnel::DTransformation(0.0f, {50.0f, 50.0f}, false));
    const varnel::Item& item = *problem.items()[0].first;
    LbfEvaluator eval(problem.layout().cde(), item);
    auto at = [](float x, float y) { return varnel::DTransformation(0.0f, {x, y}, false); };

    const PlacementScore a = eval.evaluate(at(20.0f, 10.0f), std::nullopt);
    const PlacementScore b = eval.evaluate(at(19.0f, 19.5f), PlacementScore::free(0.0f));
    ASSERT_EQ(a.kind, ScoreKind::Free);
    // (x_max + pole x) x 10 + (y_max + pole y): (25 + 20) x 10 + (15 + 10).
    EXPECT_FLOAT_EQ(a.loss, 475.0f);
    // b scores (24 + 19) x 10 + (24.5 + 19.5) = 474, just below the 475 of a.
    EXPECT_TRUE(score_better(b, a)); // 1 to the left beats 9.5 up
    // Spans x from 50 to 60 and so meets the placed square, which spans 45 to 55.
    EXPECT_EQ(eval.evaluate(at(55.0f, 50.0f), std::nullopt).kind, ScoreKind::Rejected);
    EXPECT_EQ(eval.evaluate(at(4.0f, 50.0f), std::nullopt).kind,
              ScoreKind::Rejected); // crosses x = 0
    EXPECT_EQ(eval.evaluate(at(5.0f, 50.0f), std::nullopt).kind,
              ScoreKind::Rejected); // touches x = 0
}

} // namespace
} // namespace quenby
