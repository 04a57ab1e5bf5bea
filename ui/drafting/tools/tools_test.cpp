/*
 * Checks the drafting tools at two levels: the list, hints and prompts on tool objects made
 * directly, and the clicks, picks and cursor on a canvas from the CanvasTest fixture. The table
 * tests trace each case, so a failure names the one that broke. The display unit is shared state
 * that stays as useUnit last set it, so the tests that expect a unit in the text set it first. The
 * piece tests begin a draft, choose a tool and then click or hover, and where the reach of a pick
 * matters they set the zoom beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/units/testing/qt_printers.h"
#include "ui/drafting/model/testing/unit_sandbox.h"
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {
namespace {

// Every listed tool answers to its own id, once.
TEST(ToolList, EachToolOnceUnderItsOwnId)
{
    std::vector<bool> seen(kDraftToolCount, false);
    for (const std::unique_ptr<DraftingTool>& tool : makeDraftingTools()) {
        const int id = static_cast<int>(tool->id());
        // The range is asserted rather than expected because id indexes seen just below, and going
        // on with a bad one would read outside it.
        ASSERT_GE(id, 0);
        ASSERT_LT(id, kDraftToolCount);
        EXPECT_FALSE(seen[static_cast<size_t>(id)]) << id;
        seen[static_cast<size_t>(id)] = true;
        // A tool fresh from its maker must be waiting for its first click.
        EXPECT_EQ(tool->step(), 0) << id;
    }
}

// The ids are stored in settings and named by actions and the self tests: a tool keeps its id.
static_assert(static_cast<int>(DraftTool::Select) == 0);
// These checks stop the build and not just the test run. A tool inserted before Notch, for
// example, would move Notch from 5 to 6 and every later id with it.
static_assert(static_cast<int>(DraftTool::Line) == 1);
static_assert(static_cast<int>(DraftTool::Curve) == 2);
static_assert(static_cast<int>(DraftTool::Measure) == 3);
static_assert(static_cast<int>(DraftTool::Piece) == 4);
static_assert(static_cast<int>(DraftTool::Notch) == 5);
static_assert(static_cast<int>(DraftTool::Rectangle) == 6);
static_assert(static_cast<int>(DraftTool::Parallel) == 7);
static_assert(static_cast<int>(DraftTool::PointOnLine) == 8);
static_assert(static_cast<int>(DraftTool::Square) == 9);
static_assert(static_cast<int>(DraftTool::Arc) == 10);
static_assert(static_cast<int>(DraftTool::Trim) == 11);
static_assert(static_cast<int>(DraftTool::Extend) == 12);
static_assert(static_cast<int>(DraftTool::Corner) == 13);
static_assert(static_cast<int>(DraftTool::PointByCoord) == 14);
static_assert(static_cast<int>(DraftTool::Circle) == 15);
static_assert(static_cast<int>(DraftTool::SplitPiece) == 16);
static_assert(static_cast<int>(DraftTool::JoinPieces) == 17);
static_assert(static_cast<int>(DraftTool::Fan) == 18);
static_assert(static_cast<int>(DraftTool::Dart) == 19);
static_assert(static_cast<int>(DraftTool::WalkPiece) == 20);
static_assert(static_cast<int>(DraftTool::CompareMeasures) == 21);
static_assert(static_cast<int>(DraftTool::Grade) == 22);
static_assert(static_cast<int>(DraftTool::SeamAllowance) == 23);
static_assert(static_cast<int>(DraftTool::Hem) == 24);
static_assert(static_cast<int>(DraftTool::TextNotch) == 25);
static_assert(static_cast<int>(DraftTool::Pleat) == 26);
static_assert(static_cast<int>(DraftTool::InnerDart) == 27);
static_assert(static_cast<int>(DraftTool::Dimension) == 28);
// Ids run from 0 to 28, so the count is 29. A longer list doesn't build until this number is
// raised too.
static_assert(kDraftToolCount == 29);

// The canvas looks a tool up by its id: every id has its tool, at its own index.
TEST(ToolList, EveryIdHasItsToolAtItsIndex)
{
    const std::vector<std::unique_ptr<DraftingTool>> tools = makeDraftingTools();
    // The size is asserted first because the loop indexes the vector by id.
    ASSERT_EQ(tools.size(), static_cast<size_t>(kDraftToolCount));
    for (int id = 0; id < kDraftToolCount; ++id) {
        // With as many makers as slots, two tools answering to the same id would share one slot
        // and leave another null, which is caught here before the pointer is used.
        ASSERT_NE(tools[static_cast<size_t>(id)], nullptr) << id;
        EXPECT_EQ(static_cast<int>(tools[static_cast<size_t>(id)]->id()), id);
    }
}

// The hint of each step and panel setting, with example lengths in the unit the user types in
// (in centimetres 500<0 had been a 5 m line).
TEST(ToolObjectHints, EachToolHintsItsStepInTheDisplayUnit)
{
    const struct
    {
        // A pointer to the maker, so each case gets a tool of its own and no state carries over
        // from the one before.
        std::unique_ptr<DraftingTool> (*make)();
        units::Unit unit;
        // The line cases use both 1 and 3, since every step after the first asks for the next
        // point with the same words.
        int step;
        // Goes to both rectFixed and circleFixed, so the rectangle and circle cases can share one
        // column. The same step then gives a different hint for a typed size and for a clicked
        // one.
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
        {makeDimensionTool, units::Unit::Cm, 2, true, "Cota: leve o mouse", ""},
        {makePieceTool, units::Unit::Cm, 0, true, "Molde: clique dentro de uma área fechada",
         "margem padrão"},
        {makePleatTool, units::Unit::Cm, 1, true, "Prega: clique o outro ponto", ""},
        {makeNotchTool, units::Unit::Cm, 0, true, "Pique: clique na linha de costura",
         "Clicar num pique tira"},
        {makeSeamAllowanceTool, units::Unit::Cm, 0, true, "Margem: clique nos lados",
         "converte a margem em contorno"},
        {makeHemTool, units::Unit::Cm, 0, true, "Barra: clique no lado da barra", "dobras"},
        {makeTextNotchTool, units::Unit::Cm, 0, true, "Pique texto: escreva na caixa", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts);
        // The opening words repeat from unit to unit, as in the three cases of the line's next
        // point, so the second text is needed to tell which case failed.
        SCOPED_TRACE(c.contains);
        // Set before the hint is built, because the examples in it depend on the unit: 50<0 in
        // centimetres, 500<0 in millimetres and 20<0 in inches.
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
    // The pleat texts below are in centimetres, so the unit is set here rather than left to
    // whichever case happens to come last in the table.
    testing_support::useUnit(units::Unit::Cm);
    HintContext pleat;
    pleat.tool = DraftTool::Pleat;
    pleat.step = 1;
    // A knife pleat opens twice its depth: 2 x 15 = 30 mm, shown as 3,00 cm.
    pleat.pleatDepth = 15;
    EXPECT_TRUE(makePleatTool()->hint(pleat).contains(QString::fromUtf8("abre 3,00 cm (faca)")));
    // Only this flag changes. A box pleat opens four times its depth, 4 x 15 = 60 mm, shown as
    // 6,00 cm.
    pleat.boxPleat = true;
    EXPECT_TRUE(makePleatTool()->hint(pleat).contains(QString::fromUtf8("abre 6,00 cm (macho)")));
}

// The piece tools' hints follow the walk's step, the comparison group being picked and whether
// the draft has the sizes grading needs.
TEST(ToolObjectHints, ThePieceToolsHintTheirStep)
{
    const struct
    {
        std::unique_ptr<DraftingTool> (*make)();
        int step;
        // The comparison case uses 2 rather than 1 so that the number in its hint has to come from
        // the context.
        int compareGroup;
        // The two grading cases differ in this alone: without sizes the hint asks for them first,
        // and with them it asks for a point.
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

TEST(ToolObjectHints, TheSelectHintFollowsTheSelection)
{
    struct Case
    {
        bool piece;
        // -1 stands for no side, since 0 is a valid index.
        int side;
        bool point, line;
        const char* starts;
    };
    // The cases also fix which selection wins: a point selected together with a line gives the
    // point's hint, and a side of a selected piece gives the side's hint instead of the piece's.
    const Case cases[] = {{false, -1, false, false, "Selecionar: clique"},
                          {false, -1, false, true, "Linha selecionada:"},
                          {false, -1, true, true, "Ponto: arraste"},
                          {true, -1, false, false, "Molde selecionado:"},
                          {true, 2, false, false, "Aresta selecionada:"}};
    // One tool serves all the cases, because the selection reaches it through the context and not
    // through clicks.
    const std::unique_ptr<DraftingTool> select = makeSelectTool();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        HintContext h;
        h.tool = DraftTool::Select;
        h.pieceSelected = c.piece;
        h.side = c.side;
        h.pointSelected = c.point;
        h.lineSelected = c.line;
        EXPECT_TRUE(select->hint(h).startsWith(QString::fromUtf8(c.starts)))
            << select->hint(h).toStdString();
    }
}

// The typed-value box's caption of a rectangle's second step asks for its size in the display
// unit; its first step takes a point like every tool.
TEST(ToolObjectHints, TheRectanglePromptsItsSizeInTheDisplayUnit)
{
    // The same object is asked again after each change of unit, so the prompt must read the unit
    // at the time of the call and not keep it from when the tool was made.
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
    // A point prompt names no unit, unlike the size prompt of the next step.
    EXPECT_EQ(rectangle->prompt(0), QString("Primeiro ponto X;Y  (0;0 = origem)"));
    // The unit changes between these tools so that each prompt is checked against a unit just set,
    // here millimetres for the arc's radius.
    testing_support::useUnit(units::Unit::Mm);
    EXPECT_EQ(makeArcTool()->prompt(2), QString("Raio em mm (o arco fica do lado do mouse)"));
    testing_support::useUnit(units::Unit::Cm);
    EXPECT_EQ(makeParallelTool()->prompt(1), QString::fromUtf8("Distância da paralela em cm"));
    testing_support::useUnit(units::Unit::Inch);
    EXPECT_EQ(makeCornerTool()->prompt(0), QString("Raio do canto em pol (0 = canto vivo)"));
    // This prompt names no unit, so the inches set for the corner make no difference to it.
    EXPECT_EQ(makeSelectTool()->prompt(0), QString::fromUtf8("Nova posição X;Y  ou  @dx;dy"));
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
        // Empty where the step has no reference. The tools differ after two clicks: Line moves on
        // to its last point (40, 2), Arc stays at its start (1, 2), and Measure is done and has
        // none.
        std::optional<core::Vec2> reference;
    } cases[] = {
        {"line before its first point", DraftCanvas::Tool::Line, {}, std::nullopt},
        {"line from its first point", DraftCanvas::Tool::Line, {{1, 2}}, core::Vec2{1, 2}},
        {"line from its last point", DraftCanvas::Tool::Line, {{1, 2}, {40, 2}}, core::Vec2{40, 2}},
        {"curve before its first point", DraftCanvas::Tool::Curve, {}, std::nullopt},
        {"curve from its last point", DraftCanvas::Tool::Curve, {{5, 6}, {7, 8}}, core::Vec2{7, 8}},
        {"measure from its first point", DraftCanvas::Tool::Measure, {{3, 4}}, core::Vec2{3, 4}},
        {"measure done", DraftCanvas::Tool::Measure, {{3, 4}, {9, 4}}, std::nullopt},
        {"rectangle from its first corner",
         DraftCanvas::Tool::Rectangle,
         {{1, 2}},
         core::Vec2{1, 2}},
        {"circle has none", DraftCanvas::Tool::Circle, {{1, 2}}, std::nullopt},
        {"arc from its start", DraftCanvas::Tool::Arc, {{1, 2}, {30, 2}}, core::Vec2{1, 2}},
        {"point by coordinates from its reference",
         DraftCanvas::Tool::PointByCoord,
         {{1, 2}},
         core::Vec2{1, 2}},
        {"select has none", DraftCanvas::Tool::Select, {{1, 2}}, std::nullopt},
    };
    // Without snapping each click counts at exactly the coordinates given, and those are what the
    // reference is compared with.
    canvas->setSnapEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing through Select makes the next call a real change of tool even where Line follows
        // Line, so a case doesn't go on from the clicks of the one before.
        canvas->setTool(DraftCanvas::Tool::Select);
        canvas->setTool(c.tool);
        clicks(c.clicks);
        // No case expects (-1, -1), so a reference reported as present but never written would
        // fail the comparison.
        core::Vec2 reference{-1, -1};
        ASSERT_EQ(canvas->lockReference(reference), c.reference.has_value());
        // When there is no reference only the returned false matters, and the value isn't looked
        // at.
        if (c.reference) {
            EXPECT_EQ(reference, *c.reference);
        }
    }
}

// A contour tool's step works on the piece its first click picked until the step ends; the
// Enter of the fan and dart box before that click says what to click first.
TEST_F(ToolsOnCanvas, TheStepKeepsItsPieceUntilItEnds)
{
    const struct
    {
        DraftCanvas::Tool tool;
        const char* refusal;
        // The mode expected after the click on the side: 2 for the dart and 0 for the tools that
        // don't use it.
        int dartMode;
    } cases[] = {
        {DraftCanvas::Tool::SplitPiece, "Primeiro clique no molde.", 0},
        {DraftCanvas::Tool::JoinPieces, "Primeiro clique no molde.", 0},
        {DraftCanvas::Tool::Fan, "Primeiro clique o ponto fixo no molde.", 0},
        {DraftCanvas::Tool::Dart, "Primeiro clique no molde.", 2},
        {DraftCanvas::Tool::Pleat, "Primeiro clique no molde.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        // Each case begins with a single piece, so pieces[0] further down is the one that was
        // clicked.
        begin(
            [](pattern::Draft& d) {
                d.addPiece(
                    testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300)));
            },
            c.tool, {});
        canvas->setZoom(1, {100, 150});
        // Cleared so that the last message can only be this case's refusal and not one left by the
        // case before.
        messages.clear();
        canvas->applyFanDartBox();
        // Asserted because last() needs a list with something in it.
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.refusal));
        // The refused Enter must leave no trace: still the first step, and no piece held.
        EXPECT_EQ(canvas->step(), 0);
        EXPECT_TRUE(canvas->toolPiece().isEmpty());
        canvas->clickAt({100, 300}); // the middle of the top side
        EXPECT_EQ(canvas->step(), 1);
        EXPECT_EQ(canvas->toolPiece().toStdString(), draft().pieces[0].id);
        EXPECT_EQ(canvas->dartMode(), c.dartMode);
        // Escape has to drop everything the click set. The dart is the telling case, as its mode
        // must go from 2 back to 0 along with the piece.
        key(Qt::Key_Escape);
        EXPECT_EQ(canvas->step(), 0);
        EXPECT_TRUE(canvas->toolPiece().isEmpty());
        EXPECT_EQ(canvas->dartMode(), 0);
    }
}

// The Notch tool holds the cursor on the place of the seam line under the pointer, so that the
// coordinates read where the notch goes, and lets it go off the seam; the side tools pick a whole
// side and leave the cursor with the mouse.
TEST_F(ToolsOnCanvas, TheNotchToolHoldsTheCursorOnTheSeam)
{
    const struct
    {
        const char* name;
        DraftCanvas::Tool tool;
        core::Vec2 pointer;
        // For the notch, the nearest place of the seam to (101, 1) would be (101, 0). The expected
        // (100, 0) shows that the middle of the 200 mm side catches the cursor as well.
        core::Vec2 cursor;
    } cases[] = {
        {"notch near the middle of a side", DraftCanvas::Tool::Notch, {101, 1}, {100, 0}},
        {"notch inside the piece", DraftCanvas::Tool::Notch, {100, 50}, {100, 50}},
        {"hem near the middle of a side", DraftCanvas::Tool::Hem, {101, 1}, {101, 1}},
    };
    const pattern::PatternPiece piece =
        testing_support::namedPiece("A", testing_support::box(0, 0, 200, 100));
    // The draft is set up once for all the cases, since hovering doesn't change the piece.
    begin([&](pattern::Draft& d) { d.addPiece(piece); }, DraftCanvas::Tool::Select, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->setTool(c.tool);
        canvas->hoverAt(c.pointer);
        EXPECT_EQ(canvas->cursorPos(), c.cursor);
    }
}

// Right after a piece is cut in two, Unir moldes takes the side of the half under the pointer,
// and on the line both halves share the half not picked yet, so the halves join back into the
// piece as it was before the cut: its name, sides, notches, seam length and area.
TEST_F(ToolsOnCanvas, JoinPicksEachHalfOfASplitAndJoinsThemBackAsBefore)
{
    // Either is for a first click on the line both halves share, where any of the two may be
    // taken. The test then checks only that one was picked and that the join succeeds.
    enum Half { Either, Lower, Upper };
    const struct
    {
        const char* name;
        core::Vec2 first;
        Half firstHalf; // the half the first click takes
        core::Vec2 second;
    } cases[] = {
        {"on the shared line, then on it again", {100, 150}, Either, {100, 150}},
        {"inside the upper half near the line, then inside the lower",
         {100, 155},
         Upper,
         {100, 145}},
        {"inside the lower half near the line, then on the line", {100, 145}, Lower, {100, 150}},
        {"inside the lower half near the line twice", {100, 145}, Lower, {100, 145}},
        {"inside the upper half, then on the lower half's cut line", {100, 156}, Upper, {100, 140}},
        {"on the lower half's cut line, then on the upper half's", {100, 140}, Lower, {100, 160}},
    };
    pattern::PatternPiece back =
        testing_support::namedPiece("COSTAS CALÇA", testing_support::box(0, 0, 200, 300));
    // One notch falls in each half, so the join has to bring notches back from both pieces to
    // reach two again.
    back.piques = {testing_support::notch("a4", 60, pattern::NotchKind::I),  // upper half
                   testing_support::notch("a2", 60, pattern::NotchKind::I)}; // lower half
    // The length of the whole outline, side by side: 200 + 300 + 200 + 300 = 1000 for the uncut
    // piece.
    auto seam = [](const pattern::PatternPiece& p) {
        double s = 0;
        for (std::size_t e = 0; e < p.arestas.size(); ++e)
            s += pattern::edgeLength(p, static_cast<int>(e));
        return s;
    };
    auto upper = [](const pattern::PatternPiece& p) {
        // The upper half has its lowest points on the cut at 150 and the lower half has points at
        // 0. The limit of 149 leaves room for rounding at the cut.
        return std::all_of(p.vertices.begin(), p.vertices.end(),
                           [](const pattern::PieceVertex& v) { return v.pos.y > 149; });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The draft is begun again for each case, because a join changes the pieces the next case
        // needs.
        begin([&](pattern::Draft& d) { d.addPiece(back); }, DraftCanvas::Tool::SplitPiece, {});
        canvas->setZoom(0.5, {100, 150}); // picks within 16 mm: the cut lines lie 10 mm off
        // The two clicks fall halfway up the left and right sides, so the cut runs level at y =
        // 150.
        clicks({{0, 150}, {200, 150}});
        // Both halves are read by index below, so the test can't go on with fewer than two.
        ASSERT_EQ(draft().pieces.size(), 2u);
        // The halves are told apart by position, so the test doesn't depend on which one the split
        // puts first.
        const pattern::PatternPiece& lower =
            upper(draft().pieces[0]) ? draft().pieces[1] : draft().pieces[0];
        const pattern::PatternPiece& above =
            upper(draft().pieces[0]) ? draft().pieces[0] : draft().pieces[1];
        // lower and above refer to elements of the draft's pieces, which the join is going to
        // change, so the id is copied out while they still hold.
        const std::string expected = c.firstHalf == Upper ? above.id : lower.id;
        canvas->setTool(DraftCanvas::Tool::JoinPieces);
        canvas->clickAt(c.first);
        EXPECT_EQ(canvas->step(), 1);
        if (c.firstHalf != Either) {
            EXPECT_EQ(canvas->toolPiece().toStdString(), expected);
        }
        canvas->clickAt(c.second);
        // A failed join is recorded and the loop goes on, where an assertion would leave the test
        // and skip the remaining cases.
        if (draft().pieces.size() != 1) {
            ADD_FAILURE() << "not joined: " << messages.last().toStdString();
            continue;
        }
        const pattern::PatternPiece& joined = draft().pieces[0];
        EXPECT_EQ(joined.nome, back.nome);
        // The cut divides the left and right sides in two. The count matches again only if those
        // parts are merged: 4 sides, and not 6.
        EXPECT_EQ(joined.arestas.size(), back.arestas.size());
        EXPECT_EQ(joined.piques.size(), back.piques.size());
        // The sides are rebuilt by the join, so lengths and areas are compared with a small
        // tolerance instead of exactly.
        EXPECT_NEAR(seam(joined), seam(back), 1e-6);
        EXPECT_NEAR(testing_support::outlineArea(joined), testing_support::outlineArea(back), 1e-6);
        EXPECT_EQ(messages.last(), QString::fromUtf8("Moldes unidos."));
    }
}

// A picture for a person to look at: right after a cut, the upper half picked and the pointer
// just inside the lower half, the lower half's side on the cut is the one drawn for the pick.
TEST_F(ToolsOnCanvas, PictureOfTheJoinPickOnTheLowerHalfAfterACut)
{
    begin(
        [](pattern::Draft& d) {
            d.addPiece(
                testing_support::namedPiece("COSTAS CALÇA", testing_support::box(0, 0, 200, 300)));
        },
        DraftCanvas::Tool::SplitPiece, {});
    // A pick that reaches 16 mm at zoom 0.5 reaches about 5.3 mm at 1.5, so the two places used
    // below, 3 mm from the cut at 150, are still within it.
    canvas->setZoom(1.5, {100, 150});
    clicks({{0, 150}, {200, 150}});
    canvas->setTool(DraftCanvas::Tool::JoinPieces);
    canvas->clickAt({100, 153});
    // The pointer only hovers, so the second half is shown as the coming pick and the pieces
    // aren't joined yet.
    canvas->hoverAt({100, 147});
    // The test checks that the picture was written; what it shows is left to the person looking.
    EXPECT_TRUE(picture().save(
        testing_support::draftingPicturePath(QStringLiteral("unir_metade_de_baixo.png"))));
}

} // namespace
} // namespace drafting
