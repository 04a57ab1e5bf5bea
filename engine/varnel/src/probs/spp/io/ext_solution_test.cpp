/*
 * Pins the JSON text of a solution record and the reading of it, in both directions. The writer
 * tests compare solution_json with whole strings, so key order, white space and number spelling
 * are fixed character by character. The reader tests go through read_text, and two_items feeds
 * both sides, so the round trip covers the same text that the writer test spells out.
 */
#include "engine/varnel/src/probs/spp/io/ext_solution.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varnel {
namespace {

// A parse error and a record error come back through the same Result, so a test sees either one as
// a failed read.
Result<ExtSPSolution> read_text(const std::string& text)
{
    auto v = json::parse(text);
    if (!v.ok())
        return std::move(v).error();
    return ext_solution_from_value(*v);
}

ExtSPSolution two_items()
{
    ExtSPSolution s;
    s.strip_width = 1500.0f;
    // The two items differ where the text can differ: the first is not reflected and loses that
    // key, the second keeps it, and 1e13 and 1.5e-7 need an exponent while 0.00125 does not.
    s.layout.placed_items = {{7, {false, -90.0f, {12.5f, 0.00125f}}},
                             {3, {true, -180.0f, {1e13f, 1.5e-7f}}}};
    s.layout.density = 0.75f;
    s.density = 0.75f;
    s.run_time_sec = 42;
    return s;
}

TEST(SolutionJson, WritesKeysInOrderWithoutSpaces)
{
    EXPECT_EQ(
        solution_json(two_items()),
        "{\"strip_width\":1500.0,\"layout\":{\"container_id\":0,\"placed_items\":["
        "{\"item_id\":7,\"transformation\":{\"rotation\":-90.0,\"translation\":[12.5,0.00125]}},"
        "{\"item_id\":3,\"transformation\":{\"reflected\":true,\"rotation\":-180.0,"
        "\"translation\":[1e+13,1.5e-7]}}],\"density\":0.75},\"density\":0.75,"
        "\"run_time_sec\":42}");
}

TEST(SolutionJson, EmptyLayoutAndNonFiniteNumbers)
{
    ExtSPSolution s;
    // JSON has no infinity, so the width comes out as null, while negative zero keeps its sign as
    // -0.0.
    s.strip_width = std::numeric_limits<float>::infinity();
    s.layout.density = -0.0f;
    s.density = -0.0f;
    EXPECT_EQ(solution_json(s),
              "{\"strip_width\":null,\"layout\":{\"container_id\":0,\"placed_items\":[],"
              "\"density\":-0.0},\"density\":-0.0,\"run_time_sec\":0}");
}

TEST(SolutionReader, ReadsBackWhatIsWritten)
{
    const ExtSPSolution s = two_items();
    auto back = read_text(solution_json(s));
    ASSERT_TRUE(back.ok()) << back.error().to_string();
    // Equality is exact. It holds because the text restores the same 32-bit floats and because
    // container_id is 0 in s, the value the writer prints anyway.
    EXPECT_EQ(*back, s);
}

TEST(SolutionReader, AcceptsArrayFormsAndSkipsUnknownKeys)
{
    // Arrays go by position: [2, [true, 90, [1, 2]]] is item_id, then reflected, rotation and
    // translation. The second item is an object with its keys out of order and an unknown x.
    auto s =
        read_text("[10, [5, [[2, [true, 90, [1, 2]]], {\"x\":1,\"transformation\":{\"rotation\":0,"
                  "\"translation\":[3,4]},\"item_id\":9}], 0.5], 0.5, 3]");
    ASSERT_TRUE(s.ok()) << s.error().to_string();
    EXPECT_EQ(s->strip_width, 10.0f);
    // The reader keeps the 5, although the writer would print 0 for it.
    EXPECT_EQ(s->layout.container_id, 5u);
    ASSERT_EQ(s->layout.placed_items.size(), 2u);
    EXPECT_EQ(s->layout.placed_items[0], (ExtPlacedItem{2, {true, 90.0f, {1.0f, 2.0f}}}));
    EXPECT_EQ(s->layout.placed_items[1], (ExtPlacedItem{9, {false, 0.0f, {3.0f, 4.0f}}}));
    EXPECT_EQ(s->run_time_sec, 3u);
}

TEST(SolutionReader, RefusesMalformedRecords)
{
    // head opens everything up to the transformation and tail closes it again, so a case built
    // from them supplies just the transformation.
    const std::string items = "\"placed_items\":[{\"item_id\":1,\"transformation\":";
    const std::string tail = "}],\"density\":0},\"density\":0,\"run_time_sec\":0}";
    const std::string head = "{\"strip_width\":1,\"layout\":{\"container_id\":0," + items;
    struct Case
    {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {head + "{\"rotation\":0,\"translation\":[1,2],\"rotation\":1}" + tail,
         "duplicate field `rotation`"},
        {head + "{\"rotation\":0}" + tail, "missing field `translation`"},
        {head + "{\"rotation\":0,\"translation\":[1]}" + tail,
         "invalid length 1, expected a tuple of size 2"},
        {head + "{\"rotation\":0,\"translation\":[1,2,3]}" + tail,
         "invalid length 3, expected 2 elements in sequence"},
        {head + "{\"rotation\":\"a\",\"translation\":[1,2]}" + tail,
         "invalid type: string \"a\", expected f32"},
        {"{\"strip_width\":1,\"layout\":{\"container_id\":-1,\"placed_items\":[],\"density\":0},"
         "\"density\":0,\"run_time_sec\":0}",
         "invalid value: integer `-1`, expected u64"},
        {"{\"strip_width\":1,\"layout\":{\"container_id\":0,\"placed_items\":{},\"density\":0},"
         "\"density\":0,\"run_time_sec\":0}",
         "invalid type: map, expected a sequence"},
        {"{\"strip_width\":1,\"layout\":7,\"density\":0,\"run_time_sec\":0}",
         "invalid type: integer `7`, expected struct ExtLayout"},
        {"null", "invalid type: null, expected struct ExtSPSolution"},
        {"{\"strip_width\":1,\"layout\":{\"container_id\":0,\"placed_items\":[],\"density\":0},"
         "\"density\":0}",
         "missing field `run_time_sec`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = read_text(c.text);
        ASSERT_FALSE(s.ok());
        // Messages carry no line or column, since the records are read from a parsed value and not
        // from text.
        EXPECT_EQ(s.error().to_string(), c.message);
    }
}

} // namespace
} // namespace varnel
