/*
 * Checks copying, pasting and transforming on small drawings whose expected coordinates can be
 * worked out by hand. Most cases start from a fresh Selection, remember the point count or a copy
 * of the draft, run one operation and compare. The point count shows whether ends merged with
 * existing points or were added, and sameDrawing shows that a refused call left no trace.
 */
#include "pattern/ops/line_clipboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pattern/ops/testing/line_fixture.h"

namespace pattern {
namespace {

using core::Vec2;
using testing::expectNear;
using testing::sameDrawing;

// Two lines sharing a point (a straight line and an auxiliary curve) and a free point.
struct Selection
{
    // Declared first because the ids below are initialised in order by calls on it.
    Draft d;
    int p1 = d.addPoint({0, 0});
    int p2 = d.addPoint({50, 0});
    int p3 = d.addPoint({50, 40});
    int free = d.addPoint({10, 30});
    int line = d.addLine(p1, p2);
    int arc = d.addCurve(p2, p3, {70, 10}, {70, 30});
    Selection() { d.setAuxiliary(arc, true); }
};

TEST(CopyLines, SharedPointsAreCopiedOnce)
{
    Selection s;
    // The arc is asked for before the line to show that request order is kept; 999 and 998 name
    // nothing and must be skipped.
    const LineClipboard clip = copyLines(s.d, {s.arc, 999, s.line}, {s.free, 998});
    ASSERT_EQ(clip.lines.size(), 2u);
    EXPECT_EQ(clip.lines[0].id, s.arc);
    EXPECT_EQ(clip.lines[1].id, s.line);
    // The line and the arc have p2 in common, so three ends and the free point make four; counting
    // p2 twice would give five.
    ASSERT_EQ(clip.points.size(), 4u);
    for (std::size_t i = 0; i + 1 < clip.points.size(); ++i)
        EXPECT_LT(clip.points[i].id, clip.points[i + 1].id);
}

TEST(PasteLines, NewDrawingWithFlagsAndFreePoints)
{
    Selection s;
    const LineClipboard clip = copyLines(s.d, {s.line, s.arc}, {s.free});
    const std::size_t points = s.d.points.size();
    const PasteResult r = pasteLines(s.d, clip, {200, 0});
    ASSERT_EQ(r.lines.size(), 2u);
    // At 200 mm away nothing can merge, so all four snapshot points are new.
    EXPECT_EQ(s.d.points.size(), points + 4);
    ASSERT_EQ(r.points.size(), 1u); // only the free point, never the ends of copied lines
    expectNear(s.d.pointPos(r.points[0]), {210, 30}, 0);
    const DraftLine& line = *s.d.findLine(r.lines[0]);
    const DraftLine& arc = *s.d.findLine(r.lines[1]);
    EXPECT_FALSE(line.auxiliar);
    EXPECT_TRUE(arc.auxiliar);
    EXPECT_EQ(line.b, arc.a); // the shared point stays shared
    expectNear(arc.c1, {270, 10}, 0);
    expectNear(arc.c2, {270, 30}, 0);
}

TEST(PasteLines, JoinsOnlyWithinATenThousandth)
{
    Selection s;
    const LineClipboard clip = copyLines(s.d, {s.line, s.arc}, {});
    const std::size_t points = s.d.points.size();
    const PasteResult same = pasteLines(s.d, clip, {0, 0});
    EXPECT_EQ(s.d.points.size(), points); // every point joined to its original
    ASSERT_EQ(same.lines.size(), 2u);
    EXPECT_EQ(s.d.findLine(same.lines[0])->a, s.p1);
    EXPECT_EQ(s.d.findLine(same.lines[1])->b, s.p3);

    // 0.00005 is half the merge distance, so no point is added. The next offset, 0.001, is ten
    // times that distance and must add all three ends, although the 0.01 mm of the other line
    // operations would have joined them.
    const PasteResult near = pasteLines(s.d, clip, {0.00005, 0});
    EXPECT_EQ(s.d.points.size(), points);
    const PasteResult apart = pasteLines(s.d, clip, {0.001, 0});
    EXPECT_EQ(s.d.points.size(), points + 3);
    EXPECT_EQ(near.lines.size() + apart.lines.size(), 4u);
}

TEST(PasteLines, SkipsCollapsedLinesAndNonFiniteOffsets)
{
    Draft d;
    const int a = d.addPoint({0, 0});
    const int b = d.addPoint({0.00002, 0}); // both land on one existing point
    d.addLine(a, b);
    const LineClipboard clip = copyLines(d, {d.lines[0].id}, {});
    Draft target;
    target.addPoint({5, 5});
    // The ends arrive at (5,5) and (5.00002,5), both within 0.0001 of the point already there, so
    // the line would start and end at one point.
    const PasteResult r = pasteLines(target, clip, {5, 5});
    EXPECT_TRUE(r.lines.empty());

    const Draft before = target;
    for (Vec2 offset : {Vec2{NAN, 0}, Vec2{INFINITY, 0}, Vec2{0, -INFINITY}}) {
        const PasteResult bad = pasteLines(target, clip, offset);
        EXPECT_TRUE(bad.lines.empty() && bad.points.empty());
        EXPECT_TRUE(sameDrawing(target, before));
    }
}

TEST(TransformLines, MoveInPlaceTakesSharedPointsAlong)
{
    Selection s;
    const int other = s.d.addCurve(s.p2, s.free, {60, 10}, {20, 30}); // not selected
    // Starts non-empty so that the check below proves the old content is cleared when no points
    // are given.
    std::vector<int> out{42};
    const auto shift = [](Vec2 p) { return p + Vec2{5, -5}; };
    const std::vector<int> moved = transformLines(s.d, {s.line}, {}, shift, false, &out);
    EXPECT_EQ(moved, std::vector<int>{s.line});
    EXPECT_TRUE(out.empty());
    expectNear(s.d.pointPos(s.p2), {55, -5}, 0);
    expectNear(s.d.pointPos(s.p1), {5, -5}, 0);
    // The curves at the moved point keep their arms relative to it.
    expectNear(s.d.findLine(other)->c1, {65, 5}, 0);
    // p2 moves by (5,-5), which takes the arc's c1 from (70,10) to (75,5). Its c2 belongs to p3,
    // which is not selected, and so stays.
    expectNear(s.d.findLine(s.arc)->c1, {75, 5}, 0);
    expectNear(s.d.findLine(s.arc)->c2, {70, 30}, 0);
    expectNear(s.d.pointPos(s.p3), {50, 40}, 0);
}

TEST(TransformLines, RotationMapsTheControls)
{
    Selection s;
    const Vec2 centre{60, 20};
    const auto rotate = [&](Vec2 p) {
        const Vec2 r = p - centre;
        // A quarter turn: p2 lies at (-10,-20) from the centre, which becomes (20,-10), hence
        // (80,10). The arc's c1 at (10,-10) becomes (10,10), hence (70,30).
        return centre + Vec2{-r.y, r.x};
    };
    std::vector<int> out{s.free}; // the selection goes in and comes back in one vector
    transformLines(s.d, {s.arc}, out, rotate, false, &out);
    const DraftLine& arc = *s.d.findLine(s.arc);
    expectNear(s.d.pointPos(arc.a), {80, 10}, 1e-12);
    expectNear(s.d.pointPos(arc.b), {40, 10}, 1e-12);
    expectNear(arc.c1, {70, 30}, 1e-12);
    expectNear(arc.c2, {50, 30}, 1e-12);
    expectNear(s.d.pointPos(s.free), {50, -30}, 1e-12);
    EXPECT_EQ(out, std::vector<int>{s.free});
}

TEST(TransformLines, CopiesReuseCoincidentPoints)
{
    Selection s;
    const std::size_t points = s.d.points.size();
    std::vector<int> out;
    const auto identity = [](Vec2 p) { return p; };
    const std::vector<int> copies =
        transformLines(s.d, {s.line, 999, s.arc}, {s.free, 998}, identity, true, &out);
    ASSERT_EQ(copies.size(), 2u);
    // With the identity every mapped point falls on its original, so the copies are new lines on
    // old points, and the free point's new id is its own.
    EXPECT_EQ(s.d.points.size(), points);
    EXPECT_EQ(s.d.findLine(copies[0])->a, s.p1);
    EXPECT_TRUE(s.d.findLine(copies[1])->auxiliar);
    EXPECT_EQ(out, std::vector<int>{s.free});

    const auto mirror = [](Vec2 p) { return Vec2{-p.x, p.y}; };
    // out is both the given points and the output, so the input has to be read before the output
    // is cleared.
    const std::vector<int> mirrored = transformLines(s.d, {s.arc}, out, mirror, true, &out);
    ASSERT_EQ(mirrored.size(), 1u);
    expectNear(s.d.findLine(mirrored[0])->c1, {-70, 10}, 0);
    ASSERT_EQ(out.size(), 1u);
    expectNear(s.d.pointPos(out[0]), {-10, 30}, 0);
    expectNear(s.d.pointPos(s.free), {10, 30}, 0);
}

TEST(TransformLines, NonFiniteMappingChangesNothing)
{
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        Selection s;
        const Draft before = s.d;
        std::vector<int> out{1};
        // Fails for p2, p3 and both controls but maps p1 at x = 0 normally, so writing before the
        // whole check is done could show up as a changed drawing.
        const auto broken = [](Vec2 p) { return p.x > 20 ? Vec2{NAN, p.y} : p; };
        EXPECT_TRUE(transformLines(s.d, {s.line, s.arc}, {}, broken, copy, &out).empty());
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(sameDrawing(s.d, before));
    }
}

} // namespace
} // namespace pattern
