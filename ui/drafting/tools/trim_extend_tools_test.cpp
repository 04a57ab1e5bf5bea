// The Trim and Extend tools on a stand-in host: a click on a line takes out its piece between
// crossings or stretches its near end to the next line, a typed length stretches the line under
// the pointer by that much; each edit is one undo step.
#include <gtest/gtest.h>

#include "ui/drafting/model/testing/unit_sandbox.h"
#include "ui/drafting/testing/tool_cases.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {
namespace {

using testing_support::ToolCase;

void horizontal(pattern::Draft& d)
{
    d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
}

void cross(pattern::Draft& d)
{
    horizontal(d);
    d.addLine(d.addPoint({50, -50}), d.addPoint({50, 50}));
}

void horizontalAndCross(pattern::Draft& d)
{
    horizontal(d);
    d.addLine(d.addPoint({30, -20}), d.addPoint({30, 20}));
}

void corner(pattern::Draft& d)
{
    d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
    d.addLine(d.addPoint({120, -20}), d.addPoint({120, 100}));
}

TEST(TrimAndExtendTools, EachToolByAClickOrATypedLength)
{
    testing_support::useUnit(units::Unit::Mm);
    const ToolCase cases[] = {
        {.name = "trim between crossings",
         .make = makeTrimTool,
         .drawing = cross,
         .clicks = {{80, 1}},
         .lines = 2,
         .points = 4,
         .label = "Aparar",
         .step = 0},
        {.name = "extend to the next line",
         .make = makeExtendTool,
         .drawing = corner,
         .clicks = {{98, 1}},
         .lines = 2,
         .points = 4,
         .label = "Estender",
         .step = 0},
        {.name = "extend by a length",
         .make = makeExtendTool,
         .drawing = horizontal,
         .typed = "20",
         .mouse = {97, 1},
         .lines = 1,
         .points = 2,
         .label = "Estender"},
        {.name = "extend by nothing",
         .make = makeExtendTool,
         .drawing = horizontal,
         .typed = "0",
         .mouse = {97, 1},
         .taken = false,
         .error = "Digite quanto esticar em mm (negativo encurta).",
         .lines = 1,
         .points = 2},
        {.name = "extend with no line near",
         .make = makeExtendTool,
         .drawing = horizontal,
         .typed = "20",
         .mouse = {50, 60},
         .taken = false,
         .error = "Pare o mouse perto da ponta da reta e digite a medida.",
         .lines = 1,
         .points = 2},
    };
    for (const ToolCase& c : cases)
        testing_support::expectToolCase(c);
}

// The caption by the cursor over a line: what a click would take out or stretch.
TEST(TrimAndExtendTools, PreviewCaptions)
{
    testing_support::useUnit(units::Unit::Mm);
    const ToolCase cases[] = {
        {.name = "trim between crossings",
         .make = makeTrimTool,
         .drawing = horizontalAndCross,
         .mouse = {60, 0},
         .caption = "este pedaço sai",
         .lines = 2,
         .points = 4},
        {.name = "trim without crossings",
         .make = makeTrimTool,
         .drawing = horizontal,
         .mouse = {60, 0},
         .caption = "sem cruzamento: nada para aparar",
         .lines = 1,
         .points = 2},
        {.name = "extend a straight line",
         .make = makeExtendTool,
         .drawing = horizontal,
         .mouse = {50, 0},
         .caption = "clique: até a próxima linha  ·  digite: quanto esticar",
         .lines = 1,
         .points = 2},
    };
    for (const ToolCase& c : cases)
        testing_support::expectToolCase(c);
}

} // namespace
} // namespace drafting
