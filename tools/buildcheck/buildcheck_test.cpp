// Guards the compiler settings that the engine's exact float comparisons rely on.
#include <gtest/gtest.h>

#include <cfloat>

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
