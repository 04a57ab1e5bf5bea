/*
 * Runs the canvas through whole clicks with the piece tools and checks what reaches the draft, the
 * undo label, the selection and the last message. Each test loads a small draft with its tool
 * chosen through begin, then clicks in model millimetres. Many tests end with a click that hits
 * nothing, which must leave a hint as the message.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include <QSignalSpy>

#include "pattern/piece_geometry.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/drafting/tools/seam_allowance_tool.h"
#include "ui/drafting/tools/text_notch_tool.h"

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;
using Tool = DraftCanvas::Tool;
using PieceClicks = CanvasTest;

TEST_F(PieceClicks, ARegionBecomesOneLinkedPieceAndASecondClickFindsIt)
{
    // The expected message prints the area in the current unit: 400 × 300 mm is 120,000 mm², shown
    // as 1.200,0 cm².
    units::setCurrent(units::Unit::Cm);
    begin([](pattern::Draft& d) { d = testing_support::rectangleOfLines(400, 300); }, Tool::Piece,
          {{200, 150}});
    ASSERT_EQ(draft().pieces.size(), 1u);
    const pattern::PatternPiece& piece = draft().pieces[0];
    EXPECT_EQ(piece.arestas.size(), 4u);
    EXPECT_EQ(piece.margem, 10);
    EXPECT_TRUE(piece.ligado);
    EXPECT_EQ(lastLabel(), "Molde");
    EXPECT_EQ(canvas->selectedPieceId(), QString::fromStdString(piece.id));
    EXPECT_EQ(messages.last(), QString::fromUtf8("Molde criado: Molde 1 (4 lados, 1.200,0 cm²)."));
    // Another point of the same region must find the existing piece, so neither the piece count
    // nor the undo count grows.
    canvas->clickAt({100, 100});
    EXPECT_EQ(draft().pieces.size(), 1u);
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(messages.last(), QString::fromUtf8("Esse molde já existe: Molde 1."));
    // x = 500 lies outside the rectangle, which ends at 400, so no region encloses the click.
    canvas->clickAt({500, 100});
    EXPECT_EQ(messages.last(),
              QString::fromUtf8("Clique dentro de uma área fechada pelas linhas."));
}

TEST_F(PieceClicks, NotchesGoOnTheMiddleAndTheEndsAndComeOffAgain)
{
    begin([](pattern::Draft& d) { d.addPiece(namedPiece("A", box(0, 0, 200, 100))); }, Tool::Notch,
          {});
    // The values are type, width, depth, doubled and distance. The inset of 15 expected below is
    // not among them, as it is kept apart from the style.
    canvas->setNotchStyle(0, 3, 6, true, 4);
    canvas->clickAt({101, 1}); // within 8 px of the bottom side's middle
    ASSERT_EQ(draft().pieces[0].piques.size(), 1u);
    const pattern::PieceNotch& n = draft().pieces[0].piques[0];
    EXPECT_EQ(n.aresta, "a1");
    EXPECT_EQ(n.pos, 100);
    EXPECT_EQ(n.tipo, pattern::NotchKind::V);
    EXPECT_EQ(n.largura, 3);
    EXPECT_EQ(n.profundidade, 6);
    EXPECT_TRUE(n.duplo);
    EXPECT_EQ(n.distancia, 4);
    EXPECT_EQ(n.dentro, 15);
    EXPECT_EQ(lastLabel(), "Pique");
    EXPECT_EQ(canvas->selectedSide(), 0);
    canvas->clickAt({199.5, 1.5}); // the right side, 1.5 mm from its start (2 mm = 8 px)
    EXPECT_EQ(draft().pieces[0].piques.back().pos, 0);
    // A click on an existing notch takes it off: of the notches at 100 on the bottom and at 0 on
    // the right side, one remains.
    canvas->clickAt({100, 0});
    EXPECT_EQ(lastLabel(), "Tirar pique");
    EXPECT_EQ(draft().pieces[0].piques.size(), 1u);
    // The centre of the box is 50 mm from the nearest side, out of reach of any seam line.
    canvas->clickAt({100, 50});
    EXPECT_EQ(messages.last(), QString::fromUtf8("Clique na linha de costura de um molde."));
}

// The Grade tool's choice of a point is the tool's (tools/grade_tool_test.cpp): on the canvas its
// click on a draft without sizes asks the page for them.
TEST_F(PieceClicks, AGradeClickWithoutSizesAsksThePage)
{
    begin([](pattern::Draft& d) { d.addPiece(namedPiece("A", box(0, 0, 200, 100))); }, Tool::Grade,
          {});
    QSignalSpy asked(canvas.get(), &DraftCanvas::sizesRequested);
    // The click falls exactly on a corner, yet the piece stays unselected, because the size check
    // comes before the pick.
    canvas->clickAt({200, 100});
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(canvas->selectedPieceId().isEmpty());
}

TEST_F(PieceClicks, SideToolsPickTheNearestSide)
{
    pattern::PatternPiece curved = namedPiece("Curva", box(0, 0, 200, 100));
    curved.arestas[0].tipo = pattern::LineKind::Curva; // the bottom side sags 30 mm
    // With both ends at y = 0 and both handles at -40, the curve's middle is at 3/4 of -40, that
    // is (100, -30), where the click goes.
    curved.arestas[0].c1 = {60, -40};
    curved.arestas[0].c2 = {140, -40};
    begin([&](pattern::Draft& d) { d.addPiece(curved); }, Tool::TextNotch, {});
    // The spaces around the text must be gone in the stored notch.
    canvas->tool<drafting::TextNotchTool>()->setText(QStringLiteral("  FRENTE "));
    canvas->clickAt({100, -30}); // the middle of the curve
    ASSERT_EQ(draft().pieces[0].textos.size(), 1u);
    const pattern::PieceText& text = draft().pieces[0].textos[0];
    EXPECT_EQ(text.texto, "FRENTE");
    EXPECT_EQ(text.aresta, "a1");
    // Half the curve's length, not half its 200 mm chord.
    EXPECT_NEAR(text.pos, pattern::edgeLength(draft().pieces[0], 0) / 2, 0.5);
    EXPECT_GT(text.pos, 105);
    EXPECT_EQ(lastLabel(), "Pique texto");

    canvas->setTool(Tool::SeamAllowance);
    canvas->tool<drafting::SeamAllowanceTool>()->setAllowance(15);
    // One millimetre inside the right side, whose index is 1; the allowance goes on that side's
    // own margin.
    canvas->clickAt({199, 50});
    EXPECT_EQ(draft().pieces[0].arestas[1].margem, 15);
    EXPECT_EQ(lastLabel(), "Margem do lado");
    canvas->clickAt({500, 500});
    EXPECT_EQ(messages.last(), QString::fromUtf8("Clique num lado de um molde."));
}

} // namespace
