// The Rectangle and Circle tools on a stand-in host: two corners or a typed width;height make a
// rectangle, a fixed, clicked or typed radius a circle, each one undo step; a shape of the
// panel's size grows towards the mouse and may become a piece, which is then selected.
#include "ui/drafting/tools/circle_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/units/testing/qt_printers.h"
#include "ui/drafting/model/testing/unit_sandbox.h"
#include "ui/drafting/testing/stand_in_host.h"
#include "ui/drafting/testing/tool_cases.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {
namespace {

using testing_support::StandInHost;
using testing_support::ToolCase;

// Rectangles by their two corners rather than of the panel's size.
void byCorners(DraftingTool& tool)
{
    static_cast<RectangleTool&>(tool).setOptions(500, 500, false, false);
}

TEST(ShapeTools, EachShapeByClicksOrATypedSize)
{
    testing_support::useUnit(units::Unit::Mm);
    const ToolCase cases[] = {
        {.name = "a free rectangle",
         .make = makeRectangleTool,
         .clicks = {{0, 0}, {30, 20}},
         .lines = 4,
         .points = 4,
         .label = "Retângulo",
         .step = 0,
         .options = byCorners},
        {.name = "a free rectangle without height",
         .make = makeRectangleTool,
         .clicks = {{0, 0}, {30, 0}},
         .step = 1,
         .options = byCorners},
        {.name = "a circle of the fixed radius",
         .make = makeCircleTool,
         .clicks = {{0, 0}, {1, 1}},
         .lines = 4,
         .points = 4,
         .label = "Círculo",
         .step = 0},
        {.name = "rectangle size",
         .make = makeRectangleTool,
         .clicks = {{0, 0}},
         .typed = "50;-30",
         .lines = 4,
         .points = 4,
         .label = "Retângulo"},
        {.name = "rectangle without height",
         .make = makeRectangleTool,
         .clicks = {{0, 0}},
         .typed = "50;0",
         .taken = false,
         .error = "Digite largura;altura em mm (ex.: 500;300). Negativo vai para o outro lado."},
        {.name = "circle radius",
         .make = makeCircleTool,
         .clicks = {{0, 0}},
         .typed = "40",
         .lines = 4,
         .points = 4,
         .label = "Círculo"},
        {.name = "circle radius too small to draw",
         .make = makeCircleTool,
         .clicks = {{0, 0}},
         .typed = "0,005",
         .taken = false,
         .error = "Digite o raio em mm."},
    };
    for (const ToolCase& c : cases)
        testing_support::expectToolCase(c);
}

// The caption by the cursor while the shape waits for its size.
TEST(ShapeTools, PreviewCaptions)
{
    testing_support::useUnit(units::Unit::Mm);
    const ToolCase cases[] = {
        {.name = "fixed rectangle, mouse left and below",
         .make = makeRectangleTool,
         .clicks = {{0, 0}},
         .mouse = {-5, -5},
         .caption = "500,0 mm × 500,0 mm · mova o mouse para o lado · clique ou Enter"},
        {.name = "circle of free radius on its centre",
         .make = makeCircleTool,
         .clicks = {{0, 0}},
         .mouse = {0, 0},
         .caption = "raio 0,0 mm · Ø 0,0 mm · clique ou Enter",
         .options =
             [](DraftingTool& tool) {
                 static_cast<CircleTool&>(tool).setOptions(100, false, false);
             }},
    };
    for (const ToolCase& c : cases)
        testing_support::expectToolCase(c);
}

TEST(ShapeTools, FixedShapesGrowTowardsTheMouseAndMayBecomePieces)
{
    RectangleTool rectangle;
    StandInHost host(rectangle);
    rectangle.setOptions(200, 100, true, true);
    int anchored = 0;
    rectangle.onAnchored = [&anchored] { ++anchored; };
    host.clickAt({0, 0});
    EXPECT_EQ(anchored, 1);
    host.hoverAt({-5, -5});
    EXPECT_TRUE(host.commit());
    EXPECT_EQ(host.lastLabel(), "Retângulo com molde");
    const core::geom::Bounds box = host.draft().bounds();
    EXPECT_EQ(box, (core::geom::Bounds{-200, -100, 0, 0}));
    ASSERT_EQ(host.draft().pieces.size(), 1u);
    EXPECT_TRUE(host.draft().pieces[0].ligado);
    EXPECT_EQ(host.draft().pieces[0].margem, 10);
    EXPECT_EQ(host.selectedPiece, QString::fromStdString(host.draft().pieces[0].id));
    EXPECT_FALSE(host.commit()) << "no anchor placed";

    // The circle on the same drawing, with the new pieces' allowance changed.
    CircleTool circle;
    StandInHost circleHost(circle, host.draft());
    circleHost.values.newPieceAllowance = 7;
    EXPECT_TRUE(circle.createCircle({500, 0}, 50, true));
    EXPECT_EQ(circleHost.lastLabel(), "Círculo com molde");
    EXPECT_EQ(circleHost.draft().pieces.back().margem, 7);
}

TEST(ShapeTools, RefusedSizesAndFailedEditsReportFalse)
{
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        std::unique_ptr<DraftingTool> (*make)();
        bool (*create)(DraftingTool&, double size); // the shape of that size
        double refused;                             // a size below the smallest drawn
    } cases[] = {
        {"rectangle",
         makeRectangleTool,
         [](DraftingTool& t, double width) {
             return static_cast<RectangleTool&>(t).createRectangle({0, 0}, width, 50, false);
         },
         1e-10},
        {"circle",
         makeCircleTool,
         [](DraftingTool& t, double radius) {
             return static_cast<CircleTool&>(t).createCircle({0, 0}, radius, false);
         },
         0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<DraftingTool> tool = c.make();
        StandInHost host(*tool);
        EXPECT_FALSE(c.create(*tool, c.refused));
        EXPECT_TRUE(host.messages.isEmpty());
        EXPECT_EQ(host.undoCount(), 0u);
        // A size that passes the size test but that the drawing refuses: the edit fails, so
        // the result says so and the operation's message goes out once.
        EXPECT_FALSE(c.create(*tool, kInfinite));
        EXPECT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.undoCount(), 0u);
        EXPECT_TRUE(host.draft().lines.empty());
    }
}

} // namespace
} // namespace drafting
