// Compression's hot path: overlap removal on a generated marker pushed 1.5 % shorter, for a
// fixed number of iterations (ZQ_NEST_MAXIT), and one overlap measure of two overlapping shapes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/nest/compress.h"
#include "core/nest/testing/fixtures.h"

namespace core::nest {
namespace {

void BM_SeparatePushedLayout(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const testing::BenchMarker m = testing::benchMarker(count);
    const std::vector<PreparedItem>& prepared = m.prepared;
    const Covers covers = buildCovers(prepared);
    const RunOut layout = decodeOrder(prepared, m.order, m.params);
    setenv("ZQ_NEST_MAXIT", "20", 1);
    for (auto _ : state) {
        std::mt19937 engine(1);
        Compressor c(prepared, covers, m.params, engine, Clock::now() + std::chrono::hours(1));
        c.load(layout);
        c.L = 0.985 * layout.length;
        for (int i = 0; i < count; ++i) {
            const Shape& s =
                prepared[static_cast<size_t>(i)].shapes[static_cast<size_t>(c.shapeChoice[i])];
            if (c.positions[i].x + s.trueBox.maxX > c.L)
                c.setItem(i, c.shapeChoice[i], {c.L - s.trueBox.maxX, c.positions[i].y});
        }
        benchmark::DoNotOptimize(c.separate());
    }
    unsetenv("ZQ_NEST_MAXIT");
}
BENCHMARK(BM_SeparatePushedLayout)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace core::nest
