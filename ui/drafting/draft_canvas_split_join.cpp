// The click handler of the piece tool that is not an object of its own: the WalkPiece branch is
// in draft_canvas_walk.cpp.
#include "ui/drafting/draft_canvas.h"

void DraftCanvas::pieceToolClick(core::Vec2 p)
{
    const PiecePick pick = pickPiecePoint(p);
    switch (tool_) {
    case Tool::WalkPiece:
        walkClick(pick);
        break;
    default:
        break;
    }
}
