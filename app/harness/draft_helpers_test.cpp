/*
 * Checks the draft helpers against shapes small enough to work out by hand: two mirrored curves, a
 * 100 x 50 rectangle piece, and an outline with one doubled corner. Each test builds its own draft
 * or piece, so none depends on what another left behind. The grading test also needs the
 * application object and a canvas, and it captures standard output because the printed failure
 * lines are part of what it checks.
 */
#include "app/harness/draft_helpers.h"

#include "ui/drafting/draft_canvas.h"
#include "ui/testing/gui_app.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using core::Vec2;
using harness::curvePathLength;
using harness::pointAlongCurves;

// A 100 x 50 rectangle piece with four straight edges, counter-clockwise from (x, y).
pattern::PatternPiece rectangle(const std::string& id, double x = 0, double y = 0)
{
    // Edge i runs from corner i to corner (i + 1) mod 4: edge 0 is the bottom, 1 the right side, 2
    // the top and 3 the left side. The index checks below count on this order.
    pattern::PatternPiece p;
    p.id = id;
    p.nome = id;
    const Vec2 corners[] = {{x, y}, {x + 100, y}, {x + 100, y + 50}, {x, y + 50}};
    for (int i = 0; i < 4; ++i) {
        p.vertices.push_back({"v" + std::to_string(i), corners[i]});
        pattern::PieceEdge e;
        e.id = "e" + std::to_string(i);
        p.arestas.push_back(e);
    }
    return p;
}

TEST(DraftHelpers, LinesResolveTheEndFirstAndReusePoints)
{
    pattern::Draft d;
    const int line = harness::lineBetween(d, {0, 0}, {100, 0});
    ASSERT_GE(line, 0);
    // Copied rather than kept as a pointer, since the next call adds to the draft's lines.
    const pattern::DraftLine first = *d.findLine(line);
    EXPECT_LT(first.b, first.a); // the end's point was made first
    // A start within 0.01 mm of an existing point reuses it.
    const int second = harness::lineBetween(d, {100.005, 0}, {100, 80});
    EXPECT_EQ(d.findLine(second)->a, first.b);
    EXPECT_EQ(d.points.size(), 3u);
}

TEST(DraftHelpers, CurvePathsWalkCurvesOnly)
{
    pattern::Draft d;
    harness::curveBetween(d, {0, 0}, {50, 20}, {100, 0});
    harness::curveBetween(d, {100, 0}, {150, -20}, {200, 0});
    harness::lineBetween(d, {200, 0}, {300, 0});
    const double first = curvePathLength(d, {0, 0}, {100, 0});
    const double both = curvePathLength(d, {0.3, 0}, {200, 0.2}); // nearest points, 0.5 mm
    EXPECT_GT(first, 100);
    EXPECT_NEAR(both, 2 * first, 1e-6); // the halves mirror each other
    // Walked against its direction too.
    EXPECT_NEAR(curvePathLength(d, {200, 0}, {0, 0}), both, 1e-9);
    EXPECT_EQ(curvePathLength(d, {100, 0}, {100, 0}), 0);
    // The walk leaves (200, 0) by the second curve, goes on over the first to (0, 0) and finds no
    // further curve there, so (300, 0) is not reached.
    EXPECT_EQ(curvePathLength(d, {200, 0}, {300, 0}), -1); // a straight line only
    EXPECT_EQ(curvePathLength(d, {0, 0}, {555, 0}), -1);   // no such point
}

TEST(DraftHelpers, PointAlongCurvesIsAFlattenedPoint)
{
    pattern::Draft d;
    harness::curveBetween(d, {0, 0}, {50, 20}, {100, 0});
    std::vector<Vec2> flat;
    // The exact comparisons below need the same 0.02 mm flattening as the walk; another tolerance
    // would give other points.
    d.lineToPolyline(d.lines.front(), flat, 0.02);
    const Vec2 start = pointAlongCurves(d, {0, 0}, {100, 0}, 0);
    // Fraction 0 gives the second flattened point, as the walk tests only the points after the
    // first.
    EXPECT_EQ(start.x, flat[1].x);
    EXPECT_EQ(start.y, flat[1].y);
    const Vec2 end = pointAlongCurves(d, {0, 0}, {100, 0}, 1);
    EXPECT_EQ(end.x, flat.back().x);
    const Vec2 middle = pointAlongCurves(d, {0, 0}, {100, 0}, 0.5);
    // By symmetry half the length lies at x = 50; the result is the first flattened point at or
    // after it, hence the 2 mm.
    EXPECT_NEAR(middle.x, 50, 2);
    // Without a path the start comes back.
    const Vec2 none = pointAlongCurves(d, {7, 7}, {100, 0}, 0.5);
    EXPECT_EQ(none.x, 7);
}

TEST(DraftHelpers, OutlineLengthWrapsAroundTheEdges)
{
    const pattern::PatternPiece p = rectangle("a");
    EXPECT_EQ(harness::outlineLength(p, 2, 2), 0);
    EXPECT_DOUBLE_EQ(harness::outlineLength(p, 0, 2), 150);
    EXPECT_DOUBLE_EQ(harness::outlineLength(p, 3, 1), 150); // edges 3 and 0
    EXPECT_EQ(harness::outlineLength(p, -1, 2), 0);
    EXPECT_EQ(harness::outlineLength(pattern::PatternPiece{}, 0, 1), 0);
}

TEST(DraftHelpers, PiecesFoundByIdAndEdges)
{
    pattern::Draft d;
    d.pieces.push_back(rectangle("a", 10, 20));
    EXPECT_NEAR(harness::pieceArea(d, "a"), 5000, 1e-9);
    // Only the size is checked, so the test does not depend on the sign of a counter-clockwise
    // outline.
    EXPECT_NEAR(std::abs(harness::pieceSignedArea(d, "a")), 5000, 1e-9);
    EXPECT_EQ(harness::pieceArea(d, "b"), 0);
    EXPECT_EQ(harness::edgeIndexBetween(d, "a", {110, 20}, {110, 70}), 1);
    EXPECT_EQ(harness::edgeIndexBetween(d, "a", {110, 70}, {110, 20}), -1); // not reversed
    EXPECT_EQ(harness::horizontalEdgeAt(d, "a", 70), 2);
    EXPECT_EQ(harness::horizontalEdgeAt(d, "b", 70), -1);
}

TEST(DraftHelpers, HemEditsMarkOnlyEdgesOnTheHem)
{
    // The limit of 0.5 is strict: 0.4 either way still counts, exactly 0.5 does not. The top edge,
    // 50 mm higher, must stay untouched in each case.
    const struct
    {
        double y;
        bool marked;
    } cases[] = {{0, true}, {0.4, true}, {-0.4, true}, {0.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        pattern::PatternPiece p = rectangle("a", 0, c.y);
        harness::hemFold()(p);
        EXPECT_EQ(p.arestas[0].barraDobras, c.marked ? 1 : 0);
        EXPECT_EQ(p.arestas[0].margem, c.marked ? 20 : -1);
        EXPECT_EQ(p.arestas[2].barraDobras, 0);
    }
    pattern::PatternPiece p = rectangle("a");
    harness::hemAllowanceThirty()(p);
    EXPECT_EQ(p.arestas[0].margem, 30);
    // Edge 1 starts on y = 0 but ends at 50, so it does not lie on the hem.
    EXPECT_EQ(p.arestas[1].margem, -1);
}

TEST(DraftHelpers, CornerAndSewingEditsActOnTheNeighbourEdges)
{
    pattern::PatternPiece p = rectangle("a");
    // Both indices wrap: (0 - 1) mod 4 is edge 3, and (3 + 1) mod 4 is edge 0.
    harness::mirrorPreviousCorner(0)(p);
    harness::unsewNextEdge(3)(p);
    EXPECT_EQ(p.arestas[3].canto, pattern::CornerKind::Espelhado);
    EXPECT_FALSE(p.arestas[0].costura);
    harness::biasGrain()(p);
    EXPECT_NEAR(std::hypot(p.fio.b.x - p.fio.a.x, p.fio.b.y - p.fio.a.y), 120, 1e-9);
    // Equal steps in x and y mean 45°, about 84.85 each for a length of 120.
    EXPECT_NEAR(p.fio.b.x - p.fio.a.x, p.fio.b.y - p.fio.a.y, 1e-9);
    EXPECT_EQ(p.fio.modo, pattern::GrainMode::Vies45);
}

TEST(DraftHelpers, GradingRulesAndGradedPoints)
{
    QJsonObject rules;
    harness::addGradingRule(rules, "Ombro", 7.5, 15);
    EXPECT_EQ(rules["Ombro"].toObject()["GG"].toArray(), (QJsonArray{15.0, 30.0}));

    testing_support::guiApp();
    DraftCanvas canvas;
    pattern::Draft d;
    pattern::PatternPiece p = rectangle("m1");
    p.nome = "Costas";
    // A second vertex within 0.6 mm of (100, 0): the later one is graded.
    p.vertices.insert(p.vertices.begin() + 2, {"extra", {100.4, 0.3}});
    // Keeps one edge per vertex, five of each; the extra vertex is 0.5 mm from (100, 0).
    p.arestas.insert(p.arestas.begin() + 2, pattern::PieceEdge{});
    p.arestas[2].id = "e9";
    d.pieces.push_back(p);
    d.setSizes({"P", "M", "G", "GG"}, "M");
    canvas.setDraft(d);
    int failures = 0;
    testing::internal::CaptureStdout();
    const QString id = harness::gradePiecePoints(failures, &canvas, "Costas",
                                                 {{{100, 0}, {10, 0}}, {{500, 500}, {1, 1}}});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(id, "m1");
    EXPECT_EQ(failures, 2); // the missing point, then the count
    EXPECT_NE(printed.find("FALHA Costas: ponto 50;50\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("FALHA Costas: 1 pontos graduados\n"), std::string::npos) << printed;
    EXPECT_TRUE(canvas.pointGrading("m1", 1).empty());
    // GG is two steps up from M, so twice the increment of 10.
    EXPECT_EQ(canvas.pointGrading("m1", 2).at("GG").x, 20);

    failures = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(harness::gradePiecePoints(failures, &canvas, "Frente", {}).isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FALHA molde Frente\n");
    EXPECT_EQ(failures, 1);
}

} // namespace
