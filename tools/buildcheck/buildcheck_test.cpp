// Guards the compiler settings that the engine's exact float comparisons rely on, and the trap
// the engine's tests run under.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/varnel/src/util/testing/fp_trap.h"

TEST(Build, FloatsAreSinglePrecisionWithoutExcessRange)
{
    EXPECT_EQ(FLT_EVAL_METHOD, 0);
    volatile float a = 16777216.0f;
    volatile float b = 1.0f;
    EXPECT_EQ(a + b, 16777216.0f);
}

TEST(Build, NoFusedMultiplyAdd)
{
    // With contraction, a*b - c would be computed exactly and give the rounding error of a*b.
    volatile float a = 1.0f + 1.0f / 4096.0f;
    volatile float b = 1.0f - 1.0f / 4096.0f;
    float p = a * b;
    volatile float c = p;
    EXPECT_EQ(a * b - c, 0.0f);
}

// The engine's test main traps invalid operations for the whole run, threads included; a test
// that feeds NaN on purpose lifts the trap for a scope only.
TEST(Build, EngineTestsTrapInvalidOperations)
{
    EXPECT_NE(fegetexcept() & FE_INVALID, 0);
    int in_thread = 0;
    std::thread([&] { in_thread = fegetexcept() & FE_INVALID; }).join();
    EXPECT_NE(in_thread, 0);
    {
        const varnel::testing::AllowInvalid allow;
        EXPECT_EQ(fegetexcept() & FE_INVALID, 0);
        volatile float zero = 0.0f;
        EXPECT_TRUE(std::isnan(zero / zero));
    }
    EXPECT_NE(fegetexcept() & FE_INVALID, 0);
    // Without the trap the statement would end with status 0; with it the process dies of the
    // floating-point exception (a sanitizer build reports it and aborts instead).
    EXPECT_DEATH(
        {
            volatile float zero = 0.0f;
            volatile float nan = zero / zero;
            (void)nan;
            std::exit(0);
        },
        "");
}
