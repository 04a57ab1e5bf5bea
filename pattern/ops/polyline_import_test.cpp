/*
 * Runs importPolylines on small synthetic outlines and checks the draft, the pieces and the
 * counters it leaves behind. The helpers build outlines as dense traces, so the line fitting, the
 * drawing and the search for the enclosed region run together, as in a real import. Expected
 * coordinates can be worked out by hand, because the import moves the lower left corner of an
 * outline's box to the given origin. Each test starts from its own draft, so the tests do not
 * depend on their order.
 */
#include "pattern/ops/polyline_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"

namespace pattern {
namespace {

using core::Vec2;
using Points = std::vector<Vec2>;

// A w x h rectangle with its lower left corner at `at`, traced clockwise every 0.5 mm, as a
// digitized outline would come.
Points tracedRectangle(double w, double h, Vec2 at = {-30, 17})
{
    // The end of a side is left out because the next side starts with it, so no point comes twice
    // and the contour closes implicitly. A 100 x 60 rectangle gives 200 + 120 + 200 + 120 = 640
    // points.
    Points out;
    const Vec2 corners[] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    for (int c = 0; c < 4; ++c) {
        const Vec2 a = corners[c], b = corners[(c + 1) % 4];
        // Truncation stretches the step a little when a side is no multiple of 0.5: a side of 10.3
        // gets 20 steps of 0.515.
        const int n = static_cast<int>((b - a).length() / 0.5);
        for (int i = 0; i < n; ++i)
            out.push_back(at + a + (b - a) * (static_cast<double>(i) / n));
    }
    return out;
}

// Leaves the inner lines and the pair flag at their defaults; tests that need strokes push them
// into innerLines afterwards.
PieceOutline outline(const std::string& name, Points points, int quantity = 1)
{
    PieceOutline o;
    o.name = name;
    o.quantity = quantity;
    o.points = std::move(points);
    return o;
}

// The contour is flattened first, so the box is exact for straight edges and approximate for
// curved ones. Tests on rectangles can therefore compare it with EXPECT_EQ, while the circle needs
// a tolerance.
core::geom::Bounds pieceBox(const PatternPiece& p)
{
    return core::geom::bbox(pieceOutline(p, 0.05));
}

// The import sets this flag on lines drawn from inner polylines and leaves it unset on those of
// the outline, so the count tells the two apart.
int auxiliaryLines(const Draft& d)
{
    int n = 0;
    for (const DraftLine& l : d.lines)
        n += l.auxiliar ? 1 : 0;
    return n;
}

TEST(ImportPolylines, OutlineBecomesDrawingLinesAndALinkedPiece)
{
    Draft d;
    ImportStats stats;
    stats.pieces = 5; // counters are added to, never reset
    const std::vector<std::string> ids =
        importPolylines(d, {outline("Frente", tracedRectangle(100, 60), 3)}, {500, 10}, &stats);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(stats.pieces, 6);
    // The 640 traced points must shrink to one line per side. Neighbouring sides share their end
    // points in the draft, hence four points and not eight.
    EXPECT_EQ(stats.straightLines, 4);
    EXPECT_EQ(stats.curves, 0);
    EXPECT_TRUE(stats.notClosed.empty());
    EXPECT_EQ(d.lines.size(), 4u);
    EXPECT_EQ(d.points.size(), 4u);

    const PatternPiece& p = *d.findPiece(ids[0]);
    EXPECT_EQ(p.nome, "Frente");
    EXPECT_EQ(p.quantidade, 3);
    EXPECT_EQ(p.margem, 0.0); // the outline is the cutting line
    EXPECT_TRUE(p.ligado);
    EXPECT_FALSE(p.detached);
    EXPECT_EQ(p.vertices.size(), 4u);
    EXPECT_GT(insideSign(pieceOutline(p, 0.05), p.pontoInterno), 0.0);
    // The trace starts at (-30, 17), so the import shifts it by (530, -7) to bring the box's
    // corner to (500, 10).
    EXPECT_EQ(pieceBox(p), (core::geom::Bounds{500, 10, 600, 70}));
    // An edge's origem is the id of the draft line it was made from; a linked piece needs those
    // lines to exist in the draft.
    for (const PieceEdge& e : p.arestas)
        EXPECT_NE(d.findLine(e.origem), nullptr);
}

TEST(ImportPolylines, CircleGivesCurvesAndAnUnnamedPieceGetsADefaultName)
{
    Points circle;
    for (int i = 0; i < 720; ++i) {
        const double a = 2 * 3.141592653589793 * i / 720;
        // This trace runs counterclockwise and the rectangles clockwise, so both directions are
        // covered; the import compares absolute areas.
        circle.push_back({80 * std::cos(a), 80 * std::sin(a)});
    }
    Draft d;
    ImportStats stats;
    const auto ids = importPolylines(d, {outline("", circle, 0)}, {0, 0}, &stats);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(stats.curves, 4);
    EXPECT_EQ(stats.straightLines, 0);
    const PatternPiece& p = *d.findPiece(ids[0]);
    EXPECT_FALSE(p.nome.empty());
    EXPECT_EQ(p.quantidade, 1); // max(1, count)
    EXPECT_EQ(p.arestas.size(), 4u);
    const core::geom::Bounds box = pieceBox(p);
    // The 1 mm slack matches the tolerance the import passes to the fit. The circle of radius 80
    // is moved from around (0, 0) until its box starts at 0, so it ends at 160.
    EXPECT_NEAR(box.minX, 0, 1.0);
    EXPECT_NEAR(box.minY, 0, 1.0);
    EXPECT_NEAR(box.maxX, 160, 1.0);
}

// Inner polylines of a 100 x 60 outline placed at the origin, drawn from its right side
// (x = 100) inwards or elsewhere inside.
TEST(ImportPolylines, ShortStrokesFromTheOutlineBecomeNotches)
{
    struct Case
    {
        const char* name;
        Points stroke;
        bool notch;
        double depth; // of the notch
        Vec2 place;   // where the notch sits on the outline
    };
    // The cases sit around the limits in asNotchMark: at most three points, at most 15 long, one
    // end nearer than 0.6 and the other farther than 1. The depth is the far end's distance from
    // the outline, not the stroke's length: {93, 21} lies 7 from x = 100 although the stroke is
    // about 7.16 long. A depth of 1.5 is raised to 2.
    const Case cases[] = {
        {"8 mm inwards", {{100, 30}, {92, 30}}, true, 8, {100, 30}},
        {"8 mm drawn outwards", {{92, 30}, {100, 30}}, true, 8, {100, 30}},
        {"three points", {{100, 20}, {96, 20}, {93, 21}}, true, 7, {100, 20}},
        {"1.5 mm, depth at least 2", {{100, 40}, {98.5, 40}}, true, 2, {100, 40}},
        {"touching within 0.5", {{100.5, 30}, {90, 30}}, true, 10, {100, 30}},
        {"20 mm is an inner line", {{100, 30}, {80, 30}}, false, 0, {}},
        {"four points is an inner line", {{100, 30}, {97, 30}, {95, 30}, {93, 30}}, false, 0, {}},
        {"starting 0.8 off the outline", {{99.2, 30}, {91, 30}}, false, 0, {}},
        {"inside, not on the outline", {{50, 30}, {45, 30}}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft d;
        // The outline already stands at the import's origin, so nothing is shifted and the
        // coordinates in the table are also draft coordinates.
        PieceOutline o = outline("Costas", tracedRectangle(100, 60, {0, 0}));
        o.innerLines.push_back(c.stroke);
        ImportStats stats;
        const auto ids = importPolylines(d, {o}, {0, 0}, &stats);
        ASSERT_EQ(ids.size(), 1u);
        const PatternPiece& p = *d.findPiece(ids[0]);
        EXPECT_EQ(stats.notches, c.notch ? 1 : 0);
        EXPECT_EQ(stats.innerLines, c.notch ? 0 : 1);
        EXPECT_EQ(auxiliaryLines(d), c.notch ? 0 : 1);
        ASSERT_EQ(p.piques.size(), c.notch ? 1u : 0u);
        if (!c.notch)
            continue;
        const PieceNotch& n = p.piques[0];
        EXPECT_EQ(n.tipo, NotchKind::I);
        EXPECT_NEAR(n.profundidade, c.depth, 0.01);
        EXPECT_EQ(n.largura, 2.0);
        EXPECT_FALSE(n.duplo);
        EXPECT_TRUE(n.vinculo.empty());
        const pieceops::ContourPath path = pieceops::contourPath(p);
        // Turns the stored edge and offset back into a point, which checks both at once. In the
        // case that starts at x = 100.5 the notch must have been projected onto the contour at x =
        // 100.
        const Vec2 at = path.pointAt(path.positionOf(p, n));
        EXPECT_NEAR(at.x, c.place.x, 0.05);
        EXPECT_NEAR(at.y, c.place.y, 0.05);
    }
}

// A plotted outline with long, nearly straight runs is fitted with curves that may leave its
// corners by more than the fit's tolerance; a notch drawn on such a run stays a notch.
TEST(ImportPolylines, NotchOnARunFittedAwayFromThePlottedOutlineIsKept)
{
    const Points front = {{0, 31.2},    {526, 16.64},   {776, 10.4},  {1046, 41.6},
                          {1046, 312},  {786, 343.2},   {526, 303.68}, {0, 272.48}};
    Points traced;
    for (size_t i = 0; i < front.size(); ++i) {
        const Vec2 a = front[i], b = front[(i + 1) % front.size()];
        const int n = static_cast<int>((b - a).length() / 0.5);
        for (int k = 0; k < n; ++k)
            traced.push_back(a + (b - a) * (static_cast<double>(k) / n));
    }
    PieceOutline o = outline("Dianteiro", traced);
    for (size_t i = 0; i < front.size(); ++i) {
        const Vec2 a = front[i], b = front[(i + 1) % front.size()];
        const Vec2 on = (a + b) * 0.5;
        const Vec2 along = (b - a) * (1.0 / (b - a).length());
        // Each stroke starts at the middle of a side and runs 6 mm at right angles to it, so one
        // end is on the outline and the other far enough off it to count as a notch mark.
        o.innerLines.push_back({on, on + Vec2{along.y, -along.x} * 6.0});
    }
    Draft d;
    ImportStats stats;
    const auto ids = importPolylines(d, {o}, {0, 0}, &stats);
    ASSERT_EQ(ids.size(), 1u);
    // A mark too far from the fitted contour is dropped without being counted as an inner line, so
    // a loss shows in the notch count and not in innerLines.
    EXPECT_EQ(stats.notches, static_cast<int>(front.size()));
    EXPECT_EQ(stats.innerLines, 0);
    EXPECT_EQ(d.findPiece(ids[0])->piques.size(), front.size());
}

TEST(ImportPolylines, ClosedInnerPolylineIsDrawnAsAClosedAuxiliaryLoop)
{
    Draft d;
    PieceOutline o = outline("Bolso", tracedRectangle(100, 60, {0, 0}));
    // The ends are 0.01 apart, under the 0.05 that makes an inner polyline closed, and five points
    // are too many for a notch mark.
    o.innerLines.push_back({{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20.01}});
    o.innerLines.push_back({{70, 10}}); // a single point draws nothing
    ImportStats stats;
    ASSERT_EQ(importPolylines(d, {o}, {0, 0}, &stats).size(), 1u);
    // The single point is skipped before the counter is raised.
    EXPECT_EQ(stats.innerLines, 1);
    // Four sides of the outline and four of the loop: the counter includes auxiliary lines.
    EXPECT_EQ(stats.straightLines, 8);
    EXPECT_EQ(auxiliaryLines(d), 4);
    EXPECT_EQ(d.points.size(), 8u); // the loop's ends are one point
}

TEST(ImportPolylines, OutlinesStandSideBySideAndSkippedOnesTakeNoRoom)
{
    Draft d;
    ImportStats stats;
    const std::vector<PieceOutline> outlines{
        outline("A", tracedRectangle(100, 60)),
        outline("curto", {{0, 0}, {5, 5}}),
        outline("B", tracedRectangle(50, 20, {300, -200})),
        outline("inválido", {{0, 0}, {NAN, 5}, {10, 0}}),
        outline("C", tracedRectangle(30, 30)),
    };
    const auto ids = importPolylines(d, outlines, {1000, 5}, &stats);
    ASSERT_EQ(ids.size(), 3u);
    // Names are listed in input order, whatever the reason for the refusal.
    EXPECT_EQ(stats.notClosed, (std::vector<std::string>{"curto", "inválido"}));
    // The position moves on by width plus 40: A takes 1000 to 1100, B starts at 1140 and is 50
    // wide, C starts at 1230. The refused outlines in between are left before that step.
    EXPECT_EQ(pieceBox(*d.findPiece(ids[0])), (core::geom::Bounds{1000, 5, 1100, 65}));
    EXPECT_EQ(pieceBox(*d.findPiece(ids[1])), (core::geom::Bounds{1140, 5, 1190, 25}));
    EXPECT_EQ(pieceBox(*d.findPiece(ids[2])), (core::geom::Bounds{1230, 5, 1260, 35}));
    for (const DraftPoint& p : d.points)
        EXPECT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y));
    // Without counters the import works the same.
    Draft e;
    EXPECT_EQ(importPolylines(e, outlines, {1000, 5}, nullptr).size(), 3u);
}

TEST(ImportPolylines, RegionSplitByExistingLinesGivesNoPieceButKeepsTheLines)
{
    Draft d;
    // The line at x = 50 halves the region: either face has 3000 of the outline's 6000, far
    // outside the 5 % that matchingFace allows.
    d.addLine(d.addPoint({50, -20}), d.addPoint({50, 80})); // will cross the outline
    ImportStats stats;
    const auto ids =
        importPolylines(d, {outline("Manga", tracedRectangle(100, 60))}, {0, 0}, &stats);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(stats.pieces, 0);
    EXPECT_EQ(stats.notClosed, std::vector<std::string>{"Manga"});
    // The four sides and the line that was there before; crossing it does not split any of them.
    EXPECT_EQ(d.lines.size(), 5u);
    EXPECT_TRUE(d.pieces.empty());
}

TEST(ImportPolylines, OpenStrokeEnclosesNothingAndIsListed)
{
    // A trace that runs out along a curve and back the same way encloses no region.
    Points stroke;
    for (int i = 0; i <= 100; ++i)
        stroke.push_back({2.0 * i, 30 * std::sin(i / 30.0)});
    // Points 100 and 0 are not repeated, since the first is already the last one traced and the
    // second is where the contour closes.
    for (int i = 99; i > 0; --i)
        stroke.push_back(stroke[static_cast<std::size_t>(i)]);
    Draft d;
    ImportStats stats;
    EXPECT_TRUE(importPolylines(d, {outline("Vista", stroke)}, {0, 0}, &stats).empty());
    EXPECT_EQ(stats.notClosed, std::vector<std::string>{"Vista"});
    EXPECT_FALSE(d.lines.empty()); // its lines stay
    EXPECT_TRUE(d.pieces.empty());
}

TEST(ImportPolylines, OutlinesOnExistingPointsReuseThem)
{
    Draft d;
    const PieceOutline o = outline("A", tracedRectangle(100, 60));
    ASSERT_EQ(importPolylines(d, {o}, {0, 0}, nullptr).size(), 1u);
    const std::size_t points = d.points.size();
    // The same outline again, 0.005 mm off: every corner is an existing point.
    Points shifted = o.points;
    for (Vec2& p : shifted)
        p += Vec2{0.005, 0.005};
    ImportStats stats;
    // The import aligns the box with the origin, which cancels the shift of the source points; the
    // offset in the draft comes from the origin argument. Corners end up about 0.007 from the
    // existing points, within the 0.01 in which points are reused.
    importPolylines(d, {outline("B", shifted)}, {0.005, 0.005}, &stats);
    EXPECT_EQ(d.points.size(), points);
}

} // namespace
} // namespace pattern
