// The Line and Curve tools on a stand-in host: clicks and typed points make the lines of a chain,
// each line one undo step; a curve gathers its points until Enter or a click on its first point.
#include <gtest/gtest.h>

#include <vector>

#include "core/units/testing/qt_printers.h"
#include "ui/drafting/model/testing/unit_sandbox.h"
#include "ui/drafting/testing/stand_in_host.h"
#include "ui/drafting/testing/tool_cases.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {
namespace {

using testing_support::StandInHost;

// Typed numbers are read in the current unit while the draft holds millimetres, so each expected
// coordinate is ten times the number typed.
TEST(LineAndCurveTools, TypedPolarMeasuresDrawExactLinesInCentimetres)
{
    testing_support::useUnit(units::Unit::Cm);
    const std::unique_ptr<DraftingTool> line = makeLineTool();
    StandInHost host(*line);
    // "0;0" places the start, "50<0" runs 50 cm along 0° to (500, 0), and "30<90" turns to 90° for
    // 30 cm and ends at (500, 300).
    for (const char* text : {"0;0", "50<0", "30<90"}) {
        QString error;
        ASSERT_TRUE(host.type(text, &error)) << text << ": " << error.toStdString();
    }
    ASSERT_EQ(host.draft().points.size(), 3u);
    EXPECT_EQ(host.draft().points[0].pos, (core::Vec2{0, 0}));
    EXPECT_EQ(host.draft().points[1].pos, (core::Vec2{500, 0}));
    EXPECT_EQ(host.draft().points[2].pos, (core::Vec2{500, 300}));
    EXPECT_EQ(host.draft().lines.size(), 2u);
    // Three entries give two steps because the first one only sets the anchor and runs no edit.
    EXPECT_EQ(host.undoCount(), 2u);
    EXPECT_EQ(host.lastLabel(), "Reta");
    host.undo();
    host.undo();
    EXPECT_TRUE(host.draft().lines.empty());
    // The start point is created in the same edit as the first line, so undoing that line takes
    // the point away too.
    EXPECT_TRUE(host.draft().points.empty());
    testing_support::useUnit(units::Unit::Mm);
}

// What each tool leaves after its clicks on an empty drawing.
TEST(LineAndCurveTools, EachToolByClicks)
{
    // The closed chain has four clicks but three points, since the last click resolves to the
    // first point. The repeated click stays at step 1 because a zero-length segment is dropped
    // without ending the chain. The open curve is still gathering at step 3, and the last case
    // closes although its click is 0.004 off the first point.
    const testing_support::ToolCase cases[] = {
        {.name = "a closed line chain",
         .make = makeLineTool,
         .clicks = {{0, 0}, {100, 0}, {100, 80}, {0, 0}},
         .lines = 3,
         .points = 3,
         .label = "Reta",
         .step = 0},
        {.name = "a click on the anchor does nothing",
         .make = makeLineTool,
         .clicks = {{0, 0}, {0, 0}},
         .step = 1},
        {.name = "a curve of three points",
         .make = makeCurveTool,
         .clicks = {{0, 0}, {50, 40}, {100, 0}},
         .step = 3},
        {.name = "a curve closed on its first point",
         .make = makeCurveTool,
         .clicks = {{0, 0}, {100, 0}, {100, 100}, {0.004, 0}},
         .lines = 3,
         .points = 3,
         .label = "Curva",
         .step = 0},
    };
    for (const testing_support::ToolCase& c : cases)
        testing_support::expectToolCase(c);
}

// One tool instance draws both lines, so the second gathering also shows that Enter left nothing
// behind from the first. With two points the result takes the kind and the undo label of a
// straight line.
TEST(LineAndCurveTools, CurvesEndAsOneStepAndTwoPointsAreALine)
{
    const std::unique_ptr<DraftingTool> curve = makeCurveTool();
    StandInHost host(*curve);
    host.clicks({{0, 0}, {50, 40}, {100, 0}});
    host.enter();
    EXPECT_EQ(host.draft().lines.size(), 1u);
    EXPECT_EQ(host.draft().lines[0].tipo, pattern::LineKind::Curva);
    EXPECT_EQ(host.lastLabel(), "Curva");
    host.clicks({{0, 100}, {80, 100}});
    host.enter();
    EXPECT_EQ(host.lastLabel(), "Reta");
    EXPECT_EQ(host.draft().lines.back().tipo, pattern::LineKind::Reta);
    EXPECT_EQ(curve->step(), 0);
}

} // namespace
} // namespace drafting
