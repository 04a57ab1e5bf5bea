/*
 * Checks the walk's arithmetic and its report on 250 mm squares, whose 1000 mm perimeter lets
 * expected arc lengths be worked out by hand. One test turns mouse points into signed distances,
 * two pass notch layouts through walkReportText and look for pieces of its rich text, and the last
 * turns a walk into an edge and offset on both pieces. The report tests set the display unit
 * first, because the text they compare is in millimetres.
 */
#include "ui/drafting/model/walk_rules.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "ui/drafting/model/testing/unit_sandbox.h"

namespace drafting {
namespace {

// A 250 mm square, perimeter 1000, from (0, 0) counter-clockwise.
pattern::PatternPiece square()
{
    return pattern::testing::polygonPiece({{0, 0}, {250, 0}, {250, 250}, {0, 250}});
}

// The position is in millimetres along the named edge. The tests use "a1", the square's first
// side, which starts at arc length 0, so there a notch's position is also its arc length.
pattern::PieceNotch notchAt(const std::string& edge, double pos)
{
    pattern::PieceNotch n;
    n.aresta = edge;
    n.pos = pos;
    return n;
}

TEST(Walk, TheMouseGivesTheShorterWayRound)
{
    const pattern::pieceops::ContourPath path = pattern::pieceops::contourPath(square());
    // The distances below assume this perimeter, so the test stops here if it is wrong.
    ASSERT_NEAR(path.perimeter, 1000, 1e-9);
    EXPECT_NEAR(walkDistanceTo(path, 10, {0, 10}), -20, 1e-9) << "990 is 20 back, not 980 on";
    // The point lies 60 mm up the second side, at arc length 250 + 60 = 310, and 310 - 10 = 300 is
    // under half the perimeter.
    EXPECT_NEAR(walkDistanceTo(path, 10, {250, 60}), 300, 1e-9);
    EXPECT_NEAR(walkDistanceTo(path, 990, {30, 0}), 40, 1e-9) << "across the contour's start";
}

TEST(Walk, TheReportMatchesTheNotchesOnTheWay)
{
    testing_support::useUnit(units::Unit::Mm);
    struct Case
    {
        const char* what;
        double fixedAt, movingAt; // notch positions along each square's first side
        double walked;
        const char* line; // the report's notch line, empty for none
    };
    // Both walks start at the squares' first vertices and run forward on top (direction +1).
    const Case cases[] = {
        {"0.3 mm apart", 50, 50.3, 60, "· 50,0 mm <span style='color:#3cc07a'>bate</span>"},
        {"12 mm apart", 50, 62, 60,
         "· 50,0 mm <span style='color:#ffb020'>12,0 mm de diferença</span>"},
        {"12 mm the other way", 50, 38, 60,
         "· 50,0 mm <span style='color:#ffb020'>-12,0 mm de diferença</span>"},
        {"40 mm apart", 50, 90, 60,
         "· 50,0 mm <span style='color:#e05555'>sem pique no outro</span>"},
        {"0.4 mm past the walked stretch", 60.4, 60.4, 60, "bate"},
        {"0.6 mm past it", 60.6, 60.6, 60, ""},
        {"a moving notch 19 mm past still counts", 50, 79, 60, "29,0 mm de diferença"},
        {"one 21 mm past does not", 50, 81, 60, "sem pique no outro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pattern::PatternPiece fixed = square(), moving = square();
        fixed.piques = {notchAt("a1", c.fixedAt)};
        moving.piques = {notchAt("a1", c.movingAt)};
        // Both starts stay 0, so with direction +1 a notch at the same position on both squares
        // meets exactly.
        WalkState walk;
        walk.distance = c.walked;
        walk.direction = 1;
        const QString text = walkReportText(fixed, pattern::pieceops::contourPath(fixed), moving,
                                            pattern::pieceops::contourPath(moving), walk);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Caminhou <b>60,0 mm</b>")));
        if (*c.line)
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.line))) << text.toStdString();
        else
            EXPECT_TRUE(text.contains(QStringLiteral("Nenhum pique no trecho caminhado")))
                << text.toStdString();
    }
}

TEST(Walk, AtMostSixNotchesAreListed)
{
    testing_support::useUnit(units::Unit::Mm);
    pattern::PatternPiece fixed = square();
    // The notches sit at 25, 50 … 200, all inside the 240 mm walked, so the limit of six is what
    // ends the list: 150 is the sixth and 175 the seventh.
    for (int i = 1; i <= 8; ++i)
        fixed.piques.push_back(notchAt("a1", 25.0 * i));
    WalkState walk;
    walk.distance = 240;
    const QString text = walkReportText(fixed, pattern::pieceops::contourPath(fixed), square(),
                                        pattern::pieceops::contourPath(square()), walk);
    EXPECT_EQ(text.count(QStringLiteral("<br>· ")), 6);
    EXPECT_TRUE(text.contains(QStringLiteral("150,0 mm")));
    EXPECT_FALSE(text.contains(QStringLiteral("175,0 mm")));
}

TEST(Walk, NotchPlacesOnBothPieces)
{
    const pattern::pieceops::ContourPath path = pattern::pieceops::contourPath(square());
    WalkState walk;
    walk.fixedStart = 10;
    walk.movingStart = 990;
    // The two positions cross the first vertex in opposite directions: the fixed one falls to 10 -
    // 20 = -10 and wraps to 990, the moving one rises to 990 + 20 = 1010 and wraps to 10.
    walk.distance = -20;
    walk.direction = -1;
    const WalkNotchPlace fixed = walkFixedPlace(path, walk); // 990: the last side, 240 in
    EXPECT_EQ(fixed.edge, 3u);
    EXPECT_NEAR(fixed.offset, 240, 1e-9);
    const WalkNotchPlace moving = walkMovingPlace(path, walk); // 990 + 20 = 10
    EXPECT_EQ(moving.edge, 0u);
    EXPECT_NEAR(moving.offset, 10, 1e-9);
}

} // namespace
} // namespace drafting
