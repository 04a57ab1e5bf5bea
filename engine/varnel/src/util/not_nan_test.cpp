/*
 * Checks that guarded floats refuse NaN, accept infinity, treat both zeros as one value and end
 * the process when an operation yields NaN.
 */
#include "engine/varnel/src/util/not_nan.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

#include <gtest/gtest.h>

#include <limits>

namespace varnel {
namespace {

TEST(NotNan, RefusesNaNWhenChecked)
{
    EXPECT_FALSE(NotNan::try_new(std::numeric_limits<float>::quiet_NaN()).has_value());
    ASSERT_TRUE(NotNan::try_new(std::numeric_limits<float>::infinity()).has_value());
    EXPECT_EQ(NotNan::try_new(2.5f)->get(), 2.5f);
}

TEST(NotNan, ArithmeticAndTotalOrder)
{
    const NotNan a(1.5f), b(-2.0f);
    EXPECT_EQ((a + b).get(), -0.5f);
    EXPECT_EQ((a * b).get(), -3.0f);
    EXPECT_LT(b, a);
    EXPECT_EQ(NotNan(0.0f), NotNan(-0.0f));
    // The two zeros differ in their sign bit, so this holds only because the hash normalises them
    // first.
    EXPECT_EQ(std::hash<NotNan>{}(NotNan(0.0f)), std::hash<NotNan>{}(NotNan(-0.0f)));
}

TEST(NotNanDeathTest, NaNResultEndsProcessWithMessage)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const NotNan inf(std::numeric_limits<float>::infinity());
    // The death test runs the statement in a child process and matches its stderr against the
    // text.
    EXPECT_DEATH((void)(inf - inf), "NaN in guarded subtraction");
    EXPECT_DEATH(NotNan(std::numeric_limits<float>::quiet_NaN(), "cos is NaN"), "cos is NaN");
}

} // namespace
} // namespace varnel
