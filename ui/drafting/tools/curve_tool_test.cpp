// The Curve tool on a stand-in host: its clicks gather points until Enter or a click on the first
// point makes the curve as one undo step.
#include <gtest/gtest.h>

#include <vector>

#include "core/units/testing/qt_printers.h"
#include "ui/drafting/testing/stand_in_host.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {
namespace {

using testing_support::StandInHost;

// What the Curve tool leaves after its clicks on an empty drawing.
TEST(CurveTool, CurvesByClicks)
{
    const struct
    {
        const char* name;
        std::vector<core::Vec2> clicks;
        std::size_t lines;  // lines in the draft afterwards
        std::size_t points; // points in the draft afterwards
        const char* label;  // label of the last undo step, empty for none
        int step;           // the tool's step afterwards
    } cases[] = {
        {"a curve of three points", {{0, 0}, {50, 40}, {100, 0}}, 0, 0, "", 3},
        {"a curve closed on its first point",
         {{0, 0}, {100, 0}, {100, 100}, {0.004, 0}},
         3,
         3,
         "Curva",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<DraftingTool> curve = makeCurveTool();
        StandInHost host(*curve);
        host.clicks(c.clicks);
        EXPECT_EQ(host.draft().lines.size(), c.lines);
        EXPECT_EQ(host.draft().points.size(), c.points);
        EXPECT_EQ(host.lastLabel(), c.label);
        EXPECT_EQ(curve->step(), c.step);
    }
}

TEST(CurveTool, CurvesEndAsOneStepAndTwoPointsAreALine)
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
