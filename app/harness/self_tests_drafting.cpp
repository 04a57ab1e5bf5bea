// The drafting self test: the pattern page worked the way a pattern maker works it, step by
// step, with one check line per expectation. Tools are switched on the drafting canvas, values
// typed into the tools, the floating input box and the coordinate box, mouse and key events
// sent at model points, option panels set, files saved and read back; after each step the
// drawing, the pieces, the canvas state or the written files are checked.
//
// Most phases build their own drawing: they keep the page's draft, work on a new empty one and
// give the kept one back at their end, so that later phases find the drawing they expect. No
// check stops the run; the summary "MODELAGEM: N falha(s)" ends it with 1 when one failed.
//
// This file runs the phases in order; self_tests_drafting.h holds the terms they share and
// the state one phase leaves for a later one, and each self_tests_drafting_<family>.cpp
// holds a family of phases with the helpers only it uses.
//
// This file runs the phases in order; self_tests_drafting.h holds the terms they share and
// the state one phase leaves for a later one, and each self_tests_drafting_<family>.cpp
// holds a family of phases with the helpers only it uses.
#include "app/harness/self_tests_drafting.h"
#include "app/harness/self_tests.h"
#include "app/shell/action_table.h"
#include "core/units/units.h"

#include <QAction>

namespace harness {

void DraftingTest::run()
{
    const units::Unit startUnit = units::current();
    pageAndStart();
    typedRectangle();
    floatingInputBox();
    curveThroughThree();
    magnets();
    measure();
    dragAndTypedMove();
    piecesLinkedToTheDrawing();
    pointByCoordinate();
    guidesAndLiveLength();
    pointOnACurve();
    auxiliaryLine();
    centimetres();
    rectanglesAndCircles();
    grainInACurvedBand();
    rightButton();
    skirt();
    pocket();
    regionsBecomePieces();
    edgeAllowanceCornerAndFold();
    notchesOnTheRectangle();
    grainAndPatternFile();
    notchesInThePlotFile();
    pieceWithoutAllowance();
    reopenFirstDrawing();
    skirtToTheMarker();
    foldSplitJoinFan();
    dartBoxAndFanOpening();
    cornerDartWalkCompare();
    seamLinkNeckToCollar();
    severalPiecesAtOnce();
    canvas_->setDraft(shapesKept_);
    finishingSection();
    sectionSwitching();
    grading();
    drawingSpeed();
    importedPattern();
    lineOperations();
    pleatsDartsAndPieceCommands();
    digitizing();
    richTooltips();
    themes();
    window_.setMode(2);
    report(window_.markerTabs()->tabWidget()->isVisible() &&
               window_.actions()->action(ActionId::Nest)->isEnabled() &&
               window_.actions()->action(ActionId::Save)->isEnabled(),
           QStringLiteral("volta ao Encaixe com os atalhos dele"));
    units::setCurrent(startUnit);
    finishChecks(QStringLiteral("MODELAGEM"), failures_);
}

void testDrafting(MainWindow& window, const QString& folder)
{
    if (window.draftWorkspace() == nullptr) {
        int failures = 0;
        check(failures, false, QStringLiteral("página de Modelagem"));
        finishChecks(QStringLiteral("MODELAGEM"), failures);
        return;
    }
    DraftingTest(window, folder).run();
}

} // namespace harness
