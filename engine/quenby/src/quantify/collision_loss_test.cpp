#include "engine/quenby/src/quantify/collision_loss.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace quenby {
namespace {

using varnel::Circle;
using varnel::Point;
using varnel::Rect;
using varnel::SimplePolygon;

// An axis-parallel square with a hand-made surrogate, so the pole geometry of each case is known.
SimplePolygon square(float x0, float y0, float side, std::vector<Circle> poles, float hull_area)
{
    auto r = SimplePolygon::try_new(
        {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
    EXPECT_TRUE(r.has_value());
    SimplePolygon p = std::move(r).value();
    varnel::SPSurrogate s;
    s.poles = std::move(poles);
    s.ff_pole_count = s.poles.size();
    s.convex_hull_area = hull_area;
    p.surrogate = s;
    return p;
}

TEST(ShapePenalty, GeometricMeanOfRootHullAreas)
{
    const SimplePolygon a = square(0, 0, 10, {{{5, 5}, 5}}, 100.0f);
    const SimplePolygon b = square(0, 0, 10, {{{5, 5}, 5}}, 10000.0f);
    // sqrt(sqrt(100) * sqrt(10000)) = sqrt(1000)
    EXPECT_FLOAT_EQ(shape_penalty(a, b), std::sqrt(1000.0f));
    EXPECT_FLOAT_EQ(shape_penalty(a, a), 10.0f);
}

TEST(PairOverlap, DepthOfEachPolePair)
{
    struct Case
    {
        const char* name;
        Circle q;    // pole of the second shape; the first has one pole (5, 5) r 5
        float depth; // expected d for the pair
    };
    const float eps = 0.01f * std::sqrt(200.0f); // both squares have diameter sqrt(200)
    const Case cases[] = {
        {"deep penetration uses the depth", {{8, 5}, 5}, 7.0f},
        {"poles just touching give eps / 2", {{15, 5}, 5}, eps / 2.0f},
        // pd = -eps: eps^2 / (3 eps) = eps / 3
        {"poles apart by eps give eps / 3", {{15.0f + eps, 5}, 5}, eps / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimplePolygon a = square(0, 0, 10, {{{5, 5}, 5}}, 100.0f);
        const SimplePolygon b = square(10, 0, 10, {c.q}, 100.0f);
        const float v = eps * eps + 3.1415927f * (5.0f * c.depth);
        EXPECT_NEAR(pair_overlap(a, b), std::sqrt(v) * 10.0f, 1e-4f * std::sqrt(v) * 10.0f);
        EXPECT_GT(pair_overlap(a, b), 0.0f);
    }
}

TEST(PairOverlap, SumsEveryPolePairWeightedBySmallerRadius)
{
    // Two poles against one: radii 5 and 1 against 2, all deep (centres coincide).
    const SimplePolygon a = square(0, 0, 10, {{{5, 5}, 5}, {{5, 5}, 1}}, 100.0f);
    const SimplePolygon b = square(0, 0, 10, {{{5, 5}, 2}}, 100.0f);
    const float eps = 0.01f * std::sqrt(200.0f);
    const float s = 2.0f * 7.0f + 1.0f * 3.0f;
    EXPECT_NEAR(pair_overlap(a, b), std::sqrt(eps * eps + 3.1415927f * s) * 10.0f, 1e-3f);
    // Swapping the roles changes only the summation order.
    EXPECT_NEAR(pair_overlap(b, a), pair_overlap(a, b), 1e-4f);
}

// The plain loop, in the order the loss is defined: poles of a outside, poles of b inside, the
// term of inner pole j into lane j mod 8, the lanes added as a fixed tree.
float reference_pair_overlap(const SimplePolygon& a, const SimplePolygon& b)
{
    const float eps = 0.01f * std::max(a.diameter, b.diameter);
    float lane[8] = {};
    for (const Circle& p : a.surrogate_ref().poles) {
        const auto& inner = b.surrogate_ref().poles;
        for (std::size_t j = 0; j < inner.size(); ++j) {
            const Circle& q = inner[j];
            const float pd = (p.radius + q.radius) - p.center.distance(q.center);
            const float d = pd >= eps ? pd : (eps * eps) / (2.0f * eps - pd);
            lane[j % 8] += std::min(p.radius, q.radius) * d;
        }
    }
    const float s =
        ((lane[0] + lane[4]) + (lane[2] + lane[6])) + ((lane[1] + lane[5]) + (lane[3] + lane[7]));
    return std::sqrt(eps * eps + 3.1415927f * s) * shape_penalty(a, b);
}

// n poles with centres in [-20, 20]^2 and radii in [0.1, 6].
std::vector<Circle> random_poles(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<float> coord(-20.0f, 20.0f);
    std::uniform_real_distribution<float> radius(0.1f, 6.0f);
    std::vector<Circle> poles;
    for (int k = 0; k < n; ++k)
        poles.push_back({{coord(rng), coord(rng)}, radius(rng)});
    return poles;
}

// Each kernel the processor runs, for the length of a test.
class EachKernel
{
  public:
    EachKernel() = default;
    ~EachKernel() { internal::force_loss_kernel(std::nullopt); }
    template <class F> void run(F&& f)
    {
        using internal::LossKernel;
        for (const LossKernel k : {LossKernel::Scalar, LossKernel::Sse, LossKernel::Avx}) {
            if (!internal::loss_kernel_available(k))
                continue;
            SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(k));
            internal::force_loss_kernel(k);
            f();
        }
    }
};

TEST(PairOverlap, EqualsThePlainLoopBitForBit)
{
    EachKernel kernels;
    kernels.run([] {
        std::mt19937 rng(2024);
        // Pole counts on both sides of the eight lanes and of the 64-pole chunk of the loop.
        for (const auto& [na, nb] :
             {std::pair{1, 1}, {7, 13}, {5, 8}, {9, 17}, {64, 64}, {3, 65}, {70, 150}}) {
            SCOPED_TRACE(testing::Message() << na << " x " << nb);
            const SimplePolygon a = square(-20, -20, 40, random_poles(rng, na), 900.0f);
            const SimplePolygon b = square(-10, -10, 30, random_poles(rng, nb), 500.0f);
            EXPECT_EQ(pair_overlap(a, b), reference_pair_overlap(a, b));
            EXPECT_EQ(pair_overlap(b, a), reference_pair_overlap(b, a));
        }
    });
}

// A limit only lets the sum stop early when the result is past it: at or above the weighted
// overlap the result is that overlap bit for bit, below it the result is still above the limit.
void within_a_limit_is_exact_or_above_the_limit()
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    int stopped_below = 0;
    for (int round = 0; round < 300; ++round) {
        const int na = 1 + round % 40;
        const int nb = 1 + (round * 7) % 64;
        SCOPED_TRACE(testing::Message() << "round " << round);
        const SimplePolygon a = square(-20, -20, 40, random_poles(rng, na), 900.0f);
        const SimplePolygon b = square(-10, -10, 30, random_poles(rng, nb), 500.0f);
        const float weight = 1.0f + 50.0f * unit(rng);
        const float exact = pair_overlap(a, b) * weight;
        for (const float limit : {inf, exact, std::nextafter(exact, inf), 2.0f * exact})
            EXPECT_EQ(weighted_pair_overlap_within(a, b, weight, limit), exact);
        for (const float limit : {0.0f, std::nextafter(exact, 0.0f), unit(rng) * exact}) {
            const float got = weighted_pair_overlap_within(a, b, weight, limit);
            EXPECT_GT(got, limit);
            EXPECT_LE(got, exact);
            stopped_below += got < exact;
        }
    }
    EXPECT_GT(stopped_below, 100); // the sum does stop early
}

TEST(PairOverlap, WithinALimitIsExactOrAboveTheLimit)
{
    EachKernel kernels;
    kernels.run([] { within_a_limit_is_exact_or_above_the_limit(); });
}

TEST(PairOverlap, GrowsWithPenetration)
{
    const SimplePolygon a = square(0, 0, 10, {{{5, 5}, 5}}, 100.0f);
    float last = 0.0f;
    for (float x : {20.0f, 15.0f, 12.0f, 9.0f, 5.0f}) {
        SCOPED_TRACE(x);
        const SimplePolygon b = square(x - 5, 0, 10, {{{x, 5}, 5}}, 100.0f);
        const float o = pair_overlap(a, b);
        EXPECT_GT(o, last);
        last = o;
    }
}

TEST(ExteriorOverlap, BoxAgainstContainerBox)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        Rect container;
        float v; // expected value under the root
    };
    const Case cases[] = {
        {"inside: only the small share of its area", {-100, -100, 100, 100}, 0.0001f * 100.0f},
        {"half outside", {5, -100, 100, 100}, 50.0f + 0.0001f * 100.0f},
        // Touching boxes do not meet: whole area plus the distance of the centres (5,5)-(15,5).
        {"touching counts as apart", {10, 0, 20, 10}, 100.0f + 10.0f},
        {"far apart", {0, 40, 10, 50}, 100.0f + 40.0f},
        {"NaN side of the container is the shape's", {nan, -100, 100, 100}, 0.0001f * 100.0f},
    };
    const SimplePolygon s = square(0, 0, 10, {{{5, 5}, 5}}, 100.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(exterior_overlap(s, c.container), 2.0f * std::sqrt(c.v) * 10.0f);
    }
}

TEST(CollisionLossDeath, MissingSurrogateEndsTheProcess)
{
    auto r = SimplePolygon::try_new({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_TRUE(r.has_value());
    const SimplePolygon p = std::move(r).value();
    EXPECT_DEATH((void)pair_overlap(p, p), "surrogate not generated");
    EXPECT_DEATH((void)exterior_overlap(p, Rect{0, 0, 2, 2}), "surrogate not generated");
}

} // namespace
} // namespace quenby
