/*
 * Checks both directions of the conversion against hand-computed numbers, against each other, and
 * against records that must be refused. The helpers build rectangle items whose instance outline
 * may lie away from the origin, so a conversion that left out the shift to the centroid would give
 * wrong translations. The tests then either place items in a problem, save it and export the
 * state, or write an external record by hand and import it. The collision count runs on a layout
 * rebuilt from an imported snapshot.
 */
#include "engine/varnel/src/probs/spp/io/solution_io.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnel {
namespace {

constexpr float pi = 3.14159265358979f;

SPSurrogateConfig surrogate_config()
{
    SPSurrogateConfig c;
    c.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.ff_pole_area_ratio = 0.5f;
    return c;
}

// A rectangle item given in instance coordinates (x0, y0)-(x1, y1), centred on its centroid
// for the engine, as item construction does.
SharedItem rect_item(std::uint64_t id, std::uint64_t external_id, float x0, float y0, float x1,
                     float y1, bool mirror = false)
{
    auto outline = SimplePolygon::try_new({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    EXPECT_TRUE(outline.ok());
    // The source keeps the outline in instance coordinates together with the shift that centres
    // it, while the collision shape is a separate, shifted copy. The two must agree: for (10,
    // 20)-(14, 22) the shift is (-12, -21) and the collision shape spans (-2, -1) to (2, 1).
    auto source = std::make_shared<ShapeSource>();
    source->shape = std::make_shared<const SimplePolygon>(outline.value());
    source->pre_transform =
        DTransformation(0.0f, Point{-(x0 + x1) / 2.0f, -(y0 + y1) / 2.0f}, false);
    SimplePolygon cd = outline.value();
    cd.transform(Transformation::from_dtransformation(source->pre_transform));
    // Runs after the shift, so that the surrogate is made from the centred outline.
    EXPECT_FALSE(cd.generate_surrogate(surrogate_config()).has_value());
    auto item = std::make_shared<Item>();
    item->id = id;
    item->external_id = external_id;
    // Covers the rotations the tests place with. A test that places a reflected item passes mirror
    // = true.
    item->rotations = RotationSet::discrete({0.0f, pi / 2.0f, pi, 1.5f * pi});
    if (mirror)
        item->reflected_rotations = RotationSet::fixed();
    item->shape_source = source;
    item->shape_cd = std::make_shared<const SimplePolygon>(std::move(cd));
    item->surrogate_config = surrogate_config();
    return item;
}

// The number paired with an item is its demand, which limits how many copies a record may place.
// Callers give each item an id equal to its position in the list; place_item is called with that
// number, not with the external ID.
SPInstance instance_of(std::vector<std::pair<SharedItem, std::uint64_t>> items, float h = 100.0f,
                       float w = 100.0f)
{
    SPInstance inst;
    inst.items = std::move(items);
    inst.strip.surrogate_config = surrogate_config();
    inst.strip.height = h;
    inst.strip.width = w;
    return inst;
}

SPProblem problem_of(const SPInstance& inst)
{
    auto p = SPProblem::create(inst);
    // A failed expectation does not stop here, so a refused instance would go on to the assert in
    // value().
    EXPECT_TRUE(p.ok());
    return std::move(p).value();
}

TEST(ExportSolution, TranslationIsTheImageOfTheInstanceOrigin)
{
    // Rectangle (10, 20)-(14, 22): centroid (12, 21).
    const SPInstance inst = instance_of({{rect_item(0, 7, 10, 20, 14, 22, true), 3}});
    struct Case
    {
        const char* name;
        float rotation; // radians, internal
        bool reflected;
        float ext_rotation; // degrees, exported
    };
    // 180 and -180 degrees are the same turn, but the check below compares plain numbers, so the
    // expected sign matters: an export of 180 would fail.
    const Case cases[] = {
        {"unturned", 0.0f, false, 0.0f},
        {"a quarter turn", pi / 2.0f, false, 90.0f},
        {"270 degrees is written as -90", 1.5f * pi, false, -90.0f},
        {"180 degrees is written as -180", pi, false, -180.0f},
        {"mirrored", 0.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh problem for each case keeps the record at one item; five placements in one
        // problem would also exceed the demand of 3.
        SPProblem p = problem_of(inst);
        (void)p.place_item(0, DTransformation(c.rotation, Point{50.0f, 30.0f}, c.reflected));
        const ExtSPSolution ext = export_solution(p.save());
        ASSERT_EQ(ext.layout.placed_items.size(), 1u);
        const ExtPlacedItem& e = ext.layout.placed_items[0];
        EXPECT_EQ(e.item_id, 7u);
        EXPECT_EQ(e.transformation.reflected, c.reflected);
        EXPECT_NEAR(e.transformation.rotation, c.ext_rotation, 1e-4f);
        // The instance's origin maps to: placement applied to (origin - centroid).
        const float ca = std::cos(c.rotation), sa = std::sin(c.rotation);
        // A reflection negates y before the rotation is applied, hence +21 instead of -21. For the
        // quarter turn cos = 0 and sin = 1, so the expected translation is (50 + 21, 30 - 12) =
        // (71, 18); for the mirrored case it is (50 - 12, 30 + 21) = (38, 51).
        const float px = -12.0f, py = c.reflected ? 21.0f : -21.0f;
        EXPECT_NEAR(e.transformation.translation[0], 50.0f + (ca * px - sa * py), 1e-4f);
        EXPECT_NEAR(e.transformation.translation[1], 30.0f + (sa * px + ca * py), 1e-4f);
    }
}

TEST(ExportSolution, DensityAndSlotOrder)
{
    const SPInstance inst = instance_of(
        {{rect_item(0, 1, 0, 0, 10, 10), 2}, {rect_item(1, 2, 0, 0, 20, 5), 1}}, 50.0f, 40.0f);
    SPProblem p = problem_of(inst);
    const ExtSPSolution empty = export_solution(p.save());
    EXPECT_TRUE(empty.layout.placed_items.empty());
    // An empty layout exports negative zero. The sign needs its own check, because -0.0 == 0.0
    // holds in the comparison that follows.
    EXPECT_TRUE(std::signbit(empty.density));
    EXPECT_EQ(empty.density, 0.0f);

    // Item 1 is placed, removed and placed again after item 2. The order by slot is then 1, 2,
    // whereas the order of placing would give 2, 1.
    const PlacedItemKey first = p.place_item(0, DTransformation(0.0f, Point{10, 10}, false));
    (void)p.place_item(1, DTransformation(0.0f, Point{20, 30}, false));
    (void)p.remove_item(first);
    (void)p.place_item(0, DTransformation(0.0f, Point{30, 10}, false)); // reuses slot 0
    const ExtSPSolution ext = export_solution(p.save());
    ASSERT_EQ(ext.layout.placed_items.size(), 2u);
    EXPECT_EQ(ext.layout.placed_items[0].item_id, 1u);
    EXPECT_EQ(ext.layout.placed_items[1].item_id, 2u);
    // Both outlines have area 100 (10 x 10 and 20 x 5), and the strip is 40 wide and 50 high.
    EXPECT_FLOAT_EQ(ext.density, 200.0f / 2000.0f);
    EXPECT_EQ(ext.layout.density, ext.density);
    EXPECT_EQ(ext.strip_width, 40.0f);
}

TEST(ImportSolution, GivesBackTheExportedPlacements)
{
    const SPInstance inst = instance_of(
        {{rect_item(0, 4, 10, 20, 14, 22, true), 2}, {rect_item(1, 9, -3, -3, 5, 1), 1}});
    SPProblem p = problem_of(inst);
    (void)p.place_item(0, DTransformation(1.5f * pi, Point{50.0f, 30.0f}, false));
    (void)p.place_item(0, DTransformation(0.0f, Point{20.0f, 70.0f}, true));
    (void)p.place_item(1, DTransformation(pi, Point{80.0f, 80.0f}, false));
    // The instance still says 100, so the imported width of 90 can only come from the record.
    ASSERT_TRUE(p.change_strip_width(90.0f, 1000.0f).ok());
    const SPSolution saved = p.save();

    auto back = import_solution(inst, export_solution(saved));
    ASSERT_TRUE(back.ok()) << back.error().to_string();
    EXPECT_EQ(back->strip_width(), 90.0f);
    std::vector<PlacedItem> a, b;
    for (auto e : saved.layout_snapshot.placed_items)
        a.push_back(e.value);
    for (auto e : back->layout_snapshot.placed_items)
        b.push_back(e.value);
    // Stops the test on different sizes, since the loop indexes both lists with the same i.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].item->id, b[i].item->id);
        EXPECT_EQ(a[i].d_transf.reflected, b[i].d_transf.reflected);
        // Compares the angles modulo a full turn: 1.5 pi is exported as -90 degrees and so comes
        // back near -pi / 2, which differs from the original by 2 pi.
        const float dr =
            std::remainder(a[i].d_transf.rotation.get() - b[i].d_transf.rotation.get(), 2.0f * pi);
        EXPECT_NEAR(dr, 0.0f, 1e-5f);
        EXPECT_NEAR(a[i].d_transf.translation[0].get(), b[i].d_transf.translation[0].get(), 1e-4f);
        EXPECT_NEAR(a[i].d_transf.translation[1].get(), b[i].d_transf.translation[1].get(), 1e-4f);
    }
}

TEST(ImportSolution, RefusesBadRecords)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const SPInstance inst = instance_of({{rect_item(0, 4, 0, 0, 10, 10), 1}});
    // With the defaults an entry is valid for external ID 4, so each case spoils one thing. The
    // demand is 1, which makes a second entry for ID 4 one too many.
    auto entry = [](std::uint64_t id, float r = 0.0f, float x = 20.0f) {
        return ExtPlacedItem{id, ExtTransformation{false, r, {x, 20.0f}}};
    };
    struct Case
    {
        const char* name;
        float width;
        std::vector<ExtPlacedItem> items;
        std::string message;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // NaN is neither above nor below zero, so a check for width <= 0 alone would let it through.
    // The translation 1e30 is finite and passes the finiteness check, which is why it has a
    // message of its own.
    const Case cases[] = {
        {"zero width", 0.0f, {}, "strip width must be positive"},
        {"NaN width", NAN, {}, "strip width must be positive"},
        {"unknown id", 50.0f, {entry(5)}, "unknown item ID 5"},
        {"beyond demand",
         50.0f,
         {entry(4), entry(4)},
         "solution places item 4 more often than its demand"},
        {"infinite rotation",
         50.0f,
         {entry(4, inf)},
         "solution places item 4 with a non-finite transformation"},
        {"infinite translation",
         50.0f,
         {entry(4, 0.0f, -inf)},
         "solution places item 4 with a non-finite transformation"},
        {"translation out of reach",
         50.0f,
         {entry(4, 0.0f, 1e30f)},
         "solution places item 4 outside the strip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtSPSolution s;
        s.strip_width = c.width;
        s.layout.placed_items = c.items;
        auto r = import_solution(inst, s);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().to_string(), c.message);
    }
}

TEST(ImportSolution, AcceptsOverlapsAndCountsThem)
{
    const SPInstance inst = instance_of({{rect_item(0, 4, 0, 0, 10, 10), 3}});
    ExtSPSolution s;
    s.strip_width = 100.0f;
    // At rotation 0 the translation is the lower corner of the square. The first two cover (1,
    // 1)-(11, 11) and (5, 5)-(15, 15), and both partners of the overlap are counted, giving 2. The
    // offsets keep the squares off the strip's border, where mere contact would count as well.
    s.layout.placed_items = {{4, {false, 0.0f, {1.0f, 1.0f}}},
                             {4, {false, 0.0f, {5.0f, 5.0f}}},
                             {4, {false, 0.0f, {50.0f, 50.0f}}}};
    auto r = import_solution(inst, s);
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    EXPECT_EQ(count_colliding_items(Layout::from_snapshot(r->layout_snapshot)), 2u);

    // The second square now covers (30, 5)-(40, 15), clear of the other two.
    s.layout.placed_items[1].transformation.translation = {30.0f, 5.0f};
    r = import_solution(inst, s);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(count_colliding_items(Layout::from_snapshot(r->layout_snapshot)), 0u);

    // The third square reaches x = 105 in a strip of width 100; it collides with the exterior and
    // no other item, so it counts once.
    s.layout.placed_items[2].transformation.translation = {95.0f, 50.0f}; // sticks out
    r = import_solution(inst, s);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(count_colliding_items(Layout::from_snapshot(r->layout_snapshot)), 1u);
}

} // namespace
} // namespace varnel
