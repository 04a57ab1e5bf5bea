/*
 * Feeds short JSON texts to parse() and checks the resulting kinds, values and exact error texts,
 * including line and column. Further tests pass parsed values to describe() and the content
 * readers, whose messages carry no position, and one test drives the Writer and compares its whole
 * output. Most tests are tables of cases run in a loop, so a new case is usually one more row. The
 * wording is compared literally, which means any change to a message has to be made here too.
 */
#include "engine/varnel/src/util/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnel::json {
namespace {

TEST(JsonParse, SyntaxErrorsArePositioned)
{
    struct Case
    {
        std::string text, message;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\x01\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"01", "invalid number at line 1 column 2"},
        {"-x", "invalid number at line 1 column 2"},
        {"1.x", "invalid number at line 1 column 3"},
        {"1e+", "EOF while parsing a value at line 1 column 3"},
        {"1e400", "number out of range at line 1 column 5"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"{}\n\n x", "trailing characters at line 3 column 2"},
    };
    for (const Case& c : cases) {
        // PrintToString escapes the newlines and control bytes in some cases, keeping the trace
        // readable.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        Result<Value> r = parse(c.text);
        // An ASSERT leaves the whole test, so a case that parses by mistake also stops the rows
        // after it; error() is then never read from a successful result.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().to_string(), c.message);
    }
}

// Tests both sides of the limit: 127 nested arrays pass and one more fails.
TEST(JsonParse, NestingLimitIs127Levels)
{
    std::string ok = std::string(127, '[') + std::string(127, ']');
    EXPECT_TRUE(parse(ok).ok());
    std::string deep = std::string(128, '[') + std::string(128, ']');
    Result<Value> r = parse(deep);
    ASSERT_FALSE(r.ok());
    // Column 128 is the bracket that went too deep, as enter() refuses it before consuming it.
    EXPECT_EQ(r.error().to_string(), "recursion limit exceeded at line 1 column 128");
}

// Pairs each integer limit with its neighbour one step outside, where the kind changes to F64.
// "-0" is F64 because no integer kind can hold its sign.
TEST(JsonParse, NumberKinds)
{
    struct Case
    {
        const char* text;
        Value::Kind kind;
    } cases[] = {
        {"5", Value::Kind::U64},
        {"-5", Value::Kind::I64},
        {"-0", Value::Kind::F64},
        {"1.0", Value::Kind::F64},
        {"2e3", Value::Kind::F64},
        {"18446744073709551615", Value::Kind::U64},
        {"18446744073709551616", Value::Kind::F64},
        {"-9223372036854775808", Value::Kind::I64},
        {"-9223372036854775809", Value::Kind::F64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<Value> r = parse(c.text);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r->kind, c.kind);
    }
    // The sign bit is tested because -0.0 compares equal to 0.0.
    EXPECT_TRUE(std::signbit(parse("-0")->f64));
    EXPECT_EQ(parse("-9223372036854775808")->i64, std::numeric_limits<std::int64_t>::min());
}

TEST(JsonParse, StringsAndEscapes)
{
    // The raw literal passes the backslashes to the parser untouched, so the escapes are decoded
    // there and not by the C++ compiler.
    Result<Value> r = parse(R"(["a\"b\\\/\n", "\u00e7\ud83d\ude00", {"k": [true, false, null]}])");
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    ASSERT_EQ(r->items.size(), 3u);
    EXPECT_EQ(r->items[0].string, "a\"b\\/\n");
    // These are the UTF-8 bytes of U+00E7, from a single escape, and U+1F600, from a surrogate
    // pair.
    EXPECT_EQ(r->items[1].string, "\xC3\xA7\xF0\x9F\x98\x80");
    ASSERT_EQ(r->items[2].members.size(), 1u);
    EXPECT_EQ(r->items[2].members[0].first, "k");
    EXPECT_EQ(r->items[2].members[0].second.items.size(), 3u);
}

// The floating point rows pin the switch between plain and exponent notation: 2e3 prints as
// 2000.0, while 1e300 keeps its exponent.
TEST(JsonMessages, DescribeValues)
{
    struct Case
    {
        const char* text;
        const char* description;
    } cases[] = {
        {"null", "null"},
        {"true", "boolean `true`"},
        {"5", "integer `5`"},
        {"-5", "integer `-5`"},
        {"1.0", "floating point `1.0`"},
        {"2e3", "floating point `2000.0`"},
        {"1e300", "floating point `1e300`"},
        {"1.5e-7", "floating point `1.5e-7`"},
        {"0.001", "floating point `0.001`"},
        {"-0", "floating point `-0.0`"},
        {"\"a\\\"b\\n\"", "string \"a\\\"b\\n\""},
        {"[]", "sequence"},
        {"{}", "map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describe(*parse(c.text)), c.description);
    }
}

// Covers every list length with its own wording: none, one, two, and three or more.
TEST(JsonMessages, FieldAndVariantLists)
{
    EXPECT_EQ(unknown_field("x", {}).message(), "unknown field `x`, there are no fields");
    EXPECT_EQ(unknown_field("x", {"step"}).message(), "unknown field `x`, expected `step`");
    EXPECT_EQ(unknown_field("x", {"rotation", "reflection_axes"}).message(),
              "unknown field `x`, expected `rotation` or `reflection_axes`");
    EXPECT_EQ(unknown_variant("v", {"discrete", "stepped", "continuous"}).message(),
              "unknown variant `v`, expected one of `discrete`, `stepped`, `continuous`");
}

TEST(JsonContent, TypedReads)
{
    // A number that fits a double but not a float becomes infinity instead of an error.
    EXPECT_EQ(*content_f32(*parse("1e39")), std::numeric_limits<float>::infinity());
    EXPECT_EQ(*content_f32(*parse("0.1")), 0.1f);
    // 2^24 + 1 is the first integer a float cannot hold, and it rounds to 2^24.
    EXPECT_EQ(*content_f32(*parse("16777217")), 16777216.0f);
    EXPECT_EQ(content_f32(*parse("\"1\"")).error().message(),
              "invalid type: string \"1\", expected f32");
    EXPECT_EQ(*content_u64(*parse("18446744073709551615")), 18446744073709551615ull);
    EXPECT_EQ(content_u64(*parse("-1")).error().message(),
              "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(content_u64(*parse("1.0")).error().message(),
              "invalid type: floating point `1.0`, expected u64");
    // One above the largest 64-bit integer was already turned into F64 by the parser, hence a type
    // error and not a range error.
    EXPECT_EQ(content_u64(*parse("18446744073709551616")).error().message(),
              "invalid type: floating point `1.8446744073709552e19`, expected u64");
    // Too many and too few items give different wording, since they come from separate checks in
    // content_f32_pair.
    EXPECT_EQ(content_f32_pair(*parse("[1,2,3]")).error().message(),
              "invalid length 3, expected 2 elements in sequence");
    EXPECT_EQ(content_f32_pair(*parse("[1]")).error().message(),
              "invalid length 1, expected a tuple of size 2");
    EXPECT_EQ(content_f32_pair(*parse("{\"x\":1}")).error().message(),
              "invalid type: map, expected a tuple of size 2");
    EXPECT_EQ(content_seq(*parse("null")).error().message(),
              "invalid type: null, expected a sequence");
}

// Commas and colons are never requested by the calls, so the expected text shows the Writer
// placing them itself, also after a nested array and around an empty one.
TEST(JsonWriter, CompactOutput)
{
    Writer w;
    w.begin_object()
        .key("a")
        .value(1.5f)
        .key("b")
        .begin_array()
        .value(std::uint64_t{7})
        .value(true)
        .null()
        .end_array()
        .key("c\"")
        .value("x\ny")
        .key("e")
        .begin_array()
        .end_array()
        .end_object();
    // The quote in the key and the newline in the value must both come out escaped.
    EXPECT_EQ(w.text(), R"({"a":1.5,"b":[7,true,null],"c\"":"x\ny","e":[]})");
}

} // namespace
} // namespace varnel::json
