// Separator throughput on a garment-like scene: random star-shaped outlines (30 to 57 vertices)
// built with left-bottom fill, then the strip narrowed by 2 %. Reports separator iterations per
// second and the share of iteration time spent with the workers running on the pool (the rest
// is the separator's own serial work: snapshots, restores, tracker copies, weight updates).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/quenby/src/optimizer/lbf.h"
#include "engine/quenby/src/optimizer/separator.h"
#include "engine/quenby/src/quantify/testing/problems.h"

namespace quenby {
namespace {

// The start layout of ten kinds of star outline, six copies each.
varnel::SPProblem garment_scene(int kinds, std::uint64_t copies)
{
    varnel::SPProblem p = testing::star_problem(kinds, copies, 2000);
    varnel::Rng lbf_rng(1);
    auto built = construct_lbf(std::move(p), lbf_rng, SamplingCounts{1000, 0, 3});
    if (!built.ok())
        varnel::invariant_failure("bench start layout failed");
    return std::move(built).value();
}

void BM_SeparatorIterations(benchmark::State& state)
{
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
    state.counters["worker busy"] = pool > 0
                                        ? std::chrono::duration<double>(sep.busy_time()).count() /
                                              (pool * static_cast<double>(workers))
                                        : 0.0;
    state.counters["pool share"] =
        total > 0 ? std::chrono::duration<double>(sep.pool_time()).count() / total : 0.0;
}
BENCHMARK(BM_SeparatorIterations)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace quenby
