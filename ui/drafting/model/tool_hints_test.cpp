#include "ui/drafting/model/tool_hints.h"

#include <gtest/gtest.h>

#include "ui/drafting/model/testing/unit_sandbox.h"
#include "core/units/testing/qt_printers.h"

namespace drafting {
namespace {

TEST(ToolHints, StepsAndPanelSettingsChooseTheText)
{
    testing_support::useUnit(units::Unit::Cm);
    struct Case
    {
        DraftTool tool;
        int step;
        bool fixed;
        const char* starts;
    };
    const Case cases[] = {
        {DraftTool::Pleat, 1, true, "Prega: clique o outro ponto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        HintContext h;
        h.tool = c.tool;
        h.step = c.step;
        h.rectFixed = h.circleFixed = c.fixed;
        EXPECT_TRUE(hintText(h).startsWith(QString::fromUtf8(c.starts)))
            << hintText(h).toStdString();
    }
    HintContext pleat;
    pleat.tool = DraftTool::Pleat;
    pleat.step = 1;
    pleat.pleatDepth = 15;
    EXPECT_TRUE(hintText(pleat).contains(QString::fromUtf8("abre 3,00 cm (faca)")));
    pleat.boxPleat = true;
    EXPECT_TRUE(hintText(pleat).contains(QString::fromUtf8("abre 6,00 cm (macho)")));
    HintContext outside;
    outside.tool = static_cast<DraftTool>(kDraftToolCount);
    EXPECT_TRUE(hintText(outside).isEmpty());
}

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
