/*
 * Compares the computed bound with hand-derived values for single rectangles and for a pair,
 * chosen so that sometimes the area bound and sometimes an item bound decides. The finite item
 * bounds in the table subtract the same margin m that the code takes off.
 */
#include "engine/quenby/src/optimizer/lower_bound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/quenby/src/sample/testing/test_items.h"

namespace quenby {
namespace {

using testing::make_item;
using varnel::RotationSet;

constexpr float pi = 3.14159265358979f;

varnel::SharedItem rect(float w, float h, RotationSet r = RotationSet::fixed(),
                        std::optional<RotationSet> m = std::nullopt, std::uint64_t id = 0)
{
    const float x = w / 2.0f, y = h / 2.0f;
    return make_item({{-x, -y}, {x, -y}, {x, y}, {-x, y}}, std::move(r), std::move(m), {}, id, id);
}

TEST(StripWidthLowerBound, AreaAndItemBounds)
{
    struct Case
    {
        const char* name;
        varnel::SharedItem item;
        std::uint64_t demand;
        float separation;
        float expected;
    };
    // 100 x 50: diagonal 111.80; m = 1e-6 x diagonal.
    const float m = 9.999999974752427e-07f * std::hypot(100.0f, 50.0f);
    // The usable height is 200 without separation, so one 100 x 50 item has an area bound of 5000
    // / 200 = 25, below its widths of 100 and 50. Demand 5 raises it to 125, which then beats 100.
    const Case cases[] = {
        {"item bound of the only orientation", rect(100, 50), 1, 0.0f, 100.0f - m},
        {"turned orientation is narrower", rect(100, 50, RotationSet::discrete({0.0f, pi / 2.0f})),
         1, 0.0f, 50.0f - m},
        {"mirrored orientations count too",
         rect(100, 50, RotationSet::fixed(), RotationSet::discrete({pi / 2.0f})), 1, 0.0f,
         50.0f - m},
        {"continuous rotation gives the area bound", rect(100, 50, RotationSet::continuous()), 1,
         0.0f, 24.999975f},
        {"demand multiplies the area term only", rect(100, 50), 5, 0.0f, 124.999875f},
        {"the shrunk strip adds its lost width", rect(100, 50), 1, 4.0f, 4.0f + 100.0f - m},
        {"too tall in every orientation", rect(10, 250, RotationSet::discrete({0.0f, pi})), 1, 0.0f,
         INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem =
            testing::make_problem({{c.item, c.demand}}, 200.0f, 300.0f, c.separation);
        const float lb = strip_width_lower_bound(problem);
        // The difference of two infinities is NaN, so the infinite case is compared for equality
        // instead of nearness.
        if (std::isinf(c.expected)) {
            EXPECT_EQ(lb, INFINITY);
        } else {
            EXPECT_NEAR(lb, c.expected, 2e-4f);
        }
    }
}

// The 30 wide item comes first, so its bound has to survive the smaller one that follows.
TEST(StripWidthLowerBound, LargestItemBoundWins)
{
    const auto problem = testing::make_problem(
        {{rect(30, 20, RotationSet::fixed(), std::nullopt, 0), 2},
         {rect(60, 10, RotationSet::discrete({0.0f, pi / 2.0f}), std::nullopt, 1), 1}},
        100.0f, 300.0f);
    // Area bound (1200 + 600) / 100 = 18; item bounds 30 and 10 (the turned 10 x 60).
    EXPECT_NEAR(strip_width_lower_bound(problem), 30.0f, 1e-3f);
}

} // namespace
} // namespace quenby
