// Face extraction runs after every edit of the drawing. These measure it on drawings of growing
// size.
#include "pattern/faces.h"
#include "pattern/testing/grid_draft.h"

#include <benchmark/benchmark.h>

namespace {

using core::Vec2;

// n closed outlines side by side, each two straight sides and two curves.
pattern::Draft outlines(int n)
{
    pattern::Draft d;
    for (int i = 0; i < n; ++i) {
        const double x = 300.0 * i;
        const int a = d.addPoint({x, 0});
        const int b = d.addPoint({x + 200, 0});
        const int c = d.addPoint({x + 220, 400});
        const int e = d.addPoint({x - 20, 400});
        d.addLine(a, b);
        d.addCurve(b, c, {x + 260, 120}, {x + 180, 300});
        d.addLine(c, e);
        d.addCurve(e, a, {x + 40, 300}, {x - 60, 120});
        d.addLine(d.addPoint({x + 100, -20}), d.addPoint({x + 100, 420})); // centre line
    }
    return d;
}

void BM_ExtractFacesGrid(benchmark::State& state)
{
    const pattern::Draft d = pattern::testing::gridDraft(static_cast<int>(state.range(0)));
    std::size_t faces = 0;
    for (auto _ : state) {
        faces = pattern::extractFaces(d, 0.01).size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_ExtractFacesGrid)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_ExtractFacesCurvedOutlines(benchmark::State& state)
{
    const pattern::Draft d = outlines(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern::extractFaces(d, 0.01));
    state.counters["lines"] = static_cast<double>(d.lines.size());
}
BENCHMARK(BM_ExtractFacesCurvedOutlines)->Arg(4)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace
