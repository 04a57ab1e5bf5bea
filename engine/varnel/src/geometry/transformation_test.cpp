/*
 * Checks the motion code in two layers: matrices built from rotation, translation and mirror flag
 * are applied, decomposed, composed and inverted, and polygons are then moved by such matrices.
 * Small helpers build the motions, polygons and surrogate settings. The polygon tests concentrate
 * on mirroring, where vertex order, hull indices and the mirrored flag must change together.
 * Rounded results are compared with a tolerance, while copied or identically computed values are
 * compared exactly.
 */
#include "engine/varnel/src/geometry/transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

namespace varnel {
namespace {

using Pts = std::vector<Point>;
constexpr float kPi = 3.1415927f;

Transformation motion(float rot, Point tr, bool refl)
{
    return Transformation::from_dtransformation(DTransformation(rot, tr, refl));
}

// Compares each coordinate on its own with an absolute tolerance, which suits the small
// coordinates used here.
void expect_near(Point a, Point b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

SimplePolygon make(Pts pts)
{
    auto r = SimplePolygon::try_new(std::move(pts));
    if (!r)
        ADD_FAILURE() << r.error().message();
    return std::move(r).value();
}

SPSurrogateConfig run_config()
{
    SPSurrogateConfig c;
    c.pole_limits = {{{64, 0.0f}, {16, 0.8f}, {8, 0.9f}}};
    c.ff_pole_area_ratio = 0.5f;
    return c;
}

TEST(Transformation, MapsPoints)
{
    struct Case
    {
        const char* name;
        float rot;
        Point tr;
        bool refl;
        Point in, out;
    };
    // In the quarter turn case (1, 0) turns to (0, 1) and then shifts to (1, 1); translating first
    // would give (0, 2), so this row fixes the order of the two steps.
    const Case cases[] = {
        {"translation", 0, {3, 4}, false, {1, 2}, {4, 6}},
        {"mirror", 0, {0, 0}, true, {1, 2}, {1, -2}},
        {"mirror then half turn", kPi, {0, 0}, true, {1, 2}, {-1, 2}},
        {"quarter turn", kPi / 2, {1, 0}, false, {1, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_near(motion(c.rot, c.tr, c.refl).apply(c.in), c.out);
        EXPECT_EQ(motion(c.rot, c.tr, c.refl).mirrors(), c.refl);
    }
    EXPECT_EQ(Transformation::identity().apply({1.5f, -2}), Point(1.5f, -2));
}

TEST(Transformation, DecomposesBack)
{
    // The angle 3 pi / 2 lies outside the range of atan2, so the same direction comes back as -pi
    // / 2. The translation is read straight from the matrix and can be compared exactly.
    const auto d = DTransformation::from_transformation(motion(3 * kPi / 2, {5, 6}, true));
    EXPECT_NEAR(d.rotation.get(), -kPi / 2, 1e-5f);
    EXPECT_EQ(d.translation_point(), Point(5, 6));
    EXPECT_TRUE(d.reflected);
    const auto plain = DTransformation::from_transformation(motion(0.75f, {-1, 2}, false));
    EXPECT_NEAR(plain.rotation.get(), 0.75f, 1e-6f);
    EXPECT_FALSE(plain.reflected);
}

TEST(Transformation, ComposeAndInverse)
{
    // A mirroring motion, so that the inverse is also tested with a negative determinant.
    const auto m = motion(0.5f, {2, 3}, true);
    EXPECT_EQ(m.compose(Transformation::identity()), m);
    EXPECT_EQ(Transformation::identity().compose(m), m);
    // self first, t second
    expect_near(motion(0, {1, 0}, false).compose(motion(kPi / 2, {0, 0}, false)).apply({0, 0}),
                {0, 1});
    const auto r = motion(0.5f, {2, 3}, false);
    expect_near(r.inverse().apply(r.apply({1, 1})), {1, 1});
    expect_near(m.inverse().apply(m.apply({-4, 7})), {-4, 7}, 1e-5f);
    EXPECT_TRUE(m.inverse().mirrors());
}

TEST(TransformationDeathTest, NaNGuards)
{
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity passes the NaN guard on the rotation itself; the process ends only when the matrix
    // is built, because the cosine of infinity is NaN.
    EXPECT_DEATH(motion(inf, {0, 0}, false), "cos is NaN");
    DTransformation d;
    EXPECT_DEATH(d = DTransformation(0.0f, {nan, 0}, false), "NaN");
}

TEST(SimplePolygonTransform, MirrorReversesVertices)
{
    // Mirroring alone would turn the counter-clockwise square clockwise. Listing the vertices
    // backwards restores the direction: the last one, (0, 1), becomes (0, -1) and comes first.
    auto sq = make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    sq.transform(motion(0, {0, 0}, true));
    EXPECT_EQ(sq.vertices, (Pts{{0, -1}, {1, -1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(sq.bbox, (Rect{0, -1, 1, 0}));
    EXPECT_EQ(sq.area, 1.0f);
    EXPECT_EQ(sq.pole.center, Point(0.5f, -0.5f));
}

TEST(SimplePolygonTransform, MirrorRenumbersHull)
{
    // Vertex 3 at (1, 1.5) is a notch below the top edge, so it is absent from the hull and the
    // hull indices have a gap.
    auto p = make({{0, 0}, {2, 0}, {2, 2}, {1, 1.5f}, {0, 2}});
    ASSERT_FALSE(p.generate_surrogate(run_config()).has_value());
    EXPECT_EQ(p.surrogate->convex_hull_indices, (std::vector<std::uint64_t>{0, 1, 2, 4}));
    const auto original = p;
    const auto mirror = motion(0, {0, 0}, true);
    p.transform(mirror);
    EXPECT_EQ(p.vertices, (Pts{{0, -2}, {1, -1.5f}, {2, -2}, {2, 0}, {0, 0}}));
    // With five vertices, index i becomes 4 - i. Reading 0, 1, 2, 4 backwards therefore gives 0,
    // 2, 3, 4, and the notch is now vertex 1.
    EXPECT_EQ(p.surrogate->convex_hull_indices, (std::vector<std::uint64_t>{0, 2, 3, 4}));
    EXPECT_TRUE(p.surrogate->hull_mirrored);
    // The renumbered indices still list the hull counter-clockwise from the smallest point.
    Pts hull;
    for (auto i : p.surrogate->convex_hull_indices)
        hull.push_back(p.vertices[i]);
    EXPECT_EQ(hull, convex_hull_from_points(p.vertices));
    for (std::size_t k = 0; k < p.surrogate->poles.size(); ++k)
        EXPECT_EQ(p.surrogate->poles[k].center, mirror.apply(original.surrogate->poles[k].center));
    // A second mirror negates y again and reverses the order again, so the exact original must
    // return and the flag must toggle back.
    p.transform(mirror);
    EXPECT_EQ(p.surrogate->convex_hull_indices, original.surrogate->convex_hull_indices);
    EXPECT_FALSE(p.surrogate->hull_mirrored);
    EXPECT_EQ(p.vertices, original.vertices);
}

// transform_from on a reused copy must give what a fresh copy moved by transform gives, for any
// sequence of plain and mirroring motions.
TEST(SimplePolygonTransform, TransformFromMatchesTransform)
{
    auto ref = make({{0, 0}, {2, 0}, {2, 2}, {1, 1.5f}, {0, 2}});
    ASSERT_FALSE(ref.generate_surrogate(run_config()).has_value());
    SimplePolygon copy = ref.clone();
    // The order puts a mirror after a plain motion, a plain motion after a mirror and two mirrors
    // in a row, so reversed order or a flag left in the copy by the previous motion would show.
    const Transformation motions[] = {motion(0.3f, {1, 2}, true), motion(1.0f, {-3, 0}, false),
                                      motion(2.0f, {0, 5}, true), motion(0, {0, 0}, true),
                                      motion(-1.2f, {4, 4}, false)};
    for (std::size_t k = 0; k < std::size(motions); ++k) {
        SCOPED_TRACE(k);
        copy.transform_from(ref, motions[k]);
        SimplePolygon fresh = ref.clone();
        fresh.transform(motions[k]);
        // Exact equality is intended: both routes must do the same float arithmetic from the
        // reference, with no error building up in the reused copy.
        EXPECT_EQ(copy.vertices, fresh.vertices);
        EXPECT_EQ(copy.bbox, fresh.bbox);
        EXPECT_EQ(copy.pole, fresh.pole);
        EXPECT_EQ(copy.surrogate->poles, fresh.surrogate->poles);
        EXPECT_EQ(copy.surrogate->convex_hull_indices, fresh.surrogate->convex_hull_indices);
        EXPECT_EQ(copy.surrogate->hull_mirrored, fresh.surrogate->hull_mirrored);
    }
}

TEST(SimplePolygonTransformDeathTest, TransformFromChecksReference)
{
    auto ref = make({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    auto with_surrogate = ref.clone();
    ASSERT_FALSE(with_surrogate.generate_surrogate(run_config()).has_value());
    // Here the target has a surrogate and the reference has none, so there is nothing to derive
    // the target's poles from.
    EXPECT_DEATH(with_surrogate.transform_from(ref, Transformation::identity()),
                 "surrogate not generated");
    auto tri = make({{0, 0}, {2, 0}, {2, 2}});
    EXPECT_DEATH(tri.transform_from(ref, Transformation::identity()), "vertex count");
}

} // namespace
} // namespace varnel
