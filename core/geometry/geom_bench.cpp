// The kernel's hot paths: the overlap test of the marker's conflict check and of nesting
// placement, and the offset that builds the outlines they test.
#include "core/geometry/geom.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using core::Vec2;

// A star-shaped outline of n points with radii 80 … 120 mm, like a pattern piece.
std::vector<Vec2> piece(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> r(80, 120);
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n;
        const double rad = r(rng);
        p.push_back({rad * std::cos(a), rad * std::sin(a)});
    }
    return p;
}

// Shifts from far apart (box test only) to deep overlap, so every pruning stage runs.
void BM_Overlaps(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto a = piece(n, 1);
    const auto b = piece(n, 2);
    const auto ba = core::geom::bbox(a);
    const auto bb = core::geom::bbox(b);
    std::vector<Vec2> shifts;
    for (double dx = -260; dx <= 260; dx += 13)
        shifts.push_back({dx, 0.37 * dx});
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::geom::overlaps(a, ba, shifts[k], b, bb));
        k = (k + 1) % shifts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Overlaps)->Arg(16)->Arg(64)->Arg(256);

void BM_Offset(benchmark::State& state)
{
    const auto a = piece(static_cast<int>(state.range(0)), 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(core::geom::offset(a, 5.0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Offset)->Arg(16)->Arg(256);

} // namespace
