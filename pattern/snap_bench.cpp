// Cost of one snap (a mouse move) over drafts of straight lines and curves in a grid layout.
#include <benchmark/benchmark.h>

#include <random>

#include "pattern/snap.h"
#include "pattern/testing/sheet_draft.h"

namespace {

void BM_Snap(benchmark::State& state)
{
    const pattern::Draft d = pattern::testing::sheetDraft(static_cast<int>(state.range(0)));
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
