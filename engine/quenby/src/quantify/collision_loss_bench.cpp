// The pole sum of the separation loss, the largest single cost of a separator worker: one pair
// of shapes with as many poles as garment pieces get (up to 64 each), summed whole and with a
// limit that stops it halfway.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/quenby/src/quantify/collision_loss.h"

namespace quenby {
namespace {

varnel::SimplePolygon square_with_poles(float side, int poles, std::mt19937& rng)
{
    auto r = varnel::SimplePolygon::try_new({{0, 0}, {side, 0}, {side, side}, {0, side}});
    varnel::SimplePolygon p = std::move(r).value();
    std::uniform_real_distribution<float> coord(0.0f, side);
    std::uniform_real_distribution<float> radius(0.02f * side, 0.2f * side);
    varnel::SPSurrogate s;
    for (int k = 0; k < poles; ++k)
        s.poles.push_back({{coord(rng), coord(rng)}, radius(rng)});
    s.ff_pole_count = s.poles.size();
    s.convex_hull_area = side * side;
    p.surrogate = s;
    return p;
}

void BM_PairOverlap(benchmark::State& state)
{
    std::mt19937 rng(5);
    const auto outer = square_with_poles(10, static_cast<int>(state.range(0)), rng);
    const auto inner = square_with_poles(8, static_cast<int>(state.range(1)), rng);
    for (auto _ : state)
        benchmark::DoNotOptimize(pair_overlap(outer, inner));
    state.counters["pole pairs/s"] =
        benchmark::Counter(static_cast<double>(state.range(0) * state.range(1)),
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PairOverlap)->Args({64, 64})->Args({16, 64})->Args({64, 8})->Args({8, 8});

// With a limit at half the weighted overlap the sum stops about halfway.
void BM_PairOverlapWithinHalf(benchmark::State& state)
{
    std::mt19937 rng(5);
    const auto outer = square_with_poles(10, 64, rng);
    const auto inner = square_with_poles(8, 64, rng);
    const float limit = 0.5f * pair_overlap(outer, inner) * 3.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(weighted_pair_overlap_within(outer, inner, 3.0f, limit));
}
BENCHMARK(BM_PairOverlapWithinHalf);

} // namespace
} // namespace quenby
