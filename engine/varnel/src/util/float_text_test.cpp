/*
 * Compares the float text forms with fixed expected strings, then checks on random bit patterns
 * that the JSON form reads back as the same float. The tables concentrate on signed zeros,
 * non-finite values and the limits where the layout changes.
 */
#include "engine/varnel/src/util/float_text.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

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
    // Some literals are not the nearest float's shortest text: 1234.5678f is stored as about
    // 1234.56775 and prints as "1234.5677", and 9.9999997e-6f is the same float as 0.00001f.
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

TEST(FloatText, JsonForm)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float v;
        const char* text;
    } cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1500.0f, "1500.0"},
        {12.5f, "12.5"},
        {0.00125f, "0.00125"},
        {1e13f, "1e+13"},
        {1.5e-7f, "1.5e-7"},
        {1e12f, "1000000000000.0"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {0.1f, "0.1"},
        {-2.75f, "-2.75"},
        {3.4028235e38f, "3.4028235e+38"},
        {123456792.0f, "123456790.0"},
        {std::nanf(""), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(json_float_text(c.v), c.text);
    }
}

TEST(FloatText, JsonFormReadsBack)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    // The fixed seed repeats the same patterns on every run.
    std::mt19937 gen(7);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(gen());
        float v;
        // Copying raw bits reaches subnormal and extreme magnitudes that a uniform range of values
        // would hardly hit.
        std::memcpy(&v, &bits, sizeof v);
        // NaN and infinities are written as "null", which cannot be read back as a number.
        if (!std::isfinite(v))
            continue;
        std::string text = json_float_text(v);
        ASSERT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    }
}

} // namespace
} // namespace varnel
