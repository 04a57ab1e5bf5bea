#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/units/testing/qt_printers.h"
#include "ui/drafting/model/testing/unit_sandbox.h"
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {
namespace {

// Every listed tool answers to its own id, once.
TEST(ToolList, EachToolOnceUnderItsOwnId)
{
    std::vector<bool> seen(kDraftToolCount, false);
    for (const std::unique_ptr<DraftingTool>& tool : makeDraftingTools()) {
        const int id = static_cast<int>(tool->id());
        ASSERT_GE(id, 0);
        ASSERT_LT(id, kDraftToolCount);
        EXPECT_FALSE(seen[static_cast<size_t>(id)]) << id;
        seen[static_cast<size_t>(id)] = true;
        EXPECT_EQ(tool->step(), 0) << id;
    }
}

// The hint of each step and panel setting, with example lengths in the unit the user types in
// (in centimetres 500<0 had been a 5 m line).
TEST(ToolObjectHints, EachToolHintsItsStepInTheDisplayUnit)
{
    const struct
    {
        std::unique_ptr<DraftingTool> (*make)();
        units::Unit unit;
        int step;
        bool fixed;
        const char* starts;
        const char* contains;
    } cases[] = {
        {makeLineTool, units::Unit::Cm, 0, true, "Reta: clique o primeiro ponto", "0;0 = origem"},
        {makeLineTool, units::Unit::Cm, 3, true, "Reta: clique o próximo ponto",
         "(ex.: 50<0, 30<90)"},
        {makeLineTool, units::Unit::Mm, 1, true, "Reta: clique o próximo ponto",
         "(ex.: 500<0, 300<90)"},
        {makeLineTool, units::Unit::Inch, 1, true, "Reta: clique o próximo ponto",
         "(ex.: 20<0, 12<90)"},
        {makeRectangleTool, units::Unit::Cm, 1, true, "Retângulo: 2) digite largura", ""},
        {makeRectangleTool, units::Unit::Cm, 1, false, "Retângulo: clique o canto oposto",
         "largura;altura (ex.: 50;30)."},
        {makeRectangleTool, units::Unit::Mm, 1, false, "Retângulo: clique o canto oposto",
         "largura;altura (ex.: 500;300)."},
        {makeRectangleTool, units::Unit::Inch, 1, false, "Retângulo: clique o canto oposto",
         "largura;altura (ex.: 20;12)."},
        {makeCircleTool, units::Unit::Cm, 1, true, "Círculo: 2) digite o raio", ""},
        {makeCircleTool, units::Unit::Cm, 1, false, "Círculo: clique a distância", ""},
        {makeArcTool, units::Unit::Cm, 2, true, "Arco: clique por onde", ""},
        {makePieceTool, units::Unit::Cm, 0, true, "Molde: clique dentro de uma área fechada",
         "margem padrão"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts);
        SCOPED_TRACE(c.contains);
        testing_support::useUnit(c.unit);
        const std::unique_ptr<DraftingTool> tool = c.make();
        HintContext context;
        context.tool = tool->id();
        context.step = c.step;
        context.rectFixed = context.circleFixed = c.fixed;
        const QString hint = tool->hint(context);
        EXPECT_TRUE(hint.startsWith(QString::fromUtf8(c.starts))) << hint.toStdString();
        EXPECT_TRUE(hint.contains(QString::fromUtf8(c.contains))) << hint.toStdString();
    }
}

// The piece tools' hints follow the walk's step, the comparison group being picked and whether
// the draft has the sizes grading needs.
TEST(ToolObjectHints, ThePieceToolsHintTheirStep)
{
    const struct
    {
        std::unique_ptr<DraftingTool> (*make)();
        int step;
        int compareGroup;
        bool hasSizes;
        const char* starts;
    } cases[] = {
        {makeWalkPieceTool, 0, 1, false, "Caminhar: clique no contorno do molde que fica parado"},
        {makeWalkPieceTool, 1, 1, false, "Caminhar: clique no contorno do outro molde"},
        {makeWalkPieceTool, 2, 1, false, "Caminhar: mova o mouse ao longo da costura. Espaço"},
        {makeCompareMeasuresTool, 0, 2, false, "Comparar: clique nos lados do grupo 2"},
        {makeGradeTool, 0, 1, false, "Graduar: primeiro defina os tamanhos"},
        {makeGradeTool, 0, 1, true, "Graduar: clique num ponto numerado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts);
        const std::unique_ptr<DraftingTool> tool = c.make();
        HintContext context;
        context.tool = tool->id();
        context.step = c.step;
        context.compareGroup = c.compareGroup;
        context.hasSizes = c.hasSizes;
        const QString hint = tool->hint(context);
        EXPECT_TRUE(hint.startsWith(QString::fromUtf8(c.starts))) << hint.toStdString();
    }
}

// The typed-value box's caption of a rectangle's second step asks for its size in the display
// unit; its first step takes a point like every tool.
TEST(ToolObjectHints, TheRectanglePromptsItsSizeInTheDisplayUnit)
{
    const std::unique_ptr<DraftingTool> rectangle = makeRectangleTool();
    const struct
    {
        units::Unit unit;
        const char* prompt;
    } cases[] = {
        {units::Unit::Cm, "Largura;altura em cm (ex.: 50;30)"},
        {units::Unit::Mm, "Largura;altura em mm (ex.: 500;300)"},
        {units::Unit::Inch, "Largura;altura em pol (ex.: 20;12)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        testing_support::useUnit(c.unit);
        EXPECT_EQ(rectangle->prompt(1), QString::fromUtf8(c.prompt));
    }
    testing_support::useUnit(units::Unit::Cm);
    EXPECT_EQ(rectangle->prompt(0), QString("Primeiro ponto X;Y  (0;0 = origem)"));
    testing_support::useUnit(units::Unit::Mm);
    EXPECT_EQ(makeArcTool()->prompt(2), QString("Raio em mm (o arco fica do lado do mouse)"));
}

using ToolsOnCanvas = testing_support::CanvasTest;

// The coordinate box measures from the step's reference point, and has none before it.
TEST_F(ToolsOnCanvas, TheLocksStartFromTheStepsReference)
{
    const struct
    {
        const char* name;
        DraftCanvas::Tool tool;
        std::vector<core::Vec2> clicks;
        std::optional<core::Vec2> reference;
    } cases[] = {
        {"line before its first point", DraftCanvas::Tool::Line, {}, std::nullopt},
        {"line from its first point", DraftCanvas::Tool::Line, {{1, 2}}, core::Vec2{1, 2}},
        {"line from its last point", DraftCanvas::Tool::Line, {{1, 2}, {40, 2}}, core::Vec2{40, 2}},
        {"curve before its first point", DraftCanvas::Tool::Curve, {}, std::nullopt},
        {"curve from its last point", DraftCanvas::Tool::Curve, {{5, 6}, {7, 8}}, core::Vec2{7, 8}},
        {"measure from its first point", DraftCanvas::Tool::Measure, {{3, 4}}, core::Vec2{3, 4}},
        {"measure done", DraftCanvas::Tool::Measure, {{3, 4}, {9, 4}}, std::nullopt},
        {"rectangle from its first corner", DraftCanvas::Tool::Rectangle, {{1, 2}},
         core::Vec2{1, 2}},
        {"circle has none", DraftCanvas::Tool::Circle, {{1, 2}}, std::nullopt},
        {"arc from its start", DraftCanvas::Tool::Arc, {{1, 2}, {30, 2}}, core::Vec2{1, 2}},
        {"point by coordinates from its reference", DraftCanvas::Tool::PointByCoord, {{1, 2}},
         core::Vec2{1, 2}},
        {"select has none", DraftCanvas::Tool::Select, {{1, 2}}, std::nullopt},
    };
    canvas->setSnapEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->setTool(DraftCanvas::Tool::Select);
        canvas->setTool(c.tool);
        clicks(c.clicks);
        core::Vec2 reference{-1, -1};
        ASSERT_EQ(canvas->lockReference(reference), c.reference.has_value());
        if (c.reference) {
            EXPECT_EQ(reference, *c.reference);
        }
    }
}

} // namespace
} // namespace drafting
