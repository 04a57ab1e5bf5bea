// Placement queries on layouts of garment-like items: 50, 200 and 800 placed pieces (outlines
// of 50 to 300 vertices, 100 to 600 mm wide) on a strip 1500 mm high, queried at seeded random
// places. Reports queries per second; the cost per query should grow far slower than the
// item count (index bisection, block skipping, fail-fast poles).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/collision_detection/testing/shapes.h"

namespace varnel {
namespace {

using testing::shared;

// A star-shaped piece about the origin: a superellipse of half sizes (a, b) with a few smooth
// bumps and hollows (armholes, necklines), sampled at n angles.
SimplePolygon garment_piece(std::mt19937& rng)
{
    std::uniform_real_distribution<double> half_w(50, 300), half_h(50, 200), phase(0, 2 * M_PI);
    std::uniform_int_distribution<int> verts(50, 300), lobes(2, 5);
    const double a = half_w(rng), b = half_h(rng), ph = phase(rng);
    const int n = verts(rng), k = lobes(rng);
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double c = std::cos(t), s = std::sin(t);
        const double super =
            std::pow(std::pow(std::abs(c), 4.0) + std::pow(std::abs(s), 4.0), -0.25);
        const double bump = 1.0 + 0.12 * std::sin(k * t + ph);
        pts.push_back(
            {static_cast<float>(a * super * bump * c), static_cast<float>(b * super * bump * s)});
    }
    SimplePolygon p = testing::polygon(pts);
    SPSurrogateConfig cfg;
    cfg.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    cfg.ff_pole_area_ratio = 0.5f;
    if (auto e = p.generate_surrogate(cfg))
        invariant_failure(e->message());
    return p;
}

SimplePolygon moved(const SimplePolygon& p, const DTransformation& dt)
{
    SimplePolygon q = p.clone();
    q.transform(Transformation::from_dtransformation(dt));
    return q;
}

struct Scene
{
    std::vector<SimplePolygon> pool;
    std::unique_ptr<CDEngine> engine;
    std::vector<HazardKey> keys;
    std::vector<DTransformation> placements;
    float width = 0.0f;
    static constexpr float kHeight = 1500.0f;
};

// Items on shelves of 3 rows, cells 650 x 500 mm, so that neighbours nearly touch.
const Scene& scene(int n)
{
    static std::map<int, std::unique_ptr<Scene>> cache;
    auto& slot = cache[n];
    if (slot)
        return *slot;
    slot = std::make_unique<Scene>();
    Scene& s = *slot;
    std::mt19937 rng(2026);
    for (int i = 0; i < 24; ++i)
        s.pool.push_back(garment_piece(rng));
    const int cols = (n + 2) / 3;
    s.width = 650.0f * static_cast<float>(cols);
    s.engine = std::make_unique<CDEngine>(std::vector<Hazard>{Hazard::make(
        HazardEntity::exterior(), shared(testing::rect(0, 0, s.width, Scene::kHeight)))});
    for (int i = 0; i < n; ++i) {
        const float x = 325.0f + 650.0f * static_cast<float>(i / 3);
        const float y = 250.0f + 500.0f * static_cast<float>(i % 3);
        const DTransformation dt(i % 2 == 0 ? 0.0f : 3.1415927f, Point{x, y}, false);
        const std::size_t which = static_cast<std::size_t>(i) % s.pool.size();
        s.keys.push_back(s.engine->register_hazard(Hazard::make(
            HazardEntity::placed_item(which, PlacedItemKey{static_cast<std::uint32_t>(i), 1}, dt),
            shared(moved(s.pool[which], dt)))));
        s.placements.push_back(dt);
    }
    return s;
}

std::vector<DTransformation> random_samples(const Scene& s, std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> x(0, s.width), y(0, Scene::kHeight);
    std::vector<DTransformation> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            DTransformation(i % 2 == 0 ? 0.0f : 3.1415927f, Point{x(rng), y(rng)}, false));
    return out;
}

void BM_detect_placement_collision(benchmark::State& state)
{
    const Scene& s = scene(static_cast<int>(state.range(0)));
    std::mt19937 rng(7);
    const std::vector<DTransformation> samples = random_samples(s, rng, 4096);
    std::vector<SimplePolygon> buffers;
    for (const SimplePolygon& p : s.pool)
        buffers.push_back(p.clone());
    std::size_t i = 0;
    std::int64_t free_count = 0;
    for (auto _ : state) {
        const std::size_t which = i % s.pool.size();
        const PlacementScore r = s.engine->detect_placement_collision(s.pool[which], buffers[which],
                                                                      samples[i % samples.size()]);
        free_count += r.kind == PlacementScore::Kind::Free;
        benchmark::DoNotOptimize(r);
        ++i;
    }
    state.counters["queries/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["free%"] =
        100.0 * static_cast<double>(free_count) / static_cast<double>(state.iterations());
}

// Charges 1 per hazard, as a stand-in for the optimizer's loss.
class UnitCharge : public LossCollectorBase
{
  public:
    bool insert(const SimplePolygon&, const Hazard&) override
    {
        total = total + 1.0f;
        return total > bound;
    }
};

void BM_collect_placement_collisions(benchmark::State& state)
{
    const Scene& s = scene(static_cast<int>(state.range(0)));
    std::mt19937 rng(8);
    const std::vector<DTransformation> samples = random_samples(s, rng, 4096);
    // The moving item: the first placed piece, which stays registered while it moves.
    const std::size_t which = 0;
    UnitCharge lc;
    lc.own_key = s.keys[0];
    lc.own_entity = s.engine->hazard(s.keys[0]).entity;
    SimplePolygon buffer = s.pool[which].clone();
    std::size_t i = 0;
    double hazards = 0;
    for (auto _ : state) {
        const PlacementScore r = s.engine->collect_placement_collisions(
            s.pool[which], buffer, lc, samples[i % samples.size()], std::nullopt);
        hazards += static_cast<double>(lc.detected.len() - 1);
        benchmark::DoNotOptimize(r);
        ++i;
    }
    state.counters["queries/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hazards/query"] = hazards / static_cast<double>(state.iterations());
}

BENCHMARK(BM_detect_placement_collision)->Arg(50)->Arg(200)->Arg(800);
BENCHMARK(BM_collect_placement_collisions)->Arg(50)->Arg(200)->Arg(800);

} // namespace
} // namespace varnel
