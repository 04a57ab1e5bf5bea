/*
 * Checks how client items become engine items, from folding single angles up to the parallel build
 * of a whole list. Small builders make a configuration, an orientation and a square or star item;
 * a test changes a few fields and compares the result or the exact error text. The list tests take
 * a one-thread run or separate build_item calls as their reference. Apart from the separation
 * test, floats are compared exactly, so reordering arithmetic can break a test even where the
 * geometry stays right.
 */
#include "engine/varnel/src/probs/spp/io/item_builder.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/varnel/src/probs/spp/io/instance_reader.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

namespace varnel {
namespace {

ItemBuildConfig plain_config()
{
    ItemBuildConfig c;
    c.surrogate.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.surrogate.ff_pole_area_ratio = 0.5f;
    return c;
}

// Writes each field whatever the mode, so a case passes only what its mode reads. Angles, step and
// axes are in degrees, while the expected sets are in radians.
ExtOrientation orientation(ExtRotation::Mode mode, std::vector<float> angles = {},
                           float step = 0.0f, std::vector<float> axes = {})
{
    ExtOrientation o;
    o.rotation.mode = mode;
    o.rotation.angles = std::move(angles);
    o.rotation.step = step;
    o.reflection_axes = std::move(axes);
    return o;
}

// The default square has its centroid at (5, 5), away from the origin, so a build that skipped the
// centring would show in the bounding box.
ExtItem square_item(std::uint64_t id, float size = 10.0f)
{
    ExtItem item;
    item.id = id;
    item.demand = 1;
    item.shape.type = ExtShape::Type::SimplePolygon;
    item.shape.simple_polygon = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    item.orientation = orientation(ExtRotation::Mode::Continuous);
    return item;
}

using Kind = RotationSet::Kind;
constexpr ExtRotation::Mode kDiscrete = ExtRotation::Mode::Discrete;
constexpr ExtRotation::Mode kStepped = ExtRotation::Mode::Stepped;
constexpr ExtRotation::Mode kContinuous = ExtRotation::Mode::Continuous;

// Axis 90 with r = 0 gives 180 degrees, so a fixed item gets the one mirrored angle 3.1415927,
// while axis 0 leaves it Fixed. With two axes and step 90, axis 90 and r = 270 give 450, which
// folds to 90; float rounding makes that 1.5707965, next to the 1.5707964 from axis 0. Both are
// expected, so a merge with a tolerance would change the result.
TEST(BuildRotations, RotationAndMirrorSets)
{
    struct Case
    {
        const char* what;
        ExtOrientation in;
        RotationSet rotations;
        std::optional<RotationSet> mirrored;
    } cases[] = {
        {"0 and 180", orientation(kDiscrete, {0, 180}), RotationSet::discrete({0.0f, 3.1415927f}),
         std::nullopt},
        {"all fold to 0", orientation(kDiscrete, {0, 360, -720}), RotationSet::fixed(),
         std::nullopt},
        {"90 and 450", orientation(kDiscrete, {90, 450}), RotationSet::discrete({1.5707964f}),
         std::nullopt},
        {"lone 0", orientation(kDiscrete, {0}), RotationSet::fixed(), std::nullopt},
        {"step 90", orientation(kStepped, {}, 90),
         RotationSet::discrete({0.0f, 1.5707964f, 3.1415927f, 4.712389f}), std::nullopt},
        {"step 360", orientation(kStepped, {}, 360), RotationSet::fixed(), std::nullopt},
        {"continuous", orientation(kContinuous), RotationSet::continuous(), std::nullopt},
        {"x axis, fixed", orientation(kDiscrete, {0}, 0, {0}), RotationSet::fixed(),
         RotationSet::fixed()},
        {"y axis, fixed", orientation(kDiscrete, {0}, 0, {90}), RotationSet::fixed(),
         RotationSet::discrete({3.1415927f})},
        {"0 and 180 are one axis", orientation(kDiscrete, {0}, 0, {0, 180}), RotationSet::fixed(),
         RotationSet::fixed()},
        {"two axes, step 90", orientation(kStepped, {}, 90, {0, 90}),
         RotationSet::discrete({0.0f, 1.5707964f, 3.1415927f, 4.712389f}),
         RotationSet::discrete({0.0f, 1.5707964f, 1.5707965f, 3.1415927f, 4.712389f})},
        {"continuous with an axis", orientation(kContinuous, {}, 0, {33}),
         RotationSet::continuous(), RotationSet::continuous()},
        {"negative axis folds", orientation(kDiscrete, {0}, 0, {-90}), RotationSet::fixed(),
         RotationSet::discrete({3.1415927f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<ItemRotations> r = build_rotations(c.in);
        ASSERT_TRUE(r.ok()) << r.error().to_string();
        EXPECT_EQ(r->rotations, c.rotations) << ::testing::PrintToString(r->rotations.angles);
        EXPECT_EQ(r->reflected_rotations, c.mirrored);
        if (r->reflected_rotations && c.mirrored) {
            EXPECT_EQ(r->reflected_rotations->angles, c.mirrored->angles);
        }
    }
}

TEST(BuildRotations, RefusedRules)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Equal to 45 / 8192, which a float holds exactly, so 360 divided by it is exactly 65536. With
    // two mirror axes the same step asks for 131072 mirrored rotations and is refused.
    const float tiny_step = 360.0f / 65536.0f;
    struct Case
    {
        const char* what;
        ExtOrientation in;
        const char* message;
    } cases[] = {
        {"no angle", orientation(kDiscrete, {}), "discrete rotation requires 1..=65536 angles"},
        {"too many angles", orientation(kDiscrete, std::vector<float>(65537, 1.0f)),
         "discrete rotation requires 1..=65536 angles"},
        {"infinite angle", orientation(kDiscrete, {0, inf}), "rotation angles must be finite"},
        {"step 0", orientation(kStepped, {}, 0), "rotation step must be finite and in (0, 360]"},
        {"negative step", orientation(kStepped, {}, -90),
         "rotation step must be finite and in (0, 360]"},
        {"step above 360", orientation(kStepped, {}, 361),
         "rotation step must be finite and in (0, 360]"},
        {"infinite step", orientation(kStepped, {}, inf),
         "rotation step must be finite and in (0, 360]"},
        {"step 7", orientation(kStepped, {}, 7),
         "rotation step must divide 360 into at most 65536 angles"},
        {"step too small", orientation(kStepped, {}, 0.001f),
         "rotation step must divide 360 into at most 65536 angles"},
        {"too many axes", orientation(kContinuous, {}, 0, std::vector<float>(65537, 0.0f)),
         "orientation angle list exceeds the count limit"},
        {"infinite axis", orientation(kContinuous, {}, 0, {-inf}),
         "orientation angles must be finite"},
        {"expansion", orientation(kStepped, {}, tiny_step, {0, 90}),
         "reflected orientation expansion exceeds the count limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<ItemRotations> r = build_rotations(c.in);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().to_string(), c.message);
    }
    // The finest step alone is allowed: 65536 angles.
    Result<ItemRotations> fine = build_rotations(orientation(kStepped, {}, tiny_step));
    ASSERT_TRUE(fine.ok());
    EXPECT_EQ(fine->rotations.angles.size(), 65536u);
}

TEST(NormalizeRotations, FoldsSortsAndMerges)
{
    // An empty list is Fixed here, whereas build_rotations refuses a Discrete record without
    // angles.
    EXPECT_EQ(*normalize_rotations({}), RotationSet::fixed());
    EXPECT_EQ(*normalize_rotations({6.2831855f}), RotationSet::fixed());
    // -3.2831855 plus a full turn of 6.2831855 gives 3, which merges with the 3 already there;
    // sorting puts 1 first.
    EXPECT_EQ(*normalize_rotations({3.0f, -3.2831855f, 1.0f}), RotationSet::discrete({1.0f, 3.0f}));
    EXPECT_EQ(normalize_rotations({std::nanf("")}).error().to_string(), "rotations must be finite");
    EXPECT_EQ(normalize_rotations(std::vector<float>(65537, 1.0f)).error().to_string(),
              "rotation angle list exceeds the count limit");
}

// The rectangle is given as x, y, width and height, so it runs from (10, 20) to (14, 22) with its
// centroid at (12, 21). The outline keeps the client's coordinates and only the collision shape is
// moved. Index 3 and id 4 differ so that a swap of id and external_id is noticed.
TEST(BuildItem, RectangleIsCentredOnItsCentroid)
{
    ExtItem ext = square_item(4);
    ext.shape.type = ExtShape::Type::Rectangle;
    ext.shape.rectangle = {10, 20, 4, 2};
    Result<Item> r = build_item(3, ext, plain_config());
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    EXPECT_EQ(r->id, 3u);
    EXPECT_EQ(r->external_id, 4u);
    const std::vector<Point>& v = r->shape_source->shape->vertices;
    EXPECT_EQ(v, (std::vector<Point>{{10, 20}, {14, 20}, {14, 22}, {10, 22}}));
    EXPECT_EQ(r->shape_source->pre_transform.translation_point(), Point(-12, -21));
    EXPECT_EQ(r->area(), 8.0f);
    // The collision shape is the outline moved to the origin, with its surrogate.
    EXPECT_EQ(r->shape_cd->bbox.x_min, -2.0f);
    EXPECT_EQ(r->shape_cd->bbox.y_max, 1.0f);
    EXPECT_TRUE(r->shape_cd->surrogate.has_value());
}

TEST(BuildItem, SeparationGrowsTheCollisionShape)
{
    ItemBuildConfig config = plain_config();
    config.shape.offset_distance = 2.0f;
    Result<Item> r = build_item(0, square_item(0), config);
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    const Rect& b = r->shape_cd->bbox;
    // The centred square spans -5 to 5 and an offset of 2 takes it to -7 and 7. Together with the
    // one-sided check below, x_min must lie between -7.01 and -7.
    EXPECT_NEAR(b.x_min, -7.0f, 0.01f);
    EXPECT_NEAR(b.x_max, 7.0f, 0.01f);
    EXPECT_LE(b.x_min, -7.0f);    // the grown shape covers the full distance
    EXPECT_EQ(r->area(), 100.0f); // the item's area stays the outline's
}

// Each case alters a square with id 7, built at index 0, so the hole message shows that errors
// name the client's id. Two cases break two rules at once to fix the order of checks: two points
// are reported before the empty angle list, and step 7 before quality 12.
TEST(BuildItem, RefusedItems)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const float inf = std::numeric_limits<float>::infinity();
    // Finite corners can fail too: at 1e19 the square's area is 1e38, still a float, but area
    // times coordinate is near 1e57, beyond the float maximum of about 3.4e38.
    struct Case
    {
        const char* what;
        std::function<void(ExtItem&)> change;
        std::string message;
    } cases[] = {
        {"empty rectangle",
         [](ExtItem& e) {
             e.shape.type = ExtShape::Type::Rectangle;
             e.shape.rectangle = {0, 0, 0, 5};
         },
         "invalid rectangle, x_min: 0, x_max: 0, y_min: 0, y_max: 5"},
        {"hole",
         [](ExtItem& e) {
             e.shape.type = ExtShape::Type::Polygon;
             e.shape.polygon.outer = {{0, 0}, {10, 0}, {10, 10}};
             e.shape.polygon.inner = {{{1, 1}, {2, 1}, {2, 2}}};
         },
         "item 7 has unsupported holes"},
        {"multi polygon", [](ExtItem& e) { e.shape.type = ExtShape::Type::MultiPolygon; },
         "No support for multipolygons yet"},
        {"infinite coordinate",
         [&](ExtItem& e) {
             e.shape.simple_polygon[2] = {inf, 10};
         },
         "simple polygon has a non-finite coordinate in point 2"},
        {"centroid beyond the float range",
         [](ExtItem& e) { e.shape.simple_polygon = {{0, 0}, {1e19f, 0}, {1e19f, 1e19f}, {0, 1e19f}}; },
         "simple polygon is too large to be measured: [Point(0.0, 0.0), Point(1e19, 0.0), "
         "Point(1e19, 1e19), Point(0.0, 1e19)]"},
        {"outline before rotation",
         [](ExtItem& e) {
             e.shape.simple_polygon.resize(2);
             e.orientation = orientation(kDiscrete, {});
         },
         "simple polygon must have at least 3 points, it has 2"},
        {"rotation before quality",
         [](ExtItem& e) {
             e.orientation = orientation(kStepped, {}, 7);
             e.min_quality = 12;
         },
         "rotation step must divide 360 into at most 65536 angles"},
        {"quality 10", [](ExtItem& e) { e.min_quality = 10; },
         "Item minimum quality must be below 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExtItem ext = square_item(7);
        c.change(ext);
        Result<Item> r = build_item(0, ext, plain_config());
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().to_string(), c.message);
    }
    ExtItem nine = square_item(7);
    nine.min_quality = 9;
    Result<Item> ok = build_item(0, nine, plain_config());
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok->min_quality, std::optional<std::uint64_t>(9));
}

// Five points go in, the last equal to the first, and four vertices come out; the repeated point
// would otherwise add an edge of length zero.
TEST(BuildItem, ClosingPointOfTheClientIsDropped)
{
    ExtItem ext = square_item(0);
    ext.shape.simple_polygon.push_back({0, 0});
    Result<Item> r = build_item(0, ext, plain_config());
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    EXPECT_EQ(r->shape_source->shape->vertex_count(), 4u);
}

// A star with `points` tips, radii alternating by item index: concave outlines that the
// offset, reduction and concavity closing all change.
ExtItem star_item(std::uint64_t id, int points)
{
    ExtItem item = square_item(id);
    item.shape.simple_polygon.clear();
    // The vertices go once round, with tips at radius 50 on even k and notches at 20 to 26 on odd
    // k. With 5 points the step is 36 degrees; id 100 leaves remainder 2 by 7 and gets notches at
    // 22.
    for (int k = 0; k < 2 * points; ++k) {
        const double a = 3.141592653589793 * k / points;
        const double r = (k % 2 == 0 ? 50.0 : 20.0 + static_cast<double>(id % 7));
        item.shape.simple_polygon.push_back(
            {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    return item;
}

TEST(BuildItems, SameResultOnAnyThreadCount)
{
    std::vector<ExtItem> items;
    // No two of these outlines are equal, so the builds cannot be shared. Tip counts repeat after
    // 9 items, but the ids then leave another remainder by 7: items 0 and 9 both have 5 tips, with
    // notches at 22 and 24.
    for (std::uint64_t i = 0; i < 16; ++i)
        items.push_back(star_item(100 + i, 5 + static_cast<int>(i % 9)));
    // Item 9 fails at the quality check, item 13 already at its outline, an earlier step. The job
    // of item 13 may thus finish first, yet the error of item 9 has to be returned.
    items[9].min_quality = 11;
    items[13].shape.type = ExtShape::Type::MultiPolygon;
    std::vector<const ExtItem*> all, good;
    for (const ExtItem& e : items) {
        all.push_back(&e);
        if (&e != &items[9] && &e != &items[13])
            good.push_back(&e);
    }
    ItemBuildConfig config = plain_config();
    config.shape.offset_distance = 1.5f;
    config.shape.max_area_change = 0.001f;
    config.shape.concavity_closing = ConcavityClosing{0.01f, 0.01f};

    // Filled by the one-thread pass, which has to run first, and compared exactly by the
    // four-thread pass.
    std::vector<std::vector<Point>> reference;
    for (std::size_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        auto built = build_items(good, config);
        ASSERT_TRUE(built.ok()) << built.error().to_string();
        ASSERT_EQ(built->size(), good.size());
        for (std::size_t i = 0; i < good.size(); ++i) {
            const Item& item = *(*built)[i].first;
            EXPECT_EQ(item.id, i);
            EXPECT_EQ(item.external_id, good[i]->id);
            EXPECT_EQ((*built)[i].second, 1u);
            if (threads == 1)
                reference.push_back(item.shape_cd->vertices);
            else
                EXPECT_EQ(item.shape_cd->vertices, reference[i]);
        }
        // Of the two failing items the first in input order is reported.
        auto failed = build_items(all, config);
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error().to_string(), "Item minimum quality must be below 10");
    }
}

// The client sends every copy of a piece as an item of its own: equal items are built once and
// share the outline and collision shape, each keeping its own id, external id and demand. Only
// bit-equal input counts as equal (-0 is not 0), so sharing never changes a built value.
TEST(BuildItems, EqualItemsShareOneBuild)
{
    std::vector<ExtItem> items = {star_item(10, 6), star_item(11, 7), star_item(10, 6),
                                  square_item(13), square_item(14), star_item(10, 6)};
    // The id is changed after the outline is made: star_item(12, 6) would have notches at radius
    // 25 instead of 23 and would no longer equal item 0.
    items[2].id = 12;
    items[2].demand = 2;
    // -0 == 0 holds for floats, so a comparison by value would join this item with item 3; only
    // the bits differ.
    items[4].shape.simple_polygon[0] = {-0.0f, 0.0f};
    items[5].id = 15;
    items[5].orientation = orientation(kDiscrete, {0, 180});
    std::vector<const ExtItem*> all;
    for (const ExtItem& e : items)
        all.push_back(&e);
    auto built = build_items(all, plain_config());
    ASSERT_TRUE(built.ok()) << built.error().to_string();
    ASSERT_EQ(built->size(), items.size());
    const auto item = [&](std::size_t i) -> const Item& { return *(*built)[i].first; };
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(item(i).id, i);
        EXPECT_EQ(item(i).external_id, items[i].id);
        EXPECT_EQ((*built)[i].second, items[i].demand);
        auto alone = build_item(i, items[i], plain_config());
        ASSERT_TRUE(alone.ok());
        EXPECT_EQ(item(i).shape_cd->vertices, alone->shape_cd->vertices);
        EXPECT_EQ(item(i).rotations.angles, alone->rotations.angles);
    }
    // The pointers are compared rather than the vertices, since separate builds of equal input
    // also give equal vertices.
    EXPECT_EQ(item(2).shape_cd, item(0).shape_cd);
    EXPECT_EQ(item(2).shape_source, item(0).shape_source);
    EXPECT_NE(item(1).shape_cd, item(0).shape_cd);
    EXPECT_NE(item(4).shape_cd, item(3).shape_cd); // -0 against 0
    EXPECT_NE(item(5).shape_cd, item(0).shape_cd); // other rotations
}

} // namespace
} // namespace varnel
