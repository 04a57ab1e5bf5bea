#include "core/geometry/layout_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace core::geom {
namespace {

TEST(Uniform01, CombinesTwoDrawsSecondAsHighPart)
{
    std::mt19937 e(42), copy(42);
    const double u = uniform01(e);
    const uint64_t a = copy(), b = copy();
    EXPECT_EQ(u, static_cast<double>(b * 2097152 + a / 2048) / 9007199254740992.0);
    EXPECT_EQ(e, copy); // exactly two draws
}

TEST(Uniform01, StaysBelowOneAndIsSeededTheSameEverywhere)
{
    // The largest possible value, both draws at their maximum, is 1 - 2^-53 < 1.
    const double top =
        static_cast<double>((uint64_t{0xFFFFFFFF} << 21) + (0xFFFFFFFFu >> 11)) * 0x1p-53;
    EXPECT_LT(top, 1.0);
    EXPECT_EQ(top, 1.0 - 0x1p-53);
    std::mt19937 e(7);
    for (int i = 0; i < 10000; ++i) {
        const double u = uniform01(e);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    // mt19937 is fully specified by the standard, so this value holds on every platform.
    std::mt19937 s(1);
    // Its first two outputs for seed 1 are 1791095845 and 4282876139.
    EXPECT_EQ(uniform01(s),
              static_cast<double>((uint64_t{4282876139} << 21) + (uint64_t{1791095845} >> 11)) *
                  0x1p-53);
}

TEST(AppendBezier, SamplesWithoutTheEndPoint)
{
    std::vector<Vec2> out{{-1, -1}};
    appendBezier({0, 0}, {0, 3}, {3, 3}, {3, 0}, 4, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[1], (Vec2{0, 0}));
    EXPECT_NEAR(out[3].x, 1.5, 1e-12); // t = 1/2
    EXPECT_NEAR(out[3].y, 2.25, 1e-12);
}

TEST(SmoothClosed, PassesThroughEveryInputPoint)
{
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Vec2> s = smoothClosed(square, 8);
    ASSERT_EQ(s.size(), 32u);
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(s[8 * k].x, square[k].x, 1e-12);
        EXPECT_NEAR(s[8 * k].y, square[k].y, 1e-12);
    }
    const std::vector<Vec2> two{{0, 0}, {5, 5}};
    EXPECT_EQ(smoothClosed(two, 8), two);
}

} // namespace
} // namespace core::geom
