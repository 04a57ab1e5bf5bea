// Separator throughput on a garment-like scene: random star-shaped outlines (30 to 57 vertices)
// built with left-bottom fill, then the strip narrowed by 2 %. Reports separator iterations per
// second and the share of iteration time spent with the workers running on the pool (the rest
// is the separator's own serial work: snapshots, restores, tracker copies, weight updates).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/quenby/src/optimizer/lbf.h"
#include "engine/quenby/src/optimizer/separator.h"
#include "engine/varnel/src/collision_detection/testing/shapes.h"
#include "engine/varnel/src/entities/testing/items.h"

namespace quenby {
namespace {

varnel::SPProblem garment_scene(int kinds, std::uint64_t copies) {
    std::mt19937 rng(42);
    varnel::SPInstance instance;
    for (int k = 0; k < kinds; ++k) {
        auto item = std::make_shared<varnel::Item>(*varnel::testing::make_item(
            static_cast<std::uint64_t>(k),
            varnel::testing::random_star(rng, 0, 0, 6, 15, 30 + 3 * k)));
        item->rotations = varnel::RotationSet::discrete({0.0f, 3.1415927f});
        instance.items.emplace_back(item, copies);
    }
    instance.strip.surrogate_config = varnel::testing::test_surrogate_config();
    instance.strip.height = 120;
    instance.strip.width = 2000;
    auto p = varnel::SPProblem::create(std::move(instance));
    if (!p.ok()) varnel::invariant_failure("bench problem refused");
    varnel::Rng lbf_rng(1);
    auto built = construct_lbf(std::move(p).value(), lbf_rng, SamplingCounts{1000, 0, 3});
    if (!built.ok()) varnel::invariant_failure("bench start layout failed");
    return std::move(built).value();
}

void BM_SeparatorIterations(benchmark::State& state) {
    const auto workers = static_cast<std::uint64_t>(state.range(0));
    const varnel::SPProblem start = garment_scene(10, 6);
    Separator sep(start, varnel::Rng(7), SeparatorSettings{200, 3, workers, {50, 25, 3}});
    const varnel::SPSolution base = sep.problem().save();
    const float narrowed = sep.problem().strip_width() * 0.98f;
    const varnel::StopFlag flag;
    for (auto _ : state) {
        state.PauseTiming();
        sep.restore_state(base, nullptr);
        (void)sep.change_strip_width(narrowed, std::nullopt);
        state.ResumeTiming();
        // One attempt's worth at most: a deadline right away ends the run after its first attempt.
        benchmark::DoNotOptimize(
            sep.run_separation(StopSignal{&flag, Clock::now() + std::chrono::milliseconds(1)})
                .tracker.total_overlap());
    }
    const double it = static_cast<double>(sep.iterations());
    const double total = std::chrono::duration<double>(sep.iteration_time()).count();
    state.counters["iterations/s"] = benchmark::Counter(it, benchmark::Counter::kIsRate);
    const double pool = std::chrono::duration<double>(sep.pool_time()).count();
    state.counters["worker busy"] =
        pool > 0 ? std::chrono::duration<double>(sep.busy_time()).count() /
                       (pool * static_cast<double>(workers))
                 : 0.0;
    state.counters["pool share"] =
        total > 0 ? std::chrono::duration<double>(sep.pool_time()).count() / total : 0.0;
}
BENCHMARK(BM_SeparatorIterations)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quenby
