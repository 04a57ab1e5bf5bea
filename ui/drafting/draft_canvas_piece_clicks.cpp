// The clicks of the tools that act on piece contours rather than on drawing lines: the contour
// point to grade is chosen (Grade), and the side of a seam allowance, hem or text notch is picked
// (their edits are in draft_canvas_marking.cpp); and the piece already made of a region, for the
// Piece tool's file.
// The dispatcher hands them the unsnapped mouse position.
#include "ui/drafting/draft_canvas.h"

#include "pattern/ops/piece_frame.h"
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

void DraftCanvas::sideToolClick(core::Vec2 p)
{
    const PiecePick pick = pickPiecePoint(p);
    const pattern::PatternPiece* piece = draft_.findPiece(pick.piece.toStdString());
    if (!piece) {
        emit measured(tr("Clique num lado de um molde."));
        return;
    }
    double t = 0;
    const int side = pattern::pieceops::nearestOnContour(*piece, p, &t);
    if (side < 0)
        return;
    if (tool_ == Tool::SeamAllowance)
        setSideAllowance(pick.piece, side);
    else if (tool_ == Tool::Hem)
        setHem(pick.piece, side);
    else if (tool_ == Tool::TextNotch)
        addTextNotch(pick.piece, side, drafting::distanceAlongSide(*piece, side, t));
}
