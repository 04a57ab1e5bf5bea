/*
 * Runs constrainByLocks through its combinations of locks, first on a draft without lines, where
 * the result depends on the locks and mouse alone, then on a draft with one line that the distance
 * circle crosses. The first test moves the reference to (10, 10), so an offset returned without
 * adding the reference would show up.
 */
#include "ui/drafting/model/coord_locks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace drafting {
namespace {

// Each lock is followed by its value, in the order ΔX, ΔY, angle, distance. A value is stored even
// when its lock is off.
CoordLocks locked(bool dx, double vdx, bool dy, double vdy, bool angle, double vangle, bool dist,
                  double vdist)
{
    CoordLocks l;
    l.lockDx = dx;
    l.dx = vdx;
    l.lockDy = dy;
    l.dy = vdy;
    l.lockAngle = angle;
    l.angle = vangle;
    l.lockDistance = dist;
    l.distance = vdist;
    return l;
}

TEST(CoordLocks, EachCombinationSteersTheCursor)
{
    // With no lines there is no crossing to find, so a lone distance lock ends in the direction of
    // the mouse.
    const pattern::Draft empty;
    const core::Vec2 ref{10, 10};
    struct Case
    {
        const char* name;
        CoordLocks locks;
        core::Vec2 mouse;
        core::Vec2 expected;
    };
    // With distance 2 and one component locked at 1, the other is √(2² − 1²) = √3; the mouse's
    // side of the reference gives its sign.
    const double r3 = std::sqrt(3.0);
    // The first case also locks ΔX at 99, which angle with distance must override. In the last one
    // the distance 20 cannot reach ΔX 50, so ΔX is dropped and the mouse straight above the
    // reference gives (10, 30).
    const Case cases[] = {
        {"angle and distance", locked(true, 99, false, 0, true, 90, true, 50), {0, 0}, {10, 60}},
        {"dx and dy", locked(true, 30, true, -4, false, 0, false, 0), {0, 0}, {40, 6}},
        {"angle with dx", locked(true, 20, false, 0, true, 45, false, 0), {0, 0}, {30, 30}},
        {"angle with dy", locked(false, 0, true, 20, true, 45, false, 0), {0, 0}, {30, 30}},
        {"angle 90 ignores dx", locked(true, 20, false, 0, true, 90, false, 0), {13, 40}, {10, 40}},
        {"angle ray never behind",
         locked(false, 0, false, 0, true, 90, false, 0),
         {13, -40},
         {10, 10}},
        {"dx alone", locked(true, 5, false, 0, false, 0, false, 0), {50, 70}, {15, 70}},
        {"dy alone", locked(false, 0, true, 5, false, 0, false, 0), {50, 70}, {50, 15}},
        {"distance with dx, mouse below",
         locked(true, 1, false, 0, false, 0, true, 2),
         {11, 0},
         {11, 10 - r3}},
        {"distance with dy, mouse on the reference",
         locked(false, 0, true, 1, false, 0, true, 2),
         {10, 10},
         {10 + r3, 11}},
        {"distance towards the mouse",
         locked(false, 0, false, 0, false, 0, true, 100),
         {10, 0},
         {10, -90}},
        {"distance with the mouse on the reference",
         locked(false, 0, false, 0, false, 0, true, 7),
         {10, 10},
         {17, 10}},
        {"distance shorter than dx",
         locked(true, 50, false, 0, false, 0, true, 20),
         {10, 40},
         {10, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern::SnapHit hit;
        // The hit arrives with a kind already set, which the call has to overwrite.
        hit.kind = 3;
        const core::Vec2 p = constrainByLocks(empty, c.locks, ref, c.mouse, 8, &hit);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
        EXPECT_EQ(hit.kind, pattern::SnapKind::None);
        EXPECT_EQ(hit.pos, p);
    }
}

TEST(CoordLocks, DistanceJumpsToALineCrossingNearTheMouse)
{
    pattern::Draft d;
    d.addLine(d.addPoint({60, -100}), d.addPoint({60, 100})); // x = 60 meets r = 100 at y ±80
    const CoordLocks locks = locked(false, 0, false, 0, false, 0, true, 100);
    pattern::SnapHit hit;
    // The mouse is about 3.6 mm from (60, 80), inside the 8 mm reach. Merely heading towards the
    // mouse would give about (59.8, 80.1), which the tolerance tells apart.
    const core::Vec2 near = constrainByLocks(d, locks, {0, 0}, {62, 83}, 8, &hit);
    EXPECT_NEAR(near.x, 60, 1e-9);
    EXPECT_NEAR(near.y, 80, 1e-9);
    EXPECT_EQ(hit.kind, pattern::SnapKind::Intersection);
    EXPECT_EQ(hit.pointId, -1);
    // Farther than the pick radius from the crossing: back on the circle towards the mouse.
    const core::Vec2 far = constrainByLocks(d, locks, {0, 0}, {0, 120}, 8, &hit);
    // The point (0, 120) scaled back to radius 100 is (0, 100); the line at x = 60 is well out of
    // reach.
    EXPECT_NEAR(far.y, 100, 1e-9);
    EXPECT_EQ(hit.kind, pattern::SnapKind::None);
}

} // namespace
} // namespace drafting
