#include "engine/quenby/src/eval/sep_eval.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/quenby/src/quantify/collision_loss.h"
#include "engine/quenby/src/quantify/testing/problems.h"

namespace quenby {
namespace {

using testing::at;
using testing::make_problem;
using testing::rect_item;
using varnel::PlacementScore;

// Three 4 x 4 squares on a 100 x 20 strip: a overlaps b, c lies apart.
struct Scene
{
    varnel::SPProblem problem = make_problem(100, 20, {{rect_item(0, 4, 4), 3}});
    varnel::PlacedItemKey a, b, c;
    Scene()
    {
        a = problem.place_item(0, at(10, 10));
        b = problem.place_item(0, at(12, 10));
        c = problem.place_item(0, at(50, 10));
    }
};

TEST(SepEvaluator, ScoresByWeightedOverlapIgnoringTheOwnHazard)
{
    Scene s;
    OverlapTracker t = OverlapTracker::build(s.problem.layout());
    for (int k = 0; k < 2; ++k)
        t.update_weights(); // weights above 1 must be charged
    SepEvaluator ev(s.problem.layout(), t, s.a);

    const PlacementScore here = ev.evaluate(at(10, 10), std::nullopt);
    EXPECT_EQ(here.kind, PlacementScore::Kind::Colliding);
    EXPECT_NEAR(here.loss, t.weighted_overlap_of(s.a), 1e-5f * here.loss);

    // An empty spot is Free with loss 0: the item's own hazard at its present place is never
    // charged.
    const PlacementScore free = ev.evaluate(at(30, 10), std::nullopt);
    EXPECT_EQ(free.kind, PlacementScore::Kind::Free);
    EXPECT_EQ(free.loss, 0.0f);
    // Onto c: charged with c's pair weight (still 1, they never overlapped).
    const PlacementScore on_c = ev.evaluate(at(50, 10), std::nullopt);
    EXPECT_EQ(on_c.kind, PlacementScore::Kind::Colliding);
    const varnel::SimplePolygon& shape_c = *s.problem.layout().placed_item(s.c).shape;
    EXPECT_FLOAT_EQ(on_c.loss, pair_overlap(shape_c, shape_c));
}

TEST(SepEvaluator, ChargesTheExteriorWithItsWeight)
{
    Scene s;
    const OverlapTracker t = OverlapTracker::build(s.problem.layout());
    SepEvaluator ev(s.problem.layout(), t, s.c);
    const PlacementScore out = ev.evaluate(at(99, 10), std::nullopt);
    ASSERT_EQ(out.kind, PlacementScore::Kind::Colliding);
    varnel::SimplePolygon moved = s.problem.layout().placed_item(s.c).shape->clone();
    moved.transform(varnel::Transformation::from_dtransformation(at(49, 0)));
    EXPECT_FLOAT_EQ(out.loss,
                    exterior_overlap(moved, s.problem.layout().cde().exterior().shape->bbox));
}

TEST(SepEvaluator, BoundsStopTheEvaluation)
{
    Scene s;
    const OverlapTracker t = OverlapTracker::build(s.problem.layout());
    SepEvaluator ev(s.problem.layout(), t, s.a);
    const float loss = ev.evaluate(at(10, 10), std::nullopt).loss;
    struct Case
    {
        const char* name;
        varnel::DTransformation where;
        std::optional<PlacementScore> bound;
        PlacementScore::Kind expected;
    };
    const Case cases[] = {
        {"a Free bound rejects any collision", at(10, 10), PlacementScore::free(0),
         PlacementScore::Kind::Rejected},
        {"a Free bound keeps a free place", at(30, 10), PlacementScore::free(0),
         PlacementScore::Kind::Free},
        {"a loss over the bound is rejected", at(10, 10), PlacementScore::colliding(loss * 0.5f),
         PlacementScore::Kind::Rejected},
        {"a loss under the bound is kept", at(10, 10), PlacementScore::colliding(loss * 2.0f),
         PlacementScore::Kind::Colliding},
        {"a Rejected bound is no bound", at(10, 10), PlacementScore::rejected(),
         PlacementScore::Kind::Colliding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ev.evaluate(c.where, c.bound).kind, c.expected);
    }
}

TEST(LossCollector, HazardOverTheRemainingBudgetIsNotAdded)
{
    Scene s;
    const OverlapTracker t = OverlapTracker::build(s.problem.layout());
    LossCollector lc(SepTarget::of(s.problem.layout(), t, s.a));
    const varnel::Hazard* hb = nullptr;
    for (const auto& h : s.problem.layout().cde().hazards()) {
        if (!h.value.entity.is_exterior() && h.value.entity.pk == s.b)
            hb = &h.value;
    }
    ASSERT_NE(hb, nullptr);
    const varnel::SimplePolygon& shape_a = *s.problem.layout().placed_item(s.a).shape;
    const float l = pair_overlap(*hb->shape, shape_a);

    lc.total = 0.0f;
    lc.bound = l * 0.5f;
    EXPECT_TRUE(lc.insert(shape_a, *hb));
    EXPECT_EQ(lc.total, 0.0f);

    lc.bound = l * 2.0f;
    EXPECT_FALSE(lc.insert(shape_a, *hb));
    EXPECT_EQ(lc.total, l);
}

// Handed out to the pool's idle threads, each score reaches take() as evaluate(t, bound()) gives
// it at that moment, also when the bound is loosened after a thread scored a sample ahead
// against the tight one (as the shortlist's worst is when several similar samples go at once).
TEST(SepEvaluator, ScoresHandedOutArriveAsTheyAreEvaluatedInOrder)
{
    Scene s;
    const OverlapTracker t = OverlapTracker::build(s.problem.layout());
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> x(2, 98);
    std::uniform_real_distribution<float> y(2, 18);
    std::vector<varnel::DTransformation> ts;
    for (int k = 0; k < 150; ++k)
        ts.push_back(at(x(rng), y(rng)));

    varnel::WorkerPool pool(4);
    SharedEvaluation shared(pool);
    SepEvaluator reference(s.problem.layout(), t, s.a);
    int rejected_then_kept = 0;
    // At least 40 rounds, and more until the idle threads have taken some of the evaluations:
    // on a busy machine they may not be scheduled at all during the first ones.
    for (int round = 0; round < 40 || (pool.help_time().count() == 0 && round < 4000); ++round) {
        std::vector<PlacementScore> got;
        std::vector<PlacementScore> expected;
        pool.run(4, [&](std::size_t job) {
            if (job != 0)
                return; // the other threads take handed-out evaluations
            SepEvaluator ev(s.problem.layout(), t, s.a);
            ev.share_with(&shared);
            // Tight (any collision rejected) for the first half, then no bound at all.
            auto bound = [&]() -> std::optional<PlacementScore> {
                if (got.size() < ts.size() / 2)
                    return PlacementScore::free(0.0f);
                return std::nullopt;
            };
            ev.evaluate_in_order(ts, bound, [&](std::size_t i, const PlacementScore& score) {
                ASSERT_EQ(i, got.size());
                expected.push_back(reference.evaluate(ts[i], bound()));
                got.push_back(score);
            });
        });
        ASSERT_EQ(got.size(), ts.size());
        for (std::size_t i = 0; i < ts.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", sample " << i);
            EXPECT_EQ(got[i].kind, expected[i].kind);
            EXPECT_EQ(got[i].loss, expected[i].loss);
            rejected_then_kept +=
                i >= ts.size() / 2 && expected[i].kind != PlacementScore::Kind::Free;
        }
    }
    EXPECT_GT(rejected_then_kept, 0);
    EXPECT_GT(pool.help_time().count(), 0);
}

} // namespace
} // namespace quenby
