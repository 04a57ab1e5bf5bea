// Fitting traced outlines: what an import of digitized pieces costs per outline. The outlines
// are garment-like (corners joined by straight and bulging sides) traced every 0.5 mm with a
// little noise, of about 1,000 and 4,000 points.
#include "pattern/polyline_fit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pattern/testing/seeded_rng.h"

namespace {

using core::Vec2;

std::vector<Vec2> tracedOutline(double size, std::uint64_t seed)
{
    pattern::testing::Rng rng(seed);
    const double kPi = 3.141592653589793;
    const int corners = 6;
    std::vector<Vec2> out;
    for (int c = 0; c < corners; ++c) {
        const double a0 = 2 * kPi * c / corners, a1 = 2 * kPi * (c + 1) / corners;
        const double r0 = size * rng.uniform(0.6, 1.0), r1 = size * rng.uniform(0.6, 1.0);
        const Vec2 p0{r0 * std::cos(a0), r0 * std::sin(a0)};
        const Vec2 p1{r1 * std::cos(a1), r1 * std::sin(a1)};
        const Vec2 d = p1 - p0;
        const double bulge = c % 2 == 0 ? 0.0 : 0.15;
        const int n = static_cast<int>(d.length() / 0.5);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / n;
            const Vec2 q = p0 + d * t + Vec2{d.y, -d.x} * (bulge * 4 * t * (1 - t));
            out.push_back(q + Vec2{rng.uniform(-0.03, 0.03), rng.uniform(-0.03, 0.03)});
        }
    }
    return out;
}

void BM_FitTracedOutline(benchmark::State& state)
{
    const std::vector<Vec2> outline = tracedOutline(static_cast<double>(state.range(0)), 7);
    std::size_t segments = 0;
    for (auto _ : state) {
        segments = pattern::fitPolyline(outline, true, 1.0, 28.0).size();
        benchmark::DoNotOptimize(segments);
    }
    state.counters["points"] = static_cast<double>(outline.size());
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_FitTracedOutline)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
