/*
 * Checks the hit tests on axis-parallel squares, so that distances and expected places can be
 * worked out by hand. pieceAt and notchTargetAt are called through a PieceGeometryCache, while
 * pickPiecePoint needs the draft alone. Overlapping, adjoining and very short squares bring out
 * the rules of precedence.
 */
#include "ui/drafting/model/hit_tests.h"

#include <gtest/gtest.h>

#include "pattern/ops/testing/piece_fixture.h"
#include "core/units/testing/qt_printers.h"

namespace drafting {
namespace {

// The corners start at `at` and go along +x first, so vertex 0 is `at` and side 0 lies on y =
// at.y; the indices expected below rely on this order.
pattern::PatternPiece square(const char* id, core::Vec2 at, double side, double margem = 10)
{
    pattern::PatternPiece p = pattern::testing::polygonPiece(
        {at, at + core::Vec2{side, 0}, at + core::Vec2{side, side}, at + core::Vec2{0, side}},
        margem);
    p.id = id;
    return p;
}

TEST(DistanceToPolyline, NearestSegmentAndArcLength)
{
    const std::vector<core::Vec2> poly{{0, 0}, {10, 0}, {10, 10}};
    double along = -1;
    core::Vec2 foot;
    EXPECT_DOUBLE_EQ(distanceToPolyline(poly, {12, 4}, along, foot), 2);
    EXPECT_DOUBLE_EQ(along, 14);
    EXPECT_EQ(foot, (core::Vec2{10, 4}));
    // Before the start of the line the foot is clamped to (0,0), and the 3-4-5 triangle gives 5.
    EXPECT_DOUBLE_EQ(distanceToPolyline(poly, {-3, -4}, along, foot), 5);
    EXPECT_DOUBLE_EQ(along, 0);
    // A corner as near to both segments: the first one wins.
    distanceToPolyline(poly, {11, -1}, along, foot);
    EXPECT_DOUBLE_EQ(along, 10);
    // A marker value: it must survive the call, since one point makes no segment.
    along = 77;
    EXPECT_EQ(distanceToPolyline({{1, 1}}, {0, 0}, along, foot), 1e300);
    EXPECT_EQ(along, 77);
}

TEST(PieceAt, TheSmallerOfOverlappingPiecesWins)
{
    pattern::Draft d;
    d.addPiece(square("big", {0, 0}, 200));
    d.addPiece(square("small", {50, 50}, 40));
    PieceGeometryCache cache;
    EXPECT_EQ(pieceAt(d, cache, {60, 60}), QString("small"));
    EXPECT_EQ(pieceAt(d, cache, {150, 150}), QString("big"));
    // x = -5 is outside the seam line but within the 10 mm margin, so only the cut line holds it.
    EXPECT_EQ(pieceAt(d, cache, {-5, 100}), QString("big")); // in the seam allowance
    EXPECT_TRUE(pieceAt(d, cache, {-50, 100}).isEmpty());
}

TEST(PickPiecePoint, VerticesBeforeSidesAndTheSideMiddle)
{
    pattern::Draft d;
    d.addPiece(square("a", {0, 0}, 100));
    d.addPiece(square("b", {100, 0}, 100)); // shares the side x = 100 with "a"
    const double r = 8;
    // Two vertices at one place: the later piece's.
    PiecePick pick = pickPiecePoint(d, {101, 1}, r);
    // Vertex 1 of "a" and vertex 0 of "b" both stand at (100,0), equally far from p.
    EXPECT_EQ(pick.piece, QString("b"));
    EXPECT_EQ(pick.vertex, 0);
    EXPECT_EQ(pick.pos, (core::Vec2{100, 0}));
    // A vertex within reach wins over a nearer side.
    pick = pickPiecePoint(d, {5, 5}, r, "a");
    // The corner is about 7.07 away, within 8, while the sides are only 5 away.
    EXPECT_EQ(pick.vertex, 0);
    // Near the middle of a side: exactly the middle.
    pick = pickPiecePoint(d, {46, 2}, r, "a");
    // p is about 4.47 from the middle (50,0), inside the limit of 0.6 × 8 = 4.8.
    EXPECT_EQ(pick.vertex, -1);
    EXPECT_EQ(pick.side, 0);
    EXPECT_NEAR(pick.pos.x, 50, 1e-9);
    EXPECT_NEAR(pick.pos.y, 0, 1e-9);
    // Elsewhere on the side: the foot.
    pick = pickPiecePoint(d, {30, -3}, r, "a");
    EXPECT_NEAR(pick.pos.x, 30, 1e-6);
    EXPECT_NEAR(pick.pos.y, 0, 1e-6);
    EXPECT_TRUE(pickPiecePoint(d, {50, 50}, r).piece.isEmpty());
}

TEST(NotchTargetAt, MiddleThenStartThenEndOfTheSide)
{
    pattern::Draft d;
    pattern::PatternPiece p = square("a", {0, 0}, 100);
    pattern::PieceNotch n;
    // Must be the id of side 0, the one along y = 0, for the first case to find notch 0.
    n.aresta = "a1";
    n.pos = 50;
    p.piques.push_back(n);
    d.addPiece(p);
    pattern::PatternPiece tiny = square("t", {300, 0}, 10);
    d.addPiece(tiny);
    PieceGeometryCache cache;
    const double r = 8;
    struct Case
    {
        const char* name;
        core::Vec2 at;
        QString piece;
        double along;
        int notch;
    };
    // At (45,2) the foot is 5 from the middle and snaps to 50, where the notch sits. At (96,-2) it
    // is 4 from the end and becomes 100. At x = 25 no snap is within 8, so the foot stays.
    const Case cases[] = {
        {"near the middle, on a notch", {45, 2}, "a", 50, 0},
        {"near the start", {6, -2}, "a", 0, -1},
        {"near the end", {96, -2}, "a", 100, -1},
        {"elsewhere", {25, 1}, "a", 25, -1},
        {"a short side takes its middle first", {301, -1}, "t", 5, -1},
        {"off every seam line", {50, 50}, "", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NotchTarget t = notchTargetAt(d, cache, c.at, r);
        EXPECT_EQ(t.piece, c.piece);
        if (c.piece.isEmpty())
            continue;
        EXPECT_NEAR(t.along, c.along, 1e-9);
        // The sides hit in these cases all lie on y = 0, so the point must too, wherever p was.
        EXPECT_NEAR(t.point.y, 0, 1e-9);
        EXPECT_EQ(t.notch, c.notch);
    }
}

} // namespace
} // namespace drafting
