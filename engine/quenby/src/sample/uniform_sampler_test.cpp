/*
 * Checks the windows that build produces and the placements that draw takes from them, using
 * centred rectangles whose limits can be worked out by hand. Most tests pass the container as the
 * sampling box too, so the fit alone decides which windows exist. The others narrow or move the
 * sampling box, or look at the angle list directly.
 */
#include "engine/quenby/src/sample/uniform_sampler.h"

#include <gtest/gtest.h>

#include "engine/quenby/src/sample/testing/test_items.h"

namespace quenby {
namespace {

using testing::make_rect_item;
using varnel::Rect;
using varnel::RotationSet;

constexpr float pi = 3.14159265358979f;

TEST(UniformSampler, WindowsPerOrientation)
{
    const Rect container{0.0f, 0.0f, 100.0f, 50.0f};
    struct Case
    {
        const char* name;
        RotationSet rotations;
        std::optional<RotationSet> reflected;
        std::size_t windows;
    };
    const Case cases[] = {
        {"fixed", RotationSet::fixed(), std::nullopt, 1},
        {"fixed and mirrored", RotationSet::fixed(), RotationSet::fixed(), 2},
        {"discrete", RotationSet::discrete({0.0f, pi / 2.0f, pi}), std::nullopt, 3},
        {"continuous", RotationSet::continuous(), std::nullopt, 16},
        {"continuous both ways", RotationSet::continuous(), RotationSet::continuous(), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The diagonal of a 10 x 4 rectangle is about 10.8, well under the container's 50, so no
        // angle is dropped and the window count equals the angle count.
        auto item = make_rect_item(10.0f, 4.0f, c.rotations, c.reflected);
        auto s = UniformSampler::build(container, *item, container);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->windows().size(), c.windows);
        // Front and back together pin the order: unmirrored windows come first, mirrored ones
        // last.
        EXPECT_FALSE(s->windows().front().reflected);
        EXPECT_EQ(s->windows().back().reflected, c.reflected.has_value());
    }
}

TEST(UniformSampler, SkipsOrientationsThatDoNotFit)
{
    const Rect container{0.0f, 0.0f, 100.0f, 50.0f};
    // 60 tall: only the turned orientation (60 wide, 20 tall) fits.
    auto item = make_rect_item(20.0f, 60.0f, RotationSet::discrete({0.0f, pi / 2.0f}));
    // At angle 0 the y range would run from 30 to 20, which is empty; turned, it runs from 10 to
    // 40.
    auto s = UniformSampler::build(container, *item, container);
    ASSERT_TRUE(s.has_value());
    ASSERT_EQ(s->windows().size(), 1u);
    EXPECT_EQ(s->windows()[0].rotation, pi / 2.0f);

    // Upright it is 120 wide against 100; turned it is 120 tall against 50.
    auto too_big = make_rect_item(120.0f, 60.0f, RotationSet::discrete({0.0f, pi / 2.0f}));
    EXPECT_FALSE(UniformSampler::build(container, *too_big, container).has_value());
    // A sampling box beside the allowed range leaves nothing either.
    EXPECT_FALSE(UniformSampler::build(Rect{200.0f, 0.0f, 300.0f, 50.0f}, *item, container));
}

TEST(UniformSampler, DrawsKeepTheShapeInsideTheContainer)
{
    // The corner is off the origin so that a window computed without the container's minimum would
    // fail.
    const Rect container{-5.0f, 2.0f, 95.0f, 52.0f};
    auto item = make_rect_item(10.0f, 4.0f, RotationSet::continuous(), RotationSet::continuous());
    auto s = UniformSampler::build(container, *item, container);
    ASSERT_TRUE(s.has_value());
    varnel::Rng rng(7);
    varnel::SimplePolygon moved = item->shape_cd->clone();
    for (int i = 0; i < 500; ++i) {
        const auto t = s->draw(rng);
        moved.transform_from(*item->shape_cd, varnel::Transformation::from_dtransformation(t));
        // No tolerance is given: even a rounding error that pushes the box past an edge fails.
        ASSERT_GE(moved.bbox.x_min, container.x_min);
        ASSERT_LE(moved.bbox.x_max, container.x_max);
        ASSERT_GE(moved.bbox.y_min, container.y_min);
        ASSERT_LE(moved.bbox.y_max, container.y_max);
    }
}

TEST(UniformSampler, PointSamplingBoxGivesThatPoint)
{
    const Rect container{0.0f, 0.0f, 100.0f, 50.0f};
    auto item = make_rect_item(10.0f, 4.0f);
    // The point (30, 20) lies within the allowed 5 to 95 by 2 to 48, so both ranges shrink to a
    // single value.
    auto s = UniformSampler::build(Rect{30.0f, 20.0f, 30.0f, 20.0f}, *item, container);
    ASSERT_TRUE(s.has_value());
    varnel::Rng rng(1);
    for (int i = 0; i < 10; ++i) {
        const auto t = s->draw(rng);
        EXPECT_EQ(t.translation_point().x, 30.0f);
        EXPECT_EQ(t.translation_point().y, 20.0f);
    }
}

TEST(SamplingAngles, ContinuousGivesSixteenSteps)
{
    const auto a = sampling_angles(RotationSet::continuous());
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_FLOAT_EQ(a[3], 1.1780972f);
    // The last angle is 15 * pi / 8; a full turn is left out because it would repeat angle 0.
    EXPECT_EQ(a[15], 5.8904862f);
}

} // namespace
} // namespace quenby
