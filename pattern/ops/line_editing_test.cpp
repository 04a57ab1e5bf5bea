/*
 * These tests build small drafts by hand, run one line operation on them and compare the result
 * with coordinates that can be worked out on paper. Intersections and crossings are checked as
 * line parameters, while fillets, trims and extensions are checked through the lines and points
 * left in the draft. Ids matter as much as positions here, because they show whether two lines
 * share a point or merely meet at the same place. Refusal tests keep a copy of the draft, compare
 * the exact message and then require the drawing to equal that copy.
 */
#include "pattern/ops/line_editing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pattern/ops/testing/line_fixture.h"

namespace pattern {
namespace {

using core::Vec2;
using testing::curve;
using testing::expectNear;
using testing::sameDrawing;
using testing::segment;

// End 0 reads the line's a point and any other value reads b. A missing line records a test
// failure and yields the origin, so the test goes on instead of dereferencing null.
Vec2 endPos(const Draft& d, int lineId, int end)
{
    const DraftLine* l = d.findLine(lineId);
    EXPECT_NE(l, nullptr);
    return l ? d.pointPos(end == 0 ? l->a : l->b) : Vec2{};
}

TEST(LineIntersections, MeetingsOfLinesAndCurves)
{
    Draft d;
    const int h = segment(d, {0, 0}, {100, 0});
    const int v = segment(d, {40, -50}, {40, 50});
    const int par = segment(d, {0, 5}, {100, 5});
    const int touch = segment(d, {100, 0}, {100, 30}); // meets h at its end only
    // A symmetric arch: x = 50 is its sample t = 80/160, shared by two polyline segments.
    const int arch = curve(d, {0, -20}, {20, 40}, {80, 40}, {100, -20});
    const int wave = curve(d, {0, 10}, {30, -40}, {70, 60}, {100, -10});
    const int mid = segment(d, {50, -50}, {50, 50});
    struct Case
    {
        std::string name;
        int a, b;
        std::size_t count;
    };
    // A meeting at an end counts as an intersection here, unlike in lineCrossings. The arch and
    // the line x = 50 meet exactly where two polyline segments join, so both segments can report
    // the hit, yet one result is expected.
    const std::vector<Case> cases{
        {"cross", h, v, 1},
        {"parallel", h, par, 0},
        {"end touch", h, touch, 1},
        {"curve and line", arch, h, 2},
        {"two curves twice", arch, wave, 2},
        {"on a shared sample", arch, mid, 1},
    };
    // The table holds counts and no coordinates. Mapping tA through the first line and tB through
    // the second must give the same position, which proves that the two parameters belong to one
    // meeting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DraftLine& a = *d.findLine(c.a);
        const DraftLine& b = *d.findLine(c.b);
        const std::vector<LineIntersection> xs = lineIntersections(d, a, b);
        ASSERT_EQ(xs.size(), c.count);
        for (const LineIntersection& x : xs)
            EXPECT_LT((d.pointOnLine(a, x.tA) - d.pointOnLine(b, x.tB)).length(), 1e-9);
    }
    const DraftLine& a = *d.findLine(h);
    const std::vector<LineIntersection> cross = lineIntersections(d, a, *d.findLine(v));
    // The line h runs from x = 0 to 100 and is crossed at x = 40, hence 40 / 100 = 0.4. The line v
    // runs from y = -50 to 50 and reaches y = 0 halfway, hence 0.5.
    EXPECT_DOUBLE_EQ(cross[0].tA, 0.4);
    EXPECT_DOUBLE_EQ(cross[0].tB, 0.5);
}

TEST(LineCrossings, CrossingsAndFreePointsAwayFromTheEnds)
{
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    segment(d, {60, -10}, {60, 10});
    segment(d, {20, -10}, {20, 10});
    segment(d, {20, -5}, {20, 5});         // the same crossing again
    segment(d, {0.005, -10}, {0.005, 10}); // within 0.01 of the start
    segment(d, {100, 0}, {100, 20});       // touches the end
    d.addPoint({80, 0.004});               // a free point on the line
    d.addPoint({90, 0.5});                 // near but not on it
    // Of the five lines and two free points, three parameters remain: 0.2 once although two lines
    // cross there, 0.6, and 0.8 from the free point 0.004 away. They come back in ascending order
    // even though the line at x = 60 was added before those at x = 20.
    const std::vector<double> xs = lineCrossings(d, l);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 0.2, 1e-12);
    EXPECT_NEAR(xs[1], 0.6, 1e-12);
    EXPECT_NEAR(xs[2], 0.8, 1e-12);
    // An unknown line id gives an empty list rather than an error.
    EXPECT_TRUE(lineCrossings(d, 999).empty());
}

// Two lines crossing in an X at (50, 50).
struct Cross
{
    // The draft has to be declared before the two ids, because members are initialised in
    // declaration order and both initialisers add to it.
    Draft d;
    int a = segment(d, {0, 0}, {100, 100});
    int b = segment(d, {0, 100}, {100, 0});
};

TEST(FilletCorner, SharpCornerKeepsTheClickedArms)
{
    Cross x;
    // Both clicks lie on the halves towards x = 100, so those arms stay and the ends at x = 0 move
    // to the crossing. Radius 0 asks for a sharp corner without an arc.
    ASSERT_TRUE(filletCorner(x.d, x.a, {90, 90}, x.b, {90, 10}, 0));
    const DraftLine& a = *x.d.findLine(x.a);
    const DraftLine& b = *x.d.findLine(x.b);
    expectNear(x.d.pointPos(a.a), {50, 50}, 1e-12);
    expectNear(x.d.pointPos(a.b), {100, 100}, 0);
    expectNear(x.d.pointPos(b.a), {50, 50}, 1e-12);
    expectNear(x.d.pointPos(b.b), {100, 0}, 0);
    EXPECT_EQ(a.a, b.a); // one shared corner point
    // Four end points become three: the two kept ends and the corner that both lines now use.
    EXPECT_EQ(x.d.points.size(), 3u);
}

TEST(FilletCorner, SharpCornerClosesAGap)
{
    Draft d;
    const int a = segment(d, {0, 0}, {80, 0});
    const int b = segment(d, {100, 10}, {100, 60});
    // The lines do not touch, but their extensions meet at (100, 0). The first grows from x = 80
    // to 100 and the second grows down from y = 10 to 0.
    ASSERT_TRUE(filletCorner(d, a, {10, 0}, b, {100, 50}, 0));
    expectNear(endPos(d, a, 1), {100, 0}, 1e-12);
    expectNear(endPos(d, b, 0), {100, 0}, 1e-12);
    EXPECT_EQ(d.findLine(a)->b, d.findLine(b)->a);
}

TEST(FilletCorner, RoundedCornerIsATangentArc)
{
    Draft d;
    const int a = segment(d, {0, 0}, {100, 0});
    const int b = segment(d, {100, 0}, {100, 100});
    // At a right angle the tangent distance equals the radius, 10 / tan(45°) = 10. The ends
    // therefore land at (90, 0) and (100, 10), around a centre at (90, 10).
    ASSERT_TRUE(filletCorner(d, a, {10, 0}, b, {100, 90}, 10));
    expectNear(endPos(d, a, 1), {90, 0}, 1e-9);
    expectNear(endPos(d, b, 0), {100, 10}, 1e-9);
    ASSERT_EQ(d.lines.size(), 3u);
    const DraftLine& arc = d.lines.back();
    EXPECT_EQ(arc.tipo, LineKind::Curva);
    EXPECT_EQ(arc.a, d.findLine(a)->b);
    EXPECT_EQ(arc.b, d.findLine(b)->a);
    // A cubic can only approximate a circle. The usual quarter-circle cubic strays by about 0.027
    // % of the radius, some 0.0027 here, so the tolerance is far wider than the one for the end
    // points.
    for (int i = 0; i <= 8; ++i)
        EXPECT_NEAR((d.pointOnLine(arc, i / 8.0) - Vec2{90, 10}).length(), 10, 3e-3);
    EXPECT_EQ(d.points.size(), 4u); // the old corner point went with the moved ends
}

TEST(FilletCorner, Refusals)
{
    Draft d;
    const int a = segment(d, {0, 0}, {100, 0});
    const int b = segment(d, {100, 0}, {100, 100});
    const int par = segment(d, {0, 20}, {100, 20});
    const int c = curve(d, {0, 50}, {10, 60}, {20, 60}, {30, 50});
    const int thin = segment(d, {0, 0}, {100, 1e-5}); // 1e-7 rad from a
    struct Case
    {
        std::string name;
        int la;
        Vec2 ca;
        int lb;
        Vec2 cb;
        double radius;
        std::string message;
    };
    // The wrong-side click at x = 150 lies past the corner at (100, 0), where the first line has
    // no piece to keep. For the radius limit, the right angle makes the tangent distance equal to
    // the radius: 99.995 would leave 0.005 of a 100 long arm and is refused, while the 99.98 tried
    // after the loop leaves 0.02 and fits.
    const std::vector<Case> cases{
        {"same line", a, {1, 0}, a, {2, 0}, 0, "Escolha duas retas diferentes."},
        {"missing line", a, {1, 0}, 999, {2, 0}, 0, "Escolha duas retas diferentes."},
        {"curve", a, {1, 0}, c, {2, 0}, 0, "O canto funciona entre duas retas."},
        {"parallel", a, {1, 0}, par, {2, 20}, 0, "As retas são paralelas: não se encontram."},
        {"wrong side",
         a,
         {150, 0},
         b,
         {100, 50},
         0,
         "Clique no pedaço de cada reta que deve ficar."},
        {"no angle", a, {50, 0}, thin, {50, 0}, 5, "Ângulo sem canto para arredondar."},
        {"radius too big",
         a,
         {10, 0},
         b,
         {100, 90},
         99.995,
         "Raio grande demais para essas retas."},
        {"radius NaN", a, {10, 0}, b, {100, 90}, NAN, "Raio grande demais para essas retas."},
    };
    // One draft serves the whole table, which works because a refusal must leave it unchanged. The
    // same draft is then used for the fillet that succeeds.
    const Draft before = d;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh string per case keeps the message of an earlier refusal from satisfying a later
        // comparison.
        std::string msg;
        EXPECT_FALSE(filletCorner(d, k.la, k.ca, k.lb, k.cb, k.radius, &msg));
        EXPECT_EQ(msg, k.message);
        EXPECT_TRUE(sameDrawing(d, before));
    }
    // A radius whose tangent distance stays just short of the limit still fits.
    EXPECT_TRUE(filletCorner(d, a, {10, 0}, b, {100, 90}, 99.98));
}

TEST(TrimLine, RemovesThePieceAroundTheClick)
{
    struct Case
    {
        std::string name;
        Vec2 click;
        std::vector<std::pair<Vec2, Vec2>> kept; // pieces of the trimmed line left
    };
    // The cutters cross at x = 30 and x = 70. A click at 50 removes the stretch between them and
    // leaves two pieces, while a click outside them removes everything up to the line's end and
    // leaves one.
    const std::vector<Case> cases{
        {"between the crossings", {50, 1}, {{{0, 0}, {30, 0}}, {{70, 0}, {100, 0}}}},
        {"beyond the last crossing", {90, 0}, {{{0, 0}, {70, 0}}}},
        {"before the first crossing", {10, 0}, {{{30, 0}, {100, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        const int l = segment(d, {0, 0}, {100, 0});
        segment(d, {30, -10}, {30, 10});
        segment(d, {70, -10}, {70, 10});
        ASSERT_TRUE(trimLine(d, l, c.click));
        EXPECT_EQ(d.findLine(l), nullptr);
        // The two cutters keep places 0 and 1 in the list, and the remaining pieces follow from
        // index 2, ordered from the start of the old line.
        ASSERT_EQ(d.lines.size(), 2 + c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            const DraftLine& k = d.lines[2 + i];
            expectNear(d.pointPos(k.a), c.kept[i].first, 1e-9);
            expectNear(d.pointPos(k.b), c.kept[i].second, 1e-9);
            // The trimmed line loses its id and the pieces get newer ones, so a caller must not go
            // on using the old id.
            EXPECT_GT(k.id, l);
            EXPECT_FALSE(k.auxiliar);
        }
    }
}

TEST(TrimLine, FreePointActsAsACrossing)
{
    Draft d;
    const int l = curve(d, {0, 0}, {30, 40}, {70, 40}, {100, 0});
    const Vec2 on = d.pointOnLine(*d.findLine(l), 0.5);
    d.addPoint(on);
    // The click at parameter 0.8 lies beyond the free point at 0.5, so the second half goes and
    // the piece that stays ends at that point.
    ASSERT_TRUE(trimLine(d, l, d.pointOnLine(*d.findLine(l), 0.8)));
    ASSERT_EQ(d.lines.size(), 1u);
    expectNear(d.pointPos(d.lines[0].b), on, 1e-12);
    EXPECT_EQ(d.lines[0].tipo, LineKind::Curva);
}

TEST(TrimLine, WholeLineWhenOnlyAnEndTouches)
{
    Draft t; // a T-junction: the stem ends on the bar
    const int bar = segment(t, {0, 0}, {100, 0});
    const int stem = segment(t, {50, 0}, {50, 40});
    // The stem meets the bar at its own end, which gives no place to cut. Touching another line is
    // still enough for the trim to take the whole stem instead of refusing.
    ASSERT_TRUE(trimLine(t, stem, {50, 20}));
    EXPECT_EQ(t.findLine(stem), nullptr);
    EXPECT_NE(t.findLine(bar), nullptr);

    Draft corner; // the end is shared with another line
    const int first = segment(corner, {0, 0}, {100, 0});
    // The new line uses the same end point id as the first, so this contact is a shared point
    // rather than a meeting of separate points.
    corner.addLine(corner.findLine(first)->b, corner.addPoint({100, 50}));
    ASSERT_TRUE(trimLine(corner, first, {50, 0}));
    EXPECT_EQ(corner.lines.size(), 1u);

    Draft alone;
    const int l = segment(alone, {0, 0}, {100, 0});
    // This parallel line is 30 away and touches nothing, so the trim has to refuse instead of
    // deleting the whole line.
    segment(alone, {0, 30}, {100, 30});
    const Draft before = alone;
    std::string msg;
    EXPECT_FALSE(trimLine(alone, l, {50, 0}, &msg));
    EXPECT_EQ(msg, "Essa linha não encosta em nenhuma outra: nada para aparar (use Apagar).");
    EXPECT_TRUE(sameDrawing(alone, before));
    EXPECT_FALSE(trimLine(alone, 999, {50, 0}, &msg));
    EXPECT_EQ(msg, "Clique na parte da linha que vai sair.");
}

TEST(ExtendLine, ByAnAmountAtTheNearerEnd)
{
    struct Case
    {
        Vec2 click;
        double amount;
        Vec2 a, b;
    };
    // The end nearer to the click moves: (90, 0) picks b, and (5, 1) picks a, which goes backwards
    // to x = -20. A negative amount shortens, and the last case leaves a line only 0.02 long.
    const std::vector<Case> cases{
        {{90, 0}, 20, {0, 0}, {120, 0}},
        {{5, 1}, 20, {-20, 0}, {100, 0}},
        {{90, 0}, -30, {0, 0}, {70, 0}},
        {{90, 0}, -100 + 0.02, {0, 0}, {0.02, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Draft d;
        const int l = segment(d, {0, 0}, {100, 0});
        ASSERT_TRUE(extendLine(d, l, c.click, c.amount));
        expectNear(endPos(d, l, 0), c.a, 1e-9);
        expectNear(endPos(d, l, 1), c.b, 1e-9);
    }
}

TEST(ExtendLine, SharedEndGetsANewPoint)
{
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    const int shared = d.findLine(l)->b;
    const int other = d.addLine(shared, d.addPoint({100, 50}));
    // The other line still needs the point at (100, 0). Moving it would drag that line along, so
    // the extended line gets an end point of its own.
    ASSERT_TRUE(extendLine(d, l, {99, 0}, 10));
    expectNear(endPos(d, l, 1), {110, 0}, 1e-12);
    EXPECT_NE(d.findLine(l)->b, shared);
    EXPECT_EQ(d.findLine(other)->a, shared);
    expectNear(d.pointPos(shared), {100, 0}, 0);
}

TEST(ExtendLine, Refusals)
{
    Draft d;
    const int l = segment(d, {0, 0}, {100, 0});
    const int c = curve(d, {0, 50}, {10, 60}, {20, 60}, {30, 50});
    struct Case
    {
        int line;
        double amount;
        std::string message;
    };
    // Shortening by 99.995 leaves 0.005, which counts as no length, whereas the 0.02 left in the
    // test above is accepted. NaN is refused with the same message, and infinity is refused as out
    // of reach.
    const std::vector<Case> cases{
        {999, 5, "Clique perto da ponta da reta."},
        {c, 5, "Estender funciona em retas (para curvas, use Ajustar comprimento)."},
        {l, -100 + 0.005, "A reta ficaria sem comprimento."},
        {l, NAN, "A reta ficaria sem comprimento."},
        {l, INFINITY, "Resultado fora do alcance do desenho."},
    };
    const Draft before = d;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        std::string msg;
        EXPECT_FALSE(extendLine(d, k.line, {90, 0}, k.amount, &msg));
        EXPECT_EQ(msg, k.message);
        EXPECT_TRUE(sameDrawing(d, before));
    }
}

TEST(ExtendToNext, StopsAtTheNearestLineInFront)
{
    Draft d;
    const int l = segment(d, {0, 0}, {50, 0});
    segment(d, {50, -20}, {50, 20});   // touches the end: ignored
    segment(d, {80, -20}, {80, 20});   // the wall
    segment(d, {120, -20}, {120, 20}); // behind the wall
    segment(d, {-30, -20}, {-30, 20}); // behind the line
    // The click near x = 50 picks the b end, and the ray runs from there towards larger x. The
    // wall at x = 80 is met before the line at x = 120.
    ASSERT_TRUE(extendToNext(d, l, {45, 0}));
    expectNear(endPos(d, l, 1), {80, 0}, 1e-9);
    // The start is still the first point added to the draft, so the end that was not clicked keeps
    // its identity.
    EXPECT_EQ(d.findLine(l)->a, 1);
}

TEST(ExtendToNext, HitOnAnExistingPointJoinsIt)
{
    Draft d;
    const int l = segment(d, {0, 0}, {50, 0});
    const int target = segment(d, {80, 0}, {80, 40}); // its end lies on the ray
    const int corner = d.findLine(target)->a;
    ASSERT_TRUE(extendToNext(d, l, {45, 0}));
    // Comparing ids shows that the line was attached to the existing corner and that no second
    // point was put on top of it.
    EXPECT_EQ(d.findLine(l)->b, corner);

    Draft empty;
    const int lone = segment(empty, {0, 0}, {50, 0});
    // This line spans y = 10 to 40, so a ray along y = 0 misses it and there is nothing to stop
    // at.
    segment(empty, {80, 10}, {80, 40}); // passes beside the ray
    const Draft before = empty;
    std::string msg;
    EXPECT_FALSE(extendToNext(empty, lone, {45, 0}, &msg));
    EXPECT_EQ(msg, "Nenhuma linha na frente dessa ponta.");
    EXPECT_TRUE(sameDrawing(empty, before));
}

} // namespace
} // namespace pattern
