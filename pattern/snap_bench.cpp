// Cost of one snap (a mouse move) over drafts of straight lines and curves in a grid layout.
#include <benchmark/benchmark.h>

#include <random>

#include "pattern/snap.h"

namespace {

pattern::Draft draftOf(int n)
{
    pattern::Draft d;
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> jitter(-20, 20);
    for (int i = 0; i < n; ++i) {
        const double x = (i % 40) * 50.0, y = (i / 40) * 50.0;
        const int a = d.addPoint({x, y});
        const int b = d.addPoint({x + 60 + jitter(rng), y + 40 + jitter(rng)});
        if (i % 3 == 0)
            d.addCurve(a, b, {x + 10, y + 50}, {x + 50, y - 10});
        else
            d.addLine(a, b);
    }
    return d;
}

void BM_Snap(benchmark::State& state)
{
    const pattern::Draft d = draftOf(static_cast<int>(state.range(0)));
    pattern::SnapQuery q;
    q.radius = 4;
    q.hasRef = true;
    q.ref = {10, 10};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, 2000), y(0, 50.0 * state.range(0) / 40);
    for (auto _ : state) {
        q.pos = {x(rng), y(rng)};
        benchmark::DoNotOptimize(pattern::snap(d, q));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Snap)->Arg(200)->Arg(2000);

} // namespace
