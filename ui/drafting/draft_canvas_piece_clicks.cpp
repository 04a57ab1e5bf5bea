// The clicks of the tools that act on piece contours rather than on drawing lines: a notch is
// put on or taken off a seam side (Notch) and the
// side of a seam allowance, hem or text notch is picked (their edits are in
// draft_canvas_marking.cpp); and the piece already made of a region, for the Piece tool's file.
// The dispatcher hands them the unsnapped mouse position.
#include "ui/drafting/draft_canvas.h"

#include "pattern/ops/piece_frame.h"
#include "ui/drafting/model/piece_click_rules.h"

int DraftCanvas::pieceOfRegion(const pattern::Face& face)
{
    return drafting::pieceOfRegion(draft_, geometryCache_, face);
}

void DraftCanvas::notchClick(core::Vec2 p)
{
    const NotchTarget target = notchTargetAt(p);
    const std::string id = target.piece.toStdString();
    const pattern::PatternPiece* piece = draft_.findPiece(id);
    if (!piece || target.side < 0 || static_cast<size_t>(target.side) >= piece->arestas.size()) {
        emit measured(tr("Clique na linha de costura de um molde."));
        return;
    }
    if (target.notch < 0) {
        const pattern::PieceNotch notch = drafting::styledNotch(
            notchStyle_, finish_.notchInset, piece->arestas[static_cast<size_t>(target.side)].id,
            target.along);
        runNamed("Pique", [&](pattern::Draft& d) { d.findPiece(id)->piques.push_back(notch); });
    } else {
        runNamed("Tirar pique", [&](pattern::Draft& d) {
            std::vector<pattern::PieceNotch>& notches = d.findPiece(id)->piques;
            if (static_cast<size_t>(target.notch) < notches.size())
                notches.erase(notches.begin() + target.notch);
        });
    }
    selectPiece(target.piece, target.side);
    hoverNotch_ = notchTargetAt(mousePos_);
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
