// The greedy decode is the inner loop of the internal engine: one order of generated pieces,
// and the overlap test of two prepared shapes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

#include "core/nest/greedy.h"
#include "core/nest/testing/fixtures.h"

namespace core::nest {
namespace {

// Arguments: pieces, and 1 to decode with a deadline (far away) as the search stage does, so
// that the clock is read between the rows.
void BM_DecodeOrder(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const testing::BenchMarker m = testing::benchMarker(count);
    std::optional<Clock::time_point> deadline;
    if (state.range(1) != 0)
        deadline = Clock::now() + std::chrono::hours(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decodeOrder(m.prepared, m.order, m.params, nullptr, 0, {}, deadline).length);
    state.counters["pieces/s"] = benchmark::Counter(static_cast<double>(count),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeOrder)
    ->Args({50, 0})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ShapeOverlaps(benchmark::State& state)
{
    const std::vector<Item> items = testing::generatedItems(2);
    Params params;
    const Shape a = prepareItem(items[0], params).shapes[0];
    const Shape b = prepareItem(items[1], params).shapes[0].translated({60, 10});
    double dx = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.overlaps({dx, 0}, b));
        dx = dx > 100 ? 0 : dx + 0.37;
    }
}
BENCHMARK(BM_ShapeOverlaps);

} // namespace
} // namespace core::nest
