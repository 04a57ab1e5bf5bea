// The set-up errors of a run as the ERRO line shows them.
#include "engine/src/main/prepare.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/varnel/src/util/line_output.h"
#include "engine/varnel/src/util/testing/temp_path.h"

namespace motor {
namespace {

// Each fixture object has one path of its own, so a test that writes several inputs overwrites the
// same file, and TearDown removes it once.
class PrepareInstance : public ::testing::Test
{
  protected:
    // Opening truncates what an earlier case left. The stream's destructor flushes and closes the
    // file on return, before the caller reads it.
    std::string write(const std::string& text)
    {
        std::ofstream f(path_, std::ios::binary);
        f << text;
        return path_;
    }
    void TearDown() override { std::remove(path_.c_str()); }

    // The ERRO line of a failed set-up, or "" on success.
    std::string erro_line(const std::string& text)
    {
        CommandLine cl;
        cl.input_path = write(text);
        varnel::Result<PreparedInstance> r = prepare_instance(cl);
        // The message is joined as it is, without protocol_text, so a line feed inside it stays
        // visible to the caller.
        return r.ok() ? "" : "ERRO " + r.error().to_string();
    }

    std::string path_ = varnel::testing::unique_temp_path("prepare_instance");
};

// A closed 300 by 200 rectangle of area 60000. The item's braces, id and demand are left to the
// caller, which puts this text after them.
constexpr const char* kSquare =
    R"("shape":{"type":"simple_polygon","data":[[0,0],[300,0],[300,200],[0,200],[0,0]]},)"
    R"("orientation":{"rotation":{"mode":"discrete","angles":[0,180]}})";

TEST_F(PrepareInstance, ClientFileGivesItemsAndConfig)
{
    CommandLine cl;
    cl.input_path =
        write(std::string(R"({"name":"encaixe","strip_height":1500.0,"min_item_separation":2.0,)") +
              R"("items":[{"id":0,"demand":3,)" + kSquare + "}]}");
    cl.workers = 3;
    varnel::Result<PreparedInstance> r = prepare_instance(cl);
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    EXPECT_EQ(r->config.workers, 3u);
    EXPECT_EQ(r->config.compress_separator.workers, 3u);
    // The separation of 2.0 is split in two: 1.0 on the items and 1.0 on the strip.
    EXPECT_EQ(r->config.item_shape.offset_distance, std::optional<float>(1.0f));
    EXPECT_EQ(r->config.strip_shape.offset_distance, std::optional<float>(1.0f));
    ASSERT_EQ(r->checked.items.size(), 1u);
    EXPECT_EQ(r->checked.items[0].second, 3u);
    // Three copies of 300 x 200 give 180000, so the area counts the shape as written, without the
    // offset.
    EXPECT_EQ(r->checked.total_area, 180000.0f);
    // The height left is 1500 - 2 = 1498. The area fills it at a width of about 120.16, and the
    // separation of 2 is added to that.
    EXPECT_EQ(r->checked.start_width, 2.0f + 180000.0f / 1498.0f);
    EXPECT_FALSE(r->solution.has_value());
}

TEST_F(PrepareInstance, ErrorLines)
{
    const std::string item = std::string(R"({"id":0,"demand":1,)") + kSquare + "}";
    // In the separation case, height 2 minus separation 2 leaves 0, which is already refused. In
    // the last case, column 72 is the closing brace of the item, where the reader knows that
    // demand is missing.
    struct Case
    {
        std::string text, line;
    } cases[] = {
        {"", "ERRO could not parse instance from input file: EOF while parsing a value at line 1 "
             "column 0"},
        {R"({"name":"a","items":[)" + item + "," + item + R"(],"strip_height":10})",
         "ERRO item IDs must be unique"},
        {R"({"name":"a","items":[],"strip_height":10})",
         "ERRO instance must have positive item demand"},
        {R"({"name":"a","items":[)" + item + R"(],"strip_height":10,"min_item_separation":-1})",
         "ERRO min_item_separation must be finite and nonnegative"},
        {R"({"name":"a","items":[)" + item + R"(],"strip_height":2,"min_item_separation":2})",
         "ERRO separation leaves no usable strip height"},
        {R"({"name":"a","strip_height":1,"items":[{"id":0,"demand":1,"min_quality":10,)" +
             std::string(kSquare) + "}]}",
         "ERRO Item minimum quality must be below 10"},
        {R"({"name":"a","strip_height":1,"items":[{"id":0,"shape":1,"orientation":1}]})",
         "ERRO could not parse instance from input file: missing field `demand` at line 1 column "
         "72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(erro_line(c.text), c.line);
    }
    // A key echoed from the file cannot end the protocol line early.
    std::string forged = erro_line(
        R"({"name":"a","strip_height":1,"items":[{"id":0,"demand":1,)"
        R"("shape":{"type":"rectangle","data":{"x_min":0,"y_min":0,"width":1,"height":1}},)"
        R"("orientation":{"rotation":{"mode":"continuous"},"x\nFIM":0}}]})");
    // The raw literal holds a JSON escape, which the reader decodes, so the message contains a
    // real line feed. The next check shows that protocol_text is what takes it out.
    EXPECT_NE(forged.find("unknown field `x\nFIM`"), std::string::npos) << forged;
    EXPECT_EQ(varnel::protocol_text(forged).find('\n'), std::string::npos);
    CommandLine missing;
    missing.input_path = "/nonexistent/dir/x.json";
    EXPECT_EQ(prepare_instance(missing).error().to_string(),
              "could not read input file: No such file or directory (os error 2)");
}

} // namespace
} // namespace motor
