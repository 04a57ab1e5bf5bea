// The marker's piece commands in the real window.
#include "app/shell/marker_tabs.h"
#include "app/shell/piece_commands.h"
#include "app/shell/testing/window_fixture.h"
#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/marker/side_panel.h"

namespace {

using marker_testing::place;
using marker_testing::rectangle;
using testing_support::WindowTest;

// The tests name the placed pieces by index: 0, 1 and 2 are the FRENTE copies and 3 is the MANGA.
// Adding or reordering pieces in SetUp therefore shifts the literals and expected lists in each
// test.
class PieceCommandsTest : public WindowTest
{
  protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line already reads the window.
        WindowTest::SetUp();
        doc = window->currentDocument();
        // The selvage cases in PlaceByHandKeepsThePieceOnTheFabric depend on this width: a FRENTE
        // 100 across can have its centre no further than 1000 - 50 = 950.
        doc->setFabricWidth(1000);
        // Three copies of FRENTE (the first two on the fabric, the third below it), one MANGA.
        place(*doc, {rectangle(200, 100, 150, 100, "FRENTE", "M", "P"),
                     rectangle(200, 100, 450, 100, "FRENTE", "M", "G"),
                     rectangle(200, 100, 150, 1200, "FRENTE", "M", "P"),
                     rectangle(100, 100, 700, 100, "MANGA", "M", "P")});
    }
    PieceCommands* commands() const { return window->pieceCommands(); }
    Document* doc = nullptr;
};

TEST_F(PieceCommandsTest, FixAndReleaseTheSelection)
{
    SidePanel* panel = window->currentSidePanel();
    // Starting from 0 makes the switch to 1 caused by fixing visible.
    panel->setPinnedMode(0);
    doc->setSelection({0, 1}, 1);
    doc->setFixed({0}, true);
    window->toggleFixed(); // one of two fixed: fixes both
    EXPECT_TRUE(doc->pieces()[0].state.fixed && doc->pieces()[1].state.fixed);
    EXPECT_EQ(panel->pinnedMode(), 1);
    EXPECT_EQ(statusText(), "2 peça(s) fixada(s): o encaixe automático mantém no lugar.");
    // Fixing left the mode at 1. Setting it back to 0 lets the last check show that a release does
    // not set it again.
    panel->setPinnedMode(0);
    window->toggleFixed();
    EXPECT_FALSE(doc->pieces()[0].state.fixed || doc->pieces()[1].state.fixed);
    EXPECT_EQ(panel->pinnedMode(), 0); // releasing never changes it
    EXPECT_EQ(statusText(), "2 peça(s) solta(s).");
}

TEST_F(PieceCommandsTest, RemoveAndRestore)
{
    // The undo count taken here shows that removing with an empty selection pushes no undo step.
    const int steps = doc->undoStack()->count();
    window->removeSelectionFromMarker(); // nothing selected
    EXPECT_EQ(doc->undoStack()->count(), steps);
    commands()->restoreDeleted();
    EXPECT_EQ(statusText(), "Nenhuma peça apagada.");
    doc->setSelection({0, 3}, 3);
    window->removeSelectionFromMarker();
    EXPECT_TRUE(doc->selection().empty());
    EXPECT_EQ(doc->undoStack()->undoText(), "Tirar do encaixe");
    EXPECT_TRUE(statusText().startsWith("2 peça(s) fora do risco, embaixo do tecido."));
    doc->select(1);
    doc->suppressSelection();
    // The two pieces removed above are still pieces of the document, only off the fabric, so the
    // restore counts just the one suppressed here.
    commands()->restoreDeleted();
    EXPECT_EQ(statusText(), "1 peça(s) de volta, embaixo do tecido.");
    // Only the end of this message is compared, which leaves its leading count unchecked.
    commands()->removeUnfixedFromFabric();
    EXPECT_TRUE(statusText().endsWith("peça(s) fora do tecido. Arraste os moldes da lista da "
                                      "esquerda para o risco."));
}

TEST_F(PieceCommandsTest, TheMouldListStepsThroughTheCopies)
{
    std::vector<int> found;
    // Four calls for three matching copies: the search goes 0, 1, 2 and then wraps to 0. The empty
    // size matches P and G alike, otherwise piece 1 would be skipped.
    for (int i = 0; i < 4; ++i) {
        commands()->findMouldPiece(doc, "M", "FRENTE", "");
        found.push_back(doc->currentPiece());
    }
    EXPECT_EQ(found, (std::vector<int>{0, 1, 2, 0}));
    commands()->findMouldPiece(doc, "M", "FRENTE", "G");
    EXPECT_EQ(doc->currentPiece(), 1);
    commands()->findMouldPiece(doc, "M", "GOLA", "P");
    EXPECT_EQ(statusText(), "Nenhuma peça GOLA P no encaixe (suprimida ou quantidade 0).");
    Document other;
    commands()->findMouldPiece(&other, "M", "FRENTE", ""); // another page's list: nothing
    EXPECT_EQ(doc->currentPiece(), 1);
}

TEST_F(PieceCommandsTest, PlaceByHandKeepsThePieceOnTheFabric)
{
    // `drop` is the point handed to placeManually and `laid` the expected centre. A FRENTE is 200
    // by 100, so its centre stays at least 100 from the start of the fabric and 50 from either
    // selvage: x -30 becomes 100, y 10 becomes 50 and y 990 becomes 950.
    struct Row
    {
        const char* what;
        core::Vec2 drop;
        core::Vec2 laid;
    };
    // The third FRENTE (off the fabric) is taken first, then the first two.
    const Row rows[] = {
        {"beyond the far selvage: its box ends at the width", {900, 990}, {900, 950}},
        {"before the start of the fabric", {-30, 400}, {100, 400}},
        {"above the near selvage", {600, 10}, {600, 50}},
    };
    // Each placement fixes its piece, and fixed pieces are passed over, so three drops take three
    // different copies.
    std::vector<int> laid;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        window->placeManually("M", "FRENTE", "", r.drop);
        const MarkerPiece& p = doc->pieces()[static_cast<size_t>(doc->currentPiece())];
        laid.push_back(p.index);
        EXPECT_EQ(core::Vec2(p.state.x, p.state.y), r.laid);
        EXPECT_TRUE(p.state.fixed);
        EXPECT_EQ(doc->undoStack()->undoText(), "Encaixar à mão");
    }
    EXPECT_EQ(laid, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(window->currentSidePanel()->pinnedMode(), 1);
    // All three copies are fixed by now, so both calls end in a message. The size appears in it
    // only when one was asked for.
    window->placeManually("M", "FRENTE", "P", {500, 500});
    EXPECT_EQ(statusText(), "Todas as peças de FRENTE tam. P já estão fixadas no risco.");
    window->placeManually("M", "FRENTE", "", {500, 500});
    EXPECT_EQ(statusText(), "Todas as peças de FRENTE já estão fixadas no risco.");
    // A suppressed copy comes back where it is dropped.
    doc->select(3);
    // This moves the MANGA to the suppressed list, so the placement below must bring it back and
    // leave that list empty.
    doc->suppressSelection();
    window->placeManually("M", "MANGA", "P", {300, 300});
    EXPECT_EQ(statusText(), "MANGA · P voltou para o encaixe e ficou fixada.");
    EXPECT_TRUE(doc->suppressed().empty());
}

} // namespace
