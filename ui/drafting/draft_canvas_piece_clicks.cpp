// The clicks of the tools that act on piece contours rather than on drawing lines: the contour
// point to grade is chosen (Grade); and the piece already made of a region, for the Piece tool's
// file. The dispatcher hands them the unsnapped mouse position.
#include "ui/drafting/draft_canvas.h"

#include "ui/drafting/model/piece_click_rules.h"

int DraftCanvas::pieceOfRegion(const pattern::Face& face)
{
    return drafting::pieceOfRegion(draft_, geometryCache_, face);
}

void DraftCanvas::gradeClick(core::Vec2 p)
{
    if (draft_.sizes.size() < 2) {
        emit sizesRequested();
        return;
    }
    const PiecePick pick = pickPiecePoint(p);
    if (pick.piece.isEmpty() || pick.vertex < 0) {
        emit measured(tr("Clique num ponto numerado do contorno de um molde."));
        return;
    }
    gradingPiece_ = pick.piece;
    gradingVertex_ = pick.vertex;
    selectPiece(pick.piece, -1);
    refreshGradingBox();
    update();
}
