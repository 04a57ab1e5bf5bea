// The piece already made of a region of the drawing, for the Piece tool.
#include "ui/drafting/draft_canvas.h"

#include "ui/drafting/model/piece_click_rules.h"

int DraftCanvas::pieceOfRegion(const pattern::Face& face)
{
    return drafting::pieceOfRegion(draft_, geometryCache_, face);
}
