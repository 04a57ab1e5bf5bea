#include "ui/drafting/testing/canvas_fixture.h"

#include <QSignalSpy>

#include "pattern/ops/testing/piece_fixture.h"

namespace {

using testing_support::CanvasTest;

// A draft with one free 100 × 60 piece "m1".
pattern::Draft onePiece()
{
    pattern::Draft d;
    pattern::PatternPiece p =
        pattern::testing::polygonPiece({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    p.id = "m1";
    d.addPiece(p);
    return d;
}

// What the canvas does after its document's edits; the pipeline itself is the document's
// (model/draft_document_test.cpp).
using EditPipeline = CanvasTest;

TEST_F(EditPipeline, AnEditIsOneChangeOfTheCanvasAndAFailedOneIsMeasured)
{
    QSignalSpy changed(canvas.get(), &DraftCanvas::changed);
    EXPECT_TRUE(canvas->runEdit("Reta", [](pattern::Draft& d, std::string&) {
        return d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0})) > 0;
    }));
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(canvas->runEdit("Aparar", [](pattern::Draft&, std::string& e) {
        e = "Clique no pedaço da linha que vai sair.";
        return false;
    }));
    EXPECT_EQ(messages, QStringList{"Clique no pedaço da linha que vai sair."});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(EditPipeline, UndoDropsASelectedLineThatIsGone)
{
    canvas->runEdit("Reta", [](pattern::Draft& d, std::string&) {
        return d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0})) > 0;
    });
    canvas->select(draft().lines[0].id, -1);
    canvas->undo();
    EXPECT_EQ(canvas->selectedLine(), -1);
}

using TabState = CanvasTest;

TEST_F(TabState, AStoredViewComesBackExactlyAndANewOneFits)
{
    canvas->document()->runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({3, 4}); });
    canvas->setZoom(2.5, {100, 50});
    DraftTabState saved = canvas->saveState();
    EXPECT_TRUE(saved.viewStored);
    EXPECT_EQ(saved.undo.size(), 1u);
    canvas->setDraft({});
    canvas->loadState(saved);
    EXPECT_DOUBLE_EQ(canvas->scale(), 2.5);
    EXPECT_DOUBLE_EQ(canvas->originX(), saved.originX);
    EXPECT_DOUBLE_EQ(canvas->originY(), saved.originY);
    EXPECT_EQ(undoCount(), 1u);
    DraftTabState fresh;
    fresh.viewStored = false;
    canvas->loadState(fresh);
    EXPECT_NEAR(canvas->scale(), std::min(0.88 * 700 / 660, 0.88 * 1000 / 1020), 1e-12);
}

TEST_F(TabState, ANewDraftForgetsTheSelectedPiecesOfTheOld)
{
    pattern::Draft d = onePiece();
    pattern::PatternPiece second = d.pieces[0];
    second.id = "m2";
    d.addPiece(second);
    canvas->setDraft(d);
    canvas->selectPieces({"m1", "m2"});
    canvas->setDraft(d); // another file whose pieces have the same ids
    EXPECT_TRUE(canvas->selectedPieces().isEmpty());
    canvas->deleteSelection();
    EXPECT_EQ(draft().pieces.size(), 2u);
}

using RestorePoints = CanvasTest;

TEST_F(RestorePoints, GoingBackDropsTheSelection)
{
    canvas->setDraft(onePiece());
    canvas->document()->addRestorePoint("Base");
    canvas->selectPiece("m1", 0);
    EXPECT_FALSE(canvas->revertToRestorePoint(1));
    EXPECT_EQ(canvas->selectedPieceId(), QString("m1"));
    EXPECT_TRUE(canvas->revertToRestorePoint(0));
    EXPECT_TRUE(canvas->selectedPieceId().isEmpty());
    EXPECT_EQ(canvas->selectedSide(), -1);
}

} // namespace
