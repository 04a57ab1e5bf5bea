/*
 * Tests both number parsers with tables of accepted and refused text. Accepted cases compare the
 * parsed value, refused ones the exact error message, so a changed wording fails here too. Each
 * table row sets a trace, which names the failing input.
 */
#include "engine/varnel/src/util/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnel {
namespace {

TEST(ParseF64, AcceptsTheNumberSyntax)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        double value;
    } cases[] = {
        {"60", 60.0},   {"0.5", 0.5},     {"-3", -3.0},        {"+4", 4.0},
        {"1e1", 10.0},  {"1E+2", 100.0},  {"2.5e-1", 0.25},    {".5", 0.5},
        {"5.", 5.0},    {"inf", inf},     {"-Infinity", -inf}, {"INF", inf},
        {"1e400", inf}, {"-1e400", -inf}, {"1e-400", 0.0},     {"000123.4500", 123.45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<double> r = parse_f64(c.text);
        // Stops the test on a failed parse, before the result is dereferenced.
        ASSERT_TRUE(r.ok()) << r.error().to_string();
        EXPECT_EQ(*r, c.value);
    }
    // NaN is unequal even to itself, so it cannot go in the table and needs isnan.
    Result<double> n = parse_f64("NaN");
    ASSERT_TRUE(n.ok());
    EXPECT_TRUE(std::isnan(*n));
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept.
    Result<double> neg_zero = parse_f64("-0");
    ASSERT_TRUE(neg_zero.ok());
    EXPECT_TRUE(std::signbit(*neg_zero));
}

TEST(ParseF64, RefusesEverythingElse)
{
    EXPECT_EQ(parse_f64("").error().message(), "cannot parse float from empty string");
    // Among these, "0x10" parses its 0 and then stops at the x, "infx" and "nanx" fail because the
    // special words must match whole, and "1e+" lacks exponent digits.
    for (const char* text : {"2,5", " 1", "1 ", "1e", "e5", ".", "+", "-", "1.2.3", "0x10", "1_000",
                             "infx", "--1", "1e+", "nanx", "++1"}) {
        SCOPED_TRACE(text);
        Result<double> r = parse_f64(text);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "invalid float literal");
    }
}

TEST(ParseU64, AcceptsDigitsWithOptionalPlus)
{
    // The last row is the largest 64-bit value, the edge of the overflow test.
    struct Case
    {
        const char* text;
        std::uint64_t value;
    } cases[] = {
        {"0", 0}, {"+4", 4}, {"007", 7}, {"18446744073709551615", 18446744073709551615ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<std::uint64_t> r = parse_u64(c.text);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(*r, c.value);
    }
}

TEST(ParseU64, RefusesWithTheFixedMessages)
{
    // The last two rows fix the order of faults: twenty nines overflow before the x is reached,
    // whereas in "1x9..." the x comes first.
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "cannot parse integer from empty string"},
        {"+", "invalid digit found in string"},
        {"-", "invalid digit found in string"},
        {"-1", "invalid digit found in string"},
        {"++1", "invalid digit found in string"},
        {"1.0", "invalid digit found in string"},
        {" 1", "invalid digit found in string"},
        {"18446744073709551616", "number too large to fit in target type"},
        {"99999999999999999999x", "number too large to fit in target type"},
        {"1x99999999999999999999", "invalid digit found in string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<std::uint64_t> r = parse_u64(c.text);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), c.message);
    }
}

} // namespace
} // namespace varnel
