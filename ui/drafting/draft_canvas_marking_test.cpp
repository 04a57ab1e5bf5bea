/*
 * Exercises the marking tools the way a user does: a tool is chosen, its options are set, and the
 * canvas is clicked at model positions. The outcome is read from the piece or the dimensions in
 * the draft, from the label of the last edit and from the last message. Tools that need several
 * clicks keep a step number, so the clicks of a test form one sequence; a refused click must leave
 * that step where it was. Expected areas and positions follow from the plain rectangles the scenes
 * are built of.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>

#include "core/geometry/geom.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/tools/hem_tool.h"
#include "ui/drafting/tools/inner_dart_tool.h"
#include "ui/drafting/tools/pleat_tool.h"
#include "ui/drafting/tools/seam_allowance_tool.h"
#include "ui/drafting/tools/text_notch_tool.h"

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;
using testing_support::outlineArea;
using Tool = DraftCanvas::Tool;

// Adds a ready scene of two separate rectangles, so a test can also click the wrong piece or the
// empty space around them.
class Marking : public CanvasTest
{
  protected:
    // One 300 × 600 piece at the origin, another to its right, at 1 px/mm.
    void twoPieces(Tool tool)
    {
        begin(
            [](pattern::Draft& d) {
                d.addPiece(namedPiece("Saia", box(0, 0, 300, 600)));
                d.addPiece(namedPiece("Outra", box(500, 0, 200, 200)));
            },
            tool, {});
        canvas->setZoom(1, {350, 300});
        // Drops whatever was reported while the scene was set up, so messages.last() speaks of the
        // clicks in the test.
        messages.clear();
    }
    // The piece "Saia", which is added first. It is fetched from the draft on each call, so it
    // shows the state after the latest edit.
    const pattern::PatternPiece& first() const { return draft().pieces[0]; }
};

TEST_F(Marking, SidesBecomeFoldsAllowancesAndHems)
{
    // The message is written in the current display unit: the 30 mm hem is expected as 3,00 cm.
    units::setCurrent(units::Unit::Cm);
    twoPieces(Tool::Hem);
    canvas->tool<drafting::HemTool>()->setHem(30, 2, 10, true);
    // The bottom side of the piece, stored as edge 0; the click at (300, 300) further down hits
    // the right side, edge 1.
    canvas->clickAt({150, 0});
    EXPECT_EQ(first().arestas[0].barraDobras, 2);
    EXPECT_EQ(first().arestas[0].margem, 30);
    EXPECT_EQ(lastLabel(), "Barra");
    EXPECT_EQ(messages.last(), QString::fromUtf8("Barra de 3,00 cm com 2 dobra(s)."));
    // Fold counts outside the range are brought to the nearest allowed one: 0 becomes 1 and 5
    // becomes 2.
    for (int stored : {0, 5}) {
        SCOPED_TRACE(stored);
        canvas->tool<drafting::HemTool>()->setHem(30, 2, 10, true);
        DraftCanvas& c = *canvas;
        // As a value read from an old store would be.
        c.tool<drafting::HemTool>()->setHem(30, stored, 10, true);
        c.clickAt({300, 300});
        EXPECT_EQ(first().arestas[1].barraDobras, stored == 0 ? 1 : 2);
    }
    canvas->setTool(Tool::SeamAllowance);
    canvas->tool<drafting::SeamAllowanceTool>()->setFold(true);
    canvas->clickAt({150, 0});
    // Turning the side into a fold takes away its seam and also undoes the hem made above: no
    // folds, and the allowance back to -1.
    EXPECT_FALSE(first().arestas[0].costura);
    EXPECT_EQ(first().arestas[0].barraDobras, 0);
    EXPECT_EQ(first().arestas[0].margem, -1);
    EXPECT_EQ(lastLabel(), "Lado em dobra");
    canvas->tool<drafting::SeamAllowanceTool>()->setFold(false);
    canvas->tool<drafting::SeamAllowanceTool>()->setAllowance(12);
    canvas->clickAt({150, 0});
    // Giving the same side an allowance again turns its seam back on.
    EXPECT_TRUE(first().arestas[0].costura);
    EXPECT_EQ(first().arestas[0].margem, 12);
    EXPECT_EQ(lastLabel(), "Margem do lado");
}

TEST_F(Marking, ABlankTextIsRefused)
{
    twoPieces(Tool::TextNotch);
    // Spaces alone count as no text, so the click adds neither a text nor an undo step.
    canvas->tool<drafting::TextNotchTool>()->setText(QStringLiteral("   "));
    canvas->clickAt({150, 0});
    EXPECT_TRUE(first().textos.empty());
    EXPECT_EQ(messages.last(), QString::fromUtf8("Escreva o texto na caixa primeiro."));
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(Marking, PleatsOpenTwiceOrFourTimesTheirDepth)
{
    struct Case
    {
        bool boxPleat;
        const char* label;
        const char* opens;
    };
    // For a depth of 15 mm the knife pleat opens 2 × 15 = 30 mm and the box pleat 4 × 15 = 60 mm.
    const Case cases[] = {{false, "Prega faca", "30,0 mm"}, {true, "Prega macho", "60,0 mm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        twoPieces(Tool::Pleat);
        canvas->tool<drafting::PleatTool>()->setOptions(15, c.boxPleat);
        const double before = outlineArea(first());
        canvas->clickAt({150, 600});
        canvas->clickAt({600, 100}); // another piece's contour: refused
        EXPECT_EQ(messages.last(), QString::fromUtf8("Clique no contorno do mesmo molde."));
        // The refused click keeps the first one, so the next click on the right piece completes
        // the pleat.
        EXPECT_EQ(canvas->step(), 1);
        canvas->clickAt({150, 0});
        EXPECT_EQ(lastLabel(), c.label);
        EXPECT_EQ(canvas->step(), 0);
        // The piece is 600 mm high and widens by the opening, so its area grows by 30 × 600 =
        // 18000 mm² or 60 × 600 = 36000 mm².
        EXPECT_NEAR(outlineArea(first()) - before, (c.boxPleat ? 4 : 2) * 15 * 600, 1);
        EXPECT_TRUE(messages.last().contains(QString::fromUtf8("(abre %1 no molde)").arg(c.opens)))
            << messages.last().toStdString();
    }
}

TEST_F(Marking, InnerDartInsideAPieceOnly)
{
    twoPieces(Tool::InnerDart);
    canvas->tool<drafting::InnerDartTool>()->setOptions(30, 140, 90);
    // Outside both pieces, so the tool answers with its instruction and waits for another click.
    canvas->clickAt({900, 900});
    EXPECT_EQ(messages.last(),
              QString::fromUtf8("Clique dentro de um molde, onde fica o meio da pence."));
    const double before = outlineArea(first());
    canvas->clickAt({150, 300});
    EXPECT_EQ(lastLabel(), "Pence interna");
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_GE(first().marcasInternas.size(), 1u);
    // An inner dart is stored as marks inside the piece and takes nothing away from the contour.
    EXPECT_NEAR(outlineArea(first()), before, 1e-6) << "the outline stays";
}

TEST_F(Marking, DimensionsByThreeClicksAndDeletedByOne)
{
    begin(
        [](pattern::Draft& d) {
            d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
        },
        Tool::Dimension, {{0, 0}});
    canvas->clickAt({0.01, 0}); // within 0.05 of the first
    EXPECT_EQ(messages.last(), QString::fromUtf8("Clique outro ponto (diferente do primeiro)."));
    EXPECT_EQ(canvas->step(), 1);
    canvas->clickAt({100, 0});
    canvas->clickAt({50, -30}); // right of a → b
    ASSERT_EQ(draft().dimensions.size(), 1u);
    const pattern::Dimension& dim = draft().dimensions[0];
    // The offset is signed: the third click lies 30 below a line that runs to the right, which
    // gives -30.
    EXPECT_EQ(dim.afastamento, -30);
    // The ids are looked up by position, because the order of the two addPoint calls in the scene
    // is not fixed.
    EXPECT_EQ(dim.pa, draft().nearestPoint({0, 0}, 0.01));
    EXPECT_EQ(dim.pb, draft().nearestPoint({100, 0}, 0.01));
    EXPECT_EQ(lastLabel(), "Cota");
    EXPECT_EQ(canvas->dimensionAt({60, -31}), 0) << "near its measure line";
    // Halfway between the measured line at y = 0 and the measure line at y = -30, too far from the
    // latter to pick it.
    EXPECT_EQ(canvas->dimensionAt({60, -15}), -1);
    // With no dimension in progress, a click on an existing one deletes it instead of starting
    // another.
    canvas->clickAt({60, -31});
    EXPECT_TRUE(draft().dimensions.empty());
    EXPECT_EQ(lastLabel(), "Apagar cota");
    EXPECT_EQ(canvas->step(), 0);
}

TEST_F(Marking, DartsCreatedOnASideMovedFromTheirApexRefusedAtACorner)
{
    twoPieces(Tool::Dart);
    // The box's Enter has no piece to work on before the first click and must say so.
    canvas->applyFanDartBox();
    EXPECT_EQ(messages.last(), QString::fromUtf8("Primeiro clique no molde."));
    canvas->clickAt({0, 0}); // a plain corner
    // A refused corner does not count as the first click.
    EXPECT_EQ(canvas->step(), 0);
    EXPECT_TRUE(messages.last().startsWith(QString::fromUtf8("Isso é um canto")));
    canvas->clickAt({150, 600}); // the top side
    EXPECT_EQ(canvas->dartMode(), 2);
    EXPECT_EQ(canvas->step(), 1);
    canvas->clickAt({150, 500}); // the apex 100 mm in
    EXPECT_EQ(lastLabel(), "Criar pence");
    EXPECT_EQ(canvas->dartMode(), 0);
    // The apex is a vertex now: a click on it starts a transfer.
    int apex = -1;
    // The new apex is found by asking each vertex, since its index depends on how the dart was
    // inserted into the contour.
    for (size_t v = 0; v < first().vertices.size(); ++v)
        if (pattern::pieceops::isDartApex(first(), v))
            apex = static_cast<int>(v);
    ASSERT_GE(apex, 0);
    canvas->clickAt(first().vertices[size_t(apex)].pos);
    EXPECT_EQ(canvas->dartMode(), 1);
    canvas->clickAt({300, 300}); // the right side
    EXPECT_EQ(lastLabel(), "Transferir pence");
    EXPECT_EQ(messages.last(), QString::fromUtf8("Pence transferida (mesmo ângulo, mesmo bico)."));
}

TEST_F(Marking, ATypedDartLengthPutsTheApexStraightIn)
{
    twoPieces(Tool::Dart);
    canvas->clickAt({150, 0}); // the bottom side
    auto* length = canvas->findChild<QDoubleSpinBox*>(QStringLiteral("penceComprimento"));
    ASSERT_TRUE(length);
    length->setValue(120);
    // The key goes straight to the spin box through sendEvent(), so the test depends on neither
    // keyboard focus nor a visible window.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(length, &enter);
    EXPECT_EQ(lastLabel(), "Criar pence");
    bool found = false;
    // The side's middle is (150, 0) and the typed length 120, so a vertex must appear at (150,
    // 120).
    for (const pattern::PieceVertex& v : first().vertices)
        found = found || (v.pos - core::Vec2{150, 120}).length() < 1e-6;
    EXPECT_TRUE(found) << "an apex 120 mm above the bottom side's middle";
    EXPECT_TRUE(messages.last().startsWith(QString::fromUtf8("Pence criada:")));
}

} // namespace
