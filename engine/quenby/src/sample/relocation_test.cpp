/*
 * Checks the relocation helpers on small shapes whose results can be worked out by hand. The
 * orientation cases run through one table of targets, the cover test places items in a problem and
 * queries its layout, and the size order compares two areas.
 */
#include "engine/quenby/src/sample/relocation.h"

#include <gtest/gtest.h>

#include "engine/quenby/src/sample/testing/test_items.h"

namespace quenby {
namespace {

using varnel::DTransformation;
using varnel::Point;
using varnel::RotationSet;

constexpr float pi = 3.14159265358979f;

DTransformation at(float x, float y, float r = 0.0f, bool m = false)
{
    return DTransformation(r, Point{x, y}, m);
}

TEST(NearestAllowedTransformation, SnapsToAllowedOrientation)
{
    auto discrete = testing::make_rect_item(4, 2, RotationSet::discrete({0.0f, pi / 2.0f}));
    // Turns freely as it is but is limited to rotation 0 when mirrored, so the target of 1.25
    // shows which of the two rotation sets was read.
    auto mirrored = testing::make_rect_item(4, 2, RotationSet::continuous(), RotationSet::fixed());
    auto fixed = testing::make_rect_item(4, 2);
    struct Case
    {
        const char* name;
        const varnel::Item* item;
        DTransformation target;
        float rotation;
        bool reflected;
    };
    // For the target just below 0, angle 0 is nearer in plain distance, yet a turn towards smaller
    // angles meets pi / 2 first.
    const Case cases[] = {
        {"just above 0 gives 0", discrete.get(), at(3, 4, 0.1f), 0.0f, false},
        {"just below 0 turns back to pi/2", discrete.get(), at(3, 4, -0.1f), pi / 2.0f, false},
        {"mirror not allowed", discrete.get(), at(3, 4, 0.1f, true), 0.0f, false},
        {"continuous keeps the angle", mirrored.get(), at(3, 4, 1.25f), 1.25f, false},
        {"mirrored fixed", mirrored.get(), at(3, 4, 1.25f, true), 0.0f, true},
        {"fixed", fixed.get(), at(3, 4, 2.0f), 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DTransformation t = nearest_allowed_transformation(*c.item, c.target);
        // Exact comparison works because the rotation is copied from the target, the angle list or
        // the constant 0, with no arithmetic on it.
        EXPECT_EQ(t.rotation.get(), c.rotation);
        EXPECT_EQ(t.reflected, c.reflected);
        EXPECT_EQ(t.translation_point().x, 3.0f);
        EXPECT_EQ(t.translation_point().y, 4.0f);
    }
}

TEST(ItemsCoveredBy, KeepsCollidingItemsWhosePoleLiesInside)
{
    auto big = testing::make_rect_item(20.0f, 20.0f);
    auto small = testing::make_item({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, RotationSet::fixed(),
                                    std::nullopt, {}, 1, 1);
    auto problem = testing::make_problem({{big, 1}, {small, 3}}, 100.0f, 100.0f);
    // The big square spans 40 to 60 on both axes. A small one at x = 61 spans 59 to 63, so it
    // overlaps while its centre is outside.
    const auto key = problem.place_item(0, at(50, 50));
    const auto inside = problem.place_item(1, at(45, 45)); // pole inside the big square
    (void)problem.place_item(1, at(61, 50));               // overlaps, pole outside
    (void)problem.place_item(1, at(80, 80));               // apart
    const auto covered = items_covered_by(problem.layout(), key);
    ASSERT_EQ(covered.size(), 1u);
    EXPECT_EQ(covered[0], inside);
    EXPECT_TRUE(items_covered_by(problem.layout(), inside).empty()); // big pole at (50, 50)
}

TEST(ItemSizeOrder, LargerHullFirst)
{
    // The longest side does not count: 20 by 2 has area 40 and comes after 10 by 10 with 100.
    auto a = testing::make_rect_item(10.0f, 10.0f);
    auto b = testing::make_rect_item(20.0f, 2.0f);
    EXPECT_FLOAT_EQ(item_size_key(*a), 100.0f);
    EXPECT_TRUE(larger_item(*a, *b));
    EXPECT_FALSE(larger_item(*b, *a));
}

} // namespace
} // namespace quenby
