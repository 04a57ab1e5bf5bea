#include "engine/varnel/src/util/float_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace varnel {
namespace {

struct TextCase
{
    float value;
    const char* plain;
    const char* debug;
};

TEST(FloatText, PlainAndDebugForms)
{
    const float inf = std::numeric_limits<float>::infinity();
    const TextCase cases[] = {
        {12.0f, "12", "12.0"},
        {10.0f, "10", "10.0"},
        {0.5f, "0.5", "0.5"},
        {-3.0f, "-3", "-3.0"},
        {0.0f, "0", "0.0"},
        {-0.0f, "-0", "-0.0"},
        {0.00001f, "0.00001", "1e-5"},
        {0.0001f, "0.0001", "0.0001"},
        {2.5e-7f, "0.00000025", "2.5e-7"},
        {1e-7f, "0.0000001", "1e-7"},
        {1e16f, "10000000000000000", "1e16"},
        {1e20f, "100000000000000000000", "1e20"},
        {1234.5678f, "1234.5677", "1234.5677"},
        {14.142136f, "14.142136", "14.142136"},
        {9.9999997e-6f, "0.00001", "1e-5"},
        {-1.5e-5f, "-0.000015", "-1.5e-5"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN", "NaN"},
        {inf, "inf", "inf"},
        {-inf, "-inf", "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(plain_float_text(c.value), c.plain);
        EXPECT_EQ(debug_float_text(c.value), c.debug);
    }
}

} // namespace
} // namespace varnel
