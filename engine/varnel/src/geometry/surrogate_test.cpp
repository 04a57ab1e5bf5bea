/*
 * Tests surrogate generation on small shapes whose pole areas can be worked out by hand: hull
 * indices, the stop rules for poles, and the fail-fast count. Most tests build a polygon, call
 * try_new with a variant of config() and inspect the result. Two go further: one checks when
 * generate_surrogate rebuilds or keeps what it has, the other that sharing work between searches
 * leaves the poles unchanged.
 */
#include "engine/varnel/src/geometry/surrogate.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/geometry/testing/polygons.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

#include <random>

namespace varnel {
namespace {

using testshapes::make;

inline SPSurrogateConfig config(float ratio)
{
    SPSurrogateConfig c;
    // Up to 64 poles at first, 16 once more than 80 % of the area is covered, 8 beyond 90 %.
    c.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.ff_pole_area_ratio = ratio;
    return c;
}

// Multiplies in the same order as circle_area in surrogate.cpp, so the running sums in the tests
// round the same way.
float pi_r2(const Circle& c)
{
    return c.radius * c.radius * 3.1415927f;
}

TEST(SPSurrogate, SquarePolesAndFailFastCount)
{
    const auto sq = make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto s = SPSurrogate::try_new(sq, config(0.5f));
    ASSERT_TRUE(s.has_value());
    ASSERT_GE(s->poles.size(), 2u);
    EXPECT_LE(s->poles.size(), 64u);
    EXPECT_EQ(s->poles[0], sq.pole);
    // The first pole has radius 5 and area 78.5, already above the target of 0.5 * 100 = 50.
    EXPECT_EQ(s->ff_pole_count, 1u);
    EXPECT_EQ(s->ff_poles().size(), 1u);
    EXPECT_EQ(s->convex_hull_area, 100.0f);
    EXPECT_FALSE(s->hull_mirrored);
    // The next poles sit in the corners, inside, clear of each other (touching allowed).
    const Point c1 = s->poles[1].center;
    // Beside the central circle, a corner leaves room for a radius of about 0.86, so the centre
    // lies near 0.86 or 9.14 on each axis.
    EXPECT_TRUE(c1.x < 2.5f || c1.x > 7.5f);
    for (std::size_t i = 0; i < s->poles.size(); ++i) {
        EXPECT_TRUE(sq.contains_point(s->poles[i].center));
        for (std::size_t j = i + 1; j < s->poles.size(); ++j)
            EXPECT_GE(s->poles[i].center.distance(s->poles[j].center),
                      (s->poles[i].radius + s->poles[j].radius) * 0.9999f);
    }
}

TEST(SPSurrogate, LimitsApplyOnceCoverageExceedsThem)
{
    const auto sq = make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    SPSurrogateConfig c = config(0.5f);
    c.pole_limits = {{{64, 0.0f}, {3, 0.7f}, {64, 0.95f}}}; // pole 1 already covers 78.5 %
    auto s = SPSurrogate::try_new(sq, c);
    ASSERT_TRUE(s.has_value());
    // At 78.5 % the entries (64, 0.0) and (3, 0.7) both apply and the smaller limit wins.
    EXPECT_EQ(s->poles.size(), 3u);
}

TEST(SPSurrogate, FailFastRatioBounds)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const auto p = make({{0, 0}, {20, 0}, {20, 2}, {0, 2}});
    auto none = SPSurrogate::try_new(p, config(0.0f));
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->ff_pole_count, 0u);
    auto all = SPSurrogate::try_new(p, config(1.0f));
    ASSERT_TRUE(all.has_value());
    // Circles cannot fill a rectangle, so a ratio of 1.0 is never reached and every pole counts.
    EXPECT_EQ(all->ff_pole_count, all->poles.size());
    // Counting: the fewest leading poles whose areas reach the ratio.
    auto half = SPSurrogate::try_new(p, config(0.5f));
    float total = 0;
    std::uint64_t expect = half->poles.size();
    for (std::size_t k = 0; k < half->poles.size(); ++k) {
        total += pi_r2(half->poles[k]);
        if (0.5f * p.area <= total) {
            expect = k + 1;
            break;
        }
    }
    EXPECT_EQ(half->ff_pole_count, expect);
    // No circle in a strip 2 high covers more than 3.14 of its area of 40, so reaching 20 takes at
    // least seven.
    EXPECT_GT(half->ff_pole_count, 1u);
    for (float bad : {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        auto r = SPSurrogate::try_new(p, config(bad));
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), "fail-fast pole area ratio must be between 0.0 and 1.0");
    }
}

TEST(SPSurrogate, HullIndicesOfNotchedPolygon)
{
    const auto p = make({{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}});
    auto s = SPSurrogate::try_new(p, config(0.5f));
    ASSERT_TRUE(s.has_value());
    // Vertex 2, the notch, is left out, and the indices still refer to the full vertex list. The
    // hull area is 4, while the outline itself has 3.
    EXPECT_EQ(s->convex_hull_indices, (std::vector<std::uint64_t>{0, 1, 3, 4}));
    EXPECT_EQ(s->convex_hull_area, 4.0f);
}

TEST(SPSurrogate, GenerateKeepsEqualConfigAndOldOnError)
{
    auto p = make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_FALSE(p.generate_surrogate(config(0.5f)).has_value());
    // Marking the surrogate shows whether it is regenerated.
    p.surrogate->poles.resize(1);
    // The returned value is an error, so an empty one means success. The shortened pole list
    // survives because an equal config skips the work.
    ASSERT_FALSE(p.generate_surrogate(config(0.5f)).has_value());
    EXPECT_EQ(p.surrogate->poles.size(), 1u);
    auto err = p.generate_surrogate(config(2.0f));
    ASSERT_TRUE(err.has_value());
    // A refused config must leave the old surrogate in place.
    EXPECT_EQ(p.surrogate->config, config(0.5f));
    ASSERT_FALSE(p.generate_surrogate(config(1.0f)).has_value());
    // A different valid config does rebuild, which undoes the cut to one pole.
    EXPECT_GT(p.surrogate->poles.size(), 1u);
    EXPECT_EQ(p.surrogate->config, config(1.0f));
}

} // namespace
} // namespace varnel

namespace varnel {
namespace {

// The surrogate shares cell evaluations between its pole searches; the poles must be those of
// independent searches.
TEST(SPSurrogate, PolesMatchIndependentSearches)
{
    std::mt19937 rng(5);
    const auto p = make(testshapes::random_star(rng, 40));
    auto s = SPSurrogate::try_new(p, config(0.5f));
    ASSERT_TRUE(s.has_value());
    std::vector<Circle> expected{p.pole};
    while (expected.size() < s->poles.size()) {
        // Searches without a memo, avoiding the same earlier poles. One differing pole would shift
        // all later ones, hence the exact comparison of whole lists.
        auto next = compute_pole(p, expected, 10);
        ASSERT_TRUE(next.has_value());
        expected.push_back(*next);
    }
    EXPECT_EQ(s->poles, expected);
}

} // namespace
} // namespace varnel
