/*
 * Builds small drafts with known coordinates, runs the reshaping operations on them and compares
 * points, controls, tangents and lengths with values worked out by hand. Tests at a shared point
 * mostly start from `joint`, which lays two lines end to end and hands back the ids needed
 * afterwards. Where a refusal must leave the draft alone, a copy is taken before the call and
 * compared through `sameDrawing`. Results are read by looking lines up by id, or as the single
 * line left after a join.
 */
#include "pattern/ops/line_reshape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pattern/ops/line_construction.h"
#include "pattern/ops/testing/line_fixture.h"

namespace pattern {
namespace {

using core::Vec2;
using testing::curve;
using testing::expectNear;
using testing::sameDrawing;
using testing::segment;

// Lines a–m and m–b sharing the point m; the id of m.
int joint(Draft& d, int& first, int& second, bool curved1, bool curved2, Vec2 a, Vec2 m, Vec2 b)
{
    const int pa = d.addPoint(a);
    const int pm = d.addPoint(m);
    const int pb = d.addPoint(b);
    // Controls sit at the thirds of the chord, and only the one at the far end is lifted by 10, so
    // a curve bends there while its arm at m stays along the chord. From (0, 0) to (60, 20) the
    // controls are (20, 16.67) and (40, 13.33).
    first = curved1 ? d.addCurve(pa, pm, a + (m - a) / 3.0 + Vec2{0, 10}, m - (m - a) / 3.0)
                    : d.addLine(pa, pm);
    second = curved2 ? d.addCurve(pm, pb, m + (b - m) / 3.0, b - (b - m) / 3.0 + Vec2{0, 10})
                     : d.addLine(pm, pb);
    return pm;
}

TEST(JointAt, NeedsExactlyTwoLines)
{
    Draft d;
    int l1, l2;
    const int m = joint(d, l1, l2, false, false, {0, 0}, {50, 0}, {100, 0});
    LineEnd first, second;
    ASSERT_TRUE(jointAt(d, m, &first, &second));
    EXPECT_EQ(first.line, l1);
    EXPECT_TRUE(first.atEnd);
    EXPECT_EQ(second.line, l2);
    EXPECT_FALSE(second.atEnd);

    // The start of the first line has one line. Once the extra line is added, m has three, and 999
    // is an id no point carries, so the loop covers too few, too many and none.
    const int lone = d.findLine(l1)->a;
    d.addLine(m, d.addPoint({50, 50}));
    for (int point : {lone, m, 999}) {
        const Draft before = d;
        std::string msg;
        EXPECT_FALSE(jointAt(d, point, &first, &second, &msg));
        EXPECT_EQ(msg, "O ponto precisa ligar exatamente duas linhas.");
        EXPECT_FALSE(joinLines(d, point, &msg));
        EXPECT_FALSE(smoothPoint(d, point, &msg));
        EXPECT_EQ(msg, "O ponto precisa ligar exatamente duas linhas.");
        EXPECT_TRUE(sameDrawing(d, before));
    }
}

TEST(JoinLines, CollinearStraightLinesGiveAStraightCubic)
{
    Draft d;
    int l1, l2;
    const int m = joint(d, l1, l2, false, false, {0, 0}, {50, 0}, {100, 0});
    ASSERT_TRUE(joinLines(d, m));
    ASSERT_EQ(d.lines.size(), 1u);
    const DraftLine& j = d.lines[0];
    EXPECT_EQ(j.tipo, LineKind::Curva);
    // No third line uses m, so it has to disappear together with the two lines.
    EXPECT_EQ(d.findPoint(m), nullptr);
    expectNear(d.pointPos(j.a), {0, 0}, 0);
    expectNear(d.pointPos(j.b), {100, 0}, 0);
    EXPECT_NEAR(j.c1.y, 0, 1e-12);
    EXPECT_NEAR(j.c2.y, 0, 1e-12);
    // Controls on the axis alone would still allow a cubic that runs past an end and comes back.
    // Such a path is longer than 100, so the length check below rules it out along with these
    // bounds.
    EXPECT_GT(j.c1.x, 0);
    EXPECT_LT(j.c2.x, 100);
    EXPECT_NEAR(d.lineLength(j), 100, 1e-9);
}

TEST(JoinLines, FitFollowsBothLines)
{
    // Whatever the orientation of the two lines, the fit runs from far end to far end, keeps a
    // curve's tangent at its far end, and stays near the joined path.
    struct Case
    {
        std::string name;
        // The reverse flags put m at the first line's start or the second line's end, the
        // orientations in which the join must read a line backwards.
        bool curved1, curved2, reverse1, reverse2;
    };
    const std::vector<Case> cases{
        {"line then curve", false, true, false, false},
        {"curve then line", true, false, false, false},
        {"two curves", true, true, false, false},
        {"two curves, first reversed", true, true, true, false},
        {"two curves, second reversed", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        int l1, l2;
        const int m = joint(d, l1, l2, c.curved1, c.curved2, {0, 0}, {60, 20}, {120, 10});
        // Reversing a line: swap its ends and its controls.
        auto reverse = [&](int id) {
            // Swapping both pairs keeps the shape and only turns the parameter round: the point at
            // t is afterwards found at 1 - t. Swapping the ends alone would change the curve.
            DraftLine& l = *d.findLine(id);
            std::swap(l.a, l.b);
            std::swap(l.c1, l.c2);
        };
        if (c.reverse1)
            reverse(l1);
        if (c.reverse2)
            reverse(l2);
        // The join removes both lines and the point m, so the old path can only be measured later
        // from a copied draft together with copied lines.
        const Draft original = d;
        const DraftLine o1 = *d.findLine(l1), o2 = *d.findLine(l2);
        // Tangents are wanted in the direction of the joined curve. A reversed first line has its
        // far end at parameter 1 and runs towards it, while the join leaves it, hence the minus
        // sign. The second line is the mirror case, with its far end at parameter 0.
        const Vec2 farTangent1 = c.reverse1 ? -d.lineTangent(o1, 1) : d.lineTangent(o1, 0);
        const Vec2 farTangent2 = c.reverse2 ? -d.lineTangent(o2, 0) : d.lineTangent(o2, 1);
        ASSERT_TRUE(joinLines(d, m));
        ASSERT_EQ(d.lines.size(), 1u);
        const DraftLine& j = d.lines[0];
        expectNear(d.pointPos(j.a), {0, 0}, 0);
        expectNear(d.pointPos(j.b), {120, 10}, 0);
        // Only a curve's far tangent is compared. With a straight line in the pair, the fitted
        // cubic may leave that end in a slightly different direction.
        if (c.curved1)
            expectNear(d.lineTangent(j, 0), farTangent1, 1e-12);
        if (c.curved2)
            expectNear(d.lineTangent(j, 1), farTangent2, 1e-12);
        // Every point of the old path lies near the fitted curve.
        for (const DraftLine& old : {o1, o2}) {
            // Each old line is sampled at 21 parameters. One cubic cannot in general reproduce two
            // lines exactly, so the test allows a distance below 3 mm instead of asking for
            // equality.
            for (int i = 0; i <= 20; ++i) {
                double dist = 0;
                nearestOnLine(d, j, original.pointOnLine(old, i / 20.0), nullptr, &dist);
                EXPECT_LT(dist, 3.0);
            }
        }
    }
}

TEST(JoinLines, ClosedLoopIsRefused)
{
    Draft d;
    const int a = d.addPoint({0, 0});
    const int m = d.addPoint({50, 0});
    // Both lines run between a and m, so their far ends are the same point and a join would have
    // to start and end at a.
    d.addLine(a, m);
    d.addCurve(m, a, {50, 30}, {0, 30});
    const Draft before = d;
    std::string msg;
    EXPECT_FALSE(joinLines(d, m, &msg));
    EXPECT_EQ(msg, "As duas linhas fecham um laço: não dá para juntar.");
    EXPECT_TRUE(sameDrawing(d, before));
}

TEST(SmoothPoint, StraightLineKeepsItsDirection)
{
    Draft d;
    int l1, l2;
    const int m = joint(d, l1, l2, false, true, {0, 0}, {50, 0}, {100, 40});
    const DraftLine before = *d.findLine(l2);
    // The arm runs from (50, 0) to (66.67, 13.33), about 21.34 long. Turned onto the straight
    // line's direction, the +x axis, it must end near (71.34, 0), and the far control must not
    // move.
    const double arm = (before.c1 - Vec2{50, 0}).length();
    ASSERT_TRUE(smoothPoint(d, m));
    const DraftLine& after = *d.findLine(l2);
    expectNear(after.c1, Vec2{50 + arm, 0}, 1e-12);
    EXPECT_EQ(after.c2, before.c2);
    expectNear(d.pointPos(m), {50, 0}, 0);
}

TEST(SmoothPoint, CurvesTurnOntoTheMeanDirection)
{
    Draft d;
    const int a = d.addPoint({0, 0});
    const int m = d.addPoint({50, 0});
    const int b = d.addPoint({100, 0});
    const int l1 = d.addCurve(a, m, {10, 20}, {40, 10}); // arrives heading down-right
    const int l2 = d.addCurve(m, b, {60, 10}, {90, 20}); // leaves heading up-right
    ASSERT_TRUE(smoothPoint(d, m));
    // The curves pass m along (10, -10) and (10, 10), whose mean is +x. Both arms are √200 ≈ 14.14
    // long, so the controls land at x ≈ 35.86 and x ≈ 64.14.
    expectNear(d.findLine(l1)->c2, {50 - std::sqrt(200.0), 0}, 1e-12);
    expectNear(d.findLine(l2)->c1, {50 + std::sqrt(200.0), 0}, 1e-12);

    const Draft smooth = d;
    ASSERT_TRUE(smoothPoint(d, m)); // already smooth: nothing moves
    expectNear(d.findLine(l1)->c2, smooth.findLine(l1)->c2, 1e-12);
    expectNear(d.findLine(l2)->c1, smooth.findLine(l2)->c1, 1e-12);
}

TEST(SmoothPoint, Refusals)
{
    Draft straight;
    int l1, l2;
    const int m = joint(straight, l1, l2, false, false, {0, 0}, {50, 0}, {100, 30});
    std::string msg;
    // Straight lines have no control to turn, and moving a point is not allowed, so nothing is
    // left to change.
    EXPECT_FALSE(smoothPoint(straight, m, &msg));
    EXPECT_EQ(msg, "Duas retas: não há curva para suavizar.");

    // The second curve turns straight back along the first.
    Draft back;
    const int a = back.addPoint({0, 0});
    const int p = back.addPoint({50, 0});
    const int b = back.addPoint({0, 5});
    // This curve arrives at p heading +x and the next one leaves heading -x. The two directions
    // cancel out, which leaves no mean direction to turn the arms onto.
    back.addCurve(a, p, {20, 0}, {30, 0});
    back.addCurve(p, b, {30, 0}, {10, 5});
    const Draft before = back;
    EXPECT_FALSE(smoothPoint(back, p, &msg));
    EXPECT_EQ(msg, "As linhas voltam uma sobre a outra.");
    EXPECT_TRUE(sameDrawing(back, before));
}

TEST(SetLineLength, StraightLineModes)
{
    struct Case
    {
        int mode;
        double length;
        Vec2 a, b;
    };
    // The segment starts 100 long. With the middle at x = 50 held, 120 adds 10 at each end and 60
    // takes 20 off each. The length 0.011 lies just above the limit of 0.01, which is itself
    // refused.
    const std::vector<Case> cases{
        {StretchEnd, 120, {0, 0}, {120, 0}},
        {StretchBoth, 120, {-10, 0}, {110, 0}},
        {StretchEnd, 0.011, {0, 0}, {0.011, 0}},
        {StretchBoth, 60, {20, 0}, {80, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.length));
        Draft d;
        const int l = segment(d, {0, 0}, {100, 0});
        ASSERT_TRUE(setLineLength(d, l, c.length, c.mode));
        expectNear(d.pointPos(d.findLine(l)->a), c.a, 1e-12);
        expectNear(d.pointPos(d.findLine(l)->b), c.b, 1e-12);
    }
}

TEST(SetLineLength, CurveScaledAboutTheStartOrTheMiddle)
{
    for (int mode : {StretchEnd, StretchBoth}) {
        SCOPED_TRACE(mode);
        Draft d;
        const int l = curve(d, {0, 0}, {20, 40}, {70, 40}, {90, 10});
        const DraftLine old = *d.findLine(l);
        const double len = d.lineLength(old);
        // The fixed point of the scaling is the start or the chord's middle, (45, 5). A uniform
        // scale by 1.5 multiplies the length by 1.5, so ends and controls must all follow it:
        // about the middle, the start goes to (-22.5, -2.5).
        const Vec2 o = mode == StretchEnd ? Vec2{0, 0} : Vec2{45, 5};
        ASSERT_TRUE(setLineLength(d, l, 1.5 * len, mode));
        const DraftLine& now = *d.findLine(l);
        EXPECT_NEAR(d.lineLength(now), 1.5 * len, 1e-9);
        expectNear(d.pointPos(now.a), o + 1.5 * (Vec2{0, 0} - o), 1e-12);
        expectNear(d.pointPos(now.b), o + 1.5 * (Vec2{90, 10} - o), 1e-12);
        expectNear(now.c1, o + 1.5 * (old.c1 - o), 1e-12);
        expectNear(now.c2, o + 1.5 * (old.c2 - o), 1e-12);
    }
}

TEST(SetLineLength, CurveWithFixedEndsBends)
{
    const double chord = 90;
    // The curve begins between 95 and 120 long, so the targets ask for both more and less bend.
    // The chord is the lower bound, approached here to within 0.001.
    for (double target : {120.0, chord + 0.001, 95.0}) {
        SCOPED_TRACE(target);
        Draft d;
        const int l = curve(d, {0, 0}, {20, 30}, {70, 30}, {90, 0});
        ASSERT_TRUE(setLineLength(d, l, target, KeepEnds));
        EXPECT_NEAR(d.lineLength(*d.findLine(l)), target, 1e-6);
        expectNear(d.pointPos(d.findLine(l)->a), {0, 0}, 0);
        expectNear(d.pointPos(d.findLine(l)->b), {90, 0}, 0);
    }
}

TEST(SetLineLength, Refusals)
{
    Draft d;
    const int s = segment(d, {0, 0}, {100, 0});
    // Both arms have zero length, so there is nothing to lengthen for more bend. The curve already
    // measures its chord of 90, and asking for exactly 90 is refused too.
    const int flat = curve(d, {0, 50}, {0, 50}, {90, 50}, {90, 50}); // controls on the ends
    struct Case
    {
        std::string name;
        int line;
        double length;
        int mode;
        std::string message;
    };
    const std::vector<Case> cases{
        {"missing", 999, 50, StretchEnd, "Selecione uma linha."},
        {"exactly 0.01", s, 0.01, StretchEnd, "O comprimento precisa ser maior que zero."},
        {"NaN", s, NAN, StretchBoth, "O comprimento precisa ser maior que zero."},
        {"straight, ends kept", s, 120, KeepEnds,
         "Reta com as pontas no lugar não muda de comprimento."},
        {"to the chord", flat, 90, KeepEnds,
         "Com as pontas no lugar, a curva não fica menor que a distância entre elas."},
        {"no arm to bend", flat, 100, KeepEnds,
         "Não dá para chegar nesse comprimento só curvando mais."},
        {"infinite", flat, INFINITY, KeepEnds,
         "Não dá para chegar nesse comprimento só curvando mais."},
        {"unknown mode", s, 50, 3, ""},
    };
    // One draft serves all cases. This works because each refusal must leave it unchanged, which
    // is checked after every call.
    const Draft before = d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string msg;
        EXPECT_FALSE(setLineLength(d, c.line, c.length, c.mode, &msg));
        EXPECT_EQ(msg, c.message);
        EXPECT_TRUE(sameDrawing(d, before));
    }
}

} // namespace
} // namespace pattern
