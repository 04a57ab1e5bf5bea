/*
 * Checks distanceAlongSide on one triangle, against pattern::edgeLength for its curved side and
 * plain lengths for a straight one.
 */
#include "ui/drafting/model/piece_click_rules.h"

#include <gtest/gtest.h>

#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/piece_geometry.h"

namespace drafting {
namespace {

// A triangle whose first side, (0, 0) → (100, 0), bulges 37.5 mm down as a symmetric cubic; the
// others are straight (the second 100 mm from (100, 0) to (100, 100)).
pattern::PatternPiece bulgingTriangle()
{
    pattern::PatternPiece p = pattern::testing::polygonPiece({{0, 0}, {100, 0}, {100, 100}});
    p.arestas[0].tipo = pattern::LineKind::Curva;
    // Controls straight below the ends give y = −150·t·(1 − t), which is −37.5 at t = 0.5.
    p.arestas[0].c1 = {0, -50};
    p.arestas[0].c2 = {100, -50};
    return p;
}

TEST(DistanceAlongSide, CurvesAreMeasuredAlongTheCurveAndLinesAlongTheLine)
{
    const pattern::PatternPiece piece = bulgingTriangle();
    const double arc = pattern::edgeLength(piece, 0);
    // Were the arc close to 100 mm, measuring the chord by mistake could pass the cases below.
    ASSERT_GT(arc, 130) << "the bulge is much longer than its 100 mm chord";
    struct Case
    {
        const char* name;
        int side;
        double t;
        double expected;
    };
    // The triangle's sides are 0 to 2, so −1 and 3 are the nearest indices out of range.
    const Case cases[] = {
        {"the whole curve", 0, 1, arc},          {"half the symmetric curve", 0, 0.5, arc / 2},
        {"the start of the curve", 0, 0, 0},     {"a quarter of the straight side", 1, 0.25, 25},
        {"a side before the first", -1, 0.5, 0}, {"a side past the last", 3, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance leaves room for the gap between 200 chords and edgeLength's own measure.
        EXPECT_NEAR(distanceAlongSide(piece, c.side, c.t), c.expected, 0.05);
    }
}

} // namespace
} // namespace drafting
