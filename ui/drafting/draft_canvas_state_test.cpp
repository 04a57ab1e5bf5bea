/*
 * Checks how the canvas keeps its selection, view and signals in step with a document that is
 * edited, undone, swapped, destroyed or taken back to a restore point. The edits go through the
 * canvas or straight to the document, and the results are read from the canvas, its message list
 * and a spy on the changed signal. Several tests use ids that exist in both the old and the new
 * state, since a stale selection shows itself only then.
 */
#include "ui/drafting/testing/canvas_fixture.h"

#include <QSignalSpy>

#include <memory>

#include "ui/drafting/model/testing/one_piece_draft.h"

namespace {

using testing_support::CanvasTest;
using testing_support::onePieceDraft;

// What the canvas does after its document's edits; the pipeline itself is the document's
// (model/draft_document_test.cpp).
using EditPipeline = CanvasTest;

TEST_F(EditPipeline, AnEditIsOneChangeOfTheCanvasAndAFailedOneIsMeasured)
{
    QSignalSpy changed(canvas.get(), &DraftCanvas::changed);
    // The edit succeeds when addLine returns an id above 0. Two points and a line still make one
    // undo step and one changed signal.
    EXPECT_TRUE(canvas->runEdit("Reta", [](pattern::Draft& d, std::string&) {
        return d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0})) > 0;
    }));
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(changed.count(), 1);
    // The false return and the text in e travel through the document's report to the canvas's
    // messages. The count of changed signals must stay at 1.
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
    // The line is selected before the undo that removes it, so an id left behind would show in
    // selectedLine.
    canvas->select(draft().lines[0].id, -1);
    canvas->undo();
    EXPECT_EQ(canvas->selectedLine(), -1);
}

// The page shows one document per tab on the canvas.
using ShownDocument = CanvasTest;

TEST_F(ShownDocument, AStoredViewComesBackExactlyAndANewOneFits)
{
    DraftDocument* first = canvas->document();
    first->runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({3, 4}); });
    canvas->setZoom(2.5, {100, 50});
    const QPointF origin = canvas->view().origin();
    // This document is destroyed at the end of the test while the canvas shows the first one, so
    // the canvas only drops its entry for it.
    DraftDocument other;
    canvas->setDocument(&other);
    // The ratios are about 0.933 and 0.863; the smaller one must win for the whole sheet to fit,
    // so the second decides.
    EXPECT_NEAR(canvas->scale(), std::min(0.88 * 700 / 660, 0.88 * 1000 / 1020), 1e-12);
    EXPECT_EQ(undoCount(), 0u);
    QSignalSpy changed(canvas.get(), &DraftCanvas::changed);
    // Edits the first document while it is hidden. The edit must stay silent, yet it counts in the
    // undo history once the document is shown again, which gives 2 below.
    first->runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({5, 6}); });
    EXPECT_EQ(changed.count(), 0) << "a document not shown is not the canvas's news";
    canvas->setDocument(first);
    // The single signal is that of the switch itself, not a late one for the hidden edit.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(canvas->scale(), 2.5);
    EXPECT_DOUBLE_EQ(canvas->originX(), origin.x());
    EXPECT_DOUBLE_EQ(canvas->originY(), origin.y());
    EXPECT_EQ(undoCount(), 2u);
}

TEST_F(ShownDocument, OneDestroyedWhileShownLeavesTheCanvasOnItsOwn)
{
    DraftDocument* own = canvas->document();
    auto shown = std::make_unique<DraftDocument>();
    shown->runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({3, 4}); });
    canvas->setDocument(shown.get());
    ASSERT_EQ(draft().points.size(), 1u);
    // Destroying the shown document makes the canvas fall back to its own, empty one. The edit and
    // the picture afterwards prove that nothing still reaches for the old pointer.
    shown.reset();
    EXPECT_EQ(canvas->document(), own);
    EXPECT_TRUE(draft().points.empty());
    EXPECT_TRUE(canvas->runEdit("Reta", [](pattern::Draft& d, std::string&) {
        return d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0})) > 0;
    }));
    EXPECT_FALSE(picture().isNull());
}

TEST_F(ShownDocument, ANewDraftForgetsTheSelectedPiecesOfTheOld)
{
    pattern::Draft d = onePieceDraft();
    pattern::PatternPiece second = d.pieces[0];
    second.id = "m2";
    d.addPiece(second);
    canvas->setDraft(d);
    canvas->selectPieces({"m1", "m2"});
    canvas->setDraft(d); // another file whose pieces have the same ids
    EXPECT_TRUE(canvas->selectedPieces().isEmpty());
    // With the old selection still in force, this would remove m1 and m2 from the new draft, as
    // the ids are the same.
    canvas->deleteSelection();
    EXPECT_EQ(draft().pieces.size(), 2u);
}

using RestorePoints = CanvasTest;

TEST_F(RestorePoints, GoingBackDropsTheSelection)
{
    canvas->setDraft(onePieceDraft());
    canvas->document()->addRestorePoint("Base");
    canvas->selectPiece("m1", 0);
    // Only index 0 exists after one restore point, so index 1 is refused and the selected piece
    // must survive the failed call.
    EXPECT_FALSE(canvas->revertToRestorePoint(1));
    EXPECT_EQ(canvas->selectedPieceId(), QString("m1"));
    EXPECT_TRUE(canvas->revertToRestorePoint(0));
    EXPECT_TRUE(canvas->selectedPieceId().isEmpty());
    EXPECT_EQ(canvas->selectedSide(), -1);
}

} // namespace
