// Cost of the cut line of pieces with many vertices (a wavy disc, so concave corners and
// self-crossing offsets both occur).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "pattern/ops/seam_allowance.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace {

void BM_SeamAllowanceOutline(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<core::Vec2> corners;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        const double r = 300 + 8 * std::sin(a * n / 8.0);
        corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const pattern::PatternPiece piece =
        pattern::testing::polygonPiece(corners, 10, pattern::CornerKind::Prolongado);
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern::seamAllowanceOutline(piece, 0.05));
    state.SetComplexityN(n);
}
BENCHMARK(BM_SeamAllowanceOutline)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A clean outline: one pass that finds nothing to remove.
void BM_RemoveSelfCrossingsCleanCircle(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<core::Vec2> circle;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        circle.push_back({300 * std::cos(a), 300 * std::sin(a)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern::removeSelfCrossings(circle));
}
BENCHMARK(BM_RemoveSelfCrossingsCleanCircle)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
