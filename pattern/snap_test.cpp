/*
 * Checks snap(), snapKindName(), curveRoots() and Draft::lineAt() against small drafts whose
 * answers can be worked out by hand. A query starts in at(), may gain a reference point through
 * withRef(), and takes its switches from only(), so that a case can silence the earlier kinds and
 * let a later one answer. expectHit() then compares the whole hit, including the ids that have to
 * stay at -1. The drafts are built inside the tests, so no state passes from one test to another.
 */
#include "pattern/snap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pattern {
namespace {

using core::Vec2;

// The arguments follow the priority order of the kinds, so only(0, 0, 1, 1, 1, 1) reads as "from
// Midpoint on". The grid has no flag of its own: a step of 0 turns it off, and any positive step
// turns it on with that spacing.
SnapOptions only(bool endpoint, bool intersection, bool midpoint, bool perpendicular, bool tangent,
                 double gridStep)
{
    SnapOptions o;
    o.endpoint = endpoint;
    o.intersection = intersection;
    o.midpoint = midpoint;
    o.perpendicular = perpendicular;
    o.tangent = tangent;
    o.grid = gridStep > 0;
    o.gridStep = gridStep;
    return o;
}

// Leaves hasRef false and excludePoint at -1, so perpendicular and tangent find nothing unless
// withRef() is applied to the result.
SnapQuery at(Vec2 pos, double radius, SnapOptions o = SnapOptions{})
{
    SnapQuery q;
    q.pos = pos;
    q.radius = radius;
    q.options = o;
    return q;
}

// Takes the query by value and returns the changed copy, which lets it wrap at() inside a table of
// cases.
SnapQuery withRef(SnapQuery q, Vec2 ref)
{
    q.hasRef = true;
    q.ref = ref;
    return q;
}

// The ids are compared as well as the position because different kinds can land on the same spot.
// When nothing is expected, pos has to be the cursor itself, as snap() gives it back.
void expectHit(const SnapHit& h, int kind, Vec2 pos, int pointId, int lineId, int otherLineId,
               double tol = 1e-9)
{
    EXPECT_EQ(h.kind, kind);
    EXPECT_NEAR(h.pos.x, pos.x, tol);
    EXPECT_NEAR(h.pos.y, pos.y, tol);
    EXPECT_EQ(h.pointId, pointId);
    EXPECT_EQ(h.lineId, lineId);
    EXPECT_EQ(h.otherLineId, otherLineId);
}

// A horizontal line, a vertical line crossing it at (5, 0) with its middle far away, and a
// loose point near the crossing.
struct CrossDraft
{
    Draft d;
    int h, v, loose;
    CrossDraft()
    {
        // The middle of h is (5, 0), exactly where the lines cross, while the middle of v is (5,
        // 5). A hit at (5, 0) can therefore be a crossing or a middle, and only the kind and the
        // ids tell which.
        h = d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0}));
        v = d.addLine(d.addPoint({5, -5}), d.addPoint({5, 15}));
        loose = d.addPoint({6.5, 0.5});
    }
};

TEST(Snap, FirstKindThatFindsAnythingWins)
{
    CrossDraft c;
    // From here the crossing is about 0.28 away and the loose point about 1.33, both within the
    // radius of 2, so distance alone would pick the crossing.
    const Vec2 cursor{5.2, 0.2};
    // The foot of this reference on h is (5.2, 0), 0.2 from the cursor; its foot on v is (5, 3),
    // about 2.8 away and out of reach, so only h can answer.
    const Vec2 ref{5.2, 3};
    struct Case
    {
        std::string name;
        SnapQuery q;
        int kind;
        Vec2 pos;
        int pointId, lineId, otherLineId;
    };
    // Each case switches off one more leading kind. With a step of 10 the nearest node is (10, 0),
    // since 0.52 rounds to 1, and that is 4.8 away, so the result is None.
    const std::vector<Case> cases{
        {"point beats a nearer crossing",
         at(cursor, 2, only(1, 1, 1, 1, 1, 1)),
         SnapKind::End,
         {6.5, 0.5},
         c.loose,
         -1,
         -1},
        {"crossing beats a middle at the same place",
         at(cursor, 2, only(0, 1, 1, 1, 1, 1)),
         SnapKind::Intersection,
         {5, 0},
         -1,
         c.h,
         c.v},
        {"middle", at(cursor, 2, only(0, 0, 1, 1, 1, 1)), SnapKind::Midpoint, {5, 0}, -1, c.h, -1},
        {"perpendicular foot from the reference",
         withRef(at(cursor, 2, only(0, 0, 0, 1, 1, 1)), ref),
         SnapKind::Perpendicular,
         {5.2, 0},
         -1,
         c.h,
         -1},
        {"no perpendicular without a reference",
         at(cursor, 2, only(0, 0, 0, 1, 1, 1)),
         SnapKind::Grid,
         {5, 0},
         -1,
         -1,
         -1},
        {"grid node out of reach", at(cursor, 2, only(0, 0, 0, 0, 0, 10)), SnapKind::None, cursor,
         -1, -1, -1},
        {"everything off", at(cursor, 2, only(0, 0, 0, 0, 0, 0)), SnapKind::None, cursor, -1, -1,
         -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        expectHit(snap(c.d, k.q), k.kind, k.pos, k.pointId, k.lineId, k.otherLineId);
    }
}

TEST(Snap, RadiusIsInclusiveAndAtLeastAMicron)
{
    Draft d;
    // The point forms a 3-4-5 triangle with the origin, so its distance is exactly 5 and the
    // inclusive limit can be tested without rounding noise. The last two cases rest on the minimum
    // radius of 1e-6: 5e-7 is inside it, 2e-6 is not.
    const int p = d.addPoint({3, 4});
    struct Case
    {
        std::string name;
        Vec2 cursor;
        double radius;
        bool found;
    };
    const std::vector<Case> cases{
        {"exactly at the radius", {0, 0}, 5, true},
        {"a hair beyond", {0, 0}, 5 - 1e-9, false},
        {"zero radius, under the cursor", {3, 4 + 5e-7}, 0, true},
        {"negative radius, two microns off", {3, 4 + 2e-6}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SnapHit h = snap(d, at(c.cursor, c.radius, only(1, 1, 1, 1, 1, 0)));
        EXPECT_EQ(h.kind, c.found ? SnapKind::End : SnapKind::None);
        EXPECT_EQ(h.pointId, c.found ? p : -1);
    }
}

TEST(Snap, EquallyNearPlacesKeepTheFirst)
{
    Draft d;
    // Both points lie exactly 1 from the cursor. A comparison that let equal distances replace the
    // best so far would return the second one.
    const int first = d.addPoint({-1, 0});
    d.addPoint({1, 0});
    EXPECT_EQ(snap(d, at({0, 0}, 2)).pointId, first);

    // Perpendicular and tangent stay on but have no reference, and the ends are switched off, so
    // only the two middles, each 3 away, compete.
    Draft m; // two lines with their middles equally near the cursor
    const int a = m.addLine(m.addPoint({-3, -10}), m.addPoint({-3, 10}));
    m.addLine(m.addPoint({3, -10}), m.addPoint({3, 10}));
    expectHit(snap(m, at({0, 0}, 4, only(0, 0, 1, 1, 1, 0))), SnapKind::Midpoint, {-3, 0}, -1, a,
              -1);
}

TEST(Snap, ExcludedPointAndItsLinesAreInvisible)
{
    Draft d;
    const int dragged = d.addPoint({10, 0});
    d.addLine(d.addPoint({0, 0}), dragged);
    // The dragged point sits on the middle of this line, so (10, 0) is at once an end, a crossing
    // and a middle. Excluding the point removes the first two and leaves the third.
    const int other = d.addLine(d.addPoint({10, -5}), d.addPoint({10, 5}));
    SnapQuery q = at({10, 0.1}, 1, only(1, 1, 1, 1, 1, 0));
    expectHit(snap(d, q), SnapKind::End, {10, 0}, dragged, -1, -1);
    q.excludePoint = dragged;
    // Not its own point, not the crossing with its own line: the other line's middle.
    expectHit(snap(d, q), SnapKind::Midpoint, {10, 0}, -1, other, -1);
}

TEST(Snap, SharedEndIsAnEndOrElseACrossing)
{
    Draft d;
    const int corner = d.addPoint({10, 0});
    const int a = d.addLine(d.addPoint({0, 0}), corner);
    const int b = d.addLine(corner, d.addPoint({10, 10}));
    expectHit(snap(d, at({10.2, 0.1}, 1, only(1, 1, 0, 0, 0, 0))), SnapKind::End, {10, 0}, corner,
              -1, -1);
    // With the ends switched off, the corner where two lines meet still counts as their crossing,
    // reported with the line added first as lineId.
    expectHit(snap(d, at({10.2, 0.1}, 1, only(0, 1, 0, 0, 0, 0))), SnapKind::Intersection, {10, 0},
              -1, a, b);
}

TEST(Snap, ParallelAndCollinearLinesDoNotCross)
{
    Draft d;
    d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0}));
    d.addLine(d.addPoint({5, 0}), d.addPoint({15, 0}));     // collinear overlap
    d.addLine(d.addPoint({0, 0.5}), d.addPoint({10, 0.5})); // parallel
    // The cursor is within reach of both the overlap and the parallel line, so None shows that
    // overlapping lines yield no crossing rather than some arbitrary point of the shared stretch.
    EXPECT_EQ(snap(d, at({7, 0.2}, 1, only(0, 1, 0, 0, 0, 0))).kind, SnapKind::None);
}

TEST(Snap, PerpendicularOnlyWithinAStraightLine)
{
    Draft d;
    d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0}));
    const int p = d.addPoint({20, 5});
    d.addLine(p, d.addPoint({20, 5})); // zero length
    // A foot clamped to the segment would land on (10, 0), only 0.5 from the first cursor and
    // within the radius, so None there shows that feet are not clamped. The zero-length line has
    // no direction to be perpendicular to and must be passed over.
    const SnapOptions perpOnly = only(0, 0, 0, 1, 0, 0);
    // The foot from (12, 3) would be at u = 1.2, beyond the line's end.
    EXPECT_EQ(snap(d, withRef(at({10.5, 0}, 1, perpOnly), {12, 3})).kind, SnapKind::None);
    EXPECT_EQ(snap(d, withRef(at({20, 5}, 1, perpOnly), {25, 5})).kind, SnapKind::None);
}

// The parabola y = 10 - x^2 / 10 for x in [-10, 10], as a cubic.
struct ParabolaDraft
{
    Draft d;
    int curve;
    ParabolaDraft()
    {
        // Evenly spaced x values make x = -10 + 20t, and the end slopes of 2 and -2 fix the
        // controls at a third of the way: (-10, 0) + (20/3, 40/3) = (-10/3, 40/3).
        curve = d.addCurve(d.addPoint({-10, 0}), d.addPoint({10, 0}), {-10.0 / 3, 40.0 / 3},
                           {10.0 / 3, 40.0 / 3});
    }
};

TEST(Snap, PerpendicularAndTangentOnACurve)
{
    ParabolaDraft c;
    // At this x the height is 10 - 50 / 10 = 5, the shared answer of the foot and tangent cases.
    const double x0 = std::sqrt(50.0);
    struct Case
    {
        std::string name;
        SnapQuery q;
        int kind;
        Vec2 pos;
    };
    const std::vector<Case> cases{
        // From the origin the curve is met at right angles at x = 0 and x = +-sqrt(50).
        {"perpendicular foot",
         withRef(at({7, 5.2}, 1, only(0, 0, 0, 1, 1, 0)), {0, 0}),
         SnapKind::Perpendicular,
         {x0, 5}},
        // Tangents from (0, 15) touch at x = +-sqrt(50).
        {"tangent point",
         withRef(at({7, 5.2}, 1, only(0, 0, 0, 0, 1, 0)), {0, 15}),
         SnapKind::Tangent,
         {x0, 5}},
        {"no tangent at the reference on the curve",
         withRef(at({0, 10.3}, 1, only(0, 0, 0, 0, 1, 0)), {0, 10}),
         SnapKind::None,
         {0, 10.3}},
        {"no tangent without a reference",
         at({7, 5.2}, 1, only(0, 0, 0, 0, 1, 0)),
         SnapKind::None,
         {7, 5.2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The tolerance is 1e-6 instead of the 1e-9 of expectHit(), because these places come from
        // a numeric root search.
        const SnapHit h = snap(c.d, k.q);
        EXPECT_EQ(h.kind, k.kind);
        EXPECT_NEAR(h.pos.x, k.pos.x, 1e-6);
        EXPECT_NEAR(h.pos.y, k.pos.y, 1e-6);
        EXPECT_EQ(h.lineId, k.kind == SnapKind::None ? -1 : c.curve);
    }
}

TEST(Snap, GridRoundsHalvesAwayFromZero)
{
    // A draft without points or lines leaves the grid as the only kind that can answer, so the
    // other switches can stay on. The half case, -15 / 10 = -1.5, rounds to -2 and gives -20,
    // exactly 5 away and so still inside the inclusive radius.
    const Draft empty;
    struct Case
    {
        std::string name;
        Vec2 cursor;
        double radius, step;
        int kind;
        Vec2 pos;
    };
    const std::vector<Case> cases{
        {"nearest node", {19.6, 30.4}, 1, 10, SnapKind::Grid, {20, 30}},
        {"node out of reach", {15, 30}, 1, 10, SnapKind::None, {15, 30}},
        {"half away from zero", {-15, 0}, 5, 10, SnapKind::Grid, {-20, 0}},
        {"step 0 switches the grid off", {0.1, 0}, 1, 0, SnapKind::None, {0.1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapOptions o;
        o.gridStep = c.step;
        expectHit(snap(empty, at(c.cursor, c.radius, o)), c.kind, c.pos, -1, -1, -1);
    }
}

TEST(SnapKindName, LabelsAndEmptyOutsideTheRange)
{
    const std::vector<std::string> want{
        "", "ponta", "interseção", "meio", "perpendicular", "tangente", "grade", ""};
    // Runs from 0 to 7 to include the value just outside each end of the valid range.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(snapKindName(k), want[static_cast<size_t>(k)]) << k;
    EXPECT_STREQ(snapKindName(-1), "");
}

TEST(CurveRoots, FindsSignChangesInOrder)
{
    // B(t).x = t exactly for these controls.
    const Vec2 p0{0, 0}, c1{1.0 / 3, 0}, c2{2.0 / 3, 0}, p1{1, 0};
    // The stale 42 proves that the output is cleared first; the second call below proves it again,
    // since a function without sign changes has to leave the list empty.
    std::vector<double> roots{42};
    curveRoots(
        p0, c1, c2, p1, [](Vec2 p, Vec2) { return (p.x - 0.25) * (p.x - 0.7); }, roots);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_NEAR(roots[0], 0.25, 1e-12);
    EXPECT_NEAR(roots[1], 0.7, 1e-12);
    curveRoots(
        p0, c1, c2, p1, [](Vec2 p, Vec2) { return p.x + 1; }, roots);
    EXPECT_TRUE(roots.empty());
}

TEST(DraftLineAt, NearestLineWithinTheRadius)
{
    Draft d;
    const int low = d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0}));
    const int high = d.addLine(d.addPoint({0, 2}), d.addPoint({10, 2}));
    const int curve = d.addCurve(d.addPoint({20, 0}), d.addPoint({30, 0}), {20, 10}, {30, 10});
    struct Case
    {
        std::string name;
        Vec2 pos;
        double radius;
        int line;
        double distance;
    };
    // The tie at y = 1 goes to the line added later, the opposite of snap(), which keeps the
    // first. The curve's top is at 0.75 * 10 = 7.5, so the cursor at 7.6 is 0.1 away.
    const std::vector<Case> cases{
        {"nearer of two", {5, 0.5}, 3, low, 0.5},
        {"equal distances: the later line", {5, 1}, 3, high, 1},
        {"beyond the end of a segment", {12, 0}, 3, low, 2},
        {"curve top", {25, 7.6}, 1, curve, 0.1},
        {"nothing in reach reports the radius", {5, 40}, 3, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double dist = -1;
        EXPECT_EQ(d.lineAt(c.pos, c.radius, &dist), c.line);
        EXPECT_NEAR(dist, c.distance, 0.06); // curves are flattened at 0.05
    }
    // The distance output is optional.
    EXPECT_EQ(d.lineAt({5, 0.5}, 3), low);
}

} // namespace
} // namespace pattern
