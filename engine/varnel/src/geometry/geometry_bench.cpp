// Hot paths of the geometry module: containment, moving a placed copy, surrogate generation and
// collision-shape preparation, on seeded random star polygons.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/varnel/src/geometry/collision_shape.h"

namespace varnel {
namespace {

// Builds a polygon with n vertices at evenly spaced, increasing angles and random radii from 60 to
// 200, which keeps it counter-clockwise and free of crossings. The fixed seed gives the same shape
// on each run, so timings stay comparable.
SimplePolygon star(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> radius(60.0f, 200.0f);
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k) {
        const float a = 6.2831855f * static_cast<float>(k) / static_cast<float>(n);
        const float r = radius(rng);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return std::move(SimplePolygon::try_new(pts)).value();
}

SPSurrogateConfig run_surrogate_config()
{
    SPSurrogateConfig c;
    c.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.ff_pole_area_ratio = 0.5f;
    return c;
}

void BM_ContainsPoint(benchmark::State& state)
{
    const auto p = star(static_cast<int>(state.range(0)), 1);
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-200.0f, 200.0f);
    // Queries are drawn before the timed loop, so random number generation is not measured; the
    // square they come from encloses the star, giving both hits and misses.
    std::vector<Point> queries(1024);
    for (auto& q : queries)
        q = {u(rng), u(rng)};
    std::size_t k = 0;
    // The mask wraps the index because 1024 is a power of two: k = 1024 reads query 0 again.
    for (auto _ : state)
        benchmark::DoNotOptimize(p.contains_point(queries[k++ & 1023]));
}
BENCHMARK(BM_ContainsPoint)->Arg(20)->Arg(100)->Arg(400);

void BM_TransformFrom(benchmark::State& state)
{
    auto ref = star(static_cast<int>(state.range(0)), 3);
    (void)ref.generate_surrogate(run_surrogate_config());
    // The clone is made once, after the surrogate exists, and each pass overwrites it from ref, so
    // transformations do not pile up.
    SimplePolygon copy = ref.clone();
    const auto t = Transformation::from_dtransformation(DTransformation(0.7f, {10, 20}, true));
    for (auto _ : state) {
        copy.transform_from(ref, t);
        benchmark::DoNotOptimize(copy.bbox);
    }
}
BENCHMARK(BM_TransformFrom)->Arg(20)->Arg(100);

void BM_GenerateSurrogate(benchmark::State& state)
{
    const auto p = star(static_cast<int>(state.range(0)), 4);
    // The polygon stays the same, so each pass repeats the full surrogate construction.
    for (auto _ : state)
        benchmark::DoNotOptimize(SPSurrogate::try_new(p, run_surrogate_config()));
}
BENCHMARK(BM_GenerateSurrogate)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PrepareItemShape(benchmark::State& state)
{
    ShapeSource src;
    src.shape = std::make_shared<const SimplePolygon>(star(static_cast<int>(state.range(0)), 5));
    // With all three options set, each pass runs the offset, a reduction at 0.001, concavity
    // closing and a second reduction at 0.001 / 10 = 0.0001.
    src.config.max_area_change = 0.001f;
    src.config.offset_distance = 2.5f;
    src.config.concavity_closing = ConcavityClosing{0.01f, 0.01f};
    src.direction = ModifyDirection::Grow;
    for (auto _ : state)
        benchmark::DoNotOptimize(prepare_cd_shape(src));
}
BENCHMARK(BM_PrepareItemShape)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace varnel
