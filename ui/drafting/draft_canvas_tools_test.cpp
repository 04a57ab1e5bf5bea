/*
 * Drives the canvas through its test fixture with clicks, hovers and typed text, then reads back
 * the draft, the last undo label and the tool's step. The first group covers drawing: what a run
 * of clicks leaves behind, how one point leads to the next, and when switching tools drops a
 * half-done step. The second group checks that picking distances are measured in pixels, so that
 * their reach in millimetres changes with the zoom.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/tools/measure_tool.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

namespace {

using testing_support::CanvasTest;
using Tool = DraftCanvas::Tool;
using DrawingTools = CanvasTest;

// Typing 100 puts the end at {0, 100}, above the resting mouse at {0, 50}. typeValue then moves
// the working mouse 10 mm further, to {0, 110}, so that 40 still points upwards and ends at {0,
// 140}; measured against the old mouse position it would turn back down.
TEST_F(DrawingTools, ALengthAloneContinuesInTheSameDirection)
{
    canvas->setTool(Tool::Line);
    ASSERT_TRUE(type("0;0"));
    canvas->hoverAt({0, 50}); // the mouse straight above the anchor
    ASSERT_TRUE(type("100"));
    ASSERT_TRUE(type("40")); // the mouse did not move: on upwards
    EXPECT_EQ(draft().pointPos(draft().lines.back().b), (core::Vec2{0, 140}));
}

// What each drawing tool leaves after its clicks, from an empty drawing or the given one.
struct ClickCase
{
    const char* name;
    Tool tool;
    std::function<void(pattern::Draft&)> drawing;
    std::vector<core::Vec2> clicks;
    std::size_t lines;  // lines in the draft afterwards
    std::size_t points; // points in the draft afterwards
    const char* label;  // label of the last undo step, empty for none
    int step;           // the tool's step afterwards
};

void horizontal(pattern::Draft& d)
{
    d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
}

// The lines do not touch: the first stops at x = 100 and the second stands at x = 120. Joining
// them at a corner leaves three points instead of four, because the two lines then share one.
void corner(pattern::Draft& d)
{
    d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
    d.addLine(d.addPoint({120, -20}), d.addPoint({120, 100}));
}

TEST_F(DrawingTools, EachToolByClicks)
{
    // The counts include what the drawing began with. Two parallels add two lines and four points
    // to the one line and two points of horizontal, giving 3 and 6. For points by coordinate the
    // first of three clicks is just the reference, so two points result.
    const ClickCase cases[] = {
        {"a measure", Tool::Measure, {}, {{0, 0}, {30, 40}}, 0, 0, "", 0},
        {"a parallel, twice",
         Tool::Parallel,
         horizontal,
         {{50, 2}, {50, 30}, {50, -30}},
         3,
         6,
         "Paralela",
         1},
        {"a point on a line", Tool::PointOnLine, horizontal, {{90, 1}, {30, 3}}, 1, 3, "Ponto", 1},
        {"a square", Tool::Square, horizontal, {{40, 0}, {60, 25}}, 2, 4, "Esquadro", 0},
        {"an arc", Tool::Arc, {}, {{0, 0}, {100, 0}, {50, 50}}, 2, 3, "Arco", 0},
        {"a sharp corner", Tool::Corner, corner, {{50, 1}, {121, 60}}, 2, 3, "Canto", 0},
        {"points by coordinate",
         Tool::PointByCoord,
         {},
         {{0, 0}, {10, 10}, {20, 10}},
         0,
         2,
         "Ponto",
         1},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.drawing, c.tool, c.clicks);
        EXPECT_EQ(draft().lines.size(), c.lines);
        EXPECT_EQ(draft().points.size(), c.points);
        EXPECT_EQ(lastLabel(), c.label);
        EXPECT_EQ(canvas->step(), c.step);
        // Some cases end at step 1; changing to another tool cancels that step before the next
        // case begins.
        canvas->setTool(Tool::Select);
    }
}

TEST_F(DrawingTools, TheMeasureIsKeptAndAnnounced)
{
    units::setCurrent(units::Unit::Cm);
    canvas->setTool(Tool::Measure);
    clicks({{0, 0}, {30, 40}});
    const QString expected =
        QString::fromUtf8("Distância 5,00 cm · ΔX 3,00 cm · ΔY 4,00 cm · ângulo 53,1°");
    EXPECT_EQ(canvas->tool<drafting::MeasureTool>()->measureText(), expected);
    EXPECT_EQ(messages.back(), expected);
}

TEST_F(DrawingTools, SwitchingToolsKeepsOrDropsTheStep)
{
    canvas->setTool(Tool::Line);
    canvas->clickAt({0, 0});
    QSignalSpy tools(canvas.get(), &DraftCanvas::toolChanged);
    // Choosing the current tool again skips the whole switch: the step survives and no signal goes
    // out.
    canvas->setTool(Tool::Line);
    EXPECT_EQ(canvas->step(), 1);
    EXPECT_EQ(tools.count(), 0);
    canvas->setTool(Tool::Curve);
    EXPECT_EQ(canvas->step(), 0);
    ASSERT_EQ(tools.count(), 1);
    EXPECT_EQ(tools.at(0).at(0).value<DraftCanvas::Tool>(), Tool::Curve);
}

TEST_F(DrawingTools, AClickOnAnEndPointReusesIt)
{
    pattern::Draft d;
    horizontal(d);
    canvas->setDraft(d);
    canvas->setTool(Tool::Line);
    // The first click is about 0.7 mm from the end at {100, 0}, so the magnet takes that point and
    // the new line adds just one of its own.
    clicks({{100.5, 0.5}, {100, 60}});
    EXPECT_EQ(draft().points.size(), 3u);
    EXPECT_EQ(draft().lines.back().a, draft().lines[0].b);
}

using Pickers = CanvasTest;

TEST_F(Pickers, ContourPointsAndNotchTargetsUseEightPixels)
{
    pattern::Draft d;
    pattern::PatternPiece p;
    p.id = "m1";
    for (core::Vec2 v : {core::Vec2{0, 0}, {100, 0}, {100, 100}, {0, 100}}) {
        p.vertices.push_back({"v", v});
        p.arestas.push_back({});
    }
    p.arestas[0].id = "a1";
    d.addPiece(p);
    canvas->setDraft(d);
    canvas->setZoom(1, {50, 50}); // 8 px are 8 mm
    // {107, 1} is about 7.1 mm from the vertex at {100, 0}, inside the 8 mm reach; {109, 1} is
    // about 9.1 mm away and is found only once the reach grows to 16 mm.
    EXPECT_EQ(canvas->pickPiecePoint({107, 1}).vertex, 1);
    EXPECT_EQ(canvas->pickPiecePoint({109, 1}).vertex, -1);
    canvas->setZoom(0.5, {50, 50}); // 8 px are 16 mm
    EXPECT_EQ(canvas->pickPiecePoint({109, 1}).vertex, 1);
    // The pointer is 40 mm along the edge, 10 mm short of its middle, so the target jumps to 50.
    const NotchTarget t = canvas->notchTargetAt({40, 3});
    EXPECT_EQ(t.piece, QString("m1"));
    EXPECT_DOUBLE_EQ(t.along, 50) << "within 16 mm of the middle";
}

} // namespace
