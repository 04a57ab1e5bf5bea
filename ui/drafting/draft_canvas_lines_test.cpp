/*
 * Drives the canvas through its line commands and checks what they leave behind: the geometry in
 * the draft, the selection, the label of the last edit, the number of undo steps and the messages
 * shown. A test builds a draft by value, hands it to the canvas, selects by id or rectangle and
 * then calls a command. The steps inside a test build on the drawing and selection left by the
 * steps before, so their order matters. An unchanged undo count or label is the proof that a
 * refused command ran no edit.
 */
#include "ui/drafting/testing/canvas_fixture.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QTimer>

#include "pattern/ops/testing/piece_fixture.h"

namespace {

using testing_support::CanvasTest;
using LineCommands = CanvasTest;

// A horizontal line from (0, 0) to (100, 0); its id.
int horizontal(pattern::Draft& d)
{
    // C++ leaves open which addPoint runs first, so the ids of the two ends may fall either way.
    // The tests reach the ends through the line's a and b.
    return d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
}

// Dereferences findLine() without a check, so the ids passed in must be lines of this draft.
core::geom::Bounds linesBox(const pattern::Draft& d, const std::vector<int>& ids)
{
    core::geom::Bounds box;
    for (int id : ids)
        box = box.united(d.lineBounds(*d.findLine(id)));
    return box;
}

TEST_F(LineCommands, PastesFanOutAfterACopyAndLandInPlaceAfterACut)
{
    pattern::Draft d;
    horizontal(d);
    canvas->setDraft(d);
    struct Case
    {
        double scale;
        double step; // mm between pastes
    };
    // 20 pixels are 40 mm at scale 0.5. At scale 4 they are 5 mm, which the minimum raises to 10.
    for (const Case c : {Case{0.5, 40}, Case{4, 10}}) {
        SCOPED_TRACE(c.scale);
        canvas->setZoom(c.scale, {50, 0});
        canvas->select(draft().lines[0].id, -1);
        ASSERT_EQ(canvas->copyLines(), 1);
        for (int n = 1; n <= 3; ++n) {
            ASSERT_EQ(canvas->pasteLines(), 1);
            const core::geom::Bounds box = linesBox(draft(), canvas->lineSelection());
            EXPECT_NEAR(box.minX, n * c.step, 1e-9);
            EXPECT_NEAR(box.minY, -n * c.step, 1e-9);
        }
        EXPECT_EQ(lastLabel(), "Colar linhas");
    }
    // A fresh draft drops the pasted lines, so that cutting the one line leaves none.
    canvas->setDraft(d);
    canvas->select(draft().lines[0].id, -1);
    EXPECT_EQ(canvas->cutLines(), 1);
    EXPECT_TRUE(draft().lines.empty());
    EXPECT_EQ(lastLabel(), "Recortar linhas");
    canvas->pasteLines();
    // A cut sets the paste count so that the first paste has no offset, hence the exact
    // comparison.
    EXPECT_EQ(linesBox(draft(), canvas->lineSelection()), (core::geom::Bounds{0, 0, 100, 0}));
    const std::size_t steps = undoCount();
    canvas->select(-1, -1);
    EXPECT_EQ(canvas->cutLines(), 0) << "nothing selected, although the clipboard holds lines";
    EXPECT_EQ(messages.back(), QString("Nada para copiar: selecione linhas (clique ou caixa)."));
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(LineCommands, DeleteTakesDrawingItemsBeforePieces)
{
    pattern::Draft d;
    horizontal(d);
    const int loose = d.addPoint({50, 50});
    pattern::PatternPiece p = pattern::testing::polygonPiece({{0, 100}, {50, 100}, {0, 150}});
    p.id = "m1";
    d.addPiece(p);
    canvas->setDraft(d);
    canvas->selectInRect({40, 40}, {60, 60}, false, false); // the loose point alone
    // Now a point from the rectangle and a piece are both selected, which is what tests the order
    // of preference in deleteSelection().
    canvas->selectPiece("m1", -1);
    canvas->deleteSelection();
    EXPECT_EQ(lastLabel(), "Apagar linha") << "one point of a box selection";
    EXPECT_FALSE(draft().findPoint(loose));
    EXPECT_EQ(draft().pieces.size(), 1u);
    canvas->selectPiece("m1", -1);
    canvas->deleteSelection();
    EXPECT_TRUE(draft().pieces.empty());
    EXPECT_EQ(lastLabel(), "Apagar molde");
    canvas->deleteSelection(); // nothing selected: nothing happens
    // The label is still that of the piece's deletion, so the last call ran no edit.
    EXPECT_EQ(lastLabel(), "Apagar molde");
}

TEST_F(LineCommands, TransformsAboutTheSelection)
{
    pattern::Draft d;
    const int line = horizontal(d);
    canvas->setDraft(d);
    canvas->select(line, -1);
    ASSERT_TRUE(canvas->mirrorLines(true, true));
    EXPECT_EQ(lastLabel(), "Copiar espelhando");
    // The copy is mirrored about the line's right edge, x = 100, so 0 to 100 becomes 100 to 200.
    EXPECT_EQ(linesBox(draft(), canvas->lineSelection()), (core::geom::Bounds{100, 0, 200, 0}));
    canvas->select(line, -1);
    ASSERT_TRUE(canvas->mirrorLines(true, false));
    // In place, the axis runs through the centre at x = 50 and the two ends swap sides.
    EXPECT_EQ(draft().pointPos(draft().findLine(line)->a), (core::Vec2{100, 0}));
    canvas->select(line, -1);
    ASSERT_TRUE(canvas->rotateLines(90, false));
    // A quarter turn about (50, 0) stands the line upright at x = 50, from y = -50 to 50.
    const core::geom::Bounds turned = linesBox(draft(), {line});
    EXPECT_NEAR(turned.minX, 50, 1e-9);
    EXPECT_NEAR(turned.maxY - turned.minY, 100, 1e-9);
    // Three more quarter turns complete the circle. This works without selecting again because a
    // transform leaves its result selected. End b was put at the origin by the mirroring and
    // returns there, apart from rounding.
    for (int i = 0; i < 3; ++i)
        canvas->rotateLines(90, false);
    EXPECT_NEAR(draft().pointPos(draft().findLine(line)->b).x, 0, 1e-9);
    EXPECT_NEAR(draft().pointPos(draft().findLine(line)->b).y, 0, 1e-9);
    const std::size_t steps = undoCount();
    EXPECT_FALSE(canvas->scaleLines(0, false));
    EXPECT_EQ(undoCount(), steps);
    ASSERT_TRUE(canvas->scaleLines(50, true));
    // Half size about (50, 0) gives 25 to 75.
    const core::geom::Bounds half = linesBox(draft(), canvas->lineSelection());
    EXPECT_NEAR(half.minX, 25, 1e-9);
    EXPECT_NEAR(half.maxX, 75, 1e-9);
    canvas->select(-1, -1);
    EXPECT_FALSE(canvas->moveLines({1, 1}, false));
    EXPECT_EQ(messages.back(), QString("Selecione as linhas primeiro (clique numa linha ou faça "
                                       "uma caixa em volta)."));
}

TEST_F(LineCommands, JoinSmoothInsertLengthAndAuxiliary)
{
    pattern::Draft d;
    const int a = d.addPoint({0, 0}), m = d.addPoint({50, 10}), b = d.addPoint({100, 0});
    d.addLine(a, m);
    d.addLine(m, b);
    canvas->setDraft(d);
    // No point is selected yet, so the join must fail without an undo step and with exactly one
    // message.
    EXPECT_FALSE(canvas->joinSelectedPoint());
    EXPECT_EQ(messages.size(), 1) << "the operation's own message";
    EXPECT_EQ(undoCount(), 0u);
    canvas->select(-1, m);
    ASSERT_TRUE(canvas->joinSelectedPoint());
    ASSERT_EQ(draft().lines.size(), 1u);
    EXPECT_EQ(canvas->selectedLine(), draft().lines[0].id);
    EXPECT_EQ(lastLabel(), "Juntar linhas");
    EXPECT_TRUE(messages.back().startsWith(QString::fromUtf8("Linhas juntadas numa curva só")));
    canvas->insertPointAt({50, 8});
    EXPECT_EQ(lastLabel(), "Inserir ponto");
    EXPECT_GE(canvas->selectedPoint(), 0);
    EXPECT_EQ(draft().lines.size(), 2u);
    QString error;
    // insertPointAt() left the new point selected and no line, so the length has nothing to act
    // on.
    EXPECT_FALSE(canvas->applyLineLength(80, 1, &error));
    EXPECT_EQ(error, QString("Selecione uma linha."));
    canvas->select(draft().lines[0].id, -1);
    ASSERT_TRUE(canvas->applyLineLength(80, 1, &error));
    EXPECT_NEAR(draft().lineLength(draft().lines[0]), 80, 1e-3);
    EXPECT_EQ(lastLabel(), "Comprimento");
    canvas->setLineAuxiliary(true);
    EXPECT_EQ(lastLabel(), "Linha auxiliar");
    const std::size_t steps = undoCount();
    canvas->setLineAuxiliary(true);
    EXPECT_EQ(undoCount(), steps) << "already auxiliary";
}

TEST_F(LineCommands, ThePointDialogMovesThePointInMillimetres)
{
    pattern::Draft d;
    horizontal(d);
    canvas->setDraft(d);
    const int p = draft().lines[0].b;
    // Queues the answer before the dialog opens. exec() blocks the test, and the zero timer fires
    // inside the dialog's own event loop, where the dialog is the active modal widget.
    auto answer = [](bool ok, double x, double y) {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Posição do ponto"));
            dialog->findChild<QDoubleSpinBox*>("pontoX")->setValue(x);
            dialog->findChild<QDoubleSpinBox*>("pontoY")->setValue(y);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    answer(false, 1, 2);
    canvas->editPointPosition(p);
    // A cancelled dialog leaves no undo step, even though both fields were changed.
    EXPECT_EQ(undoCount(), 0u);
    answer(true, 120.25, -7);
    canvas->editPointPosition(p);
    // 120.25 lies beyond the default range of a spin box and -7 below it, so this also covers the
    // range set by the dialog.
    EXPECT_EQ(draft().pointPos(p), (core::Vec2{120.25, -7}));
    EXPECT_EQ(lastLabel(), "Mover ponto");
}

TEST_F(LineCommands, SelectAllAndInvertReport)
{
    pattern::Draft d;
    horizontal(d);
    d.addPoint({50, 50});
    canvas->setDraft(d);
    canvas->selectAll();
    // The line's two end points are not listed as selected points; only the loose one is. One line
    // and one point make the 2 of the message.
    EXPECT_EQ(canvas->lineSelection().size(), 1u);
    EXPECT_EQ(canvas->pointSelection().size(), 1u);
    EXPECT_EQ(messages.back(),
              QString::fromUtf8("2 linha(s) e pontos selecionados (os moldes não entram). "
                                "Delete apaga."));
    canvas->invertSelection();
    // Everything was selected before, so inverting leaves no line.
    EXPECT_TRUE(canvas->lineSelection().empty());
    EXPECT_EQ(messages.back(), QString::fromUtf8("Seleção invertida: 0 linha(s)."));
}

} // namespace
