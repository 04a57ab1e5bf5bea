// Query cost of the spatial grid on marker-like scenes: pieces of 60 to 440 mm laid over a
// 1600 mm wide fabric, 150 mm cells as in the nesting engine.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/geometry/spatial_grid.h"

namespace {

using core::geom::Bounds;
using core::geom::SpatialGrid;

// Builds n random boxes whose x spread grows with n to keep the density about equal: 50 boxes
// start within about 2083 mm, 800 within about 33333 mm.
std::vector<Bounds> scene(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> size(60, 440), y(0, 1600);
    std::uniform_real_distribution<double> x(0, 250.0 * n / 6); // about six pieces across
    std::vector<Bounds> boxes;
    for (int i = 0; i < n; ++i) {
        const double x0 = x(rng), y0 = y(rng);
        // Braces evaluate left to right, so the width is always drawn before the height.
        boxes.push_back({x0, y0, x0 + size(rng), y0 + size(rng)});
    }
    return boxes;
}

void BM_SpatialGridQuery(benchmark::State& state)
{
    std::mt19937 rng(42);
    const std::vector<Bounds> boxes = scene(static_cast<int>(state.range(0)), rng);
    SpatialGrid grid(150);
    for (size_t i = 0; i < boxes.size(); ++i)
        grid.insert(static_cast<int>(i), boxes[i]);
    std::vector<int> out;
    size_t k = 0;
    for (auto _ : state) {
        // out lives outside the loop and keeps its capacity, so later iterations rarely allocate.
        grid.query(boxes[k], out);
        benchmark::DoNotOptimize(out.data());
        k = (k + 1) % boxes.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpatialGridQuery)->Arg(50)->Arg(200)->Arg(800);

void BM_SpatialGridMove(benchmark::State& state)
{
    std::mt19937 rng(42);
    const std::vector<Bounds> boxes = scene(static_cast<int>(state.range(0)), rng);
    SpatialGrid grid(200);
    for (size_t i = 0; i < boxes.size(); ++i)
        grid.insert(static_cast<int>(i), boxes[i]);
    size_t k = 0;
    for (auto _ : state) {
        const int id = static_cast<int>(k);
        // Shifts a copy of the original box, so pieces do not drift further with each lap over the
        // scene.
        Bounds b = boxes[k];
        b.minX += 7;
        b.maxX += 7;
        // Removal comes first because inserting a registered id adds it to its cells again, and
        // the grid would grow with each iteration.
        grid.remove(id);
        grid.insert(id, b);
        k = (k + 1) % boxes.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpatialGridMove)->Arg(800);

} // namespace
