/*
 * Tests a marker piece from placement to label text, mostly through tables of cases with expected
 * values worked out by hand. Two helpers build the contours: an L that shows every flip and turn,
 * and a rectangle centred on its origin, whose anchor and arrow are easy to predict. The helpers
 * set nothing but the contour, so each test calls updateOutline or prepareShape itself before it
 * reads what they derive.
 */
#include "marker/piece/marker_piece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using core::Vec2;

// An L-shaped contour: asymmetric in x and y, so every transform shows.
MarkerPiece lPiece()
{
    MarkerPiece p;
    p.contour = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    return p;
}

TEST(MarkerPiece, NewPieceHasEmptyBounds)
{
    const MarkerPiece p;
    EXPECT_TRUE(p.bounds.empty());
    // Pins the exact empty box, with its maxima below its minima, and not just the answer of
    // empty().
    EXPECT_EQ(p.bounds, (core::geom::Bounds{0, 0, -1, -1}));
}

TEST(MarkerPiece, UpdateOutlineAppliesMirrorTurnAngleThenPosition)
{
    // Two points are needed to tell the transforms apart: a mirror and a half turn both send (20,
    // 0) to (-20, 0), but (20, 10) goes to (-20, 10) under the first and to (-20, -10) under the
    // second.
    struct Case
    {
        std::string name;
        PieceState state;
        Vec2 second; // where own point (20, 0) lands
        Vec2 third;  // where own point (20, 10) lands
    };
    const std::vector<Case> cases{
        {"plain move", {5, 7, false, false, 0, false}, {25, 7}, {25, 17}},
        {"mirrored", {0, 0, false, true, 0, false}, {-20, 0}, {-20, 10}},
        {"turned", {0, 0, true, false, 0, false}, {-20, 0}, {-20, -10}},
        // mirror then turn: flipped in y only
        {"mirrored and turned", {0, 0, true, true, 0, false}, {20, 0}, {20, -10}},
        {"quarter turn", {100, 0, false, false, 90, false}, {100, 20}, {90, 20}},
        {"mirror before the angle", {0, 0, false, true, 90, false}, {0, -20}, {-10, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerPiece p = lPiece();
        p.state = c.state;
        p.updateOutline();
        ASSERT_EQ(p.outline.size(), p.contour.size());
        // Compared with a tolerance because the cosine of 90 degrees does not come out as exactly
        // 0 in doubles.
        EXPECT_NEAR(p.outline[1].x, c.second.x, 1e-12);
        EXPECT_NEAR(p.outline[1].y, c.second.y, 1e-12);
        EXPECT_NEAR(p.outline[2].x, c.third.x, 1e-12);
        EXPECT_NEAR(p.outline[2].y, c.third.y, 1e-12);
        EXPECT_EQ(p.bounds, core::geom::bbox(p.outline));
        // The L is 20 x 10 plus 10 x 20, which makes 400.
        EXPECT_DOUBLE_EQ(p.area, 400); // of the own contour, whatever the state
        // Exact equality holds because mapPoint and updateOutline run the same arithmetic on the
        // same state.
        for (size_t i = 0; i < p.contour.size(); ++i)
            EXPECT_EQ(p.mapPoint(p.contour[i]), p.outline[i]);
    }
}

TEST(MarkerPiece, MapPointOfMirroredTurnedAndAngledStates)
{
    MarkerPiece p;
    p.state = {100, 50, true, true, 0, false};
    // (3, 4) is mirrored to (-3, 4), turned to (3, -4), then moved by (100, 50). With angle 0 no
    // sine or cosine enters, so the result is exact.
    EXPECT_EQ(p.mapPoint({3, 4}), (Vec2{103, 46}));
    p.state = {100, 50, false, false, 90, false};
    const Vec2 q = p.mapPoint({1, 0});
    EXPECT_NEAR(q.x, 100, 1e-12);
    EXPECT_NEAR(q.y, 51, 1e-12);
}

TEST(MarkerPiece, UpdateOutlineOfEmptyContour)
{
    MarkerPiece p;
    // A position alone must not produce an outline point or a box.
    p.state.x = 10;
    p.updateOutline();
    EXPECT_TRUE(p.outline.empty());
    EXPECT_TRUE(p.bounds.empty());
    EXPECT_EQ(p.area, 0);
}

TEST(MarkerPiece, MoveLeavesTheSourceEmpty)
{
    MarkerPiece a = lPiece();
    a.index = 3;
    a.name = "Peça 4";
    a.state.x = 12;
    a.updateOutline();
    MarkerPiece b(std::move(a));
    EXPECT_EQ(b.index, 3);
    EXPECT_EQ(b.name, "Peça 4");
    EXPECT_EQ(b.contour.size(), 6u);
    EXPECT_EQ(b.state.x, 12);
    // Reading `a` after the move is intended: the move constructor promises a default piece. The
    // index and the state matter most here, since a plain memberwise move would leave 3 and 12
    // behind.
    EXPECT_EQ(a.index, 0);
    EXPECT_TRUE(a.name.empty());
    EXPECT_TRUE(a.contour.empty());
    EXPECT_TRUE(a.outline.empty());
    EXPECT_EQ(a.state, PieceState{});
    EXPECT_TRUE(a.bounds.empty());
}

TEST(PieceState, EqualityComparesAllFieldsAndNaNNeverEqual)
{
    PieceState a{1, 2, false, true, 30, false};
    PieceState b = a;
    EXPECT_EQ(a, b);
    b.fixed = true;
    EXPECT_NE(a, b);
    // Both angles become NaN and `fixed` is set back to equal, so the NaN is the only thing left
    // that can make the two differ.
    a.angle = b.angle = std::nan("");
    b.fixed = false;
    EXPECT_NE(a, b);
}

// Builds a w x h contour centred on (0, 0), as own coordinates expect, with every other field at
// its default.
MarkerPiece rectanglePiece(double w, double h)
{
    MarkerPiece p;
    p.contour = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    return p;
}

TEST(MarkerPiece, PrepareShapeCentresTheLabelAndFitsTheGrainArrow)
{
    struct Case
    {
        double w, h;
        double halfShaft;
        bool tall;
    };
    // The width sets the shaft: 0.3 x 40 is 12 and rises to 15, while 0.3 x 2000 is 600 and drops
    // to 250. `tall` needs a height above 1.8 widths, so 40 x 100 passes with 100 over 72.
    const std::vector<Case> cases{
        {200, 100, 60, false},   // 0.3 x 200
        {40, 100, 15, true},     // raised to 15, fits
        {10, 30, 4.9152, true},  // 15 shrunk five times by 0.8
        {2000, 300, 250, false}, // capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        MarkerPiece p = rectanglePiece(c.w, c.h);
        p.prepareShape();
        // A rectangle splits into two triangles of three indices each.
        EXPECT_EQ(p.triangles.size(), 6u);
        EXPECT_NEAR(p.labelAnchor.x, 0, 1e-9);
        EXPECT_NEAR(p.labelAnchor.y, 0, 1e-9);
        EXPECT_EQ(p.tall, c.tall);
        // Asserted, not just expected, because the loop below indexes ten points.
        ASSERT_EQ(p.grainArrow.size(), 10u);
        const double h = c.halfShaft;
        // A half shaft of 60 gives heads 15 long; one of 250 would give 62.5 and is held at 20.
        const double l = std::min(20.0, 0.25 * h);
        const std::vector<Vec2> arrow{{-h, 0}, {h, 0},
                                      {-h, 0}, {-h + l, -0.45 * l},
                                      {-h, 0}, {-h + l, 0.45 * l},
                                      {h, 0},  {h - l, -0.45 * l},
                                      {h, 0},  {h - l, 0.45 * l}};
        for (size_t i = 0; i < arrow.size(); ++i) {
            EXPECT_NEAR(p.grainArrow[i].x, arrow[i].x, 1e-9) << i;
            EXPECT_NEAR(p.grainArrow[i].y, arrow[i].y, 1e-9) << i;
        }
    }
}

TEST(MarkerPiece, PrepareShapeOfAShortContourKeepsAnchorAndTall)
{
    MarkerPiece p;
    p.contour = {{0, 0}, {5, 5}};
    // Every field gets a leftover value first, to show which ones prepareShape clears and which
    // ones its early return for under three points leaves alone.
    p.labelAnchor = {7, 8};
    p.tall = true;
    p.grainArrow = {{1, 1}, {2, 2}};
    p.triangles = {0, 1, 0};
    p.prepareShape();
    EXPECT_TRUE(p.triangles.empty());
    EXPECT_TRUE(p.grainArrow.empty());
    EXPECT_EQ(p.labelAnchor, (Vec2{7, 8}));
    EXPECT_TRUE(p.tall);
}

TEST(MarkerPiece, UpdateName)
{
    struct Case
    {
        std::string piece, size;
        int copy, copies;
        std::string name;
    };
    // Size and copy count vary separately, so each suffix is seen with and without the other.
    const std::vector<Case> cases{
        {"BOLSO", "", 1, 1, "BOLSO"},
        {"BOLSO", "G", 1, 2, "BOLSO \u00b7 G (1/2)"},
        {"FRENTE", "M", 2, 4, "FRENTE \u00b7 M (2/4)"},
        {"GOLA", "", 3, 5, "GOLA (3/5)"},
    };
    for (const Case& c : cases) {
        MarkerPiece p;
        p.piece = c.piece;
        p.size = c.size;
        p.copy = c.copy;
        p.copies = c.copies;
        p.updateName();
        EXPECT_EQ(p.name, c.name);
    }
}

TEST(MarkerPiece, LabelLines)
{
    struct Case
    {
        std::string name, piece, size, model;
        int copy, copies;
        std::vector<std::string> lines;
    };
    // The name "x" must not appear while there is a piece name; "Nome" stands in when there is
    // none. The last row shows that the list keeps one line even when all texts are empty.
    const std::vector<Case> cases{
        {"x", "FRENTE", "M", "M1", 2, 3, {"FRENTE", "TAM M", "M1  2/3"}},
        {"x", "FRENTE", "", "", 2, 3, {"FRENTE", "2/3"}},
        {"x", "FRENTE", "", "M1", 1, 1, {"FRENTE", "M1"}},
        {"Nome", "", "", "", 1, 1, {"Nome"}},
        {"", "", "", "", 0, 0, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece + "/" + c.model);
        MarkerPiece p;
        p.name = c.name;
        p.piece = c.piece;
        p.size = c.size;
        p.model = c.model;
        p.copy = c.copy;
        p.copies = c.copies;
        EXPECT_EQ(p.labelLines(), c.lines);
    }
}

TEST(MarkerPiece, FitLabelLines)
{
    struct Case
    {
        std::string what;
        double w, h, textHeight;
        std::string model;
        std::vector<std::string> lines;
    };
    // Piece FRENTE, size M, copy 2 of 3.
    const std::vector<Case> cases{
        {"all fit", 300, 200, 5, "CAMISA", {"FRENTE", "TAM M", "CAMISA  2/3"}},
        // 3 x 5 x 1.6 = 24 > 20 x 0.8: one line, and the full one fits 85 mm along
        {"one full line", 200, 20, 5, "M1", {"FRENTE  TAM M  M1  2/3"}},
        {"one short line", 100, 20, 5, "M1", {"FRENTE  TAM M  2/3"}},
        // lines fit across, but the model line is too long: the copy number replaces it
        {"model line shortened",
         150,
         200,
         5,
         "CAMISA SOCIAL MANGA LONGA",
         {"FRENTE", "TAM M", "2/3"}},
        // a tall piece measures along its height
        {"tall", 40, 300, 5, "CAMISA SOCIAL", {"FRENTE", "TAM M", "CAMISA SOCIAL  2/3"}},
    };
    // The full line has 22 bytes, or 99 mm at 4.5 mm a byte: it fits the 170 mm usable on a 200 mm
    // piece but not the 85 mm on a 100 mm one. The long model line has 30 bytes, 135 mm against
    // 127.5. The tall piece offers 255 mm along its height, where its width would give 34.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerPiece p = rectanglePiece(c.w, c.h);
        p.piece = "FRENTE";
        p.size = "M";
        p.model = c.model;
        p.copy = 2;
        p.copies = 3;
        // Sets `tall`, without which the 40 x 300 piece would be measured along its width.
        p.prepareShape();
        EXPECT_EQ(p.fitLabelLines(c.textHeight), c.lines);
    }
}

TEST(MarkerPiece, FitLabelLinesDropsAnEmptyCopyLine)
{
    MarkerPiece p = rectanglePiece(30, 50);
    p.piece = "A";
    p.model = "MODELO MUITO LONGO";
    p.copies = 1;
    p.prepareShape();
    // The model line needs 81 mm and has 25.5, so it is swapped for the copy text, which is empty
    // for a single copy, and then dropped.
    EXPECT_EQ(p.fitLabelLines(5), std::vector<std::string>{"A"});
}

} // namespace
