// The click handler of the tools that work on pieces by clicks on their contours and are not
// objects of their own: the WalkPiece branch is in draft_canvas_walk.cpp, the CompareMeasures
// branch in draft_canvas_seam_links.cpp.
#include "ui/drafting/draft_canvas.h"

void DraftCanvas::pieceToolClick(core::Vec2 p)
{
    const PiecePick pick = pickPiecePoint(p);
    switch (tool_) {
    case Tool::WalkPiece:
        walkClick(pick);
        break;
    case Tool::CompareMeasures:
        compareClick(p, pick);
        break;
    default:
        break;
    }
}
