#include "ui/drafting/model/tool_hints.h"

#include <gtest/gtest.h>

#include "ui/drafting/model/testing/unit_sandbox.h"
#include "core/units/testing/qt_printers.h"

namespace drafting {
namespace {

TEST(ToolHints, TheSelectHintFollowsTheSelection)
{
    struct Case
    {
        bool piece;
        int side;
        bool point, line;
        const char* starts;
    };
    const Case cases[] = {{false, -1, false, false, "Selecionar: clique"},
                          {false, -1, false, true, "Linha selecionada:"},
                          {false, -1, true, true, "Ponto: arraste"},
                          {true, -1, false, false, "Molde selecionado:"},
                          {true, 2, false, false, "Aresta selecionada:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        HintContext h;
        h.pieceSelected = c.piece;
        h.side = c.side;
        h.pointSelected = c.point;
        h.lineSelected = c.line;
        EXPECT_TRUE(hintText(h).startsWith(QString::fromUtf8(c.starts)))
            << hintText(h).toStdString();
    }
}

TEST(ToolHints, AToolOutsideTheListHasNoHint)
{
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
    EXPECT_EQ(inputPrompt(DraftTool::Select, 0), QString::fromUtf8("Nova posição X;Y  ou  @dx;dy"));
}

} // namespace
} // namespace drafting
