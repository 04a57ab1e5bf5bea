/*
 * Tests the generator for reproducibility, a first output worked out by hand, range limits and
 * rough statistics. The seeds are constants, so each run sees the same draws and the statistical
 * checks do not pass or fail by chance.
 */
#include "engine/varnel/src/util/rng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace varnel {
namespace {

TEST(Rng, EqualSeedsGiveEqualSequences)
{
    Rng a(0);
    Rng b(0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.next_u64(), b.next_u64());
    Rng c(1);
    Rng d(2);
    EXPECT_NE(c.next_u64(), d.next_u64());
}

TEST(Rng, KnownFirstOutputs)
{
    // State after seeding 0: the first four SplitMix64 outputs of seed 0 (published values).
    // s = {0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4, 0x06C45D188009454F, 0xF88BB8A8724C81EC}
    // First xoshiro256++ output: rotl(s0 + s3, 23) + s0.
    const std::uint64_t s0 = 0xE220A8397B1DCDAFull, s3 = 0xF88BB8A8724C81ECull;
    const std::uint64_t sum = s0 + s3;
    // The rotation by 23 written out, with 41 = 64 - 23, so the check does not depend on the code
    // under test.
    const std::uint64_t expected = ((sum << 23) | (sum >> 41)) + s0;
    Rng r(0);
    EXPECT_EQ(r.next_u64(), expected);
}

TEST(Rng, RangesStayInBounds)
{
    Rng r(42);
    for (int i = 0; i < 10000; ++i) {
        std::uint64_t k = r.below(7);
        ASSERT_LT(k, 7u);
        float u = r.unit_f32();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        double v = r.unit_f64();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        float f = r.uniform_f32(-2.5f, 3.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LT(f, 3.0f);
        ASSERT_TRUE(std::isfinite(r.standard_normal()));
    }
    EXPECT_EQ(r.uniform_f32(4.0f, 4.0f), 4.0f);
    EXPECT_EQ(r.below(1), 0u);
    // A tiny range where rounding could reach the upper end.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(r.uniform_f32(lo, hi), lo);
}

TEST(Rng, DistributionsLookRight)
{
    Rng r(3);
    std::vector<int> counts(6, 0);
    double sum = 0, sum_sq = 0;
    const int n = 60000;
    for (int i = 0; i < n; ++i) {
        ++counts[r.below(6)];
        double z = r.standard_normal();
        sum += z;
        sum_sq += z * z;
    }
    // Each face expects 10000 hits with a standard deviation of about 91, so 500 is a wide margin.
    for (int c : counts)
        EXPECT_NEAR(c, n / 6, 500);
    EXPECT_NEAR(sum / n, 0.0, 0.02);
    // With mean 0, the average square estimates the variance, which should be 1.
    EXPECT_NEAR(sum_sq / n, 1.0, 0.03);
}

TEST(Rng, ShuffleIsAPermutationAndDeterministic)
{
    std::vector<int> a(50), b(50);
    std::iota(a.begin(), a.end(), 0);
    b = a;
    Rng r1(9), r2(9);
    r1.shuffle(a);
    r2.shuffle(b);
    // Equal seeds must give the same order; sorting then shows that no element was lost or
    // duplicated.
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    EXPECT_NE(a, expected);
    std::vector<int> empty;
    // An empty list draws nothing, and choose returns before below(0) could end the process.
    r1.shuffle(empty);
    EXPECT_EQ(r1.choose(empty), nullptr);
    ASSERT_NE(r1.choose(a), nullptr);
}

} // namespace
} // namespace varnel
