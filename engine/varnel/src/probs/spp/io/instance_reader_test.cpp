/*
 * Fixes what the instance reader accepts and the exact text and position of its errors. Two tests
 * read well-formed instances and compare the records field by field; the error tables run small
 * texts through parse_error and compare whole messages, line and column included. Item cases are
 * wrapped by with_item, so their columns count from the start of the wrapped text. The last two
 * tests cover a solution carried in the file and the errors of reading from disk.
 */
#include "engine/varnel/src/probs/spp/io/instance_reader.h"
#include "engine/varnel/src/util/testing/temp_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace varnel {
namespace {

// The prefix is 40 characters long, so the item starts at column 41 and character n of an item
// stands at column 40 + n. Changing the prefix by one character shifts every column expected in
// the item table.
constexpr const char* kPrefix = R"({"name":"t","strip_height":100,"items":[)";
// The context stands before the reader's own message, joined by a colon and a space, so the tables
// below list just the message.
constexpr const char* kParseContext = "could not parse instance from input file: ";

// Closes the list and the object after the item, so that the item is the one part of the text that
// can be at fault.
std::string with_item(const std::string& item)
{
    return std::string(kPrefix) + item + "]}";
}

// The placeholder makes a text that parses without error show up as a plain mismatch in the
// comparison, instead of asking a successful Result for its error.
std::string parse_error(const std::string& text)
{
    Result<InstanceFile> r = parse_instance(text);
    if (r.ok())
        return "(no error)";
    return r.error().to_string();
}

// The two items give their keys in different orders, and the shapes do too: the second has data
// before type. Keys unknown to the instance or to an item are skipped, even when repeated as
// "unknown" is here, which a known key would not survive.
TEST(InstanceReader, ReadsTheClientForm)
{
    const char* text = R"({
  "name": "encaixe",
  "strip_height": 1500.0,
  "min_item_separation": 2.0,
  "items": [
    {"id": 0, "demand": 1,
     "orientation": {"rotation": {"mode": "discrete", "angles": [0, 180]}},
     "shape": {"type": "simple_polygon", "data": [[0,0], [300,0], [300,200], [0,200], [0,0]]}},
    {"demand": 0, "id": 9, "extra": {"ignored": [1, 2]},
     "shape": {"data": {"x_min": 1, "y_min": 2, "width": 3, "height": 4}, "type": "rectangle"},
     "orientation": {"rotation": {"mode": "stepped", "step": 90}, "reflection_axes": [0, 90]},
     "min_quality": 3}
  ],
  "solution": {"anything": true},
  "unknown": null, "unknown": 1
})";
    Result<InstanceFile> r = parse_instance(text);
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    const ExtSPInstance& in = r->instance;
    // The file has a solution key, but {"anything": true} is not a solution record, so the
    // instance is read and the solution is left empty without an error.
    EXPECT_FALSE(r->solution.has_value());
    EXPECT_EQ(in.name, "encaixe");
    EXPECT_EQ(in.strip_height, 1500.0f);
    EXPECT_EQ(in.min_item_separation, 2.0f);
    ASSERT_EQ(in.items.size(), 2u);
    const ExtItem& a = in.items[0];
    EXPECT_EQ(a.id, 0u);
    EXPECT_EQ(a.demand, 1u);
    EXPECT_EQ(a.orientation.rotation.mode, ExtRotation::Mode::Discrete);
    EXPECT_EQ(a.orientation.rotation.angles, (std::vector<float>{0.0f, 180.0f}));
    // Left out of the file, the axes read as an empty list and not as an error.
    EXPECT_TRUE(a.orientation.reflection_axes.empty());
    EXPECT_EQ(a.shape.type, ExtShape::Type::SimplePolygon);
    // The closing point that repeats the first one is kept: the reader copies the list as it
    // stands, 5 points for 4 corners.
    EXPECT_EQ(a.shape.simple_polygon.size(), 5u);
    EXPECT_FALSE(a.min_quality.has_value());
    const ExtItem& b = in.items[1];
    EXPECT_EQ(b.id, 9u);
    // An item of demand 0 stays in the list here; it is check_instance that leaves it out of the
    // build.
    EXPECT_EQ(b.demand, 0u);
    EXPECT_EQ(b.shape.type, ExtShape::Type::Rectangle);
    EXPECT_EQ(b.shape.rectangle.height, 4.0f);
    EXPECT_EQ(b.orientation.rotation.mode, ExtRotation::Mode::Stepped);
    EXPECT_EQ(b.orientation.rotation.step, 90.0f);
    EXPECT_EQ(b.orientation.reflection_axes, (std::vector<float>{0.0f, 90.0f}));
    EXPECT_EQ(b.min_quality, std::optional<std::uint64_t>(3));
}

// Covers the array forms, which go by position: the instance is name, separation, items, height; a
// shape is its type and then its data; a polygon is the outer ring and then the list of inner
// rings; an orientation is the rotation and then the axes. A rotation keeps its object form even
// inside an orientation array.
TEST(InstanceReader, OtherShapeAndArrayForms)
{
    Result<InstanceFile> r = parse_instance(R"(["n", 0.5, [
        {"id":1,"demand":2,"shape":["polygon",[[[0,0],[1,0],[1,1]],[[[0.2,0.2],[0.3,0.2],[0.3,0.3]]]]],
         "orientation":[{"mode":"continuous"},[45]],"min_quality":null},
        {"id":2,"demand":1,"shape":{"type":"multi_polygon","data":[{"outer":[[0,0],[1,0],[1,1]]}]},
         "orientation":{"rotation":{"mode":"discrete","angles":[1e39]}}}
    ], 1e39])");
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    const ExtSPInstance& in = r->instance;
    EXPECT_EQ(in.min_item_separation, 0.5f);
    // 1e39 is beyond the largest 32-bit float, about 3.4e38, but still fits a double. It reads as
    // infinity without an error, leaving the refusal to check_instance. 1e400 does not even fit a
    // double and is a parse error, as the top-level table shows.
    EXPECT_TRUE(std::isinf(in.strip_height));
    ASSERT_EQ(in.items.size(), 2u);
    EXPECT_EQ(in.items[0].shape.type, ExtShape::Type::Polygon);
    EXPECT_EQ(in.items[0].shape.polygon.outer.size(), 3u);
    EXPECT_EQ(in.items[0].shape.polygon.inner.size(), 1u);
    EXPECT_EQ(in.items[0].orientation.reflection_axes, std::vector<float>{45.0f});
    EXPECT_EQ(in.items[1].shape.type, ExtShape::Type::MultiPolygon);
    // The object form of a polygon may leave out inner, which then reads as no holes.
    EXPECT_TRUE(in.items[1].shape.multi_polygon[0].inner.empty());
    EXPECT_TRUE(std::isinf(in.items[1].orientation.rotation.angles[0]));
    // Without min_item_separation and with an empty item list.
    Result<InstanceFile> three = parse_instance(R"({"name":"x","items":[],"strip_height":7})");
    ASSERT_TRUE(three.ok());
    // The key is absent from the text, so this is the default of the record.
    EXPECT_EQ(three->instance.min_item_separation, 0.0f);
}

// Two rules decide the column. A fault in demand is reported where the reader stands: in
// {"id":0,"demand":-1 the value ends at character 19, so the column is 40 + 19 = 59. A fault in
// the other keys is reported at the closing brace of the item, however early the key stands:
// {"demand":1,"id":0} has 19 characters and its missing orientation is also placed at column 59.
// An item that is no object at all fails at column 40, before its first character.
TEST(InstanceReader, ItemErrorsArePositionedLikeTheReader)
{
    // When an item has several faults, the table fixes which one is reported. A missing demand
    // comes first, even beside an id of 1.5 and no orientation. Then the other keys are taken in
    // file order, so shape 5 is reported ahead of the id -1 that follows it. Missing keys come
    // after that: with both absent, orientation is named before shape. A repeated type is reported
    // although data is missing as well.
    struct Case
    {
        // Names the case in the failure trace, which helps because many messages here differ in
        // little more than the column.
        const char* what;
        // Just the item object, in the form the client would send. Unknown keys are skipped at the
        // item level but refused inside orientation and rotation, and the mode decides which keys
        // are known: stepped takes step, continuous takes none, so angles fails for both. Arrays
        // may stand for an orientation, a shape or a polygon, while an item, a rotation and the
        // data of a rectangle refuse them. The legacy key is refused by its presence, even with
        // the value null.
        const char* item;
        // The message with its position but without kParseContext. Arrays of the wrong length have
        // two wordings: one that is too short names the record it was expected to fill, one that
        // is too long says "expected 2 elements in sequence". Both forms are kept apart for
        // orientations, shapes and points.
        const char* message;
    } cases[] = {
        {"missing demand",
         R"({"id":0,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "missing field `demand` at line 1 column 160"},
        {"missing demand wins over others",
         R"({"id":1.5,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]}})",
         "missing field `demand` at line 1 column 113"},
        {"negative demand",
         R"({"id":0,"demand":-1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 59"},
        {"string demand",
         R"({"id":0,"demand":"2","shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: string \"2\", expected u64 at line 1 column 60"},
        {"float demand",
         R"({"id":0,"demand":2e3,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: floating point `2000.0`, expected u64 at line 1 column 60"},
        {"duplicate demand",
         R"({"id":0,"demand":1,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "duplicate field `demand` at line 1 column 67"},
        {"float id",
         R"({"id":1.0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: floating point `1.0`, expected u64 at line 1 column 173"},
        {"duplicate id",
         R"({"id":0,"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "duplicate field `id` at line 1 column 178"},
        {"legacy null",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}},"allowed_rotations":null})",
         "legacy orientation fields are not supported; use orientation.rotation at line 1 column "
         "196"},
        {"missing id",
         R"({"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "missing field `id` at line 1 column 164"},
        {"missing orientation before shape", R"({"demand":1,"id":0})",
         "missing field `orientation` at line 1 column 59"},
        {"missing shape", R"({"demand":1,"id":0,"orientation":{"rotation":{"mode":"continuous"}}})",
         "missing field `shape` at line 1 column 108"},
        {"first error in file order",
         R"({"demand":1,"shape":5,"id":-1,"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: integer `5`, expected adjacently tagged enum ExtShape at line 1 column "
         "119"},
        {"negative quality",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"}},"min_quality":-3})",
         "invalid value: integer `-3`, expected u64 at line 1 column 188"},
        {"orientation unknown key",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"},"axes":[]}})",
         "unknown field `axes`, expected `rotation` or `reflection_axes` at line 1 column 181"},
        {"orientation missing rotation",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"reflection_axes":[0]}})",
         "missing field `rotation` at line 1 column 160"},
        {"axes null",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous"},"reflection_axes":null}})",
         "invalid type: null, expected a sequence at line 1 column 194"},
        {"orientation empty array",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":[]})",
         "invalid length 0, expected struct ExtOrientation with 2 elements at line 1 column 139"},
        {"orientation long array",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":[{"mode":"continuous"},[],1]})",
         "invalid length 3, expected 2 elements in sequence at line 1 column 165"},
        {"orientation string",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":"x"})",
         "invalid type: string \"x\", expected struct ExtOrientation at line 1 column 140"},
        {"continuous with angles",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"continuous","angles":[0]}}})",
         "unknown field `angles`, there are no fields at line 1 column 184"},
        {"stepped with angles",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"stepped","step":90,"angles":[0]}}})",
         "unknown field `angles`, expected `step` at line 1 column 191"},
        {"discrete without angles",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"discrete"}}})",
         "missing field `angles` at line 1 column 169"},
        {"stepped without step",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"stepped"}}})",
         "missing field `step` at line 1 column 168"},
        {"mode missing",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"angles":[0]}}})",
         "missing field `mode` at line 1 column 164"},
        {"mode twice",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"discrete","mode":"discrete","angles":[0]}}})",
         "duplicate field `mode` at line 1 column 200"},
        {"mode unknown",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"free"}}})",
         "unknown variant `free`, expected one of `discrete`, `stepped`, `continuous` at line 1 "
         "column 165"},
        {"angles not a list",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":{"mode":"discrete","angles":0}}})",
         "invalid type: integer `0`, expected a sequence at line 1 column 180"},
        {"rotation array",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[10,0],[10,5]]},"orientation":{"rotation":["continuous"]}})",
         "invalid type: sequence, expected internally tagged enum ExtRotation at line 1 column "
         "164"},
        {"type unknown",
         R"({"id":0,"demand":1,"shape":{"type":"circle","data":[]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "unknown variant `circle`, expected one of `rectangle`, `simple_polygon`, `polygon`, "
         "`multi_polygon` at line 1 column 144"},
        {"type not a string",
         R"({"id":0,"demand":1,"shape":{"type":1,"data":[]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: integer `1`, expected string or map at line 1 column 137"},
        {"data missing",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon"},"orientation":{"rotation":{"mode":"continuous"}}})",
         "missing field `data` at line 1 column 142"},
        {"type missing",
         R"({"id":0,"demand":1,"shape":{"data":[]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "missing field `type` at line 1 column 128"},
        {"type twice",
         R"({"id":0,"demand":1,"shape":{"type":"polygon","type":"polygon"},"orientation":{"rotation":{"mode":"continuous"}}})",
         "duplicate field `type` at line 1 column 152"},
        {"data twice",
         R"({"id":0,"demand":1,"shape":{"data":[],"data":[],"type":"simple_polygon"},"orientation":{"rotation":{"mode":"continuous"}}})",
         "duplicate field `data` at line 1 column 162"},
        {"shape short array",
         R"({"id":0,"demand":1,"shape":["simple_polygon"],"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid length 1, expected adjacently tagged enum ExtShape at line 1 column 135"},
        {"shape long array",
         R"({"id":0,"demand":1,"shape":["simple_polygon",[],1],"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid length 3, expected 2 elements in sequence at line 1 column 140"},
        {"point too long",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,0],[1,2,3]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid length 3, expected 2 elements in sequence at line 1 column 165"},
        {"point too short",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid length 1, expected a tuple of size 2 at line 1 column 155"},
        {"point object",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[{"x":0,"y":0}]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: map, expected a tuple of size 2 at line 1 column 165"},
        {"coordinate string",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":[[0,"1"]]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: string \"1\", expected f32 at line 1 column 159"},
        {"data not a list",
         R"({"id":0,"demand":1,"shape":{"type":"simple_polygon","data":{}},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: map, expected a sequence at line 1 column 152"},
        {"rectangle missing height",
         R"({"id":0,"demand":1,"shape":{"type":"rectangle","data":{"x_min":0,"y_min":0,"width":10}},"orientation":{"rotation":{"mode":"continuous"}}})",
         "missing field `height` at line 1 column 177"},
        {"rectangle as array",
         R"({"id":0,"demand":1,"shape":{"type":"rectangle","data":[0,0,1,1]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: sequence, expected struct variant ExtShape::Rectangle at line 1 column "
         "154"},
        {"polygon empty array",
         R"({"id":0,"demand":1,"shape":{"type":"polygon","data":[]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid length 0, expected struct ExtPolygon with 2 elements at line 1 column 145"},
        {"polygon missing outer",
         R"({"id":0,"demand":1,"shape":{"type":"polygon","data":{"inner":[]}},"orientation":{"rotation":{"mode":"continuous"}}})",
         "missing field `outer` at line 1 column 155"},
        {"polygon inner not a list",
         R"({"id":0,"demand":1,"shape":{"type":"polygon","data":{"outer":[],"inner":5}},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: integer `5`, expected a sequence at line 1 column 165"},
        {"multipolygon not a list",
         R"({"id":0,"demand":1,"shape":{"type":"multi_polygon","data":{}},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: map, expected a sequence at line 1 column 151"},
        {"multipolygon bad element",
         R"({"id":0,"demand":1,"shape":{"type":"multi_polygon","data":[true]},"orientation":{"rotation":{"mode":"continuous"}}})",
         "invalid type: boolean `true`, expected struct ExtPolygon at line 1 column 155"},
        {"item as array", R"([0,1])",
         "invalid type: sequence, expected struct ExtItem at line 1 column 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the whole string, so a change to the wording, the position or the context fails
        // the case.
        EXPECT_EQ(parse_error(with_item(c.item)), std::string(kParseContext) + c.message);
    }
}

TEST(InstanceReader, TopLevelErrors)
{
    // The array cases show the lengths reported: ["n"] gives 2, since the separation may be left
    // out and the items are the first value really missing, and ["n",0,[]] gives 3. The depth case
    // puts 127 brackets after 44 characters and fails at column 44 + 127 = 171, the last opening
    // bracket, because the outer object counts as a level too. It sits under an unknown key, so
    // skipped values obey the limit as well.
    struct Case
    {
        // Strings and not character pointers, because the depth case is put together at run time.
        std::string text, message;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {" \n\t", "EOF while parsing a value at line 2 column 1"},
        {"\xEF\xBB\xBF{\"name\":\"x\",\"items\":[],\"strip_height\":1}",
         "expected value at line 1 column 1"},
        {R"({"items":[],"strip_height":1})", "missing field `name` at line 1 column 29"},
        {R"({"name":"a","strip_height":1})", "missing field `items` at line 1 column 29"},
        {R"({"name":"a","items":[]})", "missing field `strip_height` at line 1 column 23"},
        {R"({"name":"a","name":"b","items":[],"strip_height":1})",
         "duplicate field `name` at line 1 column 18"},
        {R"({"name":5,"items":[],"strip_height":1})",
         "invalid type: integer `5`, expected a string at line 1 column 9"},
        {R"({"name":"a","items":{},"strip_height":1})",
         "invalid type: map, expected a sequence at line 1 column 20"},
        {R"({"name":"a","items":[],"strip_height":"1"})",
         "invalid type: string \"1\", expected f32 at line 1 column 41"},
        {R"({"name":"a","items":[],"strip_height":1e400})",
         "number out of range at line 1 column 43"},
        {R"({"name":"a","items":[],"strip_height":1} x)",
         "trailing characters at line 1 column 42"},
        {R"(["n"])",
         "invalid length 2, expected struct ExtSPInstance with 4 elements at line 1 column 5"},
        {R"([])",
         "invalid length 0, expected struct ExtSPInstance with 4 elements at line 1 column 2"},
        {R"(["n",0,[]])",
         "invalid length 3, expected struct ExtSPInstance with 4 elements at line 1 column 10"},
        {R"(["n",0,[],1,2])", "trailing characters at line 1 column 13"},
        {R"("text")",
         "invalid type: string \"text\", expected struct ExtSPInstance at line 1 column 6"},
        {"{\"name\":\"a\",\"items\":[],\"strip_height\":1,\"x\":" + std::string(127, '[') +
             std::string(127, ']') + "}",
         "recursion limit exceeded at line 1 column 171"},
        // The example of the client's pretty form: the item's closing brace on line 7.
        {"{\n  \"name\": \"x\",\n  \"strip_height\": 10,\n  \"items\": [\n    {\n      \"id\": 0\n "
         "   }\n  ]\n}",
         "missing field `demand` at line 7 column 5"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters to keep the long depth case readable, and printed with escapes so
        // that line breaks and the byte order mark can be seen in the trace.
        SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 60)));
        EXPECT_EQ(parse_error(c.text), std::string(kParseContext) + c.message);
    }
}

// Whether a solution is carried never decides whether the instance reads: a null, an incomplete or
// a repeated solution leaves the instance intact and the optional empty.
TEST(InstanceReader, CarriedSolutionNeedsAReadableRecord)
{
    // Left without its closing brace, so that a tail can add a solution before closing the object.
    const std::string base = R"({"name":"a","items":[],"strip_height":1)";
    ExtSPSolution record;
    record.strip_width = 12.5f;
    record.layout.placed_items = {{3, {true, 90.0f, {1.0f, 2.0f}}}};
    // Written by solution_json, so this also checks that the text the program prints is accepted
    // as a start layout.
    const std::string text = solution_json(record);
    struct Case
    {
        // The part after base, closing brace included. The array [1] is a permitted form of the
        // record but too short to fill it, and two good copies cancel each other, since a solution
        // counts only when it appears once.
        std::string tail;
        bool carried;
    } cases[] = {
        {R"(,"solution":)" + text + "}", true},
        {R"(,"solution":null})", false},
        {R"(,"solution":{"strip_width":1}})", false}, // not a whole record
        {R"(,"solution":[1]})", false},
        {R"(,"solution":)" + text + R"(,"solution":)" + text + "}", false},
        {"}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        Result<InstanceFile> r = parse_instance(base + c.tail);
        // Comes first in all the cases: the instance has to parse even where the solution is
        // dropped.
        ASSERT_TRUE(r.ok()) << r.error().to_string();
        // Has to be an ASSERT, since the comparison below reads the optional and must not run when
        // it is empty.
        ASSERT_EQ(r->solution.has_value(), c.carried);
        if (c.carried) {
            EXPECT_EQ(*r->solution, record);
        }
    }
}

// Goes through the three outcomes of read_instance in turn: a file that cannot be opened, one that
// is opened but is not UTF-8, and one that parses.
TEST(InstanceReader, FileErrors)
{
    Result<InstanceFile> missing = read_instance("/nonexistent/dir/instance.json");
    ASSERT_FALSE(missing.ok());
    // The number is the errno of the failed open, 2 for a missing file, and the words before it
    // are the system's own text for that number.
    EXPECT_EQ(missing.error().to_string(),
              "could not read input file: No such file or directory (os error 2)");
    // Both files below are written to this one path, the second replacing the first.
    const std::string path = varnel::testing::unique_temp_path("bad_utf8");
    {
        // The inner block ends the stream's life, which writes out and closes the file before
        // read_instance opens it.
        std::ofstream f(path, std::ios::binary);
        // The byte FF cannot occur in UTF-8. The text also lacks items and strip_height, so the
        // message expected below shows that the encoding is checked before anything is parsed.
        f << "{\"name\":\"\xFF\"}";
    }
    Result<InstanceFile> bad = read_instance(path);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().to_string(),
              "could not read input file: stream did not contain valid UTF-8");
    {
        // Opening for output empties the file first, so nothing of the bad bytes is left.
        std::ofstream f(path, std::ios::binary);
        f << R"({"name":"ok","items":[],"strip_height":5})";
    }
    Result<InstanceFile> good = read_instance(path);
    ASSERT_TRUE(good.ok());
    // Shows that the text reached parse_instance whole and that the name came back from disk
    // unchanged.
    EXPECT_EQ(good->instance.name, "ok");
    std::remove(path.c_str());
}

} // namespace
} // namespace varnel
