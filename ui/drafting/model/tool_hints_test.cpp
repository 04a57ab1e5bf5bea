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
        {DraftTool::Rectangle, 1, true, "Retângulo: 2) digite largura"},
        {DraftTool::Rectangle, 1, false, "Retângulo: clique o canto oposto"},
        {DraftTool::Circle, 1, true, "Círculo: 2) digite o raio"},
        {DraftTool::Circle, 1, false, "Círculo: clique a distância"},
        {DraftTool::Arc, 2, true, "Arco: clique por onde"},
        {DraftTool::Dimension, 2, true, "Cota: leve o mouse"},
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

// The examples of typed lengths are in the unit the user types in: in centimetres 500<0 had
// been a 5 m line.
TEST(ToolHints, ExamplesOfTypedLengthsFollowTheDisplayUnit)
{
    const struct
    {
        units::Unit unit;
        const char* rectangle;
        const char* prompt;
    } cases[] = {
        {units::Unit::Cm, "largura;altura (ex.: 50;30).", "Largura;altura em cm (ex.: 50;30)"},
        {units::Unit::Mm, "largura;altura (ex.: 500;300).", "Largura;altura em mm (ex.: 500;300)"},
        {units::Unit::Inch, "largura;altura (ex.: 20;12).", "Largura;altura em pol (ex.: 20;12)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        testing_support::useUnit(c.unit);
        HintContext rectangle;
        rectangle.tool = DraftTool::Rectangle;
        rectangle.step = 1;
        rectangle.rectFixed = false;
        EXPECT_TRUE(hintText(rectangle).endsWith(QString::fromUtf8(c.rectangle)))
            << hintText(rectangle).toStdString();
        EXPECT_EQ(inputPrompt(DraftTool::Rectangle, 1), QString::fromUtf8(c.prompt));
    }
}

TEST(ToolHints, PromptsOfTheTypedValueBox)
{
    testing_support::useUnit(units::Unit::Cm);
    EXPECT_EQ(inputPrompt(DraftTool::Line, 0), QString("Primeiro ponto X;Y  (0;0 = origem)"));
    EXPECT_EQ(inputPrompt(DraftTool::Line, 1),
              QString::fromUtf8("Comprimento  ·  comprimento<ângulo  ·  @dx;dy  ·  X;Y"));
    EXPECT_EQ(inputPrompt(DraftTool::Parallel, 1),
              QString::fromUtf8("Distância da paralela em cm"));
    EXPECT_EQ(inputPrompt(DraftTool::Rectangle, 1), QString("Largura;altura em cm (ex.: 50;30)"));
    EXPECT_EQ(inputPrompt(DraftTool::Rectangle, 0), QString("Primeiro ponto X;Y  (0;0 = origem)"));
    EXPECT_EQ(inputPrompt(DraftTool::Select, 0), QString::fromUtf8("Nova posição X;Y  ou  @dx;dy"));
    testing_support::useUnit(units::Unit::Mm);
    EXPECT_EQ(inputPrompt(DraftTool::Arc, 2), QString("Raio em mm (o arco fica do lado do mouse)"));
}

} // namespace
} // namespace drafting
