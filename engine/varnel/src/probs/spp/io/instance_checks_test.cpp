/*
 * Checks the path from instance records to built items and a start width. Most instances here are
 * made of 10 x 20 rectangles, so areas can be worked out by hand; the helpers config and instance
 * supply the settings and the records. The last test takes a shipped file through read_instance
 * first and then runs the same check on it.
 */
#include "engine/varnel/src/probs/spp/io/instance_checks.h"

#include "engine/varnel/src/probs/spp/entities/strip_problem.h"
#include "engine/varnel/src/probs/spp/io/instance_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnel {
namespace {

// Leaves the shape settings at their defaults; the example test puts its own on top of this.
ItemBuildConfig config()
{
    ItemBuildConfig c;
    c.surrogate.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.surrogate.ff_pole_area_ratio = 0.5f;
    return c;
}

// An instance with a 10 x 20 rectangle of the given id and demand per entry.
ExtSPInstance instance(std::vector<std::pair<std::uint64_t, std::uint64_t>> id_demand,
                       float height = 100.0f, float separation = 0.0f)
{
    ExtSPInstance in;
    in.name = "t";
    in.strip_height = height;
    in.min_item_separation = separation;
    for (auto [id, demand] : id_demand) {
        ExtItem item;
        item.id = id;
        item.demand = demand;
        item.shape.type = ExtShape::Type::Rectangle;
        item.shape.rectangle = {0, 0, 10, 20};
        item.orientation.rotation.mode = ExtRotation::Mode::Continuous;
        in.items.push_back(item);
    }
    return in;
}

TEST(CheckInstance, StartWidthFromAreaAndUsableHeight)
{
    // Area 2 x 200 + 1 x 200 = 600 and usable height 100 - 4 = 96 give a width of 4 + 6.25 =
    // 10.25.
    ExtSPInstance in = instance({{5, 2}, {6, 0}, {7, 1}}, 100.0f, 4.0f);
    Result<CheckedInstance> r = check_instance(in, config());
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    ASSERT_EQ(r->items.size(), 2u); // the item of demand 0 is left out
    EXPECT_EQ(r->items[0].first->external_id, 5u);
    EXPECT_EQ(r->items[0].second, 2u);
    // The built id counts the items that were kept, so the item with instance id 7 gets 1 and not
    // its file position 2.
    EXPECT_EQ(r->items[1].first->id, 1u);
    EXPECT_EQ(r->items[1].first->external_id, 7u);
    EXPECT_EQ(r->total_area, 600.0f);
    EXPECT_EQ(r->separation, 4.0f);
    EXPECT_EQ(r->strip_height, 100.0f);
    EXPECT_EQ(r->start_width, 4.0f + 600.0f / 96.0f);
}

TEST(CheckInstance, RefusesInOrder)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite height passes the usable height check and falls at the last one: 200 / inf is 0,
    // and so is the width. Height 5 with separation 5 leaves exactly 0, which is already refused.
    struct Case
    {
        const char* what;
        ExtSPInstance in;
        const char* message;
    } cases[] = {
        {"NaN separation", instance({{1, 1}}, 100, std::nanf("")),
         "min_item_separation must be finite and nonnegative"},
        {"infinite separation", instance({{1, 1}}, 100, inf),
         "min_item_separation must be finite and nonnegative"},
        {"negative separation", instance({{1, 1}}, 100, -1),
         "min_item_separation must be finite and nonnegative"},
        {"duplicate with demand 0", instance({{1, 1}, {1, 0}}), "item IDs must be unique"},
        {"no items", instance({}), "instance must have positive item demand"},
        {"all demands 0", instance({{1, 0}, {2, 0}}), "instance must have positive item demand"},
        {"height equals separation", instance({{1, 1}}, 5, 5),
         "separation leaves no usable strip height"},
        {"negative height", instance({{1, 1}}, -10), "separation leaves no usable strip height"},
        {"infinite height", instance({{1, 1}}, inf), "strip width must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<CheckedInstance> r = check_instance(c.in, config());
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().to_string(), c.message);
    }
}

TEST(CheckInstance, ItemsOfDemandZeroAreNeverBuilt)
{
    ExtSPInstance in = instance({{1, 1}, {2, 0}});
    in.items[1].shape.type = ExtShape::Type::MultiPolygon; // could never be built
    in.min_item_separation = -0.0f;                        // counts as 0
    EXPECT_TRUE(check_instance(in, config()).ok());
    // With demand 1 the same shape reaches build_items, whose error comes out with no context
    // added.
    in.items[1].demand = 1;
    EXPECT_EQ(check_instance(in, config()).error().to_string(), "No support for multipolygons yet");
}

} // namespace
} // namespace varnel

namespace varnel {
namespace {

// The shipped example must stay a valid instance of garment pieces.
TEST(ExampleInstance, CamisaBuilds)
{
    Result<InstanceFile> file =
        read_instance(std::string(TALVORA_SOURCE_DIR) + "/examples/camisa.json");
    ASSERT_TRUE(file.ok()) << file.error().to_string();
    ItemBuildConfig c = config();
    // Has to be set from this file's separation before check_instance runs, because the item
    // builder gets config and not the instance.
    c.shape.offset_distance = separation_offset(file->instance.min_item_separation);
    c.shape.max_area_change = 0.001f;
    c.shape.concavity_closing = ConcavityClosing{0.01f, 0.01f};
    Result<CheckedInstance> r = check_instance(file->instance, c);
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    EXPECT_EQ(r->strip_height, 1500.0f);
    ASSERT_EQ(r->items.size(), 5u);
    for (const auto& [item, demand] : r->items) {
        SCOPED_TRACE(item->external_id);
        const std::size_t n = item->shape_source->shape->vertex_count();
        // A piece reduced to a few corners, or left with far too many, fails here.
        EXPECT_GE(n, 50u);
        EXPECT_LE(n, 150u);
        // Built rotations are in radians: 3.1415927 is a half turn, 180 degrees.
        EXPECT_EQ(item->rotations, RotationSet::discrete({0.0f, 3.1415927f}));
        EXPECT_GE(demand, 1u);
    }
}

} // namespace
} // namespace varnel
