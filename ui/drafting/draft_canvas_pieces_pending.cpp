// What the pieces on the canvas add to it, declared here empty until each is written: their
// painting layers, the clicks and keys of the piece tools, and the floating option boxes (the
// coordinate box's widgets among them, which show the state that draft_canvas_typed.cpp keeps).
// A file that implements one of these takes its definition out of this one.
#include "ui/drafting/draft_canvas.h"

void DraftCanvas::paintPieces(QPainter&) {}
void DraftCanvas::paintRegionHover(QPainter&) {}
void DraftCanvas::paintSelectedSide(QPainter&) {}
void DraftCanvas::paintNotchTarget(QPainter&) {}
void DraftCanvas::paintPieceToolPicks(QPainter&) {}
void DraftCanvas::paintWalk(QPainter&) {}
void DraftCanvas::paintSideHover(QPainter&) {}
void DraftCanvas::paintSeamLinks(QPainter&) {}
void DraftCanvas::paintCompareGroups(QPainter&) {}
void DraftCanvas::paintToolPreviews(QPainter&) {}
void DraftCanvas::paintCoordGuides(QPainter&) {}
void DraftCanvas::paintDimensionPreview(QPainter&) {}
void DraftCanvas::paintInnerDartPreview(QPainter&) {}
void DraftCanvas::paintCursorTag(QPainter&, QSize) {}

int DraftCanvas::dimensionAt(core::Vec2) const
{
    return -1;
}

void DraftCanvas::pieceRegionClick(core::Vec2) {}
void DraftCanvas::notchClick(core::Vec2) {}
void DraftCanvas::gradeClick(core::Vec2) {}
void DraftCanvas::sideToolClick(core::Vec2) {}
void DraftCanvas::pieceToolClick(core::Vec2) {}
void DraftCanvas::markingToolClick(core::Vec2, const pattern::SnapHit&) {}

bool DraftCanvas::pieceToolKey(QKeyEvent*)
{
    return false;
}

void DraftCanvas::pieceToolMouseMove(core::Vec2) {}
void DraftCanvas::resetPieceToolState() {}
void DraftCanvas::refreshPieceBox() {}
void DraftCanvas::placePieceBox() {}
void DraftCanvas::placeCoordBox() {}
void DraftCanvas::refreshGradingBox() {}
void DraftCanvas::placeGradingBox() {}
void DraftCanvas::buildFloatingBoxes() {}
void DraftCanvas::syncCoordBox() {}

void DraftCanvas::focusCoordDx()
{
    setFocus();
}

bool DraftCanvas::boxEventFilter(QObject*, QEvent*)
{
    return false;
}
