// Left-bottom-fill construction on garment-like scenes (random star-shaped pieces of 30 to 57
// vertices, two rotations): whole start layouts per second, and single placement searches per
// second on a half-built layout (1000 scored draws, 3 coarse descents, 1 fine descent each).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/quenby/src/eval/lbf_eval.h"
#include "engine/quenby/src/optimizer/lbf.h"
#include "engine/quenby/src/quantify/testing/problems.h"
#include "engine/quenby/src/sample/search.h"

namespace quenby {
namespace {

const SamplingCounts kCounts{1000, 0, 3};

void BM_ConstructLbf(benchmark::State& state)
{
    const varnel::SPProblem empty =
        testing::star_problem(10, static_cast<std::uint64_t>(state.range(0)), 200);
    std::size_t copies = 0;
    for (auto _ : state) {
        varnel::Rng rng(1);
        auto built = construct_lbf(empty, rng, kCounts);
        if (!built.ok())
            varnel::invariant_failure("bench start layout failed");
        copies += built->layout().placed_items().size();
    }
    state.counters["copies/s"] =
        benchmark::Counter(static_cast<double>(copies), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConstructLbf)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_LbfSearchPlacement(benchmark::State& state)
{
    // A full start layout with every second copy taken out again; then searches for one more
    // copy of the first item.
    varnel::Rng build_rng(1);
    auto built = construct_lbf(testing::star_problem(10, 6, 200), build_rng, kCounts);
    if (!built.ok())
        varnel::invariant_failure("bench start layout failed");
    varnel::SPProblem problem = std::move(built).value();
    std::vector<varnel::PlacedItemKey> keys;
    for (auto e : problem.layout().placed_items())
        keys.push_back(e.key);
    for (std::size_t i = 0; i < keys.size(); i += 2)
        (void)problem.remove_item(keys[i]);
    const varnel::Item& item = *problem.items()[0].first;
    const varnel::Rect box = problem.layout().container().outer_cd->bbox;
    varnel::Rng rng(3);
    for (auto _ : state) {
        LbfEvaluator eval(problem.layout().cde(), item);
        benchmark::DoNotOptimize(search_placement(item, std::nullopt, eval, kCounts, box, rng));
    }
    state.counters["searches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LbfSearchPlacement)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quenby
