/*
 * Compares both default captions letter by letter, so a change to either source text must be
 * repeated here. Line and Rectangle share the first caption, since the tool plays no part in it.
 */
#include "ui/drafting/model/tool_hints.h"

#include <gtest/gtest.h>

#include "ui/drafting/model/testing/unit_sandbox.h"
#include "core/units/testing/qt_printers.h"

namespace drafting {
namespace {

TEST(ToolHints, PromptsOfTheTypedValueBox)
{
    testing_support::useUnit(units::Unit::Cm);
    EXPECT_EQ(inputPrompt(DraftTool::Line, 0), QString("Primeiro ponto X;Y  (0;0 = origem)"));
    EXPECT_EQ(inputPrompt(DraftTool::Line, 1),
              QString::fromUtf8("Comprimento  ·  comprimento<ângulo  ·  @dx;dy  ·  X;Y"));
    EXPECT_EQ(inputPrompt(DraftTool::Rectangle, 0), QString("Primeiro ponto X;Y  (0;0 = origem)"));
}

} // namespace
} // namespace drafting
