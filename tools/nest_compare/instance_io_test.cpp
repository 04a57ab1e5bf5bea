/*
 * Checks the JSON reader and writer on small literal instances, without starting the engine. The
 * reader is tested on what it accepts and on what it refuses; the writer is tested on its raw text
 * and by reading that text back. The strip width parser is checked along the way.
 */
#include "tools/nest_compare/instance_io.h"

#include <gtest/gtest.h>

namespace nestcompare {
namespace {

TEST(ReadInstance, ExpandsDemandsAndDropsTheClosingPoint)
{
    const QByteArray json = R"({"name":"t","strip_height":40,"min_item_separation":0.5,"items":[
        {"id":0,"demand":2,"orientation":{"rotation":{"mode":"discrete","angles":[0,180]}},
         "shape":{"type":"simple_polygon","data":[[0,0],[4,0],[4,3],[0,0]]}},
        {"id":1,"demand":1,"orientation":{"rotation":{"mode":"discrete","angles":[0]}},
         "shape":{"type":"simple_polygon","data":[[0,0],[2,0],[2,2],[0,2]]}}]})";
    Instance in;
    std::string error;
    ASSERT_TRUE(readInstance(json, in, error)) << error;
    EXPECT_EQ(in.width, 40);
    EXPECT_EQ(in.gap, 0.5);
    // Two copies of the first item and one of the second. items[1] is the second copy, so the
    // check on it shows that the rotation reaches the copies too.
    ASSERT_EQ(in.items.size(), 3u);
    EXPECT_EQ(in.items[0].polygon.size(), 3u);
    EXPECT_TRUE(in.items[1].allow180);
    EXPECT_FALSE(in.items[2].allow180);
    EXPECT_EQ(in.items[2].index, 2);
    EXPECT_EQ(in.items[2].polygon.size(), 4u);
}

TEST(ReadInstance, RefusesWhatTheComparisonCannotCarry)
{
    // Each case is valid up to the field it is about, so the reader gets past the earlier checks
    // and refuses it for that field.
    const char* cases[] = {
        "[]",
        R"({"strip_height":0,"items":[]})",
        R"({"strip_height":10,"items":[{"demand":1,"orientation":{"rotation":{"angles":[90]}},
            "shape":{"type":"simple_polygon","data":[[0,0],[1,0],[1,1]]}}]})",
        R"({"strip_height":10,"items":[{"demand":1,"shape":{"type":"multi_polygon","data":[]}}]})",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        Instance in;
        std::string error;
        EXPECT_FALSE(readInstance(c, in, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(WriteInstance, ReadsBackCounterClockwiseWithTheRotations)
{
    Instance in;
    in.name = "w";
    in.width = 100;
    in.gap = 2;
    core::nest::Item cw;
    // This square runs clockwise; reversed, it starts at (5,0).
    cw.polygon = {{0, 0}, {0, 5}, {5, 5}, {5, 0}};
    cw.allow180 = false;
    in.items = {cw};
    const QByteArray json = writeInstance(in);
    // Looks at the raw text because readInstance drops the closing point, so reading back could
    // not show that it was written.
    EXPECT_TRUE(json.contains(R"("data":[[5,0],[5,5],[0,5],[0,0],[5,0]])")) << json.constData();
    Instance back;
    std::string error;
    ASSERT_TRUE(readInstance(json, back, error)) << error;
    EXPECT_EQ(back.width, 100);
    EXPECT_EQ(back.gap, 2);
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_FALSE(back.items[0].allow180);
    double w = 0;
    EXPECT_TRUE(solutionWidth(R"({"strip_width":812.5,"layout":{}})", w));
    EXPECT_EQ(w, 812.5);
    EXPECT_FALSE(solutionWidth("{}", w));
}

} // namespace
} // namespace nestcompare
