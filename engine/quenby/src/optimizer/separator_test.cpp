#include "engine/quenby/src/optimizer/separator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/quenby/src/optimizer/lbf.h"
#include "engine/quenby/src/quantify/testing/problems.h"

namespace quenby {
namespace {

using testing::at;
using testing::keys_of;
using testing::make_problem;
using testing::rect_item;

SeparatorSettings settings(std::uint64_t workers, std::uint64_t stale = 20,
                           std::uint64_t attempts = 3)
{
    return SeparatorSettings{stale, attempts, workers, SamplingCounts{50, 25, 3}};
}

// Eight items piled up in the middle of a strip with room for all of them.
varnel::SPProblem piled_problem()
{
    varnel::SPProblem p = make_problem(60, 20, {{rect_item(0, 8, 6), 4}, {rect_item(1, 5, 5), 4}});
    for (int k = 0; k < 4; ++k) {
        p.place_item(0, at(30.0f + static_cast<float>(k), 10));
        p.place_item(1, at(30, 10.0f - static_cast<float>(k)));
    }
    return p;
}

struct Placement
{
    std::uint64_t item;
    float rotation, x, y;
    bool operator==(const Placement&) const = default;
};

std::vector<Placement> placements(const varnel::SPSolution& s)
{
    std::vector<Placement> out;
    for (const auto& e : s.layout_snapshot.placed_items) {
        const varnel::DTransformation& t = e.value.d_transf;
        out.push_back(
            {e.value.item->id, t.rotation.get(), t.translation[0].get(), t.translation[1].get()});
    }
    return out;
}

// Overlap of a solution measured afresh, independent of the tracker the separator returned.
float measured_overlap(const varnel::SPSolution& s)
{
    return OverlapTracker::build(varnel::Layout::from_snapshot(s.layout_snapshot)).total_overlap();
}

TEST(Separator, RemovesTheOverlapOfAPiledLayout)
{
    for (std::uint64_t workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        Separator sep(piled_problem(), varnel::Rng(7), settings(workers));
        ASSERT_GT(sep.tracker().total_overlap(), 0.0f);
        const varnel::StopFlag flag;
        SeparationResult r = sep.run_separation(StopSignal{&flag, std::nullopt});
        EXPECT_EQ(r.tracker.total_overlap(), 0.0f);
        EXPECT_EQ(measured_overlap(r.solution), 0.0f);
        EXPECT_EQ(placements(r.solution).size(), 8u);
        // The separator's own state is the returned one.
        EXPECT_EQ(placements(sep.problem().save()), placements(r.solution));
    }
}

TEST(Separator, FreeLayoutReturnsAfterOneIterationUnchanged)
{
    varnel::SPProblem p = make_problem(60, 20, {{rect_item(0, 4, 4), 2}});
    p.place_item(0, at(10, 10));
    p.place_item(0, at(30, 10));
    const std::vector<Placement> before = placements(p.save());
    Separator sep(std::move(p), varnel::Rng(1), settings(2));
    const varnel::StopFlag flag;
    SeparationResult r = sep.run_separation(StopSignal{&flag, std::nullopt});
    EXPECT_EQ(sep.iterations(), 1u);
    EXPECT_EQ(r.tracker.total_overlap(), 0.0f);
    EXPECT_EQ(placements(r.solution), before);
}

TEST(Separator, RaisedStopReturnsTheInitialStateWithoutIterating)
{
    Separator sep(piled_problem(), varnel::Rng(7), settings(2));
    const std::vector<Placement> before = placements(sep.problem().save());
    varnel::StopFlag flag;
    flag.raise();
    SeparationResult r = sep.run_separation(StopSignal{&flag, std::nullopt});
    EXPECT_EQ(sep.iterations(), 0u);
    EXPECT_EQ(placements(r.solution), before);
    EXPECT_EQ(r.tracker.total_overlap(), sep.tracker().total_overlap());
}

TEST(Separator, HopelessLayoutEndsAfterItsAttemptsWithTheLeastOverlap)
{
    // Twelve 8 x 8 items cannot fit in a 30 x 10 strip.
    varnel::SPProblem p = make_problem(30, 10, {{rect_item(0, 8, 8), 12}});
    for (int k = 0; k < 12; ++k)
        p.place_item(0, at(15, 5));
    Separator sep(std::move(p), varnel::Rng(3), settings(2, 3, 2));
    const float start = sep.tracker().total_overlap();
    const varnel::StopFlag flag;
    SeparationResult r = sep.run_separation(StopSignal{&flag, std::nullopt});
    EXPECT_GT(r.tracker.total_overlap(), 0.0f);
    EXPECT_LE(r.tracker.total_overlap(), start);
    // At least attempt_limit attempts of stale_limit iterations each.
    EXPECT_GE(sep.iterations(), 2u * 3u);
    EXPECT_EQ(sep.tracker().total_overlap(), r.tracker.total_overlap());
    EXPECT_EQ(placements(sep.problem().save()), placements(r.solution));
}

// A stop that comes in the middle of an attempt ends it at the next iteration, with the least
// overlap reached so far. The attempt here would last five thousand iterations.
TEST(Separator, StopDuringAnAttemptEndsItAtTheNextIteration)
{
    varnel::SPProblem p = make_problem(30, 10, {{rect_item(0, 8, 8), 12}});
    for (int k = 0; k < 12; ++k)
        p.place_item(0, at(15, 5));
    constexpr std::uint64_t kStale = 5000;
    Separator sep(std::move(p), varnel::Rng(3), settings(2, kStale, 1));
    const float start = sep.tracker().total_overlap();
    varnel::StopFlag flag;
    std::thread stopper([&flag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        flag.raise();
    });
    SeparationResult r = sep.run_separation(StopSignal{&flag, std::nullopt});
    stopper.join();
    EXPECT_LT(sep.iterations(), kStale);
    EXPECT_LE(r.tracker.total_overlap(), start);
    EXPECT_EQ(sep.tracker().total_overlap(), r.tracker.total_overlap());
    EXPECT_EQ(placements(sep.problem().save()), placements(r.solution));
}

TEST(Separator, EqualSeedAndWorkersGiveEqualLayouts)
{
    const varnel::StopFlag flag;
    std::vector<Placement> first;
    for (int run = 0; run < 2; ++run) {
        Separator sep(piled_problem(), varnel::Rng(11), settings(3));
        SeparationResult r = sep.run_separation(StopSignal{&flag, std::nullopt});
        if (run == 0) {
            first = placements(r.solution);
        } else {
            EXPECT_EQ(placements(r.solution), first);
        }
    }
}

TEST(Separator, OneWorkerIterationIsThatWorkersStep)
{
    // Two overlapping items in a roomy strip: the first iteration removes the overlap, so the
    // run returns that iteration's layout, which must be exactly what a worker seeded with the
    // separator generator's first output makes of the loaded state.
    auto two = [] {
        varnel::SPProblem p =
            make_problem(60, 20, {{rect_item(0, 6, 4), 1}, {rect_item(1, 4, 4), 1}});
        p.place_item(0, at(30, 10));
        p.place_item(1, at(32, 11));
        return p;
    };
    varnel::Rng gen(5);
    varnel::SPProblem p = two();
    WorkerState w{p, OverlapTracker(), varnel::Rng(gen.next_u64()), SamplingCounts{50, 25, 3}};
    w.load(p.save(), OverlapTracker::build(p.layout()));
    w.move_items();
    ASSERT_EQ(w.tracker.total_overlap(), 0.0f);

    Separator sep(two(), varnel::Rng(5), settings(1));
    const varnel::StopFlag flag;
    SeparationResult r = sep.run_separation(StopSignal{&flag, std::nullopt});
    EXPECT_EQ(sep.iterations(), 1u);
    EXPECT_EQ(placements(r.solution), placements(w.problem.save()));
}

TEST(Separator, WidthChangeRebuildsTheTrackerWithUnitWeights)
{
    Separator sep(piled_problem(), varnel::Rng(7), settings(2, 2, 1));
    const varnel::StopFlag flag;
    (void)sep.run_separation(StopSignal{&flag, std::nullopt});
    ASSERT_TRUE(sep.change_strip_width(50, std::nullopt).ok());
    EXPECT_EQ(sep.problem().strip_width(), 50.0f);
    const OverlapTracker& t = sep.tracker();
    for (std::uint64_t i = 0; i < t.size(); ++i) {
        for (std::uint64_t j = i; j < t.size(); ++j)
            EXPECT_EQ(t.pair(i, j).weight, 1.0f);
    }
    EXPECT_FALSE(sep.change_strip_width(-1, std::nullopt).ok());
    EXPECT_EQ(sep.problem().strip_width(), 50.0f);
}

// A worker whose searches hand evaluations to idle pool threads makes exactly the moves it makes
// alone: the same layout and the same tracker, bit for bit.
TEST(WorkerState, SharedEvaluationsLeaveTheMovesUnchanged)
{
    varnel::SPProblem start = testing::star_problem(4, 5, 2000);
    varnel::Rng lbf_rng(3);
    varnel::SPProblem built =
        std::move(construct_lbf(std::move(start), lbf_rng, SamplingCounts{200, 0, 3})).value();
    ASSERT_TRUE(built.change_strip_width(built.strip_width() * 0.9f, std::nullopt).ok());
    const varnel::SPSolution state = built.save();
    OverlapTracker tracker = OverlapTracker::build(built.layout());
    for (int k = 0; k < 3; ++k)
        tracker.update_weights();
    ASSERT_GT(tracker.total_overlap(), 0.0f);

    varnel::WorkerPool pool(4);
    SharedEvaluation shared(pool);
    // Six seeds at least; on a busy machine the idle threads may not have been scheduled in
    // time to help yet, so more seeds run until they have.
    for (std::uint64_t seed = 1; seed <= 6 || (pool.help_time().count() == 0 && seed <= 400);
         ++seed) {
        SCOPED_TRACE(seed);
        WorkerState alone{built, tracker, varnel::Rng(seed), SamplingCounts{50, 25, 3}};
        alone.load(state, tracker);
        alone.move_items();
        WorkerState helped{built, tracker, varnel::Rng(seed), SamplingCounts{50, 25, 3}};
        // Job 0 moves the items; the other three threads have nothing of their own to do.
        pool.run(4, [&](std::size_t job) {
            if (job == 0) {
                helped.load(state, tracker);
                helped.move_items(&shared);
            }
        });
        EXPECT_EQ(placements(helped.problem.save()), placements(alone.problem.save()));
        EXPECT_EQ(helped.tracker.total_weighted_overlap(), alone.tracker.total_weighted_overlap());
        EXPECT_EQ(helped.tracker.total_overlap(), alone.tracker.total_overlap());
    }
    EXPECT_GT(pool.help_time().count(), 0); // the other threads did take evaluations
}

TEST(WorkerState, FreeLayoutMovesNothing)
{
    varnel::SPProblem p = make_problem(60, 20, {{rect_item(0, 4, 4), 2}});
    p.place_item(0, at(10, 10));
    p.place_item(0, at(30, 10));
    const auto keys = keys_of(p.layout());
    WorkerState w{p, OverlapTracker::build(p.layout()), varnel::Rng(1), SamplingCounts{50, 25, 3}};
    w.move_items();
    EXPECT_EQ(keys_of(w.problem.layout()), keys);
}

TEST(WorkerState, MovingOneOfTwoOverlappingItemsSkipsTheOther)
{
    varnel::SPProblem p = make_problem(60, 20, {{rect_item(0, 4, 4), 2}});
    const varnel::PlacedItemKey a = p.place_item(0, at(30, 10));
    const varnel::PlacedItemKey b = p.place_item(0, at(31, 10));
    WorkerState w{p, OverlapTracker::build(p.layout()), varnel::Rng(2), SamplingCounts{50, 25, 3}};
    w.move_items();
    EXPECT_EQ(w.tracker.total_overlap(), 0.0f);
    const auto keys = keys_of(w.problem.layout());
    const int kept = static_cast<int>(std::count(keys.begin(), keys.end(), a) +
                                      std::count(keys.begin(), keys.end(), b));
    EXPECT_EQ(kept, 1); // exactly one was relocated (new key); the other was skipped
}

TEST(WorkerState, RelocateInPlaceGivesANewKeyAndTheSameRow)
{
    varnel::SPProblem p = make_problem(60, 20, {{rect_item(0, 4, 4), 2}});
    const varnel::PlacedItemKey a = p.place_item(0, at(30, 10));
    p.place_item(0, at(32, 10));
    WorkerState w{p, OverlapTracker::build(p.layout()), varnel::Rng(2), SamplingCounts{50, 25, 3}};
    const float before = w.tracker.overlap_of(a);
    const std::uint64_t index = w.tracker.index_of(a);
    const varnel::PlacedItemKey na = w.relocate(a, at(30, 10));
    EXPECT_FALSE(na == a);
    EXPECT_EQ(w.tracker.index_of(na), index);
    EXPECT_FLOAT_EQ(w.tracker.overlap_of(na), before);
}

} // namespace
} // namespace quenby
